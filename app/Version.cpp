#include "app/Version.h"

#include <charconv>
#include <string>

#include "export/MojiBunkatu.h"

namespace rendo::app {
namespace {

// A field as the platform's integer conversion reads it: the whole field
// must be a number, anything else is 0.
std::int64_t FieldNumber(const std::string& field) {
    std::int64_t value = 0;
    const char* first = field.data();
    const char* last = field.data() + field.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (first == last || ec != std::errc{} || end != last) return 0;
    return value;
}

}  // namespace

std::int64_t VersionNumber(std::string_view version) {
    exp::TMojiBunkatu fields;
    fields.Delimiter = '.';
    fields.Split(version);
    if (fields.Count > 3) return 0;
    std::int64_t parts[3] = {0, 0, 0};
    for (std::int32_t i = 0; i < fields.Count; ++i) parts[i] = FieldNumber(fields.GetItem(i));
    // "%.2d%.2d%.2d" read back as a number: each field takes at least two
    // digits, a wider one pushes the fields before it further up; a negative
    // field keeps its sign inside the text and so spoils the number.
    std::string text;
    for (const std::int64_t p : parts) {
        std::string digits = std::to_string(p < 0 ? -p : p);
        if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
        text += (p < 0 ? "-" : "") + digits;
    }
    std::int64_t number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc{} || end != text.data() + text.size()) return 0;
    return number;
}

bool IsVersionSufficient(std::string_view installed, std::string_view required) {
    const std::int64_t have = VersionNumber(installed);
    return have > 0 && have >= VersionNumber(required);
}

}  // namespace rendo::app
