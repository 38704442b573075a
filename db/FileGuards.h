#pragma once
// Folder and file operations of the framework's data management, with the
// guard that keeps them off the root and the system folder whatever path a
// caller computed.

#include <string_view>

namespace rendo::db {

// False for a blank path, for the system folder ("/usr", with or without a
// trailing "/") and for the root ("/", "//", "/."; a drive's root such as
// "C:\" on Windows); true otherwise. Never throws.
bool IsFreePath(std::string_view path) noexcept;

inline constexpr int kFolderMove = 1;
inline constexpr int kFolderCopy = 2;
inline constexpr int kFolderDelete = 3;
inline constexpr int kFolderRename = 4;

// Mode kFolderDelete removes the folder with everything in it; with `undo`
// it is moved into the user's trash instead (platform::MoveToTrash: the
// desktop's trash, the recycle bin on Windows), so that it can be restored.
// Mode kFolderRename renames it to `renameTo` (a full path); the target must
// not exist.
// A path that is not free shows "ルート・システムディレクトリは、削除できません。<path> "
// (or "...変更できません。..." for rename) through ShowCommaMessage with the
// error icon and does nothing. Nothing asks for confirmation. A failure of the
// operation is shown (error icon) only when `showErrors` is true.
// Returns true when the operation was done. Never throws.
bool ShellDeleteFolder(std::string_view path, int mode, bool undo, bool showErrors,
                       std::string_view renameTo = {}) noexcept;

// Mode kFolderCopy copies the folder `from` with everything in it, mode
// kFolderMove moves it. When `to` is an existing folder, `from` goes into it
// under its own name; otherwise `to` becomes the copy (missing parents are
// made). Files already there are overwritten without asking. When either path
// is not free, "指定ディレクトリ[from->to]の複写・移動はできません。 " is shown
// through ShowCommaMessage with the error icon and nothing is done. A copy or
// move of a folder into itself (or onto itself) is refused with
// "フォルダをそのフォルダ自身の中へ複写・移動することはできません。". Failures
// are shown with the error icon.
// Returns true when the operation was done. Never throws.
bool ShellCopyFolder(std::string_view from, std::string_view to, int mode) noexcept;

// Copies one file, replacing an existing target. Returns false when the
// source is missing or the copy fails. Never throws.
bool CopyOneFile(std::string_view from, std::string_view to) noexcept;

}  // namespace rendo::db
