// ctest-labels: unit
// ctest-os: posix (the POSIX stand-in; Windows has tests/platform/win32/)
#include "platform/SpecialFolders.h"

#include "EnvGuard.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace rendo::platform;
using rendo::test::EnvGuard;

namespace {

// Checks the folder lookups on POSIX against a home directory rebuilt for each test. SetUp empties
// a tree named after the running test, unsets the variables that could override a lookup and
// points HOME into the tree. The tests then change variables or create folders and ask again
// within one process, so the lookups have to follow the environment and the disk as they are at
// the time of the call.
class SpecialFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(RENDO_TEST_TMP) / "SpecialFoldersTest" / info->name();
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        // These take precedence over what is found under HOME, so a value inherited from the
        // developer's session would change the expected folders.
        for (const char* v : {"RENDO_COMMON_APPDATA", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR"}) {
            env_.Set(v, std::nullopt);
        }
        env_.Set("HOME", (root_ / "home").string());
    }

    fs::path root_;
    EnvGuard env_;
};

TEST_F(SpecialFoldersTest, ProgramFolderHoldsTheRunningProgram) {
    // The invocation name may be relative or bare, so only its last part is used. equivalent()
    // then compares file identity, not spelling.
    const fs::path self = ProgramFolder() / fs::path(program_invocation_name).filename();
    EXPECT_TRUE(fs::equivalent(self, "/proc/self/exe"));
}

TEST_F(SpecialFoldersTest, ApplicationDataFollowsTheEnvironment) {
    const fs::path home = root_ / "home";
    const struct {
        const char* name;
        std::optional<std::string> common, dataHome;
        fs::path expectCommon, expectUser;
    } cases[] = {
        {"nothing set", std::nullopt, std::nullopt, home / ".local/share", home / ".local/share"},
        {"user data set", std::nullopt, "/srv/user", "/srv/user", "/srv/user"},
        {"both set", "/srv/common/", "/srv/user", "/srv/common", "/srv/user"},
        {"relative values ignored", "common", "user", home / ".local/share", home / ".local/share"},
        {"empty values ignored", "", "", home / ".local/share", home / ".local/share"},
    };
    // Each case sets both variables, unset ones included. "/srv/common/" must come back as
    // "/srv/common", because paths with and without the final separator compare unequal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnvGuard env;
        env.Set("RENDO_COMMON_APPDATA", c.common);
        env.Set("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(AppDataFolder(true), c.expectCommon);
        EXPECT_EQ(AppDataFolder(false), c.expectUser);
    }
}

TEST_F(SpecialFoldersTest, DocumentsAndDesktopFallBackToTheProgramFolder) {
    const fs::path home = root_ / "home";
    // Only the bare home exists at this point, with no Documents or Desktop in it.
    EXPECT_EQ(DocumentsFolder(), ProgramFolder());
    EXPECT_EQ(DesktopFolder(), ProgramFolder());

    fs::create_directories(home / "Documents");
    fs::create_directories(home / "Desktop");
    EXPECT_EQ(DocumentsFolder(), home / "Documents");
    EXPECT_EQ(DesktopFolder(), home / "Desktop");

    // The home folders still exist, so this shows that the variables win over them.
    env_.Set("XDG_DOCUMENTS_DIR", "/srv/docs");
    env_.Set("XDG_DESKTOP_DIR", "/srv/desk");
    EXPECT_EQ(DocumentsFolder(), fs::path("/srv/docs"));
    EXPECT_EQ(DesktopFolder(), fs::path("/srv/desk"));

    EXPECT_EQ(SpecialFolder("MyDocument"), fs::path("/srv/docs"));
    EXPECT_EQ(SpecialFolder("DESKTOP"), fs::path("/srv/desk"));
    EXPECT_EQ(SpecialFolder("fonts"), ProgramFolder());
}

TEST_F(SpecialFoldersTest, HomeComesFromThePasswordDatabaseWithoutHOME) {
    env_.Set("HOME", std::nullopt);
    // The account running the test decides the actual folder, so only its form can be checked.
    EXPECT_FALSE(HomeFolder().empty());
    EXPECT_TRUE(HomeFolder().is_absolute());
}

TEST_F(SpecialFoldersTest, SystemDriveAndFolder) {
    EXPECT_EQ(SystemDrive(), fs::path("/"));
    EXPECT_EQ(SystemFolder(), fs::path("/usr"));
}

}  // namespace
