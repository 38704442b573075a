// ctest-labels: unit
// A dataset's folder is a UTF-8 text; its information file must be found
// under it on every system (wide-character paths on Windows).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datasel/DataInfomation.h"
#include "datasel/StateOwner.h"
#include "platform/OsCalls.h"
#include "platform/ProcessIdentity.h"

namespace rendo::datasel {
namespace {

namespace fs = std::filesystem;

TEST(Utf8FolderNames, StateOwnerIsWrittenAndReadInAJapaneseFolder) {
    const fs::path root = fs::path(RENDO_TEST_TMP) / "Utf8FolderNames" / "datasel";
    fs::remove_all(root);
    const std::string folder = platform::Utf8FromPath(root) + "/株式会社ソニック 第10期";
    fs::create_directories(platform::PathFromUtf8(folder));

    RecordStateOwner(folder, 7);
    // The file is where the folder's name says, not under a lookalike.
    EXPECT_TRUE(fs::is_regular_file(platform::PathFromUtf8(TDataInfomation::IniFileName(folder))));
    const std::optional<TStateOwner> owner = ReadStateOwner(folder);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->OPCODE, 7);
    EXPECT_EQ(owner->Process.Pid, platform::CurrentProcess().Pid);
}

}  // namespace
}  // namespace rendo::datasel
