#pragma once
// The process-wide system settings: the folders of this installation, the
// database server and account, the machine and user, the selected dataset
// and the logged-on operator. Start-up, the logon dialog and the data module
// fill it; everything else reads it. Folders are kept without a trailing
// separator.
//
// The database password is held here in clear because the client library
// needs it for every attachment; it is never written to a log or a file.

#include <cstdint>
#include <optional>
#include <string>

namespace rendo::db {

// Connection values given for one run (a command line's host and system
// folder): the logon reads them in place of the server settings file's
// HOSTNAME and SYSDIR and leaves that file as it is. Nothing is copied to
// disk, so the file's password never lands in a work folder.
struct TServerSettingsOverride {
    std::optional<std::string> HostName;
    std::optional<std::string> SysDir;
};

struct TSystemDef {
    // identity
    std::int32_t GroupNo = 0;  // user group (GROUPID); operator codes derive from it

    // folders
    std::string ProgramDir;
    std::string ProgramParentDir;
    std::string PrintDir;
    std::string HelpDir;
    std::string SqlDir;
    std::string DataRootDir;
    std::string IniDir;
    std::string LogDir;
    std::string TempDir;
    std::string WinTempDir;  // the private work folder of fixed-name files
    std::string SystemDir;
    std::string UserDocDir;
    std::string ViewerTempDir;
    std::string LocalDataDir;  // folder of the system database as the server sees it
    std::string ServerIniFile;
    std::optional<TServerSettingsOverride> ServerIniOverride;

    // connection
    std::string ServerHost;
    std::string DbUser;
    std::string DbPassword;
    std::string WinUserName;
    std::string ComputerName;
    std::uint8_t GoGlobal = 0;  // shared-server (global access) flag
    std::uint8_t GroupFlag = 0;

    // dataset
    std::string DataPath;
    std::string SelectedListPath;  // the list entry (PASNAME) the data selection chose

    // operator
    std::int32_t OperatorCode = 0;  // group number × 10000 + the code typed at logon
    std::string OperatorName;
    std::int32_t JobLevel = 0;         // 9 may use every dataset
    std::int32_t RawOperatorCode = 0;  // the code as typed at logon
    std::uint8_t AllDataFlag = 0;
    std::uint8_t PersonalNumberAdmin = 0;

    // other
    std::string SerialText;  // written into the error log
    std::string ServerTempDir;
};

// The one instance of the process, or the calling thread's own record
// while a TThreadSystemDef lives on it.
TSystemDef& SystemDef() noexcept;

// A thread's own record (a worker of a group run, app/GroupExport.h): from
// construction to destruction SystemDef() on this thread gives `record`,
// which starts as a copy of the process's record at the time (the logon's
// settings) and takes the dataset this thread opens. The launch mode, the
// connection kind, the variant and the era option stay the process's: they
// are settled at the logon and only read while workers run.
class TThreadSystemDef {
public:
    explicit TThreadSystemDef(const TSystemDef& record);
    ~TThreadSystemDef();
    TThreadSystemDef(const TThreadSystemDef&) = delete;
    TThreadSystemDef& operator=(const TThreadSystemDef&) = delete;

private:
    TSystemDef record_;
    TSystemDef* previous_;
};

// The three bytes kept beside the record.
inline constexpr std::uint8_t kLaunchStandalone = 0;  // this program
inline constexpr std::uint8_t kLaunchByProgram1 = 1;  // other programs of the product line
inline constexpr std::uint8_t kLaunchByProgram2 = 2;
inline constexpr std::uint8_t kLaunchCashBook = 3;

inline constexpr std::uint8_t kConnectStandalone = 0;
inline constexpr std::uint8_t kConnectClientServer = 1;
inline constexpr std::uint8_t kConnectTerminal = 2;  // terminal-server client

inline constexpr std::uint8_t kOemStandard = 0;
inline constexpr std::uint8_t kOemAlternative = 1;   // "OrsenaData"
inline constexpr std::uint8_t kOemAlternative2 = 2;  // handled, never set by this program

std::uint8_t LaunchMode() noexcept;
std::uint8_t ConnectKind() noexcept;
std::uint8_t OemVariant() noexcept;
// Each throws std::out_of_range for a value outside the ones listed above.
void SetLaunchMode(std::uint8_t value);
void SetConnectKind(std::uint8_t value);
void SetOemVariant(std::uint8_t value);

// The operator's option to show dates with Japanese eras (bit 10 of the
// operator's Reserve4); the data module sets it after logon. Off until then.
bool EraDisplayOption() noexcept;
void SetEraDisplayOption(bool on) noexcept;

// Back to a fresh process's state: an empty record, every byte 0, the era
// option off (start of a test).
void ResetSystemDef() noexcept;

}  // namespace rendo::db
