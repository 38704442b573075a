#include "platform/ReplaceFile.h"
#include "platform/SystemErrorText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <utility>

#include "platform/OwnTemporaries.h"
#include "platform/PlatformMessages.h"
#include "platform/TerminationSignals.h"

namespace rendo::platform {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const fs::path& target, int err) {
    const std::error_code code(err, std::generic_category());
    throw EReplaceFileError(target, code, SystemErrorText(code));
}

// Our own reason, with the system's text of the code after it.
[[noreturn]] void Fail(const fs::path& target, std::errc err, std::string_view reason) {
    const std::error_code code = std::make_error_code(err);
    throw EReplaceFileError(target, code, std::string(reason) + "（" + SystemErrorText(code) + "）");
}

// The mode a new file gets from open(2) with 0666: the process umask applied.
// Read from /proc so that the umask is not changed, even for a moment.
mode_t UmaskMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
            return static_cast<mode_t>(0666 & ~mask);
        }
    }
    return 0644;
}

// A number for a temporary name; the generator is seeded once per thread
// (a name already taken is simply tried again).
std::uint64_t RandomNumber() {
    thread_local std::mt19937_64 random(std::random_device{}());
    return random();
}

// The temporary file beside the target; removed unless it was renamed.
class TTempFile {
public:
    TTempFile(const fs::path& folder, const fs::path& target) {
        const std::string base = "." + TemporaryNameBase(target.filename().string());
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(RandomNumber()));
            path_ = folder / (base + suffix);
            // Private until it has its final mode, and no data before that.
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd_ >= 0) return;
            if (errno != EEXIST) Fail(target, errno);
        }
        Fail(target, EEXIST);
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    ~TTempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(path_.c_str());
    }

    int Fd() const { return fd_; }
    const fs::path& Path() const { return path_; }
    // Closes the descriptor; returns 0 or the error.
    int Close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }
    void Renamed() { renamed_ = true; }

private:
    fs::path path_;
    int fd_ = -1;
    bool renamed_ = false;
};

void WriteAll(int fd, std::string_view bytes, const fs::path& target) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(target, errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

// Checks the resolved file against the policy; fills `st` when it exists.
bool ExistingRegular(const fs::path& resolved, const fs::path& target, struct stat& st) {
    if (::lstat(resolved.c_str(), &st) != 0) {
        if (errno == ENOENT) return false;
        Fail(target, errno);
    }
    if (S_ISDIR(st.st_mode)) Fail(target, std::errc::is_a_directory, msg::kFileNotRegular);
    if (!S_ISREG(st.st_mode)) Fail(target, std::errc::invalid_argument, msg::kFileNotRegular);
    if (::access(resolved.c_str(), W_OK) != 0) Fail(target, errno);
    return true;
}

}  // namespace

fs::path ReplaceTarget(const fs::path& target) {
    if (target.empty() || !target.has_filename()) Fail(target, std::errc::invalid_argument, msg::kFileNotRegular);
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return target;
        Fail(target, errno);
    }
    fs::path resolved = target;
    if (S_ISLNK(st.st_mode) && TLinksAtTargetRefused::Covers(target)) {
        Fail(target, std::errc::too_many_symbolic_link_levels, msg::kFileLinkRefused);
    }
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        resolved = fs::canonical(target, ec);
        if (ec == std::errc::no_such_file_or_directory) {
            Fail(target, std::errc::no_such_file_or_directory, msg::kFileLinkDangling);
        }
        if (ec) Fail(target, ec.value());
    }
    ExistingRegular(resolved, target, st);
    return resolved;
}

void ReplaceFile(const fs::path& target, std::string_view bytes, TNewFileMode newMode, TDurability durability) {
    const fs::path file = ReplaceTarget(target);
    struct stat old {};
    const bool exists = ExistingRegular(file, target, old);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");

    const bool durable = durability == TDurability::Durable;
    {
        // A stop request is handled before the temporary is made or once it
        // is renamed or removed, never while the handler could not tell
        // whether the file is in place nor while a temporary it would look
        // for is still being written.
        const TTerminationHold hold;
        TTempFile tmp(folder, target);
        if (exists) {
            // A file system without permission bits (a mounted Windows share)
            // refuses; the file is still good.
            (void)::fchmod(tmp.Fd(), old.st_mode & 07777);
            // Best effort: an administrator editing a user's file leaves it theirs.
            if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
                (void)::fchown(tmp.Fd(), old.st_uid, old.st_gid);
            }
        } else if (newMode == TNewFileMode::FromUmask) {
            (void)::fchmod(tmp.Fd(), UmaskMode());
        }
        WriteAll(tmp.Fd(), bytes, target);
        if (durable && ::fsync(tmp.Fd()) != 0) Fail(target, errno);
        if (const int err = tmp.Close(); err != 0) Fail(target, err);
        // rename(2) replaces whatever stands at the name (a link made
        // meanwhile is replaced, not followed).
        if (::rename(tmp.Path().c_str(), file.c_str()) != 0) Fail(target, errno);
        tmp.Renamed();
    }
    if (!durable) return;
    // The new file is in place whatever the folder's sync returns, so its
    // failure is not reported as a failed write.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace rendo::platform
