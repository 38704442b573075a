// ctest-labels: unit
#include "export/XMLSaveDoc.h"

#include <gtest/gtest.h>

#include "platform/SystemErrorText.h"
#include <pugixml.hpp>
#include <signal.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "XmlGoldenDocument.h"
#include "platform/Cp932.h"
#include "platform/OsCalls.h"

namespace rendo::exp {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(RENDO_SOURCE_DIR) / "tests/export/golden/XMLSaveDoc.xml";

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A fresh, empty folder per test under the build's test folder.
fs::path FreshDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("xmlsavedoc-") + info->test_suite_name() + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const fs::path dir = fs::path(RENDO_TEST_TMP) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Cuts XML text after each tag so that a difference shows as a few lines.
std::vector<std::string> Tokens(const std::string& utf8) {
    std::vector<std::string> out;
    std::string cur;
    for (const char c : utf8) {
        cur += c;
        if (c == '>') out.push_back(std::exchange(cur, {}));
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::string ReadableDiff(const std::string& expectedBytes, const std::string& actualBytes) {
    const auto mismatch =
        std::mismatch(expectedBytes.begin(), expectedBytes.end(), actualBytes.begin(), actualBytes.end());
    std::ostringstream out;
    out << "first different byte at offset " << (mismatch.first - expectedBytes.begin()) << " (expected "
        << expectedBytes.size() << " bytes, got " << actualBytes.size() << ")\n";
    const auto e = Tokens(platform::DecodeCp932(expectedBytes).text);
    const auto a = Tokens(platform::DecodeCp932(actualBytes).text);
    std::size_t i = 0;
    while (i < e.size() && i < a.size() && e[i] == a[i]) ++i;
    const std::size_t from = i >= 2 ? i - 2 : 0;
    for (std::size_t k = from; k < i; ++k) out << "  " << e[k] << "\n";
    for (std::size_t k = i; k < std::min(e.size(), i + 3); ++k) out << "- " << e[k] << "\n";
    for (std::size_t k = i; k < std::min(a.size(), i + 3); ++k) out << "+ " << a[k] << "\n";
    return out.str();
}

// A description of a tree (names, attributes in order, texts with control
// characters spelled out) for comparing what was built with what was read.
void Describe(const pugi::xml_node& n, int depth, std::string& out) {
    const auto quoted = [](const char* s) {
        std::string q = "\"";
        for (const char* p = s; *p; ++p) {
            if (*p == '\r')
                q += "\\r";
            else if (*p == '\n')
                q += "\\n";
            else if (*p == '\t')
                q += "\\t";
            else
                q += *p;
        }
        return q + "\"";
    };
    for (const pugi::xml_node& c : n.children()) {
        if (c.type() == pugi::node_declaration) continue;
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        if (c.type() == pugi::node_element) {
            out += c.name();
            for (const pugi::xml_attribute& a : c.attributes())
                out += std::string(" ") + a.name() + "=" + quoted(a.value());
            out += "\n";
            Describe(c, depth + 1, out);
        } else if (c.type() == pugi::node_pcdata) {
            out += "text " + quoted(c.value()) + "\n";
        } else {
            out += "other node\n";
        }
    }
}

std::string Describe(const pugi::xml_node& n) {
    std::string out;
    Describe(n, 0, out);
    return out;
}

// An independent reading of the file: CP932 decoded by the platform, the
// XML parsed by pugixml's own loader.
pugi::xml_document ReadBack(const std::string& cp932, pugi::xml_parse_result* result = nullptr) {
    const platform::DecodeResult utf8 = platform::DecodeCp932(cp932);
    EXPECT_EQ(utf8.invalidBytes, 0u);
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(
        utf8.text.data(), utf8.text.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
    EXPECT_TRUE(r) << r.description() << " at offset " << r.offset;
    if (result) *result = r;
    return doc;
}

TEST(XmlSaveDocGolden, FileMatchesTheReviewedBytes) {
    const fs::path dir = FreshDir();
    const fs::path file = dir / "golden.xml";
    GoldenDocument().SaveToFile(file);
    const std::string actual = ReadBytes(file);
    if (std::getenv("RENDO_UPDATE_GOLDEN")) {
        WriteBytes(kGolden, actual);
        GTEST_SKIP() << "golden file rewritten: " << kGolden << " — review it before committing";
    }
    ASSERT_TRUE(fs::exists(kGolden)) << kGolden;
    const std::string expected = ReadBytes(kGolden);
    if (actual != expected) {
        const fs::path kept = fs::path(RENDO_TEST_TMP) / "XMLSaveDoc.actual.xml";
        WriteBytes(kept, actual);
        ADD_FAILURE() << "the file differs from " << kGolden << "\n"
                      << ReadableDiff(expected, actual) << "actual file kept as " << kept
                      << " (RENDO_UPDATE_GOLDEN=1 rewrites the golden file)";
    }
}

TEST(XmlSaveDocGolden, ReadingTheFileBackGivesTheOriginalTree) {
    const TXmlSaveDoc doc = GoldenDocument();
    pugi::xml_document back = ReadBack(doc.SaveToBytes());

    const pugi::xml_node decl = back.first_child();
    ASSERT_EQ(decl.type(), pugi::node_declaration);
    EXPECT_STREQ(decl.attribute("version").value(), "1.0");
    EXPECT_STREQ(decl.attribute("encoding").value(), "Shift_JIS");
    EXPECT_FALSE(decl.attribute("standalone"));
    EXPECT_EQ(std::distance(decl.attributes_begin(), decl.attributes_end()), 2);

    EXPECT_EQ(Describe(back), Describe(doc.Document()));

    // The awkward values, spelled out once more.
    EXPECT_STREQ(back.select_node("/REPORT/SYSTEM/Markup").node().text().get(), "A&B<C>D\"E'F ]]>");
    EXPECT_STREQ(back.select_node("/REPORT/SYSTEM/Lines").node().text().get(), "一行目\r\n二行目\t三\r四");
    const pugi::xml_node item = back.select_node("/REPORT/BASIC/Item").node();
    EXPECT_STREQ(item.attribute("Quote").value(), "\"'&<>");
    EXPECT_STREQ(item.attribute("Blank").value(), "a\tb\nc\rd");
    EXPECT_STREQ(back.select_node("/REPORT/BASIC/Chars").node().text().get(), "😀 ḿ ｶﾀｶﾅ ①㈱№Ⅻ 髙 ～");
    EXPECT_STREQ(back.select_node("/REPORT/BASIC/Chars/@Outside").attribute().value(), "😀ḿ");
}

TEST(XmlSaveDocGolden, BytesAreCp932WithReferencesOnlyForWhatItCannotHold) {
    const std::string bytes = GoldenDocument().SaveToBytes();
    // ① is the vendor code 87 40 and half-width katakana are single bytes.
    EXPECT_NE(bytes.find("\x87\x40"), std::string::npos);
    EXPECT_NE(bytes.find("\xB6\xC0\xB6\xC5"), std::string::npos);
    EXPECT_NE(bytes.find("&#128512;"), std::string::npos);  // 😀
    EXPECT_NE(bytes.find("&#7743;"), std::string::npos);    // ḿ
    EXPECT_EQ(bytes.find("&amp;amp;"), std::string::npos);
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<REPORT><SYSTEM>", 0), 0u);
    EXPECT_TRUE(std::string_view(bytes).ends_with("<END/></REPORT>\r\n"));
}

// --- the operations, one behaviour each ------------------------------------

std::string Body(const TXmlSaveDoc& doc) {
    const std::string bytes = doc.SaveToBytes();
    const std::string head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
    EXPECT_EQ(bytes.rfind(head, 0), 0u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    return platform::DecodeCp932(bytes.substr(head.size(), bytes.size() - head.size() - 2)).text;
}

struct BuildCase {
    const char* name;
    std::function<void(TXmlSaveDoc&, const TXmlNode& root)> build;
    const char* body;
};

TEST(XmlSaveDoc, WritesWhatTheOperationsBuild) {
    const std::vector<BuildCase> cases = {
        {"empty attribute name: AddElement", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddElement(r, "A", "", "v"); },
         "<R><A/></R>"},
        {"empty attribute name: AddTextElement",
         [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddTextElement(r, "A", "t", "", "v"); }, "<R><A>t</A></R>"},
        {"empty attribute names: AddElementAttrs",
         [](TXmlSaveDoc& d, const TXmlNode& r) {
             d.AddElementAttrs(r, "A", {{"", "v"}, {"B", "1"}, {"", ""}});
         },
         "<R><A B=\"1\"/></R>"},
        {"empty attribute names: AddTextElementAttrs",
         [](TXmlSaveDoc& d, const TXmlNode& r) {
             d.AddTextElementAttrs(r, "A", {{"", "v"}}, "t");
         },
         "<R><A>t</A></R>"},
        {"attribute with an empty value is written",
         [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddElement(r, "A", "B", ""); }, "<R><A B=\"\"/></R>"},
        {"ampersand escaped once", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddTextElement(r, "A", "A&B"); },
         "<R><A>A&amp;B</A></R>"},
        {"an entity in the input is text, not markup",
         [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddTextElement(r, "A", "&amp;", "B", "&lt;"); },
         "<R><A B=\"&amp;lt;\">&amp;amp;</A></R>"},
        {"nil parent means the root",
         [](TXmlSaveDoc& d, const TXmlNode&) {
             const TXmlNode a = d.AddElement({}, "A");
             d.AddElement({}, "B");
             d.AddTextElement(a, "C", "1");
         },
         "<R><A><C>1</C></A><B/></R>"},
        {"attrs of length 0", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddElementAttrs(r, "A", {}); }, "<R><A/></R>"},
        {"attributes in the order set",
         [](TXmlSaveDoc& d, const TXmlNode& r) {
             d.AddElementAttrs(r, "A", {{"Z", "1"}, {"B", "2"}, {"M", "3"}});
         },
         "<R><A Z=\"1\" B=\"2\" M=\"3\"/></R>"},
        {"an attribute set twice keeps its place and takes the later value",
         [](TXmlSaveDoc& d, const TXmlNode& r) {
             d.AddElementAttrs(r, "A", {{"A", "1"}, {"B", "2"}, {"A", "3"}});
         },
         "<R><A A=\"3\" B=\"2\"/></R>"},
        {"children after their earlier siblings",
         [](TXmlSaveDoc& d, const TXmlNode& r) {
             const TXmlNode a = d.AddElement(r, "A");
             const TXmlNode b = d.AddElement(r, "B");
             d.AddElement(a, "A1");
             d.AddTextElement(b, "B1", "x");
             d.AddElement(a, "A2");
         },
         "<R><A><A1/><A2/></A><B><B1>x</B1></B></R>"},
        {"names of the product and xml:lang",
         [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddTextElement(r, "売上高_1.a-b", "x", "xml:lang", "ja"); },
         "<R><売上高_1.a-b xml:lang=\"ja\">x</売上高_1.a-b></R>"},
    };
    for (const BuildCase& c : cases) {
        TXmlSaveDoc doc("1.0", "Shift_JIS", "");
        const TXmlNode root = doc.CreateRoot("R", "");
        c.build(doc, root);
        EXPECT_EQ(Body(doc), c.body) << c.name;
    }
}

TEST(XmlSaveDoc, DeclarationAndNamespaceAsCreated) {
    TXmlSaveDoc plain("1.0", "shift_jis", "yes");
    plain.CreateRoot("REPORT", "");
    EXPECT_EQ(plain.SaveToBytes(),
              "<?xml version=\"1.0\" encoding=\"shift_jis\" standalone=\"yes\"?>\r\n<REPORT/>\r\n");

    TXmlSaveDoc byDefault("1.0", "Shift_JIS", "");
    const TXmlNode r1 = byDefault.CreateRoot("REPORT", "urn:rendo:a&b");
    byDefault.AddElement(r1, "SYSTEM");
    EXPECT_EQ(Body(byDefault), "<REPORT xmlns=\"urn:rendo:a&amp;b\"><SYSTEM/></REPORT>");

    TXmlSaveDoc prefixed("1.0", "Shift_JIS", "");
    const TXmlNode r2 = prefixed.CreateRoot("r:REPORT", "urn:rendo");
    prefixed.AddElement(r2, "r:SYSTEM", "r:kind", "1");
    EXPECT_EQ(Body(prefixed), "<r:REPORT xmlns:r=\"urn:rendo\"><r:SYSTEM r:kind=\"1\"/></r:REPORT>");
    pugi::xml_parse_result parsed;
    ReadBack(prefixed.SaveToBytes(), &parsed);
    EXPECT_TRUE(parsed);
}

TEST(XmlSaveDoc, NodesStayValidWhenTheDocumentMoves) {
    TXmlSaveDoc first("1.0", "Shift_JIS", "");
    const TXmlNode root = first.CreateRoot("R", "");
    const TXmlNode a = first.AddElement(root, "A");
    TXmlSaveDoc moved = std::move(first);
    moved.AddTextElement(a, "B", "1");
    EXPECT_EQ(moved.Root(), root);
    EXPECT_EQ(Body(moved), "<R><A><B>1</B></A></R>");
}

// --- what the writer refuses --------------------------------------------

struct RefusalCase {
    const char* name;
    std::function<void(TXmlSaveDoc&, const TXmlNode& root)> op;
};

TEST(XmlSaveDoc, RefusesWhatCouldNotBeReadBackAndAddsNothing) {
    TXmlSaveDoc other("1.0", "Shift_JIS", "");
    const TXmlNode foreign = other.CreateRoot("OTHER", "");
    const std::string nul("a\0b", 3);
    const std::vector<RefusalCase> cases = {
        {"second root", [](TXmlSaveDoc& d, const TXmlNode&) { d.CreateRoot("R2", ""); }},
        {"text element with nil parent", [](TXmlSaveDoc& d, const TXmlNode&) { d.AddTextElement({}, "A", "x"); }},
        {"text element attrs with nil parent",
         [](TXmlSaveDoc& d, const TXmlNode&) { d.AddTextElementAttrs({}, "A", {}, "x"); }},
        {"parent of another document", [&](TXmlSaveDoc& d, const TXmlNode&) { d.AddElement(foreign, "A"); }},
        {"empty element name", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddElement(r, ""); }},
        {"name starting with a digit", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddElement(r, "1A"); }},
        {"name with a space", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddTextElement(r, "A B", "x"); }},
        {"name with markup", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddElement(r, "A><B"); }},
        {"undeclared prefix", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddElement(r, "p:A"); }},
        {"name outside CP932", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddElement(r, "ḿ"); }},
        {"attribute name with markup", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddElement(r, "A", "B=\"1\"", "x"); }},
        {"attribute xmlns",
         [](TXmlSaveDoc& d, const TXmlNode& r) {
             d.AddElementAttrs(r, "A", {{"xmlns", "u"}});
         }},
        {"attribute xmlns:p",
         [](TXmlSaveDoc& d, const TXmlNode& r) {
             d.AddTextElementAttrs(r, "A", {{"xmlns:p", "u"}}, "x");
         }},
        {"attribute with undeclared prefix",
         [](TXmlSaveDoc& d, const TXmlNode& r) {
             d.AddElementAttrs(r, "A", {{"B", "1"}, {"p:C", "2"}});
         }},
        {"control character in text", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddTextElement(r, "A", "a\x01"); }},
        {"NUL in text", [&](TXmlSaveDoc& d, const TXmlNode& r) { d.AddTextElement(r, "A", nul); }},
        {"U+FFFE in text", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddTextElement(r, "A", "\xEF\xBF\xBE"); }},
        {"control character in an attribute",
         [](TXmlSaveDoc& d, const TXmlNode& r) {
             d.AddElementAttrs(r, "A", {{"B", "1"}, {"C", "\x1F"}});
         }},
        {"cut UTF-8 in text", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddTextElement(r, "A", "\xE5\xA3"); }},
        {"overlong UTF-8 in an attribute",
         [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddElement(r, "A", "B", "\xC0\xAF"); }},
        {"surrogate in text", [](TXmlSaveDoc& d, const TXmlNode& r) { d.AddTextElement(r, "A", "\xED\xA0\x80"); }},
    };
    for (const RefusalCase& c : cases) {
        TXmlSaveDoc doc("1.0", "Shift_JIS", "");
        const TXmlNode root = doc.CreateRoot("R", "");
        EXPECT_THROW(c.op(doc, root), EXmlSaveDocError) << c.name;
        EXPECT_EQ(Body(doc), "<R/>") << c.name;
    }
}

