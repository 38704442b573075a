#pragma once
// The data list object: reads and maintains entries of the data list
// (DATALIST with its members in CHILD_DATALIST, or the additional data
// places' DATALIST_EX of a server installation) on the system database
// through the data module, in its transaction IBTransactionDEF.
//
// This part holds what opening and closing a dataset need: one entry read
// by key or by folder, a working-copy folder resolved to its entry, and one
// entry written back. Folders are compared with their ASCII letters
// upper-cased, as the accounting product registers them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datasel/DataListFilter.h"
#include "datasel/DataListRec.h"

namespace rendo::db {
class TDM;
namespace fb {
class EIBError;
class TIBSQL;
}  // namespace fb
}  // namespace rendo::db

namespace rendo::datasel {

// The columns every read of a data-list row takes (DATALIST, CHILD_DATALIST,
// DATALIST_EX), after REC and ROWNO.
inline constexpr std::string_view kDataListColumns =
    "ENTTEXT,SHOUGOU,PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,KYOYULOCK,TANTOU,"
    "VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,YOBI1,YOBI2,YOBI3";

class TDataSentakuListCtl {
public:
    // The connection kind is copied from the process's (db::ConnectKind);
    // SetConnectKind changes it.
    explicit TDataSentakuListCtl(db::TDM& dm);

    std::uint8_t ConnectKind() const { return connectKind_; }
    void SetConnectKind(std::uint8_t kind) { connectKind_ = kind; }
    // While suspended every operation returns at once: reads find nothing,
    // writes report success.
    bool Suspended() const { return suspended_; }
    void SetSuspended(bool on) { suspended_ = on; }

    // Data place: `place` in server kinds, else 0 (the main list). Above 0
    // the entries are those of DATALIST_EX with that DATAPLACEREC.
    void SetDataPlace(std::int32_t place);
    std::int32_t DataPlace() const { return dataPlace_; }
    const std::string& TableName() const { return tableName_; }

    // Reading conditions of Execute: which entries by name (all, named
    // only, unnamed only), the fiscal term (0 = any) and the company name
    // ("" = any).
    void SetListKind(TListKind kind) { listKind_ = kind; }
    TListKind ListKind() const { return listKind_; }
    void SetNendoFilter(std::int32_t nendo) { nendoFilter_ = nendo; }
    void SetShougouFilter(std::string shougou) { shougouFilter_ = std::move(shougou); }
    // Execute keeps only the top-level entries that pass `conditions`
    // (PassesConditions); those that do not are dropped as soon as the
    // columns the conditions look at are read. Members are read all the same.
    void SetKeepOnly(std::optional<TDataListConditions> conditions) { keepOnly_ = std::move(conditions); }

    // Reads the list of the current group (and data place) into Parents
    // and Children. `sharedFilter` 1 leaves out the shared datasets taken
    // out to this computer (KYOYULOCK 1); server kinds never do. Sort kinds
    // (see DataListFilter.h): 0 the order `orderText` gives, 1 entry
    // number, 2 name, 3 fiscal term, 4 period start, 5 folder, 6 version,
    // 7 code, each descending when asked; for 2..7 the unnamed entries
    // follow the named ones, by entry number (by folder for 5). Every
    // member read is also attached to its parent, with "%.2d " and its
    // position before its name.
    // `orderText` is an ORDER BY clause written by this program's own
    // callers (never a user's text); anything but column names, commas,
    // blanks and parentheses after "ORDER BY" throws std::invalid_argument,
    // as does a sort kind outside 0..7.
    // True when read; on a database error it is reported ("TDataSentakuListCtl.Execute")
    // and the list is left empty (false). While suspended nothing happens (false).
    bool Execute(int sharedFilter, int sortKind, std::string_view orderText, bool descending);
    const TDataSentakuRecArray& Parents() const { return parents_; }
    // The entries read, moved out: Parents is left empty.
    TDataSentakuRecArray TakeParents() { return std::exchange(parents_, {}); }
    const TDataListArray& Children() const { return children_; }

    // Reads the datasets kept on a shared server drive (SERVERDATALIST of
    // `driveLetter`, members from CHILD_SERVERDATALIST) into Parents and
    // Children, in the same way as Execute. For the sort kinds by name,
    // term, start, version and code (2, 3, 4, 6, 7) the free and new slots
    // are left out; every other kind reads all rows by folder. Errors are
    // reported ("TDataSentakuListCtl.ServerExecute") and leave the list
    // empty (false). A sort kind outside 0..7 throws std::invalid_argument.
    bool ServerExecute(std::string_view driveLetter, int sortKind, bool descending);

