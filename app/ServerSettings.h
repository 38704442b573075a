#pragma once
// The server settings file (IniDir/<AppName>.ini): where the system
// database lives and how it is reached, one section per connection kind
// ("LOCAL" stand-alone, "SERVER" client/server, "SBC" terminal server), and
// the connection kind chosen at the last logon ("APPLICATION" "CONNECT").
//
// The file is written with its defaults when the program first starts on a
// machine, as the server settings dialog does without being shown.

#include <cstdint>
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

// The server settings dialog's steps without a window, on the process's
// settings file (SystemDef().ServerIniFile).
// The section of connection kind `kind` as the dialog shows it; a file
// that cannot be read gives a blank section and its message in `error`.
TServerSection ServerSettingsOfKind(std::uint8_t kind, std::string& error);

// Whether the last logon chose a server kind (APPLICATION CONNECT other
// than 0); an unreadable file gives stand-alone (the logon reports it).
bool LastLogonWasClientServer();

struct TServerSettingsOutcome {
    bool Accepted = false;
    // Not accepted: a refusal of what was typed, or the file's failure
    // (FileError).
    std::string Message;
    bool FileError = false;
    bool FocusHost = false;  // the refusal is of the missing host
};
// The values typed, as the dialog trims and cases them: the host is needed
// for the server kinds (stand-alone has none), the user and the password
// for every kind. Accepted: the section written (its GROUP kept, GOGLOBAL
// for the terminal kind) and the process's settings taking the values.
TServerSettingsOutcome StoreServerSettings(std::uint8_t kind, TServerSection typed);

}  // namespace rendo::app
