// ctest-labels: unit
// Folder and file names are UTF-8 texts in the data module's calls; on
// Windows they must reach the system as wide-character paths, or a Japanese
// company folder would be a different (missing) folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "db/FileGuards.h"
#include "db/Folders.h"
#include "db/MessageService.h"
#include "platform/OsCalls.h"

namespace rendo::db {
namespace {

namespace fs = std::filesystem;
using platform::PathFromUtf8;
using platform::Utf8FromPath;

std::string Get(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Utf8FolderNamesTest : public ::testing::Test, public IMessageService {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(RENDO_TEST_TMP) / "Utf8FolderNames" / info->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The folder of the case as a user's text: the test's folder, then
        // Japanese names (ソ and 表 end in the byte of a backslash in CP932).
        base_ = Utf8FromPath(root_) + "/会計データ/株式会社ソニック";
        SetMessageService(this);
    }
    void TearDown() override { SetMessageService(nullptr); }
    MsgAnswer Show(std::string_view text, MsgIcon, MsgButtons, std::string_view detail) override {
        ADD_FAILURE() << "message shown: " << text << " " << detail;
        return MsgAnswer::Ok;
    }

    fs::path root_;
    std::string base_;
};

TEST_F(Utf8FolderNamesTest, FoldersAreMadeListedAndCopiedUnderTheirOwnNames) {
    ASSERT_TRUE(EnsureFolder(base_ + "/決算表"));
    EXPECT_TRUE(fs::is_directory(root_ / PathFromUtf8("会計データ") / PathFromUtf8("株式会社ソニック") /
                                 PathFromUtf8("決算表")));
    ASSERT_TRUE(EnsureFolder(base_ + "/ＡＢＣ"));
    // In the order of their UTF-8 bytes.
    EXPECT_EQ(ListSubFolders(base_, true), (std::vector<std::string>{"決算表", "ＡＢＣ"}));

    std::ofstream(PathFromUtf8(base_ + "/決算表/科目.txt"), std::ios::binary) << "kamoku";
    ASSERT_TRUE(CopyOneFile(base_ + "/決算表/科目.txt", base_ + "/ＡＢＣ/写し.txt"));
    EXPECT_EQ(Get(PathFromUtf8(base_ + "/ＡＢＣ/写し.txt")), "kamoku");

    // A whole folder into another one under its own name, then the copy away.
    ASSERT_TRUE(ShellCopyFolder(base_ + "/決算表", base_ + "/ＡＢＣ", kFolderCopy));
    EXPECT_EQ(Get(PathFromUtf8(base_ + "/ＡＢＣ/決算表/科目.txt")), "kamoku");
    ASSERT_TRUE(ShellDeleteFolder(base_ + "/ＡＢＣ/決算表", kFolderDelete, false, true));
    EXPECT_FALSE(fs::exists(PathFromUtf8(base_ + "/ＡＢＣ/決算表")));
    ASSERT_TRUE(ShellDeleteFolder(base_ + "/決算表", kFolderRename, false, true, base_ + "/注記表"));
    EXPECT_EQ(Get(PathFromUtf8(base_ + "/注記表/科目.txt")), "kamoku");
}

}  // namespace
}  // namespace rendo::db
