/*
 * Takes the program from its start to the logon and closes it down again. FormCreate reads AppInfo
 * and builds the export object, InitApplication fills the shared db::SystemDef() record and
 * creates the data module, and LogonOutcome logs on through that module. They must run in this
 * order, because InitApplication dereferences Export and LogonOutcome dereferences DataModule
 * without a test. LoggedOn and DataConnected record what is open, and CloseConnections undoes just
 * that.
 */
#include "app/Shell.h"

#include "platform/OsCalls.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "app/AppMessages.h"
#include "app/Hooks.h"
#include "app/ServerSettings.h"
#include "app/TextFormat.h"
#include "app/Version.h"
#include "balance/DatasetBalanceSource.h"
#include "datasel/DataInfoLink.h"
#include "db/Folders.h"
#include "db/MessageService.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "platform/HostInfo.h"
#include "platform/PrivateTemp.h"

namespace rendo::app {
namespace {

// A start-up step that failed with its own message.
class EStartUpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Stands in when the system gives no computer name, so that the field is not left empty.
constexpr std::string_view kComputerNameError = "PCNAME-ERROR";

void ShowError(std::string_view text, std::string_view detail = {}) {
    db::Messages().Show(text, db::MsgIcon::Error, db::MsgButtons::Ok, detail);
}

// The failures that end the initialisation carry a single "Yes" button.
void ShowInitFailure(std::string_view text, std::string_view detail = {}) {
    db::Messages().Show(text, db::MsgIcon::Error, db::MsgButtons::Yes, detail);
}

// AppInfo.ini names folders below the data and documents folders with '\'.
std::string NativeSubFolder(std::string_view folder) {
    std::string out(folder);
    std::replace(out.begin(), out.end(), '\\', '/');
    // Strips separators at both ends and keeps the inner ones: "\A\B\" becomes "A/B". A name of
    // separators alone becomes empty, and Join then gives the base folder itself.
    const auto first = out.find_first_not_of('/');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of('/') - first + 1);
}

std::string Join(std::string_view base, std::string_view sub) {
    if (sub.empty()) return db::ExcludePathDelimiter(base);
    return db::IncludePathDelimiter(db::ExcludePathDelimiter(base)) + std::string(sub);
}

}  // namespace

TRendoShell::TRendoShell(IProgressService& progress) : progress_(progress) {
    StateClearing.InUseHint = msg::kStateInUseHint;
    // The hook is shared by the whole process and the destructor clears it, so two shells must not
    // overlap.
    ProcessQueryHook() = ShellProcessQuery;
}

TRendoShell::~TRendoShell() {
    // Comes first, as logging off needs the data module that is released below.
    CloseConnections();
    try {
        if (Export) Export->FreeEquityStatement();
        // The export object's destructor writes Miratos.ini and reports its
        // own failures.
        Export.reset();
        if (DataModule) datasel::RemoveDataListLinks(*DataModule);
        DataModule.reset();
    } catch (...) {
        // Nothing more can be done at the end; what failed has been shown.
    }
    // Outside the try block, so the hook is cleared even when a step above threw.
    ProcessQueryHook() = nullptr;
}

bool TRendoShell::FormCreate(const std::filesystem::path& executable) {
    // Failure is assumed from the start, so the early returns below need not set it. Success does
    // not change it here either.
    ResultCode = kResultFailed;
    const int read = db::ReadAppInfo(executable, AppInfo);
    if (read == db::kAppInfoMissing) {
        ShowError(msg::kAppInfoMissing);
        return false;
    }
    if (read == db::kAppInfoNoOem) {
        ShowError(msg::kAppInfoNoValue);
        return false;
    }
    // Codes below kAppInfoNoOem mean an unreadable file. The missing file is tested earlier and so
    // gets its own message whatever its code.
    if (read < db::kAppInfoNoOem) {
        ShowError(msg::kAppInfoUnreadable);
        return false;
    }
    // The match is exact, case included; with another value the variant stays as it was. It is set
    // before ApplyAppInfo runs.
    if (AppInfo.OEM == "OrsenaData") db::SetOemVariant(db::kOemAlternative);
    try {
        db::ApplyAppInfo(AppInfo);
    } catch (const db::EAppInfoError& e) {
        ShowError(msg::kAppInfoNoValue, e.what());
        return false;
    }

    // The installed-product record lies in the machine-wide data folder; one
    // that is not a folder must be named, not read as an empty record.
    try {
        (void)db::GetAppDataFolder(true);
    } catch (const std::exception& e) {
        ShowError(msg::kStartInfoFailed, e.what());
        return false;
    }
    Export = std::make_unique<corptax::THojinZeiDataExport>(AppInfo, platform::Utf8FromPath(executable),
                                                            CallerExportFile, CallerParam);
    Export->CreateEquityStatement();
    // A factory, because the data module does not exist until InitApplication. Each call makes a
    // new source for the module passed in, and the caller owns it.
    Export->BalanceSource = [](db::TDM& dm) -> std::unique_ptr<balance::IZaimuDataSource> {
        return std::make_unique<balance::TDatasetBalanceSource>(dm);
    };
    if (Export->TargetName.empty()) {
        ShowError(msg::kStartInfoFailed);
        return false;
    }
    // Can only be checked once the export object exists, as that supplies both version numbers.
    if (!IsVersionSufficient(Export->ProgramVer, Export->RequiredVer)) {
        ShowError(std::string(msg::kVersionUnsupported1) + AppInfo.ZaimuAppTitle +
                  std::string(msg::kVersionUnsupported2) + "\r" + std::string(msg::kVersionRequired1) +
                  Export->RequiredVer + std::string(msg::kVersionRequired2) + "\r\r" + std::string(msg::kForcedEnd));
        return false;
    }
    try {
        // Kept for SetupEnvironment, which builds the user's document folder from it.
        DocumentsDir = db::GetDocumentsFolder();
    } catch (const std::exception& e) {
        ShowError(msg::kStartInfoFailed, e.what());
        return false;
    }
    return true;
}

