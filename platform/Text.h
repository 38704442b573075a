#pragma once
// Byte-level text primitives shared by every layer: blanks, ASCII case and
// the decoding of one UTF-8 character. Texts in memory are UTF-8; nothing
// here looks at the locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace rendo::platform {

// Sets of blank characters. Each reader keeps the set its own input uses;
// the sets differ on purpose (a settings value keeps its line breaks, a
// typed number does not), so every call names the set it means unless it
// means the common one, space and TAB.
inline constexpr std::string_view kSpace = " ";
inline constexpr std::string_view kSpaceTab = " \t";
inline constexpr std::string_view kSpaceTabLineBreak = " \t\r\n";
// What the C locale counts as white space: space, TAB, LF, VT, FF, CR.
inline constexpr std::string_view kAsciiWhiteSpace = " \t\n\v\f\r";

// Whether `c` is one of `blanks`.
constexpr bool IsBlankChar(char c, std::string_view blanks = kSpaceTab) {
    return blanks.find(c) != std::string_view::npos;
}

// Whether the text holds nothing but `blanks` (true for an empty text).
bool IsBlank(std::string_view text, std::string_view blanks = kSpaceTab);

// The text without `blanks` at either end; a view into `text`.
std::string_view Trim(std::string_view text, std::string_view blanks = kSpaceTab);

// ASCII letters folded to one case; every other byte (UTF-8 sequences
// included) is left as it is.
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// Whether two texts are equal once ASCII letters are folded to one case.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// One character of UTF-8 at the start of a text.
struct Utf8Char {
    std::size_t length = 0;  // bytes, 1..4; 0 when not well-formed
    char32_t codePoint = 0;  // meaningful only when length > 0
};

// Decodes the character at the start of `text`. The length is 0 when the
// text is empty or its first byte does not start a well-formed sequence:
// a stray continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF, or a sequence cut short by the end of the text.
Utf8Char DecodeUtf8(std::string_view text);

// The text with each byte that starts no well-formed UTF-8 sequence written
// as \xNN (two upper-case hex digits) and every well-formed character as it
// is: a name the system gave as bytes (a folder named in an older encoding)
// shown or logged without handing its raw bytes on.
std::string EscapeInvalidUtf8(std::string_view text);

// Whole-number text with a "," before every group of three digits counted
// from the right: "-1234567" → "-1,234,567". A leading "-" is kept in front;
// the rest is taken as digits as it stands.
std::string GroupThousands(std::string_view number);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

// The columns a terminal gives the UTF-8 text: 2 for a wide or full-width
// character (East Asian width), 0 for a combining mark or a zero-width
// character, 1 otherwise (an undecodable byte counts as one).
std::size_t DisplayWidth(std::string_view text);

}  // namespace rendo::platform
