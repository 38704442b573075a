// ctest-labels: unit
// Moving into the user's trash: the desktop's trash here (a private
// XDG_DATA_HOME), the recycle bin on Windows.
#include "platform/Trash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/OsCalls.h"
#ifndef _WIN32
#include "EnvGuard.h"
#endif

namespace rendo::platform {
namespace {

namespace fs = std::filesystem;

// Moves real files and folders to the trash and checks both ends of the move. Each test builds its
// entries under a fresh root with Put, calls the platform function, then reads contents back with
// Get to show that neighbours stay and moved data survives. Outside Windows the trash itself lies
// under that root, so its layout can be checked too; on Windows only the source side is.
void Put(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty contents also
// proves that the file exists.
std::string Get(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(RENDO_TEST_TMP) / "TrashTest" / info->name();
        fs::remove_all(root_);
        fs::create_directories(root_ / "work");
#ifndef _WIN32
        // Keeps the test out of the user's real trash. The folder is not created here, so the move
        // has to make it.
        env_.Set("XDG_DATA_HOME", (root_ / "data").string());
#endif
    }
    fs::path root_;
#ifndef _WIN32
    test::EnvGuard env_;
#endif
};

struct TCase {
    const char* name;  // UTF-8
    bool folder;
};

TEST_F(TrashTest, FilesAndFoldersLeaveTheirFolder) {
    for (const TCase& c : {TCase{"plain.txt", false}, TCase{"会計データ 2024.xml", false},
                           TCase{"株式会社ソニック", true}, TCase{"with trailing separator", true}}) {
        SCOPED_TRACE(c.name);
        // Converted explicitly because Windows would read a narrow string in the active code page,
        // not as UTF-8.
        const fs::path entry = root_ / "work" / PathFromUtf8(c.name);
        if (c.folder) {
            fs::create_directories(entry / "sub");
            Put(entry / "sub" / "b.txt", "b");
        } else {
            Put(entry, "a");
        }
        Put(root_ / "work" / "stays.txt", "s");
        // A folder named with a separator at the end is the same folder.
        const fs::path named = c.folder && std::string(c.name).starts_with("with") ? entry / "" : entry;
        // The result is an error code, so false means success. Appending "" to a path adds the
        // trailing separator.
        EXPECT_FALSE(MoveToTrash(named));
        // symlink_status looks at the entry itself, so even a dangling link left behind would be
        // noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
        EXPECT_EQ(Get(root_ / "work" / "stays.txt"), "s");
#ifndef _WIN32
        // Where the desktop finds it to restore it.
        const fs::path kept = root_ / "data" / "Trash" / "files" / PathFromUtf8(c.name);
        EXPECT_EQ(Get(c.folder ? kept / "sub" / "b.txt" : kept), c.folder ? "b" : "a");
        // The desktop trash pairs each entry in files with a record of the same name plus
        // ".trashinfo" in info.
        EXPECT_TRUE(fs::exists(root_ / "data" / "Trash" / "info" / PathFromUtf8(std::string(c.name) + ".trashinfo")));
#endif
    }
}

TEST_F(TrashTest, MissingPathIsAnErrorAndTouchesNothing) {
    Put(root_ / "work" / "stays.txt", "s");
    const std::error_code ec = MoveToTrash(root_ / "work" / PathFromUtf8("ありません.txt"));
    // Comparing with std::errc goes through the portable condition, so the system's own error
    // number may differ by platform.
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory) << ec.message();
    EXPECT_EQ(Get(root_ / "work" / "stays.txt"), "s");
#ifndef _WIN32
    EXPECT_FALSE(fs::exists(root_ / "data" / "Trash" / "files" / PathFromUtf8("ありません.txt")));
#endif
}

TEST_F(TrashTest, MoveAcrossMovesAFolderWhole) {
    const fs::path from = root_ / "work" / PathFromUtf8("移動元");
    fs::create_directories(from / "sub");
    Put(from / "sub" / "b.txt", "b");
    std::error_code ec;
    MoveAcross(from, root_ / PathFromUtf8("移動先"), ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(Get(root_ / PathFromUtf8("移動先") / "sub" / "b.txt"), "b");
    // A missing source is reported and nothing is made.
    MoveAcross(from, root_ / "elsewhere", ec);
    // The same ec held success after the first move, so the failing call must have set it.
    EXPECT_TRUE(ec);
    EXPECT_FALSE(fs::exists(root_ / "elsewhere"));
}

}  // namespace
}  // namespace rendo::platform
