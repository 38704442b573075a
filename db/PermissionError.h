#pragma once
// Tells a database error that only says "you may not" from one that says
// the file is missing, busy or damaged. A dataset on a read-only mount, an
// immutable file, a file of another user or a wrong database account is
// as sound as it was; marking it damaged would keep it out of reach after
// the permission has been mended.

#include "db/fb/EIBError.h"

namespace rendo::db {

// True when the error's status vector holds a permission or read-only
// status of the engine (no read-write access, read-only database,
// transaction, table, column or external file, no write privilege, an
// account without the right or a failed login, a refused configuration or
// lock folder), or an operating-system error argument EACCES, EPERM or
// EROFS. Client-side errors of the access layer are never permission
// errors. Never throws.
bool IsPermissionError(const fb::EIBError& error) noexcept;

}  // namespace rendo::db
