/*
 * Reads keys and string values below HKEY_LOCAL_MACHINE, without writing any. A public query first
 * asks ViewOf which registry view has the key, the 32-bit one being tried first, and then reads in
 * that view alone, so the two are not mixed in one answer. Each helper opens the key anew through
 * TKey, which closes it at the end of its scope. A missing key or value gives an empty result and
 * not an error.
 */
#include "platform/ProductRegistry.h"

#include <vector>

#include "platform/Text.h"
#include "platform/win32/Wide.h"

namespace rendo::platform {
namespace {

// The product is a 32-bit program: its keys are in the 32-bit view (below
// WOW6432Node on a 64-bit system); a 64-bit installer writes the 64-bit one.
constexpr REGSAM kViews[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};

std::wstring KeyPath(std::string_view key) {
    while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
    while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
    return win32::Widen(key);
}

class TKey {
public:
    TKey(std::string_view key, REGSAM view) {
        const std::wstring path = KeyPath(key);
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, &key_) != ERROR_SUCCESS) {
            key_ = nullptr;
        }
    }
    ~TKey() {
        if (key_ != nullptr) ::RegCloseKey(key_);
    }
    // A copy would hold the same handle, and the two destructors would close it twice.
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
    explicit operator bool() const { return key_ != nullptr; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// The view in which `key` exists; 0 when in none.
REGSAM ViewOf(std::string_view key) {
    for (const REGSAM view : kViews) {
        // The temporary key is closed again at once; only the view is kept.
        if (TKey(key, view)) return view;
    }
    return 0;
}

std::vector<std::string> SubKeysIn(std::string_view key, REGSAM view) {
    std::vector<std::string> names;
    const TKey k(key, view);
    if (!k) return names;
    wchar_t name[256];  // a key name has at most 255 characters
    for (DWORD i = 0;; ++i) {
        // Set anew in each round: the call takes the buffer's size here and replaces it with the
        // length of the name, without the NUL.
        DWORD size = 256;
        const LONG r = ::RegEnumKeyExW(k.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS) break;
        if (r == ERROR_SUCCESS) names.push_back(win32::Narrow(std::wstring_view(name, size)));
    }
    return names;
}

std::string ValueIn(std::string_view key, std::string_view valueName, REGSAM view) {
    const TKey k(key, view);
    if (!k) return {};
    const std::wstring name = win32::Widen(valueName);
    DWORD bytes = 0;
    // Values of other types are refused and so read as empty; in an expandable string a part such
    // as %NAME% stays as it is written.
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    // The first call has no buffer and only learns the size in bytes.
    if (::RegGetValueW(k.get(), nullptr, name.c_str(), flags, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return {};
    // One character more than reported: abc with its NUL is 8 bytes, which makes a buffer of 5
    // characters or 10 bytes.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    // A value that has outgrown the buffer since the first call fails here and gives an empty
    // string.
    if (::RegGetValueW(k.get(), nullptr, name.c_str(), flags, nullptr, value.data(), &bytes) != ERROR_SUCCESS) {
        return {};
    }
    // The size now counts the bytes delivered, terminator included: 8 bytes leave 4 characters,
    // and the loop below drops the NUL.
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return win32::Narrow(value);
}

}  // namespace

std::filesystem::path TProductRegistry::DefaultFile() { return {}; }

// The file name is ignored and ini_ gets an empty path, as the queries here go to the registry.
TProductRegistry::TProductRegistry(std::filesystem::path) : ini_(std::filesystem::path()) {}

bool TProductRegistry::KeyExists(std::string_view key) const { return ViewOf(key) != 0; }

std::vector<std::string> TProductRegistry::SubKeys(std::string_view key) const {
    const REGSAM view = ViewOf(key);
    return view == 0 ? std::vector<std::string>() : SubKeysIn(key, view);
}

std::string TProductRegistry::ReadValue(std::string_view key, std::string_view valueName) const {
    const REGSAM view = ViewOf(key);
    return view == 0 ? std::string() : ValueIn(key, valueName, view);
}

std::optional<std::string> TProductRegistry::LastSubKeyContaining(std::string_view key,
                                                                  std::string_view pattern) const {
    const std::string lowered = AsciiLower(pattern);
    const std::vector<std::string> subKeys = SubKeys(key);
    // Searched from the end, so that of several matches the one enumerated last wins: App 1 before
    // App 2 gives App 2. Upper and lower case of ASCII letters count as equal.
    for (auto it = subKeys.rbegin(); it != subKeys.rend(); ++it) {
        if (AsciiLower(*it).find(lowered) != std::string::npos) return *it;
    }
    return std::nullopt;
}

std::string TProductRegistry::ReadProductValue(std::string_view key, std::string_view pattern,
                                               std::string_view valueName) const {
    // LastSubKeyContaining finds its view by the same search for the same key, so the subkey it
    // names is then read in the view it was listed from.
    const REGSAM view = ViewOf(key);
    if (view == 0) return {};
    const std::optional<std::string> sub = LastSubKeyContaining(key, pattern);
    if (!sub) return {};
    return ValueIn(std::string(key) + "\\" + *sub, valueName, view);
}

}  // namespace rendo::platform
