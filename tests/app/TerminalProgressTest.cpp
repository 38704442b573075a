// ctest-labels: unit
// rendo-export's progress line on a terminal: each text replaces the line
// whole, and the line is gone before the next line is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/ProgressService.h"

namespace rendo::app {
namespace {

std::string Written(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    return text;
}

TEST(TerminalProgress, EachTextClearsTheLineBeforeIt) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    TTerminalProgress progress(f);
    progress.Hide();  // nothing shown: nothing written
    progress.Show("", "1/2 株式会社サンプル商事 0.5 s");
    progress.Show("", "2/2 B 0.1 s");
    progress.Hide();
    progress.Hide();
    EXPECT_EQ(Written(f), "\r\033[K1/2 株式会社サンプル商事 0.5 s\r\033[K2/2 B 0.1 s\r\033[K");
    std::fclose(f);
}

}  // namespace
}  // namespace rendo::app
