#pragma once
// Inside the access layer only: text at the border with the server.

#include <initializer_list>
#include <string>
#include <string_view>

namespace rendo::db::fb {

// UTF-8 → CP932 for SQL text and parameter values. Throws EIBError
// (TextNotEncodable) for a character CP932 cannot hold: a "?" in its
// place would be stored as if it were the user's text.
std::string EncodeSqlText(std::string_view utf8);

// The message template with each %s / %d replaced by the next argument.
std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args);
inline std::string FormatMessage(std::string_view format, std::string_view arg) { return FormatMessage(format, {arg}); }

}  // namespace rendo::db::fb
