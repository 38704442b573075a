/*
 * Copies and renames files so that the result is on disk before success is reported, using plain
 * POSIX calls. A copy is written to a name that must not exist yet and synced; a rename then puts
 * it in place and syncs the folders, since the new name lives there and not in the file. Failures
 * come back as error codes, except that folder syncs are best effort.
 */
#include "platform/DurableFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "platform/TerminationSignals.h"

namespace rendo::platform {

namespace fs = std::filesystem;

namespace {

std::error_code Errno(int err) { return {err, std::generic_category()}; }

// Closes on every way out.
struct TFd {
    int fd = -1;
    ~TFd() {
        if (fd >= 0) ::close(fd);
    }
};

// A write may take only part of the data, so the rest is offered again; on false, errno still
// holds the cause.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

fs::path NameBeside(const fs::path& target, std::string_view suffix) {
    thread_local std::mt19937_64 random(std::random_device{}());
    const fs::path folder = target.parent_path();
    for (;;) {
        char hex[24];
        std::snprintf(hex, sizeof hex, ".%016llx", static_cast<unsigned long long>(random()));
        const fs::path name = folder / ("." + target.filename().string() + hex + std::string(suffix));
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        if (!fs::exists(fs::symlink_status(name, ec))) return name;
    }
}

std::error_code CopyFileDurably(const fs::path& from, const fs::path& to) noexcept {
    TFd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return Errno(errno);
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) return Errno(errno);
    if (!S_ISREG(st.st_mode)) return std::make_error_code(std::errc::invalid_argument);
    // O_EXCL fails on an existing name, so the unlink below can only hit a file created here. Mode
    // 0600 keeps the content private until fchmod copies the source's bits.
    TFd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (out.fd < 0) return Errno(errno);
    // A file system without permission bits (a mounted Windows share)
    // refuses; the copy is still good.
    (void)::fchmod(out.fd, st.st_mode & 07777);
    std::error_code result;
    try {
        std::vector<char> buffer(1 << 20);
        for (;;) {
            const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = Errno(errno);
                break;
            }
            if (n == 0) break;
            if (!WriteAll(out.fd, buffer.data(), static_cast<std::size_t>(n))) {
                result = Errno(errno);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        result = std::make_error_code(std::errc::not_enough_memory);
    }
    if (!result && ::fsync(out.fd) != 0) result = Errno(errno);
    // The exchange leaves -1 behind, so the destructor does not close the descriptor again. An
    // earlier error is kept over one from close.
    if (::close(std::exchange(out.fd, -1)) != 0 && !result) result = Errno(errno);
    if (result) ::unlink(to.c_str());
    return result;
}

std::error_code RenameDurably(const fs::path& from, const fs::path& to) noexcept {
    {
        const TTerminationHold hold;
        if (::rename(from.c_str(), to.c_str()) != 0) return Errno(errno);
    }
    const fs::path toFolder = to.has_parent_path() ? to.parent_path() : fs::path(".");
    const fs::path fromFolder = from.has_parent_path() ? from.parent_path() : fs::path(".");
    SyncFolder(toFolder);
    // A move between folders changes both; within one folder a single sync is enough.
    if (fromFolder != toFolder) SyncFolder(fromFolder);
    return {};
}

void SyncFolder(const fs::path& folder) noexcept {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace rendo::platform
