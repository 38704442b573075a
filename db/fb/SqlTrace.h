#pragma once
// The statement trace: a diagnostic record of every statement this process
// executes, written when RENDO_SQL_TRACE names a file.
//
// One line a statement, in the order of execution, UTF-8, fields separated
// by tabs (a tab, line break or backslash inside a field is written \t, \n,
// \r, \\):
//
//   sql|immediate  ok|error=CODE  DATABASE  TRANSACTION  TEXT  PARAM...
//
// DATABASE is the database's name as connected (a path, or "host:path");
// TRANSACTION the words of its transaction ("write,read_committed,...",
// empty for the server's default); TEXT the statement as the server got it,
// with a "?" for each parameter; then one PARAM for each "?" in order:
// null, text:…, secret, int32:N, int64:N, currency:N (the value in
// 1/10,000), double:N (shortest text that reads back as the same value),
// date:N (the day number), timestamp:N:H:M:S:F, bytes:HEX. A statement
// that failed is written with the error's code.
//
// Connection parameters are not statements and are never written; a
// parameter set with TIBParam::AsSecretString (an operator's password) is
// written as "secret", without its value or its length. The file is
// replaced when the trace starts and is readable by its owner only.
//
// The variable is looked at on each execution: setting it starts a trace
// (or a new one when it names another file), removing it ends the trace.
// A file that cannot be created or written is an error of the statement
// (EIBError SqlTraceFailed naming the file): a run asked to leave a record
// never goes on without one.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "db/fb/EIBError.h"
#include "db/fb/IBSQL.h"

namespace rendo::db::fb {

inline constexpr const char* kSqlTraceVariable = "RENDO_SQL_TRACE";

// One line of a trace, read back.
struct TTracedStatement {
    bool Immediate = false;      // run without parameters or preparation (script lines, DDL)
    bool Failed = false;         // the statement ended in an error
    std::int64_t ErrorCode = 0;  // its code when it did
    std::string Database;
    std::vector<std::string> Transaction;
    std::string Text;
    std::vector<TIBParam> Params;  // one for each "?"; a secret one holds no value
};

// Reads a trace. Throws EIBError (SqlTraceFailed) naming the file and the
// line for a file that cannot be read or a line that is not a statement.
std::vector<TTracedStatement> ReadSqlTrace(const std::filesystem::path& file);

// Makes `q` the traced statement again, ready to execute: its text, and each
// parameter with its value and type (a secret one with `secret`). Throws
// EIBError for a text whose markers do not match the parameters.
void LoadTracedStatement(TIBSQL& q, const TTracedStatement& statement, std::string_view secret);

namespace detail {

// Whether RENDO_SQL_TRACE asks for a trace; (re)opens its file. Throws
// EIBError (SqlTraceFailed) when the file cannot be created.
bool SqlTraceWanted();

// Writes one executed statement; `failure` is its error, or null. Throws
// EIBError (SqlTraceFailed) when the line cannot be written.
void TraceStatement(bool immediate, const std::string& database, const std::vector<std::string>& transaction,
                    std::string_view text, const std::vector<const TIBParam*>& params, const EIBError* failure);

}  // namespace detail

}  // namespace rendo::db::fb
