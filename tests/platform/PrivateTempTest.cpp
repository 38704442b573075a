// ctest-labels: unit
// ctest-os: posix (the POSIX stand-in; Windows has tests/platform/win32/)
#include "platform/PrivateTemp.h"

#include "platform/PlatformError.h"

#include "EnvGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rendo::platform;
using rendo::test::EnvGuard;

namespace {

// An owner other than the test's user. Giving a folder to it takes root's rights, and MakeFolder
// asserts that this succeeds.
constexpr uid_t kSomeoneElse = 65534;

class PrivateTempTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(RENDO_TEST_TMP) / "PrivateTempTest" / info->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
        ::chmod(root_.c_str(), 0755);
        // With TEMP unset the search goes on to TMPDIR, so the folder that tests create or spoil
        // lies below root_.
        env_.Set("TEMP", std::nullopt);
        env_.Set("TMPDIR", root_.string());
    }

    // The fallback folder carries the effective user id, so user 1000 gets "rendo-1000" and users
    // sharing one base do not collide.
    fs::path Private() const { return root_ / ("rendo-" + std::to_string(::geteuid())); }

    // Permission bits with setuid, setgid and sticky, but without the file type. lstat describes a
    // link itself, not what it points to.
    static mode_t Mode(const fs::path& p) {
        struct stat st {};
        ::lstat(p.c_str(), &st);
        return st.st_mode & 07777;
    }

    static void MakeFolder(const fs::path& p, mode_t mode, uid_t owner) {
        fs::create_directories(p);
        // The mode is set after creation because the umask would trim it, and the group id of -1
        // below leaves the group unchanged.
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
        ASSERT_EQ(::lchown(p.c_str(), owner, static_cast<gid_t>(-1)), 0);
    }

    fs::path root_;
    EnvGuard env_;
};

TEST_F(PrivateTempTest, CreatesAPrivateFolderOfTheUser) {
    EXPECT_EQ(PrivateTempFolder(), Private());
    EXPECT_EQ(Mode(Private()), 0700u);
    EXPECT_TRUE(IsPrivateFolder(Private()));
    // Found again on the next call.
    EXPECT_EQ(PrivateTempFolder(), Private());
}

TEST_F(PrivateTempTest, TakesTEMPOnlyWhenItIsPrivate) {
    const fs::path mine = root_ / "mine";
    const fs::path shared = root_ / "shared";
    const fs::path foreign = root_ / "foreign";
    const fs::path groupWritable = root_ / "group";
    MakeFolder(mine, 0700, ::geteuid());
    MakeFolder(shared, 01777, ::geteuid());
    MakeFolder(foreign, 0700, kSomeoneElse);
    MakeFolder(groupWritable, 0770, ::geteuid());
    fs::create_directory_symlink(mine, root_ / "link");

    // Only a real folder, owned by the user and closed to others, is taken; the rest fall back to
    // Private() without an error. "link" points at mine, which is accepted under its own path, so
    // being a link is what rules it out.
    const struct {
        fs::path temp;
        fs::path expected;
    } cases[] = {
        {mine, mine},
        {shared, Private()},
        {foreign, Private()},
        {groupWritable, Private()},
        {root_ / "link", Private()},
        {root_ / "missing", Private()},
        {"relative", Private()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temp);
        EnvGuard env;
        env.Set("TEMP", c.temp.string());
        EXPECT_EQ(PrivateTempFolder(), c.expected);
    }
}

TEST_F(PrivateTempTest, RefusesAPrivateFolderThatIsNotPrivate) {
    // Each setup occupies the fallback path with something unusable: a foreign owner, write access
    // for all, write access for the group alone, a link to a good folder, a plain file. No further
    // fallback exists, so the call must throw.
    const std::function<void()> setups[] = {
        [&] { MakeFolder(Private(), 0700, kSomeoneElse); },
        [&] { MakeFolder(Private(), 0777, ::geteuid()); },
        [&] { MakeFolder(Private(), 0720, ::geteuid()); },
        [&] {
            MakeFolder(root_ / "elsewhere", 0700, ::geteuid());
            fs::create_directory_symlink(root_ / "elsewhere", Private());
        },
        [&] { std::ofstream(Private()) << "x"; },
    };
    for (std::size_t i = 0; i < std::size(setups); ++i) {
        SCOPED_TRACE(i);
        fs::remove_all(Private());
        setups[i]();
        // Taken before the call, so that an attempt to repair the folder with chmod would show.
        const mode_t before = Mode(Private());
        EXPECT_THROW(PrivateTempFolder(), EPlatformError);
        EXPECT_EQ(Mode(Private()), before) << "a refused folder is left as it was";
    }
}

TEST_F(PrivateTempTest, DefaultBaseIsTmp) {
    env_.Set("TMPDIR", std::nullopt);
    // Only the parent is compared, since the last part depends on the user id. This test works in
    // the real /tmp, not below root_.
    EXPECT_EQ(PrivateTempFolder().parent_path(), fs::path("/tmp"));
}

}  // namespace
