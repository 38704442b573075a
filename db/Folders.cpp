/*
 * Turns the platform layer's folder lookups and std::filesystem into UTF-8 strings of one shape:
 * no trailing separator, except on a root. ExcludePathDelimiter produces that shape and the
 * special-folder getters pass their result through it, so a caller that appends a name needs
 * IncludePathDelimiter first. Failures become an empty string, a fallback or false in the
 * functions that catch them, while the others let platform exceptions through. The framework state
 * read here is the connection kind and the system settings, both in GetPcName.
 */
#include "db/Folders.h"

#include "platform/OsCalls.h"

#include "db/AppInfoMessages.h"
#include "db/SystemDef.h"
#include "platform/HostInfo.h"
#include "platform/PrivateTemp.h"
#include "platform/SpecialFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace rendo::db {

namespace fs = std::filesystem;

namespace {

// GetPcName returns one of these in place of an empty name, so its result is never blank.
constexpr std::string_view kAnonymous = "ANONYMOUS";
constexpr std::string_view kPcNameError = "PCNAME-ERROR";

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    // The error_code overload makes a missing path a plain false instead of an exception.
    return fs::is_directory(p, ec);
}

// "/" (any number of them); on Windows also a drive's root ("C:\\") and "\\".
bool IsRoot(std::string_view path) {
    if (path.empty()) return false;
    const fs::path p = platform::PathFromUtf8(path);
    // "/usr" has a relative part and is no root; "C:" alone has no root directory and is none
    // either.
    return p.has_root_directory() && !p.has_relative_path();
}

}  // namespace

std::string GetSystemFolder() noexcept {
    try {
        return ExcludePathDelimiter(platform::Utf8FromPath(platform::SystemFolder()));
    } catch (...) {
        return {};
    }
}

std::string GetDocumentsFolder() { return ExcludePathDelimiter(platform::Utf8FromPath(platform::DocumentsFolder())); }

std::string GetAppDataFolder(bool common) {
    return ExcludePathDelimiter(platform::Utf8FromPath(platform::AppDataFolder(common)));
}

std::string GetSpecialFolder(std::string_view name) {
    return ExcludePathDelimiter(platform::Utf8FromPath(platform::SpecialFolder(name)));
}

std::string GetTempFolder(std::string_view def) {
    try {
        const std::optional<std::string> temp = platform::EnvironmentVariable("TEMP");
        if (!temp || temp->empty()) return std::string(def);
        // The product's work files have fixed names, so a folder that others
        // may write to is not taken even when TEMP names it.
        const std::filesystem::path folder = platform::PathFromUtf8(*temp);
        // A relative TEMP is refused too, since its meaning would change with the current
        // directory. `def` is returned exactly as given, trailing separator included.
        if (folder.is_absolute() && platform::IsPrivateFolder(folder)) return ExcludePathDelimiter(*temp);
        return std::string(def);
    } catch (...) {
        return std::string(def);
    }
}

int GetOsMajorVersion() noexcept { return platform::OsMajorVersion(); }

std::string GetWinUserName() noexcept {
    try {
        return platform::LoginName();
    } catch (...) {
        return {};
    }
}

std::string IncludePathDelimiter(std::string_view path) {
    std::string out(path);
    // Adding a separator to an empty path would turn "no folder" into the root.
    if (!out.empty() && !platform::IsPathSeparator(out.back())) out += platform::PathSeparator();
    return out;
}

std::string ExcludePathDelimiter(std::string_view path) {
    // The loop below would strip "/" to nothing and, on Windows, "C:\" to "C:", which means that
    // drive's current folder, so a root is answered first.
    if (IsRoot(path)) return platform::Utf8FromPath(platform::PathFromUtf8(path).root_path());
    std::string out(path);
    while (!out.empty() && platform::IsPathSeparator(out.back())) out.pop_back();
    return out;
}

bool EnsureFolder(std::string_view path) noexcept {
    try {
        if (path.empty()) return false;
        const fs::path folder = platform::PathFromUtf8(path);
        // This comes before the root test, so a root that is there gives true and only an absent
        // one is refused.
        if (IsFolder(folder)) return true;
        // The root is the drive: it is there or not, never made.
        if (IsRoot(path)) return false;
        std::error_code ec;
        fs::create_directories(folder, ec);
        // What exists afterwards decides, not the call's return value, which is also false when
        // another process made the folder in between.
        return !ec && IsFolder(folder);
    } catch (...) {
        return false;
    }
}

std::string ToUniversalPath(std::string_view path) { return std::string(path); }

std::string ToShortPath(std::string_view path) {
    std::error_code ec;
    if (path.empty() || !fs::exists(platform::PathFromUtf8(path), ec)) {
        throw EPathNotFound(std::string(msg::kFileNotFound));
    }
    return std::string(path);
}

std::vector<std::string> ListSubFolders(std::string_view folder, bool namesOnly) {
    std::vector<std::string> found;
    std::error_code ec;
    fs::directory_iterator it(platform::PathFromUtf8(folder), ec);
    if (ec) return found;
    // Full paths keep the caller's spelling of the folder: "/data" and "/data/" both give
    // "/data/x".
    const std::string base = IncludePathDelimiter(folder);
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        // A read error midway ends the listing, but the names found so far are still returned.
        if (ec) break;
        std::error_code typeEc;
        // The separate error code lets one entry that cannot be examined be skipped without ending
        // the loop. Links to folders count, because the test follows them.
        if (!it->is_directory(typeEc)) continue;
        const std::string name = platform::Utf8FromPath(it->path().filename());
        found.push_back(namesOnly ? name : base + name);
    }
    // Directory order is unspecified. The sort compares bytes, so "B" comes before "a".
    std::sort(found.begin(), found.end());
    return found;
}

std::string GetPcName() noexcept {
    try {
        if (ConnectKind() == kConnectTerminal) {
            // This is the stored setting, not a fresh GetWinUserName call, so it must be filled
            // beforehand.
            const std::string& user = SystemDef().WinUserName;
            return user.empty() ? std::string(kAnonymous) : user;
        }
        std::string name = platform::ComputerName();
        return name.empty() ? std::string(kPcNameError) : name;
    } catch (...) {
        // An exception in either branch ends here, so the terminal kind can give this name as
        // well.
        return std::string(kPcNameError);
    }
}

}  // namespace rendo::db
