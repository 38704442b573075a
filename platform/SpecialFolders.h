#pragma once
// The special folders of the product line's platform, as they are found here.
// All results are absolute paths without a trailing separator. An environment
// value that is not an absolute path is ignored, as the XDG rules ask.
//
//   machine-wide application data  $RENDO_COMMON_APPDATA, else the user's
//   the user's application data    $XDG_DATA_HOME, else ~/.local/share
//   documents                      $XDG_DOCUMENTS_DIR, else ~/Documents when
//                                  it exists, else the program folder
//   desktop                        $XDG_DESKTOP_DIR, else ~/Desktop when it
//                                  exists, else the program folder
//   program folder                 the folder of the running executable
//   system drive, system folder    "/" and "/usr"
//
// A folder that cannot be determined (no home folder) falls back to the
// program folder.

#include <filesystem>
#include <string_view>

namespace rendo::platform {

// The running executable (/proc/self/exe; GetModuleFileName on Windows)
// and its folder. Throw EPlatformError when it cannot be read.
std::filesystem::path ProgramFile();
std::filesystem::path ProgramFolder();

// Machine-wide (`common`) or the user's application-data folder.
// Throws EPlatformError when the fallback (ProgramFolder) is needed and
// fails, or when $RENDO_COMMON_APPDATA names something that is not a folder.
std::filesystem::path AppDataFolder(bool common);
std::filesystem::path DocumentsFolder();
std::filesystem::path DesktopFolder();

// "desktop" → DesktopFolder, "mydocument" → DocumentsFolder (any case);
// other names → ProgramFolder. Throws as ProgramFolder.
std::filesystem::path SpecialFolder(std::string_view name);

std::filesystem::path SystemDrive();
std::filesystem::path SystemFolder();

// The user's home folder: $HOME when absolute, else the password database;
// empty when neither gives one.
std::filesystem::path HomeFolder();

}  // namespace rendo::platform
