// ctest-labels: db
// The data module on sample books run by the engine in this process.
#include "db/DataModule.h"

#include <gtest/gtest.h>
#include <ibase.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "DbFixture.h"
#include "db/DataModuleMessages.h"
#include "db/FbServices.h"
#include "db/Gengo.h"
#include "db/SystemDef.h"
#include "db/fb/FbText.h"
#include "platform/RemotePath.h"
#include "sample/SqlScript.h"

namespace rendo::db::testing {
namespace {

using sample::CompanyKind;

// A database error as the layer throws it, from a status vector.
fb::EIBError MakeError(std::intptr_t code, const char* text = "test failure") {
    // The vector is a run of tag and value pairs ended by isc_arg_end. The status code follows
    // isc_arg_gds, and the text follows isc_arg_string as a pointer cast to an integer, so `text`
    // must be a null-terminated string.
    const std::intptr_t vec[] = {isc_arg_gds, code, isc_arg_string, reinterpret_cast<std::intptr_t>(text), isc_arg_end};
    return fb::EIBError(vec);
}

// Splits at '\n' only and keeps a '\r' inside its line, which the test for carriage returns in log
// entries relies on. A final newline adds no extra line, so "a\nb\n" gives 2 entries and empty
// text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Each test starts with the sample books of one corporation. Nothing is connected yet, so a test
// opens the system database or the dataset itself, and changes made with ExecSystem or ExecCompany
// before that are seen by the open.
class DataModuleTest : public DbFixture {
protected:
    // Some table-driven tests call this again inside their loop to get new books for each case, so
    // it has to work more than once within one test.
    void SetUp() override {
        DbFixture::SetUp();
        SetUpBooks({CompanyKind::Corporation}, FixtureTarget{});
    }
};

// ---- database names -------------------------------------------------------

TEST(DatabaseNameRule, HostPartOnlyForRemoteKindsAndHostsOtherThanLoopback) {
    struct Case {
        std::uint8_t kind;
        const char* host;
        const char* folder;
        const char* expected;
    };
    // The rows cover the joining as well as the host rule: a trailing slash on the folder is not
    // doubled, a port written after the host stays in front of the colon, and a folder with
    // backslashes is joined with a backslash. The stand-alone kind drops even a real host name
    // such as server1.
    const Case cases[] = {
        {kConnectStandalone, "server1", "/data/0001", "/data/0001/xracc.fdb"},
        {kConnectStandalone, "", "/data/0001/", "/data/0001/xracc.fdb"},
        {kConnectClientServer, "127.0.0.1", "/data/0001", "/data/0001/xracc.fdb"},
        {kConnectClientServer, "server1", "/srv/data", "server1:/srv/data/xracc.fdb"},
        {kConnectClientServer, "server1/3051", "/srv/data", "server1/3051:/srv/data/xracc.fdb"},
        {kConnectTerminal, "server1", "C:\\quorvelzaimu\\data", "server1:C:\\quorvelzaimu\\data\\xracc.fdb"},
    };
    // The checks in this loop are EXPECT, not ASSERT, so a failing row does not leave the function
    // before the reset below it.
    for (const Case& c : cases) {
        SetConnectKind(c.kind);
        EXPECT_EQ(TDM::DatabaseName(c.host, c.folder, "xracc.fdb"), c.expected) << c.host << " " << c.folder;
    }
    // This test runs without the fixture, so it must undo the connect kind itself. Otherwise the
    // last row's kind would stay set for whatever test runs next in the process.
    ResetSystemDef();
}

// ---- connections ------------------------------------------------------------

TEST_F(DataModuleTest, SystemDatabaseConnectsOnceAndStaysConnected) {
    // The second argument chooses how a failure is told: true shows and logs it and returns false,
    // false lets the database error reach the caller.
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    EXPECT_EQ(dm_->IBDatabaseDEF.DatabaseName(), platform::JoinRemotePath(SystemFolder(), "xraccdef.fdb"));
    // The whole list is compared, so the order and number of the parameters count as well as their
    // values.
    EXPECT_EQ(dm_->IBDatabaseDEF.Params(),
              (std::vector<std::string>{"user_name=QUORVEL", "password=embedded", "lc_ctype=SJIS_0208"}));
    // The repeated call must see the open connection and return true without a message.
    EXPECT_TRUE(dm_->fnAccDefConnected("", true));
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DataModuleTest, FailedConnectionLogsTwoLinesAndShowsTheConnectionFailureWithItsDetail) {
    // A folder that does not exist makes the attach fail with status 335544344, the file I/O
    // error, before any login takes place.
    SystemDef().LocalDataDir = (Folder() / "missing").string();
    // A distinctive value, so that the searches at the end of the test can find it in any log or
    // message text it might slip into.
    SystemDef().DbPassword = "Secret-Pw-77";
    SystemDef().SerialText = "S-123";
    dm_->AppVersion = "1.2.3";

    EXPECT_FALSE(dm_->fnAccDefConnected("", true));
    ASSERT_EQ(messages_.shown.size(), 1u);
    const ShownMessage& m = messages_.shown[0];
    // The message ends with the heading for details, while the details themselves are held apart
    // in `detail`. The message texts separate lines with '\r', not '\n'.
    EXPECT_EQ(m.text, std::string(msg::kAccDefConnectFailed) + "\r\r[詳細情報]");
    EXPECT_EQ(m.icon, MsgIcon::Error);
    // rfind with position 0 looks only at the start of the string, so a result of 0 means "begins
    // with". The same idiom is used for the log lines below.
    EXPECT_EQ(m.detail.rfind("IBXエラーコード:335544344\r", 0), 0u) << m.detail;
    EXPECT_NE(m.detail.find("（ファイルの入出力エラーが発生しました）"), std::string::npos);

    // One failure writes two lines: the first says who and where, the second says what went wrong.
    const std::vector<std::string> log = Lines(ReadFile(LogDir() / "ErrFbAccess.log"));
    ASSERT_EQ(log.size(), 2u);
    // regex_match must cover the whole line, so nothing may follow "DataVer=". With no host, no
    // dataset folder and no open dataset, DBName is a lone colon and DataVer is empty.
    EXPECT_TRUE(std::regex_match(log[0], std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d,TESTPC,100000010,Serial=S-123,)"
                                                    R"(AppVer=1\.2\.3,DBName=:,DataVer=)")))
        << log[0];
    // The entry carries the name of the failing method, the status code in brackets, the SQLCODE
    // in parentheses and the description. The engine's own text after the last comma is left
    // unchecked.
    EXPECT_EQ(
        log[1].rfind("Error=TDM.fnAccDefConnected [335544344] (-902) （ファイルの入出力エラーが発生しました）,", 0), 0u)
        << log[1];

    // A second failure appends to the .log and replaces the .txt.
    EXPECT_FALSE(dm_->fnAccDefConnected("", true));
    // Two failures of two lines each make 4 lines in the .log, while the .txt holds the 2 lines of
    // the latest failure only.
    EXPECT_EQ(Lines(ReadFile(LogDir() / "ErrFbAccess.log")).size(), 4u);
    EXPECT_EQ(Lines(ReadFile(LogDir() / "ErrFbAccess.txt")).size(), 2u);

    // The password never leaves the connection parameters.
    for (const auto* f : {"ErrFbAccess.log", "ErrFbAccess.txt"})
        EXPECT_EQ(ReadFile(LogDir() / f).find("Secret-Pw-77"), std::string::npos);
    for (const ShownMessage& s : messages_.shown)
        EXPECT_EQ((s.text + s.detail).find("Secret-Pw-77"), std::string::npos);
    // A file that cannot be opened is an ordinary failure. The fatal flag is kept for codes such
    // as the network loss tested further down.
    EXPECT_FALSE(FatalDbError());
}

