#include "platform/Cp932.h"

#include "platform/Cp932Converter.h"
#include "platform/Text.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

namespace rendo::platform {
namespace {

// Log line of the default decode-warning sink: what was converted, how many.
constexpr const char* kDefaultWarningFormat = "rendo: 文字コード変換 (%.*s): %zu 個を置き換えました\n";
constexpr std::string_view kWhatDecode = "CP932 → UTF-8 の変換できないバイト";
constexpr std::string_view kWhatEncode = "UTF-8 → CP932 にない文字";

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Length of the well-formed UTF-8 sequence at the start of `s` and its code
// point, or 0 when the first byte does not start one.
std::size_t Utf8SequenceAt(std::string_view s, char32_t& cp) {
    const Utf8Char c = DecodeUtf8(s);
    cp = c.codePoint;
    return c.length;
}

// glibc's converter skips the Unicode tag characters without a word; here
// they are characters CP932 cannot hold like any other.
bool IsSilentlySkipped(char32_t cp) { return cp >= 0xE0000 && cp <= 0xE007F; }

// Encodes `utf8`; each character CP932 cannot hold and each byte that is not
// well-formed UTF-8 goes through `onFailure(out, codePointOrNegative)`.
template <typename OnFailure>
std::size_t EncodeWith(std::string_view utf8, std::string& out, OnFailure onFailure) {
    out.reserve(out.size() + utf8.size());
    std::size_t failures = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // The longest run of well-formed characters goes to iconv in one call.
        std::size_t end = pos;
        char32_t cp = 0;
        std::size_t len = 0;
        while (end < utf8.size() && (len = Utf8SequenceAt(utf8.substr(end), cp)) != 0 && !IsSilentlySkipped(cp)) {
            end += len;
        }
        std::size_t done = pos;
        while (done < end) {
            done += detail::Utf8ToCp932Prefix(utf8.substr(done, end - done), out);
            if (done < end) {
                // The run is well-formed, so the converter stopped at a character
                // CP932 does not have.
                const std::size_t n = Utf8SequenceAt(utf8.substr(done), cp);
                onFailure(out, static_cast<std::int64_t>(cp));
                ++failures;
                done += n;
            }
        }
        pos = end;
        if (pos < utf8.size()) {
            if (len == 0) {
                onFailure(out, std::int64_t{-1});
                pos += 1;
            } else {
                onFailure(out, static_cast<std::int64_t>(cp));
                pos += len;
            }
            ++failures;
        }
    }
    return failures;
}

void DefaultWarningSink(std::string_view what, std::size_t count) {
    std::fprintf(stderr, kDefaultWarningFormat, static_cast<int>(what.size()), what.data(), count);
}

std::atomic<DecodeWarningSink> g_sink{&DefaultWarningSink};

}  // namespace

DecodeResult DecodeCp932(std::string_view cp932) {
    DecodeResult result;
    result.text.reserve(cp932.size() + cp932.size() / 2);
    std::size_t pos = 0;
    while (pos < cp932.size()) {
        // ASCII bytes stand for themselves: copied without the converter,
        // which costs more than most fields of a data list are long.
        const std::size_t ascii = pos;
        while (pos < cp932.size() && static_cast<unsigned char>(cp932[pos]) < 0x80) ++pos;
        result.text.append(cp932.substr(ascii, pos - ascii));
        if (pos >= cp932.size()) break;
        pos += detail::Cp932ToUtf8Prefix(cp932.substr(pos), result.text);
        if (pos >= cp932.size()) break;
        // A lead byte with a byte of the trail range is an unassigned code and
        // is replaced as one; otherwise only the byte itself is, so that the
        // ASCII byte after a stray lead byte (a quote, a line break) survives.
        const auto lead = static_cast<unsigned char>(cp932[pos]);
        std::size_t bad = 1;
        if (IsLeadByte(lead) && pos + 1 < cp932.size() && IsTrailByte(static_cast<unsigned char>(cp932[pos + 1]))) {
            bad = 2;
        }
        result.text.append(kReplacementUtf8);
        result.invalidBytes += bad;
        pos += bad;
    }
    return result;
}

EncodeResult EncodeCp932(std::string_view utf8, std::string_view replacement) {
    EncodeResult result;
    // The replacement is text like the rest; what it cannot hold becomes "?".
    std::string written;
    EncodeWith(replacement, written, [](std::string& out, std::int64_t) { out += '?'; });
    result.unmappable = EncodeWith(utf8, result.bytes, [&](std::string& out, std::int64_t) { out += written; });
    return result;
}

std::string EncodeCp932Xml(std::string_view utf8) {
    std::string out;
    EncodeWith(utf8, out, [](std::string& o, std::int64_t cp) {
        // A byte that is not UTF-8 has no character to refer to; the
        // replacement character says that something was there.
        const std::int64_t value = cp < 0 ? 0xFFFD : cp;
        o += "&#" + std::to_string(value) + ";";
    });
    return out;
}

std::string ToUtf8(std::string_view cp932) {
    DecodeResult r = DecodeCp932(cp932);
    if (r.invalidBytes > 0) {
        if (const DecodeWarningSink sink = g_sink.load()) sink(kWhatDecode, r.invalidBytes);
    }
    return std::move(r.text);
}

std::string ToCp932(std::string_view utf8) {
    EncodeResult r = EncodeCp932(utf8);
    if (r.unmappable > 0) {
        if (const DecodeWarningSink sink = g_sink.load()) sink(kWhatEncode, r.unmappable);
    }
    return std::move(r.bytes);
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < bytes.size()) {
        const std::size_t n = Utf8SequenceAt(bytes.substr(pos), cp);
        if (n == 0) return false;
        pos += n;
    }
    return true;
}

void SetDecodeWarningSink(DecodeWarningSink sink) { g_sink.store(sink != nullptr ? sink : &DefaultWarningSink); }

}  // namespace rendo::platform
