/*
 * Measures, cuts, pads and converts UTF-8 text, with the lengths of LengthB, LeftStrB and
 * RightStrB taken from the CP932 form of the text. These three and the character-based functions
 * walk the text through CharAt, which turns a byte that cannot be decoded into a one-byte U+FFFD
 * entry, so a walk moves on by at least one byte. AppendChar writes such an entry back as a real
 * U+FFFD. FixSjis is the exception on input: it works on raw CP932 bytes and must not be given
 * UTF-8. There is no shared state; results are new strings, or the caller's vector in SplitText.
 */
#include "platform/SjisText.h"

#include "platform/Cp932.h"
#include "platform/Text.h"

#include <algorithm>
#include <utility>

namespace rendo::platform {
namespace {

constexpr std::string_view kFullWidthBlank = "\xE3\x80\x80";  // "　"
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";     // U+FFFD
// Longest run SpaceStr gives. A request for 511 yields an empty string, not a run cut to 510.
constexpr int kSpaceStrMax = 510;

// One character of a UTF-8 text: where it starts, how many bytes it has and
// its code point (U+FFFD for a byte that does not start a well-formed
// sequence; such a byte is one character of its own).
struct Char {
    std::size_t pos;
    std::size_t len;
    char32_t cp;
    bool valid;
};

// The position must lie inside the text. A failed decode reports length 0, which would stall the
// loops that add the length to their position, so it is turned into length 1 here.
Char CharAt(std::string_view s, std::size_t pos) {
    const Utf8Char c = DecodeUtf8(s.substr(pos));
    if (c.length == 0) return {pos, 1, 0xFFFD, false};
    return {pos, c.length, c.codePoint, true};
}

// Gives random access to the characters, for callers that walk from the end or look one ahead. The
// entries hold offsets into the text, so they are only usable together with that same text.
std::vector<Char> Chars(std::string_view s) {
    std::vector<Char> out;
    // A character has at least one byte, so the byte count is an upper bound for the number of
    // entries.
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        out.push_back(CharAt(s, pos));
        pos += out.back().len;
    }
    return out;
}

// Bytes the character takes in CP932 (see the header for the choice of two
// for the characters CP932 does not have).
int Cp932Width(char32_t cp) {
    if (cp < 0x80) return 1;
    if (cp >= 0xFF61 && cp <= 0xFF9F) return 1;  // half-width katakana
    if (cp == 0x00A5 || cp == 0x203E) return 1;  // written as 5C / 7E
    // U+FFFD ends up here too, so a byte that cannot be decoded counts as two.
    return 2;
}

// The entry must come from this same text, because its offset is used to copy the original bytes.
// A bad byte grows from one to three bytes of UTF-8, which keeps the output well-formed.
void AppendChar(std::string& out, std::string_view s, const Char& c) {
    if (c.valid) {
        out.append(s.substr(c.pos, c.len));
    } else {
        out.append(kReplacement);
    }
}

// On a match the length receives the blank's UTF-8 size, 1 or 3, for the caller to remove; without
// a match it is left untouched.
bool StartsWithBlank(std::string_view s, std::size_t& len) {
    if (!s.empty() && s.front() == ' ') return len = 1, true;
    if (s.starts_with(kFullWidthBlank)) return len = kFullWidthBlank.size(), true;
    return false;
}

bool EndsWithBlank(std::string_view s, std::size_t& len) {
    if (!s.empty() && s.back() == ' ') return len = 1, true;
    if (s.ends_with(kFullWidthBlank)) return len = kFullWidthBlank.size(), true;
    return false;
}

// The lead and trail ranges overlap (0x81 fits both), so a byte's role depends on its position.
// That is why FixSjis scans from the start and cannot begin in the middle.
bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Half-width katakana U+FF61..U+FF9F → their full-width forms.
constexpr char16_t kKatakanaFull[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3,  // ｡｢｣､･ｦｧｨ
    0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC,  // ｩｪｫｬｭｮｯｰ
    0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF,  // ｱｲｳｴｵｶｷｸ
    0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF,  // ｹｺｻｼｽｾｿﾀ
    0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD,  // ﾁﾂﾃﾄﾅﾆﾇﾈ
    0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF,  // ﾉﾊﾋﾌﾍﾎﾏﾐ
    0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9, 0x30EA,  // ﾑﾒﾓﾔﾕﾖﾗﾘ
    0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,          // ﾙﾚﾛﾜﾝﾞﾟ
};
// The table is indexed by code point minus 0xFF61: ｱ is 0xFF71, index 16, giving 0x30A2. A missing
// or extra entry stops the build here.
static_assert(std::size(kKatakanaFull) == 0xFF9F - 0xFF61 + 1);

constexpr char32_t kHalfVoiced = 0xFF9E;      // ﾞ
constexpr char32_t kHalfSemiVoiced = 0xFF9F;  // ﾟ

// The full-width letter with a voiced (or semi-voiced) mark composed in, or
// 0 when the pair has no single character in CP932.
char32_t ComposeVoiced(char32_t half, char32_t mark) {
    const char32_t full = kKatakanaFull[half - 0xFF61];
    if (mark == kHalfVoiced) {
        if (half == 0xFF73) return 0x30F4;                      // ｳﾞ → ヴ
        if (half >= 0xFF76 && half <= 0xFF84) return full + 1;  // ｶﾞ..ﾄﾞ → ガ..ド
        if (half >= 0xFF8A && half <= 0xFF8E) return full + 1;  // ﾊﾞ..ﾎﾞ → バ..ボ
    } else if (mark == kHalfSemiVoiced) {
        if (half >= 0xFF8A && half <= 0xFF8E) return full + 2;  // ﾊﾟ..ﾎﾟ → パ..ポ
    }
    return 0;
}

char32_t FullWidthOf(char32_t cp) {
    // The blank's full-width form lies outside the block that starts at U+FF01, so the offset
    // below would not reach it.
    if (cp == 0x20) return 0x3000;
    // The full-width forms keep ASCII order: A is 0x41, and 0x41 - 0x21 + 0xFF01 gives 0xFF21.
    // Control characters are outside the range and come back unchanged.
    if (cp >= 0x21 && cp <= 0x7E) return cp - 0x21 + 0xFF01;
    if (cp >= 0xFF61 && cp <= 0xFF9F) return kKatakanaFull[cp - 0xFF61];
    switch (cp) {
        case 0xA2: return 0xFFE0;
        case 0xA3: return 0xFFE1;
        case 0xA5: return 0xFFE5;
        case 0xA6: return 0xFFE4;
        case 0xAC: return 0xFFE2;
        case 0xAF: return 0xFFE3;
        default: return cp;
    }
}

}  // namespace

