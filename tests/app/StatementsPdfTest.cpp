// ctest-labels: e2e db
// The statements' PDF of the sample books, as rendo-export --pdf, --pdf-dir
// and rendo-view --pdf write it, read back with pdftotext (poppler): each
// page's header (company, fiscal year), its statement and "n / m", and every
// amount of the file once, on a page of its own statement; the refusals of a
// PDF that would replace a file of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ExportFixture.h"
#include "PdfText.h"
#include "app/AppMessages.h"
#include "app/HeadlessExport.h"
#include "fileview/FileView.h"
#include "platform/OsCalls.h"

namespace rendo::app::testing {
namespace {

namespace fs = std::filesystem;
using rendo::testing::PdfText;

fs::path ViewProgram() { return fs::path(RENDO_BINARY_DIR) / "bin" / "rendo-view"; }

// One page of pdftotext -layout: its lines without the empty ones.
struct TPage {
    std::vector<std::string> Lines;
};

std::vector<TPage> PdfPages(const fs::path& pdf) {
    std::vector<TPage> pages;
    std::stringstream all(PdfText(pdf));
    std::string page;
    while (std::getline(all, page, '\f')) {
        TPage p;
        std::stringstream lines(page);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find_first_not_of(' ') != std::string::npos) p.Lines.push_back(line);
        }
        if (!p.Lines.empty()) pages.push_back(p);
    }
    return pages;
}

std::string Trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    const std::size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The words of a line that are amounts as shown ("-1,234,567").
std::vector<std::string> AmountsIn(const std::string& line) {
    static const std::regex amount("^-?[0-9]{1,3}(,[0-9]{3})*$");
    std::vector<std::string> found;
    std::stringstream words(line);
    std::string w;
    while (words >> w) {
        if (std::regex_match(w, amount)) found.push_back(w);
    }
    return found;
}

// Every amount of the view, as shown, by the title of its statement.
std::map<std::string, std::vector<std::string>> AmountsByStatement(const fileview::TFileView& v) {
    std::map<std::string, std::vector<std::string>> by;
    const auto add = [&by](const std::string& title, const std::string& amount) {
        if (!amount.empty()) by[title].push_back(fileview::ShownAmount(amount));
    };
    const std::string bs(fileview::viewtitle::kBalanceSheet);
    for (const auto* side : {&v.Assets, &v.LiabilitiesAndNetAssets}) {
        if (*side) {
            for (const fileview::TViewLine& l : (*side)->Lines) add(bs, l.Amount);
        }
    }
    for (const auto* s : {&v.IncomeStatement, &v.CostReport, &v.Appropriation}) {
        if (*s) {
            by[(*s)->Title];
            for (const fileview::TViewLine& l : (*s)->Lines) add((*s)->Title, l.Amount);
        }
    }
    if (v.Equity) {
        const std::string eq(fileview::viewtitle::kEquity);
        by[eq];
        for (const auto& row : v.Equity->Cells) {
            for (const std::string& cell : row) add(eq, cell);
        }
    }
    if (v.Notes) {
        const std::string notes(fileview::viewtitle::kNotes);
        by[notes];
        for (const fileview::TViewNote& n : *v.Notes) {
            if (!n.IsAmount) continue;
            for (const std::string& l : n.Lines) add(notes, l);
        }
    }
    for (auto& [title, amounts] : by) std::sort(amounts.begin(), amounts.end());
    return by;
}

