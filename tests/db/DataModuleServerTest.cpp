// ctest-labels: cs db
// The data module and the logon check over TCP against the test server that
// scripts/test starts (RENDO_FB_SERVER, RENDO_FB_USER, RENDO_FB_PASSWORD).
#include "db/DataModule.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "DbFixture.h"
#include "db/DataModuleMessages.h"
#include "db/LogonCheck.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

namespace rendo::db::testing {
namespace {

using sample::CompanyKind;
using Rows = std::vector<std::vector<std::string>>;

// Each test gets books for one corporation on the real server, or is skipped when no server is
// configured.
class DataModuleServerTest : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        const std::optional<FixtureTarget> server = TestServer();
        // GTEST_SKIP returns from SetUp, so the empty optional is not read below, and the test
        // body does not run.
        if (!server) GTEST_SKIP() << "no Firebird server for the client/server tests (RENDO_FB_SERVER unset)";
        SetUpBooks({CompanyKind::Corporation}, *server);
    }
};

TEST_F(DataModuleServerTest, ConnectionsUseTheHostFormAndReadTheBooks) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    // The name has the form "host:path", with the path as the server sees it, not the client.
    EXPECT_EQ(dm_->IBDatabaseDEF.DatabaseName(), target_.server + ":" + SystemFolder() + "/xraccdef.fdb");
    ASSERT_TRUE(dm_->fnGetSysDef());
    // The value is written and read back with "0" as the default, so a result of 3 shows that it
    // was really stored.
    ASSERT_TRUE(dm_->funcPutSysReg("試験", kRegTypeInteger, TRegValue{std::int32_t{3}}));
    EXPECT_EQ(dm_->funcGetSysReg("試験", kRegTypeInteger, "0"), TRegValue{std::int32_t{3}});

    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), false));
    ASSERT_TRUE(dm_->fnGetAccInfo());
    EXPECT_EQ(dm_->AccInf.SHOUGOU.Text(), sample::ProfileOf(CompanyKind::Corporation).shougou);
    EXPECT_NE(dm_->fnGetDataBaseVer(), "0.0.0");
    EXPECT_TRUE(dm_->HasDataRight());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DataModuleServerTest, ValidationRunsOnTheServerWithTheConfiguredAccount) {
    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), false));
    EXPECT_TRUE(dm_->ValidateAccDat(kProtocolTcp, target_.server, DataFolder() + "/xracc.fdb"));
    // The connection opened above must still be there: validating the dataset file does not take
    // it away from the module.
    EXPECT_TRUE(dm_->IBDatabaseDAT.Connected());
}

// Only the server's administrator may list the attachments: for any other
// account the question is not asked (the account's name tells) and nothing
// is said; the dataset is taken as attached by nobody.
TEST_F(DataModuleServerTest, AttachmentListIsAskedOnlyByTheAdministratorAndNeverSaidForOthers) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), false));
    const bool administrator = platform::AsciiUpper(SystemDef().DbUser) == "SYSDBA";
    const bool attached = dm_->AccDatInConnection(1, "", true, DataFolder());
    EXPECT_EQ(attached, administrator);  // ours, when it may see it
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    EXPECT_FALSE(std::filesystem::exists(LogDir() / "ErrFbAccess.log"));
    EXPECT_TRUE(dm_->IBDatabaseDAT.Connected());
}

// The file operations are asked of the server, which knows the files the
// books put there; one it cannot carry out is reported as failed.
TEST_F(DataModuleServerTest, ServerFileOperationsAnswerFromTheServer) {
    // The requests go through the system database, so it has to be connected first.
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    const std::string dataset = DataFolder() + "/xracc.fdb";
    const std::string copy = DataFolder() + "/copy.fdb";
    EXPECT_TRUE(dm_->ServerFileOperation("FEXIST", SystemFolder() + "/xraccdef.fdb", ""));
    EXPECT_TRUE(dm_->ServerFileOperation("FEXIST", dataset, ""));
    // The file exists as "xracc.fdb"; the answer follows the exact case of the name on the server.
    EXPECT_FALSE(dm_->ServerFileOperation("FEXIST", DataFolder() + "/XRACC.FDB", ""));  // the server's names
    EXPECT_FALSE(dm_->ServerFileOperation("FEXIST", copy, ""));
    // The steps build on each other: the copy is absent, then made, seen and deleted. The second
    // delete returns false because nothing is left to delete.
    EXPECT_TRUE(dm_->ServerFileOperation("FCOPY", dataset, copy));
    EXPECT_TRUE(dm_->ServerFileOperation("FEXIST", copy, ""));
    EXPECT_TRUE(dm_->ServerFileOperation("FDEL", copy, ""));
    EXPECT_FALSE(dm_->ServerFileOperation("FDEL", copy, ""));
    EXPECT_TRUE(dm_->ServerDirectoryTest("DEXIST", DataFolder()));
    // A refusal like this is an ordinary answer of false. The check for an empty message list
    // below shows that it puts nothing on the screen, unlike a request that could not be made at
    // all.
    EXPECT_FALSE(dm_->ServerDirectoryTest("RMDIR", DataFolder()));  // not empty
    EXPECT_TRUE(dm_->ServerDirectoryTest("MKDIR", DataFolder() + "/sub"));
    EXPECT_TRUE(dm_->ServerDirectoryTest("RMDIR", DataFolder() + "/sub"));
    EXPECT_FALSE(dm_->ServerDirectoryTest("DEXIST", DataFolder() + "/sub"));
    EXPECT_TRUE(messages_.shown.empty());

    // A server without the folder test: the operation is reported as failed.
    dm_->IBDatabaseDEF.Close();
    ExecSystem("DROP PROCEDURE DIRECTORYTEST");
    // The module connects again after the drop, so the next request meets a system database
    // without the procedure. It returns false as for an absent folder, and only the message tells
    // the two apart.
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    EXPECT_FALSE(dm_->ServerDirectoryTest("DEXIST", DataFolder()));
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, std::string(msg::kFileOperationFailed) + "\r\r[詳細情報]");
    // Without a converted name to give, the function hands back the path as it came.
    EXPECT_EQ(dm_->ServerLongToShortFileName("/a/b.fdb"), "/a/b.fdb");
}

