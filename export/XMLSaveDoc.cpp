/*
 * Builds an XML element tree in memory and turns it into the bytes of a CP932 file. Names, text
 * and attribute values are checked as UTF-8 when they are handed in, so serialization can copy
 * names as they are and only escapes text and values. The constructor fixes the declaration,
 * CreateRoot must come before the first element is added, and the nodes returned serve as parents
 * for later calls. Each element carries the address of its tree, which ties a handle to one
 * document. Saving builds the whole file as UTF-8, converts it once and only then replaces the
 * target.
 */
#include "export/XMLSaveDoc.h"

#include "platform/OsCalls.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <utility>

#include "platform/Cp932.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"

namespace rendo::exp {

namespace {

// Decodes one code point of well-formed UTF-8 at `pos` and advances it;
// nothing on a malformed sequence.
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& pos) {
    const platform::Utf8Char c = platform::DecodeUtf8(s.substr(pos));
    // A length of zero marks a malformed sequence. pos is left where it was, so a caller that
    // wants to go on must move past the bad byte itself.
    if (c.length == 0) return std::nullopt;
    pos += c.length;
    return c.codePoint;
}

// The Char production of XML 1.0.
bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// NameStartChar and NameChar of XML 1.0 (fifth edition), the colon apart:
// prefixes are checked separately.
bool IsNameStartChar(char32_t c) {
    return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

std::string CodePointText(char32_t c) {
    char buf[16];
    // %04X is a minimum width: 0x1 gives U+0001 and 0x1F600 gives U+1F600. The highest code point,
    // U+10FFFF, takes eight characters plus the terminator, so the buffer suffices.
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

// A rendering of caller text that is safe inside a message: malformed bytes
// as \xNN, characters that cannot be shown as U+XXXX.
std::string Printable(std::string_view s) {
    std::string out;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t start = pos;
        const auto cp = NextCodePoint(s, pos);
        if (!cp) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(s[start]));
            out += buf;
            // Skipping exactly one byte guarantees progress, and decoding is tried again from the
            // next byte, so valid characters after a bad byte are still shown as text.
            pos = start + 1;
        } else if (*cp < 0x20 || *cp == 0x7F || !IsXmlChar(*cp)) {
            out += CodePointText(*cp);
        } else {
            out.append(s.substr(start, pos - start));
        }
    }
    return out;
}

// Joins two message parts with the CR that stands for a line break in messages. Nested calls give
// three lines, as in SaveToFile.
std::string Join(std::string_view a, std::string_view b) {
    std::string s(a);
    s += '\r';
    s += b;
    return s;
}

// Text and attribute values: well-formed UTF-8 of XML characters only.
void CheckText(std::string_view text, std::string_view where) {
    // The number reported in the messages is the zero-based byte offset of the offending sequence,
    // not a character count. Callers check the name they pass as `where` beforehand, because it
    // goes into the message unescaped.
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const auto cp = NextCodePoint(text, pos);
        if (!cp) {
            throw EXmlSaveDocError(Join(xmlmsg::kBadUtf8, std::string(where) + " (" + std::to_string(start) + ")"));
        }
        if (!IsXmlChar(*cp)) {
            throw EXmlSaveDocError(Join(
                xmlmsg::kBadText, std::string(where) + ": " + CodePointText(*cp) + " (" + std::to_string(start) + ")"));
        }
    }
}

// True when `s` is a name without a colon (NCName) that CP932 can hold.
bool IsNcName(std::string_view s) {
    // Refusing the empty name here is also what makes SplitQName reject ":a" and "a:".
    if (s.empty()) return false;
    std::size_t pos = 0;
    bool first = true;
    while (pos < s.size()) {
        const auto cp = NextCodePoint(s, pos);
        if (!cp || !(first ? IsNameStartChar(*cp) : IsNameChar(*cp))) return false;
        first = false;
    }
    // A name cannot carry a character reference, so each of its characters
    // must exist in the file's code page (ASCII always does).
    const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii || platform::EncodeCp932(s).unmappable == 0;
}

