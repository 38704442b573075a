/*
 * Finds a work folder that only the effective user can write to. The folder in TEMP is taken if it
 * passes the check; otherwise a folder named after the user id is made or reused under the
 * temporary base. An unsuitable TEMP is passed over silently, but an unsuitable fallback throws,
 * as nothing is left to try.
 */
#include "platform/PrivateTemp.h"
#include "platform/SystemErrorText.h"

#include "platform/PlatformError.h"
#include "platform/PlatformMessages.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace rendo::platform {

namespace {

namespace fs = std::filesystem;

// A relative value counts as unset. Trailing slashes are cut, "/tmp//" to "/tmp", because lstat on
// "link/" would follow the link and hide it from the check; "/" itself stays.
fs::path AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || v[0] != '/') return {};
    std::string s(v);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return fs::path(s);
}

[[noreturn]] void Refuse(std::string_view text, const fs::path& folder, std::string_view detail = {}) {
    std::string what(text);
    what += " ";
    what += folder.string();
    if (!detail.empty()) {
        what += " (";
        what += detail;
        what += ")";
    }
    throw EPlatformError(what);
}

}  // namespace

bool IsPrivateFolder(const fs::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return false;
    // Mode 0755 passes, 0775 fails on the group's write bit.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

fs::path PrivateTempFolder() {
    if (const fs::path temp = AbsoluteEnv("TEMP"); !temp.empty() && IsPrivateFolder(temp)) {
        return temp;
    }

    fs::path base = AbsoluteEnv("TMPDIR");
    if (base.empty()) base = "/tmp";
    const fs::path folder = base / ("rendo-" + std::to_string(::geteuid()));

    // EEXIST is let through, since an earlier run may have made the folder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        Refuse(msg::kTempCannotCreate, folder, SystemErrorText(errno));
    }
    // Whether just made or found, the folder is checked: between a failed
    // mkdir and here, or before it, someone else may have put something there.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        Refuse(msg::kTempCannotCreate, folder, SystemErrorText(errno));
    }
    if (!S_ISDIR(st.st_mode)) Refuse(msg::kTempNotFolder, folder);
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        Refuse(msg::kTempNotPrivate, folder);
    }
    return folder;
}

}  // namespace rendo::platform