TEST_F(DataModuleTest, UnreportedConnectionFailureTravelsToTheCaller) {
    SystemDef().LocalDataDir = (Folder() / "missing").string();
    try {
        dm_->fnAccDefConnected("", false);
        // Reached only if the call returns normally. FAIL leaves the test at once, and an
        // exception of a type other than EIBError would pass the handler and fail the test too.
        FAIL() << "no error";
    } catch (const fb::EIBError& e) {
        EXPECT_EQ(e.IBErrorCode(), 335544344);
    }
    // With reporting off, showing the error is left to the caller, so no message may appear here
    // or the user could see it twice.
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DataModuleTest, DatasetOpensFromDataPathWhenNoFolderIsGiven) {
    // An empty folder stands for the data path of the system definition. The last argument decides
    // whether the data list link is told of the open; it does not silence error messages.
    ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
    EXPECT_EQ(dm_->IBDatabaseDAT.DatabaseName(), platform::JoinRemotePath(DataFolder(), "xracc.fdb"));
    // The two flags after the folder ask for the info file and the data list to be updated. Both
    // are off here, so the dataset is simply closed, and 1 is the result of a completed close.
    EXPECT_EQ(dm_->AccDatDisconnect("", false, false), 1);
    EXPECT_FALSE(dm_->IBDatabaseDAT.Connected());
    // Closing also empties the connection parameters, so the login does not linger in the object
    // and the next open has to set it again.
    EXPECT_TRUE(dm_->IBDatabaseDAT.Params().empty());
}

TEST_F(DataModuleTest, MissingDatasetSkipsTheDamageCheckButAnyOtherFailureRunsIt) {
    std::vector<std::string> checked;
    // The hook writes down host, folder and mode as one string, so a single comparison covers all
    // three of its arguments.
    DataCheckHook() = [&checked](const std::string& host, const std::string& folder, bool silent) {
        checked.push_back(host + "|" + folder + "|" + (silent ? "silent" : "loud"));
        // 0 is the hook's answer for a damaged dataset and 1 for a sound one. The open has already
        // failed by then and returns false in any case.
        return 0;
    };
    // The check runs on opening only while this setting is 1. It is set in memory, since the test
    // does not load the system definition.
    dm_->SysDefRec.Settings["データ破損チェック区"] = std::int32_t{1};

    const std::string missing = (Folder() / "nothing").string();
    // There is no file to examine, so the failure is shown to the user but the hook is not called.
    EXPECT_FALSE(dm_->fnAccDatConnected("", missing, false));
    EXPECT_TRUE(checked.empty());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, std::string(msg::kAccDatConnectFailed) + "\r\r[詳細情報]");

    // A file that is no database fails with another status code.
    const std::filesystem::path broken = Folder() / "broken";
    std::filesystem::create_directories(broken);
    // The file exists but holds no valid database header, so the engine reports something other
    // than a missing file. The temporary stream is closed at the end of the statement, which puts
    // the bytes on disk before the open.
    std::ofstream(broken / "xracc.fdb") << std::string(16384, 'x');
    EXPECT_FALSE(dm_->fnAccDatConnected("", broken.string(), false));
    ASSERT_EQ(checked.size(), 1u);
    // The host part before the first bar is empty, and "silent" shows that a check started by a
    // failed open runs without messages of its own.
    EXPECT_EQ(checked[0], "|" + broken.string() + "|silent");

    // With the check switched off the hook is not asked.
    dm_->SysDefRec.Settings["データ破損チェック区"] = std::int32_t{0};
    EXPECT_FALSE(dm_->fnAccDatConnected("", broken.string(), false));
    // The count is still the 1 from the earlier failure, so the third failed open did not reach
    // the hook.
    EXPECT_EQ(checked.size(), 1u);
}

// Stands for a data list that cannot be written. It throws a plain std::runtime_error, so the open
// must handle more than database errors.
class ThrowingLink final : public IDataInfoLink {
public:
    void DatasetOpened(TDM&, const std::string&) override { throw std::runtime_error("情報ファイルを書けません"); }
    void DatasetClosing(TDM&, const std::string&, bool, bool) override {}
};

TEST_F(DataModuleTest, FailureOfTheDataListLinkFailsTheOpenWithItsText) {
    ThrowingLink link;
    dm_->SetDataInfoLink(&link);
    // The last argument must be true here, because with false the link is not called and the open
    // would succeed.
    EXPECT_FALSE(dm_->fnAccDatConnected("", "", true));
    // The link is a local object, so the module's pointer to it is taken back before the checks. A
    // failing ASSERT returns at once and would otherwise leave the pointer set.
    dm_->SetDataInfoLink(nullptr);
    ASSERT_EQ(messages_.shown.size(), 1u);
    // The detail is the exception's text alone, without the error code line that stands at the
    // head of a database error's detail.
    EXPECT_EQ(messages_.shown[0].detail, "情報ファイルを書けません");
}

TEST_F(DataModuleTest, FileManagementDatabaseIsOptional) {
    // The missing database gives false without a message, so a caller can carry on without it.
    EXPECT_FALSE(dm_->fnFileManConnected(""));
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DataModuleTest, InstallationWideRightComesWithTheSystemDefinition) {
    // The flag must be in the table before fnGetSysDef runs, because the right is taken from the
    // loaded record and not looked up on each question.
    ExecSystem("UPDATE SYSTEMINI SET RESERVE1=1 WHERE REC=20");
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    ASSERT_TRUE(dm_->fnGetSysDef());
    // Level 1 gives no right by itself, and the next line takes away the licence. What remains is
    // the installation-wide flag, so a true result can come from nowhere else.
    SystemDef().JobLevel = 1;
    SystemDef().OperatorCode = 100000011;  // no licence of its own
    EXPECT_TRUE(dm_->HasDataRight());      // decided without the dataset
}

// Writes each call as one line of text, with a word for each flag that is set and " connected" if
// the dataset was open at that moment. The order of events can then be checked with one
// comparison.
class RecordingLink final : public IDataInfoLink {
public:
    void DatasetOpened(TDM& dm, const std::string& folder) override {
        calls.push_back("open " + folder + (dm.IBDatabaseDAT.Connected() ? " connected" : ""));
    }
    void DatasetClosing(TDM& dm, const std::string& folder, bool writeInfo, bool updateList) override {
        calls.push_back("close " + folder + (writeInfo ? " info" : "") + (updateList ? " list" : "") +
                        (dm.IBDatabaseDAT.Connected() ? " connected" : ""));
    }
    std::vector<std::string> calls;
};

TEST_F(DataModuleTest, DataListLinkSeesTheOpenDatasetAndTheListRuleOfLaunchMode) {
    RecordingLink link;
    dm_->SetDataInfoLink(&link);
    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), true));
    // The empty folder means the dataset that is open, and the link receives its real folder name.
    // It is called before the database is closed, hence " connected" in the recorded line.
    dm_->AccDatDisconnect("", true, true);
    // Opened with the link argument off, so no second "open" line is expected.
    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), false));
    // In this launch mode the list is not updated even when the caller asks for it, which is why
    // the last expected line has " info" but not " list".
    SetLaunchMode(kLaunchByProgram1);
    dm_->AccDatDisconnect(DataFolder(), false, true);  // nothing to do
    // The dataset is already closed by now, yet the info request still reaches the link. The
    // recorded line therefore lacks " connected".
    dm_->AccDatDisconnect(DataFolder(), true, true);
    dm_->SetDataInfoLink(nullptr);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"open " + DataFolder() + " connected",
                                                    "close " + DataFolder() + " info list connected",
                                                    "close " + DataFolder() + " info"}));
}

