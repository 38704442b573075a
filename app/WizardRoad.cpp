// The steps of the wizard's pages and its finish, shared by the window and
// rendo-export.

#include <algorithm>
#include <exception>

#include "platform/OsCalls.h"
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "app/AppMessages.h"
#include "app/DatasetState.h"
#include "app/PeriodRules.h"
#include "app/Shell.h"
#include "app/TextFormat.h"
#include "app/Version.h"
#include "balance/AccountConstants.h"
#include "corptax/EquityDefaultAssignment.h"
#include "corptax/StoredAssignments.h"
#include "datasel/DataCheck.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/DataselMessages.h"
#include "db/AccReg.h"
#include "db/MessageService.h"
#include "db/ProductConstants.h"
#include "db/SaveLocation.h"
#include "db/SystemDef.h"
#include "db/fb/EIBError.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "export/DataExportError.h"
#include "export/MojiBunkatu.h"
#include "export/XMLSaveDoc.h"
#include "platform/Cp932.h"
#include "platform/ReplaceFile.h"
#include "platform/RemotePath.h"
#include "platform/Text.h"

namespace rendo::app {
namespace {

constexpr std::string_view kWhereLoadRendoSettings = "TForm1.LoadRendoSettings";
constexpr std::string_view kWhereSaveRendoSettings = "TForm1.SaveRendoSettings";

// The overview kinds such as "HJ_G" do not match, so the equity steps below are skipped for them.
bool HasEquityPage(std::string_view kind) { return kind == "HJ" || kind == "RC"; }

db::MsgAnswer Ask(std::string_view text) {
    return db::Messages().Show(text, db::MsgIcon::Question, db::MsgButtons::OkCancel);
}

void Warn(std::string_view text) { db::Messages().Show(text, db::MsgIcon::Warning, db::MsgButtons::Ok); }

// The first entry of a list without an assignment, as the page names it.
std::string UnassignedText(std::string_view listWord, const std::string& name) {
    return std::string(listWord) + "\"" + exp::RemoveSpaces(name) + "\"" + std::string(msg::kUnassignedTail) + "\r\r" +
           std::string(msg::kUnassignedHint) + "\r";
}

// The work file is an ini file: CP932 as every new ini file, unless the
// text holds a character CP932 cannot, which then keeps it UTF-8 rather
// than lose it. Replaced whole, so that a reader never sees half of it, and
// not synced: every run writes it from the dataset before reading it.
void WriteWorkFile(const std::filesystem::path& file, const std::string& text) {
    const platform::EncodeResult cp932 = platform::EncodeCp932(text);
    platform::ReplaceFile(file, cp932.unmappable == 0 ? cp932.bytes : text, platform::TNewFileMode::FromUmask,
                          platform::TDurability::Scratch);
}

// The data types the selection dialog lists for the export's selection
// mode: 1 corporations and medical corporations, 2 individuals, 0 any.
bool IsOfferedDataType(std::int32_t selectMode, std::int32_t dataType) {
    switch (selectMode) {
        case 1: return dataType == corptax::kDataTypeCorporation || dataType == corptax::kDataTypeMedical;
        case 2: return dataType == corptax::kDataTypeIndividual;
        default: return true;
    }
}

}  // namespace

TRendoShell::TRoundEnd TRendoShell::RefuseDataset(std::string_view question) {
    db::TSystemDef& sd = db::SystemDef();
    const bool again = Ask(question) == db::MsgAnswer::Ok;
    // Closed under its own folder before the folder is forgotten, so that
    // its information file is set back to normal.
    if (DataConnected) {
        DataModule->AccDatDisconnect(sd.DataPath, true, false);
        DataConnected = false;
    }
    // A working copy fetched for this round goes back whatever the answer:
    // nothing of it is used.
    if (db::LaunchMode() == db::kLaunchStandalone) StoreSharedData(DataModule->SysDefRec.AutoShareData());
    if (again) return TRoundEnd::Again;
    sd.DataPath.clear();
    return TRoundEnd::Stop;
}

void TRendoShell::DisconnectDataset() {
    if (!DataConnected || !DataModule->IBDatabaseDAT.Connected()) return;
    DataModule->AccDatDisconnect(db::SystemDef().DataPath, true, false);
    DataConnected = false;
}

void TRendoShell::CloseDataset() {
    if (!DataConnected) return;
    db::TSystemDef& sd = db::SystemDef();
    DataModule->AccDatDisconnect(sd.DataPath, true, false);
    DataConnected = false;
    if (db::LaunchMode() == db::kLaunchStandalone) StoreSharedData(DataModule->SysDefRec.AutoShareData());
}

int TRendoShell::ChangeDataset(const TSelectionLaunch& launch) {
    // Closed before the dialog opens: while the dialog runs, its list
    // maintenance opens and closes datasets through the same data module,
    // and the closing must write the information file of this folder, not
    // of the one chosen next.
    CloseDataset();
    return SelectData(launch);
}

int TRendoShell::SelectData(const TSelectionLaunch& launch) {
    db::TSystemDef& sd = db::SystemDef();
    PrevDataPath = sd.DataPath;
    for (bool first = true;; first = false) {
        int result = 0;
        if (launch && launch() == 1) {
            result = 1;
        } else if (!first) {
            sd.DataPath = PrevDataPath;
        }
        if (platform::IsBlank(sd.DataPath)) {
            sd.DataPath.clear();
            return result;
        }
        switch (OpenChosenDataset(result == 1)) {
            case TRoundEnd::Usable: return result;
            case TRoundEnd::Stop: return 0;
            case TRoundEnd::Again: break;
        }
    }
}

int TRendoShell::SelectData(std::string_view folder) {
    db::TSystemDef& sd = db::SystemDef();
    CloseDataset();
    PrevDataPath = sd.DataPath;
    sd.DataPath = std::string(platform::Trim(folder));
    if (platform::IsBlank(sd.DataPath)) {
        sd.DataPath.clear();
        Warn(msg::kNoDataSelected);
        return 0;
    }
    // No dialog to open again: a refusal ends the selection either way.
    if (OpenChosenDataset(true) == TRoundEnd::Usable) return 1;
    sd.DataPath.clear();
    return 0;
}

TRendoShell::TRoundEnd TRendoShell::OpenChosenDataset(bool chosen) {
    db::TSystemDef& sd = db::SystemDef();
    db::TDM& dm = *DataModule;
    sd.DataPath = std::string(platform::Trim(sd.DataPath));
    if (!CheckDatasetState(dm, sd.ServerHost, sd.DataPath, StateClearing)) {
        sd.DataPath.clear();
        return TRoundEnd::Stop;
    }
    {
        datasel::TDataSentakuListCtl list(dm);
        datasel::TDataSentakuListCtl::TSharePath share;
        if (!list.ConvLocalPathToSharePath(sd.DataPath, share)) {
            if (Ask(msg::kSharePathAsk) == db::MsgAnswer::Ok) {
                sd.DataPath = PrevDataPath;
                return TRoundEnd::Again;
            }
            sd.DataPath.clear();
            return TRoundEnd::Stop;
        }
    }
    // Refused with a warning that says the dialog opens again. The folder
    // a cancelled dialog left is not tried again: cancelling would only
    // bring the same warning and the dialog back for ever.
    if (ReceiveSharedData(dm.SysDefRec.AutoShareData()) != 1) {
        if (!chosen) {
            sd.DataPath.clear();
            return TRoundEnd::Stop;
        }
        sd.DataPath = PrevDataPath;
        return TRoundEnd::Again;
    }

    bool opened = false;
    {
        // The notice goes before any question is asked.
        TProgressScope progress(progress_, msg::kProgressConnectCaption, msg::kProgressConnectText);
        DataConnected = dm.fnAccDatConnected(sd.ServerHost, sd.DataPath, true);
        // The information file says "in use" once the database opened, also
        // when writing it failed afterwards.
        if (!DataConnected && dm.IBDatabaseDAT.Connected()) {
            DataConnected = true;
        } else if (DataConnected) {
            opened = dm.fnGetAccInfo();
        }
    }
    if (!opened) return RefuseDataset(msg::kConnectFailedAsk);
    // The engine's layout constants follow the dataset just opened.
    balance::SetupAccountConstants(dm.AccInf.MedicalMode);
    if (!IsOfferedDataType(Export->SelectMode, dm.AccInf.DATATYPE)) {
        db::Messages().Show(std::string(msg::kDataTypeNotOffered) +
                                std::string(Export->SelectMode == 2 ? msg::kOfferIndividuals : msg::kOfferCorporations),
                            db::MsgIcon::Warning, db::MsgButtons::Ok);
        CloseDataset();
        sd.DataPath.clear();
        return TRoundEnd::Stop;
    }
    if (!dm.HasDataRight()) return RefuseDataset(msg::kNoRightAsk);
    const std::string version = dm.fnGetDataBaseVer();
    if (!IsVersionSufficient(version, Export->RequiredVer)) {
        return RefuseDataset(std::string(msg::kDataVersionAsk1) + Export->RequiredVer +
                             std::string(msg::kDataVersionAsk2));
    }
    return TRoundEnd::Usable;
}

// Works on the folder SelectData has just put into DataPath, before anything is connected. 1 lets
// the selection go on; anything else stops it, and the reason has been shown here unless
// KyoyuDataDown returned a value of its own.
int TRendoShell::ReceiveSharedData(bool automatic) {
    const db::TSystemDef& sd = db::SystemDef();
    if (db::LaunchMode() != db::kLaunchStandalone || db::ConnectKind() != db::kConnectStandalone) return 1;
    datasel::TDataSentakuListCtl list(*DataModule);
    datasel::TDataSentakuListCtl::TSharePath share;
    if (!list.ConvLocalPathToSharePath(sd.DataPath, share)) {
        Warn(msg::kSharePathFetch);
        return 0;
    }
    // Only NETDRIVE 1 with KYOYULOCK 0 goes on to the fetch. StoreSharedData asks for KYOYULOCK 1,
    // so the two methods never act on the same state.
    if (share.NETDRIVE != 1 || share.KYOYULOCK != 0) return 1;
    if (!automatic) {
        Warn(msg::kSharedNotFetched);
        return 0;
    }

    int fetched = 0;
    datasel::TDataSentakuRec entry;
    {
        TProgressScope progress(progress_, msg::kProgressReceiveCaption, msg::kProgressReceiveText);
        try {
            list.GetSharedDataRecord(sd.DataPath, entry);
            fetched = list.KyoyuDataDown(entry, true);
        } catch (const std::bad_alloc&) {
            // std::bad_alloc is a std::exception, so without this clause the handler below would
            // turn it into a warning. The other methods order their handlers alike for the same
            // reason.
            throw;
        } catch (const std::exception& e) {
            progress_.Hide();
            Warn(e.what());
            return 0;
        }
    }
    std::error_code ec;
    // A reported 1 is believed only when the data file is really in the folder. The error_code
    // overload makes a path that cannot be examined count as missing instead of throwing.
    if (fetched == 1 &&
        std::filesystem::is_regular_file(
            platform::PathFromUtf8(platform::JoinRemotePath(sd.DataPath, db::ProductConstants().DataFile)), ec)) {
        return 1;
    }
    if (fetched != 0 && fetched != 1) return fetched;
    // Paths keep their case here: the working copy is remembered as it is.
    PrevDataPath = entry.Rec.LocalPath;
    db::Messages().Show(
        datasel::msg::kShareUnreachable, db::MsgIcon::Information, db::MsgButtons::Ok,
        std::string(msg::kSharePathDetail) + (entry.Rec.PASNAME.empty() ? share.Path : entry.Rec.PASNAME));
    return 0;
}

// The callers here close the dataset first and keep DataPath until this returns. The order of the
// tests matters: the damage flag gives 0 even when `automatic` is false, and an empty DataPath
// gives 1 before either is looked at.
int TRendoShell::StoreSharedData(bool automatic) {
    const db::TSystemDef& sd = db::SystemDef();
    if (db::LaunchMode() != db::kLaunchStandalone || db::ConnectKind() != db::kConnectStandalone ||
        sd.DataPath.empty()) {
        return 1;
    }
    if (datasel::DamagedDataFlag()) return 0;
    if (!automatic) return 1;
    datasel::TDataSentakuListCtl list(*DataModule);
    datasel::TDataSentakuListCtl::TSharePath share;
    if (!list.ConvLocalPathToSharePath(sd.DataPath, share)) {
        Warn(msg::kSharePathStore);
        return 0;
    }
    if (share.NETDRIVE != 1 || share.KYOYULOCK != 1) return 1;

    TProgressScope progress(progress_, msg::kProgressStoreCaption, msg::kProgressStoreText);
    try {
        datasel::TDataSentakuRec entry;
        if (list.GetSharedDataRecord(sd.DataPath, entry) != 1) {
            // No entry of this group to store it under.
            progress_.Hide();
            Warn(msg::kSharePathStore);
            return 0;
        }
        // A damaged dataset or member must not overwrite the shared copy.
        bool sound = DataModule->CheckDataDamage(sd.ServerHost, entry.Rec.LocalPath, false, true) == 1;
        // entry.Rec is checked before its children and the first failure ends the loop, so a
        // damaged second child leaves the third unchecked and nothing is stored.
        for (const datasel::TDataListRec& child : entry.Children) {
            if (!sound) break;
            sound = DataModule->CheckDataDamage(sd.ServerHost, child.LocalPath, false, true) == 1;
        }
        if (sound) return list.KyoyuDataUp(entry, true);
        progress_.Hide();
        db::Messages().Show(msg::kSharedStoreDamaged, db::MsgIcon::Information, db::MsgButtons::Ok,
                            msg::kSharedStoreDamagedDetail);
        return 0;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        progress_.Hide();
        Warn(e.what());
        return 0;
    }
}

// The stored text goes from the dataset into the work file, is filtered, and stays there for
// LeaveDataPage to pick up; so this has to run after SelectData and before LeaveDataPage. Other
// kinds have no assignments and succeed at once.
bool TRendoShell::LoadRendoSettings() {
    if (!HasEquityPage(Export->Kind)) return true;
    db::TDM& dm = *DataModule;
    try {
        // Assignments an older release kept in the facility master move into
        // the dataset's settings once. A failed read is no reason to stop.
        std::string old;
        {
            db::fb::TIBTransactionGuard guard(dm.IBTransactionDAT);
            try {
                db::fb::TIBSQL q(dm.IBDatabaseDAT, dm.IBTransactionDAT);
                q.SetSQL("SELECT XSTR7 FROM SISETUMST WHERE SCODE=' '");
                q.ExecQuery();
                for (; !q.Eof(); q.Next())
                    old = q.FieldByName("XSTR7").IsNull() ? std::string() : q.FieldByName("XSTR7").AsString();
                q.Close();
            } catch (const db::fb::EIBError&) {
                old.clear();
            }
            guard.Commit();
        }
        if (old.find(msg::kOldAssignmentsMark) != std::string::npos) {
            // Stored first, emptied second: when storing throws, the facility master still holds
            // the assignments and the next load finds them again.
            db::PutAccRegBlob(dm, msg::kRendoGroup, msg::kRendoKey, msg::kRendoType, old);
            db::fb::TIBTransactionGuard guard(dm.IBTransactionDAT);
            db::fb::TIBSQL q(dm.IBDatabaseDAT, dm.IBTransactionDAT);
            q.SetSQL("UPDATE SISETUMST SET XSTR7='' WHERE SCODE=' '");
            q.ExecQuery();
            q.Close();
            guard.Commit();
        }
        std::string text;
        db::GetAccRegBlob(dm, msg::kRendoGroup, msg::kRendoKey, text);
        const std::filesystem::path file = corptax::EquitySettingsFile();
        // The stored lines with the work file's line ends.
        std::string lines;
        // At a last line without a line end, find gives npos, which min cuts to the text's size.
        // "a\nb" becomes "a\r\nb\r\n"; "a\n" becomes "a\r\n" without an extra blank line, and an
        // empty text gives an empty file.
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            lines.append(text, start, end - start).append("\r\n");
            start = end + 1;
        }
        WriteWorkFile(file, lines);
        // Whatever else an earlier store let in goes now and is not stored
        // again; a text that holds nothing else is not written twice.
        const std::string known = corptax::KnownAssignmentsText(file, nullptr);
        if (known != lines) WriteWorkFile(file, known);
        return true;
    } catch (const db::fb::EIBError& e) {
        dm.ReportDbError(e, kWhereLoadRendoSettings, "");
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        db::TDM::ShowErrorDetail(e.what(), "", db::MsgIcon::Error);
    }
    return false;
}

