/*
 * Brings data-list entries in step with the dataset folders behind them. A refresh walks the rows,
 * checks that each database file is there, then refills the entry from the dataset's information
 * or resets it to an empty slot, and writes it through the list object. Stand-alone, the
 * information comes from opening the dataset itself and a combined dataset has its members
 * rebuilt; for server kinds it is read without opening the dataset. Storing a name goes the other
 * way: the dataset takes it first, and the entry and information file follow only if that
 * succeeded.
 */
#include "datasel/DataListMaintenance.h"

#include "platform/OsCalls.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "datasel/DataselMessages.h"
#include "db/DataModule.h"
#include "db/DateText.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"
#include "platform/RemotePath.h"
#include "platform/SjisText.h"
#include "platform/Text.h"

namespace rendo::datasel {
namespace {

bool IsSlotName(std::string_view name) { return name == msg::kFreeSlotName || name == msg::kNewSlotName; }

// The error_code overload keeps a bad or unreachable path from throwing; it counts as no database
// file.
bool HoldsDatabase(std::string_view folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(
        platform::PathFromUtf8(platform::JoinRemotePath(folder, db::ProductConstants().DataFile)), ec);
}

// The information of a dataset folder refreshed from the dataset itself,
// and written back into its information file. False when the dataset does
// not open or cannot be described (the failure has been reported or
// logged).
bool DescribeFromDataset(db::TDM& dm, std::string_view folder, TDataInfomationRec& rec) {
    TDataInfomation info(dm);
    try {
        info.ReadIniFile("", folder, rec);
    } catch (const platform::EIniFileError&) {
        rec = TDataInfomationRec{};  // written again below from the dataset
    }
    if (!dm.fnAccDatConnected("", folder, false)) return false;
    bool described = false;
    try {
        info.GetDataInfoRec(rec);
        described = true;
    } catch (const db::fb::EIBError& e) {
        dm.ReportDbError(e, msg::kWhereDataListRefresh, "");
    } catch (const std::runtime_error&) {
        // ACCDEF1 without its row: not a dataset this list can describe.
    }
    // Reached after success and after both caught errors, so a dataset that opened is closed again
    // before its information file is written.
    dm.AccDatDisconnect(folder, false, false);
    if (!described) return false;
    try {
        info.WriteIniFile(folder, rec);
    } catch (const platform::EIniFileError&) {
        // The list is refreshed all the same; the file is read again next time.
    }
    return true;
}

// The members of a combined dataset made again from its subfolders.
void RebuildMembers(db::TDM& dm, TDataSentakuListCtl& list, TDataSentakuRec& row) {
    const TDataListRec& parent = row.Rec;
    // The old members are kept aside because their list names are looked up below, after the
    // records have been deleted.
    const TDataListArray old = std::move(row.Children);
    row.Children.clear();
    TDataListRec all = parent;
    all.ROWNO = 0;
    list.DeleteDataListChildRecord(all);
    std::int32_t rowNo = 0;
    for (const std::filesystem::path& folder : DatabaseSubfolders(parent.LocalPath)) {
        TDataListRec member;
        member.REC = parent.REC;
        member.ROWNO = ++rowNo;
        member.GROUPID = parent.GROUPID;
        member.GASSAN = kGassanMember;
        member.NETDRIVE = parent.NETDRIVE;
        // A working copy registers the share's path, so the subfolder name is appended to the
        // parent's PASNAME; otherwise the local folder itself is registered.
        member.PASNAME = parent.NETDRIVE == 1
                             ? platform::JoinRemotePath(parent.PASNAME, platform::Utf8FromPath(folder.filename()))
                             : platform::Utf8FromPath(folder);
        ComputeLocalPath(member, db::SystemDef().LocalDataDir);
        // ComputeLocalPath can set NETDRIVE to 0 when the path equals PASNAME, so the parent's
        // value is put back.
        member.NETDRIVE = parent.NETDRIVE;
        // Names are matched by folder, not by number: if the folder of member 1 is gone, the
        // former member 2 becomes 1 and still keeps its name.
        for (const TDataListRec& before : old) {
            if (before.PASNAME == member.PASNAME) member.ENTTEXT = before.ENTTEXT;
        }
        TDataInfomationRec info;
        if (DescribeFromDataset(dm, member.LocalPath, info)) {
            RefillFromInformation(member, info);
        } else {
            if (member.ENTTEXT.empty()) member.ENTTEXT = std::string(msg::kDamagedDataName);
            member.DATA_STATUS = 1;
        }
        // RefillFromInformation has set GASSAN from the member's own information and may have set
        // KYOYULOCK, so both are forced back to what a member of this parent must carry.
        member.GASSAN = kGassanMember;
        member.KYOYULOCK = parent.KYOYULOCK;
        // Replaces the plain name left by the refill; the second member named ABC shows as "02
        // ABC".
        member.DispName = MemberDispName(rowNo, member.ENTTEXT);
        list.UpdateDataListRecord(member, true);
        row.Children.push_back(std::move(member));
    }
    row.ChildCount = static_cast<std::int32_t>(row.Children.size());
}

}  // namespace

// The list name is saved around DescribeEntry, so whatever that call puts in ENTTEXT does not
// replace the user's name. PeriodText has to follow it, being built from the dates just filled in.
void RefillFromInformation(TDataListRec& entry, const TDataInfomationRec& info) {
    const std::string name = entry.ENTTEXT;
    TDataInfomation::DescribeEntry(info, entry);
    entry.ENTTEXT = name;
    entry.PeriodText = db::PeriodRangeText(entry.KISHU, entry.KIMATU);
    // The version text, or the version itself where the information holds
    // no text for it; a row whose version nobody knows keeps its text.
    if (!info.VERSION2.empty()) {
        entry.VER_TEXT = info.VERSION2;
    } else if (info.VerMajor > 0) {
        entry.VER_TEXT = TDataInfomation::VersionText(info);
    }
    const db::TSystemDef& sd = db::SystemDef();
    // OPCODE carries the group in front of the operator: with group 2, 20015 gives operator 15.
    entry.DATALOCK = info.STATUS == kStatusDataLocked ? info.OPCODE - sd.GroupNo * 10000 : 0;
    if (info.SHARE_STATUS == kShareTakenOut && info.SHARE_OPCODE == sd.OperatorCode) entry.KYOYULOCK = 1;
    entry.UPDATE_LOCK = info.UPDATE_LOCK;
    entry.GASSAN = info.GASSANKBN;
    if (entry.ENTTEXT.empty() || (entry.NETDRIVE == 1 && IsSlotName(entry.ENTTEXT))) entry.ENTTEXT = entry.SHOUGOU;
    entry.DispName = entry.ENTTEXT;
}

// Built in a fresh record, so any field not copied here falls back to its default, including a
// damage mark and GASSAN. NETDRIVE is restored after ComputeLocalPath, which may clear it, because
// the slot name and KYOYULOCK depend on it.
void ResetToEmptySlot(TDataListRec& entry) {
    TDataListRec slot;
    slot.REC = entry.REC;
    slot.ROWNO = entry.ROWNO;
    slot.GROUPID = entry.GROUPID;
    slot.PASNAME = entry.PASNAME;
    slot.NETDRIVE = entry.NETDRIVE;
    slot.NENDO = 1;
    ComputeLocalPath(slot, db::SystemDef().LocalDataDir);
    slot.NETDRIVE = entry.NETDRIVE;
    if (slot.NETDRIVE == 1) {
        slot.ENTTEXT = std::string(msg::kFreeSlotName);
        slot.KYOYULOCK = 1;
    }
    slot.DispName = slot.ENTTEXT;
    entry = std::move(slot);
}

void RefreshDataListRow(db::TDM& dm, TDataSentakuListCtl& list, TDataSentakuRec& row) {
    TDataListRec& entry = row.Rec;
    const bool markedDamaged = entry.DATA_STATUS == 1;
    // A copy, since resetting the entry recomputes LocalPath.
    const std::string folder = entry.LocalPath;

    if (list.ConnectKind() != db::kConnectStandalone) {
        TDataInfomation info(dm);
        info.SetConnectKind(list.ConnectKind());
        // The server says whether the database file is there: a row whose
        // dataset is gone becomes an empty slot; one the server holds but
        // does not open keeps its row.
        if (!dm.ServerFileOperation("FEXIST", platform::JoinRemotePath(folder, db::ProductConstants().DataFile), "")) {
            // A nameless row already counts as an empty slot, so nothing is written.
            if (entry.ENTTEXT.empty()) return;
            ResetToEmptySlot(entry);
            row.Children.clear();
            row.ChildCount = 0;
            list.UpdateDataListRecord(entry, true);
            return;
        }
        TDataInfomationRec rec;
        // Without usable information the row stays exactly as it was, rather than being refilled
        // with blanks.
        if (!info.ReadIniFile("", folder, rec) || rec.STATUS == kStatusNone) return;
        RefillFromInformation(entry, rec);
        if (markedDamaged) entry.DATA_STATUS = 1;
        list.UpdateDataListRecord(entry, true);
        return;
    }

    if (!HoldsDatabase(folder)) {
        // A blank folder is skipped because it names no place to delete from; a failed delete is
        // ignored through the error code.
        if (entry.NETDRIVE != 1 && !platform::IsBlank(folder)) {
            std::error_code ec;
            std::filesystem::remove(platform::PathFromUtf8(TDataInfomation::IniFileName(folder)), ec);
        }
        if (entry.ENTTEXT.empty()) return;
        // A member has no slot of its own to keep, so its record is deleted instead of being
        // reset.
        if (entry.IsMember()) {
            list.DeleteDataListChildRecord(entry);
            return;
        }
        ResetToEmptySlot(entry);
        row.Children.clear();
        row.ChildCount = 0;
        list.UpdateDataListRecord(entry, true);
        return;
    }

    TDataInfomationRec rec;
    if (DescribeFromDataset(dm, folder, rec)) {
        RefillFromInformation(entry, rec);
        if (markedDamaged) entry.DATA_STATUS = 1;
        list.UpdateDataListRecord(entry, true);
        // GASSAN is the value just refilled from the dataset, so a dataset that has become
        // combined gets its members in this same pass.
        if (entry.GASSAN == 1 || entry.GASSAN == 2) RebuildMembers(dm, list, row);
    } else if (dm.DamageCheckOn()) {
        entry.DATA_STATUS = 1;
        list.UpdateDataListRecord(entry, true);
    }
}

std::string RefreshProgressText(std::size_t rowIndex) {
    char text[128];
    std::snprintf(text, sizeof text, msg::kRefreshRowProgress, static_cast<int>(rowIndex + 1));
    return text;
}

bool RefreshDataList(db::TDM& dm, TDataSentakuListCtl& list, TDataSentakuRecArray& rows,
                     const TRefreshProgress& progress) {
    if (list.ConnectKind() != db::kConnectStandalone) {
        try {
            list.RenumberDataList();
        } catch (const db::fb::EIBError& e) {
            dm.ReportDbError(e, msg::kWhereDataListRefresh, msg::kDataListUpdateFailed);
        }
        for (TDataSentakuRec& row : rows) {
            TDataListRec again;
            again.PASNAME = row.Rec.PASNAME;
            // The fresh record is looked up by PASNAME because renumbering may have changed REC. A
            // row that is not found keeps its old record, and Children are untouched either way.
            if (list.GetDataListRecord(TDataSentakuListCtl::TFind::ByPath, again, true)) row.Rec = std::move(again);
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // An empty callback means no progress and no stopping; rows done before a stop stay
        // refreshed.
        if (progress && !progress(i)) return false;
        RefreshDataListRow(dm, list, rows[i]);
    }
    return true;
}

bool StoreDataListName(db::TDM& dm, TDataSentakuListCtl& list, TDataListRec& entry, const TStoreNameRequest& request) {
    if (platform::TrimZen(entry.PASNAME).empty()) throw std::runtime_error(std::string(msg::kBadDataFolder));
    const std::string folder = entry.LocalPath;
    bool stored = false;
    if (request.StateIsFree) {
        // A working copy, because UpdateDataInfomation may replace a blank name or cut a long one;
        // the entry and the information file then take the name as the dataset holds it.
        std::string name = request.Name;
        if (dm.fnAccDatConnected("", folder, false)) {
            stored = dm.UpdateDataInfomation(name, request.UpdateLock);
            dm.AccDatDisconnect(folder, false, false);
        }
        if (stored) {
            entry.ENTTEXT = name;
            entry.DispName = name;
            entry.UPDATE_LOCK = request.UpdateLock;
            list.UpdateDataListRecord(entry, true);
            if (list.ConnectKind() == db::kConnectStandalone) {
                platform::TIniFile ini(platform::PathFromUtf8(TDataInfomation::IniFileName(folder)));
                ini.WriteString("DATAINFO", "DATALISTNAME", name);
                ini.WriteInteger("DATASTS", "UPDATE_LOCK", request.UpdateLock);
                ini.UpdateFile();
            }
        }
    }
    // Independent of the name: the state is cleared even when nothing was stored, and the return
    // value does not reflect it.
    if (request.ClearState) {
        TDataInfomation info(dm);
        info.SetConnectKind(list.ConnectKind());
        info.SetDataStatus(folder, kStatusNormal);
        entry.DATALOCK = 0;
    }
    // Writes the cleared DATALOCK, which the earlier write could not yet contain.
    list.UpdateDataListRecord(entry, true);
    return stored;
}

}  // namespace rendo::datasel
