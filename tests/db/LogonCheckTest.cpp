// ctest-labels: db
// The logon check on sample books: the server settings of the chosen kind,
// the operator code, the system database's own check and what a logon fills.
#include "db/LogonCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DbFixture.h"
#include "db/DataModuleMessages.h"
#include "db/SystemDef.h"
#include "db/fb/SqlTrace.h"
#include "platform/EnvGuard.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

namespace rendo::db::testing {
namespace {

using sample::CompanyKind;
using Rows = std::vector<std::vector<std::string>>;

// Starts from books without a company, as a logon needs only the system database. The operator
// settings that SetUpBooks filled are cleared again, so a value found after a logon was put there
// by that logon and not by the fixture.
class LogonCheckTest : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        SetUpBooks({}, FixtureTarget{});
        // Must be set before the first WriteSection, which takes the file's path from here.
        SystemDef().ServerIniFile = (Folder() / "xrzaimu.ini").string();
        SystemDef().OperatorCode = 0;
        SystemDef().OperatorName.clear();
        SystemDef().JobLevel = 0;
        WriteSection("LOCAL", {{"HOSTNAME", ""}, {"SYSDIR", SystemFolder()}});
        // Both defaults are deliberately in a case the logon does not keep: "quorvel" has to come
        // out as "QUORVEL" and "Default-Pw" as "default-pw".
        appInfo_.DbDefaultUser = "quorvel";
        appInfo_.DbDefaultPassword = "Default-Pw";
    }
    // Writes the file to disk at once, because RunLogonCheck is handed neither this object nor the
    // values and can reach them just through the path in the settings.
    void WriteSection(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values) {
        platform::TIniFile ini(SystemDef().ServerIniFile);
        ini.ReplaceSection(section, values);
        ini.UpdateFile();
    }
    // Fills a request as the dialog would, stand-alone unless told otherwise. The component name
    // matters for the failure message, which quotes it. The group text is left alone, so a test
    // that needs it builds its own request.
    TLogonOutcome Logon(const std::string& code, const std::string& password, bool clientServer = false) {
        TLogonRequest r;
        r.ClientServer = clientServer;
        r.OpCodeText = code;
        r.Password = password;
        r.ComponentName = "ミラトス連動コンポーネント";
        return RunLogonCheck(*dm_, r, appInfo_);
    }
    std::string LastMessage() const { return messages_.shown.empty() ? std::string() : messages_.shown.back().text; }

    TAppInfoRec appInfo_;
};

// Covers codes below 10, text that is no number, an empty field and a negative number. "12345" is
// refused as well, so being above 9 is not enough. The password is the right one throughout, which
// leaves the code as the sole reason.
TEST_F(LogonCheckTest, OperatorCodeOfNineOrLessIsRefusedWithoutTheDatabase) {
    for (const char* code : {"9", "0", "abc", "", "-10", "12345"}) {
        // Without this the message of the previous code could satisfy the check for the next one.
        messages_.shown.clear();
        const TLogonOutcome o = Logon(code, std::string(kOperatorPassword));
        EXPECT_EQ(o.Result, TLogonResult::Retry) << code;
        EXPECT_TRUE(o.FocusOperatorCode);
        EXPECT_EQ(LastMessage(), msg::kLogonWrongCode);
    }
    EXPECT_FALSE(dm_->IBDatabaseDEF.Connected());
}

TEST_F(LogonCheckTest, StandAloneLogonFillsTheOperatorAndRemembersTheKind) {
    // The leading blank is part of the test: " 10" has to be read as 10.
    const TLogonOutcome o = Logon(" 10", std::string(kOperatorPassword));
    ASSERT_EQ(o.Result, TLogonResult::LoggedOn) << LastMessage();
    const TSystemDef& sd = SystemDef();
    EXPECT_EQ(sd.OperatorCode, 100000010);  // group 10000 × 10000 + 10
    EXPECT_EQ(sd.RawOperatorCode, 10);
    EXPECT_EQ(sd.JobLevel, 9);
    EXPECT_FALSE(sd.OperatorName.empty());
    EXPECT_EQ(sd.DbUser, "QUORVEL");         // the default, upper-cased
    EXPECT_EQ(sd.DbPassword, "default-pw");  // the default, lower-cased
    EXPECT_EQ(sd.LocalDataDir, SystemFolder());
    EXPECT_EQ(ConnectKind(), kConnectStandalone);
    EXPECT_TRUE(dm_->IBDatabaseDEF.Connected());
    // Read over a second connection, so the row shows up only if the logon has committed it. It
    // carries the combined code, not the 10 that was typed.
    EXPECT_EQ(QuerySystem("SELECT OPCODE,PCNAME,APPVERSION FROM LOGONUSERLIST"), (Rows{{"100000010", "TESTPC", "2"}}));
    // SetUp writes just the LOCAL section, so this entry comes from the logon.
    EXPECT_EQ(platform::TIniFile(sd.ServerIniFile).ReadString("APPLICATION", "CONNECT"), "0");
    EXPECT_TRUE(messages_.shown.empty());
}

