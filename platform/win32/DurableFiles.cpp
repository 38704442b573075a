// Durable copies and renames on Windows: the copy is flushed with
// FlushFileBuffers, the rename is MoveFileEx written through, which the
// system performs as one step; folders need no sync of their own.
#include "platform/DurableFiles.h"

#include <windows.h>

#include <random>

#include "platform/TerminationSignals.h"

namespace rendo::platform {

namespace fs = std::filesystem;

namespace {

// Call it straight after the failing call, since a later API call may overwrite the thread's error
// code.
std::error_code LastError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

}  // namespace

// Joins a dot, the target's file name, a dot, 16 random hex digits and the suffix, in the target's
// own folder. Nothing is created, so the name is known to be free only at the moment of the check.
fs::path NameBeside(const fs::path& target, std::string_view suffix) {
    thread_local std::mt19937_64 random(std::random_device{}());
    const fs::path folder = target.parent_path();
    for (;;) {
        wchar_t hex[24];
        const unsigned long long value = random();
        hex[0] = L'.';
        for (int i = 0; i < 16; ++i) hex[1 + i] = L"0123456789abcdef"[(value >> ((15 - i) * 4)) & 0xF];
        hex[17] = L'\0';
        const fs::path name =
            folder / (L"." + target.filename().wstring() + hex + fs::path(std::string(suffix)).wstring());
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is gone still counts as a
        // taken name.
        if (!fs::exists(fs::symlink_status(name, ec))) return name;
    }
}

std::error_code CopyFileDurably(const fs::path& from, const fs::path& to) noexcept {
    if (!::CopyFileW(from.c_str(), to.c_str(), TRUE)) return LastError();
    const HANDLE h = ::CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::error_code result;
    if (h == INVALID_HANDLE_VALUE) {
        result = LastError();
    } else {
        if (!::FlushFileBuffers(h)) result = LastError();
        ::CloseHandle(h);
    }
    // This removes only a copy made by this call: TRUE above makes CopyFileW fail, and return
    // early, when the target exists.
    if (result) ::DeleteFileW(to.c_str());
    return result;
}

std::error_code RenameDurably(const fs::path& from, const fs::path& to) noexcept {
    const TTerminationHold hold;
    std::error_code ec;
    const bool folder = fs::is_directory(from, ec);
    // MoveFileExW cannot replace a folder, so the flag is left out for one and an existing target
    // makes the rename fail. Without a copy flag, a move to another volume fails too.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (folder ? 0 : MOVEFILE_REPLACE_EXISTING);
    if (!::MoveFileExW(from.c_str(), to.c_str(), flags)) return LastError();
    return {};
}

void SyncFolder(const fs::path&) noexcept {}

}  // namespace rendo::platform
