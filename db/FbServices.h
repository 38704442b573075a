#pragma once
// The two uses the data module makes of Firebird's services interface: the
// repair-mode validation of a database file, and the list of database files
// a server has attached.
//
// Locally (no host) the engine in this process answers, and it sees only
// this process's attachments; with a host the server's service manager is
// reached over TCP with a bounded connect time.

#include <string>
#include <string_view>
#include <vector>

namespace rendo::db {

struct TServiceTarget {
    std::string Host;  // "" for the engine in this process; "host" or "host/port"
    std::string User;
    std::string Password;  // handed to the client library only
};

// Runs the repair-mode validation (validate, full, ignore checksums) of
// `file` and gives the lines the service printed (a sound database prints
// none). The service refuses while other attachments exist (335544461) and
// fails with 335740952 for a damaged database. A local file the engine here
// cannot name is refused first (fb::EIBError::IsFileNameNotNameable).
// Throws fb::EIBError.
std::vector<std::string> ValidateDatabaseFile(const TServiceTarget& target, std::string_view file);

// True when the validation printed nothing but blank lines.
bool IsValidationOutputSound(const std::vector<std::string>& lines);

// The database files the server has attached right now (as the server
// names them). Throws fb::EIBError.
std::vector<std::string> AttachedDatabaseFiles(const TServiceTarget& target);

}  // namespace rendo::db
