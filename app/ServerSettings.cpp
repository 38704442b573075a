/*
 * Reads and writes the connection sections of the server settings file, and runs the settings
 * dialog's steps on them. The lower functions take a file and a section name and let file errors
 * through; those working on the process's own file, named by SystemDef(), turn such errors into a
 * message or a default. StoreServerSettings joins both: it checks the typed values, rewrites the
 * section and then updates SystemDef(), so that file and process agree.
 */
#include "app/ServerSettings.h"
#include "app/AppMessages.h"
#include "db/SystemDef.h"
#include "platform/SystemErrorText.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/IniFile.h"
#include "platform/OsCalls.h"
#include "platform/PlatformMessages.h"

namespace rendo::app {
namespace {

// Folds ASCII letters only, on its own copy: "yes" and "Yes" count, while "1", "" or " YES" mean
// no.
bool IsYes(std::string value) {
    for (char& c : value)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return value == "YES";
}

// A new settings file starts empty and private; the ini writer keeps the
// mode of the file it replaces. An existing file keeps its own.
void CreatePrivateFile(const std::filesystem::path& file) {
    // file_exists is the normal case on later writes, not a failure; any other error becomes the
    // exception callers already handle for the ini file.
    const std::error_code ec = platform::CreatePrivateFile(file, {});
    if (!ec || ec == std::errc::file_exists) return;
    throw platform::EIniFileError(std::string(platform::msg::kIniCannotWrite) + " " + platform::Utf8FromPath(file) +
                                  "（" + platform::SystemErrorText(ec) + "）");
}

}  // namespace

void WriteDefaultServerSettings(const std::filesystem::path& file, std::string_view localDataDir,
                                std::string_view defaultUser, std::string_view defaultPassword) {
    // Must come before the ini writes: the file then has its private mode before a password is put
    // into it.
    CreatePrivateFile(file);
    platform::TIniFile ini(file);
    ini.WriteString("APPLICATION", "TOP", "0");
    ini.WriteString("APPLICATION", "LEFT", "0");
    ini.WriteString("APPLICATION", "WIDTH", "1024");
    ini.WriteString("APPLICATION", "HEIGHT", "738");
    ini.WriteString("APPLICATION", "CONNECT", "0");
    ini.WriteString("LOCAL", "HOSTNAME", "");
    ini.WriteString("LOCAL", "GOGLOBAL", "NO");
    ini.WriteString("LOCAL", "GROUP", "NO");
    ini.WriteString("LOCAL", "SYSDIR", localDataDir);
    ini.WriteString("LOCAL", "USER", defaultUser);
    ini.WriteString("LOCAL", "PASSWORD", defaultPassword);
    ini.WriteString("SERVER", "HOSTNAME", "");
    ini.WriteString("SERVER", "GOGLOBAL", "NO");
    ini.WriteString("SERVER", "GROUP", "NO");
    ini.WriteString("SERVER", "SYSDIR", "");
    ini.WriteString("SERVER", "USER", defaultUser);
    ini.WriteString("SERVER", "PASSWORD", defaultPassword);
    ini.EraseSection("DATABASE");
    ini.EraseSection("MAINFORM");
    ini.UpdateFile();
}

std::string ServerSectionText(const std::filesystem::path& file, std::string_view section) {
    const platform::TIniFile ini(file);
    std::string text;
    // One "key=value" line for each entry, so a section without entries gives an empty text.
    for (const auto& [key, value] : ini.ReadSectionValues(section)) text += key + "=" + value + "\n";
    return text;
}

TServerSection ReadServerSection(const std::filesystem::path& file, std::string_view section) {
    const platform::TIniFile ini(file);
    TServerSection s;
    s.HostName = ini.ReadString(section, "HOSTNAME");
    s.GoGlobal = IsYes(ini.ReadString(section, "GOGLOBAL"));
    s.Group = IsYes(ini.ReadString(section, "GROUP"));
    s.SysDir = ini.ReadString(section, "SYSDIR");
    s.User = ini.ReadString(section, "USER");
    s.Password = ini.ReadString(section, "PASSWORD");
    return s;
}

std::string_view ServerSectionOfKind(int kind) {
    static constexpr std::string_view kSections[] = {"LOCAL", "SERVER", "SBC"};
    // The bound must follow the table: kinds 0 to 2 index its three names, and 3 or -1 throws.
    if (kind < 0 || kind > 2) throw std::out_of_range("connection kind " + std::to_string(kind));
    return kSections[kind];
}

void WriteServerSection(const std::filesystem::path& file, std::string_view section, const TServerSection& values) {
    // Needed here too, since this may be the first write to the file and it stores a password.
    CreatePrivateFile(file);
    platform::TIniFile ini(file);
    ini.WriteString(section, "HOSTNAME", values.HostName);
    ini.WriteString(section, "GOGLOBAL", values.GoGlobal ? "YES" : "NO");
    ini.WriteString(section, "GROUP", values.Group ? "YES" : "NO");
    ini.WriteString(section, "SYSDIR", values.SysDir);
    ini.WriteString(section, "USER", values.User);
    ini.WriteString(section, "PASSWORD", values.Password);
    ini.UpdateFile();
}

bool LastLogonWasClientServer() {
    try {
        // Any character other than a blank or "0" means a server kind: "1" and " 2" give true,
        // while "0", " 00" and a missing value give false.
        return platform::TIniFile(db::SystemDef().ServerIniFile)
                   .ReadString("APPLICATION", "CONNECT")
                   .find_first_not_of(" 0") != std::string::npos;
    } catch (const platform::EIniFileError&) {
        return false;
    }
}

TServerSection ServerSettingsOfKind(std::uint8_t kind, std::string& error) {
    // Cleared first, so an empty error afterwards means the section was read.
    error.clear();
    try {
        return ReadServerSection(db::SystemDef().ServerIniFile, ServerSectionOfKind(kind));
    } catch (const platform::EIniFileError& e) {
        error = e.what();
        return {};
    }
}

// The refusals come in the order host, user, password, and each returns before the file or the
// process's settings are touched. typed is a copy, so the corrections made here do not reach the
// caller's values.
TServerSettingsOutcome StoreServerSettings(std::uint8_t kind, TServerSection typed) {
    TServerSettingsOutcome outcome;
    // Stand-alone has no host, so one typed is dropped rather than refused.
    if (kind == db::kConnectStandalone) typed.HostName.clear();
    if (kind != db::kConnectStandalone && typed.HostName.empty()) {
        outcome.Message = kind == db::kConnectTerminal ? msg::kNoHostTerminal : msg::kNoHostClientServer;
        outcome.FocusHost = true;
        return outcome;
    }
    if (typed.User.empty()) {
        outcome.Message = msg::kNoDbUser;
        return outcome;
    }
    if (typed.Password.empty()) {
        outcome.Message = msg::kNoDbPassword;
        return outcome;
    }
    db::TSystemDef& sd = db::SystemDef();
    // Follows from the kind alone, whatever the caller set.
    typed.GoGlobal = kind == db::kConnectTerminal;
    try {
        // WriteServerSection writes all six keys, so the stored Group must be read first or the
        // caller's value would replace it.
        const TServerSection stored = ReadServerSection(sd.ServerIniFile, ServerSectionOfKind(kind));
        typed.Group = stored.Group;
        WriteServerSection(sd.ServerIniFile, ServerSectionOfKind(kind), typed);
    } catch (const platform::EIniFileError& e) {
        outcome.Message = e.what();
        outcome.FileError = true;
        return outcome;
    }
    // Reached only after the write succeeded: a file error leaves the process with the settings it
    // had.
    sd.ServerHost = typed.HostName;
    sd.LocalDataDir = typed.SysDir;
    sd.DbUser = typed.User;
    sd.DbPassword = typed.Password;
    sd.GoGlobal = typed.GoGlobal ? 1 : 0;
    outcome.Accepted = true;
    return outcome;
}

}  // namespace rendo::app
