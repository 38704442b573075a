#pragma once
// Folders and paths as the framework sees them. Paths here are POSIX: the
// separator is "/", and the one "drive" is the root "/" (the system drive;
// the system folder is "/usr"). Every folder a helper returns is without a
// trailing separator, except the root itself, which stays "/" so that it is
// never mistaken for "no folder". A special folder that cannot be determined
// falls back to the executable's folder.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rendo::db {

// A path that should name an existing file or folder does not.
class EPathNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system folder ("/usr"). Never throws (empty when it cannot be read).
std::string GetSystemFolder() noexcept;
// The user's documents folder.
// Throws platform::EPlatformError only when the executable's folder is
// needed as the fallback and cannot be read; the same holds for the next two.
std::string GetDocumentsFolder();
// The machine-wide application-data folder when `common`, else the user's.
std::string GetAppDataFolder(bool common);
// "desktop" → the desktop, "mydocument" → documents (any case); any other
// name → the executable's folder.
std::string GetSpecialFolder(std::string_view name);
// The folder named by the environment variable TEMP when it names an existing
// folder of the user's own that nobody else may write to (see
// platform/PrivateTemp.h), else `def`. Never throws.
std::string GetTempFolder(std::string_view def);
// The major number of the running kernel's version (5 for "5.15.0"); 0 when
// it cannot be read. Never throws.
int GetOsMajorVersion() noexcept;
// The login name of the user; empty when it cannot be read. Never throws.
std::string GetWinUserName() noexcept;

// The path with one trailing "/" added when it has none ("" stays "").
std::string IncludePathDelimiter(std::string_view path);
// The path without trailing "/"; the root "/" stays "/".
std::string ExcludePathDelimiter(std::string_view path);

// True when the folder exists; otherwise creates it with every missing
// parent and gives whether that worked. The root is never created, only
// reported; an empty path gives false. A path naming a file gives false.
// Never throws.
bool EnsureFolder(std::string_view path) noexcept;

// The form of a path another machine would understand. Local paths here
// have no other form, so the path comes back unchanged. Never throws.
std::string ToUniversalPath(std::string_view path);

// The short form of an existing path, which here is the path itself.
// Throws EPathNotFound ("ファイルが見つかりません。") when nothing exists there.
std::string ToShortPath(std::string_view path);

// The subfolders of `folder` (full paths, or names only), sorted by name,
// without "." and "..". A missing or unreadable folder gives none. Never
// throws apart from std::bad_alloc.
std::vector<std::string> ListSubFolders(std::string_view folder, bool namesOnly);

// The name this workstation goes by in the logon records: for the
// terminal-server kind of connection the user's name from the system
// settings ("ANONYMOUS" when empty), otherwise the computer name
// ("PCNAME-ERROR" when it cannot be read). Never throws.
std::string GetPcName() noexcept;

}  // namespace rendo::db
