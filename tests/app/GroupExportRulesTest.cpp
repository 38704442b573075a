// The rules of a group run that need no database: the file names, the
// --datasets file, the table, the report and the exit status, and the
// command line's group options.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ExportFixture.h"
#include "app/GroupExport.h"
#include "app/HeadlessExport.h"

namespace rendo::app {
namespace {

// Runs tables of inputs through the parts of a group run that work without a database and compares
// names, text and exit status with literal results. GroupFileName records what it gives out in the
// caller's `taken` set, so the collision tests depend on one shared set and on the order of calls,
// while the other name tests start from an empty set. The ReadDatasetsFile tests write real list
// files and, for the spelling test, real folders. The report tests fill TGroupRow by hand, and the
// command-line test parses argument lists and passes accepted options on to GroupJobs.
struct NameCase {
    const char* code;
    const char* company;
    const char* name;
};

class GroupFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(GroupFileNameTest, SafeOnWindowsAndLinux) {
    // A fresh set for each case keeps a name given in one case from adding a number in another.
    std::set<std::string> taken;
    EXPECT_EQ(GroupFileName(GetParam().code, GetParam().company, taken), GetParam().name);
}

// Code and company are trimmed, then joined by "_", which is left out when the code is empty. Each
// forbidden or control character becomes one "_", so "tab", a tab, "here" and \x01 give
// "tab_here_". Trailing dots and spaces go, the ideographic space (E3 80 80) included. Windows
// device names get a "_" in front even with an extension, as in "Com1.data"; COM10 is not such a
// name and stays. When nothing is left of either part, the stem is "dataset".
INSTANTIATE_TEST_SUITE_P(Names, GroupFileNameTest,
                         ::testing::Values(NameCase{"0001", "株式会社サンプル商事", "0001_株式会社サンプル商事.xml"},
                                           NameCase{" 0001 ", " 株式会社A ", "0001_株式会社A.xml"},
                                           NameCase{"01", "A<B>C:D\"E/F\\G|H?I*J", "01_A_B_C_D_E_F_G_H_I_J.xml"},
                                           NameCase{"01", "tab\there\x01", "01_tab_here_.xml"},
                                           NameCase{"01", "株式会社. . .", "01_株式会社.xml"},
                                           NameCase{"01", "有限会社\xE3\x80\x80", "01_有限会社.xml"},
                                           NameCase{"", "con", "_con.xml"}, NameCase{"", "Com1.data", "_Com1.data.xml"},
                                           NameCase{"", "LPT9", "_LPT9.xml"}, NameCase{"", "COM10", "COM10.xml"},
                                           NameCase{"", "", "dataset.xml"}, NameCase{"", "...", "dataset.xml"},
                                           NameCase{"", "..", "dataset.xml"},
                                           // No hidden file from a code of dots.
                                           NameCase{"..", "", "_.xml"}, NameCase{".", "Co", "_Co.xml"},
                                           NameCase{"", ".hidden", "hidden.xml"}));

TEST(GroupFileName, LongNamesAreCutWithoutSplittingACharacter) {
    std::set<std::string> taken;
    std::string company;
    for (int i = 0; i < 100; ++i) company += "漢";  // three bytes each
    const std::string name = GroupFileName("0001", company, taken);
    // Drops the four bytes of ".xml", since the limit applies to the stem alone.
    const std::string stem = name.substr(0, name.size() - 4);
    EXPECT_LE(stem.size(), kMaxStemBytes);
    // "0001_" takes 5 bytes; dividing by 3 and multiplying back rounds the rest down to whole
    // characters. With a limit of 100, for example, 95 bytes would remain and the company would
    // keep 93, or 31 characters.
    EXPECT_EQ(stem, "0001_" + company.substr(0, (kMaxStemBytes - 5) / 3 * 3));
    EXPECT_TRUE(name.ends_with(".xml"));
}

TEST(GroupFileName, CollisionsAreNumberedRegardlessOfCase) {
    std::set<std::string> taken;
    EXPECT_EQ(GroupFileName("A1", "Co", taken), "A1_Co.xml");
    EXPECT_EQ(GroupFileName("a1", "co", taken), "a1_co_2.xml");
    // Both "A1_Co" and the number 2 are taken by now, the latter only in lower case as "a1_co_2",
    // so the next free number is 3.
    EXPECT_EQ(GroupFileName("A1", "Co", taken), "A1_Co_3.xml");
    // A forbidden character and its stand-in meet in one name.
    EXPECT_EQ(GroupFileName("A1", "C?", taken), "A1_C_.xml");
    // "*" turns into "_" just as "?" did, so the stem "A1_C_" is already taken and "_2" is added
    // to it, which gives the double underscore.
    EXPECT_EQ(GroupFileName("A1", "C*", taken), "A1_C__2.xml");
}

// Companies of one group run, in the list's order, and the names their
// files get: names one on NTFS (or a share of it) are numbered as Windows
// folds them, full-width letters, Greek and Cyrillic included; kana, and
// a full-width letter against its ASCII twin, are different names.
TEST(GroupFileName, CollisionsAreNumberedAsWindowsFoldsNames) {
    struct Dataset {
        const char* company;
        const char* name;
    };
    // The order of the rows matters, as each number counts the earlier rows that fold to the same
    // name. Folding goes character by character: "ß" is not widened to "SS", so "Straße" and
    // "STRASSE" both stay unnumbered.
    const Dataset run[] = {
        {"ＡＢＣ商事", "01_ＡＢＣ商事.xml"},
        {"ａｂｃ商事", "01_ａｂｃ商事_2.xml"},
        {"ＡｂＣ商事", "01_ＡｂＣ商事_3.xml"},
        {"ABC商事", "01_ABC商事.xml"},
        {"abc商事", "01_abc商事_2.xml"},
        {"ΑΛΦΑ商会", "01_ΑΛΦΑ商会.xml"},
        {"αλφα商会", "01_αλφα商会_2.xml"},
        {"ООО Ромашка", "01_ООО Ромашка.xml"},
        {"ооо ромашка", "01_ооо ромашка_2.xml"},
        {"カナ商事", "01_カナ商事.xml"},
        {"かな商事", "01_かな商事.xml"},
        {"ｶﾅ商事", "01_ｶﾅ商事.xml"},
        {"Straße", "01_Straße.xml"},
        {"STRASSE", "01_STRASSE.xml"},
    };
    std::set<std::string> taken;
    for (const Dataset& d : run) EXPECT_EQ(GroupFileName("01", d.company, taken), d.name) << d.company;
    // A number the run gave is itself taken in the other case.
    EXPECT_EQ(GroupFileName("01", "ａｂｃ商事_2", taken), "01_ａｂｃ商事_2_2.xml");
}

TEST(ReadDatasetsFile, FoldersOneALine) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "group-datasets.txt";
    {
        // Binary mode keeps the mixed \r\n and \n line ends as written; text mode on Windows would
        // turn each \n into \r\n.
        std::ofstream out(file, std::ios::binary);
        // One file holds the byte order mark, a comment, an empty line, a line of blanks, a path
        // with spaces around it, a repeat of the first folder with a trailing slash, and a last
        // line without a line end. The space inside "データ 3" belongs to the path and must survive
        // the trimming.
        out << "\xEF\xBB\xBF# comment\r\n/books/0001\r\n\r\n   \n  /books/0002  \r\n/books/0001/\n/books/データ 3";
    }
    EXPECT_EQ(ReadDatasetsFile(file), (std::vector<std::string>{"/books/0001", "/books/0002", "/books/データ 3"}));
    EXPECT_THROW(ReadDatasetsFile(file.string() + ".missing"), std::runtime_error);
}

// The tie-out column: a file whose checks all had nothing to compare (books
// without amounts) passed nothing and says so, in the table and the report.
TEST(GroupReport, TieOutColumnOfTheChecks) {
    using corptax::TTieOutCheck;
    using R = corptax::TTieOutResult;
    // Builds checks that differ only in their result; the name is a filler and the remaining
    // fields stay empty.
    const auto checks = [](std::initializer_list<R> results) {
        std::vector<TTieOutCheck> list;
        for (const R r : results) list.push_back({"check", r, {}, {}, {}, {}});
        return list;
    };
    struct Case {
        std::vector<TTieOutCheck> checks;
        const char* text;
    };
    // No checks at all gives "-", which differs from checks that had nothing to compare. One tied
    // check is enough for "一致" beside others that do not apply, and one that is not tied outweighs
    // a tied one.
    const Case cases[] = {
        {{}, "-"},
        {checks({R::NotApplicable, R::NotApplicable, R::NotApplicable}), "対象外"},
        {checks({R::Tied, R::NotApplicable}), "一致"},
        {checks({R::NotApplicable, R::NotTied, R::Tied}), "不一致"},
    };
    for (const Case& c : cases) {
        TGroupRow row;
        row.Folder = "/d/0003";
        row.Code = "0003";
        row.Company = "C";
        row.Result = TGroupResult::Written;
        row.TieOut = GroupTieOutOf(c.checks);
        EXPECT_EQ(TieOutText(row.TieOut), c.text);
        // The text is looked for right behind the result column, so the same word elsewhere in the
        // row would not satisfy the test.
        EXPECT_NE(GroupReportCsv({row}).find("\"作成\",\"" + std::string(c.text) + "\","), std::string::npos)
            << GroupReportCsv({row});
        EXPECT_NE(GroupTable({row}).find("作成  " + std::string(c.text)), std::string::npos) << GroupTable({row});
    }
}

// One folder spelt two ways (relative and absolute, with dot parts, through
// a link; on Windows also in another case, by its short name, with "/") is
// one dataset, listed once as first spelt.
TEST(ReadDatasetsFile, AFolderSpeltTwoWaysIsListedOnce) {
    namespace fs = std::filesystem;
    const fs::path root = fs::absolute(fs::path(RENDO_TEST_TMP) / "GroupDatasetsSpelling");
    // Clears what an interrupted earlier run left, so that the folders and the link are created
    // anew.
    fs::remove_all(root);
    fs::create_directories(root / "books" / "0001");
    const fs::path file = root / "datasets.txt";
    // Relative to the current directory, which therefore must stay the same until the list is
    // read.
    const fs::path relative = fs::relative(root / "books" / "0001");
    // The relative spelling comes first because the first one is what the result must keep.
    std::vector<std::string> spellings = {relative.string(), (root / "books" / "0001").string(),
                                          (root / "books" / "." / "0001").string()};
    // Returns an empty string when the link was made, otherwise the reason it was not; the link's
    // spelling is added only in the first case.
    const std::string noLink = testing::MakeSymbolicLink(root / "books", root / "books-link");
    if (noLink.empty()) spellings.push_back((root / "books-link" / "0001").string());
#ifdef _WIN32
    std::string upper = (root / "books" / "0001").string();
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    spellings.push_back(upper);
    spellings.push_back((root / "books" / "0001").generic_string());
    wchar_t shortName[MAX_PATH + 1] = {};
    const DWORD n = ::GetShortPathNameW((root / "books" / "0001").c_str(), shortName, MAX_PATH);
    ASSERT_GT(n, 0u);
    const fs::path shortPath(shortName);
    EXPECT_NE(shortPath, root / "books" / "0001");  // GroupDatasetsSpelling is no 8.3 name
    spellings.push_back(shortPath.string());
#endif
    {
        // The inner block closes the stream, so the list is fully on disk before ReadDatasetsFile
        // opens it.
        std::ofstream out(file, std::ios::binary);
        for (const std::string& s : spellings) out << s << "\n";
        // Another folder is another dataset.
        fs::create_directories(root / "books" / "0002");
        out << (root / "books" / "0002").string() << "\n";
    }
    EXPECT_EQ(ReadDatasetsFile(file), (std::vector<std::string>{relative.string(), (root / "books" / "0002").string()}));
    fs::remove_all(root);
    // Said, not skipped: every other spelling was tried.
    if (!noLink.empty()) std::cout << "Not tried, the spelling through a link: " << noLink << "\n";
}

// The first row fills each column and has quotes in the company name; the second leaves tie-out,
// file and seconds at their defaults, which the reports show as "-", an empty field and 0.0.
std::vector<TGroupRow> SampleRows() {
    TGroupRow a;
    a.Folder = "/d/0001";
    a.Code = "0001";
    a.Company = "株式会社\"A\"";
    a.Result = TGroupResult::Written;
    a.TieOut = TGroupTieOut::Tied;
    a.File = "/out/0001_株式会社A.xml";
    // Exactly representable in binary, so rounding to one decimal is a true tie; the expected text
    // is 0.2, the even digit.
    a.Seconds = 0.25;
    TGroupRow b;
    b.Folder = "/d/0002";
    b.Code = "=1+2";
    b.Company = "B";
    b.Result = TGroupResult::Failed;
    return {a, b};
}

TEST(GroupReport, CsvWithByteOrderMarkAndQuotedFields) {
    // Quotes inside a field are doubled, lines end in \r\n, and the code "=1+2" gets a leading
    // apostrophe, which keeps a spreadsheet from reading it as a formula.
    EXPECT_EQ(GroupReportCsv(SampleRows()),
              "\xEF\xBB\xBF\"コード\",\"会社名\",\"データフォルダ\",\"結果\",\"検算\",\"ファイル\",\"秒\"\r\n"
              "\"0001\",\"株式会社\"\"A\"\"\",\"/d/0001\",\"作成\",\"一致\",\"/out/0001_株式会社A.xml\",\"0.2\"\r\n"
              "\"'=1+2\",\"B\",\"/d/0002\",\"失敗\",\"-\",\"\",\"0.0\"\r\n");
}

TEST(GroupReport, TableAlignsWideCharacters) {
    const std::string table = GroupTable(SampleRows());
    std::vector<std::string> lines;
    // Each pass takes one line without its newline, so the newline at the end of the table adds no
    // empty line.
    for (std::size_t at = 0; at < table.size();) {
        const std::size_t end = table.find('\n', at);
        lines.push_back(table.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u) << table;
    // Every line ends in the same column; the file shows by its name.
    EXPECT_EQ(lines[0].substr(0, lines[0].find("会社名")), "コード  ");
    EXPECT_NE(lines[1].find("  0001_株式会社A.xml  "), std::string::npos) << table;
    EXPECT_EQ(lines[1].find("/out/"), std::string::npos) << table;
    EXPECT_TRUE(lines[0].ends_with("秒") && lines[1].ends_with("0.2") && lines[2].ends_with("0.0")) << table;
}

TEST(GroupReport, ExitStatus) {
    struct Case {
        std::vector<TGroupResult> results;
        int status;
    };
    // The worst result decides, wherever it stands in the list: failed outranks stopped, and
    // stopped outranks written. A run without rows counts as failed.
    const std::vector<Case> cases = {
        {{TGroupResult::Written, TGroupResult::Written}, kExitWritten},
        {{TGroupResult::Written, TGroupResult::Stopped}, kExitStopped},
        {{TGroupResult::Stopped, TGroupResult::Failed, TGroupResult::Written}, kExitFailed},
        {{}, kExitFailed},
    };
    for (const Case& c : cases) {
        std::vector<TGroupRow> rows;
        for (const TGroupResult r : c.results) {
            rows.emplace_back();
            rows.back().Result = r;
        }
        EXPECT_EQ(GroupExitStatus(rows), c.status) << rows.size();
    }
}

struct ArgsCase {
    std::vector<std::string> args;
    // A fragment to be found in the message, not the whole message.
    const char* error;  // empty: accepted
};

TEST(GroupCommandLine, OptionsFitTogether) {
    // Put in front of each case, so a case lists only the options it is about.
    const std::vector<std::string> base = {"--operator", "10"};
    const std::vector<ArgsCase> cases = {
        {{"--all", "--output-dir", "out"}, ""},
        {{"--datasets", "list.txt", "--output-dir", "out", "--report", "r.csv"}, ""},
        {{"--all"}, "--output-dir is required with --all or --datasets"},
        {{"--all", "--output", "x.xml", "--output-dir", "out"}, "exclude each other"},
        {{"--all", "--datasets", "l.txt", "--output-dir", "out"}, "exclude each other"},
        {{"--dataset", "d", "--all", "--output-dir", "out"}, "exclude each other"},
        {{"--all", "--output-dir", "out", "--assignments", "a.ini"}, "--assignments goes with --dataset only"},
        {{"--all", "--output-dir", "out", "--preview"}, "--preview goes with --dataset only"},
        {{"--dataset", "d", "--output", "x.xml", "--report", "r.csv"}, "go with --all or --datasets"},
        {{"--output", "x.xml"}, "--dataset, --all or --datasets is required"},
        {{"--dataset", "d"}, "--output is required"},
        {{"--all", "--output-dir", "out", "--jobs", "4"}, ""},
        {{"--dataset", "d", "--output", "x.xml", "--jobs", "2"}, "--jobs goes with --all or --datasets"},
        {{"--all", "--output-dir", "out", "--jobs", "0"}, "--jobs"},
        {{"--all", "--output-dir", "out", "--jobs", "65"}, "--jobs"},
        {{"--all", "--output-dir", "out", "--jobs", "two"}, "--jobs"},
    };
    // An accepted case must be a group run with "out" as its output folder, because the checks
    // below expect both; a new accepted row has to follow that.
    for (const ArgsCase& c : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const TParsedArguments parsed = ParseExportArguments(args);
        if (std::string(c.error).empty()) {
            // ASSERT leaves the test here if parsing failed, before the empty Options would be
            // dereferenced.
            ASSERT_TRUE(parsed.Options) << parsed.Error;
            EXPECT_TRUE(parsed.Options->IsGroup());
            EXPECT_EQ(parsed.Options->OutputDir, "out");
        } else {
            EXPECT_FALSE(parsed.Options) << c.error;
            EXPECT_NE(parsed.Error.find(c.error), std::string::npos) << parsed.Error;
        }
    }
    const TParsedArguments listed = ParseExportArguments(
        {"--operator", "10", "--datasets", "list.txt", "--output-dir", "out", "--report", "r.csv"});
    ASSERT_TRUE(listed.Options);
    EXPECT_EQ(listed.Options->DatasetsFile, "list.txt");
    EXPECT_EQ(listed.Options->ReportFile, "r.csv");
    EXPECT_FALSE(listed.Options->All);

    // --jobs: as given, else the cores of the machine, at most 4.
    const TParsedArguments jobs =
        ParseExportArguments({"--operator", "10", "--all", "--output-dir", "out", "--jobs", "3"});
    ASSERT_TRUE(jobs.Options) << jobs.Error;
    EXPECT_EQ(jobs.Options->Jobs, 3);
    EXPECT_EQ(GroupJobs(*jobs.Options), 3);
    // Without --jobs the option stays unset, and the default is worked out only in GroupJobs.
    EXPECT_FALSE(listed.Options->Jobs);
    // hardware_concurrency may return 0 when the number is unknown; the clamp raises that to 1.
    // Two cores give 2 jobs, sixteen give 4.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    EXPECT_EQ(GroupJobs(*listed.Options), std::clamp(cores, 1, 4));
}

}  // namespace
}  // namespace rendo::app
