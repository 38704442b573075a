#pragma once
// The copy steps of storing a shared working copy back and fetching it:
// a dataset's database files, and the folders of a combined dataset's
// members, are written beside their targets under hidden names and only
// then put in place, so that a stop at any step leaves each file and folder
// old or new, never a part; the caller's marks (the share's pasting state,
// the data list's taken-out flag) say which side is whole until the last
// step. What a stopped copy left is recognised by its names and mended by
// the next copy of the same folder (RecoverShareLeftovers).
//
// Names beside a target <name> (platform::NameBeside):
//   .<name>.<16 hex digits>.tmp  a file not yet in place
//   .<name>.<16 hex digits>.new  a member folder not yet in place
//   .<name>.<16 hex digits>.old  the folder <name> replaced, until the copy is whole

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rendo::platform {
class TIniFile;
}

namespace rendo::datasel {

// Between two steps of a store or a fetch the hook, when set, is called
// with the step's name. Tests end the process there to see what a stop at
// that step leaves; nothing else sets it.
using TShareStepHook = void (*)(std::string_view step);
void SetShareStepHook(TShareStepHook hook) noexcept;
void ShareStep(std::string_view step);

enum class TDatabaseFile {
    Sound,        // a Firebird database's header page, and whole pages
    Missing,      // no such file
    Empty,        // no bytes
    NotDatabase,  // anything else: another file, a database cut short
};
// What `file` holds, read from its first pages: the header page (type 1, a
// page size of 1 to 32 KiB, a power of two, the on-disk structure of a
// Firebird engine), a length of whole pages, and at least as many pages as
// the first page inventory (type 2) counts in use. A database cut short
// beyond the range of its first inventory page (tens of thousands of pages)
// is not seen. Never throws.
TDatabaseFile CheckDatabaseFile(const std::filesystem::path& file) noexcept;

// A copy that could not be written; the target keeps what it had.
class EShareCopyError : public std::runtime_error {
public:
    EShareCopyError(std::filesystem::path path, const std::string& reason)
        : std::runtime_error(reason), path_(std::move(path)) {}
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The database files of a folder: every file named as the data file with
// any extension, but not the information file. Never throws apart from
// std::bad_alloc.
std::vector<std::filesystem::path> DatabaseFilesOf(const std::filesystem::path& folder);

// One copy of a dataset folder with its members, from one side to the other.
class TShareTransfer {
public:
    TShareTransfer() = default;
    TShareTransfer(const TShareTransfer&) = delete;
    TShareTransfer& operator=(const TShareTransfer&) = delete;
    // What was staged and not put in place is removed.
    ~TShareTransfer();

    // The database files of `from` beside their namesakes in `to` (made
    // when missing). Each data file staged must be a sound database.
    // Throws EShareCopyError (nothing found, a copy failed, not sound).
    void StageFiles(const std::filesystem::path& from, const std::filesystem::path& to);
    // A member folder: the database files of `from` and its information
    // file, changed by `editIni`, into a new folder beside `to`. Throws
    // EShareCopyError and platform::EIniFileError.
    void StageFolder(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::function<void(platform::TIniFile&)>& editIni);
    // A folder on the target side that is replaced by nothing: it goes
    // with the copy.
    void Retire(const std::filesystem::path& folder);

    // Puts everything in place: each folder replaced or retired to its
    // backup name, each staged folder and file to its name, the folders
    // synced. Throws EShareCopyError; what is in place stays in place.
    void Place();
    // The backups removed: call once the copy is marked whole. Never throws.
    void Finish() noexcept;

private:
    void Backup(const std::filesystem::path& folder);

    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> files_;    // staged, target
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> folders_;  // staged, target
    std::vector<std::filesystem::path> retired_;
    std::vector<std::filesystem::path> backups_;
};

// Leftovers of a stopped copy in a dataset folder and its member folders:
// files and folders not yet in place are removed; a backup is renamed back
// when its folder is missing (the copy stopped between the two renames),
// otherwise removed. Never throws.
void RecoverShareLeftovers(const std::filesystem::path& folder) noexcept;

// A name the copy uses for its temporaries and backups (it starts with a
// dot): never a member folder.
bool IsShareWorkName(std::string_view name) noexcept;

}  // namespace rendo::datasel
