#pragma once
// Named instance locks: on Windows the product line's named mutexes
// themselves (win32/InstanceLock.cpp: CreateMutex, not initially owned, held
// for the life of a TInstanceLock; "can be opened" is OpenMutex with full
// access; LockFile gives the mutex's name and RuntimeDir an empty path).
// Elsewhere their stand-in:
//
// A lock is the file <runtime dir>/<NAME>.lock held with flock(2) for the
// life of a TInstanceLock. The kernel drops the lock when the holder ends in
// any way (also when killed), so a stale file never blocks a start. The file
// itself stays: removing it would race with a process about to lock it.
// The descriptor is close-on-exec, so a program this one starts does not keep
// the lock alive after it ends.
//
// Runtime dir: $XDG_RUNTIME_DIR when it names a folder, else the private
// per-user work folder (PrivateTempFolder), never a folder others can write
// to. The lock file is opened with O_NOFOLLOW and O_NONBLOCK and used only
// when it is a regular file of the user; a link, FIFO, device or another
// user's file in its place is refused (EPlatformError), never waited on.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rendo::platform {

class TInstanceLock {
public:
    // Takes the lock `name` (letters, digits, '_', '-', '.'; not starting
    // with '.'). Returns nothing when another holder has it.
    // Throws std::invalid_argument for a bad name, EPlatformError when the
    // lock file cannot be opened or created or is refused as above.
    static std::optional<TInstanceLock> TryAcquire(std::string_view name);

    // The "can be opened" test: true when a live holder (another process, or
    // another TInstanceLock in this one) holds `name`. Never creates the file.
    // Throws std::invalid_argument for a bad name, EPlatformError when an
    // existing lock file cannot be opened or is refused as above.
    static bool IsHeldByOther(std::string_view name);

    // Where the lock file of `name` lives. Throws std::invalid_argument for a
    // bad name, EPlatformError when the private folder is refused.
    static std::filesystem::path LockFile(std::string_view name);
    static std::filesystem::path RuntimeDir();

    TInstanceLock(TInstanceLock&& other) noexcept;
    TInstanceLock& operator=(TInstanceLock&& other) noexcept;
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;
    // Releases the lock.
    ~TInstanceLock();

    const std::string& Name() const { return name_; }

private:
    TInstanceLock(std::string name, std::intptr_t fd) : name_(std::move(name)), fd_(fd) {}

    std::string name_;
    // The lock file's descriptor; on Windows the mutex's handle.
    std::intptr_t fd_ = -1;
};

}  // namespace rendo::platform
