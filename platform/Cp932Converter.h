#pragma once
// The operating system's code page 932 converter under Cp932.cpp: iconv on
// POSIX (Cp932Converter.cpp), MultiByteToWideChar / WideCharToMultiByte on
// Windows (win32/Cp932Converter.cpp). Both give the same bytes for every
// code (tests/platform/Cp932TableTest.cpp proves it on either build).
//
// Both calls convert as far as they can, append to `out` and return the
// number of input bytes consumed; they stop at the first sequence they
// cannot convert. They throw std::runtime_error only when the system has no
// code page 932 converter at all.

#include <cstddef>
#include <string>
#include <string_view>

namespace rendo::platform::detail {

// CP932 bytes → UTF-8; stops at the first byte or pair that is not a
// character.
std::size_t Cp932ToUtf8Prefix(std::string_view cp932, std::string& out);

// Well-formed UTF-8 → CP932; stops at the first character CP932 cannot hold.
std::size_t Utf8ToCp932Prefix(std::string_view utf8, std::string& out);

}  // namespace rendo::platform::detail
