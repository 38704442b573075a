// fbclient.dll, loaded at run time: from the program's folder, else the
// system's search path.
#include "db/fb/ClientLibrary.h"

#include <mutex>
#include <optional>

#include "db/fb/FbMessages.h"
#include "platform/win32/Wide.h"

namespace rendo::db::fb {

namespace {

constexpr const wchar_t* kDllName = L"fbclient.dll";

// The result ends in its separator, so the DLL name can be appended directly; it is empty when the
// path cannot be read.
std::wstring ProgramFolderW() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        // On truncation the call returns the full buffer size, so only a smaller count means a
        // whole path. Otherwise the buffer doubles: 260, 520, 1040.
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    const std::size_t slash = buffer.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : buffer.substr(0, slash + 1);
}

template <typename F>
void Resolve(HMODULE dll, const char* name, F& into) {
    FARPROC p = ::GetProcAddress(dll, name);
    if (p == nullptr) {
        throw EClientLibraryMissing(std::string(msg::kClientEntryMissing) + " (fbclient.dll: " + name + ")");
    }
    into = reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

}  // namespace

// Loads once, under the lock. A throw leaves loaded empty, so the next call tries again; once set
// it is not replaced, and the returned reference stays valid.
const TClientLibrary& ClientLibrary() {
    static std::mutex lock;
    static std::optional<TClientLibrary> loaded;
    const std::lock_guard<std::mutex> guard(lock);
    if (loaded) return *loaded;

    HMODULE dll = nullptr;
    const std::wstring folder = ProgramFolderW();
    if (!folder.empty()) {
        // With a full path this flag makes Windows look for the DLL's own dependencies in the
        // DLL's folder first.
        dll = ::LoadLibraryExW((folder + kDllName).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    DWORD error = dll == nullptr ? ::GetLastError() : 0;
    if (dll == nullptr) {
        dll = ::LoadLibraryW(kDllName);
        if (dll == nullptr) error = ::GetLastError();
    }
    if (dll == nullptr) {
        throw EClientLibraryMissing(std::string(msg::kClientMissing) +
                                    " (fbclient.dll: " + platform::win32::ErrorText(error) + ")");
    }
    // Filled aside and stored only after all four entries are found, so callers never see a
    // half-filled table.
    TClientLibrary lib;
    Resolve(dll, "fb_get_master_interface", lib.GetMasterInterface);
    Resolve(dll, "isc_sqlcode", lib.SqlCode);
    Resolve(dll, "fb_sqlstate", lib.SqlState);
    Resolve(dll, "fb_interpret", lib.Interpret);
    loaded = lib;
    return *loaded;
}

}  // namespace rendo::db::fb