TEST_F(DataModuleServerTest, ServerThatIsNotRunningEndsTheProgramAfterTheNetworkMessage) {
    // The part after the slash is a port in Firebird's host syntax. Nothing is expected to listen
    // on port 1, so the connection is refused.
    SystemDef().ServerHost = "localhost/1";
    EXPECT_FALSE(dm_->fnAccDefConnected("", true));
    EXPECT_TRUE(FatalDbError());
    // The end of the program is only counted here, which lets the test go on and look at the
    // message and the log.
    EXPECT_EQ(terminations_, 1);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, msg::kNetworkLost);  // client/server: no stand-alone note
    EXPECT_NE(ReadFile(LogDir() / "ErrFbAccess.log").find("[335544721]"), std::string::npos);
}

// The error log names a database connected over the server with its host
// once ("host/port:path"), as it was connected.
TEST_F(DataModuleServerTest, ErrorLogNamesTheServersDatabaseWithItsHostOnce) {
    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), false));
    dm_->ReportDbError(fb::EIBError(fb::TIBClientError::NotOpen, "a test error"), "here", "");
    const std::string log = ReadFile(LogDir() / "ErrFbAccess.txt");
    EXPECT_NE(log.find(",DBName=" + target_.server + ":" + DataFolder() + "/xracc.fdb,"), std::string::npos) << log;
    EXPECT_EQ(log.find(target_.server + ":" + target_.server), std::string::npos) << log;
}

TEST_F(DataModuleServerTest, DropDatabaseUsesTheHostFormOnTheServer) {
    ASSERT_TRUE(dm_->AccDatDropDatabase("", DataFolder()));
    // The module still holds the name after the drop, so the test can see which database was
    // addressed.
    EXPECT_EQ(dm_->IBDatabaseDAT.DatabaseName(), target_.server + ":" + DataFolder() + "/xracc.fdb");
    // This looks at the test's own file system, so it assumes that the server's data folder is
    // visible from here under the same path.
    EXPECT_FALSE(std::filesystem::exists(DataFolder() + "/xracc.fdb"));
}

class LogonCheckServerTest : public DataModuleServerTest {
protected:
    // `password`: the database password as the settings file holds it.
    TLogonOutcome Logon(const std::string& host, const std::string& password) {
        // SystemDef() is shared state: the logon takes the path of the settings file from it and
        // leaves its results there, which the tests then read.
        TSystemDef& sd = SystemDef();
        sd.ServerIniFile = (Folder() / "xrzaimu.ini").string();
        platform::TIniFile ini(sd.ServerIniFile);
        ini.ReplaceSection(
            "SERVER", {{"HOSTNAME", host}, {"SYSDIR", SystemFolder()}, {"USER", target_.user}, {"PASSWORD", password}});
        // The section has to be on disk before RunLogonCheck, which is given no ini object and
        // finds the settings through ServerIniFile.
        ini.UpdateFile();
        TLogonRequest r;
        r.ClientServer = true;
        r.OpCodeText = "10";
        r.Password = std::string(kOperatorPassword);
        r.ComponentName = "ミラトス連動コンポーネント";
        return RunLogonCheck(*dm_, r, TAppInfoRec{});
    }
};

// The settings file may hold the database password in capitals: the
// program connects with it lower-cased, as the product line does (the test
// server's password is in lower case).
TEST_F(LogonCheckServerTest, ClientServerLogonRemembersTheKind) {
    std::string capitals = target_.password;
    // The cast to unsigned char matters because toupper is undefined for negative values, which a
    // plain char may hold.
    for (char& c : capitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(Logon(target_.server, capitals).Result, TLogonResult::LoggedOn)
        << (messages_.shown.empty() ? "" : messages_.shown.back().text);
    EXPECT_EQ(SystemDef().DbPassword, target_.password);
    // The operator typed "10" but is kept under the full code 100000010, which is also what the
    // list of logged-on users holds.
    EXPECT_EQ(SystemDef().OperatorCode, 100000010);
    EXPECT_EQ(ConnectKind(), kConnectClientServer);
    EXPECT_EQ(SystemDef().ServerTempDir, "/quorvelzaimu/temp");
    // A new TIniFile reads the file again, so this shows that the connection kind was saved and
    // not just kept in memory.
    EXPECT_EQ(platform::TIniFile(SystemDef().ServerIniFile).ReadString("APPLICATION", "CONNECT"), "1");
    EXPECT_EQ(QuerySystem("SELECT OPCODE,GROUPID FROM LOGONUSERLIST"), (Rows{{"100000010", "10000"}}));
}

TEST_F(LogonCheckServerTest, ServerThatIsNotRunningGivesTheClientServerReasons) {
    // The same dead address ends the program when fnAccDefConnected meets it directly. During a
    // logon it gives Retry and one message with the possible reasons, so the user can try again.
    EXPECT_EQ(Logon("localhost/1", target_.password).Result, TLogonResult::Retry);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, std::string(msg::kLogonReasonsHeading) + "\r" + msg::kLogonReasonCs1 + "\r" +
                                           msg::kLogonReasonCs2 + "\r" + msg::kLogonReasonCs3);
    EXPECT_FALSE(FatalDbError());  // the logon reports it itself; nothing ends
}

}  // namespace
}  // namespace rendo::db::testing