TEST_F(DataModuleTest, DatasetInUseIsSeenAttachedUntilItIsClosedForTheCheck) {
    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), false));
    // The third argument keeps the module's own connection open during the look, and that
    // connection counts as use, so the answer is true.
    EXPECT_TRUE(dm_->AccDatInConnection(1, "", true, DataFolder()));
    // Not keeping the connection: it is closed for the look and reopened.
    EXPECT_FALSE(dm_->AccDatInConnection(1, "", false, DataFolder()));
    // The look without the own connection must put things back as they were, or the caller would
    // go on with a closed dataset.
    EXPECT_TRUE(dm_->IBDatabaseDAT.Connected());
    // A folder without a dataset, like the blank folder on the next line, counts as not in use and
    // is not an error.
    EXPECT_FALSE(dm_->AccDatInConnection(1, "", true, (Folder() / "none").string()));
    EXPECT_FALSE(dm_->AccDatInConnection(1, "", true, "  "));
    // Reports each unexpected message with its text and detail, which says more in a failed run
    // than a bare check for an empty list.
    for (const auto& m : messages_.shown) ADD_FAILURE() << m.text << "\n" << m.detail;
}

TEST_F(DataModuleTest, DropDatabaseRemovesTheDatasetFile) {
    // The drop needs no open dataset beforehand; the method makes its own connection from the host
    // and folder.
    ASSERT_TRUE(dm_->AccDatDropDatabase("", DataFolder()));
    EXPECT_FALSE(std::filesystem::exists(platform::JoinRemotePath(DataFolder(), "xracc.fdb")));
    // The file is gone after the first drop, so the second one fails, and only that failure is
    // shown.
    EXPECT_FALSE(dm_->AccDatDropDatabase("", DataFolder()));
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, std::string(msg::kAccDatDropFailed) + "\r\r[詳細情報]");
}

// ---- system definition -----------------------------------------------------

TEST_F(DataModuleTest, FirstSystemDefinitionIsCreatedWithDefaultsAndWrittenBack) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    // A left-over value that loading must overwrite. Without it, the empty path expected below
    // would prove nothing.
    SystemDef().DataPath = "/previous";
    ASSERT_TRUE(dm_->fnGetSysDef());
    EXPECT_EQ(SystemDef().DataPath, "");  // a new operator has used no dataset yet
    // A reference to the module's own record, so it shows the values loaded by the call above
    // without a copy.
    const TSysDefRec& r = dm_->SysDefRec;
    EXPECT_EQ(r.ColHeaderColor, 14408667);
    EXPECT_EQ(r.ActiveColor, 2386943);
    EXPECT_EQ(r.SankakuPlus, 1);
    EXPECT_EQ(r.ColHeaderGradColor1, 16777215);
    EXPECT_EQ(r.OfficeName, "サンプル会計事務所");
    EXPECT_EQ(r.OfficeTel, "03-0000-0000");
    EXPECT_FALSE(r.EveryDatasetAllowed);
    EXPECT_EQ(r.SettingInt("データ破損チェック区"), 1);
    EXPECT_EQ(r.SettingInt("消費税コード印刷区分"), 1);
    EXPECT_EQ(std::get<std::string>(r.Settings.at("試算表タイトル")), "試　算　表");
    // The key must be absent altogether. Asking for the count tells this apart from a setting that
    // is stored as 0.
    EXPECT_EQ(r.Settings.count("次項目移動区分"), 0u);  // alternative variants only
    // First use stores the entry settings; the damage check is group-wide.
    EXPECT_EQ(QuerySystem("SELECT STEXT FROM SYSREG WHERE OPCODE=100000010 AND SCODE='摘要＿自動開く区分'"),
              (std::vector<std::vector<std::string>>{{"1"}}));
    EXPECT_EQ(QuerySystem("SELECT STEXT FROM SYSREG WHERE OPCODE=100009999 AND SCODE='データ破損チェック区'"),
              (std::vector<std::vector<std::string>>{{"1"}}));

    // Edits through this reference land directly in the record that fnPutSysDef saves.
    TSysDefRec& w = dm_->SysDefRec;
    w.DataDir = DataFolder();
    w.Reserve4Options[9] = true;  // era display
    w.Reserve4Options[6] = true;
    w.Reserve4ThreeWay = 2;
    w.Reserve2Options[2] = true;
    w.Settings["元帳付箋マーク出力区"] = std::int32_t{1};
    w.Settings["データ破損チェック区"] = std::int32_t{0};  // never written back
    ASSERT_TRUE(dm_->fnPutSysDef());
    // Saving packs the separate options into one number. Options 9 and 6 give bits 9 and 6, and
    // the three-way value 2 gives bit 5: 512 + 64 + 32 = 608.
    EXPECT_EQ(w.Reserve4, (1 << 9) | (1 << 6) | (1 << 5));
    EXPECT_EQ(w.Reserve2, 1 << 2);

    // Clears the record in memory, so that whatever the checks below find must have come back from
    // the database.
    dm_->SysDefRec = TSysDefRec{};
    ASSERT_TRUE(dm_->fnGetSysDef());
    EXPECT_EQ(SystemDef().DataPath, DataFolder());
    EXPECT_TRUE(EraDisplayOption());
    EXPECT_EQ(dm_->SysDefRec.Reserve4ThreeWay, 2);
    EXPECT_EQ(dm_->SysDefRec.SettingInt("元帳付箋マーク出力区"), 1);
    // The 0 set above existed only in memory. Loading finds the stored group-wide value again,
    // which is still 1.
    EXPECT_EQ(dm_->SysDefRec.SettingInt("データ破損チェック区"), 1);
    // Reserve4 bit 7 is the default of the ledger's last-line option.
    EXPECT_EQ(dm_->SysDefRec.SettingInt("元帳最終行残高出力区"), 0);  // stored before bit 7 was set
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DataModuleTest, SystemDefinitionWithoutConnectionIsReportedAndLogged) {
    // Called before any connection is made. The failure is reported by the method itself, so the
    // caller only has to test the result.
    EXPECT_FALSE(dm_->fnGetSysDef());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, std::string(msg::kGetSysDefFailed) + "\r\r[詳細情報]");
    EXPECT_NE(ReadFile(LogDir() / "ErrFbAccess.txt").find("Error=TDM.fnGetSysDef ["), std::string::npos);
}

TEST_F(DataModuleTest, DeleteLogonInfoRemovesTheRecordOfTheLaunchModesOperatorCode) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    // Two records on the same computer that differ only in operator code, so the test shows which
    // code each launch mode deletes.
    ExecSystem("INSERT INTO LOGONUSERLIST(OPCODE,GROUPID,PCNAME) VALUES(100000010,10000,'TESTPC')");
    ExecSystem("INSERT INTO LOGONUSERLIST(OPCODE,GROUPID,PCNAME) VALUES(100000002,10000,'TESTPC')");
    dm_->DeleteLogonInfo();
    EXPECT_EQ(QuerySystem("SELECT OPCODE FROM LOGONUSERLIST"), (std::vector<std::vector<std::string>>{{"100000002"}}));
    // In cash book mode the record belongs to code 100000002 instead of the operator's own
    // 100000010, so the second deletion empties the table.
    SetLaunchMode(kLaunchCashBook);
    dm_->DeleteLogonInfo();
    EXPECT_TRUE(QuerySystem("SELECT OPCODE FROM LOGONUSERLIST").empty());
}

// ---- per-operator settings --------------------------------------------------

