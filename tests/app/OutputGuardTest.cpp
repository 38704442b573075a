// ctest-labels: unit
// Which file of the run an output would be: the same file through links
// and folders named twice, whether the output or the file is there yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/OutputGuard.h"

namespace rendo::app {
namespace {

namespace fs = std::filesystem;

TEST(SameFileAmong, FindsTheFileWhetherOrNotTheOutputIsThere) {
    const fs::path root = fs::path(RENDO_TEST_TMP) / "OutputGuard";
    fs::remove_all(root);
    fs::create_directories(root / "books");
    fs::create_directories(root / "out");
    std::ofstream(root / "books" / "xracc.fdb") << "books";
#ifndef _WIN32  // links there need rights a user rarely has
    fs::create_directory_symlink(root / "books", root / "books-link");
    fs::create_symlink(root / "books" / "xracc.fdb", root / "out" / "books.xml");
    constexpr bool kLinks = true;
#else
    constexpr bool kLinks = false;
#endif

    const fs::path books = root / "books" / "xracc.fdb";
    const fs::path log = root / "books" / "ErrLog.log";  // a file of the run not written yet
    const std::vector<fs::path> files = {books, log, root / "books" / "xracc.ini"};
    const struct {
        const char* name;
        fs::path output;
        std::optional<fs::path> same;
        bool link = false;
    } cases[] = {
        {"the books themselves", books, books},
        {"the books through a linked folder", root / "books-link" / "xracc.fdb", books, true},
        {"a link to the books", root / "out" / "books.xml", books, true},
        {"the books with dot parts", root / "out" / ".." / "books" / "." / "xracc.fdb", books},
        {"a log not there yet", log, log},
        {"a log not there yet through a linked folder", root / "books-link" / "ErrLog.log", log, true},
        {"a new file beside the books", root / "books" / "rc.xml", std::nullopt},
        {"a new file in another folder", root / "out" / "ErrLog.log", std::nullopt},
        {"a new file named as the books elsewhere", root / "out" / "xracc.fdb", std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.link && !kLinks) continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameFileAmong(c.output, files), c.same);
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace rendo::app
