/*
 * Asks Windows for the names of the computer and the logged-in user; a failed call gives an empty
 * string.
 */
#include "platform/HostInfo.h"

#include "platform/win32/Wide.h"

namespace rendo::platform {

std::string ComputerName() {
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(buffer, &size)) return {};
    // On success this call's size leaves out the NUL, unlike GetUserNameW's below.
    return win32::Narrow(std::wstring_view(buffer, size));
}

std::string LoginName() {
    wchar_t buffer[257];  // UNLEN + 1
    DWORD size = 257;
    if (!::GetUserNameW(buffer, &size) || size == 0) return {};
    return win32::Narrow(std::wstring_view(buffer, size - 1));  // size counts the NUL
}

}  // namespace rendo::platform
