#pragma once
// What rendo-export checks of its output file before any work, so that a
// mistyped --output can never replace the books, a settings file or a log
// with the intermediate file, and a path the system cannot hold is named as
// such.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rendo::app {

// The first of `files` that is the same file as `output` after symbolic
// links: the same device and inode when both exist, else the same path once
// made absolute and resolved as far as it exists (an output that is not
// there yet is none of the files that are). Nothing when none is.
std::optional<std::filesystem::path> SameFileAmong(const std::filesystem::path& output,
                                                   const std::vector<std::filesystem::path>& files);

// The files a run reads or writes, as far as the settings known now name
// them: the system database under `systemFolder`, the dataset's database and
// information file in each of `datasetFolders`, the assignments file, the
// equity work file, the remembered settings, the server settings file,
// AppInfo.ini beside `executable`, the installed-product record and the
// error logs. Folders that are empty are left out.
std::vector<std::filesystem::path> FilesOfTheRun(const std::filesystem::path& executable,
                                                 const std::string& systemFolder,
                                                 const std::vector<std::string>& datasetFolders,
                                                 const std::optional<std::string>& assignmentsFile);

// Which file a check is about; its messages name it.
enum class TWrittenFile { Output, Report };

// Checks `output` (absolute) before any work: a path within the system's
// limits, an existing folder that takes a new file, and at the target
// nothing or a regular file (a link counts as the file it names). Shows the
// message and gives false when refused.
bool CheckOutputPath(const std::filesystem::path& output, TWrittenFile kind = TWrittenFile::Output);

// Refuses an output that is one of `files` with its message. True when it is
// none of them.
bool CheckOutputIsNoFileOfTheRun(const std::filesystem::path& output, const std::vector<std::filesystem::path>& files,
                                 TWrittenFile kind = TWrittenFile::Output);

}  // namespace rendo::app
