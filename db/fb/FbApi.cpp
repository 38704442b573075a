/*
 * Fetches the client library's master and utility interfaces once, on first use, and keeps the
 * pointers for the process.
 */
#include "db/fb/FbApi.h"

#include "db/fb/ClientLibrary.h"

namespace rendo::db::fb::detail {

Firebird::IMaster* Master() {
    static Firebird::IMaster* const master = ClientLibrary().GetMasterInterface();
    return master;
}

Firebird::IUtil* Util() {
    static Firebird::IUtil* const util = Master()->getUtilInterface();
    return util;
}

}  // namespace rendo::db::fb::detail