TEST(XmlSaveDoc, RefusesToWorkWithoutARoot) {
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    EXPECT_THROW(doc.AddElement({}, "A"), EXmlSaveDocError);
    EXPECT_THROW(doc.SaveToBytes(), EXmlSaveDocError);
    const fs::path file = FreshDir() / "out.xml";
    EXPECT_THROW(doc.SaveToFile(file), EXmlSaveDocError);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_THROW(doc.CreateRoot("xml:R", "u"), EXmlSaveDocError);
    EXPECT_THROW(doc.CreateRoot("p:R", ""), EXmlSaveDocError);
    EXPECT_TRUE(doc.Root().IsNil());
}

TEST(XmlSaveDoc, RefusesADeclarationItCannotKeep) {
    const std::vector<std::vector<const char*>> cases = {
        {"1.1", "Shift_JIS", ""}, {"", "Shift_JIS", ""},         {"1.0", "UTF-8", ""},
        {"1.0", "", ""},          {"1.0", "Shift_JIS", "maybe"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(TXmlSaveDoc(c[0], c[1], c[2]), EXmlSaveDocError) << c[0] << " " << c[1] << " " << c[2];
    }
}

// --- saving ---------------------------------------------------------------

TXmlSaveDoc SmallDocument(const std::string& text) {
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    doc.AddTextElement(doc.CreateRoot("REPORT", ""), "A", text);
    return doc;
}

TEST(XmlSaveDocSave, SavingTwiceReplacesTheFile) {
    const fs::path dir = FreshDir();
    const fs::path file = dir / platform::PathFromUtf8("中間ファイル.xml");
    SmallDocument("first, and longer than the second").SaveToFile(file);
    const TXmlSaveDoc second = SmallDocument("second");
    second.SaveToFile(file);
    EXPECT_EQ(ReadBytes(file), second.SaveToBytes());
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"中間ファイル.xml"});
}

