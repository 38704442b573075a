/*
 * Trims, folds ASCII case, groups digits, and reads, writes and measures UTF-8, with no state kept
 * between calls. The UTF-8 reading rests on DecodeUtf8, which looks only at the front of the text
 * and reports failure as length 0. EscapeInvalidUtf8 and DisplayWidth walk a text by calling it,
 * dropping the decoded bytes and calling again. On length 0 they drop one byte, so their loops end
 * on any input and pick up again at the next well-formed character.
 */
#include "platform/Text.h"

#include <algorithm>

namespace rendo::platform {

bool IsBlank(std::string_view text, std::string_view blanks) {
    return text.find_first_not_of(blanks) == std::string_view::npos;
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // The second search cannot fail, since the first found a character to keep. For "  ab " first
    // is 2 and the last kept index is 3, so the length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The sizes go first because std::equal is given only the start of b and would read past the
    // end of a shorter one.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::string GroupThousands(std::string_view number) {
    const std::size_t sign = !number.empty() && number.front() == '-' ? 1 : 0;
    const std::size_t digits = number.size() - sign;
    std::string out;
    out.reserve(number.size() + digits / 3);
    out.append(number.substr(0, sign));
    for (std::size_t i = 0; i < digits; ++i) {
        // A comma goes where the digits still to come, this one included, make whole groups of
        // three. For "-1234567" that is at i = 1 (6 left) and i = 4 (3 left); the test for i = 0
        // keeps "123456" from starting with a comma.
        if (i != 0 && (digits - i) % 3 == 0) out += ',';
        out += number[sign + i];
    }
    return out;
}

Utf8Char DecodeUtf8(std::string_view text) {
    if (text.empty()) return {};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return {1, b0};
    std::size_t length;
    char32_t cp;
    char32_t least;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2. `least`
    // is the smallest value that needs the chosen length.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (text.size() < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // The checks so far let these through: E0 80 80 gives 0, below 0x800, and ED A0 80 gives the
    // surrogate D800. E3 81 82 passes, with cp going 3, C1, 3042 (hex).
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {length, cp};
}

std::string EscapeInvalidUtf8(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf8Char c = DecodeUtf8(text);
        if (c.length > 0) {
            out.append(text.substr(0, c.length));
            text.remove_prefix(c.length);
            continue;
        }
        // Taken as unsigned because a negative char would give a negative index into kHex.
        const auto b = static_cast<unsigned char>(text.front());
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
        text.remove_prefix(1);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

bool IsWide(char32_t c) {
    // Wide and full-width characters of the East Asian width property.
    static constexpr std::pair<char32_t, char32_t> kWide[] = {
        {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
        {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
        {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
        {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
        {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
        {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
        {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
        {0x2E80, 0x303E},   {0x3041, 0x3247},   {0x3250, 0x4DBF},   {0x4E00, 0xA4CF},   {0xA960, 0xA97F},
        {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A},
        {0x1F200, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
    };
    for (const auto& [first, last] : kWide) {
        // Relies on kWide being in ascending order without overlaps; a range added out of place
        // could be missed.
        if (c < first) return false;
        if (c <= last) return true;
    }
    return false;
}

bool IsZeroWidth(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x3099 && c <= 0x309A) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    while (!text.empty()) {
        const platform::Utf8Char c = platform::DecodeUtf8(text);
        if (c.length == 0) {
            ++width;
            text.remove_prefix(1);
            continue;
        }
        text.remove_prefix(c.length);
        // Must come before IsWide: U+3099 and U+309A lie inside its range 3041-3247 and would
        // otherwise count as 2 columns.
        if (IsZeroWidth(c.codePoint)) continue;
        width += IsWide(c.codePoint) ? 2 : 1;
    }
    return width;
}

}  // namespace rendo::platform
