#include "db/fb/ClientEnvironment.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

#include "db/fb/FbMessages.h"
#include "db/fb/FbText.h"
#include "platform/Cp932.h"
#include "platform/Text.h"

namespace rendo::db::fb {

namespace {

// The embedded engine keeps its lock files in /tmp/firebird, a folder of
// the firebird group. A user outside that group gets a private lock
// folder instead, before the engine is first loaded; an explicit
// FIREBIRD_LOCK is left alone. Two engines sharing one database file still
// exclude each other through the file lock the engine takes on it.
void EnsureEmbeddedLockFolder() {
    static bool done = false;
    if (done) return;
    done = true;
    if (std::getenv("FIREBIRD_LOCK")) return;
    if (::access("/tmp/firebird", F_OK) != 0 || ::access("/tmp/firebird", W_OK | X_OK) == 0) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = (runtime && *runtime) ? runtime : "/tmp";
    const std::string folder = base + "/rendo-firebird-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
        ::setenv("FIREBIRD_LOCK", folder.c_str(), 0);
}

// The client library turns a file name into the system's encoding with the
// process's LC_CTYPE. Every string here is UTF-8, so a process still in the
// "C" locale gets a UTF-8 LC_CTYPE before the first connection; otherwise a
// folder with a Japanese name could not be opened. Only the character type
// category changes: nothing in this program formats through the locale.
void EnsureUtf8FileNames() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* codeset = ::nl_langinfo(CODESET);
    if (codeset && std::string_view(codeset) == "UTF-8") return;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name)) return;
}

}  // namespace

void PrepareClientEnvironment(bool embedded) {
    EnsureUtf8FileNames();
    if (embedded) EnsureEmbeddedLockFolder();
}

std::string EngineFileNameProblem(std::string_view path) {
    if (platform::IsValidUtf8(path)) return {};
    return FormatMessage(msg::kFileNameNotUtf8, platform::EscapeInvalidUtf8(path));
}

}  // namespace rendo::db::fb
