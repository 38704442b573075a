#pragma once
// TXmlSaveDoc: the only writer of the intermediate file.
//
// Every node of the file is created through this class; the wizard creates
// one document per export run, the exporter fills it and the wizard saves it.
// The tree is a small ordered element tree of our own (TXmlElement) owned by
// the instance, and the file is produced by our own serializer, so that its
// bytes are fixed by this code alone, the same on every platform.
//
// The file, byte for byte:
//   <?xml version="1.0" encoding="Shift_JIS"?>CR LF
//   <REPORT>...the tree in creation order...</REPORT>CR LF
// - the declaration carries version and encoding in that order, and
//   standalone only when the document was created with one;
// - one CR LF after the declaration and one after the root element, none
//   anywhere else: no indentation and no whitespace text between elements;
// - attributes in the order they were first set;
// - an element without content is written as <NAME/> (also a text element
//   whose text is empty);
// - text is escaped once: & < > as &amp; &lt; &gt;, and CR as &#13; (a
//   reader would otherwise turn it into LF); attribute values in double
//   quotes with & < > " as entities and TAB LF CR as &#9; &#10; &#13; (a
//   reader would otherwise turn them into spaces). The apostrophe is left
//   as it is. A reader that decodes the file gets back exactly the text
//   that was handed in;
// - the bytes are code page 932 (Shift_JIS in its Windows form, vendor
//   characters such as ① included); a character CP932 cannot hold is
//   written as a numeric character reference (&#128512; for 😀).
//
// Strings are UTF-8 in memory, as everywhere in the system.
//
// What the document refuses (EXmlSaveDocError, before anything is added):
// - text that is not well-formed UTF-8 or holds a character XML 1.0 cannot
//   carry at all (U+0000-U+001F other than TAB, LF, CR; U+FFFE, U+FFFF):
//   such a file could not be read back;
// - a name that is not an XML name, or holds a character CP932 cannot hold
//   (a name cannot carry a character reference); a prefixed name unless
//   the prefix is "xml" (attributes) or the one declared by CreateRoot;
//   attribute names "xmlns" and "xmlns:..." (the namespace is declared by
//   CreateRoot only);
// - a version other than "1.0", an encoding other than Shift_JIS (the
//   bytes are always CP932), a standalone other than empty, "yes" or "no";
// - adding before CreateRoot, a second CreateRoot, a nil parent for a text
//   element, a parent node of another document, saving without a root.
// An attribute set twice on one element keeps its first position and takes
// the later value (a document never holds an attribute twice).

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <cstdint>

// Where pugixml is at hand (the Linux build), Document() gives the tree as a
// pugixml document for reading in tests; the Windows build has no pugixml.
#if __has_include(<pugixml.hpp>)
#include <pugixml.hpp>
#define RENDO_XML_PUGI_VIEW 1
#endif

namespace rendo::exp {

// Messages of the writer (a "\r" is a line break of the message).
namespace xmlmsg {
inline constexpr std::string_view kSaveFailed = "中間ファイルを保存できませんでした。";
inline constexpr std::string_view kNoFileName = "保存先のファイル名が指定されていません。";
inline constexpr std::string_view kNoRoot = "XML文書にルート要素がありません。";
inline constexpr std::string_view kRootExists = "XML文書のルート要素は既に作成されています。";
inline constexpr std::string_view kNilParent = "XML要素の親が指定されていません。";
inline constexpr std::string_view kForeignParent = "XML要素の親が別の文書の要素です。";
inline constexpr std::string_view kBadName = "XMLの名前として使えない文字列です。";
inline constexpr std::string_view kBadText = "XMLに書けない文字が含まれています。";
inline constexpr std::string_view kBadUtf8 = "文字列のUTF-8が正しくありません。";
inline constexpr std::string_view kBadDeclaration = "XML宣言の指定が正しくありません。";
}  // namespace xmlmsg

// Every failure of the writer: misuse, unwritable text, and the save itself.
// For a save failure Path() is the target and Code() the operating system's
// reason, both also part of what().
class EXmlSaveDocError : public std::runtime_error {
public:
    explicit EXmlSaveDocError(const std::string& message, std::filesystem::path path = {}, std::error_code code = {});
    const std::filesystem::path& Path() const noexcept { return path_; }
    std::error_code Code() const noexcept { return code_; }

private:
    std::filesystem::path path_;
    std::error_code code_;
};

// One attribute: name, then value. An empty name means "no attribute".
struct TXmlNodeAttr {
    std::string Name;
    std::string Value;
};
// Attributes written in array order.
using TXmlNodeAttrs = std::vector<TXmlNodeAttr>;

struct TXmlTree;

// One element of the tree: its name, its attributes in the order they were
// first set, its text (a text element has no children) and its children in
// creation order.
struct TXmlElement {
    std::string Name;
    TXmlNodeAttrs Attrs;
    std::string Text;
    std::vector<std::unique_ptr<TXmlElement>> Children;
    const TXmlTree* Owner = nullptr;

