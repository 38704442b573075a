/*
 * Cuts one argument at its first three commas, converts the leading pieces to numbers and keeps
 * the remainder untouched. One bad number rejects the whole argument.
 */
#include "app/Caller.h"

#include <charconv>
#include <limits>

namespace rendo::app {
namespace {

template <typename T>
std::optional<T> Decimal(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars accepts no plus sign, so one is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow shows in ec, trailing characters in end: "12x" stops at the x and is refused.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<TCallerArgument> ParseCallerArgument(std::string_view argument) {
    std::string_view fields[3];
    std::string_view rest = argument;
    for (std::string_view& field : fields) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) {
            field = rest;
            // Later fields then come out empty: "1,2" fails on its third number, while "1,2,3"
            // passes with an empty file.
            rest = {};
        } else {
            field = rest.substr(0, comma);
            rest.remove_prefix(comma + 1);
        }
    }
    const auto window = Decimal<std::uint64_t>(fields[0]);
    const auto message = Decimal<std::uint32_t>(fields[1]);
    const auto param = Decimal<std::int32_t>(fields[2]);
    if (!window || !message || !param) return std::nullopt;
    return TCallerArgument{*window, *message, *param, std::string(rest)};
}

}  // namespace rendo::app