    // The members of `entry.Rec` (CHILD_DATALIST of its REC, by folder) into
    // its Children and ChildCount, each named with its position. Errors are
    // reported and give false with no members.
    bool GetDataListChildRecord(TDataSentakuRec& entry);
    // Server kinds: the entry is added as a new row numbered after the
    // highest one (its REC is set), in the data place's table. Stand-alone
    // kind: true without writing. Errors: reported when `reportErrors`
    // (false), else db::fb::EIBError travels.
    bool InsertDataListRecord(TDataListRec& entry, bool reportErrors);
    // Removes the entry's row with its members (a member: only its own
    // CHILD_DATALIST row). Errors are reported, false.
    bool DeleteDataListRecord(const TDataListRec& entry);
    // Removes members of entry.REC: the one of entry.ROWNO, or every one
    // when ROWNO is 0. Errors are reported, false.
    bool DeleteDataListChildRecord(const TDataListRec& entry);
    // The highest REC of the group (and data place) plus `n`; -1 on a
    // (reported) error.
    std::int32_t GetDataFolderName(std::int32_t n);
    // Whether a top-level row of the group registers `path` (folders
    // compared with their ASCII letters upper-cased). Errors are reported
    // and give nullopt: whether the folder is registered is then unknown.
    std::optional<bool> IsDataPathToroku(std::string_view path);
    // Server kinds: the rows above the list's capacity (DataListCnt of the
    // application information, 120 by default) are numbered capacity + 1,
    // + 2, ... in the order of their numbers; their members keep following
    // them. Stand-alone kind: nothing. Throws db::fb::EIBError.
    void RenumberDataList();

    // The shared server's list kept in step with a working copy (NETDRIVE
    // 1): the SERVERDATALIST row (CHILD_SERVERDATALIST for a member) of the
    // group whose PASNAME is the entry's, on the drive that PASNAME names
    // ("X:"; a folder without a drive letter is matched on any drive), is
    // rewritten with the entry's values. Nothing when no row matches.
    // Throws db::fb::EIBError.
    void UpdateServerDataListRecord(const TDataListRec& entry);
    void UpdateServerDataListChildRecord(const TDataListRec& entry);
    // Removes the shared server's member rows of the entry's folder (the
    // members whose folder lies inside the entry's PASNAME). Throws
    // db::fb::EIBError.
    void DeleteServerDataListChildRecord(const TDataListRec& entry);

    enum class TFind { ByKey = 0, ByPath = 1 };

    // Fills `entry`. By key: the entry (REC, and ROWNO for a member) of
    // the current group. By path: `entry.PASNAME` names the folder; in
    // stand-alone kind a working copy is first resolved to the share folder
    // it was registered under (GetLocalPathToData) and, when that fails, the
    // entry is cleared to an unregistered one (NENDO 1, PASNAME and
    // LocalPath the folder); then the first row whose LocalPath is the
    // folder is taken. True when a row was read.
    // Database errors: with `reportErrors` they are reported through the
    // data module and give false; otherwise db::fb::EIBError travels.
    bool GetDataListRecord(TFind mode, TDataListRec& entry, bool reportErrors);

    // Stand-alone kind: resolves `path` to the entry it belongs to. A
    // folder registered as it is keeps it as PASNAME; a local working copy
    // (<LocalDataDir>/0007, or its member folder) takes the share folder of
    // the REC its name gives. False for a blank path or an unknown working
    // copy, and on a (reported, logged only) database error. Other kinds:
    // true at once.
    bool GetLocalPathToData(std::string_view path, TDataListRec& entry);

    // Where a local dataset folder is kept on the shared server.
    struct TSharePath {
        std::string Path;            // the share folder (the local folder itself when not shared)
        std::int32_t KYOYULOCK = 0;  // 1: the shared dataset is taken out to this computer
        std::int32_t NETDRIVE = 0;   // 1: the folder is the local working copy of a shared dataset
    };
    // Stand-alone kind: `share` starts as (localPath, 0, 0). A folder the
    // list registers as it is (DATALIST or CHILD_DATALIST of the group) stays
    // so; any other folder is taken as a working copy <...>/DATA/<REC>[/<ROWNO>]
    // and gets the PASNAME (with the member's ROWNO folder), NETDRIVE and
    // KYOYULOCK of DATALIST row REC. False for a blank path and on a
    // database error (reported, logged only). Server kinds: true. While
    // suspended: true with `share` untouched.
    bool ConvLocalPathToSharePath(std::string_view localPath, TSharePath& share);

