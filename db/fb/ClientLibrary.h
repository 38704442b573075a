#pragma once
// The entry points of the Firebird client library. On Linux the program is
// linked with libfbclient (ClientLibrary.cpp); on Windows fbclient.dll is
// loaded when it is first needed, from the program's folder first and then
// the system's search path (win32/ClientLibrary.cpp), so the program starts
// without it and can say what is missing.

#include <ibase.h>
#include <firebird/Interface.h>

#include <stdexcept>
#include <string>

namespace rendo::db::fb {

struct TClientLibrary {
    decltype(&Firebird::fb_get_master_interface) GetMasterInterface = nullptr;
    decltype(&isc_sqlcode) SqlCode = nullptr;
    decltype(&fb_sqlstate) SqlState = nullptr;
    decltype(&fb_interpret) Interpret = nullptr;
};

// The client library cannot be loaded, or lacks an entry point.
class EClientLibraryMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The entry points, the library loaded on the first call. Throws
// EClientLibraryMissing (each call again) while it cannot be loaded.
const TClientLibrary& ClientLibrary();

}  // namespace rendo::db::fb
