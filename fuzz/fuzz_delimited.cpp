// The splitting and byte-length text helpers on arbitrary text. The first
// byte picks the delimiter and a field number or byte count; the rest is the
// text (taken as it comes, so also as text that is not UTF-8).
//  - SplitText: the fields joined with the delimiter give back the text up
//    to the first "//", and there is one field more than delimiters;
//  - DelimitedField: agrees with replacing every delimiter by CR LF and
//    taking the lines of the result (CR LF, CR or LF each end a line);
//  - LeftStrB / RightStrB: the result is n CP932 bytes (never more) and, for
//    text CP932 holds, LeftStrB is the byte definition (cut, pad, repair);
//  - TrimZen and ToFullWidthUpper keep well-formed UTF-8 well-formed.
#include "platform/Cp932.h"
#include "platform/SjisText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace rendo::platform;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

constexpr std::string_view kDelimiters[] = {",", ";", "::", "\t", "", "/", "　"};

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t pos = 0;
    for (std::size_t at; (at = text.find(from, pos)) != std::string_view::npos; pos = at + from.size()) {
        out.append(text.substr(pos, at - pos));
        out.append(to);
    }
    out.append(text.substr(pos));
    return out;
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(current);
            current.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current += text[i];
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view delimiter = kDelimiters[data[0] % std::size(kDelimiters)];
    const int n = data[0] / std::size(kDelimiters);  // 0..36
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::string> fields;
    const int count = SplitText(text, delimiter, fields);
    const std::string_view rest = text.substr(0, text.find("//"));
    if (rest.empty()) {
        Check(count == 0 && fields.empty());
    } else {
        Check(fields.size() == static_cast<std::size_t>(count) + 1);
        std::string joined = fields[0];
        for (std::size_t i = 1; i < fields.size(); ++i) joined.append(delimiter).append(fields[i]);
        Check(joined == rest);
    }

    const std::vector<std::string> lines = Lines(ReplaceAll(text, delimiter, "\r\n"));
    for (int k = 0; k <= static_cast<int>(lines.size()) + 1; ++k) {
        const std::string expected = (k >= 1 && k <= static_cast<int>(lines.size())) ? lines[k - 1] : "";
        Check(DelimitedField(text, delimiter, k) == expected);
    }

    const std::string left = LeftStrB(text, n);
    const std::string right = RightStrB(text, n);
    Check(IsValidUtf8(left) && IsValidUtf8(right));
    // A character CP932 lacks counts two bytes and is written as one "?":
    // the result never outgrows n, and is exactly n when CP932 holds it all.
    const EncodeResult encoded = EncodeCp932(text);
    const std::size_t want = static_cast<std::size_t>(n);
    const std::size_t leftBytes = EncodeCp932(left).bytes.size();
    const std::size_t rightBytes = EncodeCp932(right).bytes.size();
    Check(leftBytes <= want && rightBytes <= want);
    if (encoded.unmappable == 0) Check(leftBytes == want && rightBytes == want);
    if (encoded.unmappable == 0 && DecodeCp932(encoded.bytes).text == text) {
        std::string bytes = encoded.bytes.substr(0, static_cast<std::size_t>(n));
        bytes.append(static_cast<std::size_t>(n) - bytes.size(), ' ');
        Check(left == DecodeCp932(FixSjis(bytes)).text);
    }

    if (IsValidUtf8(text)) {
        Check(IsValidUtf8(TrimZen(text)));
        Check(IsValidUtf8(DeleteBlanks(text)));
        const std::string full = ToFullWidthUpper(text);
        Check(IsValidUtf8(full));
        for (const char c : full) Check(!(c >= 0x20 && c <= 0x7E));
    }
    return 0;
}
