/*
 * Deletes, renames, moves and copies folders and single files for callers that pass UTF-8 paths.
 * The folder operations first put their paths through one guard, then check that the source
 * exists, and touch the disk only after that. Failures travel as std::error_code values and end as
 * a message box, a false result or both; exceptions are turned into false, because the public
 * functions are noexcept.
 */
#include "db/FileGuards.h"
#include "platform/SystemErrorText.h"

#include "db/AppInfoMessages.h"
#include "db/Folders.h"
#include "db/MessageService.h"
#include "db/SjisText.h"
#include "platform/DurableFiles.h"
#include "platform/OsCalls.h"
#include "platform/Trash.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace rendo::db {

namespace fs = std::filesystem;

namespace {

// Copies `source` (a file, or a folder with everything in it) to `target`,
// replacing the files that are there already, each one whole (links are
// copied as links).
void CopyOver(const fs::path& source, const fs::path& target, std::error_code& ec) {
    // Handles a single entry without descending. symlink_status does not follow links, so a link
    // to a folder is recreated as a link instead of being copied as a folder.
    const auto one = [&ec](const fs::path& from, const fs::path& to) {
        const fs::file_status status = fs::symlink_status(from, ec);
        if (ec) return;
        if (fs::is_symlink(status)) {
            fs::remove(to, ec);
            if (!ec) fs::copy_symlink(from, to, ec);
        } else if (fs::is_directory(status)) {
            // Has its own error code because a target that is not there yet is the normal case and
            // must not end the copy.
            std::error_code absent;
            if (!fs::is_directory(fs::symlink_status(to, absent))) fs::create_directory(to, ec);
        } else {
            ec = platform::ReplaceWithCopy(from, to);
        }
    };
    one(source, target);
    if (ec || !fs::is_directory(fs::symlink_status(source, ec))) return;
    // The iterator gives a folder before its contents, so each parent exists by the time its files
    // are copied. It does not descend into linked folders.
    for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        // Rebases the entry: with source /a and target /d, /a/b/c.txt goes to /d/b/c.txt.
        one(it->path(), target / it->path().lexically_relative(source));
        // Must leave before the loop's increment, which would overwrite the copy's error in `ec`.
        if (ec) return;
    }
}

bool IsBlank(std::string_view path) {
    std::string_view rest = path;
    while (!rest.empty()) {
        if (rest.front() == ' ' || rest.front() == '\t') {
            rest.remove_prefix(1);
        } else if (rest.starts_with("　")) {
            // The full-width space takes several bytes in UTF-8, so it is removed as a whole.
            rest.remove_prefix(std::string_view("　").size());
        } else {
            return false;
        }
    }
    return true;
}

// Expects a normalized or resolved path. Only an exact match counts: /usr/ is caught once its
// delimiter is dropped, while /usr/local is not.
bool IsForbidden(const fs::path& p, const std::string& systemFolder) {
    // The root of the file system, or of a drive on Windows ("C:\").
    if (p.has_root_directory() && p.relative_path().empty()) return true;
    const std::string text = ExcludePathDelimiter(platform::Utf8FromPath(p));
    return text == "/" || text == systemFolder;
}

void ShowFailure(std::string_view head, std::string_view path, const std::error_code& ec) {
    std::string text(head);
    text += "\r";
    text += path;
    if (ec) {
        text += "\r";
        text += platform::SystemErrorText(ec);
    }
    Messages().Show(text, MsgIcon::Error, MsgButtons::Ok);
}

}  // namespace

bool IsFreePath(std::string_view path) noexcept {
    try {
        if (IsBlank(path)) return false;
        const std::string systemFolder = GetSystemFolder();
        const fs::path p = platform::PathFromUtf8(path);
        // Normalizing first resolves the spelling alone, so "/home/.." is already caught here as
        // "/".
        if (IsForbidden(p.lexically_normal(), systemFolder)) return false;
        // A link or a ".." can lead to the same place under another name.
        std::error_code ec;
        // The weak form accepts a path whose last parts do not exist yet, as with a copy target.
        // If resolving fails, the check of the spelling above decides.
        const fs::path real = fs::weakly_canonical(p, ec);
        if (!ec && IsForbidden(real, systemFolder)) return false;
        return true;
    } catch (...) {
        return false;
    }
}

