#include "db/FileGuards.h"

#include "db/AppInfoMessages.h"
#include "db/Folders.h"
#include "db/MessageService.h"
#include "db/SjisText.h"
#include "platform/OsCalls.h"
#include "platform/SpecialFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

namespace rendo::db {

namespace fs = std::filesystem;

namespace {

bool IsBlank(std::string_view path) {
    std::string_view rest = path;
    while (!rest.empty()) {
        if (rest.front() == ' ' || rest.front() == '\t') {
            rest.remove_prefix(1);
        } else if (rest.starts_with("　")) {
            rest.remove_prefix(std::string_view("　").size());
        } else {
            return false;
        }
    }
    return true;
}

bool IsForbidden(const fs::path& p, const std::string& systemFolder) {
    const std::string text = ExcludePathDelimiter(p.string());
    return text == "/" || text == systemFolder;
}

void ShowFailure(std::string_view head, std::string_view path, const std::error_code& ec) {
    std::string text(head);
    text += "\r";
    text += path;
    if (ec) {
        text += "\r";
        text += ec.message();
    }
    Messages().Show(text, MsgIcon::Error, MsgButtons::Ok);
}

// Percent-encoding of a path for the trash's information file: every byte
// but the unreserved ones and "/".
std::string UrlEncodePath(const std::string& path) {
    std::string out;
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Moves `from` to `to`, copying and then removing when they lie on different
// file systems. On failure the source is left in place.
void MoveAcross(const fs::path& from, const fs::path& to, std::error_code& ec) {
    ec.clear();
    fs::rename(from, to, ec);
    if (ec != std::errc::cross_device_link) return;
    ec.clear();
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        std::error_code cleanup;
        fs::remove_all(to, cleanup);
        return;
    }
    fs::remove_all(from, ec);
}

// Moves the folder into the user's trash the way the desktop's file managers
// do: the entry under Trash/files and its origin under Trash/info, so that
// they can restore it.
void MoveToTrash(const fs::path& folder, std::error_code& ec) {
    const fs::path trash = platform::AppDataFolder(false) / "Trash";
    fs::create_directories(trash / "files", ec);
    if (ec) return;
    fs::create_directories(trash / "info", ec);
    if (ec) return;

    const fs::path absolute = fs::absolute(folder, ec);
    if (ec) return;
    const std::string base = ExcludePathDelimiter(absolute.string());
    const std::string name = fs::path(base).filename().string();

    char when[32] = {};
    const std::time_t now = std::time(nullptr);
    const std::tm local = platform::LocalTime(now);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string info = "[Trash Info]\nPath=" + UrlEncodePath(base) + "\nDeletionDate=" + when + "\n";

    // The information file is created exclusively first: it reserves the name.
    for (int n = 1; n < 10000; ++n) {
        const std::string entry = n == 1 ? name : name + "." + std::to_string(n);
        const fs::path infoFile = trash / "info" / (entry + ".trashinfo");
        const std::error_code created = platform::CreatePrivateFile(infoFile, info);
        if (created == std::errc::file_exists) continue;
        if (created) {
            ec = created;
            return;
        }
        std::error_code ignore;
        if (fs::exists(trash / "files" / entry, ignore)) {
            fs::remove(infoFile, ignore);
            continue;
        }
        MoveAcross(absolute, trash / "files" / entry, ec);
        if (ec) fs::remove(infoFile, ignore);
        return;
    }
    ec = std::make_error_code(std::errc::file_exists);
}

}  // namespace

bool IsFreePath(std::string_view path) noexcept {
    try {
        if (IsBlank(path)) return false;
        const std::string systemFolder = GetSystemFolder();
        const fs::path p(path);
        if (IsForbidden(p.lexically_normal(), systemFolder)) return false;
        // A link or a ".." can lead to the same place under another name.
        std::error_code ec;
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
            ShowCommaMessage(std::string(head) + std::string(path) + std::string(msg::kRefusedTail), MsgIcon::Error);
            return false;
        }
        const fs::path folder(path);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(folder, ec))) {
            if (showErrors) {
                ShowFailure(mode == kFolderDelete ? msg::kDeleteFailed : msg::kRenameFailed, path,
                            std::make_error_code(std::errc::no_such_file_or_directory));
            }
            return false;
        }
        if (mode == kFolderDelete) {
            if (undo) {
                MoveToTrash(folder, ec);
            } else {
                fs::remove_all(folder, ec);
            }
            if (ec && showErrors) ShowFailure(msg::kDeleteFailed, path, ec);
            return !ec;
        }
        if (renameTo.empty()) {
            if (showErrors) Messages().Show(msg::kRenameNoTarget, MsgIcon::Error, MsgButtons::Ok);
            return false;
        }
        const fs::path target(renameTo);
        if (!IsFreePath(renameTo) || fs::exists(fs::symlink_status(target, ec))) {
            if (showErrors) ShowFailure(msg::kRenameFailed, renameTo, std::make_error_code(std::errc::file_exists));
            return false;
        }
        MoveAcross(folder, target, ec);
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
        const fs::path source(from);
        if (!fs::exists(fs::symlink_status(source, ec))) {
            ShowFailure(msg::kCopyFailed, from, std::make_error_code(std::errc::no_such_file_or_directory));
            return false;
        }
        fs::path target(to);
        if (fs::is_directory(target, ec)) {
            target /= fs::path(ExcludePathDelimiter(from)).filename();
        }
        // A folder copied into itself would copy its own copy without end.
        const fs::path realSource = fs::weakly_canonical(source, ec);
        const fs::path realTarget = fs::weakly_canonical(target, ec);
        if (!ec) {
            const auto [end, rest] =
                std::mismatch(realSource.begin(), realSource.end(), realTarget.begin(), realTarget.end());
            if (end == realSource.end()) {
                Messages().Show(std::string(msg::kCopyIntoItself) + "\r" + std::string(from) + "\r" + std::string(to),
                                MsgIcon::Error, MsgButtons::Ok);
                return false;
            }
        }
        ec.clear();
        if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
        if (!ec) {
            std::error_code exists;
            if (mode == kFolderMove && !fs::exists(fs::symlink_status(target, exists))) {
                MoveAcross(source, target, ec);
            } else {
                fs::copy(source, target,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                             fs::copy_options::copy_symlinks,
                         ec);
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

bool CopyOneFile(std::string_view from, std::string_view to) noexcept {
    try {
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(from), ec)) return false;
        fs::copy_file(fs::path(from), fs::path(to), fs::copy_options::overwrite_existing, ec);
        return !ec;
    } catch (...) {
        return false;
    }
}

}  // namespace rendo::db
