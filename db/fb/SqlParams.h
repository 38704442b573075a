#pragma once
// Named parameters of SQL text.
//
// The server takes positional "?" markers only; the data module's SQL
// names its values (":OPCODE"), and a name may be used more than once.
// The translation replaces each :NAME marker with "?" and remembers which
// name fills which position. Text that only looks like a marker is left
// alone: '…' literals (with ''), "quoted identifiers", q'{…}' literals,
// -- and /* */ comments, and array bounds such as [1:2]. PSQL bodies
// (CREATE/ALTER/RECREATE PROCEDURE, TRIGGER, FUNCTION, PACKAGE and
// EXECUTE BLOCK) are never rewritten: inside them :NAME is a local
// variable of the body.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rendo::db::fb {

struct TTranslatedSQL {
    std::string Text;                    // the SQL with "?" markers
    std::vector<std::string> Names;      // distinct parameters in order of first use;
                                         // "" for each plain "?" marker
    std::vector<std::size_t> Positions;  // for each marker, its index into Names
    bool Psql = false;                   // a PSQL body: Text is the input unchanged
};

// Never throws anything but std::bad_alloc. Unquoted names are upper-cased
// (the server's rule for identifiers); :"quoted" names keep their case.
TTranslatedSQL TranslateParams(std::string_view sql);

// True when the statement defines or runs a PSQL body (see above).
bool IsPsqlStatement(std::string_view sql);

// Case-insensitive (ASCII) comparison used for parameter and column names.
bool SameName(std::string_view a, std::string_view b);

}  // namespace rendo::db::fb