bool TRendoShell::SaveRendoSettings() {
    if (!HasEquityPage(Export->Kind)) return true;
    db::TDM& dm = *DataModule;
    try {
        const std::filesystem::path file = corptax::EquitySettingsFile();
        // Comes before the file is read for its text. No result is looked at, so a refusal can
        // arrive only as an exception; it then ends in the handlers below, before the dataset's
        // settings are written.
        corptax::CheckAssignmentsFileSize(file);
        // Only the keys of this dataset's entries: the dataset's settings
        // are read whole by every later export.
        const std::string text = corptax::KnownAssignmentsText(file, Export->EquityStatement.get());
        db::PutAccRegBlob(dm, msg::kRendoGroup, msg::kRendoKey, msg::kRendoType, text);
        return true;
    } catch (const db::fb::EIBError& e) {
        dm.ReportDbError(e, kWhereSaveRendoSettings, "");
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        db::TDM::ShowErrorDetail(e.what(), "", db::MsgIcon::Error);
    }
    return false;
}

// Copies AccInf, filled during SelectData, into the export object and so overwrites what an
// earlier pass through the later pages had put there, such as the cells and the tax choice;
// BuildSummary sets those again.
bool TRendoShell::LeaveDataPage() {
    const db::TSystemDef& sd = db::SystemDef();
    if (sd.DataPath.empty() || !DataConnected) {
        Warn(msg::kNoDataSelected);
        return false;
    }
    const db::TACCINF& a = DataModule->AccInf;
    corptax::THojinZeiDataExport& e = *Export;
    e.DataPath = sd.DataPath;
    e.KomonsakiName = a.SHOUGOU.Text();
    e.Nendo = a.NENDO;
    e.Kishu = a.KISHU;
    e.Kimatu = a.KIMATU;
    e.Sime = a.SIME;
    e.CalcStart = a.DataStartCell;
    e.CalcEnd = a.DataEndCell;
    e.LastCell = a.DataEndCell;
    e.TaxExcluded = a.TAXDEFUH;
    e.TaxKanni = a.TAXKANNI;
    e.TaxJigyou = a.TAXJIGYOU;
    e.Tumiage = 0;
    e.DataType = a.DATATYPE;
    e.CodeType = a.CODETYPE;
    // Data type 2 gives 1, changed to 3 by code type 2 and to 4 by code type 4; other data types
    // keep 0.
    e.SyotokuSyurui = 0;
    if (a.DATATYPE == 2) {
        e.SyotokuSyurui = 1;
        if (a.CODETYPE == 2) e.SyotokuSyurui = 3;
        if (a.CODETYPE == 4) e.SyotokuSyurui = 4;
    }
    if (!HasEquityPage(e.Kind)) return true;

    // The equity page: a medical corporation makes no statement and sees
    // only the notice.
    equityNotice_ = a.DATATYPE == corptax::kDataTypeMedical;
    if (equityNotice_) return true;
    try {
        // The work file must already hold this dataset's assignments, which LoadRendoSettings puts
        // there; otherwise those of an earlier run could be used.
        return corptax::PrepareEquityAssignments(*DataModule, *e.EquityStatement, corptax::EquitySettingsFile());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& ex) {
        db::TDM::ShowErrorDetail(ex.what(), "", db::MsgIcon::Error);
        return false;
    }
}

