#pragma once
// What the process needs before the Firebird client opens a database: on
// POSIX a UTF-8 character type for file names and, for the embedded engine,
// a lock folder the user may write (ClientEnvironment.cpp); on Windows
// nothing (win32/ClientEnvironment.cpp): file names travel as UTF-8 through
// the connection's parameters and the engine keeps its locks itself.
//
// And whether the engine in this process can name a database file at all.
// It is handed the name as UTF-8 and turns it into the system's own
// encoding before it touches the file; a name it cannot turn fails there
// with nothing more than "Invalid connection string / Cannot transliterate
// character between character sets". On POSIX that encoding is UTF-8
// (PrepareClientEnvironment sees to it), so a name that is not valid UTF-8
// (a folder named by an older system in its own encoding) cannot be named.
// On Windows it is the process's ANSI code page (GetACP(): 932 on a
// Japanese system, 1252 on a Western one and under Wine in the C locale), so
// a character outside that code page cannot be named; nor can one that
// Windows would only give as a look-alike ("Ａ" as "A" in code page 1252),
// for the engine would then open a file of that other name.

#include <string>
#include <string_view>

namespace rendo::db::fb {

// Called before every attachment; `embedded` when the database is opened by
// the embedded engine rather than a server. Does its work once per process.
void PrepareClientEnvironment(bool embedded);

// Why the engine in this process cannot name the database file `path`
// (UTF-8), as the message for the user (msg::kFileNameNotUtf8,
// msg::kFileNameOutsideCodePage: the path shown with \xNN for each byte
// that is no character); empty when it can. A server names its files
// itself: only a local path is asked about.
std::string EngineFileNameProblem(std::string_view path);

#ifdef _WIN32
// The same for the ANSI code page `codePage` (EngineFileNameProblem takes
// GetACP()). Code page 65001 (UTF-8) names every character.
std::string FileNameProblemInCodePage(std::string_view path, unsigned codePage);
#endif

}  // namespace rendo::db::fb
