#pragma once
// Small calls of the operating system that the layers above need: local
// time, the system's major version, file identity, a folder's write access,
// an exclusively created private file, the console, and paths made from
// UTF-8 text. POSIX in OsCalls.cpp, Win32 in win32/OsCalls.cpp.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace rendo::platform {

// The local time of `t` (thread-safe).
std::tm LocalTime(std::time_t t) noexcept;

// The major version of the running system's kernel (Linux) or Windows;
// 0 when it cannot be read.
int OsMajorVersion() noexcept;

// What tells one existing file from another: device (volume) and inode
// (file index). Nothing when the file does not exist or cannot be read.
struct TFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Index = 0;
    friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};
std::optional<TFileIdentity> FileIdentityOf(const std::filesystem::path& file) noexcept;

// The longest path the system takes (its native characters, the final
// null included) and the longest name of one part of a path.
std::size_t MaxPathLength() noexcept;
std::size_t MaxNameLength() noexcept;

// Whether something other than a file or a folder is at `file`: a device,
// a pipe or a socket (on Windows also a device's reserved name, NUL, CON,
// COM1, wherever it is written). False when nothing is there.
bool IsDevice(const std::filesystem::path& file) noexcept;

// Whether the user may create files in `folder`.
bool FolderWritable(const std::filesystem::path& folder) noexcept;

// Whether `path` names a device by a reserved name, without opening it: on
// Windows NUL, CON, PRN, AUX, COM1… and LPT1… in any folder (the system
// takes "C:\out\NUL" for the device \\.\NUL); never on POSIX, where a
// device is a file of its own kind (/dev/null), told apart by its status.
bool IsDeviceName(const std::filesystem::path& path) noexcept;

// Creates `file` exclusively (never through a symbolic link), readable and
// writable by the user only, holding `bytes`. An existing file is left alone
// and reported as std::errc::file_exists; a failed write removes the file.
std::error_code CreatePrivateFile(const std::filesystem::path& file, std::string_view bytes) noexcept;

// Whether standard input / standard error is a terminal (a console).
bool StdinIsTerminal() noexcept;
bool StderrIsTerminal() noexcept;

// Reads one line from the terminal without echoing it (the line break is
// echoed). Nothing at the end of input.
std::optional<std::string> ReadLineUnechoed();

// A path from UTF-8 text, and back. On POSIX the bytes are the path; on
// Windows the path is wide and a narrow std::filesystem::path would take the
// ANSI code page instead.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// The program's command line as UTF-8 texts, the program's name first (an
// empty name when the system gave none, so there is always one). On
// POSIX that is `argv` as it is; on Windows the narrow `argv` holds the ANSI
// code page, which loses every character outside it (a Japanese folder name),
// so the wide command line of the process is read instead (`argv` only when
// that cannot be had).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// The value of an environment variable as UTF-8; nothing when it is not set.
// On Windows the narrow environment holds the ANSI code page (a user folder
// with a Japanese name would be lost), so the wide one is read.
std::optional<std::string> EnvironmentVariable(const char* name);

// The separator a folder name is given in paths of this system ('/'; '\\' on
// Windows), and whether a character separates folder names ('/' only; on
// Windows '\\' and '/').
char PathSeparator() noexcept;
bool IsPathSeparator(char c) noexcept;

// The name of a termination signal for messages ("SIGTERM", ...).
const char* SignalName(int signal) noexcept;

}  // namespace rendo::platform