TEST(XmlSaveDocSave, ARelativeNameLandsInTheCurrentFolder) {
    const fs::path dir = FreshDir();
    struct Cwd {
        fs::path before = fs::current_path();
        ~Cwd() {
            std::error_code ignored;
            fs::current_path(before, ignored);
        }
    } restore;
    fs::current_path(dir);
    SmallDocument("x").SaveToFile("out.xml");
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"out.xml"});
}

TEST(XmlSaveDocSave, PermissionsAreThoseOfANewFileOrOfTheReplacedOne) {
    const fs::path dir = FreshDir();
    const fs::path fresh = dir / "new.xml";
#ifdef _WIN32
    // Who may read and write a file is its access list on Windows, which a
    // new file takes from its folder; its mode bits only say whether it is
    // read-only, and a new file is not.
    SmallDocument("x").SaveToFile(fresh);
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::owner_write, fs::perms::owner_write);
    GTEST_SKIP() << "a replaced file's mode: Windows keeps who may use a file in its access list, not in mode bits";
#else
    const mode_t mask = ::umask(022);
    ::umask(mask);
    SmallDocument("x").SaveToFile(fresh);
    EXPECT_EQ(static_cast<mode_t>(fs::status(fresh).permissions()), 0666 & ~mask);

    const fs::path kept = dir / "kept.xml";
    WriteBytes(kept, "old");
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    SmallDocument("x").SaveToFile(kept);
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

