// Runs a program of ours for the end-to-end tests on Windows: CreateProcessW
// with the wide command line and environment, standard input from NUL and
// the outputs into files, stopped by a console control event, ended with
// TerminateProcess at the limit.
#include "app/ExportFixture.h"

#include <windows.h>
#include <winioctl.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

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

BOOL WINAPI IgnoreCtrlC(DWORD event) { return event == CTRL_C_EVENT ? TRUE : FALSE; }

// Whether this test program has a console of its own, which only it and
// the program it runs share: made here when it has none (under Wine a
// program started from a shell without a terminal has none, and
// GenerateConsoleCtrlEvent then fails). The test itself ignores the Ctrl+C
// it sends there. A console shared with others (a console window, CTest's)
// is not its own: a Ctrl+C there would reach them too.
bool OwnConsole() {
    static const bool own = [] {
        DWORD ids[2];
        DWORD attached = ::GetConsoleProcessList(ids, 2);
        if (attached == 0) {
            // The standard handles stay the files and pipes they are.
            const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
            const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
            const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
            // (Wine marks a program started without a terminal as having a
            // console it cannot use: it is let go first.)
            ::FreeConsole();
            if (!::AllocConsole()) return false;
            ::SetStdHandle(STD_INPUT_HANDLE, in);
            ::SetStdHandle(STD_OUTPUT_HANDLE, out);
            ::SetStdHandle(STD_ERROR_HANDLE, err);
            attached = 1;
        }
        return attached == 1 && ::SetConsoleCtrlHandler(IgnoreCtrlC, TRUE) != 0;
    }();
    return own;
}

// How a stop request reaches a program run by the test: with a console of
// the test's own, Ctrl+C to every process on it (the program shares it, in
// the test's process group); on a console others share, Ctrl+Break to the
// program's own process group. (Wine delivers Ctrl+C only: its Ctrl+Break
// reaches no handler.)
enum class TStopEvent { None, CtrlC, CtrlBreak };

// `whileRunning` gets the stdout so far and the process id.
TRunResult RunWatched(const fs::path& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, double limitSeconds,
                      const std::function<bool(const std::string&, DWORD, HANDLE)>& whileRunning,
                      TStopEvent stop = TStopEvent::None) {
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
    // A program in a process group of its own ignores Ctrl+C.
    const DWORD group = stop == TStopEvent::CtrlC ? 0 : CREATE_NEW_PROCESS_GROUP;
    const BOOL started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT | group, block.data(), nullptr, &si, &pi);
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

// SIGINT and SIGTERM become a console control event, what a console's user
// sends (Ctrl+C on a console of the test's own, else Ctrl+Break for the
// program's own process group); SIGKILL ends it at once. An event that
// cannot be sent is said first in the result's stderr.
TRunResult RunProgramSignalled(const fs::path& program, const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env, double limitSeconds,
                               const std::function<bool()>& ready, int signal) {
    const bool console = signal == SIGINT || signal == SIGTERM;
    const TStopEvent stop = !console ? TStopEvent::None : OwnConsole() ? TStopEvent::CtrlC : TStopEvent::CtrlBreak;
    std::string notSent;
    TRunResult r = RunWatched(
        program, args, env, limitSeconds,
        [&](const std::string&, DWORD pid, HANDLE process) {
            if (!ready()) return false;
            bool sent = true;
            if (stop == TStopEvent::CtrlC)
                sent = ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
            else if (stop == TStopEvent::CtrlBreak)
                sent = ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, pid) != 0;
            else
                ::TerminateProcess(process, 128 + signal);
            if (!sent) notSent = "GenerateConsoleCtrlEvent failed: " + platform::win32::ErrorText(::GetLastError()) + "\n";
            return true;
        },
        stop);
    r.Stderr = notSent + r.Stderr;
    return r;
}

namespace {

bool IsReparsePoint(const fs::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A junction (a mount point) at the empty folder `link` to the folder
// `target`: the reparse data FSCTL_SET_REPARSE_POINT takes.
std::string MakeJunction(const fs::path& target, const fs::path& link) {
    const std::wstring substitute = L"\\??\\" + fs::absolute(target).wstring();
    const std::wstring print = fs::absolute(target).wstring();
    const std::size_t pathBytes = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
    std::vector<char> buffer(8 + 8 + pathBytes);
    const auto put16 = [&](std::size_t at, std::size_t v) {
        const auto w = static_cast<WORD>(v);
        std::memcpy(buffer.data() + at, &w, sizeof w);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buffer.data(), &tag, sizeof tag);
    put16(4, 8 + pathBytes);                                  // ReparseDataLength
    put16(8, 0);                                              // SubstituteNameOffset
    put16(10, substitute.size() * sizeof(wchar_t));           // SubstituteNameLength
    put16(12, (substitute.size() + 1) * sizeof(wchar_t));     // PrintNameOffset
    put16(14, print.size() * sizeof(wchar_t));                // PrintNameLength
    std::memcpy(buffer.data() + 16, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
    std::memcpy(buffer.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(),
                (print.size() + 1) * sizeof(wchar_t));
    if (!::CreateDirectoryW(link.c_str(), nullptr)) return "no folder for a junction: " + platform::win32::ErrorText(::GetLastError());
    const HANDLE h = ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD error = h == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    if (h != INVALID_HANDLE_VALUE) {
        DWORD returned = 0;
        if (!::DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, 0,
                               &returned, nullptr))
            error = ::GetLastError();
        ::CloseHandle(h);
    }
    if (error == 0 && IsReparsePoint(link)) return {};
    ::RemoveDirectoryW(link.c_str());
    return "the file system makes no junction (FSCTL_SET_REPARSE_POINT: " + platform::win32::ErrorText(error) + ")";
}

}  // namespace

std::string MakeSymbolicLink(const fs::path& target, const fs::path& link) {
    const bool folder = fs::is_directory(target);
    const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    std::string why;
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags))
        why = "CreateSymbolicLinkW: " + platform::win32::ErrorText(::GetLastError());
    else if (IsReparsePoint(link))
        return {};
    else
        // Wine's CreateSymbolicLinkW answers TRUE and makes nothing.
        why = "CreateSymbolicLinkW made nothing (Wine makes no symbolic links)";
    if (!folder) return "this system makes no symbolic link to a file here: " + why;
    const std::string junction = MakeJunction(target, link);
    if (junction.empty()) return {};
    return "this system makes no link to a folder here: " + why + "; " + junction;
}

// Windows has no immutable flag (an access list that denies writing would
// stand for it, and Wine does not enforce access lists): never set, so the
// tests that need one skip with their reason.
ImmutableFile::ImmutableFile(fs::path file) : file_(std::move(file)) {}

ImmutableFile::~ImmutableFile() = default;

bool ImmutableFile::Change(bool) const { return false; }

}  // namespace rendo::app::testing