TEST_F(DataModuleTest, SysRegReadsStoredTextsByTypeAndInsertsMissingDefaults) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    struct Case {
        const char* key;
        const char* stored;
        std::string_view type;
        TRegValue expected;
    };
    // Empty stored text reads as one blank for a text and as 0 for an integer, and unreadable
    // digits also give 0. Currency is rounded to whole units, so 1234.5 becomes 1235. A float is
    // not a supported type and gives the error text instead of a number.
    const Case cases[] = {
        {"K1", "", kRegTypeText, std::string(" ")},
        {"K2", "", kRegTypeInteger, std::int32_t{0}},
        {"K3", "true", kRegTypeBool, false},  // exactly "TRUE" only, unlike the dataset store
        {"K4", "TRUE", kRegTypeBool, true},
        {"K5", "42", kRegTypeInteger, std::int32_t{42}},
        {"K6", "abc", kRegTypeInteger, std::int32_t{0}},
        {"K7", "2024/03/31", kRegTypeDate, TDate(2024, 3, 31)},
        {"K8", "1234.5", kRegTypeCurrency, Currency::FromUnits(1235)},
        {"K9", "1.5", kRegTypeFloat, std::string(kRegDataTypeError)},
    };
    for (const Case& c : cases) {
        // The stored type is a meaningless 'x' on purpose: reading goes by the type the caller
        // asks for, not by the one in the row.
        ExecSystem(std::string("INSERT INTO SYSREG(OPCODE,SCODE,STYPE,STEXT) VALUES(100000010,'") + c.key + "','x','" +
                   c.stored + "')");
        // The default "9" appears in none of the expected values, so a row that was overlooked
        // would show up as a mismatch.
        EXPECT_EQ(dm_->funcGetSysReg(c.key, c.type, "9"), c.expected) << c.key;
    }
    // A missing key is stored with its default, which later reads find.
    EXPECT_EQ(dm_->funcGetSysReg("新規", kRegTypeInteger, 20001, "7"), TRegValue{std::int32_t{7}});
    // The row is created under the operator code passed in the call, with the type name and the
    // default as text.
    EXPECT_EQ(QuerySystem("SELECT STYPE,STEXT FROM SYSREG WHERE OPCODE=20001 AND SCODE='新規'"),
              (std::vector<std::vector<std::string>>{{"整数", "7"}}));
    // The row now exists, so the new default 8 is ignored and the stored 7 is returned.
    EXPECT_EQ(dm_->funcGetSysReg("新規", kRegTypeInteger, 20001, "8"), TRegValue{std::int32_t{7}});
}

TEST_F(DataModuleTest, SysRegStoresTheTypedTextsAndKeepsTheFirstType) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    ASSERT_TRUE(dm_->funcPutSysReg("論理", kRegTypeBool, TRegValue{true}));
    // An empty date is a valid value and is stored as empty text, not refused.
    ASSERT_TRUE(dm_->funcPutSysReg("日付", kRegTypeDate, TRegValue{TDate{}}));
    // The amount is stored as a whole number without its fraction, so this value ends up as "-1".
    ASSERT_TRUE(dm_->funcPutSysReg("金額", kRegTypeCurrency, TRegValue{Currency::FromRaw(-12345)}));
    ASSERT_TRUE(dm_->funcPutSysReg("整数", kRegTypeInteger, TRegValue{std::int32_t{-5}}));
    // Writing to an existing key replaces only the text. The row keeps the type it was created
    // with, although this call names another one.
    ASSERT_TRUE(dm_->funcPutSysReg("整数", kRegTypeText, TRegValue{std::string("更新")}));
    EXPECT_EQ(QuerySystem("SELECT SCODE,STYPE,STEXT FROM SYSREG WHERE OPCODE=100000010 ORDER BY SCODE"),
              (std::vector<std::vector<std::string>>{{"金額", "金額", "-1"},  // Shift-JIS order
                                                     {"整数", "整数", "更新"},
                                                     {"日付", "日付", ""},
                                                     {"論理", "論理", "TRUE"}}));
    // The value must be of the type that is named. A string is refused for an integer even if it
    // holds digits, and nothing is converted.
    EXPECT_THROW(dm_->funcPutSysReg("x", kRegTypeInteger, TRegValue{std::string("1")}), ERegValueError);
    // A float is refused on writing even with a matching value. Reading one gives an error text
    // instead, so the two directions fail differently.
    EXPECT_THROW(dm_->funcPutSysReg("x", kRegTypeFloat, TRegValue{1.5}), ERegValueError);
}

// ---- SYSTEMINI and eras ------------------------------------------------------

TEST_F(DataModuleTest, SystemIniRowsAreReadInsertedAndUpdated) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    TSystemIniRec rec;
    rec.REC = 77;
    // A marker that must disappear. It shows that a missing row clears the record and still counts
    // as success.
    rec.RESERVE1 = 99;
    ASSERT_TRUE(dm_->GetSysIni(rec));
    EXPECT_EQ(rec.RESERVE1, 0);  // cleared: no such row

    // The values follow the order of the members: REC, RESERVE1 to RESERVE5, then SSTR.
    TSystemIniRec put{77, 1, 2, 3, 4, 5, "A=1"};
    ASSERT_TRUE(dm_->SetSysIni(put));
    put.RESERVE5 = 50;
    put.SSTR = "A=2";
    // Row 77 exists since the first call, so this one must update it and not insert a second.
    ASSERT_TRUE(dm_->SetSysIni(put));
    // A fresh record with only the key set, so the values compared below can come only from the
    // table.
    TSystemIniRec got;
    got.REC = 77;
    ASSERT_TRUE(dm_->GetSysIni(got));
    EXPECT_EQ(std::make_tuple(got.RESERVE1, got.RESERVE4, got.RESERVE5, got.SSTR), std::make_tuple(1, 4, 50, "A=2"));
}

TEST_F(DataModuleTest, SystemIniFailureInsideTheCallersTransactionTravels) {
    TSystemIniRec rec;
    rec.REC = 10;
    EXPECT_FALSE(dm_->GetSysIni(rec));  // not connected, nothing started: false
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    // The transaction now belongs to the test. The method must work inside it and leave its end to
    // the one who started it.
    dm_->IBTransactionDEF.StartTransaction();
    // Firebird runs table changes inside a transaction, so dropping the column makes the next read
    // fail, and the rollback at the end brings it back.
    dm_->IBDatabaseDEF.ExecuteImmediate(dm_->IBTransactionDEF, "ALTER TABLE SYSTEMINI DROP SSTR");
    // Inside the caller's transaction the error is thrown instead of turned into false, because
    // only the caller can decide whether to roll back its work.
    EXPECT_THROW(dm_->GetSysIni(rec), fb::EIBError);
    EXPECT_TRUE(dm_->IBTransactionDEF.InTransaction());
    dm_->IBTransactionDEF.Rollback();
}

TEST_F(DataModuleTest, EraTableComesFromTheSystemDatabaseNewestFirst) {
    // The era table is shared by the whole process. It is emptied first so that entries from an
    // earlier load cannot satisfy the checks.
    GengoTable().clear();
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    dm_->LoadGengo();
    // An ASSERT, because the checks below index the table up to element 4.
    ASSERT_EQ(GengoTable().size(), 5u);
    EXPECT_EQ(GengoTable()[0].name, "令和");
    EXPECT_EQ(GengoTable()[0].start, TDate(2019, 5, 1));
    EXPECT_EQ(GengoTable()[0].firstYear, 2019);
    EXPECT_EQ(GengoTable()[4].sign, "M");
}

TEST_F(DataModuleTest, EraTableFallsBackToTheBuiltInErasWhenUnreadable) {
    GengoTable().clear();
    dm_->LoadGengo();  // not connected
    ASSERT_FALSE(GengoTable().empty());
    // The newest era comes first, so the last element is the oldest one, here as in the table read
    // from the database.
    EXPECT_EQ(GengoTable().back().name, "明治");
}

// ---- the dataset's settings --------------------------------------------------

