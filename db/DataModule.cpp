#include "db/DataModule.h"

#include "platform/OsCalls.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "db/DataModuleInternal.h"
#include "db/DataModuleMessages.h"
#include "db/DateUtil.h"
#include "db/FbServices.h"
#include "db/Folders.h"
#include "db/IscErrorText.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "platform/RemotePath.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"

namespace rendo::db {

using detail::Format;
using detail::OrDefault;

namespace {

constexpr const char* kLocalHost = "127.0.0.1";
constexpr const char* kLocalAdmin = "SYSDBA";
// isc_insufficient_svc_privileges: the attachment list asked for by an
// account that is not the administrator.
constexpr std::int64_t kAttachmentsNeedAdministrator = 335544790;

TDM* g_dm = nullptr;
thread_local TDM* t_dm = nullptr;
std::atomic<bool> g_fatal{false};
TTerminateHandler g_terminate;

[[noreturn]] void DefaultTerminate() { std::exit(2); }

// Can return: DefaultTerminate exits the process, but an installed handler may come back. Code
// after a ReportDbError call must therefore still behave sensibly, as the FatalDbError test in
// fnAccDatConnected does.
void Terminate() {
    if (g_terminate) {
        g_terminate();
    } else {
        DefaultTerminate();
    }
}

// The data list's part until it installs its own: nothing to write.
class NoDataInfoLink final : public IDataInfoLink {
public:
    void DatasetOpened(TDM&, const std::string&) override {}
    void DatasetClosing(TDM&, const std::string&, bool, bool) override {}
};
// Stands in for a missing link, so dataInfoLink_ is never null and its callers need no test.
// Static storage lets it outlive a module created later on the stack or heap.
NoDataInfoLink g_noLink;

std::string TimeText(const TDateTime& t) {
    return Format("%04d/%02u/%02u %02d:%02d:%02d", t.date.Year(), t.date.Month(), t.date.Day(), t.hour, t.minute,
                  t.second);
}

// A log line holds one record: line breaks inside a field become blanks.
std::string OneLine(std::string_view s) {
    // Works on a copy and replaces character by character, so the length stays the same and a CR
    // LF pair becomes two blanks.
    std::string r(s);
    std::replace(r.begin(), r.end(), '\r', ' ');
    std::replace(r.begin(), r.end(), '\n', ' ');
    return r;
}

// Appends to a log, or replaces a file whole.
bool WriteText(const std::filesystem::path& file, const std::string& text, bool append) {
    // The two modes fail differently: replacing throws and is turned into false here, while
    // appending leaves its failure in the stream state. Callers see a plain bool either way.
    if (!append) {
        try {
            platform::ReplaceFile(file, text);
            return true;
        } catch (const platform::EReplaceFileError&) {
            return false;
        }
    }
    // Binary mode keeps "\n" as a single byte on Windows too, so appended records have the same
    // line ends on each platform.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << text;
    // Closed before the state is read, because buffered text may reach the disk only now; a full
    // disk would otherwise be noticed after the result was decided.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

namespace detail {

// For short pieces only: the result is cut to 511 bytes plus the terminator. Texts of open length,
// such as the engine's message, are joined with std::string by the callers. Arguments must match
// the format exactly, and a std::string cannot be passed.
std::string Format(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string OrDefault(std::string_view value, const std::string& fallback) {
    return value.empty() ? fallback : std::string(value);
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Process-wide state

TDataCheckHook& DataCheckHook() {
    // A local static is built on first use, so a hook can be installed even from another unit's
    // static initialisation.
    static TDataCheckHook hook;
    return hook;
}

bool FatalDbError() noexcept { return g_fatal; }
void ResetFatalDbError() noexcept { g_fatal = false; }
void SetTerminateHandler(TTerminateHandler handler) { g_terminate = std::move(handler); }

TDM& DM() {
    TDM* const dm = CurrentDM();
    if (dm == nullptr) throw std::logic_error("the data module has not been created");
    return *dm;
}

TDM* CurrentDM() noexcept { return t_dm != nullptr ? t_dm : g_dm; }

TThreadDataModule::TThreadDataModule(TDM& dm) : previous_(t_dm) { t_dm = &dm; }
TThreadDataModule::~TThreadDataModule() { t_dm = previous_; }

// ---------------------------------------------------------------------------
// Construction

TDM::TDM()
    : IBTransactionDEF(IBDatabaseDEF, fb::TTransactionKind::ReadCommitted),
      IBTransactionDAT(IBDatabaseDAT, fb::TTransactionKind::ReadCommitted),
      IBTransactionDATSS(IBDatabaseDAT, fb::TTransactionKind::Snapshot),
      IBTransactionDATStable(IBDatabaseDAT, fb::TTransactionKind::TableStable),
      IBTransactionDAT_Thread(IBDatabaseDAT, fb::TTransactionKind::ReadCommitted),
      IBTransactionZEN(IBDatabaseZEN, fb::TTransactionKind::ReadCommitted),
      IBTransactionZENStable(IBDatabaseZEN, fb::TTransactionKind::TableStable),
      IBTransFileMan(IBFileMan, fb::TTransactionKind::ReadCommitted),
      IBQSysDefGet(IBDatabaseDEF, IBTransactionDEF),
      IBQSysDefPut(IBDatabaseDEF, IBTransactionDEF),
      QueryDef(IBDatabaseDEF, IBTransactionDEF),
      IBSQLDEF(IBDatabaseDEF, IBTransactionDEF),
      IBQACC1(IBDatabaseDAT, IBTransactionDAT),
      IBQACC2(IBDatabaseDAT, IBTransactionDAT),
      IBQACC3(IBDatabaseDAT, IBTransactionDAT),
      IBStoredProcPUTEVENT(IBDatabaseDEF, IBTransactionDEF),
      IBSQL1(IBDatabaseZEN, IBTransactionZEN),
      IBQueryFileMan(IBFileMan, IBTransFileMan),
      IBSQLFileMan(IBFileMan, IBTransFileMan),
      dataInfoLink_(&g_noLink) {
    // The dataset has five transactions here; the read-committed one becomes its default, and the
    // snapshot, table-stable and thread ones have to be named by whoever wants them.
    IBDatabaseDEF.SetDefaultTransaction(&IBTransactionDEF);
    IBDatabaseDAT.SetDefaultTransaction(&IBTransactionDAT);
    IBDatabaseZEN.SetDefaultTransaction(&IBTransactionZEN);
    IBDatabaseZEN.Params() = {"lc_ctype=SJIS_0208"};
    IBFileMan.SetDefaultTransaction(&IBTransFileMan);
    IBStoredProcPUTEVENT.SetSQL("EXECUTE PROCEDURE SP_SETEVENT(:EVENTNO,:OPCODE,:TXT)");
    IBSQL1.SetParamCheck(false);
    // The first module wins. A second one works as an object but DM() keeps returning the first.
    if (g_dm == nullptr) g_dm = this;
}

TDM::~TDM() {
    // The test matters when a second module exists: destroying that one must not unregister the
    // first.
    if (g_dm == this) g_dm = nullptr;
}

// The link is borrowed, not owned. Its owner must pass nullptr here before destroying it, or the
// next open or close would call a dead object.
void TDM::SetDataInfoLink(IDataInfoLink* link) { dataInfoLink_ = link != nullptr ? link : &g_noLink; }

// ---------------------------------------------------------------------------
// Connections

std::string TDM::DatabaseName(std::string_view host, std::string_view folder, std::string_view file) {
    const std::string path = platform::JoinRemotePath(folder, file);
    if (ConnectKind() != kConnectStandalone && host != kLocalHost) return std::string(host) + ":" + path;
    return path;
}

// Expects a closed database, which the callers see to, and lets exceptions from Open travel so
// that each caller chooses its own report.
bool TDM::ConnectDatabase(fb::TIBDatabase& db, std::string_view host, std::string_view folder, std::string_view file) {
    const TSystemDef& sd = SystemDef();
    db.SetSQLDialect(3);
    // Settings are appended below, so without this a reconnect would pile a second user name and
    // password on the first.
    db.Params().clear();
    db.SetDatabaseName(DatabaseName(host, folder, file));
    db.Params().push_back("user_name=" + sd.DbUser);
    db.Params().push_back("password=" + sd.DbPassword);
    db.Params().push_back("lc_ctype=SJIS_0208");
    db.Open();
    return db.Connected();
}

bool TDM::fnAccDefConnected(std::string_view host, bool reportErrors) {
    // An open connection is accepted as it is; `host` is not compared with the one it was opened
    // on. To change servers, the caller has to close it first.
    if (IBDatabaseDEF.Connected()) return true;
    const TSystemDef& sd = SystemDef();
    try {
        return ConnectDatabase(IBDatabaseDEF, OrDefault(host, sd.ServerHost), sd.LocalDataDir,
                               ProductConstants().DataDefFile);
    } catch (const fb::EIBError& e) {
        // A bare throw passes on the original exception object, so the caller still sees the error
        // codes. EIBError has its own handler because ReportDbError needs those codes for the log.
        if (!reportErrors) throw;
        ReportDbError(e, msg::kWhereAccDefConnected, msg::kAccDefConnectFailed);
    } catch (const std::exception& e) {
        if (!reportErrors) throw;
        ShowErrorDetail(msg::kAccDefConnectFailed, e.what(), MsgIcon::Error);
    }
    return false;
}

bool TDM::fnFileManConnected(std::string_view host) {
    if (IBFileMan.Connected()) return true;
    const TSystemDef& sd = SystemDef();
    const std::string file = "xrfileman.fdb";
    std::error_code ec;
    // Tested only in stand-alone kind, where the path is on this machine; otherwise it belongs to
    // the server and the attempt to connect decides. With `ec` the test does not throw on a file
    // system error and the file counts as absent.
    if (ConnectKind() == kConnectStandalone &&
        !std::filesystem::exists(platform::PathFromUtf8(platform::JoinRemotePath(sd.LocalDataDir, file)), ec)) {
        return false;
    }
    try {
        return ConnectDatabase(IBFileMan, OrDefault(host, sd.ServerHost), sd.LocalDataDir, file);
    } catch (const std::exception&) {
        return false;
    }
}

bool TDM::fnAccDatConnected(std::string_view host, std::string_view folder, bool writeInfo) {
    const TSystemDef& sd = SystemDef();
    const std::string h = OrDefault(host, sd.ServerHost);
    const std::string f = OrDefault(folder, sd.DataPath);
    try {
        const bool parked = !parkedDataset_.empty() && IBDatabaseDAT.Connected() &&
                            parkedDataset_ == DatabaseName(h, f, ProductConstants().DataFile);
        parkedDataset_.clear();
        if (!parked) {
            exportLookups_.clear();
            if (IBDatabaseDAT.Connected()) CloseDataset();
            ConnectDatabase(IBDatabaseDAT, h, f, ProductConstants().DataFile);
        }
        if (writeInfo) dataInfoLink_->DatasetOpened(*this, f);
        return IBDatabaseDAT.Connected();
    } catch (const fb::EIBError& e) {
        if (e.IsFileNameNotNameable()) {
            // Never tried: the dataset is as sound as before. Logged as a
            // failed open is; the message alone says what to rename.
            ReportDbError(e, msg::kWhereAccDatConnected, "");
            ShowErrorDetail(e.Message(), "", MsgIcon::Error);
            return false;
        }
        if (e.IsPermission()) {
            // Read-only, immutable or another user's file: the dataset is as
            // sound as before, and its state is left as it is.
            ReportDbError(e, msg::kWhereAccDatConnected,
                          std::string(msg::kAccDatNoPermission) + DatabaseName(h, f, ProductConstants().DataFile));
            return false;
        }
        ReportDbError(e, msg::kWhereAccDatConnected, msg::kAccDatConnectFailed);
        // A file in use is not damaged; after a fatal error nothing more runs.
        if (!e.IsFileInUse() && !FatalDbError()) CheckDataDamage(h, f, false, true);
    } catch (const std::exception& e) {
        ShowErrorDetail(msg::kAccDatConnectFailed, e.what(), MsgIcon::Error);
    }
    return false;
}

int TDM::AccDatDisconnect(std::string_view folder, bool writeInfo, bool updateList) {
    const std::string f = OrDefault(folder, SystemDef().DataPath);
    const bool list = LaunchMode() != kLaunchByProgram1 && updateList;
    if (writeInfo || list) {
        try {
            dataInfoLink_->DatasetClosing(*this, f, writeInfo, list);
        } catch (const fb::EIBError& e) {
            ReportDbError(e, "TDM.AccDatDisconnect", "");
        } catch (const std::exception& e) {
            ShowErrorDetail(e.what(), "", MsgIcon::Error);
        }
    }
    if (exportReads_ > 0 && !writeInfo && !updateList && IBDatabaseDAT.Connected()) {
        // A look before the open (its state, its description): the open
        // that follows within the export takes this attachment and what
        // was read on it.
        parkedDataset_ = IBDatabaseDAT.DatabaseName();
        return 1;
    }
    exportLookups_.clear();
    parkedDataset_.clear();
    try {
        if (IBDatabaseDAT.Connected()) CloseDataset();
    } catch (const fb::EIBError& e) {
        ReportDbError(e, "TDM.AccDatDisconnect", "");
    }
    IBDatabaseDAT.Params().clear();
    return 1;
}

void TDM::CloseDataset() {
    // What a held transaction read is ended in order before the detach.
    for (fb::TIBTransaction* tr : {&IBTransactionDAT, &IBTransactionDATSS}) {
        if (tr->Held() && tr->InTransaction()) {
            try {
                tr->Commit();
            } catch (const fb::EIBError&) {
                // The detach below rolls it back; its error says what is wrong.
            }
        }
    }
    IBDatabaseDAT.Close();
}

void TDM::EndExportReads() noexcept {
    for (fb::TIBTransaction* tr : {&IBTransactionDAT, &IBTransactionDATSS, &IBTransactionDEF}) {
        // One held for the whole process stays so.
        if (tr == &IBTransactionDEF && defHeldBefore_) continue;
        tr->SetHeld(false);
        if (tr->InTransaction()) {
            try {
                tr->Commit();
            } catch (const fb::EIBError&) {
                try {
                    tr->Rollback();
                } catch (const fb::EIBError&) {
                    // The connection is gone: nothing to end.
                }
            }
        }
    }
    exportLookups_.clear();
    if (!parkedDataset_.empty()) {
        parkedDataset_.clear();
        try {
            if (IBDatabaseDAT.Connected()) IBDatabaseDAT.Close();
        } catch (const fb::EIBError&) {
            // Detached all the same.
        }
        IBDatabaseDAT.Params().clear();
    }
}

TExportReads::TExportReads(TDM& dm) : dm_(dm) {
    if (dm_.exportReads_++ > 0) return;
    dm_.defHeldBefore_ = dm_.IBTransactionDEF.Held();
    dm_.IBTransactionDAT.SetHeld(true);
    dm_.IBTransactionDATSS.SetHeld(true);
    dm_.IBTransactionDEF.SetHeld(true);
}

TExportReads::~TExportReads() {
    if (--dm_.exportReads_ == 0) dm_.EndExportReads();
}

bool TDM::AccDatInConnection(int which, std::string_view host, bool keepConnection, std::string_view folder) {
    if (platform::IsBlank(folder, platform::kSpaceTabLineBreak)) return false;
    const TSystemDef& sd = SystemDef();
    const std::string h = OrDefault(host, sd.ServerHost);
    const bool remote = ConnectKind() != kConnectStandalone && h != kLocalHost;
    const std::string path =
        platform::JoinRemotePath(folder, which == 0 ? ProductConstants().DataDefFile : ProductConstants().DataFile);
    fb::TIBDatabase& db = which == 0 ? IBDatabaseDEF : IBDatabaseDAT;
    // Only the server's administrator may list the attachments (the list is
    // asked for without a role): for any other account the server refuses,
    // which the account's name tells before asking. A refusal all the same
    // is remembered for the run; neither is said: the question has no
    // answer, and the caller takes the dataset as not attached.
    if (remote && (attachmentsRefused_ || platform::AsciiUpper(sd.DbUser) != kLocalAdmin)) return false;
    bool reconnect = false;
    bool result = false;
    try {
        std::string target;
        if (remote) {
            target = platform::AsciiLower(ServerLongToShortFileName(path));
        } else {
            std::error_code ec;
            // A file that is not there is attached by nobody.
            if (!std::filesystem::exists(platform::PathFromUtf8(path), ec)) return false;
            target = platform::AsciiLower(ToShortPath(path));
        }
        if (!keepConnection && db.Connected()) {
            db.Close();
            reconnect = true;
        }
        // The list of attachments is for administrators only. The engine in
        // this process checks no password (the file's permissions guard the
        // data), so locally the administrator's name is used; a server needs
        // a database account with the administrator role.
        const TServiceTarget svc{remote ? h : std::string(), remote ? sd.DbUser : std::string(kLocalAdmin),
                                 sd.DbPassword};
        for (const std::string& name : AttachedDatabaseFiles(svc)) {
            if (platform::AsciiLower(name) == target) result = true;
        }
    } catch (const fb::EIBError& e) {
        if (remote && e.IBErrorCode() == kAttachmentsNeedAdministrator) {
            attachmentsRefused_ = true;
        } else {
            ReportDbError(e, msg::kWhereAccDatInConnection, msg::kAccDatInConnectionFailed);
        }
        result = false;
    } catch (const std::exception& e) {
        ShowErrorDetail(msg::kAccDatInConnectionFailed, e.what(), MsgIcon::Error);
        result = false;
    }
    if (reconnect) {
        try {
            db.Open();
        } catch (const fb::EIBError& e) {
            ReportDbError(e, msg::kWhereAccDatInConnection, msg::kAccDatInConnectionFailed);
        }
    }
    return result;
}

bool TDM::AccDatDropDatabase(std::string_view host, std::string_view folder) {
    const TSystemDef& sd = SystemDef();
    const std::string h = OrDefault(host, sd.ServerHost);
    const std::string path = platform::JoinRemotePath(OrDefault(folder, sd.DataPath), ProductConstants().DataFile);
    try {
        // The component may be attached to a different folder's dataset; the drop acts on whatever
        // is open, so the connection must be remade for the path built above.
        if (IBDatabaseDAT.Connected()) IBDatabaseDAT.Close();
        IBDatabaseDAT.SetSQLDialect(3);
        IBDatabaseDAT.Params() = {"user_name=" + sd.DbUser, "password=" + sd.DbPassword, "lc_ctype=SJIS_0208"};
        // Unlike every other connection, any host counts here, 127.0.0.1 too.
        IBDatabaseDAT.SetDatabaseName(ConnectKind() != kConnectStandalone ? h + ":" + path : path);
        IBDatabaseDAT.Open();
        IBDatabaseDAT.DropDatabase();
        IBDatabaseDAT.Params().clear();
        return true;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereAccDatDropDatabase, msg::kAccDatDropFailed);
    } catch (const std::exception& e) {
        ShowErrorDetail(msg::kAccDatDropFailed, e.what(), MsgIcon::Error);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Error reports

std::string TDM::LogHeaderLine() const {
    const TSystemDef& sd = SystemDef();
    // A database connected over the server is named with its host already.
    const std::string& name = IBDatabaseDAT.DatabaseName();
    const std::string& host = sd.ServerHost;
    const bool hostNamed = !host.empty() && name.size() > host.size() && name.compare(0, host.size(), host) == 0 &&
                           name[host.size()] == ':';
    return TimeText(Now()) + "," + OneLine(sd.ComputerName) + "," + std::to_string(sd.OperatorCode) +
           ",Serial=" + OneLine(sd.SerialText) + ",AppVer=" + OneLine(AppVersion) +
           ",DBName=" +
           (hostNamed ? OneLine(platform::EscapeInvalidUtf8(name))
                      : OneLine(host) + ":" + OneLine(platform::EscapeInvalidUtf8(name))) +
           ",DataVer=" + OneLine(DataVersion);
}

void TDM::ReportDbError(const fb::EIBError& error, std::string_view where, std::string_view message) {
    if (!g_fatal) {
        const auto code = static_cast<std::int32_t>(error.IBErrorCode());
        const std::int32_t sqlCode = error.SQLCode();
        const std::string description = GetIscErrorText(code, sqlCode);
        const std::string lines = LogHeaderLine() + "\n" + "Error=" + std::string(where) + " [" + std::to_string(code) +
                                  "] (" + std::to_string(sqlCode) + ") " + description + "," +
                                  OneLine(error.Message()) + "\n";
        const std::string& logDir = SystemDef().LogDir;
        if (!logDir.empty()) {
            // A log that cannot be written is not reported on its own. The
            // workers of a group run write it one at a time.
            static std::mutex logMutex;
            const std::lock_guard<std::mutex> lock(logMutex);
            WriteText(platform::PathFromUtf8(logDir) / (std::string(msg::kErrLogBase) + ".log"), lines, true);
            WriteText(platform::PathFromUtf8(logDir) / (std::string(msg::kErrLogBase) + ".txt"), lines, false);
        }

        std::string text(message);
        if (error.IsConnectionLost()) {
            g_fatal = true;
            text = msg::kNetworkLost;
        } else if (error.IsInternalInconsistency()) {
            g_fatal = true;
            text = description + msg::kFatalEnding;
        }
        if (!text.empty()) {
            if (g_fatal) {
                if (ConnectKind() == kConnectStandalone) text += msg::kNoAutoStore;
                Messages().Show(text, MsgIcon::Error, MsgButtons::Ok);
            } else {
                ShowErrorDetail(text, Format(msg::kIbxErrorCode, code) + "\r" + error.Message() + "\r" + description,
                                MsgIcon::Error);
            }
        }
    }
    if (g_fatal) Terminate();
}

// Separate from ReportDbError: it neither reads nor sets the fatal flag and does not end the
// program. The box is shown before the files are written, so the report's time is when the user
// closed it, if Show waits for that.
void TDM::ShowIBError(const fb::EIBError& error, std::string_view caption) {
    const TSystemDef& sd = SystemDef();
    const auto code = static_cast<std::int32_t>(error.IBErrorCode());
    const std::string description = GetIscErrorText(code, error.SQLCode());
    const std::string shown = std::string(caption) + "\r" + Format(msg::kShowIBErrorCodes, code, error.SQLCode()) +
                              "\r" + error.Message() + "\r\r" + description;
    Messages().Show(shown, MsgIcon::Error, MsgButtons::Ok);

    // Built again rather than reused from the box: the box breaks lines with "\r", the file with
    // "\n", and here the engine's message is flattened to one line.
    std::string text = std::string(caption) + "\n" + Format(msg::kShowIBErrorCodes, code, error.SQLCode()) + "\n" +
                       OneLine(error.Message()) + "\n\n" + description + "\n";
    text += "PG_VERSION[" + AppVersion + "]\n";
    text += "DB_VERSION[" + DataVersion + "]\n";
    text += "Serial[" + sd.SerialText + "]\n";
    text += "Server[" + sd.ServerHost + "]\n";
    text += "DatabaseName[" + IBDatabaseDAT.DatabaseName() + "]\n";
    text += TimeText(Now()) + "\n" + sd.ComputerName + "\n" + std::to_string(sd.OperatorCode) + "\n";
    // The program's parent folder is often not writable for the user here;
    // then the log folder keeps the report.
    for (const std::string& folder : {sd.ProgramParentDir, sd.LogDir}) {
        if (folder.empty()) continue;
        const std::filesystem::path dir = platform::PathFromUtf8(folder);
        // The replaced file doubles as the test of whether the folder can be written. The first
        // folder that accepts it also gets the appended history, and the loop stops, so one report
        // does not land in both places.
        if (WriteText(dir / msg::kFbErrorTxt, text, false)) {
            WriteText(dir / msg::kFbErrorLog, text, true);
            break;
        }
    }
}

void TDM::ShowErrorDetail(std::string_view message, std::string_view detail, MsgIcon icon) {
    if (message.empty() && detail.empty()) return;
    if (detail.empty()) {
        Messages().Show(message, icon, MsgButtons::Ok);
        return;
    }
    // The detail travels as its own argument; the message only gains the heading that introduces
    // it.
    Messages().Show(std::string(message) + "\r\r" + msg::kDetailHeading, icon, MsgButtons::Ok, detail);
}

}  // namespace rendo::db
