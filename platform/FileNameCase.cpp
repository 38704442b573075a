/*
 * Turns a UTF-8 file name into a key whose characters are upcased one UTF-16 unit at a time, and
 * compares names by comparing keys. FileNameCaseKey decodes a character, passes it to
 * FileNameUpcase and encodes the result; UnicodeUpcase answers from a sorted table of pairs.
 */
#include "platform/FileNameCase.h"

#include <algorithm>
#include <iterator>

#include "platform/Text.h"

namespace rendo::platform {
namespace {

struct UpcasePair {
    char16_t lower;
    char16_t upper;
};

constexpr UpcasePair kUpcase[] = {
#include "platform/FileNameUpcaseTable.inc"
};

// lower_bound in UnicodeUpcase relies on this order, so a missorted table stops the build.
static_assert(std::is_sorted(std::begin(kUpcase), std::end(kUpcase),
                             [](const UpcasePair& a, const UpcasePair& b) { return a.lower < b.lower; }));

}  // namespace

char16_t UnicodeUpcase(char16_t c) {
    const auto* at = std::lower_bound(std::begin(kUpcase), std::end(kUpcase), c,
                                      [](const UpcasePair& p, char16_t unit) { return p.lower < unit; });
    return at != std::end(kUpcase) && at->lower == c ? at->upper : c;
}

std::string FileNameCaseKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    while (!name.empty()) {
        const Utf8Char c = DecodeUtf8(name);
        // An undecodable byte is copied alone, so the loop still advances.
        if (c.length == 0) {
            key += name.front();
            name.remove_prefix(1);
            continue;
        }
        if (c.codePoint <= 0xFFFF) {
            AppendUtf8(key, FileNameUpcase(static_cast<char16_t>(c.codePoint)));
        } else {
            key.append(name.substr(0, c.length));
        }
        name.remove_prefix(c.length);
    }
    return key;
}

bool SameFileNameIgnoringCase(std::string_view a, std::string_view b) {
    return FileNameCaseKey(a) == FileNameCaseKey(b);
}

}  // namespace rendo::platform
