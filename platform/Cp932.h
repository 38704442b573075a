#pragma once
// Conversion between UTF-8 (every string in memory) and code page 932 (the
// bytes of the product line: databases, ini files, the intermediate file).
//
// Vendor characters (① ㈱ Ⅰ № …) round-trip exactly. The pairs where
// Unicode has two candidates are fixed as follows, so that CP932 → UTF-8 →
// CP932 gives back the same bytes:
//   81 60 ↔ U+301C WAVE DASH            (U+FF5E FULLWIDTH TILDE is also accepted on the way in)
//   81 7C ↔ U+FF0D FULLWIDTH HYPHEN-MINUS (U+2212 MINUS SIGN also accepted)
//   81 5F ↔ U+FF3C FULLWIDTH REVERSE SOLIDUS
//   81 61 ↔ U+2016 DOUBLE VERTICAL LINE (U+2225 also accepted)
//   81 91 ↔ U+00A2, 81 92 ↔ U+00A3, 81 CA ↔ U+00AC
// (the exact table lives in Cp932.cpp and is covered by a round-trip test).
//
// Bytes that do not decode are never dropped: each becomes U+FFFD and the
// caller learns how many there were.

#include <cstddef>
#include <string>
#include <string_view>

namespace rendo::platform {

struct DecodeResult {
    std::string text;             // UTF-8
    std::size_t invalidBytes = 0; // bytes replaced by U+FFFD
};

struct EncodeResult {
    std::string bytes;                // CP932
    std::size_t unmappable = 0;       // characters CP932 cannot hold
};

// CP932 bytes → UTF-8.
DecodeResult DecodeCp932(std::string_view cp932);
// UTF-8 → CP932. A character CP932 cannot hold (or an invalid UTF-8 byte)
// becomes `replacement` (default "?") and is counted.
EncodeResult EncodeCp932(std::string_view utf8, std::string_view replacement = "?");
// UTF-8 → CP932 where an unmappable character becomes a numeric character
// reference "&#NNNN;" (the XML file's rule).
std::string EncodeCp932Xml(std::string_view utf8);

// Shorthands that report replaced bytes through the decode-warning sink below.
std::string ToUtf8(std::string_view cp932);
std::string ToCp932(std::string_view utf8);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

}  // namespace rendo::platform

namespace rendo::platform {
// Where the shorthands report replaced bytes (default: one line on stderr).
// The text says what was converted; callers with a log of their own install
// a sink that writes there.
using DecodeWarningSink = void (*)(std::string_view what, std::size_t count);
void SetDecodeWarningSink(DecodeWarningSink sink);
}  // namespace rendo::platform