// Adds up the CP932 width of each character: "aｱあ" gives 1 + 1 + 2 = 4, although it has 7 bytes in
// UTF-8.
int LengthB(std::string_view text) {
    int bytes = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const Char c = CharAt(text, pos);
        bytes += Cp932Width(c.cp);
        pos += c.len;
    }
    return bytes;
}

std::string LeftStrB(std::string_view text, int n) {
    if (n <= 0) return {};
    const std::size_t limit = static_cast<std::size_t>(n);
    std::string out;
    std::size_t bytes = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const Char c = CharAt(text, pos);
        const auto w = static_cast<std::size_t>(Cp932Width(c.cp));
        // The first character that does not fit ends the cut, even if a narrower one follows. With
        // "aあい" and n = 4, い would bring the count from 3 to 5, so the result is "aあ" and one
        // blank.
        if (bytes + w > limit) break;
        AppendChar(out, text, c);
        bytes += w;
        pos += c.len;
    }
    // A character that did not fit leaves its first byte alone at the end;
    // the repair of a cut character turns that byte into a blank, which is
    // the padding below.
    out.append(limit - bytes, ' ');
    return out;
}

std::string RightStrB(std::string_view text, int n) {
    if (n <= 0) return {};
    const std::size_t limit = static_cast<std::size_t>(n);
    const std::vector<Char> chars = Chars(text);
    std::size_t bytes = 0;
    std::size_t first = chars.size();
    // Walks back from the end until the next character would exceed the limit. With "aあい" and n =
    // 3, い takes 2 and あ would make 4, so one blank is put before い.
    while (first > 0) {
        const auto w = static_cast<std::size_t>(Cp932Width(chars[first - 1].cp));
        if (bytes + w > limit) break;
        bytes += w;
        --first;
    }
    std::string out(limit - bytes, ' ');
    for (std::size_t i = first; i < chars.size(); ++i) AppendChar(out, text, chars[i]);
    return out;
}

std::string FixSjis(std::string_view cp932) {
    std::string out(cp932);
    std::size_t i = 0;
    while (i < out.size()) {
        if (!IsLeadByte(static_cast<unsigned char>(out[i]))) {
            ++i;
        } else if (i + 1 == out.size()) {
            out[i] = ' ';
            ++i;
        } else if (IsTrailByte(static_cast<unsigned char>(out[i + 1]))) {
            // A valid pair is skipped whole, so that its second byte is not taken for a lead byte
            // of its own.
            i += 2;
        } else {
            out[i] = ' ';
            out[i + 1] = ' ';
            i += 2;
        }
    }
    return out;
}

std::string SpaceStr(int n) {
    if (n <= 0 || n > kSpaceStrMax) return {};
    return std::string(static_cast<std::size_t>(n), ' ');
}

