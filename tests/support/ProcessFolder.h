#pragma once
// A test program's own folder under the tests' temporary folder: the
// fixture of a layer declares one at namespace scope, and the folder goes,
// with everything in it, when the program ends.

#include <filesystem>
#include <string>

namespace rendo::testkit {

class TProcessFolder {
public:
    // `<tests' temporary folder>/<prefix>-<process id>`; one left there by an
    // ended program of the same id removed first, this one at the end of
    // the run.
    explicit TProcessFolder(const std::string& prefix);
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The current test's own name for a folder: "Suite.Name", a parameterised
// test's "/" taken for "_".
std::string CurrentTestFolderName();

}  // namespace rendo::testkit