void TRendoShell::LeavePeriodPage(std::int32_t& stno, std::int32_t& edno) {
    const db::TACCINF& a = DataModule->AccInf;
    // The panel ends no range after the year's closing cell, the one right
    // after its last month: in a year shorter than twelve months the rules'
    // whole year (cell 15) is that cell.
    const auto onPanel = [&](std::int32_t cell) { return std::min(cell, a.DataEndCell); };
    edno = onPanel(edno);
    if (!HasEquityPage(Export->Kind)) return;
    const TPeriodChoice c = ApplyEquityPeriodRules(a.DataStartCell, a.KAISINO, stno, edno);
    if (c.MidYearNotice) db::Messages().Show(msg::kMidYearLeaving, db::MsgIcon::Information, db::MsgButtons::Ok);
    stno = c.Stno;
    edno = onPanel(c.Edno);
}

bool TRendoShell::LeaveEquityPage(bool makeStatement) {
    corptax::THojinZeiKabunusiSihonHendouKeisansyo& s = *Export->EquityStatement;
    // Starts from 0 so that a statement chosen earlier and now dropped is not made. After a
    // refusal below the value stays 1 until the page is left again, when it is decided anew.
    s.SakuseiKubun = 0;
    if (equityNotice_ || !makeStatement) return true;
    s.SakuseiKubun = 1;
    // Kamoku is searched before Jiyuu and only the first gap is named; empty lists pass.
    for (const auto& row : s.Kamoku) {
        if (row.WariateName.empty()) {
            Warn(UnassignedText(msg::kUnassignedKamoku, row.Name));
            return false;
        }
    }
    for (const auto& row : s.Jiyuu) {
        if (row.WariateName.empty()) {
            Warn(UnassignedText(msg::kUnassignedJiyuu, row.Name));
            return false;
        }
    }
    return true;
}

