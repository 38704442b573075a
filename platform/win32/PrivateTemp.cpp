// TEMP on Windows: the user's temporary folder as the system gives it
// (GetTempPath: %TMP%, %TEMP%, else the profile's), which lies in the user's
// profile and is protected by its access list. A reparse point (a junction
// or link someone put there) in its place is refused.
#include "platform/PrivateTemp.h"

#include <string>

#include "platform/PlatformError.h"
#include "platform/PlatformMessages.h"
#include "platform/win32/Wide.h"

namespace rendo::platform {

namespace fs = std::filesystem;

bool IsPrivateFolder(const fs::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

fs::path PrivateTempFolder() {
    wchar_t buffer[MAX_PATH + 2];
    const DWORD n = ::GetTempPathW(MAX_PATH + 2, buffer);
    if (n == 0 || n > MAX_PATH + 1) {
        throw EPlatformError(std::string(msg::kTempCannotCreate) + " (" + win32::ErrorText(::GetLastError()) + ")");
    }
    std::wstring path(buffer, n);
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    const fs::path folder(path);
    std::error_code ec;
    if (!fs::exists(folder, ec) && !fs::create_directories(folder, ec)) {
        throw EPlatformError(std::string(msg::kTempCannotCreate) + " " + win32::Narrow(folder.wstring()) + " (" +
                             ec.message() + ")");
    }
    if (!IsPrivateFolder(folder)) {
        throw EPlatformError(std::string(msg::kTempNotFolder) + " " + win32::Narrow(folder.wstring()));
    }
    return folder;
}

}  // namespace rendo::platform
