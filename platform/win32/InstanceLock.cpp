/*
 * Gives a lock of a given name to one holder at a time, by means of a named Windows mutex. The
 * mutex is neither owned nor waited for: its existence is the lock, and the open handle in fd_
 * keeps it in being. Windows closes the handles of a process that ends, so a crash frees the lock
 * too. MutexName checks each name before it reaches the system and throws on a bad one.
 */
#include "platform/InstanceLock.h"

#include <stdexcept>
#include <utility>

#include "platform/PlatformError.h"
#include "platform/PlatformMessages.h"
#include "platform/win32/Wide.h"

namespace rendo::platform {
namespace {

bool ValidName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    for (const char c : name) {
        // The backslash, which separates a namespace from the name of a mutex, is refused with the
        // rest.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::wstring MutexName(std::string_view name) {
    if (!ValidName(name)) {
        throw std::invalid_argument(std::string(msg::kLockBadName) + " \"" + std::string(name) + "\"");
    }
    return win32::Widen(name);
}

HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

std::filesystem::path TInstanceLock::RuntimeDir() { return {}; }

// No file is made on Windows; the path merely carries the mutex name.
std::filesystem::path TInstanceLock::LockFile(std::string_view name) { return std::filesystem::path(MutexName(name)); }

std::optional<TInstanceLock> TInstanceLock::TryAcquire(std::string_view name) {
    const std::wstring mutexName = MutexName(name);
    const HANDLE h = ::CreateMutexW(nullptr, FALSE, mutexName.c_str());
    // Read at once, after success too: a valid handle with ERROR_ALREADY_EXISTS means that the
    // mutex was there before.
    const DWORD error = ::GetLastError();
    if (h == nullptr) {
        // A mutex of another user (or another object of that name) that this
        // process may not open is a holder all the same.
        if (error == ERROR_ACCESS_DENIED) return std::nullopt;
        throw EPlatformError(std::string(msg::kLockCannotOpen) + " " + std::string(name) + " (" +
                             win32::ErrorText(error) + ")");
    }
    // This handle refers to the holder's mutex; kept open, it would leave the name taken after the
    // holder is gone.
    if (error == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(h);
        return std::nullopt;
    }
    return TInstanceLock(std::string(name), reinterpret_cast<std::intptr_t>(h));
}

bool TInstanceLock::IsHeldByOther(std::string_view name) {
    const std::wstring mutexName = MutexName(name);
    const HANDLE h = ::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, mutexName.c_str());
    // A refused access still proves that the mutex exists; another error counts as not held.
    if (h == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
    ::CloseHandle(h);
    return true;
}

// The source is left with -1, so its destructor does not close the handle that now belongs here.
TInstanceLock::TInstanceLock(TInstanceLock&& other) noexcept
    : name_(std::move(other.name_)), fd_(std::exchange(other.fd_, -1)) {}

TInstanceLock& TInstanceLock::operator=(TInstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd_ != -1) ::CloseHandle(AsHandle(fd_));
        name_ = std::move(other.name_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

TInstanceLock::~TInstanceLock() {
    if (fd_ != -1) ::CloseHandle(AsHandle(fd_));
}

}  // namespace rendo::platform
