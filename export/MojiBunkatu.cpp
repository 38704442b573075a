#include "export/MojiBunkatu.h"

#include <cstddef>

namespace rendo::exp {
namespace {

constexpr char kQuote = '"';

// The characters that separate fields besides the delimiter: everything up
// to and including the space (control characters too). Bytes of multi-byte
// UTF-8 characters are all above 0x7F and never count.
bool IsSpaceOrControl(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20; }

// The quoted field starting at text[pos] == '"'. Leaves pos after the
// closing quote, or at the end when the quote is never closed.
std::string QuotedField(std::string_view text, std::size_t& pos) {
    std::string field;
    ++pos;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == kQuote) {
            if (pos + 1 < text.size() && text[pos + 1] == kQuote) {
                field += kQuote;
                pos += 2;
                continue;
            }
            ++pos;
            return field;
        }
        field += c;
        ++pos;
    }
    return field;
}

}  // namespace

void TMojiBunkatu::Clear() noexcept {
    Items.clear();
    Count = 0;
}

void TMojiBunkatu::Split(std::string_view text) {
    Clear();
    std::size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && IsSpaceOrControl(text[pos])) ++pos;
    };
    skipBlanks();
    while (pos < text.size()) {
        if (text[pos] == kQuote) {
            Items.push_back(QuotedField(text, pos));
        } else {
            const std::size_t start = pos;
            while (pos < text.size() && !IsSpaceOrControl(text[pos]) && text[pos] != Delimiter) ++pos;
            Items.emplace_back(text.substr(start, pos - start));
        }
        skipBlanks();
        if (pos < text.size() && text[pos] == Delimiter) {
            if (pos + 1 == text.size()) Items.emplace_back();
            ++pos;
            skipBlanks();
        }
    }
    if (Items.empty()) Items.emplace_back();
    Count = static_cast<std::int32_t>(Items.size());
}

std::string TMojiBunkatu::GetItem(std::int32_t index) const {
    if (index < 0 || index >= Count || static_cast<std::size_t>(index) >= Items.size()) return {};
    return Items[static_cast<std::size_t>(index)];
}

std::string RemoveSpaces(std::string_view s) {
    static constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";  // U+3000
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        if (s[pos] == ' ') {
            ++pos;
        } else if (s.substr(pos, kFullWidthSpace.size()) == kFullWidthSpace) {
            pos += kFullWidthSpace.size();
        } else {
            out += s[pos++];
        }
    }
    return out;
}

bool IsTrueText(std::string_view s) noexcept {
    static constexpr std::string_view kTrue = "TRUE";
    if (s.size() != kTrue.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kTrue[i]) return false;
    }
    return true;
}

}  // namespace rendo::exp
