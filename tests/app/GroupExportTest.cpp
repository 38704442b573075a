// ctest-labels: e2e db
// rendo-export over a group (--all, --datasets, --output-dir, --report) on
// the sample books: one file per dataset byte for byte as a single run
// writes it, one dataset's failure reported while the others are written,
// the report file and the exit status.
#include <gtest/gtest.h>

#include <signal.h>

#include <map>
#include <set>

#include "ExportFixture.h"
#include "platform/OsCalls.h"

namespace rendo::app::testing {
namespace {

namespace fs = std::filesystem;

class GroupExportTest : public ExportFixture {
protected:
    fs::path OutDir() const { return Folder() / "group"; }

    TRunResult Group(const std::vector<std::string>& selection, const std::vector<std::string>& extra = {}) {
        fs::create_directories(OutDir());
        std::vector<std::string> args = selection;
        for (const std::string& a :
             {std::string("--operator"), std::to_string(kOperatorCode), std::string("--system-dir"), SystemFolder(),
              std::string("--output-dir"), OutDir().string()})
            args.push_back(a);
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args, 120);
    }

    std::set<std::string> FilesIn(const fs::path& dir) const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }

    // The file a single run writes for dataset `n`.
    std::string SingleRunBytes(std::size_t n) {
        const TRunResult r = Export(n, {"--quiet"});
        EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
        return ReadFile(Output());
    }

    std::string Code(std::size_t n) {
        const auto rows = QuerySystem("SELECT DATACODE FROM DATALIST WHERE PASNAME = '" + Dataset(n) + "'");
        return rows.empty() ? std::string() : rows.at(0).at(0);
    }
    std::string Company(std::size_t n) { return QueryCompany(n, "SELECT SHOUGOU FROM ACCDEF1").at(0).at(0); }
};

TEST_F(GroupExportTest, AllWritesEveryOfferedDatasetAsASingleRunWould) {
    // The corporation's assignments stored in it by a single run, as an
    // accountant's first run through the wizard leaves them.
    const TRunResult first = Export(kCorporation, {"--quiet", "--assignments", GoodAssignments().string()});
    ASSERT_EQ(first.ExitStatus, 0) << first.Stderr;
    const std::string corporation = SingleRunBytes(kCorporation);
    const std::string medical = SingleRunBytes(kMedical);

    const fs::path report = Folder() / "report.csv";
    const TRunResult r = Group({"--all"}, {"--report", report.string()});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stdout << r.Stderr;

    // The individual's books are not offered by the corporations' selection.
    const std::string corporationFile = Code(kCorporation) + "_" + Company(kCorporation) + ".xml";
    const std::string medicalFile = Code(kMedical) + "_" + Company(kMedical) + ".xml";
    EXPECT_EQ(FilesIn(OutDir()), (std::set<std::string>{corporationFile, medicalFile}));
    EXPECT_EQ(ReadFile(OutDir() / platform::PathFromUtf8(corporationFile)), corporation);
    EXPECT_EQ(ReadFile(OutDir() / platform::PathFromUtf8(medicalFile)), medical);

    // The table names each company with its result, tie-out and file.
    for (const std::string& company : {Company(kCorporation), Company(kMedical)}) {
        const auto line = r.Stdout.find(company);
        ASSERT_NE(line, std::string::npos) << r.Stdout;
        const std::string text = r.Stdout.substr(line, r.Stdout.find('\n', line) - line);
        EXPECT_NE(text.find("作成"), std::string::npos) << text;
        EXPECT_NE(text.find("一致"), std::string::npos) << text;
        EXPECT_NE(text.find(".xml"), std::string::npos) << text;
    }

    // The report: UTF-8 with a byte-order mark, a header and one row each.
    const std::string csv = ReadFile(report);
    ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF\"コード\",\"会社名\",")) << csv;
    EXPECT_NE(csv.find("\"" + Code(kCorporation) + "\",\"" + Company(kCorporation) + "\",\"" + Dataset(kCorporation) +
                       "\",\"作成\",\"一致\",\"" + platform::Utf8FromPath(OutDir() / platform::PathFromUtf8(corporationFile)) + "\","),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\"" + Code(kMedical) + "\",\"" + Company(kMedical) + "\","), std::string::npos) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;

    // Every dataset is back to normal and the system's logon record is gone:
    // a single run after the group run goes through.
    EXPECT_EQ(Export(kMedical, {"--quiet"}).ExitStatus, 0);
}

