// Windows: the connection's parameters say that file names are UTF-8, and
// the engine keeps its lock files itself; nothing to prepare.
#include "db/fb/ClientEnvironment.h"

namespace rendo::db::fb {

void PrepareClientEnvironment(bool) {}

}  // namespace rendo::db::fb