// Splits "p:local" into prefix and local part; no colon gives an empty prefix.
// Nothing when the colons do not form a qualified name.
std::optional<std::pair<std::string_view, std::string_view>> SplitQName(std::string_view name) {
    // Only the first colon splits. In "a:b:c" the local part becomes "b:c", which IsNcName refuses
    // because a colon is not among the name characters. The views returned point into the caller's
    // string and must not outlive it.
    const auto colon = name.find(':');
    if (colon == std::string_view::npos) {
        if (!IsNcName(name)) return std::nullopt;
        return std::pair{std::string_view{}, name};
    }
    const auto prefix = name.substr(0, colon);
    const auto local = name.substr(colon + 1);
    if (!IsNcName(prefix) || !IsNcName(local)) return std::nullopt;
    return std::pair{prefix, local};
}

[[noreturn]] void ThrowBadName(std::string_view name) {
    throw EXmlSaveDocError(Join(xmlmsg::kBadName, "\"" + Printable(name) + "\""));
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds only A to Z and ignores the locale, so the result doesn't depend on the system's
        // settings.
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Working byte by byte is sound on UTF-8, since every byte of a multi-byte character is 0x80 or
// above and cannot match a case here.
void AppendEscapedText(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
}

// Unlike element text, attribute values also need TAB and LF as references, because a reader
// normalizes raw ones to spaces, and the double quote, because it ends the value.
void AppendEscapedAttr(std::string& out, std::string_view value) {
    for (const char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
}

// Leaves the tag open: AppendTree adds ">" or "/>" once it knows whether there is content.
void AppendStartTag(std::string& out, const TXmlElement& element) {
    out += '<';
    out += element.Name;
    for (const TXmlNodeAttr& a : element.Attrs) {
        out += ' ';
        out += a.Name;
        out += "=\"";
        AppendEscapedAttr(out, a.Value);
        out += '"';
    }
}

// Walks the tree in document order without recursion (a deep tree cannot
// exhaust the stack).
void AppendTree(std::string& out, const TXmlElement& root) {
    // An element whose start tag is written and whose end tag is still due; `next` is the index of
    // the child to visit after the current one.
    struct Open {
        const TXmlElement* element;
        std::size_t next;
    };
    // For A with children B and C: "<A>" is written and {A, 1} pushed, then "<B/>". Index 1 is
    // below 2, so C follows and the index becomes 2. After "<C/>" no child is left, "</A>" is
    // written, the stack is empty and the walk ends.
    std::vector<Open> open;
    const TXmlElement* e = &root;
    for (;;) {
        AppendStartTag(out, *e);
        // Text wins over children, which would not be written if an element had both. That cannot
        // arise through AddTextElementAttrs, as it hands out no node to add children to.
        if (!e->Text.empty()) {
            out += '>';
            AppendEscapedText(out, e->Text);
            out += "</";
            out += e->Name;
            out += '>';
        } else if (!e->Children.empty()) {
            out += '>';
            // Starts at 1 because child 0 is visited right away by the next line.
            open.push_back({e, 1});
            e = e->Children.front().get();
            continue;
        } else {
            out += "/>";
        }
        // Up to the next sibling, closing the elements that are done.
        for (;;) {
            if (open.empty()) return;
            // This reference is used only until the pop or the break; a later push may move the
            // stack's storage.
            Open& top = open.back();
            if (top.next < top.element->Children.size()) {
                e = top.element->Children[top.next++].get();
                break;
            }
            out += "</";
            out += top.element->Name;
            out += '>';
            open.pop_back();
        }
    }
}

// Overwrites in place when the name is already there. Setting a=1, b=2, a=3 therefore leaves a=3,
// b=2 in that order.
void SetAttribute(TXmlElement& element, std::string_view name, std::string_view value) {
    for (TXmlNodeAttr& a : element.Attrs) {
        if (a.Name == name) {
            a.Value = std::string(value);
            return;
        }
    }
    element.Attrs.push_back(TXmlNodeAttr{std::string(name), std::string(value)});
}

// The reference returned stays valid when more siblings are added: the vector may move its
// pointers, but the elements themselves stay in place on the heap. Owner is inherited from the
// parent, so the whole tree shares the root's value.
TXmlElement& AppendElement(TXmlElement& parent, std::string_view name) {
    auto e = std::make_unique<TXmlElement>();
    e->Name = std::string(name);
    e->Owner = parent.Owner;
    parent.Children.push_back(std::move(e));
    return *parent.Children.back();
}

}  // namespace

// The document's tree: the root element, if any. Elements point to it as
// their owner, so a handle of another document is recognised.
struct TXmlTree {
    std::unique_ptr<TXmlElement> Root;
    TXmlTree() = default;
    TXmlTree(const TXmlTree&) = delete;
    TXmlTree& operator=(const TXmlTree&) = delete;
    // Takes the tree apart without recursion: a deep tree cannot exhaust
    // the stack.
    ~TXmlTree() {
        // Children are moved out to this list before their parent is destroyed at the end of each
        // round, so an element's destructor finds only null pointers and never descends.
        std::vector<std::unique_ptr<TXmlElement>> pending;
        if (Root) pending.push_back(std::move(Root));
        while (!pending.empty()) {
            std::unique_ptr<TXmlElement> e = std::move(pending.back());
            pending.pop_back();
            for (auto& c : e->Children) pending.push_back(std::move(c));
        }
    }
};

// Looks at direct children only and compares the full name, prefix included.
const TXmlElement* TXmlElement::Child(std::string_view name) const {
    for (const auto& c : Children) {
        if (c->Name == name) return c.get();
    }
    return nullptr;
}

const std::string* TXmlElement::Attr(std::string_view name) const {
    for (const TXmlNodeAttr& a : Attrs) {
        if (a.Name == name) return &a.Value;
    }
    return nullptr;
}

EXmlSaveDocError::EXmlSaveDocError(const std::string& message, std::filesystem::path path, std::error_code code)
    : std::runtime_error(message), path_(std::move(path)), code_(code) {}

TXmlSaveDoc::TXmlSaveDoc(std::string_view version, std::string_view encoding, std::string_view standAlone)
    : doc_(std::make_unique<TXmlTree>()), version_(version), encoding_(encoding), standAlone_(standAlone) {
    // The bytes are always CP932 and the escaping rules are those of XML 1.0;
    // a declaration that said otherwise would misinform the reader.
    const bool ok = version == "1.0" && EqualsIgnoringAsciiCase(encoding, "Shift_JIS") &&
                    (standAlone.empty() || standAlone == "yes" || standAlone == "no");
    // The encoding is kept in the caller's spelling, so "shift_jis" passes and appears that way in
    // the declaration.
    if (!ok) {
        throw EXmlSaveDocError(Join(xmlmsg::kBadDeclaration, "version=\"" + Printable(version) + "\" encoding=\"" +
                                                                 Printable(encoding) + "\" standalone=\"" +
                                                                 Printable(standAlone) + "\""));
    }
}

// Defined here because destroying the unique_ptr needs the complete TXmlTree, which the header
// only declares.
TXmlSaveDoc::~TXmlSaveDoc() = default;
// Only the pointer to the tree changes hands. The tree keeps its address, so the elements' Owner
// values and the handles already given out remain correct.
TXmlSaveDoc::TXmlSaveDoc(TXmlSaveDoc&&) noexcept = default;
// The tree this document held before is destroyed, so handles to its elements must no longer be
// used.
TXmlSaveDoc& TXmlSaveDoc::operator=(TXmlSaveDoc&&) noexcept = default;

// doc_ is null after a move, hence the test; a moved-from document reports a nil root.
TXmlNode TXmlSaveDoc::Root() const { return TXmlNode(doc_ ? doc_->Root.get() : nullptr); }

const TXmlElement* TXmlSaveDoc::RootElement() const { return doc_ ? doc_->Root.get() : nullptr; }

void TXmlSaveDoc::CheckElementName(std::string_view name) const {
    const auto q = SplitQName(name);
    // When the root has no prefix, nsPrefix_ is empty and every prefixed element name is refused.
    if (!q || (!q->first.empty() && q->first != nsPrefix_)) ThrowBadName(name);
}

void TXmlSaveDoc::CheckAttrName(std::string_view name) const {
    const auto q = SplitQName(name);
    // "xmlns" alone has no colon and so an empty prefix, which is why it is compared as a whole
    // name; "xmlns:p" is caught by its prefix.
    if (!q || name == "xmlns" || q->first == "xmlns") ThrowBadName(name);
    // "xml" is bound by the XML namespace rules and needs no declaration, so a name such as
    // xml:space is accepted in any document.
    if (!q->first.empty() && q->first != "xml" && q->first != nsPrefix_) ThrowBadName(name);
}

TXmlNode TXmlSaveDoc::CreateRoot(std::string_view name, std::string_view namespaceUri) {
    if (doc_->Root) throw EXmlSaveDocError(Join(xmlmsg::kRootExists, Printable(name)));
    const auto q = SplitQName(name);
    // A prefix needs a namespace to bind to; "xml" and "xmlns" are reserved.
    if (!q || (!q->first.empty() && (namespaceUri.empty() || q->first == "xml" || q->first == "xmlns"))) {
        ThrowBadName(name);
    }
    CheckText(namespaceUri, name);

    auto root = std::make_unique<TXmlElement>();
    root->Name = std::string(name);
    root->Owner = doc_.get();
    if (!namespaceUri.empty()) {
        // Name "p:REPORT" with URI "u" yields xmlns:p="u" and nsPrefix_ "p"; plain "REPORT" yields
        // xmlns="u" and leaves nsPrefix_ empty.
        const std::string decl = q->first.empty() ? std::string("xmlns") : "xmlns:" + std::string(q->first);
        SetAttribute(*root, decl, namespaceUri);
        nsPrefix_ = std::string(q->first);
    }
    doc_->Root = std::move(root);
    // Document() compares this counter with the one of its last copy to tell whether the copy is
    // stale, so every change to the tree must raise it.
    ++changes_;
    return TXmlNode(doc_->Root.get());
}

// Turns a handle into the element to append to. A nil handle means the root only if the caller
// allows it.
TXmlElement* TXmlSaveDoc::ParentFor(const TXmlNode& parent, bool nilMeansRoot) const {
    if (parent.IsNil()) {
        if (!nilMeansRoot) throw EXmlSaveDocError(std::string(xmlmsg::kNilParent));
        if (!doc_->Root) throw EXmlSaveDocError(std::string(xmlmsg::kNoRoot));
        return doc_->Root.get();
    }
    // Reads the element behind the handle, so the document that owns it must still exist, even
    // when the handle turns out to be foreign.
    if (parent.node_->Owner != doc_.get()) throw EXmlSaveDocError(Join(xmlmsg::kForeignParent, parent.Name()));
    return parent.node_;
}

TXmlNode TXmlSaveDoc::AddElement(const TXmlNode& parent, std::string_view name, std::string_view attrName,
                                 std::string_view attrValue) {
    // With an empty attrName the value is dropped without being checked.
    if (attrName.empty()) return AddElementAttrs(parent, name, {});
    return AddElementAttrs(parent, name, {TXmlNodeAttr{std::string(attrName), std::string(attrValue)}});
}

void TXmlSaveDoc::AddTextElement(const TXmlNode& parent, std::string_view name, std::string_view text,
                                 std::string_view attrName, std::string_view attrValue) {
    if (attrName.empty()) return AddTextElementAttrs(parent, name, {}, text);
    AddTextElementAttrs(parent, name, {TXmlNodeAttr{std::string(attrName), std::string(attrValue)}}, text);
}

TXmlNode TXmlSaveDoc::AddElementAttrs(const TXmlNode& parent, std::string_view name, const TXmlNodeAttrs& attrs) {
    // All checks run before AppendElement, so a refused name or value leaves the tree as it was.
    // Keep any new check above that call.
    TXmlElement* p = ParentFor(parent, true);
    CheckElementName(name);
    for (const TXmlNodeAttr& a : attrs) {
        // Must skip the same entries as the loop that sets the attributes; the empty name would
        // otherwise fail CheckAttrName.
        if (a.Name.empty()) continue;
        CheckAttrName(a.Name);
        CheckText(a.Value, a.Name);
    }
    TXmlElement& e = AppendElement(*p, name);
    for (const TXmlNodeAttr& a : attrs) {
        if (!a.Name.empty()) SetAttribute(e, a.Name, a.Value);
    }
    ++changes_;
    return TXmlNode(&e);
}

void TXmlSaveDoc::AddTextElementAttrs(const TXmlNode& parent, std::string_view name, const TXmlNodeAttrs& attrs,
                                      std::string_view text) {
    // A nil parent is an error here, whereas AddElementAttrs takes it as the root.
    TXmlElement* p = ParentFor(parent, false);
    CheckElementName(name);
    CheckText(text, name);
    for (const TXmlNodeAttr& a : attrs) {
        if (a.Name.empty()) continue;
        CheckAttrName(a.Name);
        CheckText(a.Value, a.Name);
    }
    TXmlElement& e = AppendElement(*p, name);
    e.Text = std::string(text);
    for (const TXmlNodeAttr& a : attrs) {
        if (!a.Name.empty()) SetAttribute(e, a.Name, a.Value);
    }
    ++changes_;
}

// Escaping comes first and the CP932 conversion last. The numeric references that the conversion
// inserts are thus not escaped again, and their "&" stays intact.
std::string TXmlSaveDoc::SaveToBytes() const {
    const TXmlElement* root = RootElement();
    if (!root) throw EXmlSaveDocError(std::string(xmlmsg::kNoRoot));
    std::string xml = "<?xml version=\"" + version_ + "\" encoding=\"" + encoding_ + "\"";
    if (!standAlone_.empty()) xml += " standalone=\"" + standAlone_ + "\"";
    xml += "?>\r\n";
    AppendTree(xml, *root);
    xml += "\r\n";
    // Markup and names are CP932 characters by construction; only text and
    // attribute values can meet a character that needs a reference.
    return platform::EncodeCp932Xml(xml);
}

void TXmlSaveDoc::SaveToFile(const std::filesystem::path& fileName) const {
    // A path ending in a separator, such as "out/", is not empty but has no file name, so both
    // conditions are needed.
    if (fileName.empty() || !fileName.has_filename()) {
        throw EXmlSaveDocError(Join(xmlmsg::kNoFileName, platform::Utf8FromPath(fileName)), fileName,
                               std::make_error_code(std::errc::invalid_argument));
    }
    // Serialized in full before the target is touched, so a missing root throws while the existing
    // file is still unchanged. Being outside the try block, that error reaches the caller without
    // a path.
    const std::string bytes = SaveToBytes();
    try {
        platform::ReplaceFile(fileName, bytes);
    } catch (const platform::EReplaceFileError& e) {
        // The message has three lines: the general text, the target path and the reason given by
        // ReplaceFile. Path and code are also kept as separate values for callers that need to act
        // on them.
        throw EXmlSaveDocError(Join(Join(xmlmsg::kSaveFailed, platform::Utf8FromPath(fileName)), e.what()), fileName,
                               e.Code());
    }
}

}  // namespace rendo::exp
