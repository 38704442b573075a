#pragma once
// Version numbers as the shell compares them: "major.minor.revision" read as
// the decimal number of "%.2d%.2d%.2d" (9.0.0 → 90000, 10.2.3 → 100203).
// The installed accounting product and every dataset must reach the
// exporter's required version.

#include <cstdint>
#include <string_view>

namespace rendo::app {

// The number of a version text: one to three fields separated by "."
// (quoted fields allowed, non-numbers count as 0, missing fields 0); more
// than three fields give 0. Never throws apart from std::bad_alloc.
std::int64_t VersionNumber(std::string_view version);

// True when `installed` is above 0 and not below `required`.
// Never throws apart from std::bad_alloc.
bool IsVersionSufficient(std::string_view installed, std::string_view required);

}  // namespace rendo::app
