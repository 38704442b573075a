// ctest-labels: unit
#include "platform/RemotePath.h"

#include <gtest/gtest.h>

using rendo::platform::JoinRemotePath;

namespace {

// Checks by table that JoinRemotePath puts a folder and a file name together with the separator
// the folder itself uses, whatever system the test runs on. In a mixed path the last separator
// decides, a drive alone takes a backslash, and a bare word takes a slash.
TEST(RemotePathTest, JoinsWithTheFoldersOwnSeparator) {
    const struct {
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {"C:\\quorvelzaimu\\data\\0001", "xracc.fdb", "C:\\quorvelzaimu\\data\\0001\\xracc.fdb"},
        {"C:\\quorvelzaimu\\data\\", "xracc.fdb", "C:\\quorvelzaimu\\data\\xracc.fdb"},
        {"/srv/quorvelzaimu/data/0001", "xracc.fdb", "/srv/quorvelzaimu/data/0001/xracc.fdb"},
        {"/srv/data/", "/xracc.fdb", "/srv/data/xracc.fdb"},
        {"D:", "xracc.fdb", "D:\\xracc.fdb"},
        {"data", "xracc.fdb", "data/xracc.fdb"},
        {"C:/mixed\\last", "x.fdb", "C:/mixed\\last\\x.fdb"},
        {"\\\\server\\share\\データ", "xracc.fdb", "\\\\server\\share\\データ\\xracc.fdb"},
        {"", "xracc.fdb", "xracc.fdb"},
        // On a POSIX path a backslash is a character of a folder's name.
        {"/books/a\\b", "xracc.fdb", "/books/a\\b/xracc.fdb"},
        {"/books/ends\\", "xracc.fdb", "/books/ends\\/xracc.fdb"},
    };
    for (const auto& c : cases) {
        // All rows share this assertion, so the folder is printed to tell them apart.
        EXPECT_EQ(JoinRemotePath(c.folder, c.name), c.expected) << c.folder;
    }
}

}  // namespace