TEST_F(GroupExportTest, OneDatasetFailingLeavesTheOthersWritten) {
    // The corporation's books gone from its folder: it fails, the medical
    // corporation's file is written all the same.
    fs::remove(fs::path(Dataset(kCorporation)) / "xracc.fdb");
    const fs::path list = Folder() / "datasets.txt";
    WriteFile(list, "\xEF\xBB\xBF# the group\r\n" + Dataset(kCorporation) + "\r\n\r\n  " + Dataset(kMedical) +
                        "  \r\n" + Dataset(kMedical) + "\n");
    const fs::path report = Folder() / "report.csv";
    const TRunResult r = Group({"--datasets", list.string()}, {"--report", report.string()});
    EXPECT_EQ(r.ExitStatus, 2) << r.Stdout << r.Stderr;
    const std::string medicalFile = Code(kMedical) + "_" + Company(kMedical) + ".xml";
    EXPECT_EQ(FilesIn(OutDir()), (std::set<std::string>{medicalFile})) << r.Stderr;
    const std::string csv = ReadFile(report);
    EXPECT_NE(csv.find("\"" + Dataset(kCorporation) + "\",\"失敗\",\"-\",\"\","), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"" + Dataset(kMedical) + "\",\"作成\",\"一致\","), std::string::npos) << csv;
    // The medical corporation is listed twice and exported once.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;
}

// A company whose books hold no amounts gives a file whose checks have
// nothing to compare: the table and the report say 対象外, not 一致, beside
// a company whose file ties out.
TEST_F(GroupExportTest, BooksWithoutAmountsAreNotApplicableNotTied) {
    sample::SampleOptions empty = options_;
    empty.books = sample::BooksSize::None;
    const fs::path folder = fs::path(SystemFolder()) / "0005";
    sample::BuildSampleCompany(folder, sample::CompanyKind::Corporation, empty);
    books_.datasets.push_back({5, folder, sample::CompanyKind::Corporation});
    const std::size_t kEmpty = books_.datasets.size() - 1;

    const fs::path list = Folder() / "datasets.txt";
    WriteFile(list, Dataset(kEmpty) + "\n" + Dataset(kMedical) + "\n");
    const fs::path report = Folder() / "report.csv";
    const TRunResult r = Group({"--datasets", list.string()}, {"--report", report.string()});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stdout << r.Stderr;
    const std::string csv = ReadFile(report);
    EXPECT_NE(csv.find("\"" + Dataset(kEmpty) + "\",\"作成\",\"対象外\","), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"" + Dataset(kMedical) + "\",\"作成\",\"一致\","), std::string::npos) << csv;
    EXPECT_NE(r.Stdout.find("作成  対象外"), std::string::npos) << r.Stdout;
}

