#pragma once
// What the process needs before the Firebird client opens a database: on
// POSIX a UTF-8 character type for file names and, for the embedded engine,
// a lock folder the user may write (ClientEnvironment.cpp); on Windows
// nothing (win32/ClientEnvironment.cpp): file names travel as UTF-8 through
// the connection's parameters and the engine keeps its locks itself.

namespace rendo::db::fb {

// Called before every attachment; `embedded` when the database is opened by
// the embedded engine rather than a server. Does its work once per process.
void PrepareClientEnvironment(bool embedded);

}  // namespace rendo::db::fb
