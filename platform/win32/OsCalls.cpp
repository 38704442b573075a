// The Win32 side of platform/OsCalls.h.
#include "platform/OsCalls.h"

#include "platform/win32/Wide.h"

#include <io.h>
#include <shellapi.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <iostream>

namespace rendo::platform {

std::tm LocalTime(std::time_t t) noexcept {
    std::tm local{};
    ::localtime_s(&local, &t);
    return local;
}

int OsMajorVersion() noexcept {
    // GetVersionEx answers by the program's manifest; the kernel's own call
    // tells the truth.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    // ntdll.dll is loaded in every Windows process, so its handle is only looked up and needs no
    // release.
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return 0;
    const auto get =
        reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")));
    if (get == nullptr) return 0;
    OSVERSIONINFOW info{};
    // The call reads the structure's size to know its layout, so it must be set beforehand.
    info.dwOSVersionInfoSize = sizeof info;
    // The result is an NTSTATUS, where 0 is success; this function answers 0 when the version
    // cannot be found.
    if (get(&info) != 0) return 0;
    return static_cast<int>(info.dwMajorVersion);
}

// Two paths name the same file when both the volume serial number and the file index agree,
// whatever their spelling.
std::optional<TFileIdentity> FileIdentityOf(const std::filesystem::path& file) noexcept {
    // Access 0 asks for the attributes alone and full sharing keeps out of the way of other users
    // of the file. FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened as well.
    const HANDLE h = ::CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    if (!ok) return std::nullopt;
    // The index comes in two halves: high 1 and low 5 give 0x100000005. The cast must come before
    // the shift, which would overflow 32 bits.
    return TFileIdentity{info.dwVolumeSerialNumber,
                         (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool IsDevice(const std::filesystem::path& file) noexcept {
    // The file system's own view of a name (std::filesystem sees no device
    // there): opened for nothing, a device is of another type than a disk
    // file.
    const HANDLE h = ::CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const DWORD type = ::GetFileType(h);
    ::CloseHandle(h);
    return type != FILE_TYPE_DISK && type != FILE_TYPE_UNKNOWN;
}

// Without the long-path opt-in of the system and the program's manifest.
std::size_t MaxPathLength() noexcept { return MAX_PATH; }
std::size_t MaxNameLength() noexcept { return 255; }

bool IsDeviceName(const std::filesystem::path& path) noexcept {
    if (path.empty()) return false;
    std::wstring full(32768, L'\0');
    const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0 || n >= full.size()) return false;
    full.resize(n);
    // "\\.\NUL": the device itself, no file below it.
    return full.rfind(L"\\\\.\\", 0) == 0 && full.find(L'\\', 4) == std::wstring::npos;
}

bool FolderWritable(const std::filesystem::path& folder) noexcept {
    // Access rights on Windows are lists the caller cannot judge alone: the
    // folder is writable when a file can be made in it. The trial file is
    // made here and checked (GetTempFileName under Wine answers a name even
    // where the file could not be made), and goes with its handle.
    static std::atomic<unsigned> trials{0};
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::filesystem::path name =
            folder / (L".rendo-write-check." + std::to_wstring(::GetCurrentProcessId()) + L"." +
                      std::to_wstring(++trials) + L".tmp");
        const HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

std::error_code CreatePrivateFile(const std::filesystem::path& file, std::string_view bytes) noexcept {
    // A new file inherits the folder's access list; under the user's profile
    // that is the user's own.
    const HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = ::GetLastError();
        // Both codes become the portable file_exists, so that a caller can tell a taken name from
        // a real failure and try another, as MoveToTrash does.
        if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) return std::make_error_code(std::errc::file_exists);
        return {static_cast<int>(e), std::system_category()};
    }
    DWORD written = 0;
    // Empty content needs no write; otherwise a write that stops short counts as a failure.
    const bool ok =
        bytes.empty() || (::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
                          written == bytes.size());
    // Saved before CloseHandle and DeleteFileW, which may set another error.
    const DWORD e = ::GetLastError();
    ::CloseHandle(h);
    if (ok) return {};
    ::DeleteFileW(file.c_str());
    // A short write may leave no error code; ERROR_WRITE_FAULT then stands in, since 0 would read
    // as success.
    return {static_cast<int>(e != 0 ? e : ERROR_WRITE_FAULT), std::system_category()};
}

bool StdinIsTerminal() noexcept { return ::_isatty(_fileno(stdin)) != 0; }
bool StderrIsTerminal() noexcept { return ::_isatty(_fileno(stderr)) != 0; }

std::optional<std::string> ReadLineUnechoed() {
    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // The console mode cannot be read when input comes from a pipe or a file; there is no echo to
    // hide then, and a plain line is read.
    const bool canHide = ::GetConsoleMode(in, &mode) != 0;
    if (!canHide) {
        std::string line;
        if (!std::getline(std::cin, line)) return std::nullopt;
        return line;
    }
    ::SetConsoleMode(in, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    // The console's own reading gives the characters the user typed as UTF-16.
    std::wstring wide;
    wchar_t c = 0;
    DWORD n = 0;
    bool read = false;
    // One character per call, so a line of any length fits without a buffer size to choose.
    while (::ReadConsoleW(in, &c, 1, &n, nullptr) != 0 && n == 1) {
        read = true;
        if (c == L'\n') break;
        wide += c;
    }
    ::SetConsoleMode(in, mode);
    // With the echo off the user's Enter does not move the cursor on. The line break goes to
    // stderr to keep it out of the program's output.
    std::fputs("\n", stderr);
    // Not one character came: end of input or a failed read, as distinct from a line that was
    // entered.
    if (!read) return std::nullopt;
    return win32::Narrow(wide);
}

// Windows paths are UTF-16 inside; a narrow string given to the path directly would be read in the
// system's code page, not as UTF-8.
std::filesystem::path PathFromUtf8(std::string_view utf8) { return std::filesystem::path(win32::Widen(utf8)); }
std::string Utf8FromPath(const std::filesystem::path& path) { return win32::Narrow(path.native()); }

// argv comes in the system's code page and may have lost characters, so the arguments are split
// anew from the UTF-16 command line; argv serves only when that fails.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        if (argc <= 0 || argv == nullptr) return {std::string()};
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) args.push_back(win32::Narrow(wide[i]));
    ::LocalFree(wide);
    // The result has at least one element on every way out, so a caller may read the first without
    // a check.
    if (args.empty()) args.emplace_back();
    return args;
}

char PathSeparator() noexcept { return '\\'; }

bool IsPathSeparator(char c) noexcept { return c == '\\' || c == '/'; }

std::optional<std::string> EnvironmentVariable(const char* name) {
    const std::wstring wide = win32::Widen(name);
    const wchar_t* value = ::_wgetenv(wide.c_str());
    if (value == nullptr) return std::nullopt;
    return win32::Narrow(value);
}

const char* SignalName(int signal) noexcept {
    // Any signal other than SIGINT and SIGBREAK is reported as SIGTERM.
    return signal == SIGINT ? "SIGINT" : signal == SIGBREAK ? "SIGBREAK" : "SIGTERM";
}

}  // namespace rendo::platform
