#pragma once
// Moving files and folders: across file systems, and into the user's trash
// so that a deletion can be undone. POSIX in Trash.cpp (the desktops' XDG
// trash), Win32 in win32/Trash.cpp (the recycle bin).

#include <filesystem>
#include <system_error>

namespace rendo::platform {

// Moves `from` to `to`, copying and then removing when they lie on
// different file systems (volumes). On failure the source is left in place.
void MoveAcross(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

// Moves a file or a folder with everything in it into the user's trash,
// from where the desktop can restore it: on POSIX $XDG_DATA_HOME/Trash
// (files/ and the origin in info/, as the file managers keep it), on
// Windows the recycle bin of its volume (the shell's file operation, without
// asking and without a window). A missing path is an error
// (no_such_file_or_directory); on any error the path stays where it was.
// Never throws.
std::error_code MoveToTrash(const std::filesystem::path& path) noexcept;

namespace detail {
// What both systems' MoveToTrash move: `path` made absolute, without a
// separator at its end ("/a/b/" names the folder b). Sets `ec`
// (no_such_file_or_directory for a missing path) and gives an empty path
// when there is nothing to move. Throws only std::bad_alloc.
std::filesystem::path TrashSource(const std::filesystem::path& path, std::error_code& ec);
}  // namespace detail

}  // namespace rendo::platform