struct SaveFailureCase {
    const char* name;
    std::function<fs::path(const fs::path& dir)> target;  // prepares the folder, gives the target
    std::errc reason;
};

TEST(XmlSaveDocSave, FailureNamesPathAndReasonAndLeavesTheFolderAsItWas) {
    // Running as root, permission bits do not stop a write; a parent that is
    // a regular file stops everyone.
    const std::vector<SaveFailureCase> cases = {
        {"missing folder", [](const fs::path& dir) { return dir / "missing" / "out.xml"; },
         std::errc::no_such_file_or_directory},
        {"parent is a regular file",
         [](const fs::path& dir) {
             WriteBytes(dir / "plain", "not a folder");
             return dir / "plain" / "out.xml";
         },
#ifdef _WIN32
         // Windows takes the file for a folder that is not there.
         std::errc::no_such_file_or_directory},
#else
         std::errc::not_a_directory},
#endif
        {"a folder at the target",
         [](const fs::path& dir) {
             fs::create_directory(dir / "out.xml");
             WriteBytes(dir / "out.xml" / "inside", "kept");
             return dir / "out.xml";
         },
         std::errc::is_a_directory},
        {"no file name", [](const fs::path& dir) { return dir / ""; }, std::errc::invalid_argument},
    };
    for (const SaveFailureCase& c : cases) {
        const fs::path dir = FreshDir() / c.name;
        fs::create_directories(dir);
        const fs::path target = c.target(dir);
        WriteBytes(dir / "previous.xml", "previous");
        const auto before = Listing(dir);
        try {
            SmallDocument("x").SaveToFile(target);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const EXmlSaveDocError& e) {
            // (A Windows code by the condition it stands for.)
            EXPECT_TRUE(e.Code() == c.reason) << c.name << ": " << e.Code() << " " << e.what();
            EXPECT_EQ(e.Path(), target) << c.name;
            const std::string what = e.what();
            EXPECT_NE(what.find(target.string()), std::string::npos) << c.name << ": " << what;
            if (c.reason != std::errc::invalid_argument) {
                // The system's reason in Japanese, not the C library's English.
                EXPECT_NE(what.find(platform::SystemErrorText(std::make_error_code(c.reason))), std::string::npos)
                    << what;
                EXPECT_EQ(what.find(std::make_error_code(c.reason).message()), std::string::npos) << what;
            }
        }
        EXPECT_EQ(Listing(dir), before) << c.name;
        EXPECT_EQ(ReadBytes(dir / "previous.xml"), "previous") << c.name;
    }
}

// A write that fails half way (here: the file size limit of the process)
// must leave the previous file whole and no temporary behind.
TEST(XmlSaveDocSave, AWriteThatFailsHalfWayKeepsTheOldFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no limit on the size of a process's files; a write fails half way there on a full "
                    "disk, which a test cannot make";
#else
    const fs::path dir = FreshDir();
    const fs::path file = dir / "out.xml";
    WriteBytes(file, "the previous export");

    TXmlSaveDoc big("1.0", "Shift_JIS", "");
    const TXmlNode root = big.CreateRoot("REPORT", "");
    for (int i = 0; i < 2000; ++i) big.AddTextElement(root, "Item", "売上高 " + std::to_string(i), "Label", "ラベル");
    ASSERT_GT(big.SaveToBytes().size(), 16384u);

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::error_code code;
    try {
        big.SaveToFile(file);
    } catch (const EXmlSaveDocError& e) {
        code = e.Code();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(code, std::make_error_code(std::errc::file_too_large));
    EXPECT_EQ(ReadBytes(file), "the previous export");
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"out.xml"});

    big.SaveToFile(file);
    EXPECT_EQ(ReadBytes(file), big.SaveToBytes());
#endif
}

}  // namespace
}  // namespace rendo::exp
