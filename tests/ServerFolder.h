#pragma once
// The name the test server gives a folder of the tests. The cs tests' server
// is this machine's Firebird (scripts/fbserver): it is handed the folders by
// its own names, as an office's server is handed the paths of its own disk
// (the data list's folders and the settings' system folder are the
// server's). On POSIX that is the folder's path. Under Wine the tests'
// folders lie below RENDO_TEST_TMP, a path of this Linux machine, on the
// drive Wine maps to "/" (Z:): the server's name is the same path with "/"
// between its names and no drive. A folder on another drive is one a
// Windows server on this machine would name so itself.
#include <filesystem>

namespace rendo::testing {

inline std::filesystem::path ServerFolderOf(const std::filesystem::path& local) {
#ifdef _WIN32
    const std::filesystem::path root = local.root_name();
    if (!local.root_name().empty() && root != L"Z:" && root != L"z:") return local;
    if (!local.has_root_directory()) return local;
    return std::filesystem::path(L"/" + local.relative_path().generic_wstring());
#else
    return local;
#endif
}

}  // namespace rendo::testing
