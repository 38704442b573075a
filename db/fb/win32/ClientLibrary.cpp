// fbclient.dll, loaded at run time by its full path only, never through the
// search path (which holds the current folder: a planted DLL there would be
// loaded): first the client of the machine's Firebird server, on which the
// accounting product keeps its books, then the one beside the programs.
#include "db/fb/ClientLibrary.h"

#include <mutex>
#include <optional>

#include "db/fb/FbMessages.h"
#include "platform/win32/Wide.h"

namespace rendo::db::fb {

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kDllName = L"fbclient.dll";
// Firebird's installer records its instances here; the default instance is
// the server the machine runs, and its root folder holds its client.
constexpr const wchar_t* kInstancesKey = L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances";
constexpr const wchar_t* kDefaultInstance = L"DefaultInstance";

fs::path ProgramFolder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    return fs::path(buffer).parent_path();
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "C:\…" or "\\server\share…": a name that depends on neither the current
// folder nor the current drive.
bool IsFullPath(const std::wstring& p) {
    const bool drive = p.size() >= 3 && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')) &&
                       p[1] == L':' && IsSeparator(p[2]);
    const bool share = p.size() >= 3 && IsSeparator(p[0]) && IsSeparator(p[1]) && !IsSeparator(p[2]);
    return drive || share;
}

// The default instance's root folder, in the registry's 64-bit view (this
// program is 64-bit: a 32-bit server's client could not be loaded into it).
// Nothing when the key, the value or a full path in it is missing.
std::optional<fs::path> ServerRoot() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstancesKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring value(MAX_PATH, L'\0');
    DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    DWORD type = 0;
    LONG r = ::RegQueryValueExW(key, kDefaultInstance, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes);
    if (r == ERROR_MORE_DATA) {
        value.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        r = ::RegQueryValueExW(key, kDefaultInstance, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes);
    }
    ::RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    // A relative name would be taken from the current folder.
    if (!IsFullPath(value)) return std::nullopt;
    return fs::path(value);
}

template <typename F>
bool Resolve(HMODULE dll, const char* name, F& into, std::string& missing) {
    FARPROC p = ::GetProcAddress(dll, name);
    if (p == nullptr) {
        missing = name;
        return false;
    }
    into = reinterpret_cast<F>(reinterpret_cast<void*>(p));
    return true;
}

}  // namespace

std::vector<fs::path> ClientLibraryCandidates() {
    std::vector<fs::path> candidates;
    if (const std::optional<fs::path> root = ServerRoot()) candidates.push_back(*root / kDllName);
    const fs::path folder = ProgramFolder();
    if (!folder.empty()) candidates.push_back(folder / kDllName);
    return candidates;
}

namespace {

struct TLoaded {
    TClientLibrary Library;
    fs::path File;
};

const TLoaded& Loaded() {
    static std::mutex lock;
    static std::optional<TLoaded> loaded;
    const std::lock_guard<std::mutex> guard(lock);
    if (loaded) return *loaded;

    // Why each candidate was passed over, for the message.
    std::string reasons;
    bool incomplete = false;
    for (const fs::path& file : ClientLibraryCandidates()) {
        if (!reasons.empty()) reasons += "; ";
        reasons += platform::win32::Narrow(file.wstring()) + ": ";
        if (::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
            reasons += platform::win32::ErrorText(::GetLastError());
            continue;
        }
        // Its own dependencies from its own folder.
        HMODULE dll = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (dll == nullptr) {
            reasons += platform::win32::ErrorText(::GetLastError());
            continue;
        }
        TLoaded lib{{}, file};
        std::string missing;
        if (!Resolve(dll, "fb_get_master_interface", lib.Library.GetMasterInterface, missing) ||
            !Resolve(dll, "isc_sqlcode", lib.Library.SqlCode, missing) ||
            !Resolve(dll, "fb_sqlstate", lib.Library.SqlState, missing) ||
            !Resolve(dll, "fb_interpret", lib.Library.Interpret, missing)) {
            // An older client (before Firebird 3) has no object interface.
            ::FreeLibrary(dll);
            reasons += std::string(msg::kClientEntryMissing) + " " + missing;
            incomplete = true;
            continue;
        }
        loaded = lib;
        return *loaded;
    }
    throw EClientLibraryMissing(std::string(incomplete ? msg::kClientEntryMissing : msg::kClientMissing) +
                                " (fbclient.dll: " + reasons + ")");
}

}  // namespace

const TClientLibrary& ClientLibrary() { return Loaded().Library; }

fs::path ClientLibraryFile() { return Loaded().File; }

}  // namespace rendo::db::fb