TEST_F(DataModuleTest, BasicSettingsOfACorporationAndWhatDerivesFromThem) {
    ExecCompany("INSERT INTO ACCTOTALNAME(KGROUP,MB_JIGYOU,PLUSNAME) VALUES('5880',0,'当期純利益')");
    ExecCompany("INSERT INTO ACCTOTALNAME(KGROUP,MB_JIGYOU,PLUSNAME) VALUES('5880',1,'当期純利益（医）')");
    ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
    ASSERT_TRUE(dm_->fnGetAccInfo());
    // The record is filled in one go by fnGetAccInfo. The checks below cover both plain columns
    // and values worked out from them.
    const TACCINF& a = dm_->AccInf;
    const sample::CompanyProfile p = sample::ProfileOf(CompanyKind::Corporation);
    EXPECT_EQ(a.SHOUGOU, TColumnValue::FromText(p.shougou));
    EXPECT_EQ(a.DataTypeName, "法人");
    EXPECT_EQ(a.CodeTypeName, "");
    EXPECT_EQ(a.KISHU, p.kishu);
    EXPECT_EQ(a.SIME, 99);
    EXPECT_FALSE(a.MedicalMode);
    EXPECT_EQ(a.DataStartCell, 0);
    EXPECT_EQ(a.DataEndCell, 15);
    EXPECT_EQ(a.KaisiMonthIndex, 0);
    EXPECT_EQ(a.KimatuMonthIndex, 11);
    // Entry 1 is one year back and entry 2 two years back. The end of entry 2, 2022-03-31, is the
    // day before the start of entry 1, so the years join without a gap.
    EXPECT_EQ(a.Years[1].Start, TDate(2022, 4, 1));
    EXPECT_EQ(a.Years[1].End, TDate(2023, 3, 31));
    EXPECT_EQ(a.Years[2].End, TDate(2022, 3, 31));
    EXPECT_EQ(a.TotalNames[0], "当期純利益（医）");  // the last row of the group
    EXPECT_EQ(a.TotalNames[1], "");
    // FindFixedAccount returns a null pointer for an unknown name, so this ASSERT guards the
    // dereference on the next line.
    ASSERT_NE(a.FindFixedAccount("現金"), nullptr);
    EXPECT_EQ(a.FindFixedAccount("現金")->KCODE, "1110");
    EXPECT_EQ(a.FindFixedAccount("裏書手形")->USERCODE, "116");
    EXPECT_EQ(a.FindFixedAccount("事業主貸"), nullptr);  // individuals only
    EXPECT_EQ(a.BumonCount, 2);
    EXPECT_EQ(std::make_tuple(a.VerMajor, a.VerMinor1, a.VerMinor2),
              std::make_tuple(p.verMajor, p.verMinor1, p.verMinor2));
    EXPECT_EQ(a.KamokuCodeKeta, 3);
    EXPECT_EQ(a.KobetsuGenkaName, "個別原価");
    EXPECT_EQ(a.PrintKikanStart, TDate{});
    // Items the dataset lacked were stored with their defaults.
    EXPECT_EQ(QueryCompany("SELECT ATEXT FROM ACCREG WHERE AGROUP='通信設定' AND ACODE='クラウド区分'"),
              (std::vector<std::vector<std::string>>{{"0"}}));
    // Loading the settings must finish its own transaction, also on this path where it has stored
    // missing defaults.
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
    EXPECT_TRUE(messages_.shown.empty());
}

// Within an export the settings come from whole-table reads kept for it:
// they are the ones read statement by statement without one.
TEST_F(DataModuleTest, AnExportReadsTheSameSettingsFromItsWholeTableReads) {
    ExecCompany("INSERT INTO ACCTOTALNAME(KGROUP,MB_JIGYOU,PLUSNAME) VALUES('5880',0,'当期純利益')");
    ExecCompany("INSERT INTO ACCTOTALNAME(KGROUP,MB_JIGYOU,PLUSNAME) VALUES('5880',1,'当期純利益（医）')");
    ExecCompany("INSERT INTO ACCTOTALNAME(KGROUP,MB_JIGYOU,PLUSNAME,MINUSNAME) VALUES('5580',0,'営業利益','営業損失')");
    // Opens the dataset, flattens the settings into a list of strings and closes it again. Running
    // the same steps with and without an export lets two lists be compared as a whole.
    const auto read = [&] {
        EXPECT_TRUE(dm_->fnAccDatConnected("", "", false));
        EXPECT_TRUE(dm_->fnGetAccInfo());
        // A copy, so the strings below are built from one fixed state of the record.
        const TACCINF a = dm_->AccInf;
        std::vector<std::string> seen(a.TotalNames.begin(), a.TotalNames.end());
        for (const TACCINF::TFixedAccount& f : a.FixedAccounts) seen.push_back(f.Name + "=" + f.KCODE + "/" + f.USERCODE);
        seen.push_back(std::to_string(a.BumonCount));
        seen.push_back(std::to_string(a.VerMajor) + "." + std::to_string(a.VerMinor1) + "." +
                       std::to_string(a.VerMinor2));
        for (const std::int32_t n : {a.KakoMeisaiTorikomi, a.GassanDataKubun, a.KamokuCodeKeta, a.HojoCodeKeta,
                                     a.CloudKubun, a.Teiritsu250})
            seen.push_back(std::to_string(n));
        seen.push_back(a.KobetsuGenkaName + "|" + a.DataPassword + "|" + a.DataPasswordV2);
        // Asks for a minus name, a plus name and a group that does not exist, so the single
        // lookups are compared too, including the empty result.
        seen.push_back(dm_->fnGetAccTotalName("5580", "MINUSNAME") + "|" + dm_->fnGetAccTotalName("5880", "PLUSNAME") +
                       "|" + dm_->fnGetAccTotalName("9999", "PLUSNAME"));
        dm_->AccDatDisconnect("", false, false);
        return seen;
    };
    // The reading without an export comes first and serves as the reference.
    const std::vector<std::string> plain = read();
    // Two almost empty lists would also be equal, so the reference must be shown to hold real
    // content before the comparison.
    ASSERT_GT(plain.size(), 10u);
    EXPECT_EQ(plain[0], "当期純利益（医）");
    std::vector<std::string> inExport;
    {
        // The export lasts as long as this object. The surrounding braces end it before the checks
        // that follow.
        const TExportReads reads(*dm_);
        inExport = read();
    }
    EXPECT_EQ(inExport, plain);
    // Inside an export the close in the lambda leaves the dataset attached. That it is closed here
    // is the work of the export's end.
    EXPECT_FALSE(dm_->IBDatabaseDAT.Connected());
    EXPECT_TRUE(messages_.shown.empty());
}

