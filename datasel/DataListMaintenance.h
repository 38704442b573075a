#pragma once
// The upkeep of data-list entries that the selection dialog offers, without
// a window: an entry refilled from its dataset's information, a row (or
// every row) brought in step with the dataset folders, and a new list name
// and update lock stored into the dataset, its entry and its information
// file. The windows ask the user, show progress and call these.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "datasel/DataInfomation.h"
#include "datasel/DataListRec.h"
#include "datasel/DataSentakuListCtl.h"

namespace rendo::db {
class TDM;
}

namespace rendo::datasel {

// The entry takes what the information describes: code, company, fiscal
// term and period (with its PeriodText), data and code types, person in
// charge, version (VER_TEXT from VERSION2, or from the version numbers
// when VERSION2 is empty), update lock and combined-data kind. DATALOCK is
// the locking operator (without the group part) when the STATUS is 3,
// else 0; KYOYULOCK becomes 1 when the information says the logged-on
// operator has the dataset taken out, else it stays. ENTTEXT stays unless
// it is empty (for a working copy also when it is "空き領域" or "新しい領域"):
// then it is the company name. DispName is ENTTEXT.
void RefillFromInformation(TDataListRec& entry, const TDataInfomationRec& info);

// The entry becomes an empty slot: REC, GROUPID, ROWNO, PASNAME and
// NETDRIVE stay (LocalPath follows), everything else is cleared, NENDO is 1;
// a working copy is named "空き領域" and marked taken out (KYOYULOCK 1).
void ResetToEmptySlot(TDataListRec& entry);

// Brings one row in step with its dataset folder (LocalPath) and writes it.
// A damage mark (DATA_STATUS 1) is kept.
// Stand-alone kind: when the database file is there, its information is
// read and refreshed from the dataset itself (opened without information
// writing, described, closed; the information file is written again); the
// entry is refilled from it, and a combined dataset (GASSAN 1 or 2) gets
// its members again from its subfolders holding a database file (member
// 1, 2, ... with the parent's NETDRIVE and KYOYULOCK; one that cannot be
// described keeps its old name or is named "破損データ", and is marked
// damaged). A dataset that cannot be described is marked damaged when the
// damage check is on (データ破損チェック区 1). When the database file is
// gone, the information file is deleted (not for a working copy), and a
// row with a name becomes an empty slot (a member: is removed).
// Server kinds: when the server says that the database file is gone
// ("FEXIST"), a row with a name becomes an empty slot; otherwise the
// information the server gives refills the entry, and a dataset the server
// holds but cannot open is left as it is.
// Opening a dataset closes the one the data module had open. Database
// errors of the writes are reported through the data module.
void RefreshDataListRow(db::TDM& dm, TDataSentakuListCtl& list, TDataSentakuRec& row);

// Called before each row with its 0-based index; false stops the refresh.
using TRefreshProgress = std::function<bool(std::size_t rowIndex)>;

// The progress text of the row with 0-based index `rowIndex`:
// "データリスト（%d行目）の更新中…" with its 1-based number.
std::string RefreshProgressText(std::size_t rowIndex);

// Refreshes every row in turn (RefreshDataListRow). Server kinds first
// renumber the list (a failure is reported as "TDataSentakuBox.DataListRefresh"
// and the rows are refreshed all the same) and read each row again by its
// folder, so that it carries its new number. False when `progress` stopped
// the refresh, true when every row was done.
bool RefreshDataList(db::TDM& dm, TDataSentakuListCtl& list, TDataSentakuRecArray& rows,
                     const TRefreshProgress& progress);

// What the details dialog closed with.
struct TStoreNameRequest {
    std::string Name;             // the list name as typed (cut here to 40 bytes)
    std::int32_t UpdateLock = 0;  // 1: updating the dataset is forbidden
    bool StateIsFree = false;     // the caller's state check found the dataset free
    bool ClearState = false;      // the user chose to clear the state left behind
};

// Stores the details dialog's result for `entry` (the folder is its
// LocalPath):
// 1. Only when the state is free: the dataset is opened (no information
//    writing), its ACCDEF1 takes the name (the dataset's own when blank, cut
//    to 40 bytes) and the update lock (TDM::UpdateDataInfomation), it is
//    closed; then the entry's ENTTEXT, DispName and UPDATE_LOCK take them,
//    the entry is written and (stand-alone kind) the information file's
//    "DATALISTNAME" and "UPDATE_LOCK" too. A dataset that does not open or
//    take the name keeps the old name (the failure has been reported).
// 2. ClearState: the information file's STATUS goes back to 1 (stand-alone
//    kind) and DATALOCK to 0.
// 3. The entry is written again.
// True when the name and lock were stored. An entry whose PASNAME is blank
// throws std::runtime_error with "データフォルダパスが不正です。\r処理を中止します。"
// before anything is written. Throws platform::EIniFileError.
bool StoreDataListName(db::TDM& dm, TDataSentakuListCtl& list, TDataListRec& entry, const TStoreNameRequest& request);

}  // namespace rendo::datasel
