#pragma once
// Conversion between UTF-8 (every string in memory) and code page 932 (the
// bytes of the product line: databases, ini files, the intermediate file).
//
// The table is the one Windows uses for code page 932, so that text read
// from the books compares equal to the texts written in this code (the
// settings keys and messages use the same characters) and comes back as
// the same bytes:
//   single bytes  00-7F ↔ U+0000-007F (5C is "\", 7E is "~")
//                 A1-DF ↔ U+FF61-FF9F (half-width katakana)
//                 80, A0, FD-FF are not characters: they decode to U+FFFD
//   81 60 → U+FF5E FULLWIDTH TILDE         (U+301C WAVE DASH also accepted on the way in)
//   81 7C → U+FF0D FULLWIDTH HYPHEN-MINUS  (U+2212 MINUS SIGN also accepted)
//   81 61 → U+2225 PARALLEL TO             (U+2016 DOUBLE VERTICAL LINE also accepted)
//   81 5C → U+2015 HORIZONTAL BAR          (U+2014 EM DASH also accepted)
//   81 91 → U+FFE0, 81 92 → U+FFE1, 81 CA → U+FFE2 (U+00A2, U+00A3, U+00AC also accepted)
//   81 5F ↔ U+FF3C FULLWIDTH REVERSE SOLIDUS
//   U+00A5 YEN SIGN → 5C and U+203E OVERLINE → 7E on the way out only
//   vendor characters: NEC row 13 (87 40-87 9C: ① Ⅰ ㈱ № …), the IBM
//   extensions (FA 40-FC 4B) and the user-defined area F0 40-F9 FC
//   (↔ U+E000-E757) map one to one.
//
// Every valid double-byte code comes back unchanged, except the 398 codes
// that Windows itself holds twice; they decode to the same character as
// their twin and are written back as the twin Windows prefers:
//   87 90-87 92, 87 95-87 97, 87 9A-87 9C (≒ ≡ ∫ √ ⊥ ∠ ∵ ∩ ∪) → their row-2 codes 81 xx
//   ED 40-EE FC (NEC-selected IBM extensions)       → the IBM extension codes FA 40-FC 4B
//                                                     (EE F9 ￢ → 81 CA)
//   FA 4A-FA 53 (Ⅰ-Ⅹ) → 87 54-87 5D, FA 54 (￢) → 81 CA, FA 58 (㈱) → 87 8A,
//   FA 59 (№) → 87 82, FA 5A (℡) → 87 84, FA 5B (∵) → 81 E6
// (the round-trip test walks every code and holds these exceptions).
//
// Bytes that do not decode are never dropped: each becomes U+FFFD and the
// caller learns how many there were.
//
// The conversions throw std::runtime_error only when the C library has no
// CP932 converter at all (a broken installation); bad input never throws.

#include <cstddef>
#include <string>
#include <string_view>

namespace rendo::platform {

struct DecodeResult {
    std::string text;              // UTF-8
    std::size_t invalidBytes = 0;  // bytes replaced by U+FFFD
};

struct EncodeResult {
    std::string bytes;           // CP932
    std::size_t unmappable = 0;  // characters CP932 cannot hold
};

// CP932 bytes → UTF-8.
DecodeResult DecodeCp932(std::string_view cp932);
// UTF-8 → CP932. A character CP932 cannot hold (or an invalid UTF-8 byte)
// becomes `replacement` (UTF-8 like the text, default "?") and is counted.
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
// a sink that writes there; nullptr restores the default. `count` is the
// number of replaced bytes (decoding) or characters (encoding).
using DecodeWarningSink = void (*)(std::string_view what, std::size_t count);
void SetDecodeWarningSink(DecodeWarningSink sink);
}  // namespace rendo::platform