bool TRendoShell::LeaveOutputPage(const TSummaryChoices& choices, std::vector<std::string>& summary) {
    const std::string& file = choices.FileName;
    // A name that ends in a separator (on Windows a backslash as well as
    // "/") names a folder, not a file.
    if (file.empty() || !platform::PathFromUtf8(file).has_filename()) {
        Warn(msg::kNoExportFile);
        return false;
    }
    const std::filesystem::path folder = platform::PathFromUtf8(file).parent_path();
    if (!folder.empty() && folder == platform::PathFromUtf8(db::SystemDriveRoot())) {
        const std::string root = db::SystemDriveRoot();
        Warn(FillFields(msg::kSystemDriveRoot, {root}) + "\r" + std::string(msg::kSystemDriveRootHint) + "\r");
        return false;
    }
    summary = BuildSummary(*Export, choices, DataModule->AccInf.DataStartCell, DataModule->AccInf.DataEndCell);
    SummaryLines = summary;
    return true;
}

int TRendoShell::MakeIntermediateFile() {
    // The file's name is UTF-8 text: a path only through PathFromUtf8 (on
    // Windows a narrow path would read it in another code page).
    return app::MakeIntermediateFile([this] { Export->WriteExportFile(platform::PathFromUtf8(Export->ExportFile)); },
                                     progress_);
}