// With the automatic option each shared working copy of the group is
// fetched, exported and stored back before the next is opened, as a single
// run stores it: none stays taken out, locking other computers out.
TEST_F(GroupExportTest, EverySharedCopyIsStoredBackAsASingleRunWould) {
    const TRunResult first = Export(kCorporation, {"--quiet", "--assignments", GoodAssignments().string()});
    ASSERT_EQ(first.ExitStatus, 0) << first.Stderr;
    std::map<std::size_t, fs::path> shares;
    for (const std::size_t n : {kCorporation, kMedical}) {
        const fs::path local = Dataset(n);
        const fs::path share = Folder() / "nas" / local.filename();
        fs::create_directories(share);
        fs::copy_file(local / "xracc.fdb", share / "xracc.fdb");
        ExecSystem("UPDATE DATALIST SET PASNAME='" + share.string() + "', NETDRIVE=1, KYOYULOCK=0 WHERE REC=" +
                   QuerySystem("SELECT REC FROM DATALIST WHERE PASNAME='" + local.string() + "'").at(0).at(0));
        shares[n] = share;
    }
    ExecSystem(kAutomaticSharing);
    const fs::path list = Folder() / "datasets.txt";
    WriteFile(list, Dataset(kCorporation) + "\n" + Dataset(kMedical) + "\n");
    const TRunResult r = Group({"--datasets", list.string()});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stdout << r.Stderr;
    for (const auto& [n, share] : shares) {
        SCOPED_TRACE(share.string());
        EXPECT_EQ(QuerySystem("SELECT NETDRIVE, KYOYULOCK FROM DATALIST WHERE PASNAME='" + share.string() + "'"),
                  (std::vector<std::vector<std::string>>{{"1", "0"}}));
        for (const fs::path& folder : {share, fs::path(Dataset(n))}) {
            const std::string ini = ReadFile(folder / "xracc.ini");
            EXPECT_NE(ini.find("STATUS=1\r\n"), std::string::npos) << folder << "\n" << ini;
            EXPECT_NE(ini.find("SHARE_STATUS=1\r\n"), std::string::npos) << folder << "\n" << ini;
        }
    }
}

// One export object serves every dataset of a group: nothing of the first
// corporation may reach the second one's file. The second corporation's
// books differ from the first's in every figure (another journal), in its
// fiscal year (nine months, data entry from the fourth: other period
// cells), in its name, and it has no statement of changes in equity; each
// corporation comes second once.
TEST_F(GroupExportTest, CorporationsInARowEachAsASingleRunWould) {
    sample::SampleOptions other = options_;
    other.seed = 7;
    other.kaisiNo = 4;
    other.fiscalMonths = 9;
    const fs::path second = fs::path(SystemFolder()) / "0004";
    sample::BuildSampleCompany(second, sample::CompanyKind::Corporation, other);
    books_.datasets.push_back({4, second, sample::CompanyKind::Corporation});
    const std::size_t kSecond = books_.datasets.size() - 1;
    ExecCompany(kSecond, "UPDATE ACCDEF1 SET SHOUGOU = '株式会社第二商事'");
    const fs::path noStatement = Folder() / "no-statement.ini";
    WriteFile(noStatement, "[HJ_株主資本等変動計算書]\nSakuseiKubun=0\n");

    std::map<std::size_t, std::string> single;
    for (const auto& [n, assignments] : {std::pair{kCorporation, GoodAssignments()}, std::pair{kSecond, noStatement}}) {
        const TRunResult stored = Export(n, {"--quiet", "--assignments", assignments.string()});
        ASSERT_EQ(stored.ExitStatus, 0) << stored.Stderr;
        single[n] = SingleRunBytes(n);
    }
    ASSERT_NE(single[kCorporation], single[kSecond]);

    for (const auto& order : {std::vector<std::size_t>{kCorporation, kSecond}, {kSecond, kCorporation}}) {
        fs::remove_all(OutDir());
        const fs::path list = Folder() / "datasets.txt";
        WriteFile(list, Dataset(order[0]) + "\n" + Dataset(order[1]) + "\n");
        const fs::path report = Folder() / "report.csv";
        const TRunResult r = Group({"--datasets", list.string()}, {"--report", report.string()});
        ASSERT_EQ(r.ExitStatus, 0) << r.Stdout << r.Stderr;
        EXPECT_EQ(FilesIn(OutDir()).size(), 2u);
        // The file of each dataset, as the report names it.
        const std::string csv = ReadFile(report);
        for (const std::size_t n : order) {
            const std::string row = "\"" + Dataset(n) + "\",\"作成\",\"一致\",\"";
            const auto at = csv.find(row);
            ASSERT_NE(at, std::string::npos) << csv;
            const auto from = at + row.size();
            const std::string file = csv.substr(from, csv.find('"', from) - from);
            EXPECT_EQ(ReadFile(platform::PathFromUtf8(file)), single[n]) << "dataset " << n << " after " << order[0];
        }
    }
}