// The statement trace of a logon holds the system database's check of the
// operator, but neither the operator's password nor the database account's.
TEST_F(LogonCheckTest, StatementTraceOfALogonHoldsNoPassword) {
    const std::filesystem::path trace = Folder() / "logon.trace";
    {
        // The guard lives for this block alone, so the trace variable is set for the one logon and
        // the file is read after the guard has gone.
        test::EnvGuard env;
        env.Set(fb::kSqlTraceVariable, trace.string());
        ASSERT_EQ(Logon("10", std::string(kOperatorPassword)).Result, TLogonResult::LoggedOn) << LastMessage();
    }
    std::ifstream in(trace, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The arguments are the computer, the group, the typed code, the application version and the
    // password; the last must appear as the word "secret" in place of its value.
    EXPECT_NE(text.find("LOGONUSERTEST(?,?,?,?,?)\ttext:TESTPC\tint32:10000\tint32:10\tint32:2\tsecret\n"),
              std::string::npos)
        << text;
    // The account's password is looked for in both spellings, as configured and as lower-cased for
    // the connection, since finding neither takes two searches.
    for (const std::string_view secret :
         {kOperatorPassword, std::string_view("default-pw"), std::string_view("Default-Pw")})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST_F(LogonCheckTest, WrongPasswordAndOperatorLoggedOnElsewhereAreRefused) {
    TLogonOutcome o = Logon("10", "wrong");
    EXPECT_EQ(o.Result, TLogonResult::Retry);
    EXPECT_TRUE(o.FocusOperatorCode);
    EXPECT_EQ(LastMessage(), msg::kLogonWrongCode);
    EXPECT_EQ(SystemDef().OperatorCode, 0);

    // Plays the same operator at another computer: the combined code is that of operator 10 in
    // group 10000, while this process calls itself TESTPC.
    ExecSystem("INSERT INTO LOGONUSERLIST(OPCODE,GROUPID,PCNAME) VALUES(100000010,10000,'OTHERPC')");
    o = Logon("10", std::string(kOperatorPassword));
    EXPECT_EQ(o.Result, TLogonResult::Retry);
    // The code and password were right this time, so the dialog is not sent back to the code field
    // as it was after the wrong password.
    EXPECT_FALSE(o.FocusOperatorCode);
    EXPECT_EQ(LastMessage(), msg::kLogonAlreadyLoggedOn);
}

// The database account of the section: the user upper-cased, the password
// lower-cased, the defaults for missing or empty values; the system folder
// keeps its case (another case names another folder here).
TEST_F(LogonCheckTest, SectionValuesAreTakenByTheirCaseRules) {
    struct Case {
        const char* user;
        const char* password;
        const char* dbUser;
        const char* dbPassword;
    };
    // The last row shows that a default passes through the same case rules as a written value:
    // "Default-Pw" arrives as "default-pw".
    const Case cases[] = {
        {"quorvel", "TOLMIA", "QUORVEL", "tolmia"},
        {"Quorvel", "MiXeD-1", "QUORVEL", "mixed-1"},
        {"", "", "QUORVEL", "default-pw"},
    };
    // The system folder's name is in mixed case (the test's own name is in
    // it): upper-cased, it would name no folder on a case-sensitive system,
    // and everywhere the setting must come back as written. (No directory
    // link: Wine cannot make one.)
    const std::string sysDir = SystemFolder();
    // Guards the premise: if the path had no lower-case letter, the comparison of LocalDataDir
    // below would pass even for an upper-cased path.
    ASSERT_NE(platform::AsciiUpper(sysDir), sysDir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        WriteSection("LOCAL", {{"HOSTNAME", ""}, {"SYSDIR", sysDir}, {"USER", c.user}, {"PASSWORD", c.password}});
        ASSERT_EQ(Logon("10", std::string(kOperatorPassword)).Result, TLogonResult::LoggedOn) << LastMessage();
        EXPECT_EQ(SystemDef().DbUser, c.dbUser);
        EXPECT_EQ(SystemDef().DbPassword, c.dbPassword);
        EXPECT_EQ(SystemDef().LocalDataDir, sysDir);
        // The rounds share one system database, so each logon is taken back before the next one.
        dm_->DeleteLogonInfo();
    }
}

// The group number the logon passes is the one the start-up set (10000):
// an operator registered under another group is not found.
TEST_F(LogonCheckTest, OperatorOfAnotherGroupIsNotFound) {
    // Moves every operator to group 1. Code and password still match, so the group alone causes
    // the refusal, and the user sees the same message as for a wrong password.
    ExecSystem("UPDATE OPERATOR SET GROUPID=1");
    const TLogonOutcome o = Logon("10", std::string(kOperatorPassword));
    EXPECT_EQ(o.Result, TLogonResult::Retry);
    EXPECT_TRUE(o.FocusOperatorCode);
    EXPECT_EQ(LastMessage(), msg::kLogonWrongCode);
    EXPECT_EQ(SystemDef().OperatorCode, 0);
}

// An answer the logon does not act on leaves the dialog open without a word
// and without a logon record.
TEST_F(LogonCheckTest, NoRowOrAnUnknownNumberIsUnanswered) {
    // The three answers are no row at all, the number 2 and a null number. The last two carry an
    // otherwise plausible code and job level, so NUM alone must decide.
    for (const char* body :
         {"BEGIN IF (1 = 0) THEN SUSPEND; END", "BEGIN NUM = 2; LOGINCODE = 10; JOBLEVEL = 9; SUSPEND; END",
          "BEGIN NUM = NULL; LOGINCODE = 10; JOBLEVEL = 9; SUSPEND; END"}) {
        SCOPED_TRACE(body);
        if (dm_->IBDatabaseDEF.Connected()) dm_->IBDatabaseDEF.Close();  // the procedure is replaced
        // The replacement keeps the five parameters the logon passes, so the call itself still
        // succeeds and just the answer differs.
        ExecSystem(std::string("CREATE OR ALTER PROCEDURE LOGONUSERTEST (PCNAME VARCHAR(255), GROUPID INTEGER, "
                               "OPCODE INTEGER, APPVERSION INTEGER, PASWORD VARCHAR(16)) "
                               "RETURNS (NUM INTEGER, LOGINCODE INTEGER, JOBLEVEL INTEGER) AS ") +
                   body);
        messages_.shown.clear();
        const TLogonOutcome o = Logon("10", std::string(kOperatorPassword));
        EXPECT_EQ(o.Result, TLogonResult::Unanswered);
        EXPECT_TRUE(messages_.shown.empty()) << LastMessage();
        EXPECT_EQ(SystemDef().OperatorCode, 0);
        // The silent way out must end its transaction too.
        EXPECT_FALSE(dm_->IBTransactionDEF.InTransaction());
    }
}

// Takes away one setting at a time: first the host with a folder given, then the folder with a
// host given. The password "x" is wrong but never matters, as both refusals come before a
// connection.
TEST_F(LogonCheckTest, ClientServerNeedsHostAndDataFolderOfItsSection) {
    WriteSection("SERVER", {{"HOSTNAME", ""}, {"SYSDIR", "/srv/data"}});
    EXPECT_EQ(Logon("10", "x", true).Result, TLogonResult::Retry);
    EXPECT_EQ(LastMessage(), std::string(msg::kLogonNoHost) + msg::kLogonHintClientServer);
    // SetUpBooks had set the stand-alone kind, so the chosen kind is taken over even when the
    // logon is refused.
    EXPECT_EQ(ConnectKind(), kConnectClientServer);

    WriteSection("SERVER", {{"HOSTNAME", "Server1"}, {"SYSDIR", ""}});
    EXPECT_EQ(Logon("10", "x", true).Result, TLogonResult::Retry);
    EXPECT_EQ(LastMessage(), std::string(msg::kLogonNoDataDir) + msg::kLogonHintClientServer);
    EXPECT_EQ(SystemDef().ServerHost, "Server1");  // as written; host names match in any case
    EXPECT_FALSE(dm_->IBDatabaseDEF.Connected());
}

// The folder does not exist, so the database file cannot be found. The whole text is compared: a
// heading and two reasons, parted by carriage returns.
TEST_F(LogonCheckTest, MissingSystemDatabaseGivesTheStandAloneReasons) {
    WriteSection("LOCAL", {{"SYSDIR", (Folder() / "nowhere").string()}});
    EXPECT_EQ(Logon("10", "x").Result, TLogonResult::Retry);
    EXPECT_EQ(LastMessage(),
              std::string(msg::kLogonReasonsHeading) + "\r" + msg::kLogonReasonSa1 + "\r" + msg::kLogonReasonSa2);
}

TEST_F(LogonCheckTest, OtherConnectionFailuresNameTheirCodeAndDescription) {
    const std::filesystem::path broken = Folder() / "broken";
    std::filesystem::create_directories(broken);
    // The file exists but holds 16384 times the letter x, so it fails as no database rather than
    // as a missing one. The temporary stream closes at the end of the statement, so the content is
    // on disk before the logon.
    std::ofstream(broken / "xraccdef.fdb") << std::string(16384, 'x');
    WriteSection("LOCAL", {{"SYSDIR", broken.string()}});
    EXPECT_EQ(Logon("10", "x").Result, TLogonResult::Retry);
    const std::string text = LastMessage();
    // Finding the text at position 0 means the message begins with it. The code is fixed to its
    // first four digits; what follows may vary.
    EXPECT_EQ(
        text.rfind(
            std::string(msg::kLogonConnectFailed) + "\r" + msg::kLogonExceptionHeading + "\r(IBXエラーコード:3355", 0),
        0u)
        << text;
}

TEST_F(LogonCheckTest, DatabaseFailureAfterConnectingEndsTheLogonAndIsLogged) {
    // The system database still opens, but the check of the operator has no procedure to call, so
    // the failure falls after connecting. That gives Failed, where the connection failures above
    // give Retry.
    ExecSystem("DROP PROCEDURE LOGONUSERTEST");
    const TLogonOutcome o = Logon("10", std::string(kOperatorPassword));
    EXPECT_EQ(o.Result, TLogonResult::Failed);
    EXPECT_EQ(LastMessage(), "ログイン処理に失敗しました。\rミラトス連動コンポーネントを終了します。");
    // SetUpBooks pointed the log folder at this test's own, so the entry cannot stem from another
    // test.
    EXPECT_NE(ReadFile(LogDir() / "ErrFbAccess.txt").find("Error=TLogonBox.OKBtnClick ["), std::string::npos);
    EXPECT_FALSE(dm_->IBTransactionDEF.InTransaction());
}

// The request is built here because Logon passes no group text. The entered group 123456 is above
// 99999, so the 10000 set by SetUpBooks gives way to 0. The empty host then stops the logon with
// the terminal's own hint, and the kind stays terminal instead of turning into one of the other
// two.
TEST_F(LogonCheckTest, TerminalKindAsksForTheGroupAndKeepsItsKind) {
    SetConnectKind(kConnectTerminal);
    WriteSection("SBC", {{"HOSTNAME", ""}, {"SYSDIR", SystemFolder()}, {"GROUP", "yes"}});
    TLogonRequest r;
    r.OpCodeText = "10";
    r.GroupIdText = "123456";
    RunLogonCheck(*dm_, r, appInfo_);
    EXPECT_EQ(SystemDef().GroupNo, 0);  // above 99999
    EXPECT_EQ(LastMessage(), std::string(msg::kLogonNoHost) + msg::kLogonHintTerminal);
    EXPECT_EQ(ConnectKind(), kConnectTerminal);
}

}  // namespace
}  // namespace rendo::db::testing
