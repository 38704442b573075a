/*
 * Keeps one holder at a time for each lock name by means of flock on a file. A name is checked and
 * turned into a path, the path is opened, and the lock is tried on that descriptor without waiting
 * for a holder. TryAcquire creates a missing file and hands the locked descriptor to the object it
 * returns, whose destructor closes it and so ends the lock. IsHeldByOther goes the same way but
 * opens only an existing file and closes its descriptor before it answers.
 */
#include "platform/InstanceLock.h"
#include "platform/SystemErrorText.h"

#include "platform/PlatformError.h"
#include "platform/PlatformMessages.h"
#include "platform/PrivateTemp.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rendo::platform {

namespace {

bool ValidName(std::string_view name) {
    // With '/' refused below, the name stays a single file name inside the runtime folder. The
    // longest, 200 characters, becomes 205 with ".lock".
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

[[noreturn]] void ThrowOpenError(const std::filesystem::path& file, int err) {
    throw EPlatformError(std::string(msg::kLockCannotOpen) + " " + file.string() + "（" + SystemErrorText(err) + "）");
}

// O_NOFOLLOW: a link named like our lock could point at any file.
// O_NONBLOCK: a FIFO in its place must not hold the program up; what was
// opened is then checked before it is used.
constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Only a regular file of our own user is a lock of ours.
int CheckedLockFile(const std::filesystem::path& file, int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // close may change errno, so the reason is saved first.
        const int err = errno;
        ::close(fd);
        ThrowOpenError(file, err);
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        throw EPlatformError(std::string(msg::kLockNotOwn) + " " + file.string());
    }
    return fd;
}

int OpenExisting(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), kOpenFlags);
    if (fd < 0) {
        // A missing file is no error here: the -1 makes OpenOrCreate create it and IsHeldByOther
        // answer false.
        if (errno == ENOENT) return fd;
        // ELOOP is how open reports a link refused by O_NOFOLLOW.
        if (errno == ELOOP) throw EPlatformError(std::string(msg::kLockNotOwn) + " " + file.string());
        ThrowOpenError(file, errno);
    }
    return CheckedLockFile(file, fd);
}

// Opens the lock file, creating it when missing.
int OpenOrCreate(const std::filesystem::path& file) {
    // Another process may create the file between the two opens. The second then fails with
    // EEXIST, and the next round opens and checks that file instead.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = OpenExisting(file);
        if (fd >= 0) return fd;
        const int created = ::open(file.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0600);
        // O_EXCL means this call made the file itself, so CheckedLockFile is not needed.
        if (created >= 0) return created;
        if (errno != EEXIST) ThrowOpenError(file, errno);
    }
    ThrowOpenError(file, EEXIST);
}

bool TryLock(int fd) {
    // flock belongs to the open file, not the process, so a second open of the same file conflicts
    // even within one process.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return false;
    }
    return true;
}

}  // namespace

std::filesystem::path TInstanceLock::RuntimeDir() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg != nullptr && xdg[0] == '/') {
        // With an error code, a folder that cannot be examined leads to the fallback instead of an
        // exception.
        std::error_code ec;
        if (std::filesystem::is_directory(xdg, ec)) return xdg;
    }
    return PrivateTempFolder();
}

std::filesystem::path TInstanceLock::LockFile(std::string_view name) {
    if (!ValidName(name)) {
        throw std::invalid_argument(std::string(msg::kLockBadName) + " \"" + std::string(name) + "\"");
    }
    return RuntimeDir() / (std::string(name) + ".lock");
}

std::optional<TInstanceLock> TInstanceLock::TryAcquire(std::string_view name) {
    const std::filesystem::path file = LockFile(name);
    const int fd = OpenOrCreate(file);
    if (!TryLock(fd)) {
        ::close(fd);
        return std::nullopt;
    }
    return TInstanceLock(std::string(name), fd);
}

bool TInstanceLock::IsHeldByOther(std::string_view name) {
    const std::filesystem::path file = LockFile(name);
    const int fd = OpenExisting(file);
    if (fd < 0) return false;
    const bool free = TryLock(fd);
    // Closing the probe's descriptor drops the probe's own lock.
    ::close(fd);
    return !free;
}

// The source is left with -1, so its destructor does not close the descriptor now owned here.
TInstanceLock::TInstanceLock(TInstanceLock&& other) noexcept
    : name_(std::move(other.name_)), fd_(std::exchange(other.fd_, -1)) {}

TInstanceLock& TInstanceLock::operator=(TInstanceLock&& other) noexcept {
    // Moving onto itself would otherwise close the descriptor and lose the lock.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        name_ = std::move(other.name_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

TInstanceLock::~TInstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace rendo::platform