bool TRendoShell::InitApplication() {
    // Built before SetupEnvironment clears ComponentName, so it carries the name held on entry.
    std::string failMessage = FillFields(msg::kInitFailed, {ComponentName});
    try {
        SetupEnvironment();
        DataModule = std::make_unique<db::TDM>();
        DataModule->AppVersion = Export->ConnectedProgramVer;
        // If this throws, the module stays in place although the result is false; the destructor
        // releases it.
        datasel::InstallDataListLinks(*DataModule);
        return true;
    } catch (const EStartUpError& e) {
        // A start-up step's own text replaces the general message. Other exceptions keep the
        // general one and add their text as detail.
        failMessage = e.what();
        ShowInitFailure(failMessage);
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base, so that running out of memory reaches the
        // caller without a message being tried.
        throw;
    } catch (const std::exception& e) {
        ShowInitFailure(failMessage, e.what());
    }
    return false;
}

void TRendoShell::SetupEnvironment() {
    // Start-up messages built from here on have an empty component name; LogonOutcome sets it.
    ComponentName.clear();
    db::SetLaunchMode(db::kLaunchStandalone);
    db::TSystemDef& sd = db::SystemDef();

    sd.WinUserName = db::GetWinUserName();
    sd.ComputerName = platform::ComputerName();
    if (sd.ComputerName.empty()) sd.ComputerName = std::string(kComputerNameError);
    const std::filesystem::path exe = platform::PathFromUtf8(db::GetSpecialFolder(""));
    sd.ProgramDir = db::ExcludePathDelimiter(platform::Utf8FromPath(exe));
    // Relies on ProgramDir having no trailing separator: parent_path of "/a/b/" would only give
    // "/a/b".
    sd.ProgramParentDir =
        db::ExcludePathDelimiter(platform::Utf8FromPath(platform::PathFromUtf8(sd.ProgramDir).parent_path()));
    sd.PrintDir = Join(sd.ProgramParentDir, "print");
    sd.HelpDir = Join(sd.ProgramParentDir, "help");
    sd.SqlDir = Join(sd.ProgramParentDir, "sql");

    const std::string appData = db::GetAppDataFolder(true);
    if (appData.empty()) throw EStartUpError(FillFields(msg::kNoDataFolder, {ComponentName}));
    const std::string home = NativeSubFolder(AppInfo.ZaimuHomeDir);
    sd.DataRootDir = Join(appData, home);
    sd.IniDir = Join(sd.DataRootDir, "ini");
    sd.LogDir = Join(sd.DataRootDir, "log");
    sd.TempDir = Join(sd.DataRootDir, "temp");
    // The fixed-name work files (MiratosRendo.ini) go into a folder nobody
    // else may write to.
    sd.WinTempDir = platform::Utf8FromPath(platform::PrivateTempFolder());
    sd.SystemDir = db::GetSystemFolder();
    sd.UserDocDir = Join(DocumentsDir.empty() ? db::GetDocumentsFolder() : DocumentsDir, home);
    // Lies below WinTempDir, which therefore has to be set first.
    sd.ViewerTempDir = Join(sd.WinTempDir, NativeSubFolder(AppInfo.EChoboDataDir));
    // Only a first value: RunServerSetup writes it to a new settings file as the LOCAL folder, and
    // ReadServerSettings then takes over whatever the file holds.
    sd.LocalDataDir = Join(sd.DataRootDir, "data");
    sd.DataPath.clear();
    sd.ServerHost = sd.ComputerName;
    sd.DbUser = AppInfo.DbDefaultUser;
    sd.DbPassword = AppInfo.DbDefaultPassword;

    // Must precede ReadServerSettings, which may create the settings file in IniDir. The first
    // folder that cannot be made ends the start and is named on the message's second line.
    for (const std::string* folder : {&sd.IniDir, &sd.LogDir, &sd.TempDir, &sd.UserDocDir}) {
        if (!db::EnsureFolder(*folder))
            throw EStartUpError(FillFields(msg::kInitFailed, {ComponentName}) + "\r" + *folder);
    }
    sd.ServerIniFile = Join(sd.IniDir, db::ProductConstants().AppName + ".ini");
    ReadServerSettings();

    // Stand-alone until the logon settles the connection kind.
    sd.ServerHost.clear();
    // The host and the two flags just read from LOCAL are dropped again; the data folder from that
    // section stays in effect.
    sd.GoGlobal = 0;
    sd.GroupFlag = 0;
    sd.GroupNo = kStartUpGroupNo;
}