// Several datasets at once (--jobs 4) give the files, the table and the
// report of one at a time (--jobs 1), in the list's order, a dataset that
// fails among them; the messages of each follow its own line.
TEST_F(GroupExportTest, JobsWriteWhatOneAtATimeWrites) {
    const TRunResult stored = Export(kCorporation, {"--quiet", "--assignments", GoodAssignments().string()});
    ASSERT_EQ(stored.ExitStatus, 0) << stored.Stderr;
    const fs::path list = Folder() / "datasets.txt";
    const std::string missing = (Folder() / "nowhere").string();
    WriteFile(list, Dataset(kMedical) + "\n" + missing + "\n" + Dataset(kCorporation) + "\n");
    // Each line without its seconds, which differ from run to run.
    const auto withoutSeconds = [](const std::string& text) {
        std::string out;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            line.erase(line.find_last_not_of("0123456789.\" \r") + 1);
            out += line + "\n";
            at = end + 1;
        }
        return out;
    };
    std::map<std::string, std::map<std::string, std::string>> files;
    std::map<std::string, std::string> table, csv;
    for (const std::string jobs : {"1", "4"}) {
        fs::remove_all(OutDir());
        const fs::path report = Folder() / "report.csv";
        const TRunResult r = Group({"--datasets", list.string()}, {"--report", report.string(), "--jobs", jobs});
        EXPECT_EQ(r.ExitStatus, 2) << r.Stdout << r.Stderr;
        for (const auto& e : fs::directory_iterator(OutDir()))
            files[jobs][e.path().filename().string()] = ReadFile(e.path());
        table[jobs] = withoutSeconds(r.Stdout);
        csv[jobs] = withoutSeconds(ReadFile(report));
        // The lines in the list's order, the missing folder's refusal after its own.
        const auto first = r.Stderr.find("[1/3] " + Dataset(kMedical));
        const auto second = r.Stderr.find("[2/3] " + missing);
        const auto third = r.Stderr.find("[3/3] " + Dataset(kCorporation));
        ASSERT_NE(first, std::string::npos) << r.Stderr;
        ASSERT_NE(second, std::string::npos) << r.Stderr;
        ASSERT_NE(third, std::string::npos) << r.Stderr;
        EXPECT_LT(first, second);
        EXPECT_LT(second, third);
        EXPECT_NE(r.Stderr.substr(second, third - second).find("このフォルダには財務データがありません。"),
                  std::string::npos)
            << r.Stderr;
    }
    EXPECT_EQ(files["1"].size(), 2u);
    EXPECT_EQ(files["4"], files["1"]);
    EXPECT_EQ(table["4"], table["1"]);
    EXPECT_EQ(csv["4"], csv["1"]);
    EXPECT_LT(table["1"].find(Company(kMedical)), table["1"].find(Company(kCorporation))) << table["1"];
    // Every dataset is back to normal: a single run after the group goes through.
    EXPECT_EQ(Export(kCorporation, {"--quiet"}).ExitStatus, 0);
    EXPECT_EQ(Export(kMedical, {"--quiet"}).ExitStatus, 0);
}

