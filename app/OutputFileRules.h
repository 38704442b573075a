#pragma once
// The intermediate file the wizard's output page proposes and takes: the
// name the group run gives a dataset's file, in the folder last written to;
// a name typed without a folder, or with a relative one, is taken in the
// documents folder (where the summary shows it), and ".xml" is added to a
// name without an extension. A file already at the name is replaced only
// after a question unless it bears this dataset's name.

#include <filesystem>
#include <string>
#include <string_view>

namespace rendo::app {

// The proposal for the dataset of `code` and `company`: GroupFileName's
// name in the folder of `lastFile` when that folder exists, else in
// `documentsDir`.
std::string ProposedExportFile(std::string_view lastFile, std::string_view documentsDir, std::string_view code,
                               std::string_view company);

// The file a typed name stands for. Empty or without a file name (ending in
// a separator): unchanged, for the page's own refusal. A relative name is
// taken below `documentsDir`; ".xml" is added when the name has no
// extension.
std::string ResolvedExportFile(std::string_view typed, std::string_view documentsDir);

// True when writing `file` replaces something the user must agree to: a
// file (or anything) is there and its name is not the one the dataset's
// file gets (GroupFileName of `code` and `company`, compared as a Windows
// file system compares names: platform::SameFileNameIgnoringCase).
bool AsksBeforeReplacing(const std::filesystem::path& file, std::string_view code, std::string_view company);

}  // namespace rendo::app
