/*
 * Copies the pattern byte by byte, putting the next value in place of a field; "%s: %d" with "a"
 * and "b" gives "a: b".
 */
#include "app/TextFormat.h"

namespace rendo::app {

std::string FillFields(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char f = pattern[i + 1];
            if (f == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (f == 's' || f == 'd') {
                if (next != values.end()) out += *next++;
                ++i;
                continue;
            }
        }
        // A percent sign at the end or before another letter stays as it is.
        out += pattern[i];
    }
    return out;
}

}  // namespace rendo::app
