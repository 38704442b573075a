// ctest-labels: unit
// A folder's text with and without its closing separator, as the system
// writes folder names.
#include <gtest/gtest.h>

#include "db/Folders.h"

namespace rendo::db {
namespace {

TEST(FolderText, PathDelimiters) {
    struct Case {
        const char* path;
        const char* included;
        const char* excluded;
    };
    // clang-format off
    const Case cases[] = {
        {"", "", ""},
        {"data/", "data/", "data"},
#ifdef _WIN32
        {"\\", "\\", "\\"},
        {"C:\\会計\\0001", "C:\\会計\\0001\\", "C:\\会計\\0001"},
        {"C:\\会計\\0001\\", "C:\\会計\\0001\\", "C:\\会計\\0001"},
        {"C:/会計/0001/", "C:/会計/0001/", "C:/会計/0001"},
        {"C:\\会計\\/\\", "C:\\会計\\/\\", "C:\\会計"},
        {"C:\\", "C:\\", "C:\\"},               // a drive's root stays one
        {"C:\\\\", "C:\\\\", "C:\\"},
        {"\\\\server\\share\\", "\\\\server\\share\\", "\\\\server\\share"},
        {"data", "data\\", "data"},
#else
        {"/", "/", "/"},
        {"//", "//", "/"},
        {"/home/taro", "/home/taro/", "/home/taro"},
        {"/home/taro/", "/home/taro/", "/home/taro"},
        {"/home/taro//", "/home/taro//", "/home/taro"},
        {"/home/taro\\", "/home/taro\\/", "/home/taro\\"},  // a backslash is a name's character here
        {"data", "data/", "data"},
#endif
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(IncludePathDelimiter(c.path), c.included) << c.path;
        EXPECT_EQ(ExcludePathDelimiter(c.path), c.excluded) << c.path;
    }
}

}  // namespace
}  // namespace rendo::db
