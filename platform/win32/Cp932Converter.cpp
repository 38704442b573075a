// Code page 932 through the system's own tables (MultiByteToWideChar and
// WideCharToMultiByte). Where Windows' converter is more lenient than the
// rules of Cp932.h, the difference is settled here before the call:
//   - the single bytes 80, A0, FD-FF are not characters (Windows maps them to
//     U+0080 and private-use code points), and those code points are not
//     written back as them;
//   - a few characters with a second Unicode candidate are written as their
//     CP932 twin (WAVE DASH → 81 60, MINUS SIGN → 81 7C, ...), the yen sign
//     and the overline as 5C and 7E; Windows would otherwise refuse them
//     (no best-fit mapping is allowed: a best fit changes the text).
#include "platform/Cp932Converter.h"

#include <windows.h>

#include <string>

#include "platform/Text.h"

namespace rendo::platform::detail {
namespace {

constexpr UINT kCodePage = 932;

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
bool IsKana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

// The UTF-16 form of `cp932`, or nothing when Windows refuses a byte of it.
bool Widen(std::string_view cp932, std::wstring& wide) {
    wide.resize(cp932.size());
    const int n = ::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, cp932.data(), static_cast<int>(cp932.size()),
                                        wide.data(), static_cast<int>(wide.size()));
    if (n <= 0) return false;
    wide.resize(static_cast<std::size_t>(n));
    return true;
}

void AppendWide(std::string& out, const std::wstring& wide) {
    // Code page 932 decodes to the Basic Multilingual Plane only.
    for (const wchar_t w : wide) AppendUtf8(out, static_cast<char32_t>(w));
}

// The CP932 bytes of `wide`, or false when a character has none.
bool Narrow(const std::wstring& wide, std::string& bytes) {
    bytes.resize(wide.size() * 2);
    BOOL usedDefault = FALSE;
    const int n = ::WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                        bytes.data(), static_cast<int>(bytes.size()), nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    bytes.resize(static_cast<std::size_t>(n));
    return true;
}

// The code point to hand to Windows for `cp`, 0 when CP932 has no character
// for it here, or a single byte written directly (returned with bit 31 set).
constexpr char32_t kDirectByte = 0x80000000;
char32_t Prepare(char32_t cp) {
    switch (cp) {
        case 0x00A5: return kDirectByte | 0x5C;  // YEN SIGN
        case 0x203E: return kDirectByte | 0x7E;  // OVERLINE
        case 0x301C: return 0xFF5E;              // WAVE DASH → FULLWIDTH TILDE
        case 0x2212: return 0xFF0D;              // MINUS SIGN → FULLWIDTH HYPHEN-MINUS
        case 0x2016: return 0x2225;              // DOUBLE VERTICAL LINE → PARALLEL TO
        case 0x2014: return 0x2015;              // EM DASH → HORIZONTAL BAR
        case 0x00A2: return 0xFFE0;
        case 0x00A3: return 0xFFE1;
        case 0x00AC: return 0xFFE2;
        default: break;
    }
    if (cp < 0x80) return kDirectByte | cp;
    // What Windows writes as the non-character bytes 80, A0, FD-FF.
    if (cp == 0x0080 || (cp >= 0xF8F0 && cp <= 0xF8F3)) return 0;
    if (cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return cp;
}

}  // namespace

std::size_t Cp932ToUtf8Prefix(std::string_view cp932, std::string& out) {
    std::size_t pos = 0;
    std::wstring wide;
    while (pos < cp932.size()) {
        // The run of bytes that look like characters: ASCII, kana, pairs.
        std::size_t end = pos;
        while (end < cp932.size()) {
            const auto b = static_cast<unsigned char>(cp932[end]);
            if (b < 0x80 || IsKana(b)) {
                end += 1;
            } else if (IsLeadByte(b) && end + 1 < cp932.size() &&
                       IsTrailByte(static_cast<unsigned char>(cp932[end + 1]))) {
                end += 2;
            } else {
                break;
            }
        }
        if (end == pos) return pos;
        if (Widen(cp932.substr(pos, end - pos), wide)) {
            AppendWide(out, wide);
            pos = end;
            continue;
        }
        // A pair in the run is unassigned: convert character by character up
        // to it.
        while (pos < end) {
            const auto b = static_cast<unsigned char>(cp932[pos]);
            const std::size_t len = (b < 0x80 || IsKana(b)) ? 1 : 2;
            if (!Widen(cp932.substr(pos, len), wide)) return pos;
            AppendWide(out, wide);
            pos += len;
        }
    }
    return pos;
}

std::size_t Utf8ToCp932Prefix(std::string_view utf8, std::string& out) {
    const std::size_t outStart = out.size();
    std::wstring wide;
    std::string bytes;
    // Writes the characters gathered for Windows; false when one of them has
    // no CP932 form.
    const auto flush = [&]() {
        if (wide.empty()) return true;
        if (!Narrow(wide, bytes)) return false;
        out += bytes;
        wide.clear();
        return true;
    };
    // The whole run in as few calls as possible, up to the first character
    // refused outright.
    std::size_t end = 0;
    bool whole = true;
    while (end < utf8.size()) {
        const Utf8Char c = DecodeUtf8(utf8.substr(end));
        const char32_t prepared = c.length == 0 ? 0 : Prepare(c.codePoint);
        if (prepared == 0) break;
        if (prepared & kDirectByte) {
            if (!(whole = flush())) break;
            out += static_cast<char>(prepared & 0xFF);
        } else {
            wide.push_back(static_cast<wchar_t>(prepared));
        }
        end += c.length;
    }
    if (whole && flush()) return end;
    // Some character Windows was given has no CP932 form: again one
    // character at a time, up to that one.
    out.resize(outStart);
    std::size_t pos = 0;
    while (pos < end) {
        const Utf8Char c = DecodeUtf8(utf8.substr(pos));
        const char32_t prepared = Prepare(c.codePoint);
        if (prepared & kDirectByte) {
            out += static_cast<char>(prepared & 0xFF);
        } else {
            wide.assign(1, static_cast<wchar_t>(prepared));
            if (!Narrow(wide, bytes)) break;
            out += bytes;
        }
        pos += c.length;
    }
    return pos;
}

}  // namespace rendo::platform::detail
