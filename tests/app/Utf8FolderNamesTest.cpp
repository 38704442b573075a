// ctest-labels: unit
// The run's file names are UTF-8 texts (command line, settings); the checks
// on the output must see the files they name on every system
// (wide-character paths on Windows).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/OutputGuard.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "platform/OsCalls.h"

namespace rendo::app {
namespace {

namespace fs = std::filesystem;
using platform::PathFromUtf8;

class NoMessages final : public db::IMessageService {
public:
    NoMessages() { db::SetMessageService(this); }
    ~NoMessages() override { db::SetMessageService(nullptr); }
    db::MsgAnswer Show(std::string_view text, db::MsgIcon, db::MsgButtons, std::string_view detail) override {
        shown.push_back(std::string(text) + " " + std::string(detail));
        return db::MsgAnswer::Ok;
    }
    std::vector<std::string> shown;
};

TEST(Utf8FolderNames, OutputChecksSeeTheFilesTheTextsName) {
    const fs::path root = fs::path(RENDO_TEST_TMP) / "Utf8FolderNames" / "app";
    fs::remove_all(root);
    const std::string folder = platform::Utf8FromPath(root) + "/法人税申告/株式会社ソニック";
    fs::create_directories(PathFromUtf8(folder));
    const std::string assignments = folder + "/変動計算書の割当.ini";
    const std::string serverIni = folder + "/サーバー設定.ini";
    for (const std::string& file : {assignments, serverIni}) std::ofstream(PathFromUtf8(file)) << "[S]\n";

    NoMessages messages;
    // An output in the folder is allowed.
    EXPECT_TRUE(CheckOutputPath(PathFromUtf8(folder + "/中間ファイル.xml")));
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();

    // An output that is one of the run's own files is found among them.
    db::ResetSystemDef();
    db::SystemDef().ServerIniFile = serverIni;
    const std::vector<fs::path> files = FilesOfTheRun(root / "rendo-export", "", {}, assignments);
    for (const std::string& file : {assignments, serverIni}) {
        SCOPED_TRACE(file);
        const std::optional<fs::path> same = SameFileAmong(PathFromUtf8(file), files);
        ASSERT_TRUE(same);
        EXPECT_TRUE(fs::equivalent(*same, PathFromUtf8(file)));
    }
    db::ResetSystemDef();
}

}  // namespace
}  // namespace rendo::app
