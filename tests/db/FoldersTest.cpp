// ctest-labels: unit
// ctest-os: posix (folders redirected through the XDG environment; Windows asks for known folders)
#include "db/Folders.h"

#include "db/SystemDef.h"
#include "platform/HostInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace rendo::db {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the tests pass
    // string literals. An empty optional removes the variable, which differs from setting it to an
    // empty text.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied before the change, since setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Restores what was found: the old value, even an empty one, or no variable at all.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, perhaps after someone else had set it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    // Empty when the variable was not set before.
    std::optional<std::string> old_;
};

// Gives each test an empty folder named after it. The system definition is shared by the whole
// process and PcNameByConnectionKind writes to it, so it is reset both before and after a test.
class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(RENDO_TEST_TMP) / "folders" / info->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
        ResetSystemDef();
    }
    void TearDown() override { ResetSystemDef(); }

    fs::path root_;
};

TEST_F(FoldersTest, EnsureFolderCreatesEveryMissingParent) {
    const fs::path deep = root_ / "a" / "b" / "c";
    EXPECT_TRUE(EnsureFolder(deep.string()));
    EXPECT_TRUE(fs::is_directory(deep));
    // Existing, with a trailing separator too.
    EXPECT_TRUE(EnsureFolder(deep.string() + "/"));
}

TEST_F(FoldersTest, EnsureFolderNeverMakesTheRootAndRefusesWhatItCannotMake) {
    std::ofstream(root_ / "file") << "x";
    struct Case {
        std::string path;
        bool result;
    };
    // The root counts as success because it exists, in either spelling. An empty path fails, and
    // so does a file standing where the folder or one of its parents should be.
    const std::vector<Case> cases = {
        {"/", true},  // the drive: reported as it is, exists here
        {"//", true},
        {"", false},
        {(root_ / "file").string(), false},            // a file, not a folder
        {(root_ / "file" / "below").string(), false},  // a parent that is a file
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnsureFolder(c.path), c.result) << c.path;
    }
    // The refused calls above must not have replaced the file with a folder.
    EXPECT_TRUE(fs::is_regular_file(root_ / "file"));
}

TEST_F(FoldersTest, ShortPathIsThePathWhenItExists) {
    EXPECT_EQ(ToShortPath(root_.string()), root_.string());
    // Caught by hand instead of with EXPECT_THROW because the text of the error is checked too;
    // ADD_FAILURE is reached only when nothing was thrown.
    try {
        ToShortPath((root_ / "missing.xml").string());
        ADD_FAILURE() << "no error for a missing file";
    } catch (const EPathNotFound& e) {
        EXPECT_STREQ(e.what(), "ファイルが見つかりません。");
    }
    EXPECT_THROW(ToShortPath(""), EPathNotFound);
    EXPECT_EQ(ToUniversalPath("/srv/books"), "/srv/books");
}

TEST_F(FoldersTest, SubFoldersSortedWithoutFiles) {
    for (const char* name : {"zeta", "alpha", "データ"}) fs::create_directories(root_ / name);
    std::ofstream(root_ / "file.txt") << "x";
    // A link to a folder is listed like a folder.
    fs::create_directory_symlink(root_ / "alpha", root_ / "link");
    const std::vector<std::string> names = ListSubFolders(root_.string(), true);
    // The order follows the bytes of the names: "データ" starts with E3 in UTF-8, above any ASCII
    // letter, and so comes last.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "link", "zeta", "データ"}));
    // The separator at the end of the argument must not be doubled in the full paths.
    const std::vector<std::string> full = ListSubFolders(root_.string() + "/", false);
    ASSERT_EQ(full.size(), 4u);
    EXPECT_EQ(full[0], (root_ / "alpha").string());
    EXPECT_TRUE(ListSubFolders((root_ / "missing").string(), true).empty());
    // A file in place of the folder gives an empty list, just as a missing folder does.
    EXPECT_TRUE(ListSubFolders((root_ / "file.txt").string(), true).empty());
}