// Checks the pages against the view of the file they were made from; gives
// the statements' titles in page order.
std::vector<std::string> CheckPages(const std::vector<TPage>& pages, const fileview::TFileView& view,
                                    const std::string& fiscalYear) {
    std::map<std::string, std::vector<std::string>> found;
    std::vector<std::string> titles;
    const std::map<std::string, std::vector<std::string>> expected = AmountsByStatement(view);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::vector<std::string>& lines = pages[i].Lines;
        const std::string where = "page " + std::to_string(i + 1);
        if (lines.size() < 3) {
            ADD_FAILURE() << where << " has " << lines.size() << " lines";
            continue;
        }
        EXPECT_EQ(lines.front().rfind(view.Company, 0), 0U) << where << ": " << lines.front();
        // The parts around the ideographic space (which comes back as a blank).
        for (std::size_t from = 0; from <= fiscalYear.size();) {
            std::size_t to = fiscalYear.find("　", from);
            if (to == std::string::npos) to = fiscalYear.size();
            const std::string part = fiscalYear.substr(from, to - from);
            EXPECT_NE(lines.front().find(part), std::string::npos) << where << ": " << lines.front() << " / " << part;
            from = to + std::string("　").size();
        }
        EXPECT_EQ(Trimmed(lines.back()), std::to_string(i + 1) + " / " + std::to_string(pages.size())) << where;
        std::string title = Trimmed(lines[1]);
        if (const std::size_t c = title.find("（続き）"); c != std::string::npos) title = title.substr(0, c);
        EXPECT_TRUE(expected.count(title) == 1) << where << " starts with " << lines[1];
        if (titles.empty() || titles.back() != title) titles.push_back(title);
        for (std::size_t l = 2; l + 1 < lines.size(); ++l) {
            for (const std::string& a : AmountsIn(lines[l])) found[title].push_back(a);
        }
    }
    for (const auto& [title, amounts] : expected) {
        std::vector<std::string> got = found[title];
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, amounts) << "the amounts of " << title;
    }
    return titles;
}

class StatementsPdfTest : public ExportFixture {
protected:
    fs::path Pdf() const { return Folder() / "out" / "rc.pdf"; }
};

