#pragma once
// The system's reason for a failed operation on a file or folder in this
// system's own words (Japanese), for the texts a user reads: the C
// library's texts are English ("No such file or directory") whatever the
// user's language. A reason without a text of ours is the system's own.

#include <string>
#include <system_error>

namespace rendo::platform {

std::string SystemErrorText(const std::error_code& code);
// The same for an errno value.
std::string SystemErrorText(int errnoValue);

}  // namespace rendo::platform