bool ShellDeleteFolder(std::string_view path, int mode, bool undo, bool showErrors,
                       std::string_view renameTo) noexcept {
    try {
        if (mode != kFolderDelete && mode != kFolderRename) {
            if (showErrors) Messages().Show(msg::kBadFolderMode, MsgIcon::Error, MsgButtons::Ok);
            return false;
        }
        if (!IsFreePath(path)) {
            const std::string_view head = mode == kFolderDelete ? msg::kDeleteRefusedHead : msg::kRenameRefusedHead;
            // Shown even when `showErrors` is false.
            ShowCommaMessage(std::string(head) + std::string(path) + std::string(msg::kRefusedTail), MsgIcon::Error);
            return false;
        }
        const fs::path folder = platform::PathFromUtf8(path);
        std::error_code ec;
        // Looks at the entry itself, so a link whose target is gone still counts as existing and
        // can be removed or renamed.
        if (!fs::exists(fs::symlink_status(folder, ec))) {
            if (showErrors) {
                ShowFailure(mode == kFolderDelete ? msg::kDeleteFailed : msg::kRenameFailed, path,
                            std::make_error_code(std::errc::no_such_file_or_directory));
            }
            return false;
        }
        if (mode == kFolderDelete) {
            if (undo) {
                ec = platform::MoveToTrash(folder);
            } else {
                // For a link this removes the link and leaves the folder it points to.
                fs::remove_all(folder, ec);
            }
            if (ec && showErrors) ShowFailure(msg::kDeleteFailed, path, ec);
            return !ec;
        }
        if (renameTo.empty()) {
            if (showErrors) Messages().Show(msg::kRenameNoTarget, MsgIcon::Error, MsgButtons::Ok);
            return false;
        }
        const fs::path target = platform::PathFromUtf8(renameTo);
        if (!IsFreePath(renameTo) || fs::exists(fs::symlink_status(target, ec))) {
            if (showErrors) ShowFailure(msg::kRenameFailed, renameTo, std::make_error_code(std::errc::file_exists));
            return false;
        }
        platform::MoveAcross(folder, target, ec);
        if (ec && showErrors) ShowFailure(msg::kRenameFailed, path, ec);
        return !ec;
    } catch (...) {
        return false;
    }
}

bool ShellCopyFolder(std::string_view from, std::string_view to, int mode) noexcept {
    try {
        if (!IsFreePath(from) || !IsFreePath(to) || (mode != kFolderMove && mode != kFolderCopy)) {
            ShowCommaMessage(std::string(msg::kCopyRefusedHead) + std::string(from) +
                                 std::string(msg::kCopyRefusedArrow) + std::string(to) +
                                 std::string(msg::kCopyRefusedTail),
                             MsgIcon::Error);
            return false;
        }
        std::error_code ec;
        const fs::path source = platform::PathFromUtf8(from);
        if (!fs::exists(fs::symlink_status(source, ec))) {
            ShowFailure(msg::kCopyFailed, from, std::make_error_code(std::errc::no_such_file_or_directory));
            return false;
        }
        fs::path target = platform::PathFromUtf8(to);
        if (fs::is_directory(target, ec)) {
            // The delimiter has to go first: "/a/b/" has an empty filename, and copying it to an
            // existing /x would then pour its contents into /x instead of making /x/b.
            target /= platform::PathFromUtf8(ExcludePathDelimiter(from)).filename();
        }
        // A folder copied into itself would copy its own copy without end.
        const fs::path realSource = fs::weakly_canonical(source, ec);
        const fs::path realTarget = fs::weakly_canonical(target, ec);
        if (!ec) {
            // Compares whole path components. Source /a/b is used up by target /a/b/c or by /a/b
            // itself, which refuses the operation; /a/bc differs at the second name and passes.
            const auto [end, rest] =
                std::mismatch(realSource.begin(), realSource.end(), realTarget.begin(), realTarget.end());
            if (end == realSource.end()) {
                Messages().Show(std::string(msg::kCopyIntoItself) + "\r" + std::string(from) + "\r" + std::string(to),
                                MsgIcon::Error, MsgButtons::Ok);
                return false;
            }
        }
        // Drops an error left from resolving the paths, which would otherwise skip the copy below.
        ec.clear();
        if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
        if (!ec) {
            std::error_code exists;
            // A move to an unused name goes over directly. An occupied target is merged into by
            // copying, with the source removed afterwards.
            if (mode == kFolderMove && !fs::exists(fs::symlink_status(target, exists))) {
                platform::MoveAcross(source, target, ec);
            } else {
                CopyOver(source, target, ec);
                // Runs only after a complete copy, so a failed one leaves the source whole, though
                // the target may be partly filled.
                if (!ec && mode == kFolderMove) fs::remove_all(source, ec);
            }
        }
        if (ec) {
            ShowFailure(msg::kCopyFailed, std::string(from) + std::string(msg::kCopyRefusedArrow) + std::string(to),
                        ec);
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Shows no message. A link to a regular file is accepted, since is_regular_file follows links; a
// folder gives false.
bool CopyOneFile(std::string_view from, std::string_view to) noexcept {
    try {
        std::error_code ec;
        const fs::path source = platform::PathFromUtf8(from);
        if (!fs::is_regular_file(source, ec)) return false;
        return !platform::ReplaceWithCopy(source, platform::PathFromUtf8(to));
    } catch (...) {
        return false;
    }
}

}  // namespace rendo::db
