// The output page's rules for the file: the proposal for a dataset, a typed
// name taken as the file written, and when replacing asks first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/OutputFileRules.h"
#include "platform/OsCalls.h"

namespace rendo::app {
namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    // Absolute: a folder last used is one with its drive on Windows, where
    // "/…" is relative to the current drive.
    const fs::path f = fs::absolute(fs::path(RENDO_TEST_TMP)) / ("output-rules-" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
}

// `file` with the system's separators (on Windows a backslash for each "/").
std::string Native(const std::string& file) {
    return platform::Utf8FromPath(platform::PathFromUtf8(file).make_preferred());
}

// `name` in `folder` as the rules join a UTF-8 name to a folder, with the
// system's separators.
std::string Joined(const std::string& folder, const std::string& name) {
    return Native(platform::Utf8FromPath(platform::PathFromUtf8(folder) / platform::PathFromUtf8(name)));
}

TEST(OutputFileRulesTest, TheProposalIsTheDatasetsNameInTheFolderLastUsed) {
    const fs::path last = Folder() / "last";
    fs::create_directories(last);
    const std::string docs = (Folder() / "docs").string();
    struct Case {
        std::string lastFile;
        std::string expected;
    };
    const Case cases[] = {
        {(last / "other.xml").string(), Joined(platform::Utf8FromPath(last), "0001_株式会社テスト.xml")},
        {(Folder() / "gone" / "other.xml").string(), Joined(docs, "0001_株式会社テスト.xml")},
        {"relative/other.xml", Joined(docs, "0001_株式会社テスト.xml")},
        {"", Joined(docs, "0001_株式会社テスト.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastFile);
        EXPECT_EQ(ProposedExportFile(c.lastFile, docs, "0001", "株式会社テスト"), c.expected);
    }
    // A company name the systems refuse in a file name is made safe as the
    // group run makes it.
    EXPECT_EQ(ProposedExportFile("", docs, "", "A/B:C"), Joined(docs, "A_B_C.xml"));
}

TEST(OutputFileRulesTest, ATypedNameIsTakenInTheDocumentsFolderWithItsExtension) {
    const std::string docs = "/home/user/Documents";
    struct Case {
        const char* typed;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},          // refused by the page
        {"sub/", "sub/"},  // no file name: refused by the page
        {"rc", Joined(docs, "rc.xml")},
        {"rc.xml", Joined(docs, "rc.xml")},
        {"sub/rc", Joined(docs, "sub/rc.xml")},
        {"../rc.txt", Joined(docs, "../rc.txt")},
        {"/srv/out/rc", Native("/srv/out/rc.xml")},
        {"/srv/out/rc.XML", Native("/srv/out/rc.XML")},
        {"/srv/out/中間.xml", Native("/srv/out/中間.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ResolvedExportFile(c.typed, docs), c.expected);
    }
}

TEST(OutputFileRulesTest, ReplacingAsksUnlessTheFileBearsTheDatasetsName) {
    const fs::path dir = Folder() / "replace";
    fs::create_directories(dir);
    // The UTF-8 names become paths as the program makes them (a narrow name
    // is the ANSI code page on Windows).
    const auto at = [&dir](const char* name) { return dir / platform::PathFromUtf8(name); };
    for (const char* name : {"0001_株式会社テスト.xml", "0001_株式会社テスト.XML", "other.xml", "0002_ａｂｃ商事.xml"})
        std::ofstream(at(name)) << "x";
    fs::create_directories(dir / "folder.xml");
    EXPECT_FALSE(AsksBeforeReplacing(at("missing.xml"), "0001", "株式会社テスト"));
    EXPECT_FALSE(AsksBeforeReplacing(at("0001_株式会社テスト.xml"), "0001", "株式会社テスト"));
    EXPECT_FALSE(AsksBeforeReplacing(at("0001_株式会社テスト.XML"), "0001", "株式会社テスト"));
    EXPECT_TRUE(AsksBeforeReplacing(at("other.xml"), "0001", "株式会社テスト"));
    EXPECT_TRUE(AsksBeforeReplacing(at("0001_株式会社テスト.xml"), "0002", "株式会社別会社"));
    EXPECT_TRUE(AsksBeforeReplacing(at("folder.xml"), "0001", "株式会社テスト"));
    // Full-width letters differing in case are one name on Windows; their
    // ASCII twins are other letters.
    EXPECT_FALSE(AsksBeforeReplacing(at("0002_ａｂｃ商事.xml"), "0002", "ＡＢＣ商事"));
    EXPECT_TRUE(AsksBeforeReplacing(at("0002_ａｂｃ商事.xml"), "0002", "ABC商事"));
    fs::remove_all(Folder());
}

}  // namespace
}  // namespace rendo::app
