#pragma once
// What the tests and their fixtures call by its POSIX name and the MinGW C
// library lacks, on Windows: setenv and unsetenv (through the wide
// environment, so a UTF-8 value, or a path, keeps its Japanese), and chmod
// of a wide path. Included ahead of every source of the Windows test build
// (tests/CMakeLists.txt); POSIX builds never see it.
#ifdef _WIN32

#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace rendo::test::posix_shim {

// UTF-8 to UTF-16 (windows.h is not included here: its macros would reach
// every test).
inline std::wstring Widen(const char* text) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text))).wstring();
}

// The C runtime changes its copy and the process's own block, so a child
// process sees the value too.
inline int Put(const std::wstring& name, const std::wstring& value) {
    return ::_wputenv_s(name.c_str(), value.c_str()) == 0 ? 0 : -1;
}

}  // namespace rendo::test::posix_shim

inline int setenv(const char* name, const wchar_t* value, int overwrite) {
    namespace s = rendo::test::posix_shim;
    if (!overwrite && ::_wgetenv(s::Widen(name).c_str()) != nullptr) return 0;
    return s::Put(s::Widen(name), value);
}

inline int setenv(const char* name, const char* value, int overwrite) {
    return setenv(name, rendo::test::posix_shim::Widen(value).c_str(), overwrite);
}

inline int unsetenv(const char* name) {
    // An empty value removes the variable on Windows.
    return rendo::test::posix_shim::Put(rendo::test::posix_shim::Widen(name), L"");
}

// Windows keeps a read-only flag alone: a private folder stays writable.
inline int chmod(const wchar_t* path, int) { return ::_wchmod(path, _S_IREAD | _S_IWRITE); }

#endif
