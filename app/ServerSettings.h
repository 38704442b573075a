#pragma once
// The server settings file (IniDir/<AppName>.ini): where the system
// database lives and how it is reached, one section per connection kind
// ("LOCAL" stand-alone, "SERVER" client/server, "SBC" terminal server), and
// the connection kind chosen at the last logon ("APPLICATION" "CONNECT").
//
// The file is written with its defaults when the program first starts on a
// machine, as the server settings dialog does without being shown.

#include <filesystem>
#include <string>
#include <string_view>

namespace rendo::app {

// What a section holds.
struct TServerSection {
    std::string HostName;
    bool GoGlobal = false;  // "YES" in any case
    bool Group = false;     // "YES" in any case
    std::string SysDir;     // folder of the system database
    std::string User;
    std::string Password;
};

// Writes the defaults: APPLICATION with the window place and CONNECT 0;
// LOCAL with no host, "NO", "NO", `localDataDir` and the installation's
// database account (`defaultUser`, `defaultPassword` from AppInfo.ini);
// SERVER with no host, no folder and the same account; the sections
// DATABASE and MAINFORM erased. The accounting product reads the same file
// and connects with the account it holds. A file created here is readable
// by its owner only, since it carries the database password.
// Throws platform::EIniFileError when the file cannot be read or written.
void WriteDefaultServerSettings(const std::filesystem::path& file, std::string_view localDataDir,
                                std::string_view defaultUser, std::string_view defaultPassword);

// The whole text of a section as it stands in the file, blank when the file
// or the section is missing. Throws platform::EIniFileError when an existing
// file cannot be read.
std::string ServerSectionText(const std::filesystem::path& file, std::string_view section);

// A section's values ("" for a missing key). Throws as ServerSectionText.
TServerSection ReadServerSection(const std::filesystem::path& file, std::string_view section);

// The section names of the connection kinds 0 (stand-alone), 1
// (client/server) and 2 (terminal server). Throws std::out_of_range for any
// other kind.
std::string_view ServerSectionOfKind(int kind);

// Writes a section as the server settings dialog does: "HOSTNAME",
// "GOGLOBAL" and "GROUP" ("YES"/"NO"), "SYSDIR", "USER", "PASSWORD"; other
// keys of the section and other sections stay. Throws
// platform::EIniFileError when the file cannot be read or written.
void WriteServerSection(const std::filesystem::path& file, std::string_view section, const TServerSection& values);

}  // namespace rendo::app
