#pragma once
// Splitting a schema script into the statements the server runs one by one.
//
// A statement ends at the terminator: ";" until a "SET TERM <new> <old>"
// line chooses another one (procedure bodies hold ";" of their own).
// Quoted literals ('…' with '' inside), quoted identifiers ("…") and
// comments (-- to the end of the line, /* … */) never end a statement.
// Comments between statements and the SET TERM lines themselves are not
// statements and are left out; comments inside a statement stay in it.

#include <string>
#include <string_view>
#include <vector>

namespace rendo::sample {

// The statements of `script` in order, without their terminators and
// without surrounding white space. Throws std::invalid_argument for a
// literal, identifier or comment that is never closed, or a SET TERM line
// without its two terminators.
std::vector<std::string> SplitSqlScript(std::string_view script);

// The statements that give `column` of `table` another declared type,
// holding `value` (an SQL expression) in every row, as a database of
// another data version would declare it. The column moves to the end of
// the table; each statement is to be committed before the next.
std::vector<std::string> RetypeColumnStatements(std::string_view table, std::string_view column, std::string_view type,
                                                std::string_view value);

}  // namespace rendo::sample
