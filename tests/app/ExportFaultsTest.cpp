// ctest-labels: e2e db
// rendo-export stopped by faults of the input: each ends with its exit
// status and the product's message on stderr, and never creates or changes
// the output file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

#include <sys/stat.h>

#include "ExportFixture.h"
#include "platform/InstanceLock.h"
#include "platform/OsCalls.h"

namespace rendo::app::testing {
namespace {

namespace fs = std::filesystem;

struct Fault {
    const char* name;
    // Prepares the fault and gives the extra arguments (the standard ones
    // come first; a later --dataset or --output replaces the standard one).
    std::function<std::vector<std::string>(ExportFixture&)> prepare;
    int exitStatus;
    const char* message;  // a part of what stderr must say
};

// Test names without the bytes of the case.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class ExportFaultsTest : public ExportFixture, public ::testing::WithParamInterface<Fault> {
public:
    using ExportFixture::Dataset;
    using ExportFixture::env_;
    using ExportFixture::ExecCompany;
    using ExportFixture::ExecSystem;
    using ExportFixture::Folder;
    using ExportFixture::GoodAssignments;
    using ExportFixture::SystemFolder;
};

TEST_P(ExportFaultsTest, EndsWithItsStatusAndLeavesTheOutputAlone) {
    const Fault& f = GetParam();
#ifdef _WIN32
    if (std::string_view(f.name) == "OutputFolderNotWritable" && !UnderWine())
        GTEST_SKIP() << "a folder that takes no new file from an administrator: here only Wine's drive of the host's /";
#endif
    WriteFile(Output(), "previous");
    const std::vector<std::string> extra = f.prepare(*this);
    const TRunResult r = Export(kCorporation, extra);
    EXPECT_EQ(r.ExitStatus, f.exitStatus) << r.Stderr;
    EXPECT_NE(r.Stderr.find(f.message), std::string::npos) << r.Stderr;
    EXPECT_EQ(ReadFile(Output()), "previous");
    // Nothing half-written beside it either.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Output().parent_path())) ++files;
    EXPECT_EQ(files, 1u);
}

std::vector<std::string> None(ExportFixture&) { return {}; }

// The corporation's folder as the working copy of a share (REC 1).
constexpr std::string_view kSharedCopy =
    "UPDATE DATALIST SET PASNAME='//nas/books/0001', NETDRIVE=1, KYOYULOCK=0 WHERE REC=1";

const Fault kFaults[] = {
    {"WrongPassword",
     [](ExportFixture& f) {
         static_cast<ExportFaultsTest&>(f).env_["RENDO_OPERATOR_PASSWORD"] = "not-the-password";
         return std::vector<std::string>{};
     },
     2, "コードまたはパスワードが違います。"},
    // The program logs on under group 10000; an operator registered under
    // group 1 only is not found.
    {"OperatorOnlyUnderGroupOne",
     [](ExportFixture& f) {
         static_cast<ExportFaultsTest&>(f).ExecSystem("UPDATE OPERATOR SET GROUPID=1");
         return std::vector<std::string>{};
     },
     2, "コードまたはパスワードが違います。"},
    // The logon check gives no row: the dialog would stay open without a
    // word; the command line ends and says why.
    {"LogonCheckUnanswered",
     [](ExportFixture& f) {
         static_cast<ExportFaultsTest&>(f).ExecSystem(
             "CREATE OR ALTER PROCEDURE LOGONUSERTEST (PCNAME VARCHAR(255), GROUPID INTEGER, OPCODE INTEGER, "
             "APPVERSION INTEGER, PASWORD VARCHAR(16)) RETURNS (NUM INTEGER, LOGINCODE INTEGER, JOBLEVEL INTEGER) "
             "AS BEGIN IF (1 = 0) THEN SUSPEND; END");
         return std::vector<std::string>{};
     },
     2,
     "ログイン処理に失敗しました。\nミラトス連動コンポーネントを終了します。\nログイン確認(LOGONUSERTEST)"
     "の結果を判定できませんでした。"},
    {"OperatorCodeNine",
     [](ExportFixture&) {
         return std::vector<std::string>{"--operator", "9"};
     },
     2, "コードまたはパスワードが違います。"},
    {"DatasetFolderMissing",
     [](ExportFixture& f) {
         return std::vector<std::string>{"--dataset",
                                         (static_cast<ExportFaultsTest&>(f).Folder() / "nowhere").string()};
     },
     2, "このフォルダには財務データがありません。"},
    {"DatasetTruncated",
     [](ExportFixture& f) {
         const fs::path file = fs::path(static_cast<ExportFaultsTest&>(f).Dataset(kCorporation)) / "xracc.fdb";
         fs::resize_file(file, fs::file_size(file) / 3);
         return std::vector<std::string>{};
     },
     2, "ユーザーデータベースの接続処理に失敗しました。"},
    {"DataVersionEight",
     [](ExportFixture& f) {
         static_cast<ExportFaultsTest&>(f).ExecCompany(kCorporation,
                                                       "UPDATE ACCVERSION SET MAJOR=8, MINOR1=9, MINOR2=9");
         return std::vector<std::string>{};
     },
     2, "このプログラムで処理できるデータバージョンに達していません。\nデータバージョン:9.0.0以降"},
    {"DatasetInUse",
     [](ExportFixture& f) {
         WriteFile(fs::path(static_cast<ExportFaultsTest&>(f).Dataset(kCorporation)) / "xracc.ini",
                   "[DATASTS]\r\nSTATUS=2\r\nOPCODE=100000011\r\nOPERATOR=other\r\n");
         return std::vector<std::string>{};
     },
     2, "このデータは使用中のため処理が行えません。"},
    // The folder is the working copy of a shared dataset that has not been
    // taken out: its data may be stale. The accounting product fetches it.
    {"SharedCopyNotFetched",
     [](ExportFixture& f) {
         static_cast<ExportFaultsTest&>(f).ExecSystem(kSharedCopy);
         return std::vector<std::string>{};
     },
     2, "このデータは共有取得が行われていません。"},
    // The automatic fetch finds no shared server folder.
    {"SharedServerUnreachable",
     [](ExportFixture& f) {
         static_cast<ExportFaultsTest&>(f).ExecSystem(kSharedCopy);
         static_cast<ExportFaultsTest&>(f).ExecSystem(kAutomaticSharing);
         return std::vector<std::string>{};
     },
     2,
     "共有サーバーが起動していない、接続が切断されている または "
     "共有サーバー上のデータ領域が削除された可能性があります。"},
    // The automatic fetch finds the share still marked pasting: a store
    // stopped on the way left it, and its books are not taken as whole.
    {"SharedCopyStillPasting",
     [](ExportFixture& f) {
         auto& t = static_cast<ExportFaultsTest&>(f);
         const fs::path share = t.Folder() / "nas" / "0001";
         fs::create_directories(share);
         fs::copy_file(fs::path(t.Dataset(kCorporation)) / "xracc.fdb", share / "xracc.fdb");
         WriteFile(share / "xracc.ini", "[DATASTS]\r\nSTATUS=7\r\nSHARE_STATUS=1\r\n");
         t.ExecSystem("UPDATE DATALIST SET PASNAME='" + share.string() + "', NETDRIVE=1, KYOYULOCK=0 WHERE REC=1");
         t.ExecSystem(kAutomaticSharing);
         return std::vector<std::string>{};
     },
     2, "共有サーバー上のデータは保管の途中で中断されているため、共有データの取得を中止します。"},
    // A column the basic settings need is missing, or one the program
    // computes with holds what it cannot compute with.
    {"BasicSettingsColumnMissing",
     [](ExportFixture& f) {
         static_cast<ExportFaultsTest&>(f).ExecCompany(kCorporation, "ALTER TABLE ACCDEF1 DROP GYOUSHU");
         return std::vector<std::string>{};
     },
     2, "基本設定(ACCDEF1)に項目 GYOUSHU が見つかりませんでした。"},
    {"BasicSettingsStrictColumnAsText",
     [](ExportFixture& f) {
         auto& t = static_cast<ExportFaultsTest&>(f);
         t.ExecCompany(kCorporation, "ALTER TABLE ACCDEF1 ALTER COLUMN KAISINO TYPE VARCHAR(11)");
         t.ExecCompany(kCorporation, "UPDATE ACCDEF1 SET KAISINO='四月'");
         return std::vector<std::string>{};
     },
     2, "項目 KAISINO の値 四月 を 整数 として読み取ることができません。"},
    {"EquityPairFails", None, 1, "株主資本等変動計算書に項目の不整合がありました。"},
    {"OutputFolderMissing",
     [](ExportFixture& f) {
         return std::vector<std::string>{"--output",
                                         (static_cast<ExportFaultsTest&>(f).Folder() / "none" / "rc.xml").string()};
     },
     2, "中間ファイルの保存先フォルダがありません。"},
    // What is not a regular file is refused before any work, and a FIFO is
    // never opened (the run would hang on it). On Windows: a device, which
    // a name such as NUL is in every folder (the file would be nothing).
#ifdef _WIN32
    {"OutputIsADevice",
     [](ExportFixture& f) {
         return std::vector<std::string>{"--output", (static_cast<ExportFaultsTest&>(f).Folder() / "NUL").string()};
     },
     2, "中間ファイルの保存先に書き込めません。"},
#else
    {"OutputIsAFifo",
     [](ExportFixture& f) {
         const fs::path pipe = static_cast<ExportFaultsTest&>(f).Folder() / "pipe";
         ::mkfifo(pipe.c_str(), 0600);
         return std::vector<std::string>{"--output", pipe.string()};
     },
     2, "中間ファイルの保存先に書き込めません。"},
#endif
    {"OutputIsAFolder",
     [](ExportFixture& f) {
         return std::vector<std::string>{"--output", static_cast<ExportFaultsTest&>(f).Folder().string()};
     },
     2, "中間ファイルの保存先に書き込めません。"},
    {"OutputNameTooLong",
     [](ExportFixture& f) {
         const std::string name(300, 'a');
         return std::vector<std::string>{"--output",
                                         (static_cast<ExportFaultsTest&>(f).Folder() / (name + ".xml")).string()};
     },
     2, "中間ファイルの保存先のパスが長すぎます。"},
    {"CommonDataFolderIsAFile",
     [](ExportFixture& f) {
         const fs::path file = static_cast<ExportFaultsTest&>(f).Folder() / "plain";
         WriteFile(file, "not a folder");
         static_cast<ExportFaultsTest&>(f).env_["RENDO_COMMON_APPDATA"] = file.string();
         return std::vector<std::string>{};
     },
     2,
     "共通のアプリケーションデータフォルダにフォルダ以外のもの（ファイルなど）が指定されています。 "
     "RENDO_COMMON_APPDATA="},
    // Refused before it is read or stored in the dataset.
    {"AssignmentsFileTooLarge",
     [](ExportFixture& f) {
         const fs::path file = static_cast<ExportFaultsTest&>(f).Folder() / "huge.ini";
         WriteFile(file, ReadFile(static_cast<ExportFaultsTest&>(f).GoodAssignments()) + std::string(1024 * 1024, ';'));
         return std::vector<std::string>{"--assignments", file.string()};
     },
     2, "割り当て設定ファイルが大きすぎます。"},
    // /proc/sys takes no new file, even from the superuser (under Wine on
    // the drive of the host's "/").
    {"OutputFolderNotWritable",
     [](ExportFixture&) {
#ifdef _WIN32
         return std::vector<std::string>{"--output", "Z:\\proc\\sys\\rc.xml"};
#else
         return std::vector<std::string>{"--output", "/proc/sys/rc.xml"};
#endif
     },
     2, "中間ファイルの保存先フォルダに書き込めません。"},
};

INSTANTIATE_TEST_SUITE_P(Faults, ExportFaultsTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

class ExportDetailsTest : public ExportFixture {};

// A system folder named with a character CP932 cannot hold is used as
// given: the command line's values are never written into a settings file.
TEST_F(ExportDetailsTest, SystemFolderOutsideCp932IsUsedAsGiven) {
    const fs::path link = Folder() / platform::PathFromUtf8("帳簿😀");
#ifdef _WIN32
    // A copy where a link cannot be made (Wine makes none); the data list
    // in it names the same datasets.
    fs::copy(SystemFolder(), link, fs::copy_options::recursive);
#else
    fs::create_directory_symlink(SystemFolder(), link);
#endif
    const TRunResult r =
        Export(kCorporation, {"--assignments", GoodAssignments().string(), "--system-dir", link.string()});
#ifdef _WIN32
    // Firebird 3's client names files in the system's ANSI code page on
    // Windows, which holds no 😀 (not even 932): the system database cannot
    // be opened there, and the run says so and ends.
    EXPECT_EQ(r.ExitStatus, 2) << r.Stderr;
    EXPECT_NE(r.Stderr.find("財務システムデータベースの接続処理に失敗しました。"), std::string::npos) << r.Stderr;
    EXPECT_FALSE(fs::exists(Output()));
#else
    EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_TRUE(fs::exists(Output()));
#endif
    // Nothing of the server settings (with its PASSWORD=) was left in the work folder.
    for (const auto& entry : fs::directory_iterator(WorkFolder())) {
        EXPECT_EQ(ReadFile(entry.path()).find("PASSWORD="), std::string::npos) << entry.path();
    }
}

// An output that is one of the files the run reads or writes (also through
// a link) is refused before any work, and that file keeps its bytes.
TEST_F(ExportDetailsTest, OutputNamingAFileOfTheRunIsRefusedAndTheFileKept) {
    const fs::path dataset = Dataset(kCorporation);
    std::error_code noLink;
    fs::create_symlink(dataset / "xracc.fdb", Folder() / "books-link.xml", noLink);
    std::vector<std::pair<const char*, fs::path>> cases = {
        {"dataset database", dataset / "xracc.fdb"},
        {"dataset information file", dataset / "xracc.ini"},
        {"system database", fs::path(SystemFolder()) / "xraccdef.fdb"},
        {"assignments file", GoodAssignments()},
        {"server settings", IniDir() / "xrzaimu.ini"},
        {"installed-product record", AppData() / "registry.ini"},
    };
#ifdef _WIN32
    // The record is the registry's on Windows: no file to name.
    cases.pop_back();
#else
    ASSERT_FALSE(noLink) << noLink.message();
#endif
    if (!noLink) cases.emplace_back("link to the dataset database", Folder() / "books-link.xml");
    for (const auto& [name, target] : cases) {
        const bool existed = fs::exists(target);
        const std::string before = existed ? ReadFile(target) : "";
        const TRunResult r =
            Export(kCorporation, {"--assignments", GoodAssignments().string(), "--output", target.string()});
        EXPECT_EQ(r.ExitStatus, 2) << name << "\n" << r.Stderr;
        EXPECT_NE(r.Stderr.find("中間ファイルの保存先に、処理で使用するファイル"), std::string::npos) << name << "\n"
                                                                                                      << r.Stderr;
        EXPECT_EQ(fs::exists(target), existed) << name;
        // The logon attaches the system database, which rewrites its
        // header; a database keeps its size and stays no XML file.
        const std::string after = existed ? ReadFile(target) : "";
        if (target.extension() == ".fdb") {
            EXPECT_EQ(after.size(), before.size()) << name;
            EXPECT_NE(after.rfind("<?xml", 0), 0u) << name;
        } else {
            EXPECT_TRUE(after == before) << name;
        }
    }
    if (noLink) GTEST_SKIP() << "the other cases passed; a link cannot be made here: " << noLink.message();
    EXPECT_TRUE(fs::is_symlink(Folder() / "books-link.xml"));
}

// With the automatic option a working copy not taken out is fetched from
// the shared server first (the books there are the newer ones), exported,
// and stored back when the program ends.
TEST_F(ExportDetailsTest, SharedCopyIsFetchedExportedAndStoredBack) {
    const fs::path share = Folder() / "nas" / "0001";
    const fs::path local = Dataset(kCorporation);
    ExecCompany(kCorporation, "UPDATE ACCDEF1 SET SHOUGOU='共有の写し' WHERE REC=1");
    fs::create_directories(share);
    fs::copy_file(local / "xracc.fdb", share / "xracc.fdb");
    ExecCompany(kCorporation, "UPDATE ACCDEF1 SET SHOUGOU='古い写し' WHERE REC=1");
    ExecSystem("UPDATE DATALIST SET PASNAME='" + share.string() + "', NETDRIVE=1, KYOYULOCK=0 WHERE REC=1");
    ExecSystem(kAutomaticSharing);

    const TRunResult r = Export(kCorporation, {"--assignments", GoodAssignments().string()});
    EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_TRUE(fs::exists(Output()));
    // Compared before anything attaches again (an attachment changes the file).
    EXPECT_TRUE(ReadFile(share / "xracc.fdb") == ReadFile(local / "xracc.fdb"));
    EXPECT_EQ(QueryCompany(kCorporation, "SELECT SHOUGOU FROM ACCDEF1 WHERE REC=1"),
              (std::vector<std::vector<std::string>>{{"共有の写し"}}));
    EXPECT_EQ(QuerySystem("SELECT NETDRIVE, KYOYULOCK FROM DATALIST WHERE REC=1"),
              (std::vector<std::vector<std::string>>{{"1", "0"}}));
}

// A working copy taken out to this computer is used as it is; with the
// automatic option it is stored back to the shared server when the program
// ends (the share folder, gone here, is made again) and is no longer taken
// out.
TEST_F(ExportDetailsTest, TakenOutSharedCopyIsStoredBackAtTheEnd) {
    const fs::path share = Folder() / "nas" / "0001";
    ExecSystem("UPDATE DATALIST SET PASNAME='" + share.string() + "', NETDRIVE=1, KYOYULOCK=1 WHERE REC=1");
    ExecSystem(kAutomaticSharing);
    const TRunResult r = Export(kCorporation, {"--assignments", GoodAssignments().string()});
    EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_TRUE(fs::exists(Output()));
    const fs::path local = Dataset(kCorporation);
    ASSERT_TRUE(fs::exists(share / "xracc.fdb")) << r.Stderr;
    EXPECT_TRUE(ReadFile(share / "xracc.fdb") == ReadFile(local / "xracc.fdb"));
    EXPECT_EQ(QuerySystem("SELECT NETDRIVE, KYOYULOCK FROM DATALIST WHERE REC=1"),
              (std::vector<std::vector<std::string>>{{"1", "0"}}));
    // Both information files: free and not taken out.
    for (const fs::path& folder : {share, local}) {
        const std::string ini = ReadFile(folder / "xracc.ini");
        EXPECT_NE(ini.find("STATUS=1\r\n"), std::string::npos) << folder << "\n" << ini;
        EXPECT_NE(ini.find("SHARE_STATUS=1\r\n"), std::string::npos) << folder << "\n" << ini;
    }
}

// The pair check's warning names the entry, and the information that
// follows asks for a correction: status 1, and the dataset keeps the
// assignments it had (none).
TEST_F(ExportDetailsTest, EquityPairFailureWarnsAndStoresNothing) {
    const TRunResult r = Export(kCorporation);
    ASSERT_EQ(r.ExitStatus, 1) << r.Stderr;
    EXPECT_NE(r.Stderr.find("警告: "), std::string::npos) << r.Stderr;
    EXPECT_NE(r.Stderr.find("その他有価証券評価差額金の増減"), std::string::npos) << r.Stderr;
    EXPECT_NE(r.Stderr.find("情報: 株主資本等変動計算書に項目の不整合がありました。"), std::string::npos) << r.Stderr;
    EXPECT_TRUE(QueryCompany(kCorporation, "SELECT FKEY FROM ACCREG_BLOB_BINARY WHERE FGROUP='ミラトス連動'").empty());
    EXPECT_FALSE(fs::exists(Output()));
}

// A dataset that does not open is reported the data module's way: the two
// log lines, then the question the selection asks, answered "cancel".
// Whatever else an assignments file carries is not stored in the dataset,
// where every later export would read it again.
TEST_F(ExportDetailsTest, OnlyTheStatementsKeysAreStored) {
    const fs::path file = Folder() / "padded.ini";
    WriteFile(file, ReadFile(GoodAssignments()) + "[Padding]\n" + std::string(500 * 1024, ';') + "\n");
    const TRunResult r = Export(kCorporation, {"--assignments", file.string()});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    const auto rows = QueryCompany(kCorporation,
                                   "SELECT OCTET_LENGTH(FVALUE) FROM ACCREG_BLOB_BINARY "
                                   "WHERE FKEY='設定情報'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_LT(std::stoi(rows[0][0]), 4096) << rows[0][0];
}

TEST_F(ExportDetailsTest, TruncatedDatasetIsLogged) {
    const fs::path file = fs::path(Dataset(kCorporation)) / "xracc.fdb";
    fs::resize_file(file, fs::file_size(file) / 3);
    const TRunResult r = Export(kCorporation);
    ASSERT_EQ(r.ExitStatus, 2) << r.Stderr;
    EXPECT_NE(r.Stderr.find("データの接続に失敗しました。"), std::string::npos) << r.Stderr;
    EXPECT_NE(r.Stderr.find("→ キャンセル (自動応答)"), std::string::npos) << r.Stderr;
    const std::string log = ReadFile(LogDir() / "ErrFbAccess.log");
    EXPECT_NE(log.find("TDM.fnAccDatConnected"), std::string::npos) << log;
}

TEST_F(ExportDetailsTest, MidYearStartTakesTheWholeYearWithItsNotice) {
    ExecCompany(kCorporation, "UPDATE ACCDEF1 SET KAISINO=4");
    const TRunResult r = Export(kCorporation, {"--period", "4-7", "--no-equity"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_NE(r.Stderr.find("期中開始のため、計算対象期間は通期に設定します。"), std::string::npos) << r.Stderr;
    EXPECT_NE(r.Stdout.find(" ～ 24年 3月"), std::string::npos) << r.Stdout;
}

TEST_F(ExportDetailsTest, FirstHalfPeriodEndsInSeptember) {
    const TRunResult r = Export(kCorporation, {"--period", "2-5", "--no-equity"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_NE(r.Stdout.find(" 計算対象期間  : 2023年 4月 ～ 23年 9月"), std::string::npos) << r.Stdout;
}

// A period the rules change is reported with the period taken, also with
// --quiet (which keeps only the summary off stdout); one they keep is not.
TEST_F(ExportDetailsTest, RoundedPeriodIsReported) {
    struct Case {
        const char* period;
        const char* report;  // nullptr: nothing reported
    };
    const Case cases[] = {
        {"5-5", "情報: 計算対象期間: 2023年 4月 ～ 23年 9月 (指定された期間 5-5 を丸めました)"},
        {"9-12", "情報: 計算対象期間: 2023年 4月 ～ 24年 3月 (指定された期間 9-12 を丸めました)"},
        {"0-15", nullptr},
    };
    for (const Case& c : cases) {
        const TRunResult r = Export(kCorporation, {"--period", c.period, "--no-equity", "--quiet"});
        ASSERT_EQ(r.ExitStatus, 0) << c.period << "\n" << r.Stderr;
        EXPECT_TRUE(r.Stdout.empty()) << r.Stdout;
        if (c.report != nullptr) {
            EXPECT_NE(r.Stderr.find(c.report), std::string::npos) << c.period << "\n" << r.Stderr;
        } else {
            EXPECT_EQ(r.Stderr.find("丸めました"), std::string::npos) << c.period << "\n" << r.Stderr;
        }
    }
}

// A first year of eight months (April to November): the panel's closing
// cell is 10, right after the last month, and the whole year ends there, in
// November; the first half is as in any year. A typed end beyond the closing
// cell is taken back to it, and said so.
TEST_F(ExportDetailsTest, AShortFirstYearEndsWithItsLastMonth) {
    sample::SampleOptions shortYear = options_;
    shortYear.fiscalMonths = 8;
    const fs::path folder = fs::path(SystemFolder()) / "0008";
    sample::BuildSampleCompany(folder, sample::CompanyKind::Corporation, shortYear);
    books_.datasets.push_back({8, folder, sample::CompanyKind::Corporation});
    const std::size_t kShort = books_.datasets.size() - 1;
    struct Case {
        const char* period;
        const char* line;    // the summary's period line
        const char* report;  // nullptr: nothing reported
    };
    const Case cases[] = {
        {"year", " 計算対象期間  : 2023年 4月 ～ 23年11月", nullptr},
        {"0-10", " 計算対象期間  : 2023年 4月 ～ 23年11月", nullptr},
        {"2023-04..2023-11", " 計算対象期間  : 2023年 4月 ～ 23年11月", nullptr},
        {"first-half", " 計算対象期間  : 2023年 4月 ～ 23年 9月", nullptr},
        {"9-9", " 計算対象期間  : 2023年 4月 ～ 23年11月",
         "情報: 計算対象期間: 2023年 4月 ～ 23年11月 (指定された期間 9-9 を丸めました)"},
        {"0-15", " 計算対象期間  : 2023年 4月 ～ 23年11月",
         "情報: 計算対象期間: 2023年 4月 ～ 23年11月 (指定された期間 0-15 を丸めました)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        const TRunResult r = Export(kShort, {"--period", c.period, "--no-equity"});
        ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
        EXPECT_NE(r.Stdout.find(std::string(c.line) + "\n"), std::string::npos) << r.Stdout;
        if (c.report != nullptr) {
            EXPECT_NE(r.Stderr.find(c.report), std::string::npos) << r.Stderr;
        } else {
            EXPECT_EQ(r.Stderr.find("丸めました"), std::string::npos) << r.Stderr;
        }
    }
}

struct Usage {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const Usage& u, std::ostream* os) { *os << u.name; }

class ExportUsageTest : public ExportFixture, public ::testing::WithParamInterface<Usage> {};

TEST_P(ExportUsageTest, IsAUsageError) {
    const TRunResult r = Run(GetParam().args);
    EXPECT_EQ(r.ExitStatus, 64) << r.Stderr;
    EXPECT_NE(r.Stderr.find(GetParam().message), std::string::npos) << r.Stderr;
}

INSTANTIATE_TEST_SUITE_P(
    Usage, ExportUsageTest,
    ::testing::Values(
        Usage{"NoArguments", {}, "--operator is required"},
        Usage{"NoDataset", {"--operator", "10", "--output", "o.xml"}, "--dataset, --all or --datasets is required"},
        Usage{"GroupWithoutOutputFolder",
              {"--all", "--operator", "10"},
              "--output-dir is required with --all or --datasets"},
        Usage{"PasswordOnTheCommandLine",
              {"--dataset", "d", "--operator", "10", "--output", "o.xml", "--password", "x"},
              "never taken from the command line"},
        Usage{"PeriodBackwards",
              {"--dataset", "d", "--operator", "10", "--output", "o.xml", "--period", "9-3"},
              "FIRST must not be after LAST"},
        Usage{"PeriodOutsideTheYear",
              {"--dataset", "d", "--operator", "10", "--output", "o.xml", "--period", "0-16"},
              "cells 0 to 15"},
        Usage{"TaxWord",
              {"--dataset", "d", "--operator", "10", "--output", "o.xml", "--tax", "net"},
              "--tax: included or excluded"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportDetailsTest, NoPasswordWithoutATerminalIsAUsageError) {
    env_.erase("RENDO_OPERATOR_PASSWORD");
    const TRunResult r = Export(kCorporation);
    EXPECT_EQ(r.ExitStatus, 64) << r.Stderr;
    EXPECT_NE(r.Stderr.find("RENDO_OPERATOR_PASSWORD"), std::string::npos) << r.Stderr;
}

// ---- start-up refusals

class StartUpRefusalTest : public ExportFixture {
protected:
    // The program copied into a folder of its own with the given AppInfo.ini
    // beside it (none for nullopt).
    void UseProgramWith(const std::optional<std::string>& appInfo) {
        const fs::path bin = Folder() / "bin";
        fs::create_directories(bin);
#ifdef _WIN32
        // The Firebird client is loaded from beside the program only (never
        // from the search path): it goes along; the refusals come before
        // any database is opened.
        fs::copy_file(program_.string() + ".exe", bin / "rendo-export.exe");
        fs::copy_file(program_.parent_path() / "fbclient.dll", bin / "fbclient.dll");
#else
        fs::copy_file(program_, bin / "rendo-export");
#endif
        if (appInfo) WriteFile(bin / "AppInfo.ini", *appInfo);
        program_ = bin / "rendo-export";
    }
    std::string ShippedAppInfo() const { return ReadFile(fs::path(RENDO_BINARY_DIR) / "bin" / "AppInfo.ini"); }

    void ExpectRefused(const TRunResult& r, std::string_view message) {
        EXPECT_EQ(r.ExitStatus, 2) << r.Stderr;
        EXPECT_NE(r.Stderr.find(message), std::string::npos) << r.Stderr;
        EXPECT_FALSE(fs::exists(Output()));
    }
};

TEST_F(StartUpRefusalTest, AppInfoMissing) {
    UseProgramWith(std::nullopt);
    ExpectRefused(Export(kCorporation), "アプリケーションの設定ファイル(AppInfo.ini)が見つかりませんでした。");
}

TEST_F(StartUpRefusalTest, AppInfoWithoutOem) {
    std::string text = ShippedAppInfo();
    const auto oem = text.find("OEM=");
    ASSERT_NE(oem, std::string::npos);
    text.erase(oem + 4, text.find('\n', oem) - oem - 4);
    text.insert(oem + 4, "\r");
    UseProgramWith(text);
    ExpectRefused(Export(kCorporation), "アプリケーションの設定ファイル(AppInfo.ini)の値を参照できませんでした。");
}

TEST_F(StartUpRefusalTest, InstalledProductTooOld) {
#ifdef _WIN32
    GTEST_SKIP() << "the installed-product record is the registry's on Windows, one for every program in the tests' "
                    "prefix: a test cannot change it for itself";
#endif
    WriteFile(AppData() / "registry.ini", RegistryText("8.9.9"));
    ExpectRefused(Export(kCorporation),
                  "このアプリケーションはインストールされている「クオーベル財務」のバージョンに対応していません。\n"
                  "バージョン:9.0.0以降をインストールしてください。");
}

TEST_F(StartUpRefusalTest, HeldLocks) {
    struct Case {
        const char* lock;
        const char* message;
    };
    for (const Case c :
         {Case{"MARVONA000", "クオーベル財務が起動しています。同時に起動することは出来ません。"},
          Case{"MARVONA_TOOLS", "クオーベル財務ツールが起動しています。同時に起動することは出来ません。"},
          Case{"MIRATOS_RENDO", "アプリケーションは既に起動しています。"}}) {
        SCOPED_TRACE(c.lock);
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        const std::string saved = previous != nullptr ? previous : "";
        ::setenv("XDG_RUNTIME_DIR", RuntimeDir().c_str(), 1);
        std::optional<platform::TInstanceLock> held = platform::TInstanceLock::TryAcquire(c.lock);
        if (previous != nullptr)
            ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(held);
        ExpectRefused(Export(kCorporation), c.message);
    }
    // Released, the same run goes through.
    EXPECT_EQ(Export(kCorporation, {"--no-equity", "--quiet"}).ExitStatus, 0);
}

}  // namespace
}  // namespace rendo::app::testing
