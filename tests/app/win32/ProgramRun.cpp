// Runs a program of ours for the end-to-end tests on Windows: CreateProcessW
// with the wide command line and environment, standard input from NUL and
// the outputs into files, a console of its own (without a window) for the
// console control events that ask it to stop, ended with TerminateProcess at
// the limit or when a test kills it.
#include "app/ExportFixture.h"

#include <windows.h>
#include <tlhelp32.h>
#include <winioctl.h>

#include <signal.h>

#include <cwctype>

#include <atomic>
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

// The exit code a process ended by the runner gets (TerminateProcess): read
// back as "did not end by itself" (-1), as a POSIX process killed by a
// signal.
constexpr UINT kTerminated = 0x7E000009;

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
    // A name of its own for every run: the console the system makes for a
    // run may keep its handles a moment after the program's end.
    static std::atomic<int> runs{0};
    const std::string id = std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++runs);
    const fs::path outFile = fs::path(RENDO_TEST_TMP) / ("run-" + id + ".out");
    const fs::path errFile = fs::path(RENDO_TEST_TMP) / ("run-" + id + ".err");
    // The name without ".exe" is completed by CreateProcessW from the command line.
    std::wstring command = rendo::test::QuotedArgument(program.wstring());
    for (const std::string& a : args) command += L" " + rendo::test::QuotedArgument(Widen(a));
    // The whole environment, as the caller gave it (the values as UTF-8),
    // with the system's own folder, which a Windows program cannot start
    // without (an empty environment lost the command line under Wine).
    std::map<std::string, std::string> all = env;
    if (!env.contains("SystemRoot") && !env.contains("SYSTEMROOT")) {
        wchar_t windows[MAX_PATH] = {};
        const UINT n = ::GetWindowsDirectoryW(windows, MAX_PATH);
        if (n > 0 && n < MAX_PATH) all["SystemRoot"] = platform::win32::Narrow(windows);
    }
    std::wstring block;
    for (const auto& [k, v] : all) block += Widen(k) + L"=" + Widen(v) + L'\0';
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
    // A console of its own: a console event sent to it reaches the program
    // (and what it starts) alone, never the test program; the program stays
    // in the console's one process group, where Ctrl+C is on.
    const BOOL started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(), nullptr, &si,
                                          &pi);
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
            ::TerminateProcess(pi.hProcess, kTerminated);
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
    r.ExitStatus = killed || code == kTerminated ? -1 : static_cast<int>(code);
    r.Stdout = TextOf(outFile);
    r.Stderr = TextOf(errFile);
    std::error_code ec;
    fs::remove(outFile, ec);
    fs::remove(errFile, ec);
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

// A stop request the system refused while the program still runs fails the
// test: a stop that never arrived would pass for a run that ended first.
TRunResult RunProgramSignalled(const fs::path& program, const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env, double limitSeconds,
                               const std::function<bool()>& ready, int signal) {
    return RunWatched(program, args, env, limitSeconds, [&](const std::string&, DWORD pid, HANDLE process) {
        if (!ready()) return false;
        if (!SendStop(static_cast<int>(pid), signal) && ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
            ADD_FAILURE() << "the request to stop (" << signal << ") did not reach the running program";
        return true;
    });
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

bool SendStop(int pid, int signal) {
    if (signal == kKill) {
        HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
        if (process == nullptr) return false;
        const bool ended = ::TerminateProcess(process, kTerminated) != 0;
        ::CloseHandle(process);
        return ended;
    }
    // Through the helper beside the programs: it attaches to the program's
    // console, which this process cannot do without leaving its own.
    const DWORD event = signal == SIGBREAK ? CTRL_BREAK_EVENT : CTRL_C_EVENT;
    const fs::path helper = fs::path(RENDO_BINARY_DIR) / "bin" / "rendo-test-console-event.exe";
    std::wstring command = rendo::test::QuotedArgument(helper.wstring()) + L" " + std::to_wstring(event) + L" " +
                           std::to_wstring(pid);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &si,
                          &pi)) {
        ADD_FAILURE() << "the console event's helper did not start: " << platform::win32::ErrorText(::GetLastError());
        return false;
    }
    ::CloseHandle(pi.hThread);
    DWORD code = 1;
    if (::WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) ::TerminateProcess(pi.hProcess, 1);
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hProcess);
    return code == 0;
}

bool StopsWatched(int pid) {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, static_cast<DWORD>(pid));
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    bool loaded = false;
    for (BOOL more = ::Module32FirstW(snapshot, &module); more && !loaded; more = ::Module32NextW(snapshot, &module)) {
        std::wstring name = module.szModule;
        for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
        loaded = name == L"fbclient.dll";
    }
    ::CloseHandle(snapshot);
    return loaded;
}

int RunHostShell(const std::string& script, double limitSeconds) {
    static std::atomic<int> runs{0};
    const std::string name = "host-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++runs);
    // RENDO_TEST_TMP is the host's path of the tests' folder.
    const std::string hostDone = std::string(RENDO_TEST_TMP) + "/" + name + ".done";
    const fs::path done = fs::path("Z:" RENDO_TEST_TMP) / (name + ".done");
    const std::string wrapped = "(" + script + ") >/dev/null 2>&1; echo $? > '" + hostDone + ".part' && mv '" +
                                hostDone + ".part' '" + hostDone + "'";
    std::wstring command = L"\"Z:\\bin\\bash\" -c " + rendo::test::QuotedArgument(Widen(wrapped));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &si,
                          &pi))
        return -1;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    const auto start = std::chrono::steady_clock::now();
    while (!fs::exists(done)) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limitSeconds) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string status = ReadFile(done);
    std::error_code ec;
    fs::remove(done, ec);
    try {
        return std::stoi(status);
    } catch (const std::exception&) {
        return -1;
    }
}

bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Windows has no immutable flag (an access list that denies writing would
// stand for it, and Wine does not enforce access lists): never set, so the
// tests that need one skip with their reason.
ImmutableFile::ImmutableFile(fs::path file) : file_(std::move(file)) {}

ImmutableFile::~ImmutableFile() = default;

bool ImmutableFile::Change(bool) const { return false; }

}  // namespace rendo::app::testing
