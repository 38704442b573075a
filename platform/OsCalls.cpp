/*
 * Thin POSIX wrappers that keep no state between calls and can be used in any order. System call
 * failures come back as return values, such as 0, false, an empty optional or an error code, so
 * the caller decides what they mean. The file queries follow symbolic links, while the exclusive
 * creation refuses them. Reading a line unechoed changes the terminal's settings for a while and
 * puts them back.
 */
#include "platform/OsCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>

namespace rendo::platform {

std::tm LocalTime(std::time_t t) noexcept {
    std::tm local{};
    ::localtime_r(&t, &local);
    return local;
}

int OsMajorVersion() noexcept {
    utsname info{};
    if (::uname(&info) != 0) return 0;
    int major = 0;
    // Stops at the first character that is no digit, so "6.8.0" gives 6; a release that starts
    // with no digit gives 0.
    for (const char* p = info.release; *p >= '0' && *p <= '9'; ++p) {
        major = major * 10 + (*p - '0');
        // Checked after each digit, so the next multiplication by 10 cannot overflow int.
        if (major > 100000) return 0;
    }
    return major;
}

std::optional<TFileIdentity> FileIdentityOf(const std::filesystem::path& file) noexcept {
    struct stat st {};
    // stat follows links, so a link and its target have the same identity.
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return TFileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool IsDevice(const std::filesystem::path& file) noexcept {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

std::size_t MaxPathLength() noexcept { return PATH_MAX; }
std::size_t MaxNameLength() noexcept { return NAME_MAX; }

// Creating an entry in a folder needs search permission as well as write permission.
bool FolderWritable(const std::filesystem::path& folder) noexcept { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

bool IsDeviceName(const std::filesystem::path&) noexcept { return false; }

std::error_code CreatePrivateFile(const std::filesystem::path& file, std::string_view bytes) noexcept {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return {errno, std::generic_category()};
    // Empty content needs no write, and a write of fewer bytes than asked counts as a failure.
    const bool written = bytes.empty() || ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // Saved before close and unlink, which may set errno themselves.
    const int writeError = errno;
    ::close(fd);
    if (written) return {};
    ::unlink(file.c_str());
    return {writeError != 0 ? writeError : EIO, std::generic_category()};
}

bool StdinIsTerminal() noexcept { return ::isatty(STDIN_FILENO) != 0; }
bool StderrIsTerminal() noexcept { return ::isatty(STDERR_FILENO) != 0; }

std::optional<std::string> ReadLineUnechoed() {
    termios old{};
    // Fails when standard input is no terminal, for example a pipe; the line is then read with no
    // settings touched.
    const bool canHide = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (canHide) {
        termios quiet = old;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        // ECHONL still echoes the line break while ECHO is off, so later output starts on a new
        // line.
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    // Runs before the result is looked at, so echo also comes back at the end of input.
    if (canHide) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    if (!read) return std::nullopt;
    return line;
}

std::filesystem::path PathFromUtf8(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }
std::string Utf8FromPath(const std::filesystem::path& path) { return path.string(); }

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    if (argc <= 0 || argv == nullptr) return {std::string()};
    return std::vector<std::string>(argv, argv + argc);
}

char PathSeparator() noexcept { return '/'; }

bool IsPathSeparator(char c) noexcept { return c == '/'; }

std::optional<std::string> EnvironmentVariable(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty gives an empty string, not nothing.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

const char* SignalName(int signal) noexcept {
    return signal == SIGHUP ? "SIGHUP" : signal == SIGINT ? "SIGINT" : "SIGTERM";
}

}  // namespace rendo::platform