void TRendoShell::TieOutBeforeSave(const exp::TXmlSaveDoc& doc, TFinishRules rules) {
    // Kept before any decision, so the figures stay readable in TieOutChecks after a stop too.
    TieOutChecks = Export->TieOutOf(doc);
    const std::string warning = corptax::TieOutWarning(TieOutChecks);
    if (warning.empty()) return;
    // The warning is read without the notice over it.
    progress_.Hide();
    // StrictTieOut has no effect under these rules; the answer decides, and anything but Yes stops
    // the finish.
    if (rules == TFinishRules::Wizard) {
        const std::string text = warning + "\r\r" + std::string(msg::kTieOutAsk);
        if (db::Messages().Show(text, db::MsgIcon::Warning, db::MsgButtons::YesNoDefaultNo) == db::MsgAnswer::Yes) {
            return;
        }
        // The exception leaves through WriteExportFile, which calls this before saving, so no file
        // is written.
        throw ETieOutStopped();
    }
    if (StrictTieOut) {
        db::Messages().Show(warning + "\r" + std::string(msg::kTieOutStrict), db::MsgIcon::Error, db::MsgButtons::Ok);
        throw ETieOutStopped();
    }
    db::Messages().Show(warning, db::MsgIcon::Warning, db::MsgButtons::Ok);
}