// Within an export the look at a dataset before it is opened (its state,
// its description) and the open are one attachment; the reads of each
// database go in one transaction, committed when the export ends; an
// attachment the export never opened is closed with it. Without an export
// each open attaches anew.
TEST_F(DataModuleTest, AnExportOpensTheDatasetItLookedAtOnTheSameAttachment) {
    // Returns the engine's numbers for the current attachment and transaction. Two equal pairs
    // mean that neither was renewed in between.
    const auto connection = [&] {
        // Within an export a transaction is already running, and the guard's commit must leave it
        // open. Otherwise the second call there would return another transaction number.
        fb::TIBTransactionGuard guard(dm_->IBTransactionDAT);
        fb::TIBSQL q(dm_->IBDatabaseDAT, dm_->IBTransactionDAT);
        // RDB$DATABASE is a system table with exactly one row, so the query returns one pair of
        // numbers.
        q.SetSQL("SELECT CURRENT_CONNECTION, CURRENT_TRANSACTION FROM RDB$DATABASE");
        q.ExecQuery();
        const std::pair<std::string, std::string> ids{q.Fields(0).AsString(), q.Fields(1).AsString()};
        q.Close();
        guard.Commit();
        return ids;
    };
    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), false));
    const auto first = connection();
    dm_->AccDatDisconnect(DataFolder(), false, false);
    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), false));
    // Compares only the attachment numbers, since the transaction number would differ between two
    // calls anyway.
    EXPECT_NE(connection().first, first.first);
    dm_->AccDatDisconnect(DataFolder(), false, false);
    EXPECT_FALSE(dm_->IBDatabaseDAT.Connected());

    {
        const TExportReads reads(*dm_);
        ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), false));
        const auto looked = connection();
        dm_->AccDatDisconnect(DataFolder(), false, false);
        // A close without the info flag only puts the attachment aside during an export, so that
        // the coming open can take it over.
        EXPECT_TRUE(dm_->IBDatabaseDAT.Connected());
        ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), false));
        EXPECT_EQ(connection(), looked);  // the same attachment, the same transaction
        EXPECT_TRUE(dm_->IBTransactionDAT.InTransaction());
        // The info flag marks the real close, which ends the attachment even though the export is
        // still running.
        dm_->AccDatDisconnect(DataFolder(), true, false);  // the export's close
        EXPECT_FALSE(dm_->IBDatabaseDAT.Connected());
    }
    {
        const TExportReads reads(*dm_);
        ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), false));
        dm_->AccDatDisconnect(DataFolder(), false, false);
        EXPECT_TRUE(dm_->IBDatabaseDAT.Connected());
    }  // refused after the look, say: never opened
    // The dataset was closed only for show and not opened again, so the end of the export has to
    // drop the attachment and its transaction.
    EXPECT_FALSE(dm_->IBDatabaseDAT.Connected());
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DataModuleTest, OlderDataVersionLacksLaterColumnsWhichReadAsZero) {
    // Builds the books a second time, now in the older form. It replaces the current ones that
    // SetUp made.
    SetUpBooks({CompanyKind::Corporation}, FixtureTarget{}, true, true);
    ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
    // Confirms first that the column and the table are really missing, so the checks after loading
    // test the handling of an older dataset.
    EXPECT_FALSE(dm_->fnExistence_Field("ACCDEF1", "KESSAN_KIKAN"));
    EXPECT_FALSE(dm_->fnExistence_Table("TUSIN_ID"));
    ASSERT_TRUE(dm_->fnGetAccInfo());
    // A column the dataset does not have is treated like one that holds NULL, and loading still
    // succeeds.
    EXPECT_TRUE(dm_->AccInf.KESSAN_KIKAN.IsNull());
    EXPECT_TRUE(dm_->AccInf.GENKA_HWORD[5].IsNull());
    EXPECT_EQ(dm_->AccInf.VerMajor, 6);
    // No communication account without its table, and nothing to report.
    EXPECT_EQ(dm_->AccInf.TusinHolder, "");
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DataModuleTest, CommunicationAccountIsReadWhereItsTableIs) {
    // The table already has its row 1 in the sample books, so an update is enough to give it an
    // account.
    ExecCompany("UPDATE TUSIN_ID SET HOLDER='H0001', PASWORD='pw' WHERE REC=1");
    ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
    ASSERT_TRUE(dm_->fnGetAccInfo());
    EXPECT_EQ(dm_->AccInf.TusinHolder, "H0001");
    EXPECT_EQ(dm_->AccInf.TusinPassword, "pw");
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DataModuleTest, ExistenceTestsCompareNamesAsStored) {
    ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
    EXPECT_TRUE(dm_->fnExistence_Table("ACCDEF1"));
    // The engine stores unquoted names in upper case and the test compares them exactly, so
    // callers must pass upper case.
    EXPECT_FALSE(dm_->fnExistence_Table("accdef1"));
    EXPECT_FALSE(dm_->fnExistence_Table("NOSUCHTABLE"));
    EXPECT_TRUE(dm_->fnExistence_Field("ACCDEF1", "KESSAN_KIKAN"));
    EXPECT_FALSE(dm_->fnExistence_Field("ACCDEF1", "NOSUCHFIELD"));
}

TEST_F(DataModuleTest, UnsupportedDatasetsAndEmptyBasicSettingsAreRefused) {
    struct Case {
        const char* update;
        std::string detail;
    };
    // Each row leads to a different refusal. Data type 1 with code type 2 counts as an unsupported
    // data type though the detail names the code type, data type 3 with code type 2 as an
    // unsupported code type, and 4 is no known data type.
    const Case cases[] = {
        {"UPDATE ACCDEF1 SET DATATYPE=1, CODETYPE=2", std::string(msg::kDataTypeUnsupported) + "(CodeType=2)"},
        {"UPDATE ACCDEF1 SET DATATYPE=3, CODETYPE=2", std::string(msg::kCodeTypeUnsupported) + "(CodeType=2)"},
        {"UPDATE ACCDEF1 SET DATATYPE=4", std::string(msg::kDataTypeUnsupported) + "(DataType=4)"},
        {"DELETE FROM ACCDEF1", msg::kAccDef1Missing},
        {"ALTER TABLE ACCDEF1 DROP SERIAL", fb::FormatMessage(msg::kAccDef1ColumnMissing, "SERIAL")},
    };
    for (const Case& c : cases) {
        // New books for each case, because the statement of the case before has made the dataset
        // unusable.
        SetUp();
        ExecCompany(c.update);
        // Opening still succeeds with such a dataset. The refusal comes only when its settings are
        // read.
        ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
        EXPECT_FALSE(dm_->fnGetAccInfo()) << c.update;
        ASSERT_EQ(messages_.shown.size(), 1u) << c.update;
        EXPECT_EQ(messages_.shown[0].text, std::string(msg::kGetAccInfoFailed) + "\r\r[詳細情報]");
        EXPECT_EQ(messages_.shown[0].detail, c.detail);
        // A refusal halfway through the reading must not leave its transaction open.
        EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
        // The number of messages is checked against 1 in each case, so the list must start empty.
        messages_.shown.clear();
    }
}

// Descriptive columns keep the form the dataset declares; the columns the
// program computes with are read by their meaning whatever their type.
TEST_F(DataModuleTest, DescriptiveColumnsAreKeptAsDeclared) {
    struct Case {
        const char* column;
        const char* type;
        const char* value;
        // A pointer to the member of TACCINF that belongs to the column, so one loop can check a
        // different field in each case.
        TColumnValue TACCINF::*member;
        TColumnValue::TKind kind;
        const char* text;
    };
    using K = TColumnValue::TKind;
    // The text follows the declared type: leading zeros of a text stay, the padding of a CHAR
    // goes, a number shows all its declared decimals so 1.5 becomes "1.50", and a date is written
    // with slashes. NULL keeps a kind of its own and gives empty text.
    const Case cases[] = {
        {"GYOUSHU", "VARCHAR(40)", "'卸売業'", &TACCINF::GYOUSHU, K::Text, "卸売業"},
        {"TANTOU", "CHAR(8)", "'0012'", &TACCINF::TANTOU, K::Text, "0012"},
        {"SHOUGOU", "BIGINT", "12345", &TACCINF::SHOUGOU, K::Number, "12345"},
        {"SDAI_HASUU1", "NUMERIC(15,2)", "1.5", &TACCINF::SDAI_HASUU1, K::Number, "1.50"},
        {"KANSA_DATE", "DATE", "'2024-05-31'", &TACCINF::KANSA_DATE, K::Date, "2024/05/31"},
        {"KANSA_LOCK", "INTEGER", "NULL", &TACCINF::KANSA_LOCK, K::Null, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const std::string& sql : sample::RetypeColumnStatements("ACCDEF1", c.column, c.type, c.value))
            ExecCompany(sql);
        // A tax rate kept as text still counts as a rate.
        ExecCompany("ALTER TABLE ACCDEF1 ALTER COLUMN NEW_TAX_RATE1 TYPE VARCHAR(20)");
        // The rate is written as text into the retyped column. It is read as a number and rounded,
        // so "9.6" is expected as 10 below.
        ExecCompany("UPDATE ACCDEF1 SET NEW_TAX_RATE1='9.6'");
        ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
        ASSERT_TRUE(dm_->fnGetAccInfo()) << c.column;
        // The inner parentheses are required, because a call binds more tightly than the .*
        // operator.
        EXPECT_EQ((dm_->AccInf.*c.member).Kind(), c.kind) << c.column;
        EXPECT_EQ((dm_->AccInf.*c.member).Text(), c.text) << c.column;
        EXPECT_EQ(dm_->AccInf.NEW_TAX_RATE[0], 10) << c.column;
        EXPECT_TRUE(messages_.shown.empty()) << c.column;
    }
}

