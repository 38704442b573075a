#pragma once
// Japanese descriptions of Firebird status codes, shown to the user and written
// to the error logs beside the engine's own (English) message.
//
// The descriptions name the fault without the values of the message's
// arguments: the engine's message, which carries them, is always reported
// alongside.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rendo::db {

// One row of the description table.
struct IscErrorEntry {
    std::int32_t statusCode;
    // The row applies only when the error carries this SQL code; 0 means any.
    // An error never carries SQL code 0 (that is success), so 0 is free.
    std::int32_t onlyWithSqlCode;
    // Full-width parentheses around the description, UTF-8.
    std::string_view text;
};

// The description of a status code, in full-width parentheses, or " " (one
// blank) for a code without one. Two rows apply only with one SQL code:
// 335544788 with -901 and 336330817 with -902; with another SQL code they give
// " " as well. Throws only std::bad_alloc.
std::string GetIscErrorText(std::int32_t statusCode, std::int32_t sqlCode);

// The whole table, sorted by status code, one row per code. Never throws.
std::span<const IscErrorEntry> IscErrorEntries() noexcept;

}  // namespace rendo::db
