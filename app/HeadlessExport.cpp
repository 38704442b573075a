#include "app/HeadlessExport.h"

#include <iterator>
#include <mutex>
#include <exception>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include "app/AppMessages.h"
#include "app/GroupExport.h"
#include "platform/OsCalls.h"
#include "app/InstanceGuard.h"
#include "app/OutputGuard.h"
#include "app/ServerSettings.h"
#include "app/Shell.h"
#include "app/Summary.h"
#include "app/TextFormat.h"
#ifdef RENDO_WITH_FILE_VIEW
#include "fileview/FileView.h"
#endif
#include "corptax/HojinZeiKabunusiSihonHendouKeisansyo.h"
#include "corptax/StoredAssignments.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/StateOwner.h"
#include "db/ProductConstants.h"
#include "db/fb/SqlTrace.h"
#include "db/DataModuleMessages.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "platform/OwnTemporaries.h"
#include "platform/Text.h"
#include "platform/PrivateTemp.h"
#include "platform/ReplaceFile.h"
#include "platform/TerminationSignals.h"

namespace rendo::app {
namespace {

// The remembered settings' folder once the start-up has set it (empty
// before), for the end on a signal.
std::mutex settingsFolderMutex;
std::string settingsFolder;

void NoteSettingsFolder(const std::string& folder) {
    const std::lock_guard<std::mutex> lock(settingsFolderMutex);
    settingsFolder = folder;
}

std::string SettingsFolder() {
    const std::lock_guard<std::mutex> lock(settingsFolderMutex);
    return settingsFolder;
}

// The private copy of the server settings that earlier versions made for
// --host and --system-dir (it holds the password); the settings now stay in
// memory, but a copy a killed run of those versions left is still removed.
constexpr const char* kServerSettingsCopy = "rendo-export-server.ini";

// The server settings of the command line for the logon only, held in
// memory: the installation's settings file stays as it is, and its password
// is never copied anywhere.
class TServerSettingsOverride {
public:
    TServerSettingsOverride(const std::string& host, const std::optional<std::string>& sysDir) {
        if (host.empty() && !sysDir) return;
        db::TSystemDef& sd = db::SystemDef();
        const char* section = host.empty() ? "LOCAL" : "SERVER";
        // The usual case: the installation's file says so already.
        const TServerSection stored = ReadServerSection(platform::PathFromUtf8(sd.ServerIniFile), section);
        if ((host.empty() || stored.HostName == host) && (!sysDir || stored.SysDir == *sysDir)) return;
        db::TServerSettingsOverride given;
        if (!host.empty()) given.HostName = host;
        given.SysDir = sysDir;
        sd.ServerIniOverride = given;
    }
    ~TServerSettingsOverride() { db::SystemDef().ServerIniOverride.reset(); }
    TServerSettingsOverride(const TServerSettingsOverride&) = delete;
    TServerSettingsOverride& operator=(const TServerSettingsOverride&) = delete;
};

// The folders of the data list, read once a run (the list's folders do not
// change while it runs).
std::optional<std::vector<std::string>> listFolders;

// Whether `file` could be a dataset's database or information file of a
// folder not yet looked at: one of their names (as given, or of the file a
// link leads to), or a file that is there and is not recognisably an
// earlier file of ours. A scheduled export replacing its own earlier file,
// the usual case, thus needs no read of the list.
bool MayBeBooksOfTheList(const std::filesystem::path& file) {
    const db::TProductConstants& pc = db::ProductConstants();
    const auto booksName = [&pc](const std::filesystem::path& f) {
        const std::string name = platform::AsciiUpper(platform::Utf8FromPath(f.filename()));
        return name == platform::AsciiUpper(pc.DataFile) || name == platform::AsciiUpper(pc.DataIniFile);
    };
    if (booksName(file)) return true;
    if (!platform::FileIdentityOf(file)) return false;
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(file, ec);
    if (ec || booksName(real)) return true;
    std::ifstream in(real, std::ios::binary);
    std::string start(5, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    if (in.bad()) return true;
    start.resize(static_cast<std::size_t>(in.gcount()));
    return !(start.empty() || start == "<?xml" || start == "%PDF-");
}

}  // namespace

std::vector<std::string> DataListFolders(TRendoShell& shell) {
    if (listFolders) return *listFolders;
    std::vector<std::string> folders;
    if (shell.DataModule) {
        db::TDM& dm = *shell.DataModule;
        datasel::TDataSentakuListCtl list(dm);
        const std::uint8_t kind = db::ConnectKind();
        const bool serverKind = kind == db::kConnectClientServer || kind == db::kConnectTerminal;
        list.SetDataPlace(serverKind ? dm.SysDefRec.SettingInt(kDataPlaceKey) : 0);
        if (list.Execute(0, 1, "", false)) {
            const auto add = [&folders](const datasel::TDataListRec& r) {
                for (const std::string& f : {r.LocalPath, r.PASNAME})
                    if (!platform::IsBlank(f)) folders.push_back(f);
            };
            for (const datasel::TDataSentakuRec& p : list.Parents()) {
                add(p.Rec);
                for (const datasel::TDataListRec& c : p.Children) add(c);
            }
            for (const datasel::TDataListRec& c : list.Children()) add(c);
        }
    }
    listFolders = folders;
    return folders;
}

std::vector<std::filesystem::path> ProtectedFiles(TRendoShell& shell, const THeadlessOptions& o,
                                                  const THeadlessEnvironment& env, const std::string& folder,
                                                  const std::filesystem::path& target) {
    const db::TSystemDef& sd = db::SystemDef();
    std::vector<std::string> folders = {folder, sd.DataPath};
    // Any dataset of the list, not only the one exported: read only when
    // the target could be one of their files.
    if (MayBeBooksOfTheList(target)) {
        for (std::string& f : DataListFolders(shell)) folders.push_back(std::move(f));
    }
    std::vector<std::filesystem::path> files =
        FilesOfTheRun(env.Executable, sd.LocalDataDir, folders, o.AssignmentsFile);
    // Every database and information file of the system folder (the file
    // manager's database beside the system database, ...).
    if (!sd.LocalDataDir.empty()) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(platform::PathFromUtf8(sd.LocalDataDir), ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string ext = platform::AsciiUpper(platform::Utf8FromPath(it->path().extension()));
            if (ext == ".FDB" || ext == ".INI") files.push_back(it->path());
        }
    }
    if (o.DatasetsFile) files.push_back(platform::PathFromUtf8(*o.DatasetsFile));
    // The report, unless it is the file checked.
    if (o.ReportFile) {
        std::error_code ec;
        const std::filesystem::path report = std::filesystem::absolute(platform::PathFromUtf8(*o.ReportFile), ec);
        if (ec || report != target) files.push_back(platform::PathFromUtf8(*o.ReportFile));
    }
    if (const std::optional<std::string> trace = platform::EnvironmentVariable(db::fb::kSqlTraceVariable);
        trace && !trace->empty())
        files.push_back(platform::PathFromUtf8(*trace));
    return files;
}

namespace {

// The output must not be any file the run reads or writes: the books as
// opened and every other dataset's of the list, the settings, the logs,
// the run's other files.
bool OutputIsNoFileOfTheRun(TRendoShell& shell, const std::filesystem::path& output, const std::string& folder,
                            const THeadlessOptions& o, const THeadlessEnvironment& env) {
    return CheckOutputIsNoFileOfTheRun(output, ProtectedFiles(shell, o, env, folder, output));
}

int ExitOf(int makeResult) {
    switch (makeResult) {
        case kMakeWritten: return kExitWritten;
        case kMakeStopped: return kExitStopped;
        default: return kExitFailed;
    }
}

// The PDF's place: none of the files the output may not be either (the
// books of every dataset of the list among them), nor the output file.
bool PdfIsNoFileOfTheRun(TRendoShell& shell, const std::filesystem::path& pdf, const std::filesystem::path& output,
                         const std::string& folder, const THeadlessOptions& o, const THeadlessEnvironment& env) {
    std::vector<std::filesystem::path> files = ProtectedFiles(shell, o, env, folder, pdf);
    files.push_back(output);
    return CheckPdfPath(pdf, files);
}

int Run(const THeadlessOptions& o, const THeadlessEnvironment& env) {
#ifndef RENDO_WITH_FILE_VIEW
    if (o.Preview) {
        db::Messages().Show(msg::kPreviewNotAvailable, db::MsgIcon::Error, db::MsgButtons::Ok);
        return kExitFailed;
    }
#endif
    std::error_code ec;
    const std::filesystem::path output = std::filesystem::absolute(platform::PathFromUtf8(o.Output), ec);
    if (ec || !CheckOutputPath(output)) return kExitFailed;
    std::optional<std::filesystem::path> pdf;
    if (!o.Pdf.empty()) {
        if (!PdfAvailable(env)) return kExitFailed;
        pdf = std::filesystem::absolute(platform::PathFromUtf8(o.Pdf), ec);
        if (ec || !CheckPdfPath(*pdf, {output})) return kExitFailed;
    }
    if (o.AssignmentsFile && !std::filesystem::is_regular_file(platform::PathFromUtf8(*o.AssignmentsFile), ec)) {
        db::Messages().Show(msg::kAssignmentsMissing, db::MsgIcon::Error, db::MsgButtons::Ok, *o.AssignmentsFile);
        return kExitFailed;
    }
    if (o.AssignmentsFile) {
        try {
            corptax::CheckAssignmentsFileSize(platform::PathFromUtf8(*o.AssignmentsFile));
        } catch (const corptax::EAssignmentsFileTooLarge& e) {
            db::Messages().Show(e.what(), db::MsgIcon::Error, db::MsgButtons::Ok);
            return kExitFailed;
        }
    }

    const std::optional<platform::TInstanceLock> guard = AcquireInstanceGuard();
    if (!guard) return kExitFailed;
    // No other run of this user is writing them while the guard is held.
    RemoveRunTemporaries(output);
    if (pdf) RemoveRunTemporaries(*pdf);

    TRendoShell shell(env.Progress != nullptr ? *env.Progress : SilentProgress());
    if (!StartAndLogOn(shell, o, env)) return kExitFailed;
    // The settings folders are known now.
    RemoveRunTemporaries(output);
    if (pdf) RemoveRunTemporaries(*pdf);
    // The export's reads go on to the close, which describes the dataset in
    // its information file with what the export read.
    const db::TExportReads reads(*shell.DataModule);
    int status = ExportOneDataset(shell, o, env, o.Dataset, output, !o.Quiet, pdf);
    if (status == kExitWritten)
        status = ShowAndPrintWrittenFile(output, o.Preview ? (o.Quiet ? env.Summary : env.Diagnostics) : nullptr, pdf,
                                         env);
    shell.DisconnectDataset();
    return status;
}

}  // namespace

// What a killed run may have left: the half-written copy beside the output
// file and the work files in the private TEMP folder. Never throws.
// Also runs on the signal watch's thread, so it reads the remembered
// settings' folder from the copy the start-up noted, not from the system
// settings the start-up is writing meanwhile.
void RemoveRunTemporaries(const std::filesystem::path& output) noexcept {
    try {
        platform::RemoveLeftTemporaries(output.parent_path(), platform::Utf8FromPath(output.filename()));
        const std::filesystem::path temp = platform::PrivateTempFolder();
        platform::RemoveOwnFile(temp / kServerSettingsCopy);
        // The equity work file's copy being written (and the fixed name
        // earlier versions used for it).
        const std::filesystem::path equity = corptax::EquitySettingsFile();
        platform::RemoveLeftTemporaries(equity.parent_path(), platform::Utf8FromPath(equity.filename()));
        platform::RemoveOwnFile(platform::PathFromUtf8(platform::Utf8FromPath(equity) + ".tmp"));
        // The remembered settings' copy being written.
        if (const std::string iniDir = SettingsFolder(); !iniDir.empty())
            platform::RemoveLeftTemporaries(platform::PathFromUtf8(iniDir), std::string(exp::kIniFileName));
    } catch (const std::exception&) {
        // Nothing of ours can be there when the folder cannot be had.
    }
}

bool StartAndLogOn(TRendoShell& shell, const THeadlessOptions& o, const THeadlessEnvironment& env) {
    shell.StateClearing = {o.ClearState, msg::kStateInUseHintExport};
    if (!shell.FormCreate(env.Executable)) return false;
    if (!shell.InitApplication()) return false;
    NoteSettingsFolder(db::SystemDef().IniDir);
    // The run's reads of the system database in one transaction (its
    // writes, the logon record first, are committed at once).
    shell.DataModule->IBTransactionDEF.SetHeld(true);

    db::TLogonRequest request;
    request.ClientServer = !o.Host.empty();
    request.OpCodeText = o.OperatorCode;
    request.Password = env.Password;
    db::TLogonResult logon = db::TLogonResult::Failed;
    try {
        const TServerSettingsOverride given(o.Host, o.SystemDir);
        logon = shell.Logon(request);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        db::TDM::ShowErrorDetail(msg::kUnexpected, e.what(), db::MsgIcon::Error);
        return false;
    }
    // The dialog would stay open for another try; here the run ends, and
    // says why.
    if (logon == db::TLogonResult::Unanswered) {
        db::Messages().Show(FillFields(db::msg::kLogonFailedEnding, {shell.ComponentName}), db::MsgIcon::Error,
                            db::MsgButtons::Ok, msg::kLogonUnanswered);
    }
    return logon == db::TLogonResult::LoggedOn;
}

int ExportOneDataset(TRendoShell& shell, const THeadlessOptions& o, const THeadlessEnvironment& env,
                     const std::string& folder, const std::filesystem::path& output, bool showSummary,
                     const std::optional<std::filesystem::path>& pdf) {
    if (!OutputIsNoFileOfTheRun(shell, output, folder, o, env)) return kExitFailed;
    if (pdf && !PdfIsNoFileOfTheRun(shell, *pdf, output, folder, o, env)) return kExitFailed;
    // One attachment, one read transaction per database, each lookup once.
    const db::TExportReads reads(*shell.DataModule);

    // Page 2: the dataset, as the selection dialog hands it over.
    if (shell.SelectData(folder) != 1) return kExitFailed;
    if (!OutputIsNoFileOfTheRun(shell, output, folder, o, env)) return kExitFailed;
    if (pdf && !PdfIsNoFileOfTheRun(shell, *pdf, output, folder, o, env)) return kExitFailed;
    // What a killed run left beside the information file it rewrites.
    platform::RemoveLeftTemporaries(platform::PathFromUtf8(db::SystemDef().DataPath),
                                    db::ProductConstants().DataIniFile);
    if (!shell.LoadRendoSettings()) return kExitFailed;
    if (o.AssignmentsFile) {
        // The given assignments stand where the dataset's stored ones were.
        try {
            std::ifstream in(platform::PathFromUtf8(*o.AssignmentsFile), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof()) throw std::runtime_error(*o.AssignmentsFile);
            platform::ReplaceFile(corptax::EquitySettingsFile(), bytes);
        } catch (const std::exception& e) {
            db::TDM::ShowErrorDetail(msg::kAssignmentsMissing, e.what(), db::MsgIcon::Error);
            return kExitFailed;
        }
    }
    if (!shell.LeaveDataPage()) return kExitFailed;

    // Page 3: period and tax.
    const db::TACCINF& a = shell.DataModule->AccInf;
    std::int32_t stno = a.DataStartCell;
    std::int32_t edno = a.DataEndCell;
    if (o.Period) {
        try {
            const TCellRange cells =
                PeriodCells(*o.Period, {a.KISHU, a.SIME, a.KimatuMonthIndex, a.DataStartCell, a.DataEndCell});
            stno = cells.First;
            edno = cells.Last;
        } catch (const EPeriodOutsideYear& e) {
            db::Messages().Show(e.what(), db::MsgIcon::Error, db::MsgButtons::Ok);
            return kExitFailed;
        }
    }
    const TCellRange asked{stno, edno};
    shell.LeavePeriodPage(stno, edno);
    if (o.Period && (stno != asked.First || edno != asked.Last)) {
        // The rules took another period than the one asked for; a script
        // must learn which one the file holds, --quiet or not.
        std::string given = std::to_string(asked.First) + "-" + std::to_string(asked.Last);
        if (o.Period->Form != TPeriodArgument::TForm::Cells) given = o.Period->Text + " = " + given;
        const std::string taken = CalcPeriodText(*shell.Export, stno, edno, a.DataEndCell);
        db::Messages().Show(FillFields(msg::kPeriodRounded, {taken, given}), db::MsgIcon::Information,
                            db::MsgButtons::Ok);
    }
    const bool taxExcluded = o.TaxExcluded.value_or(a.TAXDEFUH == 1);

    // Page 9: the check box starts as the stored assignments left it.
    const bool makeStatement = !o.NoEquity && shell.Export->EquityStatement->SakuseiKubun == 1;
    if (!shell.LeaveEquityPage(makeStatement)) return kExitStopped;

    // Page 4 and the summary.
    TSummaryChoices choices;
    choices.Stno = stno;
    choices.Edno = edno;
    choices.LastCell = a.DataEndCell;
    choices.TaxIncluded = !taxExcluded;
    choices.FileName = platform::Utf8FromPath(output);
    choices.DocumentsDir = shell.DocumentsDir;
    std::vector<std::string> summary;
    if (!shell.LeaveOutputPage(choices, summary)) return kExitFailed;
    if (showSummary && env.Summary != nullptr) {
        for (const std::string& line : summary) *env.Summary << line << '\n';
        env.Summary->flush();
    }

    // A script's finish: the dataset's stored assignments change only with
    // a written file, and every way out ends with an exit status.
    shell.StrictTieOut = o.Strict;
    return ExitOf(shell.Finish(TFinishRules::Script).Make);
}

// --preview and --pdf: the statements of the file as written, read back from
// it once (what went out, not what the engine meant to write). The file
// stays written whatever becomes of them; a view that cannot be read says
// why.
int ShowAndPrintWrittenFile(const std::filesystem::path& output, std::ostream* preview,
                            const std::optional<std::filesystem::path>& pdf, const THeadlessEnvironment& env) {
    if (preview == nullptr && !pdf) return kExitWritten;
#ifdef RENDO_WITH_FILE_VIEW
    fileview::TFileView view;
    try {
        view = fileview::ReadFileView(output);
    } catch (const fileview::EFileViewError& e) {
        db::Messages().Show(e.what(), db::MsgIcon::Error, db::MsgButtons::Ok);
        return pdf ? kExitFailed : kExitWritten;
    }
    if (preview != nullptr) {
        *preview << fileview::FileViewText(view);
        preview->flush();
    }
    if (!pdf) return kExitWritten;
    try {
        env.Pdf->Write(output, *pdf);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        db::Messages().Show(msg::kPdfNotWritten, db::MsgIcon::Error, db::MsgButtons::Ok,
                            platform::Utf8FromPath(*pdf) + "\r" + e.what());
        return kExitFailed;
    }
    return kExitWritten;
#else
    // A build without the file view (the Windows build) refuses --preview
    // and --pdf at the start of the run and never gets here.
    (void)output;
    (void)env;
    return kExitWritten;
#endif
}

bool PdfAvailable(const THeadlessEnvironment& env) {
#ifdef RENDO_WITH_FILE_VIEW
    if (env.Pdf != nullptr) return true;
#else
    (void)env;
#endif
    db::Messages().Show(msg::kPdfNotAvailable, db::MsgIcon::Error, db::MsgButtons::Ok);
    return false;
}

TOutputBefore OutputBeforeRun(const std::filesystem::path& output) noexcept {
    const std::optional<platform::TFileIdentity> id = platform::FileIdentityOf(output);
    if (!id) return {};
    return {true, id->Device, id->Index};
}

int EndOnSignal(int signal, const THeadlessOptions& options, const TOutputBefore& before) noexcept {
    const char* name = platform::SignalName(signal);
    try {
        // Files are put in place under the termination hold this runs in,
        // so the output is either wholly the run's or not touched yet.
        // A group run ends at once: the files written so far are whole, the
        // datasets its workers are on are set back to normal below.
        const TOutputBefore now =
            options.IsGroup() ? TOutputBefore{} : OutputBeforeRun(platform::PathFromUtf8(options.Output));
        if (now.Existed && (!before.Existed || now.Device != before.Device || now.Inode != before.Inode)) {
            db::Messages().Show(FillFields(msg::kInterruptedAfterWrite, {name}), db::MsgIcon::Information,
                                db::MsgButtons::Ok);
            return platform::kCarryOn;
        }
        const bool reset = datasel::ResetMarkedStateAndHold();
        if (options.IsGroup()) {
            RemoveGroupCurrentTemporaries();
        } else {
            std::error_code ec;
            const std::filesystem::path output = std::filesystem::absolute(platform::PathFromUtf8(options.Output), ec);
            if (!ec) RemoveRunTemporaries(output);
        }
        std::string text = FillFields(msg::kInterrupted, {name});
        if (reset) text += "\r" + std::string(msg::kInterruptedStateReset);
        db::Messages().Show(text, db::MsgIcon::Error, db::MsgButtons::Ok);
    } catch (...) {
        // Ends with its status all the same.
    }
    return kExitFailed;
}

int RunHeadlessExport(const THeadlessOptions& options, const THeadlessEnvironment& environment) {
    try {
        return options.IsGroup() ? RunGroupExport(options, environment) : Run(options, environment);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        db::TDM::ShowErrorDetail(msg::kUnexpected, e.what(), db::MsgIcon::Error);
        return kExitFailed;
    }
}

}  // namespace rendo::app
