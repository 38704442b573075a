#pragma once
// The folder for the product's work files with fixed names (TEMP).
//
// A file with a fixed name in a folder that others can write to could be
// planted or swapped by them, so only a folder of the user's own that nobody
// else may write to is used:
//   1. $TEMP when it names such a folder (a real folder, not a link, owned by
//      the user, not writable by group or others);
//   2. else <$TMPDIR or /tmp>/rendo-<uid>, created with mode 0700 when
//      missing. When it exists it must be such a folder too; one that is a
//      link, owned by someone else, or writable by group or others is refused,
//      never used and never repaired, since someone may already be waiting in it.

#include <filesystem>

namespace rendo::platform {

// Throws EPlatformError when the private folder cannot be created or is
// refused as above.
std::filesystem::path PrivateTempFolder();

// True when `folder` is a real folder owned by the effective user and not
// writable by group or others.
bool IsPrivateFolder(const std::filesystem::path& folder);

}  // namespace rendo::platform
