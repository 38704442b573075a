// ctest-labels: db
// The logon check on sample books: the server settings of the chosen kind,
// the operator code, the system database's own check and what a logon fills.
#include "db/LogonCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DbFixture.h"
#include "db/DataModuleMessages.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"

namespace rendo::db::testing {
namespace {

using sample::CompanyKind;
using Rows = std::vector<std::vector<std::string>>;

class LogonCheckTest : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        SetUpBooks({}, FixtureTarget{});
        SystemDef().ServerIniFile = (Folder() / "xrzaimu.ini").string();
        SystemDef().OperatorCode = 0;
        SystemDef().OperatorName.clear();
        SystemDef().JobLevel = 0;
        WriteSection("LOCAL", {{"HOSTNAME", ""}, {"SYSDIR", SystemFolder()}});
        appInfo_.DbDefaultUser = "quorvel";
        appInfo_.DbDefaultPassword = "Default-Pw";
    }
    void WriteSection(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values) {
        platform::TIniFile ini(SystemDef().ServerIniFile);
        ini.ReplaceSection(section, values);
        ini.UpdateFile();
    }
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

TEST_F(LogonCheckTest, OperatorCodeOfNineOrLessIsRefusedWithoutTheDatabase) {
    for (const char* code : {"9", "0", "abc", "", "-10", "12345"}) {
        messages_.shown.clear();
        const TLogonOutcome o = Logon(code, std::string(kOperatorPassword));
        EXPECT_EQ(o.Result, TLogonResult::Retry) << code;
        EXPECT_TRUE(o.FocusOperatorCode);
        EXPECT_EQ(LastMessage(), msg::kLogonWrongCode);
    }
    EXPECT_FALSE(dm_->IBDatabaseDEF.Connected());
}

TEST_F(LogonCheckTest, StandAloneLogonFillsTheOperatorAndRemembersTheKind) {
    const TLogonOutcome o = Logon(" 10", std::string(kOperatorPassword));
    ASSERT_EQ(o.Result, TLogonResult::LoggedOn) << LastMessage();
    const TSystemDef& sd = SystemDef();
    EXPECT_EQ(sd.OperatorCode, kOperatorCode);
    EXPECT_EQ(sd.RawOperatorCode, 10);
    EXPECT_EQ(sd.JobLevel, 9);
    EXPECT_FALSE(sd.OperatorName.empty());
    EXPECT_EQ(sd.DbUser, "QUORVEL");  // the default, upper-cased
    EXPECT_EQ(sd.DbPassword, "Default-Pw");  // taken as written
    EXPECT_EQ(sd.LocalDataDir, SystemFolder());
    EXPECT_EQ(ConnectKind(), kConnectStandalone);
    EXPECT_TRUE(dm_->IBDatabaseDEF.Connected());
    EXPECT_EQ(QuerySystem("SELECT OPCODE,PCNAME,APPVERSION FROM LOGONUSERLIST"),
              (Rows{{"10010", "TESTPC", "2"}}));
    EXPECT_EQ(platform::TIniFile(sd.ServerIniFile).ReadString("APPLICATION", "CONNECT"), "0");
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(LogonCheckTest, WrongPasswordAndOperatorLoggedOnElsewhereAreRefused) {
    TLogonOutcome o = Logon("10", "wrong");
    EXPECT_EQ(o.Result, TLogonResult::Retry);
    EXPECT_TRUE(o.FocusOperatorCode);
    EXPECT_EQ(LastMessage(), msg::kLogonWrongCode);
    EXPECT_EQ(SystemDef().OperatorCode, 0);

    ExecSystem("INSERT INTO LOGONUSERLIST(OPCODE,GROUPID,PCNAME) VALUES(10010,1,'OTHERPC')");
    o = Logon("10", std::string(kOperatorPassword));
    EXPECT_EQ(o.Result, TLogonResult::Retry);
    EXPECT_FALSE(o.FocusOperatorCode);
    EXPECT_EQ(LastMessage(), msg::kLogonAlreadyLoggedOn);
}

TEST_F(LogonCheckTest, ClientServerNeedsHostAndDataFolderOfItsSection) {
    WriteSection("SERVER", {{"HOSTNAME", ""}, {"SYSDIR", "/srv/data"}});
    EXPECT_EQ(Logon("10", "x", true).Result, TLogonResult::Retry);
    EXPECT_EQ(LastMessage(), std::string(msg::kLogonNoHost) + msg::kLogonHintClientServer);
    EXPECT_EQ(ConnectKind(), kConnectClientServer);

    WriteSection("SERVER", {{"HOSTNAME", "Server1"}, {"SYSDIR", ""}});
    EXPECT_EQ(Logon("10", "x", true).Result, TLogonResult::Retry);
    EXPECT_EQ(LastMessage(), std::string(msg::kLogonNoDataDir) + msg::kLogonHintClientServer);
    EXPECT_EQ(SystemDef().ServerHost, "server1");
    EXPECT_FALSE(dm_->IBDatabaseDEF.Connected());
}

TEST_F(LogonCheckTest, MissingSystemDatabaseGivesTheStandAloneReasons) {
    WriteSection("LOCAL", {{"SYSDIR", (Folder() / "nowhere").string()}});
    EXPECT_EQ(Logon("10", "x").Result, TLogonResult::Retry);
    EXPECT_EQ(LastMessage(), std::string(msg::kLogonReasonsHeading) + "\r" + msg::kLogonReasonSa1 + "\r" +
                                 msg::kLogonReasonSa2);
}

TEST_F(LogonCheckTest, OtherConnectionFailuresNameTheirCodeAndDescription) {
    const std::filesystem::path broken = Folder() / "broken";
    std::filesystem::create_directories(broken);
    std::ofstream(broken / "xraccdef.fdb") << std::string(16384, 'x');
    WriteSection("LOCAL", {{"SYSDIR", broken.string()}});
    EXPECT_EQ(Logon("10", "x").Result, TLogonResult::Retry);
    const std::string text = LastMessage();
    EXPECT_EQ(text.rfind(std::string(msg::kLogonConnectFailed) + "\r" + msg::kLogonExceptionHeading +
                             "\r(IBXエラーコード:3355",
                         0),
              0u)
        << text;
}

TEST_F(LogonCheckTest, DatabaseFailureAfterConnectingEndsTheLogonAndIsLogged) {
    ExecSystem("DROP PROCEDURE LOGONUSERTEST");
    const TLogonOutcome o = Logon("10", std::string(kOperatorPassword));
    EXPECT_EQ(o.Result, TLogonResult::Failed);
    EXPECT_EQ(LastMessage(), "ログイン処理に失敗しました。\rミラトス連動コンポーネントを終了します。");
    EXPECT_NE(ReadFile(LogDir() / "ErrFbAccess.txt").find("Error=TLogonBox.OKBtnClick ["), std::string::npos);
    EXPECT_FALSE(dm_->IBTransactionDEF.InTransaction());
}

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
