/*
 * Reruns the current executable as a child process limited to one test, and lets that test read
 * what its parent passed. The parent puts a GoogleTest filter, a marker and then the arguments on
 * the command line, and turns the way the child ended into one number. The child looks for the
 * marker in the argument copy RunTestsForCTest keeps, so that function must have run first.
 */
#include "TestChild.h"

#include "TestRun.h"
#include "platform/OsCalls.h"

#include <algorithm>

#ifdef _WIN32
#include "platform/win32/Wide.h"
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace rendo::test {
namespace {

// Marks the child's command line; what follows are the test's arguments.
constexpr std::string_view kChildMark = "--rendo-test-child";


}  // namespace

int RunTestChild(std::string_view test, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--gtest_filter=" + std::string(test), std::string(kChildMark)};
    all.insert(all.end(), args.begin(), args.end());
#ifdef _WIN32
    using platform::win32::Widen;
    wchar_t self[32768] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    if (length == 0 || length >= std::size(self)) return -1;
    std::wstring command = QuotedArgument(self);
    for (const std::string& arg : all) command += L" " + QuotedArgument(Widen(arg));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line it is given, hence the writable buffer.
    if (!::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    ::CloseHandle(pi.hThread);
    DWORD status = 0;
    const bool ended = ::WaitForSingleObject(pi.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                       ::GetExitCodeProcess(pi.hProcess, &status) != 0;
    ::CloseHandle(pi.hProcess);
    return ended ? static_cast<int>(status) : -1;
#else
    const std::string self = "/proc/self/exe";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(self.c_str()));
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A child killed by a signal has no exit status and yields -1.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
#endif
}

std::optional<std::vector<std::string>> TestChildArguments() {
    const std::vector<std::string> all = platform::Utf8Arguments(TestProgramArgc(), TestProgramArgv());
    const auto mark = std::find(all.begin(), all.end(), kChildMark);
    if (mark == all.end()) return std::nullopt;
    return std::vector<std::string>(mark + 1, all.end());
}

#ifdef _WIN32
std::wstring QuotedArgument(const std::wstring& arg) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // A run of n backslashes before a quote becomes 2n + 1, the odd one escaping the quote:
        // a\"b is written a\\\"b. Before another character the run stays as it is.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}
#endif

}  // namespace rendo::test
