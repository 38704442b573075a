// ctest-labels: e2e db
// Every file a run writes is checked as the intermediate file is: the
// report of a group run, the intermediate file over another dataset of the
// list, the statement trace and rendo-view's page never replace the books,
// the settings, the list of folders, the file shown or a file the same run
// writes; a group run never writes through a link at a name it chose; and
// the smaller rules of the files beside a run (the report's messages, the
// output folder checked first, names and folders that are not plain).
#include <gtest/gtest.h>

#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <iostream>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ExportFixture.h"
#include "platform/OsCalls.h"
#include "platform/SystemErrorText.h"
#include "platform/Text.h"

namespace rendo::app::testing {
namespace {

namespace fs = std::filesystem;

fs::path ViewProgram() { return fs::path(RENDO_BINARY_DIR) / "bin" / "rendo-view"; }

class ExportTargetsTest : public ExportFixture {
protected:
    fs::path OutDir() const { return Folder() / "group"; }
    fs::path List() const { return Folder() / "datasets.txt"; }

    // A group run of the folders listed, with `extra`.
    TRunResult Group(const std::vector<std::string>& folders, const std::vector<std::string>& extra = {}) {
        fs::create_directories(OutDir());
        std::string text;
        for (const std::string& f : folders) text += f + "\n";
        WriteFile(List(), text);
        std::vector<std::string> args = {"--datasets",   List().string(), "--operator",   std::to_string(kOperatorCode),
                                         "--system-dir", SystemFolder(),  "--output-dir", OutDir().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args, 120);
    }

    // The file a group run names for dataset `n`.
    fs::path GroupFile(std::size_t n) {
        const auto code = QuerySystem("SELECT DATACODE FROM DATALIST WHERE PASNAME = '" + Dataset(n) + "'");
        const std::string company = QueryCompany(n, "SELECT SHOUGOU FROM ACCDEF1").at(0).at(0);
        return OutDir() / platform::PathFromUtf8(code.at(0).at(0) + "_" + company + ".xml");
    }

    TRunResult View(const std::vector<std::string>& args) { return RunProgram(ViewProgram(), args, env_, 30); }