    // The entry of a local dataset folder as the shared-data steps need it:
    // `entry` is cleared, its LocalPath is the folder and its PASNAME,
    // KYOYULOCK and NETDRIVE come from ConvLocalPathToSharePath; the REC is
    // the folder's REC segment (stand-alone kind; the registered row's when
    // the segment gives none) or the registered row's (server kinds). With
    // a REC the entry is read by key with its members (Children) and the
    // result is 1; without one the entry stays cleared and the result is 0.
    // Throws db::fb::EIBError.
    int GetSharedDataRecord(std::string_view localPath, TDataSentakuRec& entry);
    // Stores a working copy back to the shared server (CopyLocalToShare):
    // the database files of LocalPath and, for a combined dataset (GASSAN 1
    // or 2), the folders of its members holding a database go to the share
    // folder PASNAME, replacing the share's member folders as a whole set
    // (a store bringing no member leaves them all); then the entry and its
    // members are written with KYOYULOCK 0. 1 stored, 0 not
    // (PASNAME or LocalPath blank, or the copy failed; told unless
    // `silent`). A stop at any step leaves the working copy as it was and
    // still taken out: the next store completes it. Throws
    // db::fb::EIBError and platform::EIniFileError.
    int KyoyuDataUp(TDataSentakuRec& entry, bool silent);
    // Fetches a shared dataset into its working copy. The share folder's
    // information decides: none (and not a free slot) → 0, told unless
    // `silent`. A share still marked pasting (a store stopped on the way)
    // or whose database file (or a member's) is empty or not a database →
    // -1, told in the list message box, nothing changed. Otherwise the entry
    // takes its names and state and is written without its members, which
    // are made again from the share's member folders (combined datasets);
    // the members fetched replace the local member folders as a whole set,
    // a fetch bringing none leaves them all. A
    // damaged share or member → -1, told in the list message box. Otherwise
    // the copy (CopyShareToLocal): 1 taken out (KYOYULOCK 1 for the entry
    // and its members), -1 copied although another computer has it taken
    // out (told; KYOYULOCK 0); 0 not copied (the share set free again, the
    // working copy as it was). Throws db::fb::EIBError,
    // platform::EIniFileError and std::runtime_error (the texts of
    // CopyShareToLocal when not `silent`).
    int KyoyuDataDown(TDataSentakuRec& entry, bool silent);
    // The database files of `share` into `local` (made when missing): a
    // damaged share (STATUS 10) gives -1 when `silent`, else raises the
    // damage text; a share taken out elsewhere (SHARE_STATUS 2) is copied
    // all the same and gives -1; otherwise the working copy gets the share's
    // information with STATUS 1 and SHARE_STATUS 2 and then the share
    // SHARE_STATUS 2: 1 when every file was copied, else 0 (nothing local
    // replaced). A share folder that is gone gives 0 (raises the
    // unreachable text unless `silent`). Every file is copied beside its
    // target and renamed into place (ShareCopy.h).
    int CopyShareToLocal(std::string_view share, std::string_view local, bool silent);
    // The database files (the data file's name with any extension, not the
    // information file) of `local` into `share`: the share is marked
    // pasting (STATUS 7) while the files are copied beside their targets and
    // renamed into place; then the share's information file becomes the
    // working copy's with STATUS 1 and SHARE_STATUS 1 (the done mark), and
    // the working copy's is set so too. A share folder that is gone is told
    // about unless `silent` and made again. 1 when every file is in place;
    // 0 otherwise (told unless `silent`; a share not yet touched loses its
    // mark again). Throws platform::EIniFileError.
    int CopyLocalToShare(std::string_view share, std::string_view local, bool silent);

    // Writes the entry back (every column, key REC and GROUPID, and the
    // data place). A member goes to UpdateDataListChildRecord. False for REC
    // 0 or a blank PASNAME. In server kinds nothing is written when another
    // folder has taken the slot meanwhile (true). A cleared slot (no company
    // name, no dates) loses its members.
    // Database errors: with `reportErrors` they are reported and give false;
    // otherwise db::fb::EIBError travels.
    bool UpdateDataListRecord(TDataListRec& entry, bool reportErrors);
    // Inserts or updates the member's CHILD_DATALIST row (REC, ROWNO,
    // GROUPID). Throws db::fb::EIBError.
    void UpdateDataListChildRecord(const TDataListRec& entry);

private:
    // The copies with the entry's members: CopyShareToLocal also writes the
    // entry and its copied members taken out (the share marked after
    // them); CopyLocalToShare gives the members it stored in `stored`.
    int CopyShareToLocal(TDataSentakuRec& entry, bool silent);
    int CopyLocalToShare(TDataSentakuRec& entry, bool silent, std::vector<TDataListRec*>& stored);
    // Runs the members' statement prepared and bound in `q` and appends
    // every member it reads to Children and, numbered, to the first parent
    // of its REC.
    void ReadMembers(db::fb::TIBSQL& q);
    void WriteServerRow(std::string_view table, const TDataListRec& entry);
    // " AND (DATAPLACEREC=:DATAPLACEREC)" for a list of one data place, else
    // nothing; BindGroup binds GROUPID and, for such a list, DATAPLACEREC.
    std::string PlaceCondition() const;
    void BindGroup(db::fb::TIBSQL& q) const;
    // A list read that failed: reported, the list left empty; false.
    bool ReadFailed(const db::fb::EIBError& error, std::string_view where);

    db::TDM& dm_;
    std::uint8_t connectKind_;
    bool suspended_ = false;
    std::int32_t dataPlace_ = 0;
    std::string tableName_ = "DATALIST";
    TListKind listKind_ = TListKind::All;
    std::int32_t nendoFilter_ = 0;
    std::string shougouFilter_;
    std::optional<TDataListConditions> keepOnly_;
    TDataSentakuRecArray parents_;
    TDataListArray children_;
};

// The folders directly below `folder` that hold a dataset's database file,
// sorted by name (the members of a combined dataset). None when the folder
// cannot be read.
std::vector<std::filesystem::path> DatabaseSubfolders(std::string_view folder);

}  // namespace rendo::datasel
