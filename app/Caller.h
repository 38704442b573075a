#pragma once
// The command line of a program that starts this one: one argument of four
// fields separated by "," — the caller's window, the message number, the
// message parameter and the output file. The first three are decimal
// numbers; the file is everything after the third ",", taken as is (a path
// may hold commas of its own). A missing file field reads as empty.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rendo::app {

struct TCallerArgument {
    std::uint64_t Window = 0;   // the caller's window
    std::uint32_t Message = 0;  // the message number posted at the end
    std::int32_t Param = 0;     // posted with the result; also the export's FUNCTIONID
    std::string ExportFile;
};

// Nothing when a number field is missing, not a decimal number or out of
// its range. Never throws apart from std::bad_alloc.
std::optional<TCallerArgument> ParseCallerArgument(std::string_view argument);

}  // namespace rendo::app
