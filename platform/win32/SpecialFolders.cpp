// The special folders through the shell (SHGetKnownFolderPath) and the
// system (GetModuleFileName, GetSystemDirectory), as the product line finds
// them on Windows:
//   machine-wide application data  FOLDERID_ProgramData (CSIDL_COMMON_APPDATA)
//   the user's application data    FOLDERID_RoamingAppData (CSIDL_APPDATA)
//   documents, desktop             FOLDERID_Documents, FOLDERID_Desktop,
//                                  else the program folder
//   system folder                  GetSystemDirectory; the system drive is its drive
//   home folder                    FOLDERID_Profile
#include "platform/SpecialFolders.h"

#include <shlobj.h>

#include <optional>
#include <string>

#include "platform/PlatformError.h"
#include "platform/OsCalls.h"
#include "platform/PlatformMessages.h"
#include "platform/Text.h"
#include "platform/win32/Wide.h"

namespace rendo::platform {
namespace {

namespace fs = std::filesystem;

// A known folder without a trailing separator; empty when the shell has none.
fs::path KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR raw = nullptr;
    const HRESULT hr = ::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
    std::wstring path = SUCCEEDED(hr) && raw != nullptr ? std::wstring(raw) : std::wstring();
    ::CoTaskMemFree(raw);
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return fs::path(path);
}

fs::path KnownFolderOrProgramFolder(REFKNOWNFOLDERID id) {
    if (fs::path p = KnownFolder(id); !p.empty()) return p;
    return ProgramFolder();
}

}  // namespace

fs::path ProgramFile() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            throw EPlatformError(std::string(msg::kNoProgramFolder) + " (" + win32::ErrorText(::GetLastError()) + ")");
        }
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);  // cut: the path is longer than the buffer
    }
    return fs::path(buffer);
}

fs::path ProgramFolder() { return ProgramFile().parent_path(); }

fs::path HomeFolder() { return KnownFolder(FOLDERID_Profile); }

fs::path AppDataFolder(bool common) {
    // RENDO_COMMON_APPDATA names the machine-wide folder instead, as on
    // POSIX (the tests, the demo and trying the programs out).
    if (common) {
        if (const std::optional<std::string> env = EnvironmentVariable("RENDO_COMMON_APPDATA"); env && !env->empty()) {
            const fs::path p = PathFromUtf8(*env);
            std::error_code ec;
            if (fs::exists(p, ec) && !fs::is_directory(p, ec)) {
                throw EPlatformError(std::string(msg::kCommonDataNotFolder) + " RENDO_COMMON_APPDATA=" + *env);
            }
            return p;
        }
    }
    return KnownFolderOrProgramFolder(common ? FOLDERID_ProgramData : FOLDERID_RoamingAppData);
}

fs::path DocumentsFolder() { return KnownFolderOrProgramFolder(FOLDERID_Documents); }

fs::path DesktopFolder() { return KnownFolderOrProgramFolder(FOLDERID_Desktop); }

fs::path SpecialFolder(std::string_view name) {
    if (EqualsIgnoringAsciiCase(name, "desktop")) return DesktopFolder();
    if (EqualsIgnoringAsciiCase(name, "mydocument")) return DocumentsFolder();
    return ProgramFolder();
}

fs::path SystemFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const UINT n = ::GetSystemDirectoryW(buffer, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return fs::path(L"C:\\Windows\\System32");
    return fs::path(std::wstring(buffer, n));
}

// "C:" for "C:\Windows\System32".
fs::path SystemDrive() { return SystemFolder().root_name(); }

}  // namespace rendo::platform