// The names come from the data list: characters no file name may hold are
// replaced, a name two companies share is numbered, and a trailing dot goes.
TEST_F(GroupExportTest, FileNamesAreSafeAndNumbered) {
    ExecSystem("UPDATE DATALIST SET DATACODE = 'G/1', SHOUGOU = 'A*B:C?<本社>.' WHERE PASNAME IN ('" +
               Dataset(kCorporation) + "', '" + Dataset(kMedical) + "')");
    const TRunResult r = Group({"--all"}, {"--no-equity"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stdout << r.Stderr;
    EXPECT_EQ(FilesIn(OutDir()), (std::set<std::string>{"G_1_A_B_C__本社_.xml", "G_1_A_B_C__本社__2.xml"}));
    // The same file as a single run's, whatever the name.
    const std::string medical = SingleRunBytes(kMedical);
    EXPECT_TRUE(ReadFile(OutDir() / platform::PathFromUtf8("G_1_A_B_C__本社_.xml")) == medical ||
                ReadFile(OutDir() / platform::PathFromUtf8("G_1_A_B_C__本社__2.xml")) == medical);
}

// A termination signal ends the group at once: the files written so far are
// whole, nothing half-written is left, and no dataset stays "in use".
TEST_F(GroupExportTest, SignalEndsTheGroupWithWholeFiles) {
    const std::string medical = SingleRunBytes(kMedical);
    // The medical corporation many times over, in copies of its folder (a
    // link to it would be the same folder, listed once).
    const fs::path list = Folder() / "datasets.txt";
    std::string text;
    for (int i = 0; i < 30; ++i) {
        const fs::path copy = Folder() / ("copy" + std::to_string(i));
        fs::copy(Dataset(kMedical), copy, fs::copy_options::recursive);
        text += copy.string() + "\n";
    }
    WriteFile(list, text);
    fs::create_directories(OutDir());
    std::vector<std::string> args = {"--datasets",   list.string(),  "--operator",   std::to_string(kOperatorCode),
                                     "--system-dir", SystemFolder(), "--output-dir", OutDir().string()};
    const TRunResult r = RunProgramSignalled(
        program_, args, env_, 120,
        [this] {
            // A file in place (a temporary copy being written does not count).
            for (const std::string& f : FilesIn(OutDir()))
                if (f.ends_with(".xml") && !f.starts_with(".")) return true;
            return false;
        },
        SIGTERM);
    EXPECT_EQ(r.ExitStatus, 2) << r.Stdout << r.Stderr;
    const std::set<std::string> files = FilesIn(OutDir());
    EXPECT_GE(files.size(), 1u);
    EXPECT_LT(files.size(), 30u);
    for (const std::string& f : files) {
        EXPECT_TRUE(f.ends_with(".xml")) << f;
        EXPECT_EQ(ReadFile(OutDir() / platform::PathFromUtf8(f)), medical) << f;
    }
    EXPECT_EQ(ReadFile(fs::path(Dataset(kMedical)) / "xracc.ini").find("STATUS=2"), std::string::npos);
}

// The exit status of a group: 1 when a dataset stopped for a correction and
// none failed, 2 when one failed; the others are written either way.
struct GroupCase {
    const char* name;
    bool medicalInUse;
    int status;
    const char* corporationResult;
    const char* medicalResult;
};
class GroupExitTest : public GroupExportTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupExitTest, StatusAndFiles) {
    const GroupCase& c = GetParam();
    // The corporation has no equity assignments stored: it stops for them.
    const fs::path medicalInfo = fs::path(Dataset(kMedical)) / "xracc.ini";
    const std::string medical = SingleRunBytes(kMedical);
    if (c.medicalInUse) WriteFile(medicalInfo, "[DATASTS]\r\nSTATUS=2\r\nOPCODE=10010\r\nOPERATOR=管理者\r\n");
    const fs::path report = Folder() / "report.csv";
    const TRunResult r = Group({"--all"}, {"--report", report.string()});
    EXPECT_EQ(r.ExitStatus, c.status) << r.Stdout << r.Stderr;
    const std::string csv = ReadFile(report);
    EXPECT_NE(csv.find("\"" + Dataset(kCorporation) + "\",\"" + c.corporationResult + "\""), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"" + Dataset(kMedical) + "\",\"" + c.medicalResult + "\""), std::string::npos) << csv;
    const std::string medicalFile = Code(kMedical) + "_" + Company(kMedical) + ".xml";
    if (c.medicalInUse) {
        EXPECT_TRUE(FilesIn(OutDir()).empty());
        EXPECT_NE(r.Stderr.find("このデータは使用中のため処理が行えません。"), std::string::npos) << r.Stderr;
        // Another's state is left as it was.
        EXPECT_NE(ReadFile(medicalInfo).find("STATUS=2"), std::string::npos);
    } else {
        EXPECT_EQ(FilesIn(OutDir()), (std::set<std::string>{medicalFile}));
        EXPECT_EQ(ReadFile(OutDir() / platform::PathFromUtf8(medicalFile)), medical);
    }
}

INSTANTIATE_TEST_SUITE_P(Group, GroupExitTest,
                         ::testing::Values(GroupCase{"StoppedForCorrection", false, 1, "要修正", "作成"},
                                           GroupCase{"InUseFails", true, 2, "要修正", "失敗"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rendo::app::testing
