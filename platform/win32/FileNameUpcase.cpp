// The system's upcase table, the one its file systems and
// CompareStringOrdinal (ignoring case) compare names by.
#include <windows.h>

#include "platform/FileNameCase.h"

namespace rendo::platform {
namespace {

using UpcaseFunction = WCHAR(NTAPI*)(WCHAR);

// ntdll's RtlUpcaseUnicodeChar (every process has ntdll loaded; the import
// library of it is not part of every tool chain).
UpcaseFunction SystemUpcase() {
    static const UpcaseFunction function = [] {
        const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        return ntdll == nullptr ? nullptr
                                : reinterpret_cast<UpcaseFunction>(
                                      reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlUpcaseUnicodeChar")));
    }();
    return function;
}

}  // namespace

char16_t FileNameUpcase(char16_t c) {
    const UpcaseFunction upcase = SystemUpcase();
    return upcase != nullptr ? static_cast<char16_t>(upcase(static_cast<WCHAR>(c))) : UnicodeUpcase(c);
}

}  // namespace rendo::platform
