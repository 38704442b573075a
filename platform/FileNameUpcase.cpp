// A system without a file-name upcase table of its own: Unicode's (the
// output folder may be a Windows share).
#include "platform/FileNameCase.h"

namespace rendo::platform {

char16_t FileNameUpcase(char16_t c) { return UnicodeUpcase(c); }

}  // namespace rendo::platform