    std::set<std::string> FilesIn(const fs::path& dir) const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
};

class ExportForbiddenTargetTest;

// One table: a writer of the run aimed at a file it must never replace.
struct ForbiddenTarget {
    const char* name;
    // The file aimed at (prepared as needed) and the run; gives the result.
    std::function<fs::path(ExportForbiddenTargetTest&)> target;
    std::function<TRunResult(ExportForbiddenTargetTest&, const fs::path&)> run;
    int exitStatus;
    const char* message;  // a part of what stderr must say
};

void PrintTo(const ForbiddenTarget& c, std::ostream* os) { *os << c.name; }

class ExportForbiddenTargetTest : public ExportTargetsTest, public ::testing::WithParamInterface<ForbiddenTarget> {
public:
    // The test's own members, for the table's functions.
    using ExportTargetsTest::Dataset;
    using ExportTargetsTest::Export;
    using ExportTargetsTest::Folder;
    using ExportTargetsTest::Output;
    using ExportTargetsTest::GroupFile;
    using ExportTargetsTest::List;
    using ExportTargetsTest::OutDir;
    using ExportTargetsTest::SystemFolder;
    using ExportTargetsTest::View;
    TRunResult GroupOfTheCorporation(const std::vector<std::string>& extra) {
        return Group({Dataset(kCorporation)}, extra);
    }
    TRunResult WithTrace(const fs::path& trace) {
        env_["RENDO_SQL_TRACE"] = trace.string();
        return Export(kCorporation, {"--no-equity"});
    }
    // The intermediate file rendo-view shows.
    fs::path Shown() {
        const TRunResult written = Export(kCorporation, {"--no-equity", "--quiet"});
        EXPECT_EQ(written.ExitStatus, 0) << written.Stderr;
        return Output();
    }
    TRunResult Html(const fs::path& page) { return View({Shown().string(), "--html", page.string()}); }
    // Why the target cannot be made on this system (a link where the system
    // makes none), or nothing.
    std::string notExpressible_;
    // The information file of dataset `n`, as an earlier open leaves it.
    fs::path Info(std::size_t n) {
        const fs::path info = fs::path(Dataset(n)) / "xracc.ini";
        if (!fs::exists(info)) WriteFile(info, "[DATASTS]\r\nSTATUS=1\r\n");
        return info;
    }
};

constexpr const char* kReportRefused = "報告ファイルの保存先に、処理で使用するファイル";
constexpr const char* kOutputRefused = "中間ファイルの保存先に、処理で使用するファイル";
constexpr const char* kTraceRefused = "SQLの記録ファイル ";
constexpr const char* kPageRefused = "HTMLファイルを書き込めません。";
constexpr const char* kPdfOverAnotherFile = "PDFではないファイルがあるため、置き換えません。";
constexpr const char* kPdfIsFileOfTheRun = "PDFファイルの保存先に、";

fs::path Books(ExportForbiddenTargetTest& t, std::size_t n, const char* file) { return fs::path(t.Dataset(n)) / file; }

// The information file of dataset `n`, not there (removed if it was).
fs::path NoInfo(ExportForbiddenTargetTest& t, std::size_t n) {
    const fs::path info = Books(t, n, "xracc.ini");
    fs::remove(info);
    return info;
}

TRunResult Report(ExportForbiddenTargetTest& t, const fs::path& file) {
    return t.GroupOfTheCorporation({"--report", file.string()});
}

const ForbiddenTarget kForbiddenTargets[] = {
    {"ReportOverTheSystemDatabase", [](ExportForbiddenTargetTest& t) { return fs::path(t.SystemFolder()) / "xraccdef.fdb"; }, Report, 2,
     kReportRefused},
    {"ReportOverTheExportedBooks", [](ExportForbiddenTargetTest& t) { return Books(t, kCorporation, "xracc.fdb"); }, Report, 2,
     kReportRefused},
    {"ReportOverAnotherDatasetsBooks", [](ExportForbiddenTargetTest& t) { return Books(t, kMedical, "xracc.fdb"); }, Report, 2,
     kReportRefused},
    {"ReportOverAnInformationFile", [](ExportForbiddenTargetTest& t) { return t.Info(kCorporation); }, Report, 2,
     kReportRefused},
    {"ReportOverAFileTheRunWrites", [](ExportForbiddenTargetTest& t) { return t.GroupFile(kCorporation); }, Report, 2, kReportRefused},
    {"ReportOverAFileTheRunWritesAlreadyThere",
     [](ExportForbiddenTargetTest& t) {
         fs::create_directories(t.OutDir());
         WriteFile(t.GroupFile(kCorporation), "<?xml an earlier file?>");
         return t.GroupFile(kCorporation);
     },
     Report, 2, kReportRefused},
    {"ReportOverTheListOfFolders",
     [](ExportForbiddenTargetTest& t) {
         WriteFile(t.List(), t.Dataset(kCorporation) + "\n");
         return t.List();
     },
     Report, 2, kReportRefused},
    {"OutputOverAnotherDatasetsBooks", [](ExportForbiddenTargetTest& t) { return Books(t, kMedical, "xracc.fdb"); },
     [](ExportForbiddenTargetTest& t, const fs::path& file) {
         return t.Export(kCorporation, {"--no-equity", "--output", file.string()});
     },
     2, kOutputRefused},
    // A link at an ordinary name is written through: the file it leads to
    // decides, and a hard link's contents do when the name tells nothing.
    {"OutputThroughALinkToAnotherDatasetsBooks",
     [](ExportForbiddenTargetTest& t) {
         const fs::path link = t.Folder() / "linked.xml";
         if (!fs::exists(link)) t.notExpressible_ = MakeSymbolicLink(Books(t, kMedical, "xracc.fdb"), link);
         return link;
     },
     [](ExportForbiddenTargetTest& t, const fs::path& file) {
         return t.Export(kCorporation, {"--no-equity", "--output", file.string()});
     },
     2, kOutputRefused},
    {"OutputOverAHardLinkToAnotherDatasetsBooks",
     [](ExportForbiddenTargetTest& t) {
         const fs::path link = t.Folder() / "hard.xml";
         if (!fs::exists(link)) fs::create_hard_link(Books(t, kMedical, "xracc.fdb"), link);
         return link;
     },
     [](ExportForbiddenTargetTest& t, const fs::path& file) {
         return t.Export(kCorporation, {"--no-equity", "--output", file.string()});
     },
     2, kOutputRefused},
    {"OutputOverAnotherDatasetsInformationFile", [](ExportForbiddenTargetTest& t) { return t.Info(kIndividual); },
     [](ExportForbiddenTargetTest& t, const fs::path& file) {
         return t.Export(kCorporation, {"--no-equity", "--output", file.string()});
     },
     2, kOutputRefused},
    {"OutputOverAnotherDatabaseOfTheSystemFolder",
     [](ExportForbiddenTargetTest& t) {
         const fs::path other = fs::path(t.SystemFolder()) / "xraccdef-backup.fdb";
         if (!fs::exists(other)) fs::copy_file(fs::path(t.SystemFolder()) / "xraccdef.fdb", other);
         return other;
     },
     [](ExportForbiddenTargetTest& t, const fs::path& file) {
         return t.Export(kCorporation, {"--no-equity", "--output", file.string()});
     },
     2, kOutputRefused},
    {"TraceOverTheSystemDatabase", [](ExportForbiddenTargetTest& t) { return fs::path(t.SystemFolder()) / "xraccdef.fdb"; },
     [](ExportForbiddenTargetTest& t, const fs::path& file) { return t.WithTrace(file); }, 2, kTraceRefused},
    {"TraceOverTheInformationFile", [](ExportForbiddenTargetTest& t) { return t.Info(kCorporation); },
     [](ExportForbiddenTargetTest& t, const fs::path& file) { return t.WithTrace(file); }, 2, kTraceRefused},
    {"TraceOverAnEarlierIntermediateFile",
     [](ExportForbiddenTargetTest& t) {
         WriteFile(t.Folder() / "earlier.xml", "<?xml an earlier file?>");
         return t.Folder() / "earlier.xml";
     },
     [](ExportForbiddenTargetTest& t, const fs::path& file) { return t.WithTrace(file); }, 2, kTraceRefused},
    // An information file that is not there yet: the name is still the
    // dataset's.
    {"TraceAtAnotherDatasetsInformationFileNotYetThere",
     [](ExportForbiddenTargetTest& t) { return NoInfo(t, kMedical); },
     [](ExportForbiddenTargetTest& t, const fs::path& file) { return t.WithTrace(file); }, 2, kTraceRefused},
    {"PageAtAnotherDatasetsInformationFileNotYetThere", [](ExportForbiddenTargetTest& t) { return NoInfo(t, kMedical); },
     [](ExportForbiddenTargetTest& t, const fs::path& file) { return t.Html(file); }, 2, kPageRefused},
    {"PageAtABooksNameNotYetThere",
     [](ExportForbiddenTargetTest& t) {
         fs::create_directories(t.Folder() / "new");
         return t.Folder() / "new" / "xracc.fdb";
     },
     [](ExportForbiddenTargetTest& t, const fs::path& file) { return t.Html(file); }, 2, kPageRefused},
    {"PageOverTheFileShown", [](ExportForbiddenTargetTest& t) { return t.Shown(); },
     [](ExportForbiddenTargetTest& t, const fs::path& file) { return t.View({file.string(), "--html", file.string()}); }, 2,
     kPageRefused},
    {"PageOverTheBooks", [](ExportForbiddenTargetTest& t) { return Books(t, kMedical, "xracc.fdb"); },
     [](ExportForbiddenTargetTest& t, const fs::path& file) { return t.Html(file); }, 2, kPageRefused},
#ifndef _WIN32
    // rendo-view does not know the books: its PDF replaces only a PDF.
    {"ViewPdfOverTheBooks", [](ExportForbiddenTargetTest& t) { return Books(t, kMedical, "xracc.fdb"); },
     [](ExportForbiddenTargetTest& t, const fs::path& file) {
         return t.View({t.Shown().string(), "--pdf", file.string()});
     },
     2, kPdfOverAnotherFile},
    {"ExportPdfOverAnotherDatasetsBooks", [](ExportForbiddenTargetTest& t) { return Books(t, kMedical, "xracc.fdb"); },
     [](ExportForbiddenTargetTest& t, const fs::path& file) {
         return t.Export(kCorporation, {"--no-equity", "--pdf", file.string()});
     },
     2, kPdfIsFileOfTheRun},
#endif
};

TEST_P(ExportForbiddenTargetTest, IsRefusedAndTheFileStaysAsItWas) {
    const ForbiddenTarget& c = GetParam();
    const fs::path target = c.target(*this);
    if (!notExpressible_.empty()) GTEST_SKIP() << notExpressible_;
    const bool existed = fs::exists(target);
    const std::string before = existed ? ReadFile(target) : std::string();
    const TRunResult r = c.run(*this, target);
    EXPECT_EQ(r.ExitStatus, c.exitStatus) << r.Stdout << r.Stderr;
    EXPECT_NE(r.Stderr.find(c.message), std::string::npos) << r.Stderr;
    // Nothing of a writer's own at the target; a file that is no database
    // (which the run itself writes to) byte for byte as it was.
    const std::string after = fs::exists(target) ? ReadFile(target) : std::string();
    for (const char* mark : {"\xEF\xBB\xBF\"コード\"", "rendo-sql-trace", "<!DOCTYPE html>"})
        EXPECT_NE(after.rfind(mark, 0), 0u) << mark;
    EXPECT_EQ(fs::exists(target), existed);
    if (target.extension() != ".fdb") {
        EXPECT_TRUE(after == before) << "changed: " << target;
    } else {
        EXPECT_EQ(after.size(), before.size()) << target;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, ExportForbiddenTargetTest, ::testing::ValuesIn(kForbiddenTargets),
                         [](const auto& info) { return std::string(info.param.name); });

// The trace named as the output: the output is refused, the trace stays one.
TEST_F(ExportTargetsTest, OutputOverTheTraceIsRefused) {
    env_["RENDO_SQL_TRACE"] = Output().string();
    const TRunResult r = Export(kCorporation, {"--no-equity"});
    EXPECT_EQ(r.ExitStatus, 2) << r.Stderr;
    EXPECT_NE(r.Stderr.find(kOutputRefused), std::string::npos) << r.Stderr;
    EXPECT_EQ(ReadFile(Output()).rfind("rendo-sql-trace\t1\n", 0), 0u);
}

// A link at a name the group run chose, to another dataset's books: the
// dataset fails with the reason, the books and the link stay as they were,
// the others are written.
TEST_F(ExportTargetsTest, GroupNeverWritesThroughALinkAtItsOwnName) {
    fs::create_directories(OutDir());
    const fs::path books = fs::path(Dataset(kIndividual)) / "xracc.fdb";
    const std::string before = ReadFile(books);
    const fs::path link = GroupFile(kCorporation);
    if (const std::string notMade = MakeSymbolicLink(books, link); !notMade.empty()) GTEST_SKIP() << notMade;
    const TRunResult r = Group({Dataset(kCorporation), Dataset(kMedical)});
    EXPECT_EQ(r.ExitStatus, 2) << r.Stdout << r.Stderr;
    EXPECT_NE(r.Stderr.find("この名前はリンクです。リンク先には書き込みません。"), std::string::npos) << r.Stderr;
    EXPECT_EQ(ReadFile(books), before);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(GroupFile(kMedical)).rfind("<?xml", 0), 0u);
}

// A second name of another dataset's books (a hard link, which Windows
// makes too) at a name the group run chose: the dataset fails with the
// reason, the books and their second name stay as they were, the others are
// written.
TEST_F(ExportTargetsTest, GroupNeverWritesTheBooksThroughASecondNameAtItsOwnName) {
    fs::create_directories(OutDir());
    const fs::path books = fs::path(Dataset(kIndividual)) / "xracc.fdb";
    const std::string before = ReadFile(books);
    const fs::path second = GroupFile(kCorporation);
    fs::create_hard_link(books, second);
    const TRunResult r = Group({Dataset(kCorporation), Dataset(kMedical)}, {"--no-equity"});
    EXPECT_EQ(r.ExitStatus, 2) << r.Stdout << r.Stderr;
    EXPECT_NE(r.Stderr.find(kOutputRefused), std::string::npos) << r.Stderr;
    EXPECT_EQ(ReadFile(books), before);
    EXPECT_EQ(ReadFile(second), before);
    EXPECT_EQ(ReadFile(GroupFile(kMedical)).rfind("<?xml", 0), 0u);
}

// The report's own words: a folder at its name, and a report that cannot be
// written at the end (the file size limit standing for a full disk) names
// the report.
TEST_F(ExportTargetsTest, ReportIsRefusedInItsOwnWords) {
    fs::create_directories(Folder() / "report-folder");
    const TRunResult folder = Group({Dataset(kCorporation)}, {"--report", (Folder() / "report-folder").string()});
    EXPECT_EQ(folder.ExitStatus, 2) << folder.Stderr;
    EXPECT_NE(folder.Stderr.find("報告ファイルの保存先に書き込めません。"), std::string::npos) << folder.Stderr;
    EXPECT_EQ(folder.Stderr.find("中間ファイル"), std::string::npos) << folder.Stderr;
    EXPECT_TRUE(FilesIn(OutDir()).empty());

    // The report's folder goes while the run is under way (a full disk or a
    // lost share stands for it): the report, written last, cannot be. One
    // worker, so that the second dataset is still to come when the first
    // file is there.
    const fs::path reports = Folder() / "reports";
    fs::create_directories(reports);
    const fs::path report = reports / "report.csv";
    const fs::path first = GroupFile(kCorporation);
    WriteFile(List(), Dataset(kCorporation) + "\n" + Dataset(kMedical) + "\n");
    const std::vector<std::string> args = {"--datasets",   List().string(), "--operator",   std::to_string(kOperatorCode),
                                           "--system-dir", SystemFolder(),  "--output-dir", OutDir().string(),
                                           "--report",     report.string(), "--no-equity",
                                           "--jobs",       "1"};
    const TRunResult gone = RunProgramWatched(program_, args, env_, 120, [&](const std::string&, int) {
        if (!fs::exists(first)) return false;
        fs::remove_all(reports);
        return true;
    });
    EXPECT_EQ(gone.ExitStatus, 2) << gone.Stderr;
    EXPECT_NE(gone.Stderr.find("報告ファイルを書けません。\n" + report.string() + "\n"), std::string::npos)
        << gone.Stderr;
    EXPECT_FALSE(fs::exists(report));
}

// An output folder nobody may write is found before any dataset is
// exported, not after the last.
TEST_F(ExportTargetsTest, UnwritableOutputFolderIsFoundFirst) {
    fs::create_directories(OutDir());
    TRunResult r;
    {
        const ImmutableFile immutable(OutDir());
        if (!immutable.Set()) GTEST_SKIP() << "this file system cannot make " << OutDir() << " immutable";
        r = Group({Dataset(kCorporation), Dataset(kMedical)});
    }
    EXPECT_EQ(r.ExitStatus, 2) << r.Stderr;
    EXPECT_NE(r.Stderr.find("中間ファイルの保存先フォルダに書き込めません。\n" + OutDir().string()), std::string::npos)
        << r.Stderr;
    EXPECT_EQ(r.Stderr.find("[1/2]"), std::string::npos) << r.Stderr;
}

// A trace that cannot be made says which file and why, in the system's
// words, not only that the logon failed.
TEST_F(ExportTargetsTest, TraceThatCannotBeWrittenIsNamed) {
    const struct {
        const char* name;
        fs::path trace;
        std::string reason;
    } cases[] = {
#ifdef _WIN32
        // A device's name, in any folder.
        {"a device", "NUL", "ファイル以外のもの"},
        {"a device in a folder", Folder() / "NUL", "ファイル以外のもの"},
#else
        {"a device", "/dev/full", "ファイル以外のもの"},
#endif
        {"a folder not there", Folder() / "no-such-folder" / "trace.txt",
         platform::SystemErrorText(std::make_error_code(std::errc::no_such_file_or_directory))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env_["RENDO_SQL_TRACE"] = c.trace.string();
        const TRunResult r = Export(kCorporation, {"--no-equity"});
        EXPECT_EQ(r.ExitStatus, 2) << r.Stderr;
        EXPECT_NE(r.Stderr.find("SQLの記録ファイル " + c.trace.string() + " に書き込めません: " + c.reason),
                  std::string::npos)
            << r.Stderr;
        EXPECT_EQ(r.Stderr.find("File exists"), std::string::npos) << r.Stderr;
    }
}

// An information file grown past any real one is refused with its name, and
// left as it was.
TEST_F(ExportTargetsTest, OversizedInformationFileIsRefusedWithItsName) {
    const fs::path info = fs::path(Dataset(kCorporation)) / "xracc.ini";
    std::string big = "[DATASTS]\r\nSTATUS=1\r\n";
    big += std::string(2 * 1024 * 1024, ';');
    WriteFile(info, big);
    const TRunResult r = Export(kCorporation, {"--no-equity"});
    EXPECT_EQ(r.ExitStatus, 2) << r.Stderr;
    EXPECT_NE(r.Stderr.find("設定ファイルが大きすぎるため読み込めません。 " + info.string()), std::string::npos)
        << r.Stderr;
    EXPECT_EQ(ReadFile(info), big);
    EXPECT_FALSE(fs::exists(Output()));
}

// Folders of the list: one spelt twice (relative and absolute; on Windows
// also in another case) is exported once; a name that is not UTF-8 is shown
// with U+FFFD in the UTF-8 report, with a notice; a backslash in a POSIX
// folder's name is a character of it (on Windows the separator it is).
TEST_F(ExportTargetsTest, FoldersOfTheListAsTheSystemNamesThem) {
    const fs::path report = Folder() / "report.csv";
    const std::string relative = fs::relative(Dataset(kCorporation)).string();
#ifdef _WIN32
    // The medical corporation by a second name of its folder (a link where
    // the system makes one, else its short name), and a copy of its books
    // that the data list does not know, listed by a relative path with "\\".
    fs::path slashed = Folder() / "medical-link";
    if (const std::string notMade = MakeSymbolicLink(Dataset(kMedical), slashed); !notMade.empty()) {
        std::cout << "Not tried, a folder by a link: " << notMade << "\n";
        wchar_t shortName[MAX_PATH + 1] = {};
        ASSERT_GT(::GetShortPathNameW(platform::PathFromUtf8(Dataset(kMedical)).c_str(), shortName, MAX_PATH), 0u);
        slashed = shortName;
    }
    const fs::path slashedToo = Folder() / "medi" / "cal";
    std::string upper = Dataset(kCorporation);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    const std::vector<std::string> corporationAgain = {Dataset(kCorporation), upper};
#else
    const fs::path slashed = Folder() / "co\\rp";
    fs::create_directory_symlink(Dataset(kMedical), slashed);
    // A copy of the medical corporation's books that the data list does not
    // know, listed by a relative path with a backslash in a name.
    const fs::path slashedToo = Folder() / "medi\\cal";
    const std::vector<std::string> corporationAgain = {Dataset(kCorporation)};
#endif
    // (The bytes appended to the text: a path made of them would read them
    // as characters on Windows.)
    const std::string notUtf8 = platform::Utf8FromPath(Folder() / "books-") + "\xff\xfe";
    fs::create_directories(slashedToo.parent_path());
    fs::copy(Dataset(kMedical), slashedToo, fs::copy_options::recursive);
    const std::string slashedRelative = slashedToo.lexically_relative(fs::current_path()).string();
    std::vector<std::string> listed = {relative};
    listed.insert(listed.end(), corporationAgain.begin(), corporationAgain.end());
    for (const std::string& f : {slashed.string(), notUtf8, slashedRelative}) listed.push_back(f);
    const TRunResult r = Group(listed, {"--report", report.string(), "--no-equity"});
    EXPECT_EQ(r.ExitStatus, 2) << r.Stdout << r.Stderr;  // the folder not UTF-8 has no books
    const std::string csv = ReadFile(report);
    // Header, the corporation once, the medical corporation, the folder not
    // UTF-8, the copy.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5) << csv;
    EXPECT_NE(csv.find("\"" + slashedRelative + "\",\"作成\""), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"" + relative + "\",\"作成\""), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"" + slashed.string() + "\",\"作成\""), std::string::npos) << csv;
    EXPECT_NE(csv.find("books-\xEF\xBF\xBD\xEF\xBF\xBD\",\"失敗\""), std::string::npos) << csv;
    EXPECT_EQ(csv.find("\xff"), std::string::npos);
    // Only the folder not there has no books.
    const std::string noBooks = "このフォルダには財務データがありません。";
    EXPECT_EQ(r.Stderr.find(noBooks), r.Stderr.rfind(noBooks)) << r.Stderr;
    EXPECT_NE(r.Stderr.find("データセットの一覧のフォルダ名にUTF-8として読めないバイトがあります。"), std::string::npos)
        << r.Stderr;
}

// A dataset in a folder whose name the engine cannot name on this system
// (on POSIX a name that is not UTF-8, here the bytes of 会社 in code page
// 932; on Windows a character outside the system's code page, 932 or 1252:
// 𠮷) is refused in the system's words, with the folder shown and escaped
// where it has bytes that are no character: by a single run and by a group
// run, each with its status, the failed open logged, and the dataset not
// marked damaged (under a plain name it exports).
TEST_F(ExportTargetsTest, DatasetFolderTheEngineCannotNameIsRefusedAndNotDamaged) {
#ifdef _WIN32
    const std::string name = "帳簿𠮷";
    const std::string shown = name;
#else
    const std::string name = "\x89\xEF\x8E\xD0";
    const std::string shown = "\\x89\\xEF\\x8E\\xD0";
#endif
    const char* refusal = "データベースのフォルダ名またはファイル名に、";
    const char* whatToDo = "フォルダ名を、このシステムで使える文字に変更してから、もう一度実行して下さい。";
    const fs::path folder = Folder() / platform::PathFromUtf8(name);
    fs::copy(platform::PathFromUtf8(Dataset(kCorporation)), folder, fs::copy_options::recursive);
    const std::string info = ReadFile(folder / "xracc.ini");
    const std::string given = platform::Utf8FromPath(folder);
    const std::string shownFile =
        platform::Utf8FromPath(Folder()) + std::string(1, platform::PathSeparator()) + shown;

    const TRunResult single = Export(kCorporation, {"--dataset", given, "--no-equity"});
    EXPECT_EQ(single.ExitStatus, 2) << single.Stderr;
    EXPECT_NE(single.Stderr.find(refusal), std::string::npos) << single.Stderr;
    EXPECT_NE(single.Stderr.find(whatToDo), std::string::npos) << single.Stderr;
    EXPECT_NE(single.Stderr.find("DBファイル: " + shownFile), std::string::npos) << single.Stderr;
    // The engine's own text is not what the user reads.
    EXPECT_EQ(single.Stderr.find("transliterate"), std::string::npos) << single.Stderr;
    EXPECT_FALSE(fs::exists(Output()));
    const std::string log = ReadFile(LogDir() / "ErrFbAccess.log");
    EXPECT_NE(log.find("Error=TDM.fnAccDatConnected"), std::string::npos) << log;
    EXPECT_NE(log.find(shown), std::string::npos) << log;
#ifndef _WIN32
    // Never the raw bytes: not on the terminal, not in the log.
    EXPECT_EQ(single.Stderr.find(name), std::string::npos) << platform::EscapeInvalidUtf8(single.Stderr);
    EXPECT_EQ(log.find(name), std::string::npos) << platform::EscapeInvalidUtf8(log);
#endif

    const fs::path report = Folder() / "report.csv";
    const TRunResult group = Group({given, Dataset(kMedical)}, {"--report", report.string(), "--no-equity"});
    EXPECT_EQ(group.ExitStatus, 2) << group.Stdout << group.Stderr;
    EXPECT_NE(group.Stderr.find(refusal), std::string::npos) << group.Stderr;
    const std::string csv = ReadFile(report);
    EXPECT_NE(csv.find("\"失敗\""), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"作成\""), std::string::npos) << csv;
    EXPECT_EQ(csv.find("\"作成\""), csv.rfind("\"作成\"")) << csv;

    // Nothing was marked: under a plain name the same books export.
    EXPECT_EQ(ReadFile(folder / "xracc.ini"), info);
    const fs::path plain = Folder() / "plain-name";
    fs::rename(folder, plain);
    const TRunResult again = Export(kCorporation, {"--dataset", plain.string(), "--no-equity"});
    EXPECT_EQ(again.ExitStatus, 0) << again.Stderr;
    EXPECT_TRUE(fs::exists(Output()));
}

}  // namespace
}  // namespace rendo::app::testing