TEST_F(DataModuleTest, IndividualClinicDatasetIsNamedByBothTypes) {
    ExecCompany("UPDATE ACCDEF1 SET DATATYPE=2, CODETYPE=3");
    ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
    ASSERT_TRUE(dm_->fnGetAccInfo());
    EXPECT_EQ(dm_->AccInf.DataTypeName, "個人");
    EXPECT_EQ(dm_->AccInf.CodeTypeName, "クリニック");
    // This account exists only for individuals, so finding it shows that the fixed accounts follow
    // the data type.
    EXPECT_NE(dm_->AccInf.FindFixedAccount("元入金"), nullptr);
}

TEST(DataAndCodeTypes, NamesOfEveryAllowedCombination) {
    struct Case {
        int dataType, codeType;
        const char* combined;
    };
    // Only the individual type is joined with its code type by a slash. The other two allow code
    // type 1 alone and show just their own name.
    const Case cases[] = {{1, 1, "法人"},         {2, 1, "個人／一般"},
                          {2, 2, "個人／不動産"}, {2, 3, "個人／クリニック"},
                          {2, 4, "個人／農業"},   {3, 1, "医療法人"}};
    for (const Case& c : cases) EXPECT_EQ(TDM::GetDataCodeTypeName(c.dataType, c.codeType), c.combined);
    EXPECT_EQ(TDM::GetCodeTypeName(2, 3), "クリニック");
    // Data type 2 is valid in itself, but the pair with code type 5 is not, so asking for the data
    // type's name also checks the code type.
    EXPECT_THROW(TDM::GetDataTypeName(2, 5), EDataTypeError);
    EXPECT_THROW(TDM::GetCodeTypeName(0, 1), EDataTypeError);
    EXPECT_TRUE(TDM::IsIryouHoujinData(3, 1));
    EXPECT_FALSE(TDM::IsIryouHoujinData(2, 3));
}

TEST_F(DataModuleTest, TotalNameTakesOnlyKnownColumns) {
    ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
    // The column name cannot be passed as a statement parameter, so it is compared with the known
    // names and anything else throws before a statement runs.
    EXPECT_THROW(dm_->fnGetAccTotalName("5880", "PLUSNAME FROM ACCDEF1 --"), std::invalid_argument);
    ExecCompany("INSERT INTO ACCTOTALNAME(KGROUP,MB_JIGYOU,PLUSNAME,MINUSNAME) VALUES('5580',0,'営業利益','営業損失')");
    EXPECT_EQ(dm_->fnGetAccTotalName("5580", "MINUSNAME"), "営業損失");
    // The group is treated as a plain value, so its quote characters only make it a group that
    // matches nothing. The row inserted above matters here: if the text became part of the
    // condition, its name would come back instead of "".
    EXPECT_EQ(dm_->fnGetAccTotalName("5580' OR ''='", "PLUSNAME"), "");
}

TEST_F(DataModuleTest, DataVersionIsRowOneOrZeroes) {
    ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
    const sample::CompanyProfile p = sample::ProfileOf(CompanyKind::Corporation);
    const std::string expected =
        std::to_string(p.verMajor) + "." + std::to_string(p.verMinor1) + "." + std::to_string(p.verMinor2);
    dm_->IBTransactionDAT.StartTransaction();  // committed first, as the version must be current
    EXPECT_EQ(dm_->fnGetDataBaseVer(), expected);
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
    ExecCompany("DELETE FROM ACCVERSION WHERE REC=1");
    // A missing version row is not an error: the result is all zeroes and no message is shown.
    EXPECT_EQ(dm_->fnGetDataBaseVer(), "0.0.0");
    EXPECT_TRUE(messages_.shown.empty());

    dm_->AccDatDisconnect("", false, false);
    // Without a connection the result is the same "0.0.0", but this time a message appears. Only
    // the message tells a failure from a missing row.
    EXPECT_EQ(dm_->fnGetDataBaseVer(), "0.0.0");
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, std::string(msg::kGetDataBaseVerFailed) + "\r\r[詳細情報]");
}

TEST_F(DataModuleTest, DataRightByLevelFlagOrLicence) {
    ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
    SystemDef().JobLevel = 1;
    EXPECT_TRUE(dm_->HasDataRight());  // the sample operator holds a licence
    // Another operator code without a licence. At level 1 nothing else grants the right, which
    // gives the one false answer in this test.
    SystemDef().OperatorCode = 100000011;
    EXPECT_FALSE(dm_->HasDataRight());
    SystemDef().AllDataFlag = 1;
    EXPECT_TRUE(dm_->HasDataRight());
    // The flag is taken back so that the last check depends on the level alone.
    SystemDef().AllDataFlag = 0;
    SystemDef().JobLevel = 9;
    EXPECT_TRUE(dm_->HasDataRight());
}

// ---- damage check ------------------------------------------------------------

TEST(ValidationOutput, BlankLinesAreSound) {
    struct Case {
        std::vector<std::string> lines;
        bool sound;
    };
    // Empty output and lines of blanks or tabs count as sound. A single line with any other
    // content is enough for damage, whatever it says.
    const Case cases[] = {{{}, true},
                          {{"", "  ", "\t"}, true},
                          {{"", "Error: page 123 wrong type"}, false},
                          {{"Summary of validation errors"}, false}};
    for (const Case& c : cases) EXPECT_EQ(IsValidationOutputSound(c.lines), c.sound);
}

