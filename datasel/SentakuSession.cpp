/*
 * Carries out the selection dialog's decisions on the system settings and the data module, and
 * hands back outcomes for display. A choice passes the row's own tests first and the folder check
 * last; an accepted folder, like one just created, ends in Chosen, which puts the row's paths into
 * SystemDef. Close saves the DataPath it finds there, so it has to run after the choice or the
 * cancel. Describe and StoreDetails serve the details dialog: one builds its content, the other
 * stores its result.
 */
#include "datasel/SentakuSession.h"

#include <filesystem>
#include <system_error>

#include "datasel/DataCheck.h"
#include "datasel/DataListMaintenance.h"
#include "datasel/StateOwner.h"
#include "datasel/DataSentakuCheck.h"
#include "datasel/DataselMessages.h"
#include "db/DataModule.h"
#include "db/SystemDef.h"
#include "platform/OsCalls.h"

namespace rendo::datasel {

namespace {

bool IsServerKind(std::uint8_t kind) { return kind == db::kConnectClientServer || kind == db::kConnectTerminal; }

}  // namespace

TSentakuSession::TSentakuSession(db::TDM& dm, std::uint8_t connectKind) : dm_(dm), connectKind_(connectKind) {}

TChooseOutcome TSentakuSession::Choose(const TDataListRec& rec, bool gridEnabled, bool autoShare) {
    // Reset before any test, so that a flag raised for an earlier row does not carry over into
    // this choice.
    ResetDamagedDataFlag();
    // Tested before the damage mark: a row that is both not fetched and marked damaged gets the
    // fetch message.
    if (NeedsSharedFetch(rec, connectKind_, autoShare))
        return {TChooseKind::Refused, msg::kSharedNotFetched, db::MsgIcon::Information};
    // A damaged row is not chosen; the user is told why.
    if (rec.DATA_STATUS == 1) return {TChooseKind::Refused, msg::kDamagedNotChosen, db::MsgIcon::Warning};
    // The empty outcome is Stay with no message, so the dialog remains open and shows nothing.
    if (!F12HasFunction(&rec, gridEnabled, connectKind_, autoShare)) return {};
    switch (CheckDataFolder(dm_, rec.LocalPath)) {
        case TFolderCheck::Accepted: return Chosen(rec);
        case TFolderCheck::Damaged: return {TChooseKind::MarkDamaged, {}, db::MsgIcon::None};
        case TFolderCheck::NoData: return {TChooseKind::AskCreate, msg::kNoDataCreate, db::MsgIcon::Question};
        case TFolderCheck::Rejected:
        case TFolderCheck::Blank: break;
    }
    return {};
}

TChooseOutcome TSentakuSession::CreateAndChoose(const TDataListRec& rec) {
    std::error_code ec;
    // The error code is not looked at: the row is chosen whether or not the folder could be made.
    std::filesystem::create_directories(platform::PathFromUtf8(rec.LocalPath), ec);
    return Chosen(rec);
}

TChooseOutcome TSentakuSession::Chosen(const TDataListRec& rec) {
    db::TSystemDef& sd = db::SystemDef();
    sd.DataPath = rec.LocalPath;
    sd.SelectedListPath = rec.PASNAME;
    return {TChooseKind::Chosen, {}, db::MsgIcon::None};
}

std::string_view TSentakuSession::Cancelled(std::string_view openingPath) {
    // The same trimmed path is checked and then stored, so DataPath never gets the trailing
    // separator back.
    const std::string opening = WithoutTrailingSeparator(openingPath);
    switch (CheckDataFolder(dm_, opening)) {
        case TFolderCheck::Accepted:
            db::SystemDef().DataPath = opening;
            // The restored path was not picked from a row, so no list path may remain beside it.
            db::SystemDef().SelectedListPath.clear();
            return {};
        case TFolderCheck::NoData: return msg::kPreviousDeleted;
        default: return {};
    }
}

void TSentakuSession::Close(const TDataListConditions& conditions, int sortColumn, bool descending,
                            std::int32_t dataPlace) {
    TSentakuMemory& memory = SentakuMemory();
    // The search conditions only: the caller's conditions hold for its own
    // launch, not for the next one.
    memory.Conditions = conditions;
    memory.SortColumn = sortColumn;
    memory.Descending = descending;
    // Outside the server kinds the place is written as 0, whatever the caller passes. The settings
    // must be filled in before fnPutSysDef, which comes last.
    dm_.SysDefRec.Settings[std::string(kDataPlaceKey)] = IsServerKind(connectKind_) ? dataPlace : 0;
    dm_.SysDefRec.DataDir = db::SystemDef().DataPath;
    dm_.fnPutSysDef();
}

TSyosaiContent TSentakuSession::Describe(TDataSentakuListCtl& list, TDataSentakuRec& entry, bool& markedDamaged) {
    markedDamaged = false;
    const bool hasPeriod = !entry.Rec.KISHU.IsZero() || !entry.Rec.KIMATU.IsZero();
    // A row without a period or already marked damaged skips the check. Any answer other than 1
    // marks the row, and the source is loaded afterwards so that the details are built from the
    // changed entry.
    if (hasPeriod && entry.Rec.DATA_STATUS != 1 &&
        dm_.CheckDataDamage(db::SystemDef().ServerHost, entry.Rec.LocalPath, false, false) != 1) {
        entry.Rec.DATA_STATUS = 1;
        RefreshDataListRow(dm_, list, entry);
        markedDamaged = true;
    }
    return BuildSyosaiContent(LoadSyosaiSource(dm_, entry.Rec));
}

void TSentakuSession::StoreDetails(TDataSentakuListCtl& list, TDataListRec& rec, const TSyosaiResult& result) {
    // Copied first because StoreDataListName receives rec by non-const reference, while the clear
    // at the end must address the folder the state was read from.
    const std::string folder = rec.LocalPath;
    const std::int32_t state = CheckDataState(dm_, folder, true, false);
    TStoreNameRequest request;
    request.Name = result.ListName;
    request.UpdateLock = result.UpdateLock ? 1 : 0;
    request.StateIsFree = IsFreeState(state, connectKind_);
    request.ClearState = result.ClearState;
    StoreDataListName(dm_, list, rec, request);
    if (result.ClearState && connectKind_ == db::kConnectStandalone) ClearStateLeftBehind(folder);
}

void TSentakuSession::SetAutoShare(bool on) { dm_.SysDefRec.Reserve4Options[0] = on; }

}  // namespace rendo::datasel
