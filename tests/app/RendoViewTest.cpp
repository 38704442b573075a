// ctest-labels: e2e db
// rendo-view and rendo-export --preview run as programs: the view of a file
// rendo-export wrote from the sample books, where --preview puts it, the
// HTML page, and the refusals of files that cannot be shown.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "ExportFixture.h"
#include "fileview/FileView.h"

namespace rendo::app::testing {
namespace {

namespace fs = std::filesystem;

fs::path ViewProgram() { return fs::path(RENDO_BINARY_DIR) / "bin" / "rendo-view"; }

class RendoViewTest : public ExportFixture {
protected:
    TRunResult View(const std::vector<std::string>& args) { return RunProgram(ViewProgram(), args, env_, 30); }
};

// The preview of rendo-export is the view of the file it wrote: on stdout
// with --quiet (nothing else is there), on stderr beside the summary.
TEST_F(RendoViewTest, PreviewOfTheExportIsTheViewOfItsFile) {
    const TRunResult quiet =
        Export(kCorporation, {"--quiet", "--preview", "--assignments", GoodAssignments().string()});
    ASSERT_EQ(quiet.ExitStatus, 0) << quiet.Stderr;
    const TRunResult viewed = View({Output().string()});
    ASSERT_EQ(viewed.ExitStatus, 0) << viewed.Stderr;
    EXPECT_EQ(quiet.Stdout, viewed.Stdout);
    EXPECT_NE(viewed.Stdout.find("【貸借対照表】"), std::string::npos) << viewed.Stdout;
    EXPECT_NE(viewed.Stdout.find("【損益計算書】"), std::string::npos) << viewed.Stdout;
    EXPECT_NE(viewed.Stdout.find("【株主資本等変動計算書】"), std::string::npos) << viewed.Stdout;

    const TRunResult withSummary = Export(kCorporation, {"--preview", "--assignments", GoodAssignments().string()});
    ASSERT_EQ(withSummary.ExitStatus, 0) << withSummary.Stderr;
    EXPECT_EQ(withSummary.Stdout.find("【貸借対照表】"), std::string::npos) << "the summary's stdout holds the view";
    EXPECT_NE(withSummary.Stderr.find(viewed.Stdout), std::string::npos) << withSummary.Stderr;
}

// A stopped export shows no preview (there is no new file to show).
TEST_F(RendoViewTest, NoPreviewWithoutAWrittenFile) {
    const TRunResult run = Export(kCorporation, {"--quiet", "--preview", "--period", "99-99"});
    ASSERT_NE(run.ExitStatus, 0);
    EXPECT_EQ(run.Stdout.find("【"), std::string::npos) << run.Stdout;
    EXPECT_FALSE(fs::exists(Output()));
}

// --html writes one page that is well-formed, holds the company name and
// every statement of the file, and replaces an existing page.
TEST_F(RendoViewTest, HtmlPageOfAWrittenFile) {
    ASSERT_EQ(Export(kMedical, {"--quiet"}).ExitStatus, 0);
    const fs::path page = Folder() / "out" / "view.html";
    // An earlier page is replaced (any other file at the name is refused).
    WriteFile(page, "<!DOCTYPE html>\n<p>an earlier page</p>\n");
    const TRunResult run = View({Output().string(), "--html", page.string()});
    ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
    EXPECT_EQ(run.Stdout, "");
    const std::string html = ReadFile(page);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(html.c_str())) << html;
    std::vector<std::string> ids;
    for (const pugi::xml_node& s : doc.child("html").child("body").children("section")) {
        ids.emplace_back(s.attribute("id").value());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"balance-sheet", "income-statement", "cost-report", "appropriation"}));
    EXPECT_EQ(std::string(doc.child("html").child("body").child_value("h1")),
              ReportText(Output(), "BASIC/KOMONSAKINAME"));
}

struct RefusalCase {
    const char* name;
    const char* content;  // written to the file (nullptr: no file)
    bool folder;          // a folder at the path instead
    int status;
    const char* message;
    bool fifo = false;  // a FIFO at the path instead (never opened: the run would wait); on Windows a device
};

// clang-format off
const RefusalCase kRefusals[] = {
    {"Missing",       nullptr,                                                     false, 1, "ファイルが見つかりません。"},
    {"Folder",        nullptr,                                                     true,  2, "ファイルを読み込めません。"},
#ifdef _WIN32
    {"Device",        nullptr,                                                     false, 2, "通常のファイルではありません。", true},
#else
    {"Fifo",          nullptr,                                                     false, 2, "通常のファイルではありません。", true},
#endif
    {"Empty",         "",                                                          false, 1, "XMLとして読めません"},
    {"PlainText",     "資本金,100\n",                                              false, 1, "XMLとして読めません"},
    {"Utf8Xml",       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><REPORT/>",       false, 1, "Shift_JISではありません"},
    {"OtherRoot",     "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><ROOT/>",     false, 1, "REPORT要素がありません"},
    {"CutShort",      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><REPORT><DATA>", false, 1, "XMLとして読めません"},
};
// clang-format on

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RendoViewRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RendoViewRefusal, SaysWhyAndWritesNothing) {
    const RefusalCase& c = GetParam();
    const fs::path folder = fs::path(RENDO_TEST_TMP) / ("rendo-view-" + std::string(c.name));
    fs::remove_all(folder);
    fs::create_directories(folder);
#ifdef _WIN32
    // A device is at the name NUL in every folder.
    const fs::path file = folder / (c.fifo ? "NUL" : "rc.xml");
#else
    const fs::path file = folder / "rc.xml";
#endif
    if (c.content != nullptr) WriteFile(file, c.content);
    if (c.folder) fs::create_directory(file);
#ifndef _WIN32
    if (c.fifo) {
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    }
#endif
    const fs::path page = folder / "view.html";
    const TRunResult run = RunProgram(ViewProgram(), {file.string(), "--html", page.string()}, {}, 30);
    EXPECT_EQ(run.ExitStatus, c.status) << run.Stderr;
    EXPECT_NE(run.Stderr.find(c.message), std::string::npos) << run.Stderr;
    EXPECT_NE(run.Stderr.find(file.string()), std::string::npos) << run.Stderr;
    EXPECT_EQ(run.Stdout, "");
    EXPECT_FALSE(fs::exists(page));
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Files, RendoViewRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A page that cannot be written: exit 2, the reason, nothing on stdout; the
// usage errors: 64.
TEST(RendoViewCommandLine, UnwritablePageAndUsage) {
    const fs::path folder = fs::path(RENDO_TEST_TMP) / "rendo-view-usage";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "rc.xml";
    WriteFile(file, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<REPORT><DATA/></REPORT>\r\n");
    const TRunResult ok = RunProgram(ViewProgram(), {file.string()}, {}, 30);
    EXPECT_EQ(ok.ExitStatus, 0) << ok.Stderr;
    const TRunResult unwritable =
        RunProgram(ViewProgram(), {file.string(), "--html", (folder / "no-such" / "v.html").string()}, {}, 30);
    EXPECT_EQ(unwritable.ExitStatus, 2);
    EXPECT_NE(unwritable.Stderr.find("HTMLファイルを書き込めません。"), std::string::npos) << unwritable.Stderr;
    EXPECT_EQ(RunProgram(ViewProgram(), {}, {}, 30).ExitStatus, 64);
    EXPECT_EQ(RunProgram(ViewProgram(), {file.string(), "--html"}, {}, 30).ExitStatus, 64);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace rendo::app::testing