TEST_F(DataModuleTest, SoundDatasetValidatesAndStaysConnected) {
    ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
    EXPECT_TRUE(dm_->ValidateAccDat(kProtocolLocal, "", platform::JoinRemotePath(DataFolder(), "xracc.fdb")));
    // The dataset was open before the validation and must be open afterwards, so the caller can go
    // on working with it.
    EXPECT_TRUE(dm_->IBDatabaseDAT.Connected());
    // A missing file is not found damaged.
    EXPECT_TRUE(dm_->ValidateAccDat(kProtocolLocal, "", (Folder() / "none.fdb").string()));
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DataModuleTest, DamagedDatasetFailsValidation) {
    // Overwrite a page in the middle of the file (past the header pages).
    const std::string file = platform::JoinRemotePath(DataFolder(), "xracc.fdb");
    const auto size = std::filesystem::file_size(file);
    {
        // Opening for both reading and writing keeps the existing content, while writing alone
        // would empty the file. The block closes the stream, so the bytes are on disk before the
        // validation starts.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // The integer divisions round the middle of the file down to a multiple of 8192. For a
        // size of 3000000, half is 1500000, which holds 183 full pages, so writing starts at
        // 1499136.
        f.seekp(static_cast<std::streamoff>(size / 2 / 8192 * 8192));
        const std::string junk(8192, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    EXPECT_FALSE(dm_->ValidateAccDat(kProtocolLocal, "", file));
}

TEST_F(DataModuleTest, DamageCheckAsksTheHookOnlyWhenSwitchedOnOrForced) {
    int calls = 0;
    EXPECT_EQ(dm_->CheckDataDamage("", "", true, false), 1);  // no hook: sound
    // The hook answers "sound" for an empty folder and "damaged" for any other, so its result
    // shows whether the module filled in the folder.
    DataCheckHook() = [&calls](const std::string&, const std::string& folder, bool) {
        ++calls;
        return folder.empty() ? 1 : 0;
    };
    // Neither forced nor switched on, so the dataset passes as sound without the hook being asked.
    EXPECT_EQ(dm_->CheckDataDamage("", "", false, false), 1);  // setting not 1
    EXPECT_EQ(calls, 0);
    // The folder passed in is empty, yet the hook returned 0. It must have been given the folder
    // from the data path.
    EXPECT_EQ(dm_->CheckDataDamage("", "", true, false), 0);  // forced; folder from DataPath
    dm_->SysDefRec.Settings["データ破損チェック区"] = std::int32_t{1};
    EXPECT_EQ(dm_->CheckDataDamage("", "", false, true), 0);
    // The forced call and the one with the setting at 1 make 2 calls, and the call before them
    // added none.
    EXPECT_EQ(calls, 2);
}

// ---- error reports -----------------------------------------------------------

TEST_F(DataModuleTest, NetworkLossIsFatalAndEndsTheProgramOnce) {
    // This code means the connection to the server is lost. The caller's own message is replaced
    // by a fixed text, and the details stay empty.
    dm_->ReportDbError(MakeError(335544721), "TDM.Test", "ignored message");
    EXPECT_TRUE(FatalDbError());
    // The fixture counts the requests to end the program, so the test can continue after one.
    EXPECT_EQ(terminations_, 1);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, std::string(msg::kNetworkLost) + msg::kNoAutoStore);
    EXPECT_EQ(messages_.shown[0].detail, "");
    EXPECT_EQ(Lines(ReadFile(LogDir() / "ErrFbAccess.log")).size(), 2u);

    // Afterwards nothing is logged or shown, the program is only ended.
    dm_->ReportDbError(MakeError(335544344), "TDM.Test", "again");
    // A later error only asks again for the end. The message count stays 1 and the log stays at 2
    // lines.
    EXPECT_EQ(terminations_, 2);
    EXPECT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(Lines(ReadFile(LogDir() / "ErrFbAccess.log")).size(), 2u);
}

TEST_F(DataModuleTest, ConsistencyFailureShowsItsDescriptionWithTheEnding) {
    SetConnectKind(kConnectClientServer);
    // The message is empty, but this code is fatal, so its description is shown anyway together
    // with the ending text.
    dm_->ReportDbError(MakeError(335544333), "TDM.Test", "");
    EXPECT_TRUE(FatalDbError());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, std::string("（isc 内部のソフトウェア一貫性チェック）") + msg::kFatalEnding);
}

TEST_F(DataModuleTest, UnknownStatusCodeDescribesAsOneBlankAndEmptyMessageOnlyLogs) {
    // The code has no description and the text contains a carriage return, which would split a log
    // entry if it were written unchanged.
    dm_->ReportDbError(MakeError(335599999, "odd\rtwo lines"), "TDM.Test", "");
    EXPECT_TRUE(messages_.shown.empty());
    const std::vector<std::string> log = Lines(ReadFile(LogDir() / "ErrFbAccess.txt"));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].rfind("Error=TDM.Test [335599999] (", 0), 0u);
    // The first blank separates the SQLCODE from the description, and the second is the
    // description itself, so two blanks stand before the comma.
    EXPECT_NE(log[1].find(")  ,"), std::string::npos) << log[1];
    EXPECT_EQ(log[1].find('\r'), std::string::npos);
    EXPECT_EQ(terminations_, 0);
}

TEST_F(DataModuleTest, ShowIBErrorWritesTheBalanceEnginesErrorFiles) {
    dm_->AppVersion = "9.9.9";
    // The same error is reported twice, so that the file that is replaced can be told from the one
    // that grows.
    dm_->ShowIBError(MakeError(335544344), "試算表読込");
    dm_->ShowIBError(MakeError(335544344), "試算表読込");
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[0].text.rfind("試算表読込\rErrCode<335544344>  SQLCODE<-902>\r", 0), 0u);
    const std::string txt = ReadFile(Folder() / "prog" / "FB_ERROR.TXT");
    EXPECT_NE(txt.find("PG_VERSION[9.9.9]\n"), std::string::npos);
    EXPECT_NE(txt.find("Server[]\nDatabaseName[]\n"), std::string::npos);
    // The text file holds only the last report and the log holds both, so with equal reports the
    // log is the text file twice over.
    EXPECT_EQ(ReadFile(Folder() / "prog" / "FB_ERROR.LOG"), txt + txt);
    EXPECT_FALSE(FatalDbError());
}

// ---- files -------------------------------------------------------------------

TEST_F(DataModuleTest, FileOperationsRunLocallyInStandAloneKind) {
    const std::filesystem::path files = Folder() / "files";
    std::filesystem::create_directories(files);
    const std::string a = (files / "a.txt").string();
    const std::string b = (files / "b.txt").string();
    // The parent folder "sub" does not exist either, so MKDIR has to create both levels.
    const std::string d = (Folder() / "sub" / "dir").string();
    std::ofstream(a) << "x";
    EXPECT_TRUE(dm_->ServerFileOperation("FEXIST", a, ""));
    EXPECT_TRUE(dm_->ServerFileOperation("FCOPY", a, b));
    // A second copy replaces the first, whole.
    std::ofstream(a) << "the second";
    EXPECT_TRUE(dm_->ServerFileOperation("FCOPY", a, b));
    EXPECT_EQ(ReadFile(files / "b.txt"), "the second");
    // Only a.txt and b.txt may be in the folder, which shows that the copy removes whatever it
    // wrote on the way.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files), std::filesystem::directory_iterator()), 2) << "no temporary is left";
    EXPECT_FALSE(dm_->ServerFileOperation("FCOPY", (files / "missing.txt").string(), b));
    // A copy whose source is missing must fail before it touches the target, so the earlier
    // content is still there.
    EXPECT_EQ(ReadFile(files / "b.txt"), "the second");
    EXPECT_TRUE(dm_->ServerFileOperation("FDEL", a, ""));
    EXPECT_FALSE(dm_->ServerFileOperation("FEXIST", a, ""));
    EXPECT_TRUE(dm_->ServerFileOperation("FEXIST", b, ""));
    EXPECT_FALSE(dm_->ServerDirectoryTest("DEXIST", d));
    EXPECT_TRUE(dm_->ServerDirectoryTest("MKDIR", d));
    EXPECT_TRUE(dm_->ServerDirectoryTest("RMDIR", d));
    EXPECT_FALSE(dm_->ServerDirectoryTest("DEXIST", d));
    // An unknown operation throws, because false would look like an ordinary "no" or a failed file
    // operation.
    EXPECT_THROW(dm_->ServerFileOperation("FMOVE", a, b), std::invalid_argument);
}

// In the server kinds the system database answers, not this computer's
// file system (here the engine in this process plays the server: the host
// 127.0.0.1 names the database by its path).
TEST_F(DataModuleTest, FileOperationsAreAskedOfTheServerInServerKinds) {
    SetConnectKind(kConnectClientServer);
    SystemDef().ServerHost = "127.0.0.1";
    // The question goes through the system database, so that connection must be open before the
    // first file operation.
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    const std::string dataset = platform::JoinRemotePath(DataFolder(), "xracc.fdb");
    // From here on this computer and the server give different answers for the dataset, so the
    // result shows which of them was asked.
    std::filesystem::remove(dataset);
    const std::string local = (Folder() / "local.txt").string();
    std::ofstream(local) << "x";
    EXPECT_TRUE(dm_->ServerFileOperation("FEXIST", dataset, ""));  // the server still has it
    EXPECT_FALSE(dm_->ServerFileOperation("FEXIST", local, ""));   // only here
    EXPECT_TRUE(dm_->ServerDirectoryTest("DEXIST", DataFolder()));
    EXPECT_TRUE(messages_.shown.empty());
}

}  // namespace
}  // namespace rendo::db::testing