void TRendoShell::ReadServerSettings() {
    db::TSystemDef& sd = db::SystemDef();
    const std::string notSetUp = FillFields(msg::kNotSetUp, {ComponentName});
    const std::filesystem::path file = platform::PathFromUtf8(sd.ServerIniFile);
    // The setup runs only when the file is missing, thanks to the short circuit.
    if (!std::filesystem::exists(file) && !RunServerSetup()) throw EStartUpError(notSetUp);
    std::string text = ServerSectionText(file, "LOCAL");
    // A file that exists but has no LOCAL entries gets the defaults as well, and the section is
    // read again afterwards.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        if (!RunServerSetup()) throw EStartUpError(notSetUp);
        text = ServerSectionText(file, "LOCAL");
    }
    const TServerSection local = ReadServerSection(file, "LOCAL");
    sd.ServerHost = local.HostName;
    sd.GoGlobal = local.GoGlobal ? 1 : 0;
    sd.GroupFlag = local.Group ? 1 : 0;
    // Paths keep their case and separators: the file systems here tell them apart.
    sd.LocalDataDir = local.SysDir;
    db::TakeDbAccount(local.User, local.Password, AppInfo);
}

bool TRendoShell::RunServerSetup() noexcept {
    try {
        const db::TSystemDef& sd = db::SystemDef();
        // Uses ServerIniFile and LocalDataDir, so SetupEnvironment must have filled both.
        WriteDefaultServerSettings(platform::PathFromUtf8(sd.ServerIniFile), sd.LocalDataDir, AppInfo.DbDefaultUser,
                                   AppInfo.DbDefaultPassword);
        return true;
    } catch (const std::exception& e) {
        // Showing the message may itself throw, and an exception leaving a noexcept function would
        // end the program.
        try {
            ShowInitFailure(FillFields(msg::kNotSetUp, {ComponentName}), e.what());
        } catch (...) {
        }
        return false;
    }
}

db::TLogonResult TRendoShell::Logon(const db::TLogonRequest& request) { return LogonOutcome(request).Result; }

db::TLogonOutcome TRendoShell::LogonOutcome(const db::TLogonRequest& request) {
    ComponentName = std::string(msg::kComponentName);
    // The request is const, so the component name goes into a copy.
    db::TLogonRequest r = request;
    r.ComponentName = ComponentName;
    db::TLogonOutcome result = db::RunLogonCheck(*DataModule, r, AppInfo);
    LoggedOn = result.Result == db::TLogonResult::LoggedOn;
    if (LoggedOn) {
        // A logon counts only once the system definition could be read as well.
        if (DataModule->fnGetSysDef()) {
            DataModule->LoadGengo();
            return result;
        }
        // Removes the logon record while the connection is still open. With LoggedOn false,
        // CloseConnections will not try to remove it a second time.
        DataModule->DeleteLogonInfo();
        LoggedOn = false;
        result = {db::TLogonResult::Failed, false};
    }
    try {
        // Each failed attempt ends here, so the next one starts without an open connection.
        if (DataModule->IBDatabaseDEF.Connected()) DataModule->IBDatabaseDEF.Close();
    } catch (const std::exception&) {
        // Closing after a failed logon; the failure has been shown already.
    }
    return result;
}

void TRendoShell::CloseConnections() noexcept {
    if (!DataModule) return;
    try {
        db::TDM& dm = *DataModule;
        const db::TSystemDef& sd = db::SystemDef();
        if (DataConnected) {
            // The dataset may have lost its connection since it was opened; it is connected again
            // so that AccDatDisconnect can do its work.
            if (!dm.IBDatabaseDAT.Connected()) dm.fnAccDatConnected(sd.ServerHost, sd.DataPath, false);
            dm.AccDatDisconnect(sd.DataPath, true, false);
            DataConnected = false;
        }
        if (LoggedOn) {
            if (!dm.IBDatabaseDEF.Connected()) dm.fnAccDefConnected(sd.ServerHost, true);
            dm.DeleteLogonInfo();
            // Has to run before the system database is closed, and only for a stand-alone launch.
            if (db::LaunchMode() == db::kLaunchStandalone) StoreSharedData(dm.SysDefRec.AutoShareData());
            if (dm.IBDatabaseDEF.Connected()) dm.IBDatabaseDEF.Close();
            // Clearing the flag makes a second call harmless, such as the destructor's after an
            // explicit close.
            LoggedOn = false;
        }
    } catch (...) {
        // The data module reports its own failures; closing goes on regardless.
        DataConnected = false;
        // Cleared after a failure too, so that the destructor does not repeat the attempt.
        LoggedOn = false;
    }
}

}  // namespace rendo::app
