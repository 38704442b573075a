#pragma once
// The entry points of the Firebird client library. On Linux the program is
// linked with libfbclient (ClientLibrary.cpp); on Windows fbclient.dll is
// loaded when it is first needed (win32/ClientLibrary.cpp), so the program
// starts without it and can say what is missing: by its full path only,
// first the client of the machine's Firebird server (the root folder of the
// default instance its installer records), then the one beside the
// programs; one that cannot be loaded or lacks an entry point (a client
// older than Firebird 3) is passed over.

#include <ibase.h>
#include <firebird/Interface.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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

#ifdef _WIN32
// The files tried, in order: <root of the default Firebird instance in
// HKEY_LOCAL_MACHINE\SOFTWARE\Firebird Project\Firebird Server\Instances,
// 64-bit view>\fbclient.dll when the value is a full path, then
// <program's folder>\fbclient.dll.
std::vector<std::filesystem::path> ClientLibraryCandidates();
// The file the entry points come from (loading it as ClientLibrary does).
std::filesystem::path ClientLibraryFile();
#endif

}  // namespace rendo::db::fb
