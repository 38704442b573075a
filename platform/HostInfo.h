#pragma once
// Computer and user names.

#include <string>

namespace rendo::platform {

// The host name (gethostname); empty when it cannot be read.
std::string ComputerName();

// The login name of the user the process runs as: the password database's
// entry for the real user id, else $LOGNAME or $USER; empty when none.
std::string LoginName();

}  // namespace rendo::platform