// The corporation: rendo-export --pdf writes the pages of the file it wrote,
// the same text as rendo-view --pdf of that file; each statement from a new
// page, in the preview's order, every amount once on its statement's pages.
TEST_F(StatementsPdfTest, PagesOfTheCorporationsFile) {
    const TRunResult run =
        Export(kCorporation, {"--quiet", "--assignments", GoodAssignments().string(), "--pdf", Pdf().string()});
    ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
    ASSERT_TRUE(fs::is_regular_file(Pdf()));
    const fileview::TFileView view = fileview::ReadFileView(Output());
    const std::vector<TPage> pages = PdfPages(Pdf());
    EXPECT_EQ(pages.size(), 5U);
    EXPECT_EQ(
        CheckPages(pages, view, "2024年3月期　2023年4月1日～2024年3月31日"),
        (std::vector<std::string>{"貸借対照表", "損益計算書", "製造原価報告書", "株主資本等変動計算書", "個別注記表"}));
    // The balance sheet's sides stand side by side: an asset and a
    // liability on one line.
    bool sideBySide = false;
    for (const std::string& line : pages[0].Lines) {
        sideBySide = sideBySide || (line.find("現金及び預金") != std::string::npos &&
                                    line.find("支払手形") != std::string::npos && AmountsIn(line).size() == 2);
    }
    EXPECT_TRUE(sideBySide);
    // The pages' font (print::kFontFamily), embedded: the reader needs none
    // of their system's.
    const std::vector<rendo::testing::TPdfFont> fonts = rendo::testing::PdfFonts(Pdf());
    ASSERT_FALSE(fonts.empty());
    for (const rendo::testing::TPdfFont& f : fonts) {
        EXPECT_EQ(f.Name, "IPAexGothic");
        EXPECT_TRUE(f.Embedded) << f.Name;
    }

    const fs::path viewed = Folder() / "out" / "viewed.pdf";
    const TRunResult view2 = RunProgram(ViewProgram(), {Output().string(), "--pdf", viewed.string()}, {}, 60);
    ASSERT_EQ(view2.ExitStatus, 0) << view2.Stderr;
    EXPECT_EQ(view2.Stdout, "");
    const std::vector<TPage> again = PdfPages(viewed);
    ASSERT_EQ(again.size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(again[i].Lines, pages[i].Lines) << "page " << i + 1;
}

// A run killed while it wrote the PDF leaves its temporary beside it; the
// next run removes it, and its PDF is whole.
TEST_F(StatementsPdfTest, TemporaryOfAKilledRunIsRemoved) {
    const fs::path left = Folder() / "out" / ".rc.pdf.0123456789abcdef.tmp";
    WriteFile(left, "%PDF-1.4 half");
    const TRunResult run =
        Export(kCorporation, {"--quiet", "--assignments", GoodAssignments().string(), "--pdf", Pdf().string()});
    ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(PdfPages(Pdf()).size(), 5U);
}

// The medical corporation's file: its appropriation statement too.
TEST_F(StatementsPdfTest, PagesOfTheMedicalCorporationsFile) {
    const TRunResult run = Export(kMedical, {"--quiet", "--pdf", Pdf().string()});
    ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
    const fileview::TFileView view = fileview::ReadFileView(Output());
    const std::vector<TPage> pages = PdfPages(Pdf());
    EXPECT_EQ(pages.size(), 4U);
    const std::vector<std::string> titles = CheckPages(pages, view, view.PeriodTo.substr(0, 4) + "年");
    ASSERT_EQ(titles.size(), 4U);
    EXPECT_EQ(titles.front(), "貸借対照表");
    EXPECT_EQ(titles.back(), view.Appropriation->Title);
}

// A PDF that names the output, the books or a settings file is refused
// before any work: nothing written, the named file as it was.
TEST_F(StatementsPdfTest, PdfNamingAFileOfTheRunIsRefused) {
    const fs::path books = fs::path(Dataset(kCorporation)) / "xracc.fdb";
    const std::string before = ReadFile(books);
    struct TCase {
        const char* name;
        fs::path pdf;
    };
    for (const TCase& c :
         {TCase{"the output", Output()}, TCase{"the books", books}, TCase{"the assignments", GoodAssignments()}}) {
        const TRunResult run =
            Export(kCorporation, {"--quiet", "--assignments", GoodAssignments().string(), "--pdf", c.pdf.string()});
        EXPECT_EQ(run.ExitStatus, 2) << c.name << "\n" << run.Stderr;
        EXPECT_NE(run.Stderr.find(msg::kPdfIsFileOfTheRun), std::string::npos) << c.name << "\n" << run.Stderr;
        EXPECT_FALSE(fs::exists(Output())) << c.name;
    }
    EXPECT_EQ(ReadFile(books), before);
    const TRunResult missing = Export(kCorporation, {"--quiet", "--pdf", (Folder() / "no-such" / "x.pdf").string()});
    EXPECT_EQ(missing.ExitStatus, 2);
    EXPECT_NE(missing.Stderr.find(msg::kPdfFolderMissing), std::string::npos) << missing.Stderr;
    EXPECT_FALSE(fs::exists(Output()));

    // rendo-view: never the file shown.
    ASSERT_EQ(Export(kCorporation, {"--quiet", "--assignments", GoodAssignments().string()}).ExitStatus, 0);
    const std::string file = ReadFile(Output());
    const TRunResult view = RunProgram(ViewProgram(), {Output().string(), "--pdf", Output().string()}, {}, 60);
    EXPECT_EQ(view.ExitStatus, 2);
    EXPECT_NE(view.Stderr.find(msg::kPdfIsFileOfTheRun), std::string::npos) << view.Stderr;
    EXPECT_EQ(ReadFile(Output()), file);
}

// A group run: one PDF per written file in --pdf-dir, under the file's name;
// none for the dataset that stops (the corporation's unassigned reason).
TEST_F(StatementsPdfTest, GroupRunWritesAPdfBesideEachFilesName) {
    const fs::path xmlDir = Folder() / "group";
    const fs::path pdfDir = Folder() / "pdf";
    fs::create_directories(xmlDir);
    fs::create_directories(pdfDir);
    const TRunResult run = Run({"--all", "--operator", std::to_string(kOperatorCode), "--system-dir", SystemFolder(),
                                "--output-dir", xmlDir.string(), "--pdf-dir", pdfDir.string(), "--quiet"},
                               120);
    ASSERT_EQ(run.ExitStatus, 1) << run.Stderr;
    // The names as UTF-8 (the company's name is Japanese), back to paths
    // as the programs make them.
    std::vector<std::string> xmls, pdfs;
    for (const auto& e : fs::directory_iterator(xmlDir)) xmls.push_back(platform::Utf8FromPath(e.path().stem()));
    for (const auto& e : fs::directory_iterator(pdfDir)) {
        EXPECT_EQ(e.path().extension(), ".pdf");
        pdfs.push_back(platform::Utf8FromPath(e.path().stem()));
    }
    std::sort(xmls.begin(), xmls.end());
    std::sort(pdfs.begin(), pdfs.end());
    ASSERT_EQ(xmls.size(), 1U);
    EXPECT_EQ(pdfs, xmls);
    for (const std::string& stem : xmls) {
        const fileview::TFileView view = fileview::ReadFileView(xmlDir / platform::PathFromUtf8(stem + ".xml"));
        CheckPages(PdfPages(pdfDir / platform::PathFromUtf8(stem + ".pdf")), view, view.PeriodTo.substr(0, 4) + "年");
    }
}

// rendo-export in a folder of its own without the painting module and, on
// Windows, without Qt's DLLs: the files the program's folder holds for it
// alone (the program, the application information, the runtime and the
// database client, none of Qt's).
fs::path ProgramWithoutQt(const fs::path& folder) {
    const fs::path bin = fs::path(RENDO_BINARY_DIR) / "bin";
    fs::create_directories(folder);
    for (const auto& e : fs::directory_iterator(bin)) {
        const std::string name = e.path().filename().string();
        const std::string ext = e.path().extension().string();
        const bool own = name == "rendo-export" || name == "rendo-export.exe" || name == "AppInfo.ini";
        const bool runtime = (ext == ".dll" || ext == ".msg" || ext == ".conf") && name.rfind("Qt6", 0) != 0 &&
                             name.rfind("rendo-pdf", 0) != 0;
        if (e.is_regular_file() && (own || runtime)) fs::copy_file(e.path(), folder / name);
        if (e.is_directory() && (name == "plugins" || name == "intl")) {
            fs::copy(e.path(), folder / name, fs::copy_options::recursive);
        }
    }
    return folder / "rendo-export";
}

// Without --pdf the export never touches the painting module, and needs no
// Qt library at all.
TEST_F(StatementsPdfTest, ExportNeedsNeitherQtNorThePdfModule) {
    program_ = ProgramWithoutQt(Folder() / "bare");
    const TRunResult run = Export(kCorporation, {"--quiet", "--assignments", GoodAssignments().string()});
    ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
    EXPECT_TRUE(fs::is_regular_file(Output()));
#ifndef _WIN32
    // Qt's libraries are the system's, within reach of any program: the
    // program's own list of them has none.
    const TRunResult ldd = RunProgram("/usr/bin/ldd", {(fs::path(RENDO_BINARY_DIR) / "bin" / "rendo-export").string()},
                                      {}, 30);
    ASSERT_EQ(ldd.ExitStatus, 0) << ldd.Stderr;
    EXPECT_NE(ldd.Stdout.find("libc.so"), std::string::npos) << ldd.Stdout;
    EXPECT_EQ(ldd.Stdout.find("libQt"), std::string::npos) << ldd.Stdout;
#endif
}

// --pdf and --pdf-dir without the module beside the program: refused with
// the reason before anything is read or written.
TEST_F(StatementsPdfTest, PdfWithoutItsModuleIsRefusedBeforeAnything) {
    program_ = ProgramWithoutQt(Folder() / "bare");
    const fs::path books = fs::path(Dataset(kCorporation)) / "xracc.fdb";
    const std::string before = ReadFile(books);
    const fs::path xmlDir = Folder() / "group";
    const fs::path pdfDir = Folder() / "pdf";
    fs::create_directories(xmlDir);
    fs::create_directories(pdfDir);
    const std::string missing(msg::kPdfModuleMissing.substr(0, msg::kPdfModuleMissing.find('\r')));
    const std::vector<std::pair<const char*, TRunResult>> runs = {
        {"--pdf", Export(kCorporation, {"--quiet", "--assignments", GoodAssignments().string(), "--pdf", Pdf().string()})},
        {"--pdf-dir", Run({"--all", "--operator", std::to_string(kOperatorCode), "--system-dir", SystemFolder(),
                           "--output-dir", xmlDir.string(), "--pdf-dir", pdfDir.string(), "--quiet"})},
    };
    for (const auto& [name, run] : runs) {
        EXPECT_EQ(run.ExitStatus, kExitFailed) << name << "\n" << run.Stderr;
        EXPECT_NE(run.Stderr.find(missing), std::string::npos) << name << "\n" << run.Stderr;
        EXPECT_NE(run.Stderr.find("rendo-pdf"), std::string::npos) << name << "\n" << run.Stderr;
    }
    EXPECT_FALSE(fs::exists(Output().parent_path()) && !fs::is_empty(Output().parent_path()));
    EXPECT_TRUE(fs::is_empty(xmlDir));
    EXPECT_TRUE(fs::is_empty(pdfDir));
    EXPECT_FALSE(fs::exists(LogDir()) && !fs::is_empty(LogDir()));
    EXPECT_EQ(ReadFile(books), before);
}

// A module of another version beside the program is refused as well, before
// the run, and said to be so.
TEST_F(StatementsPdfTest, PdfModuleOfAnotherVersionIsRefused) {
    program_ = ProgramWithoutQt(Folder() / "bare");
    for (const auto& e : fs::directory_iterator(fs::path(RENDO_BINARY_DIR) / "test-modules")) {
        if (e.path().stem() == "rendo-pdf-other-version") {
            fs::copy_file(e.path(), Folder() / "bare" / ("rendo-pdf" + e.path().extension().string()));
        }
    }
    const TRunResult run =
        Export(kCorporation, {"--quiet", "--assignments", GoodAssignments().string(), "--pdf", Pdf().string()});
    EXPECT_EQ(run.ExitStatus, kExitFailed) << run.Stderr;
    const std::string_view mismatch = msg::kPdfModuleMismatch.substr(0, msg::kPdfModuleMismatch.find('\r'));
    EXPECT_NE(run.Stderr.find(mismatch), std::string::npos) << run.Stderr;
    EXPECT_FALSE(fs::exists(Output()));
    EXPECT_FALSE(fs::exists(Pdf()));
}

// The options go with their kind of run.
TEST(StatementsPdfCommandLine, PdfOptionsGoWithTheirRun) {
    const std::vector<std::string> group = {"--all", "--operator", "1", "--output-dir", "d"};
    std::vector<std::string> withPdf = group;
    withPdf.insert(withPdf.end(), {"--pdf", "x.pdf"});
    EXPECT_NE(ParseExportArguments(withPdf).Error.find("--pdf goes with --dataset"), std::string::npos);
    const TParsedArguments single =
        ParseExportArguments({"--dataset", "d", "--operator", "1", "--output", "o.xml", "--pdf-dir", "p"});
    EXPECT_NE(single.Error.find("--pdf-dir goes with --all"), std::string::npos) << single.Error;
    std::vector<std::string> withDir = group;
    withDir.insert(withDir.end(), {"--pdf-dir", "p"});
    const TParsedArguments ok = ParseExportArguments(withDir);
    ASSERT_TRUE(ok.Options) << ok.Error;
    EXPECT_EQ(ok.Options->PdfDir, "p");
    EXPECT_EQ(ParseExportArguments({"--dataset", "d", "--operator", "1", "--output", "o.xml", "--pdf="}).Options,
              std::nullopt);
    // rendo-view: --pdf needs a file (before any file is read).
    EXPECT_EQ(RunProgram(ViewProgram(), {"no-such.xml", "--pdf"}, {}, 30).ExitStatus, 64);
    EXPECT_EQ(RunProgram(ViewProgram(), {"no-such.xml", "--pdf="}, {}, 30).ExitStatus, 64);
}

}  // namespace
}  // namespace rendo::app::testing
