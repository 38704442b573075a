#pragma once
// Paths of database files on a server. The server may be a Windows machine
// ("C:\quorvelzaimu\data") or a POSIX one ("/srv/quorvelzaimu/data"); a path
// is joined with the separator its folder already uses, so that the server
// gets the form it understands.

#include <string>
#include <string_view>

namespace rendo::platform {

// The separator `folder` uses: '/' for a POSIX path (starting with '/',
// where a '\' is part of a name); else the last '\' or '/' in it; with
// none, '\' for a drive ("C:") and '/' otherwise.
char RemoteSeparator(std::string_view folder);

// folder + separator + name, without doubling a separator at the joint.
// An empty folder gives `name`.
std::string JoinRemotePath(std::string_view folder, std::string_view name);

}  // namespace rendo::platform
