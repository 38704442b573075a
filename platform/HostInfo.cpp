#include "platform/HostInfo.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace rendo::platform {

std::string ComputerName() {
    // HOST_NAME_MAX excludes the terminating NUL; gethostname may leave the
    // name unterminated when it is cut, so one more byte is kept zero.
    std::vector<char> buffer(HOST_NAME_MAX + 2, '\0');
    if (::gethostname(buffer.data(), buffer.size() - 1) != 0) return {};
    return std::string(buffer.data());
}

std::string LoginName() {
    // The account the process runs as, not the terminal's owner (getlogin),
    // which is absent without a terminal and wrong under su.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_name != nullptr && pw->pw_name[0] != '\0') {
        return pw->pw_name;
    }
    for (const char* name : {"LOGNAME", "USER"}) {
        if (const char* v = std::getenv(name); v != nullptr && v[0] != '\0') return v;
    }
    return {};
}

}  // namespace rendo::platform
