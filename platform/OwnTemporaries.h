#pragma once
// Temporary files a run left behind when it was killed (kill -9, power
// loss) before it could remove them: the half-written copy beside a file
// it replaces, a work file holding settings in the private TEMP folder.
// Only files of the running user that follow this program's own naming
// are touched; a run holds the instance lock while it cleans, so no other
// run of the user is writing them.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace rendo::platform {

// The part of `fileName` that the names of its temporaries carry: the
// whole name, or on POSIX systems a name longer than 64 bytes cut to 64 at
// a UTF-8 character's start, so that the temporary's dot and suffix never
// push it over the system's name limit.
std::string TemporaryNameBase(std::string_view fileName);

// Removes from `folder` every ".<base>.<6 to 32 letters or digits>.tmp"
// (base: TemporaryNameBase(fileName)) that is a regular file (not a link)
// of the effective user, under the termination hold (so never while a file
// is being replaced, platform/ReplaceFile.h). Gives the number removed.
// Never throws apart from std::bad_alloc.
std::size_t RemoveLeftTemporaries(const std::filesystem::path& folder, std::string_view fileName);

// Removes `file` when it is a regular file (not a link) of the effective
// user. True when it was removed. Never throws apart from std::bad_alloc.
bool RemoveOwnFile(const std::filesystem::path& file);

}  // namespace rendo::platform