// Both loops only narrow the view, and the text is copied once at the end. Half-width and
// full-width blanks may be mixed in any order.
std::string TrimZen(std::string_view text) {
    std::size_t len = 0;
    while (StartsWithBlank(text, len)) text.remove_prefix(len);
    while (EndsWithBlank(text, len)) text.remove_suffix(len);
    return std::string(text);
}

std::string DeleteBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t len = 0;
    while (!text.empty()) {
        if (StartsWithBlank(text, len)) {
            text.remove_prefix(len);
        } else {
            // Copying byte by byte is enough: the full-width blank begins with a UTF-8 lead byte,
            // so it cannot match from the middle of another character.
            out += text.front();
            text.remove_prefix(1);
        }
    }
    return out;
}

// The vector is cleared before the text is read, so neither the text nor the delimiter may be a
// view into its strings. For "a,,b//x,y" and "," the fields are "a", "" and "b", and the result is
// 2.
int SplitText(std::string_view text, std::string_view delimiter, std::vector<std::string>& fields) {
    fields.clear();
    if (const std::size_t comment = text.find("//"); comment != std::string_view::npos) {
        text = text.substr(0, comment);
    }
    if (text.empty()) return 0;
    int count = 0;
    // An empty delimiter would be found at position 0 again and again without shortening the text,
    // so the loop would not end.
    if (!delimiter.empty()) {
        for (std::size_t at; (at = text.find(delimiter)) != std::string_view::npos;) {
            fields.emplace_back(text.substr(0, at));
            text.remove_prefix(at + delimiter.size());
            ++count;
        }
    }
    fields.emplace_back(text);
    return count;
}

std::string FormatAmount(std::int64_t value) { return GroupThousands(std::to_string(value)); }

// Counts characters, not CP932 bytes. "123" with n = 5 gets 5 - 3 = 2 zeros, giving "00123"; with
// n = 2 the walk starts at index 1 and gives "23".
std::string ZeroPadRight(std::string_view text, int n) {
    if (n <= 0) return {};
    const std::size_t want = static_cast<std::size_t>(n);
    const std::vector<Char> chars = Chars(text);
    const std::size_t first = chars.size() > want ? chars.size() - want : 0;
    std::string out(want - (chars.size() - first), '0');
    for (std::size_t i = first; i < chars.size(); ++i) AppendChar(out, text, chars[i]);
    return out;
}

// The removed characters leave nothing in their place, so "a", CR LF, "b" becomes "ab".
std::string DeleteLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != '\t' && c != '\r' && c != '\n') out += c;
    }
    return out;
}

// Finds the end of one field at a time and counts up to n. In "a,b", CR LF, "c" with "," the third
// field is "c", because the line break ends field 2 just as the comma ended field 1.
std::string DelimitedField(std::string_view text, std::string_view delimiter, int n) {
    if (n <= 0) return {};
    // Every delimiter is a line break; a line break is CR LF, CR or LF; a
    // break at the very end does not open an empty last field.
    int field = 1;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        std::size_t breakLen = 0;
        while (end < text.size()) {
            // The delimiter is tried before the line breaks, and an empty one is skipped because
            // it would match everywhere without moving on.
            if (!delimiter.empty() && text.substr(end).starts_with(delimiter)) {
                breakLen = delimiter.size();
                break;
            }
            if (text[end] == '\r') {
                // CR LF is taken as one break; as two it would add an empty field between the
                // lines.
                breakLen = (end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
                break;
            }
            if (text[end] == '\n') {
                breakLen = 1;
                break;
            }
            ++end;
        }
        if (field == n) return std::string(text.substr(pos, end - pos));
        ++field;
        pos = end + breakLen;
    }
    return {};
}

std::string ToFullWidthUpper(std::string_view text) {
    std::string out;
    // Three output bytes for each input byte covers the largest growth, an ASCII character or a
    // bad byte becoming a three-byte one.
    out.reserve(text.size() * 3);
    const std::vector<Char> chars = Chars(text);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const Char& c = chars[i];
        if (!c.valid) {
            out.append(kReplacement);
            continue;
        }
        char32_t full = 0;
        // The upper bound leaves out the two marks themselves, so a mark can only be the second
        // half of a pair. One that joins no letter is converted alone by FullWidthOf.
        if (c.cp >= 0xFF61 && c.cp <= 0xFF9D && i + 1 < chars.size()) {
            full = ComposeVoiced(c.cp, chars[i + 1].cp);
            // The mark is now part of the letter, so it is skipped.
            if (full != 0) ++i;
        }
        if (full == 0) full = FullWidthOf(c.cp);
        // Folding comes after widening, so half-width and full-width letters take the same path: a
        // becomes 0xFF41, then 0xFF21.
        if (full >= 0xFF41 && full <= 0xFF5A) full -= 0x20;  // ａ..ｚ → Ａ..Ｚ
        AppendUtf8(out, full);
    }
    return out;
}

}  // namespace rendo::platform
