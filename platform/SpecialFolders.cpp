/*
 * Finds folders by trying sources in turn: an environment variable, then the home folder, then the
 * folder of the executable. An empty path is the internal sign for "not found", which lets each
 * lookup pass to the next source. The chain ends in ProgramFile, which throws instead of returning
 * empty. Nothing is cached or created here, so each call sees the current environment.
 */
#include "platform/SpecialFolders.h"
#include "platform/SystemErrorText.h"

#include "platform/PlatformError.h"
#include "platform/PlatformMessages.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace rendo::platform {

namespace {

namespace fs = std::filesystem;

// An absolute path from the environment, without trailing separators.
fs::path FromEnv(const char* name) {
    const char* v = std::getenv(name);
    // An empty variable counts as unset, because its first character is the terminator and not
    // '/'.
    if (v == nullptr || v[0] != '/') return {};
    std::string s(v);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return fs::path(s);
}

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

// An XDG user folder: the variable, else the home subfolder when it exists,
// else the program folder.
fs::path UserFolder(const char* variable, const char* homeName) {
    // The variable's folder is taken without checking that it exists; only the guessed home
    // subfolder must be there.
    if (fs::path p = FromEnv(variable); !p.empty()) return p;
    if (const fs::path home = HomeFolder(); !home.empty()) {
        const fs::path p = home / homeName;
        if (IsFolder(p)) return p;
    }
    return ProgramFolder();
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, so the result does not depend on the locale and UTF-8 bytes
        // stay as they are.
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

fs::path ProgramFile() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.has_parent_path()) {
        throw EPlatformError(std::string(msg::kNoProgramFolder) + "（" + SystemErrorText(ec) + "）");
    }
    return exe;
}

fs::path ProgramFolder() { return ProgramFile().parent_path(); }

fs::path HomeFolder() {
    if (fs::path p = FromEnv("HOME"); !p.empty()) return p;
    // The entry lies in storage that a later password lookup may overwrite, so the folder is
    // copied into a path at once.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
        return fs::path(pw->pw_dir);
    }
    return {};
}

fs::path AppDataFolder(bool common) {
    if (common) {
        if (fs::path p = FromEnv("RENDO_COMMON_APPDATA"); !p.empty()) {
            // Under a file nothing could be read or written, and every
            // later message would blame something else.
            std::error_code ec;
            // A folder that does not exist yet is accepted; only something existing that is not a
            // folder is refused.
            if (fs::exists(p, ec) && !fs::is_directory(p, ec)) {
                throw EPlatformError(std::string(msg::kCommonDataNotFolder) + " RENDO_COMMON_APPDATA=" + p.string());
            }
            return p;
        }
    }
    if (fs::path p = FromEnv("XDG_DATA_HOME"); !p.empty()) return p;
    if (const fs::path home = HomeFolder(); !home.empty()) return home / ".local" / "share";
    return ProgramFolder();
}

fs::path DocumentsFolder() { return UserFolder("XDG_DOCUMENTS_DIR", "Documents"); }

fs::path DesktopFolder() { return UserFolder("XDG_DESKTOP_DIR", "Desktop"); }

fs::path SpecialFolder(std::string_view name) {
    if (EqualsNoCase(name, "desktop")) return DesktopFolder();
    if (EqualsNoCase(name, "mydocument")) return DocumentsFolder();
    return ProgramFolder();
}

fs::path SystemDrive() { return "/"; }

fs::path SystemFolder() { return "/usr"; }

}  // namespace rendo::platform
