// The server settings dialog's steps without a window: the section of a
// kind read, what is typed refused in the dialog's order (the host for the
// server kinds, the user, the password), the section written with its
// GROUP kept and the process's settings taking the values; a file that
// cannot be read refused with its error and nothing taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/AppMessages.h"
#include "app/ServerSettings.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"
#include "support/ProcessFolder.h"

namespace rendo::app {
namespace {

namespace fs = std::filesystem;

// Stores and reads server settings through a settings file of each test's own, then checks the
// returned outcome, the file and the process-wide db::SystemDef(). StoreServerSettings and
// ServerSettingsOfKind are given a kind but no path; the fixture puts the path in ServerIniFile
// beforehand. As SystemDef is shared by the whole process, it is reset before and after each test.
const rendo::testkit::TProcessFolder kProcess("server-steps");

class ServerSettingsSteps : public ::testing::Test {
protected:
    void SetUp() override {
        db::ResetSystemDef();
        file_ = kProcess.Path() / (rendo::testkit::CurrentTestFolderName() + ".ini");
        fs::create_directories(file_.parent_path());
        // Each test starts with no file at the path; remove also takes away an empty folder, such
        // as the last test makes there.
        fs::remove(file_);
        // Set after the reset, which could otherwise undo it.
        db::SystemDef().ServerIniFile = file_.string();
    }
    void TearDown() override { db::ResetSystemDef(); }
    static TServerSection Typed(std::string host, std::string user, std::string password) {
        TServerSection s;
        s.HostName = std::move(host);
        s.SysDir = "/srv/Data";
        s.User = std::move(user);
        s.Password = std::move(password);
        return s;
    }
    fs::path file_;
};

TEST_F(ServerSettingsSteps, WhatIsMissingIsRefusedInTheDialogsOrder) {
    struct Case {
        std::uint8_t kind;
        TServerSection typed;
        std::string_view refusal;
        bool focusHost;
    };
    // The rows pin the order by leaving several fields empty: with all three missing the host is
    // named, with user and password missing the user. The stand-alone row has no host either, yet
    // is refused for its password, so that kind needs none.
    const Case cases[] = {
        {db::kConnectClientServer, Typed("", "", ""), msg::kNoHostClientServer, true},
        {db::kConnectTerminal, Typed("", "U", "p"), msg::kNoHostTerminal, true},
        {db::kConnectClientServer, Typed("srv", "", ""), msg::kNoDbUser, false},
        {db::kConnectStandalone, Typed("", "U", ""), msg::kNoDbPassword, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        const TServerSettingsOutcome outcome = StoreServerSettings(c.kind, c.typed);
        EXPECT_FALSE(outcome.Accepted);
        EXPECT_FALSE(outcome.FileError);
        EXPECT_EQ(outcome.Message, c.refusal);
        EXPECT_EQ(outcome.FocusHost, c.focusHost);
        EXPECT_FALSE(fs::exists(file_));
        // Two rows do type the user "U", so an empty DbUser shows that a refused entry is not
        // taken even in part.
        EXPECT_EQ(db::SystemDef().DbUser, "");
    }
}

TEST_F(ServerSettingsSteps, AcceptedValuesAreWrittenAndTaken) {
    {
        // The block ends this object before the store opens the same file.
        platform::TIniFile ini(file_);
        ini.WriteString("SBC", "GROUP", "YES");
        ini.WriteString("SBC", "OTHER", "kept");
        ini.UpdateFile();
    }
    const TServerSettingsOutcome outcome = StoreServerSettings(db::kConnectTerminal, Typed("srv", "U", "p"));
    ASSERT_TRUE(outcome.Accepted) << outcome.Message;
    const TServerSection written = ReadServerSection(file_, "SBC");
    EXPECT_EQ(written.HostName, "srv");
    EXPECT_EQ(written.SysDir, "/srv/Data");
    EXPECT_TRUE(written.GoGlobal);
    // Typed never sets Group, so a true value here can only come from the GROUP=YES written above.
    EXPECT_TRUE(written.Group);
    // A key the dialog does not handle survives, so the section is updated and not replaced.
    EXPECT_EQ(platform::TIniFile(file_).ReadString("SBC", "OTHER"), "kept");
    EXPECT_EQ(db::SystemDef().ServerHost, "srv");
    EXPECT_EQ(db::SystemDef().LocalDataDir, "/srv/Data");
    EXPECT_EQ(db::SystemDef().DbUser, "U");
    EXPECT_EQ(db::SystemDef().DbPassword, "p");
    EXPECT_EQ(db::SystemDef().GoGlobal, 1);

    std::string error;
    EXPECT_EQ(ServerSettingsOfKind(db::kConnectTerminal, error).HostName, "srv");
    EXPECT_EQ(error, "");
    // Stand-alone keeps no host.
    ASSERT_TRUE(StoreServerSettings(db::kConnectStandalone, Typed("ignored", "U", "p")).Accepted);
    // The typed host is dropped for this kind without a refusal.
    EXPECT_EQ(ReadServerSection(file_, "LOCAL").HostName, "");
    // The terminal store above left this at 1, so a store must also set it back.
    EXPECT_EQ(db::SystemDef().GoGlobal, 0);
}

TEST_F(ServerSettingsSteps, TheLastLogonsKindIsRead) {
    EXPECT_FALSE(LastLogonWasClientServer());
    // Both 1 and 2 count as a server logon, and the blank before the 2 does not hinder reading it;
    // with no file at all the answer above is false.
    for (const auto& [value, server] : {std::pair{"0", false}, std::pair{"1", true}, std::pair{" 2", true}}) {
        platform::TIniFile ini(file_);
        ini.WriteString("APPLICATION", "CONNECT", value);
        ini.UpdateFile();
        EXPECT_EQ(LastLogonWasClientServer(), server) << value;
    }
}

TEST_F(ServerSettingsSteps, AFileThatCannotBeReadIsRefusedWithItsError) {
    // A folder makes the read itself fail, unlike a missing file, which the other tests start from
    // without an error.
    fs::create_directories(file_);  // a folder where the file should be
    std::string error;
    EXPECT_EQ(ServerSettingsOfKind(db::kConnectClientServer, error).HostName, "");
    EXPECT_NE(error, "");
    const TServerSettingsOutcome outcome = StoreServerSettings(db::kConnectClientServer, Typed("srv", "U", "p"));
    EXPECT_FALSE(outcome.Accepted);
    // Host, user and password are all given, so this refusal comes from the file; FileError tells
    // it apart from one about a missing entry.
    EXPECT_TRUE(outcome.FileError);
    EXPECT_NE(outcome.Message, "");
    EXPECT_EQ(db::SystemDef().ServerHost, "");
    // This query has no way to report an error and answers false for an unreadable file.
    EXPECT_FALSE(LastLogonWasClientServer());
}

}  // namespace
}  // namespace rendo::app