TEST_F(FoldersTest, TempFolderOnlyWhenPrivate) {
    const fs::path mine = root_ / "mine";
    fs::create_directories(mine);
    // Permissions are set outright, because those of a new folder depend on the umask of the
    // process running the test.
    fs::permissions(mine, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path shared = root_ / "shared";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all, fs::perm_options::replace);
    struct Case {
        std::optional<std::string> temp;
        std::string expected;
    };
    // TEMP is taken only if it names an existing folder by an absolute path and others cannot
    // write there; it is returned without its closing separator. Otherwise the caller's fallback
    // comes back unchanged.
    const std::vector<Case> cases = {
        {mine.string(), mine.string()},
        {mine.string() + "/", mine.string()},
        {shared.string(), "fallback"},  // others may write there
        {(root_ / "missing").string(), "fallback"},
        {"relative", "fallback"},
        {"", "fallback"},
        {std::nullopt, "fallback"},
    };
    for (const Case& c : cases) {
        // Lives for one pass, so the former TEMP is back before the next case sets its own.
        ScopedEnv env("TEMP", c.temp);
        EXPECT_EQ(GetTempFolder("fallback"), c.expected) << c.temp.value_or("(unset)");
    }
}

TEST_F(FoldersTest, SpecialFoldersByName) {
    const fs::path desktop = root_ / "Desk";
    const fs::path documents = root_ / "Docs";
    // Given with a closing separator, which the results below must not have.
    ScopedEnv d("XDG_DESKTOP_DIR", desktop.string() + "/");
    ScopedEnv m("XDG_DOCUMENTS_DIR", documents.string());
    EXPECT_EQ(GetSpecialFolder("desktop"), desktop.string());
    // The name is matched in any case.
    EXPECT_EQ(GetSpecialFolder("DeskTop"), desktop.string());
    EXPECT_EQ(GetSpecialFolder("MyDocument"), documents.string());
    EXPECT_EQ(GetDocumentsFolder(), documents.string());
    // Any other name is the executable's folder: where this test program lies.
    EXPECT_EQ(GetSpecialFolder("programs"), fs::read_symlink("/proc/self/exe").parent_path().string());
}

TEST_F(FoldersTest, ApplicationDataFolders) {
    ScopedEnv common("RENDO_COMMON_APPDATA", (root_ / "common").string());
    ScopedEnv user("XDG_DATA_HOME", (root_ / "user").string());
    EXPECT_EQ(GetAppDataFolder(true), (root_ / "common").string());
    EXPECT_EQ(GetAppDataFolder(false), (root_ / "user").string());
}

TEST_F(FoldersTest, SystemFolderAndNames) {
    EXPECT_EQ(GetSystemFolder(), "/usr");
    // The version depends on the machine running the test, so only a lower bound can be checked.
    EXPECT_GE(GetOsMajorVersion(), 2);
    EXPECT_EQ(GetWinUserName(), platform::LoginName());
}

TEST_F(FoldersTest, PcNameByConnectionKind) {
    const std::string host = platform::ComputerName();
    // With an empty host name the comparisons below would prove little.
    ASSERT_FALSE(host.empty());
    struct Case {
        std::uint8_t kind;
        std::string user;
        std::string expected;
    };
    // Only the terminal kind looks at the user name, and falls back to ANONYMOUS when it is empty;
    // the other two kinds give the computer's name although a user is set.
    const std::vector<Case> cases = {
        {kConnectStandalone, "taro", host},
        {kConnectClientServer, "taro", host},
        {kConnectTerminal, "taro", "taro"},
        {kConnectTerminal, "", "ANONYMOUS"},
    };
    for (const Case& c : cases) {
        SetConnectKind(c.kind);
        SystemDef().WinUserName = c.user;
        // The kind is a std::uint8_t, which a stream would print as a character without the cast.
        EXPECT_EQ(GetPcName(), c.expected) << int(c.kind) << " " << c.user;
    }
}

}  // namespace
}  // namespace rendo::db
