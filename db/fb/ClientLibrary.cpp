/*
 * Fills the table of entry points from the functions the program is linked with.
 */
#include "db/fb/ClientLibrary.h"

namespace rendo::db::fb {

const TClientLibrary& ClientLibrary() {
    static const TClientLibrary linked{&Firebird::fb_get_master_interface, &isc_sqlcode, &fb_sqlstate, &fb_interpret};
    return linked;
}

}  // namespace rendo::db::fb