std::optional<std::string> TRendoShell::PreviewFile() {
    if (HasEquityPage(Export->Kind)) Export->EquityStatement->WriteAssignments(corptax::EquitySettingsFile());
    std::string bytes;
    // The lambda fills `bytes` by reference; they are handed out only when the result is
    // kMakeWritten, so a build that broke off never reaches the page.
    if (app::MakeIntermediateFile([this, &bytes] { bytes = Export->MakeExportDocument().SaveToBytes(); }, progress_) !=
        kMakeWritten) {
        return std::nullopt;
    }
    return bytes;
}

TFinishOutcome TRendoShell::Finish(TFinishRules rules) {
    TFinishSteps steps;
    TieOutChecks.clear();
    steps.WriteFile = [this, rules] {
        Export->WriteExportFile(platform::PathFromUtf8(Export->ExportFile),
                                [this, rules](const exp::TXmlSaveDoc& doc) {
                                    // After a fatal database error what was read may be
                                    // short (a run that goes on to its end writes nothing).
                                    if (db::FatalDbError())
                                        throw exp::EDataExportError(std::string(msg::kEndedByFatalDbError), "",
                                                                    exp::kExportErrAggregate);
                                    TieOutBeforeSave(doc, rules);
                                });
    };
    if (HasEquityPage(Export->Kind)) {
        steps.WriteAssignments = [this] { Export->EquityStatement->WriteAssignments(corptax::EquitySettingsFile()); };
        steps.SaveSettings = [this] { return SaveRendoSettings(); };
    }
    return RunFinish(rules, steps, progress_, HasCaller, ResultCode);
}

}  // namespace rendo::app
