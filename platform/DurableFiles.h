#pragma once
// Copies and renames for operations that change a user's files in several
// steps (storing a shared working copy back, fetching it): each file is
// written under a temporary name beside its target with its data on the
// disk, and only then renamed into place, the folder synced, so that a stop
// at any moment (SIGKILL, power loss) leaves the old file or the new one.
// POSIX here, Win32 in win32/DurableFiles.cpp.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace rendo::platform {

// A name beside `target` that no file of the folder has:
// ".<target's name>.<16 hex digits><suffix>" (".tmp" is the suffix the
// leftover cleanup of OwnTemporaries.h recognises). Only a name: the
// caller creates it. Never throws apart from std::bad_alloc.
std::filesystem::path NameBeside(const std::filesystem::path& target, std::string_view suffix);

// Copies the regular file `from` to `to`, which must not exist yet (it is
// created exclusively, never through a link), with the source's permission
// bits where the file system keeps them; its data are synced before the
// call returns. On failure nothing is left at `to`. Never throws.
std::error_code CopyFileDurably(const std::filesystem::path& from, const std::filesystem::path& to) noexcept;

// Puts a copy of the regular file `from` in place of `to`, which may exist:
// the copy is made under NameBeside(to, ".tmp") with CopyFileDurably and
// renamed over `to` with RenameDurably, so that `to` is the old file or the
// whole new one at any stop. On failure the temporary is removed and `to`
// is as it was. (The standard library's copy with overwrite_existing fails
// for every existing target on Windows.) Never throws.
std::error_code ReplaceWithCopy(const std::filesystem::path& from, const std::filesystem::path& to) noexcept;

// Renames `from` to `to` in one step (a file at `to` is replaced; a folder
// goes only to a free name) and syncs the folder of `to` (and of `from`
// when it is another), so that the rename survives a crash. Never throws.
std::error_code RenameDurably(const std::filesystem::path& from, const std::filesystem::path& to) noexcept;

// Syncs the names in `folder` to the disk (POSIX; on Windows a rename is
// written through instead). Errors are ignored: what it guards is already
// in place for any reader. Never throws.
void SyncFolder(const std::filesystem::path& folder) noexcept;

}  // namespace rendo::platform
