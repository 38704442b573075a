#include "platform/Cp932.h"

#include "platform/Cp932Converter.h"
#include "platform/Text.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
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

// What the system's converter makes of each code that is not ASCII, asked
// once per code and kept: a call of the converter costs more than most
// fields of a data list are long. A row holds the codes of one first byte
// (the single bytes 80-FF form row 0); it is filled the first time a code
// of it is met.
class TDecodeTable {
public:
    struct TCode {
        std::uint8_t length = 0;  // UTF-8 bytes; 0: not a character
        char utf8[3] = {};
    };

    // The character of the single byte `b` (80-FF, no lead byte), or of the
    // pair `lead` `trail`.
    const TCode& Single(unsigned char b) { return Row(0)[b]; }
    const TCode& Pair(unsigned char lead, unsigned char trail) { return Row(lead)[trail]; }

private:
    using TRow = std::array<TCode, 256>;

    static std::size_t RowIndex(unsigned char lead) {
        return lead == 0 ? 0 : lead <= 0x9F ? lead - 0x81 + 1 : lead - 0xE0 + 1 + (0x9F - 0x81 + 1);
    }

    const TRow& Row(unsigned char lead) {
        const std::size_t at = RowIndex(lead);
        std::call_once(filled_[at], [&] { Fill(lead, rows_[at]); });
        return rows_[at];
    }

    static void Fill(unsigned char lead, TRow& row) {
        for (unsigned b = 0x80; b <= 0xFF; ++b) {
            if (lead == 0 && IsLeadByte(static_cast<unsigned char>(b))) continue;
            if (lead != 0 && !IsTrailByte(static_cast<unsigned char>(b))) continue;
            std::string code;
            if (lead != 0) code += static_cast<char>(lead);
            code += static_cast<char>(b);
            Keep(code, row[b]);
        }
        if (lead != 0) {
            for (unsigned b = 0x40; b < 0x80; ++b) {
                if (IsTrailByte(static_cast<unsigned char>(b)))
                    Keep(std::string{static_cast<char>(lead), static_cast<char>(b)}, row[b]);
            }
        }
    }

    // The converter's character for `code`, when it takes the whole code as
    // one character of at most three UTF-8 bytes (every character of the
    // table is in the first plane).
    static void Keep(const std::string& code, TCode& into) {
        std::string utf8;
        if (detail::Cp932ToUtf8Prefix(code, utf8) != code.size() || utf8.empty() || utf8.size() > 3) return;
        into.length = static_cast<std::uint8_t>(utf8.size());
        utf8.copy(into.utf8, utf8.size());
    }

    static constexpr std::size_t kRows = 1 + (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
    std::array<TRow, kRows> rows_{};
    std::array<std::once_flag, kRows> filled_;
};

TDecodeTable& DecodeTable() {
    static TDecodeTable table;
    return table;
}

// The character at `pos` (not ASCII) appended to `out`; the bytes it took,
// or 0 when the bytes there are no character.
std::size_t DecodeOne(std::string_view cp932, std::size_t pos, std::string& out) {
    const auto b = static_cast<unsigned char>(cp932[pos]);
    const TDecodeTable::TCode* code = nullptr;
    std::size_t taken = 1;
    if (!IsLeadByte(b)) {
        code = &DecodeTable().Single(b);
    } else if (pos + 1 < cp932.size() && IsTrailByte(static_cast<unsigned char>(cp932[pos + 1]))) {
        code = &DecodeTable().Pair(b, static_cast<unsigned char>(cp932[pos + 1]));
        taken = 2;
    }
    if (code == nullptr || code->length == 0) return 0;
    out.append(code->utf8, code->length);
    return taken;
}

}  // namespace

DecodeResult DecodeCp932(std::string_view cp932) {
    DecodeResult result;
    result.text.reserve(cp932.size() + cp932.size() / 2);
    std::size_t pos = 0;
    while (pos < cp932.size()) {
        // ASCII bytes stand for themselves.
        const std::size_t ascii = pos;
        while (pos < cp932.size() && static_cast<unsigned char>(cp932[pos]) < 0x80) ++pos;
        result.text.append(cp932.substr(ascii, pos - ascii));
        if (pos >= cp932.size()) break;
        if (const std::size_t taken = DecodeOne(cp932, pos, result.text); taken > 0) {
            pos += taken;
            continue;
        }
        // Not in the table: the converter has the last word.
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
