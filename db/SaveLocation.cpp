#include "db/SaveLocation.h"

#include "db/AppInfoMessages.h"
#include "db/Folders.h"
#include "db/MessageService.h"
#include "platform/OsCalls.h"
#include "platform/SpecialFolders.h"

#include <atomic>
#include <filesystem>

namespace rendo::db {

namespace {

// -1: the platform's answer; 0 / 1: a test's.
std::atomic<int> g_uacOverride{-1};

// The folder part of a file path ("" for a bare name); the root keeps its "/".
std::string FolderOf(std::string_view file) {
    const auto slash = file.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(file.substr(0, slash));
}

std::string NameOf(std::string_view file) {
    const auto slash = file.rfind('/');
    return std::string(slash == std::string_view::npos ? file : file.substr(slash + 1));
}

}  // namespace

bool UacEnabled() noexcept {
    const int forced = g_uacOverride.load();
    if (forced >= 0) return forced == 1;
    // No account control keeps users out of "/" here: the file system's own
    // permissions already refuse the write and the save reports that.
    return false;
}

void OverrideUacEnabled(std::optional<bool> value) noexcept {
    g_uacOverride.store(value.has_value() ? (*value ? 1 : 0) : -1);
}

std::string SystemDriveRoot() { return IncludePathDelimiter(platform::Utf8FromPath(platform::SystemDrive())); }

bool IsProtectedSaveFolder(std::string_view folder) {
    if (!UacEnabled() || folder.empty()) return false;
    // "/", "//", "/./" all name the root.
    const std::string normal = platform::Utf8FromPath(platform::PathFromUtf8(folder).lexically_normal());
    return ExcludePathDelimiter(normal) == ExcludePathDelimiter(SystemDriveRoot());
}

bool CheckSaveFolder(std::string& folder) {
    if (!IsProtectedSaveFolder(folder)) return true;
    const MsgAnswer answer = Messages().Show(msg::kSaveFolderNoAccess, MsgIcon::Warning, MsgButtons::YesNo);
    if (answer != MsgAnswer::Yes) return false;
    folder = GetDocumentsFolder();
    return true;
}

bool CheckSaveFile(std::string& file) {
    std::string folder = FolderOf(file);
    if (!IsProtectedSaveFolder(folder)) return true;
    if (!CheckSaveFolder(folder)) return false;
    file = IncludePathDelimiter(folder) + NameOf(file);
    return true;
}

}  // namespace rendo::db
