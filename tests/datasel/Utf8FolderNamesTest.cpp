// ctest-labels: unit
// A dataset's folder is a UTF-8 text; its information file must be found
// under it on every system (wide-character paths on Windows).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datasel/DataInfomation.h"
#include "datasel/StateOwner.h"
#include "platform/IniFile.h"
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

    const fs::path file = platform::PathFromUtf8(TDataInfomation::IniFileName(folder));
    {
        platform::TIniFile ini(file);
        TDataInfomationRec rec;
        rec.STATUS = 2;
        TDataInfomation::WriteRecordTo(ini, rec);
        RecordStateOwner(ini, 7);
        ini.UpdateFile();
    }
    const std::optional<TStateOwner> owner = ReadStateOwner(folder);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->OPCODE, 7);
    EXPECT_EQ(owner->Process.Pid, platform::CurrentProcess().Pid);

    // Cleared through the folder's name: the file written is the one read.
    ClearStateLeftBehind(folder);
    EXPECT_FALSE(ReadStateOwner(folder));
    EXPECT_TRUE(fs::is_regular_file(file));
}

}  // namespace
}  // namespace rendo::datasel
