#pragma once
// What the data module's source files share and nobody else uses: the
// module's own message formatting and the settings key the damage check
// and the operator's settings both name.

#include <string>
#include <string_view>

namespace rendo::db::detail {

// printf-style formatting into a line of at most 511 bytes.
std::string Format(const char* fmt, ...);

// The value, or the fallback when the value is empty.
std::string OrDefault(std::string_view value, const std::string& fallback);

// The per-operator setting that switches the damage check on (group-wide).
inline constexpr const char* kDamageCheckKey = "データ破損チェック区";

}  // namespace rendo::db::detail
