// Runs a program of ours for the end-to-end tests on Windows: CreateProcessW
// with the wide command line and environment, standard input from NUL and
// the outputs into files, ended with TerminateProcess at the limit.
#include "app/ExportFixture.h"

#include <windows.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "TestChild.h"
#include "platform/win32/Wide.h"

namespace rendo::app::testing {
namespace fs = std::filesystem;

namespace {

using platform::win32::Widen;

HANDLE Inheritable(const fs::path& file, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return ::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A program's captured output read as text: a Windows program's text mode
// ends its lines with "\r\n", read back as "\n" (what reading the file in
// text mode gives), so the tests' lines are the same on every system.
std::string TextOf(const fs::path& file) {
    std::string text = ReadFile(file);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

// `whileRunning` gets the stdout so far and the process id.
TRunResult RunWatched(const fs::path& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, double limitSeconds,
                      const std::function<bool(const std::string&, DWORD, HANDLE)>& whileRunning) {
    const std::string id = std::to_string(::GetCurrentProcessId());
    const fs::path outFile = fs::path(RENDO_TEST_TMP) / ("run-" + id + ".out");
    const fs::path errFile = fs::path(RENDO_TEST_TMP) / ("run-" + id + ".err");
    // The name without ".exe" is completed by CreateProcessW from the command line.
    std::wstring command = rendo::test::QuotedArgument(program.wstring());
    for (const std::string& a : args) command += L" " + rendo::test::QuotedArgument(Widen(a));
    // The whole environment, as the caller gave it (the values as UTF-8).
    std::wstring block;
    for (const auto& [k, v] : env) block += Widen(k) + L"=" + Widen(v) + L'\0';
    block += L'\0';

    HANDLE in = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = Inheritable(outFile, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = Inheritable(errFile, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    const auto start = std::chrono::steady_clock::now();
    const BOOL started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP, block.data(),
                                          nullptr, &si, &pi);
    ::CloseHandle(in);
    ::CloseHandle(out);
    ::CloseHandle(err);
    TRunResult r;
    if (!started) {
        r.Stderr = "CreateProcessW failed: " + platform::win32::ErrorText(::GetLastError());
        return r;
    }
    ::CloseHandle(pi.hThread);
    bool watching = static_cast<bool>(whileRunning);
    bool killed = false;
    for (;;) {
        if (::WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0) break;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > limitSeconds) {
            ::TerminateProcess(pi.hProcess, 1);
            ::WaitForSingleObject(pi.hProcess, INFINITE);
            killed = true;
            break;
        }
        if (watching && whileRunning(TextOf(outFile), pi.dwProcessId, pi.hProcess)) watching = false;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hProcess);
    r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.ExitStatus = killed ? -1 : static_cast<int>(code);
    r.Stdout = TextOf(outFile);
    r.Stderr = TextOf(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return r;
}

}  // namespace

TRunResult RunProgram(const fs::path& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, double limitSeconds,
                      const std::function<bool(const std::string&)>& whileRunning) {
    std::function<bool(const std::string&, DWORD, HANDLE)> watch;
    if (whileRunning) watch = [&whileRunning](const std::string& text, DWORD, HANDLE) { return whileRunning(text); };
    return RunWatched(program, args, env, limitSeconds, watch);
}

TRunResult RunProgramWatched(const fs::path& program, const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env, double limitSeconds,
                             const std::function<bool(const std::string&, int)>& whileRunning) {
    std::function<bool(const std::string&, DWORD, HANDLE)> watch;
    if (whileRunning)
        watch = [&whileRunning](const std::string& text, DWORD pid, HANDLE) {
            return whileRunning(text, static_cast<int>(pid));
        };
    return RunWatched(program, args, env, limitSeconds, watch);
}

// SIGINT and SIGTERM become the console's Ctrl+Break for the program's own
// process group (what a console's user or a service stop sends); SIGKILL
// ends it at once.
TRunResult RunProgramSignalled(const fs::path& program, const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env, double limitSeconds,
                               const std::function<bool()>& ready, int signal) {
    return RunWatched(program, args, env, limitSeconds, [&](const std::string&, DWORD pid, HANDLE process) {
        if (!ready()) return false;
        if (signal == SIGINT || signal == SIGTERM)
            ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, pid);
        else
            ::TerminateProcess(process, 128 + signal);
        return true;
    });
}

// Windows has no immutable flag (an access list that denies writing would
// stand for it, and Wine does not enforce access lists): never set, so the
// tests that need one skip with their reason.
ImmutableFile::ImmutableFile(fs::path file) : file_(std::move(file)) {}

ImmutableFile::~ImmutableFile() = default;

bool ImmutableFile::Change(bool) const { return false; }

}  // namespace rendo::app::testing
