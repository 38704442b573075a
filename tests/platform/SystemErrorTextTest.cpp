// The system's reasons in the system's own words: what a failed save or read
// shows after the path is Japanese, never the C library's English.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/SystemErrorText.h"

namespace rendo::platform {
namespace {

TEST(SystemErrorTextTest, TheReasonsOfFileOperationsAreJapanese) {
    struct Case {
        std::errc code;
        const char* text;
    };
    const Case cases[] = {
        {std::errc::no_such_file_or_directory, "ファイルまたはフォルダが見つかりません"},
        {std::errc::is_a_directory, "ファイルではなくフォルダです"},
        {std::errc::not_a_directory, "パスの途中にフォルダではないものがあります"},
        {std::errc::permission_denied, "アクセスが拒否されました（権限がありません）"},
        {std::errc::read_only_file_system, "読み取り専用のドライブです"},
        {std::errc::no_space_on_device, "ディスクの空き容量が不足しています"},
        {std::errc::filename_too_long, "ファイル名またはパスが長すぎます"},
    };
    for (const Case& c : cases) {
        const std::error_code code = std::make_error_code(c.code);
        SCOPED_TRACE(code.message());
        EXPECT_EQ(SystemErrorText(code), c.text);
        EXPECT_EQ(SystemErrorText(code.value()), c.text);
    }
}

TEST(SystemErrorTextTest, AReasonWithoutATextOfOursIsTheSystems) {
    const std::error_code code = std::make_error_code(std::errc::protocol_error);
    EXPECT_EQ(SystemErrorText(code), code.message());
}

}  // namespace
}  // namespace rendo::platform
