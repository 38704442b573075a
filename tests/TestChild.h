#pragma once
// A second process of the running test program, for a test whose other side
// must be another process (another user, a command line of its own). The
// child runs one test of the same program; its arguments follow the test
// program's own and travel as UTF-8 (wide text on Windows), so a test can
// hand it any folder name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rendo::test {

// Starts this program again to run the one test `test` ("Suite.Name") with
// `args`, waits for it and returns its exit status: 0 when the test passed,
// 77 when it skipped itself, -1 when the process could not be started or
// did not end by itself.
int RunTestChild(std::string_view test, const std::vector<std::string>& args);

// In a process started by RunTestChild: the arguments it was given, as the
// system handed them to the program (platform::Utf8Arguments). Nothing in
// any other process, so a child test skips itself there.
std::optional<std::vector<std::string>> TestChildArguments();

#ifdef _WIN32
// One argument of a command line as CommandLineToArgvW and the C runtime
// read it back: in double quotes, a backslash doubled only before a quote
// or the closing one.
std::wstring QuotedArgument(const std::wstring& arg);
#endif

}  // namespace rendo::test