    // The first child element called `name`, or null.
    const TXmlElement* Child(std::string_view name) const;
    // The value of the attribute `name`, or null.
    const std::string* Attr(std::string_view name) const;
};

// A handle to an element of a TXmlSaveDoc; the document owns the element.
// A default-constructed handle is nil. Handles come only from CreateRoot,
// AddElement and AddElementAttrs, so every non-nil handle is an element
// that may take children.
class TXmlNode {
public:
    TXmlNode() = default;
    bool IsNil() const noexcept { return node_ == nullptr; }
    explicit operator bool() const noexcept { return !IsNil(); }
    std::string Name() const { return node_ ? node_->Name : std::string(); }
    friend bool operator==(const TXmlNode& a, const TXmlNode& b) noexcept { return a.node_ == b.node_; }

private:
    friend class TXmlSaveDoc;
    explicit TXmlNode(TXmlElement* node) : node_(node) {}
    TXmlElement* node_ = nullptr;
};

class TXmlSaveDoc {
public:
    // Creates the empty document with its declaration. StandAlone empty
    // leaves the standalone attribute out.
    // Throws EXmlSaveDocError for a version other than "1.0", an encoding
    // other than "Shift_JIS" (letter case aside) or a standalone other than
    // "", "yes", "no".
    TXmlSaveDoc(std::string_view version, std::string_view encoding, std::string_view standAlone);
    ~TXmlSaveDoc();
    // A moved-from document may only be destroyed or assigned to; the
    // nodes handed out stay valid and belong to the new owner.
    TXmlSaveDoc(TXmlSaveDoc&&) noexcept;
    TXmlSaveDoc& operator=(TXmlSaveDoc&&) noexcept;
    TXmlSaveDoc(const TXmlSaveDoc&) = delete;
    TXmlSaveDoc& operator=(const TXmlSaveDoc&) = delete;

    // Creates the document element `name`, in `namespaceUri` when it is not
    // empty (declared on the root as xmlns, or xmlns:p for a name "p:...";
    // the elements below belong to it as well).
    // Throws EXmlSaveDocError when a root exists already or for a bad name.
    TXmlNode CreateRoot(std::string_view name, std::string_view namespaceUri);

    // Adds `name` as the last child of `parent`, or of the root when parent
    // is nil; sets attrName = attrValue when attrName is not empty.
    // Throws EXmlSaveDocError (no root yet, foreign parent, bad name or text).
    TXmlNode AddElement(const TXmlNode& parent, std::string_view name, std::string_view attrName = {},
                        std::string_view attrValue = {});

    // Adds `name` with content `text` (empty text: an element without
    // content) as the last child of `parent`, then the attribute as above.
    // Returns no node: a text element never gets children.
    // Throws EXmlSaveDocError (nil or foreign parent, bad name or text).
    void AddTextElement(const TXmlNode& parent, std::string_view name, std::string_view text,
                        std::string_view attrName = {}, std::string_view attrValue = {});

    // As AddElement, then every pair of attrs whose name is not empty.
    // Throws as AddElement. Nothing is added when it throws.
    TXmlNode AddElementAttrs(const TXmlNode& parent, std::string_view name, const TXmlNodeAttrs& attrs);

    // As AddTextElement with the attributes of attrs instead of one.
    // Throws as AddTextElement. Nothing is added when it throws.
    void AddTextElementAttrs(const TXmlNode& parent, std::string_view name, const TXmlNodeAttrs& attrs,
                             std::string_view text);

    // The root element, nil before CreateRoot.
    TXmlNode Root() const;

    // The bytes SaveToFile writes.
    // Throws EXmlSaveDocError when there is no root.
    std::string SaveToBytes() const;

    // Writes the file, replacing an existing one atomically by the rules of
    // platform::ReplaceFile (a symbolic link is followed to the file it
    // names; anything but a regular file at the target is refused).
    // Throws EXmlSaveDocError with the path and the reason when the file
    // cannot be written (missing or unwritable folder, full disk, a folder
    // or a device at the target ...); the previous file is then untouched
    // and no temporary file is left behind.
    void SaveToFile(const std::filesystem::path& fileName) const;

    // The document element, for reading (tests and diagnostics); null
    // before CreateRoot.
    const TXmlElement* RootElement() const;

#ifdef RENDO_XML_PUGI_VIEW
    // A copy of the tree as a pugixml document, for reading in tests. It is
    // made again after the tree changed; earlier copies live as long as the
    // document, so nodes taken from them stay valid.
    const pugi::xml_document& Document() const;
#endif

private:
    TXmlElement* ParentFor(const TXmlNode& parent, bool nilMeansRoot) const;
    void CheckElementName(std::string_view name) const;
    void CheckAttrName(std::string_view name) const;

    std::unique_ptr<TXmlTree> doc_;
    std::uint64_t changes_ = 0;
    mutable std::uint64_t viewChanges_ = 0;
    mutable std::vector<std::shared_ptr<void>> views_;
    std::string version_;
    std::string encoding_;
    std::string standAlone_;
    std::string nsPrefix_;  // prefix of the root's namespace; empty: none or default
};

#ifdef RENDO_XML_PUGI_VIEW
inline const pugi::xml_document& TXmlSaveDoc::Document() const {
    if (views_.empty() || viewChanges_ != changes_) {
        auto view = std::make_shared<pugi::xml_document>();
        struct Copy {
            static void Element(pugi::xml_node into, const TXmlElement& e) {
                pugi::xml_node n = into.append_child(e.Name.c_str());
                for (const TXmlNodeAttr& a : e.Attrs) n.append_attribute(a.Name.c_str()).set_value(a.Value.c_str());
                if (!e.Text.empty()) n.append_child(pugi::node_pcdata).set_value(e.Text.c_str());
                for (const auto& c : e.Children) Element(n, *c);
            }
        };
        if (const TXmlElement* root = RootElement()) Copy::Element(*view, *root);
        views_.push_back(view);
        viewChanges_ = changes_;
    }
    return *static_cast<const pugi::xml_document*>(views_.back().get());
}
#endif

}  // namespace rendo::exp
