#pragma once
// What the details dialog of a data-list entry ("データの詳細情報") shows and
// allows, without a window: the text of every label, whether the dataset is
// read-only here, whether the box that clears a state left behind is
// offered, whether OK shows, the caption of F7, the list name's first value
// and its 40-byte limit, and what OK decides.
//
// The dialog (datasel/ui/DataSyosaiInfoBox.h) shows a TSyosaiContent; the
// selection dialog stores what TSyosaiResult says.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datasel/DataInfomation.h"
#include "datasel/DataListRec.h"

namespace rendo::db {
class TDM;
}

namespace rendo::datasel {

namespace syosai {
inline constexpr std::string_view kCaption = "データの詳細情報";
inline constexpr std::string_view kNotSet = "設定なし";
inline constexpr std::string_view kLockedValue = "-";  // another operator's data lock
inline constexpr std::string_view kLockedSiwake = "-件";
inline constexpr std::string_view kRebuildCaption = "F7:再構築";
inline constexpr std::string_view kEveryDatasetNote = "現在、オペレータ毎のデータ選択は制限されていません。";
inline constexpr std::string_view kNoListName = "データリスト名が入力されていません。会社名を設定しますか？";
inline constexpr std::string_view kGridNotReady = "データリストが応答状態ではないので処理は行えません。";
// The longest list name, in CP932 bytes.
inline constexpr int kListNameBytes = 40;
}  // namespace syosai

// What the dialog is shown for.
struct TSyosaiSource {
    std::string Folder;  // the dataset folder of the row
    TDataListRec Entry;  // the row's entry (ENTTEXT, SHOUGOU, UPDATE_LOCK, NETDRIVE, KYOYULOCK)
    // The folder's information as ReadIniFile gave it; nullopt when the
    // database file does not exist (or the file could not be read).
    std::optional<TDataInfomationRec> Info;
    std::uint8_t ConnectKind = 0;      // 0 stand-alone, 1 and 2 server kinds
    std::int32_t OperatorCode = 0;     // the logged-on operator (group × 10000 + code)
    bool HasAllDataRight = false;      // the operator may use every dataset
    bool EveryDatasetAllowed = false;  // SYSTEMINI row 20: every operator may use every dataset
};

// The dialog's content.
struct TSyosaiContent {
    std::string Folder;         // as the row spells it
    std::string StatusText;     // "データの状態:"
    bool ClearOffered = false;  // the red "データの状態をクリアする" box shows
    bool UpdateLock = false;    // "禁止する"
    bool ShowEveryDatasetNote = false;
    std::string Code, DataKind, CompanyName, Kana, Nendo, Period, Tanto, Bumon, Siten, Siwake;
    std::string ListName;        // the name edit's first value (cut to 40 bytes)
    std::string CompanyForName;  // what "Yes" to the empty-name question puts in the name
    bool ReadOnly = false;       // the name and the update lock cannot change
    bool OkVisible = true;
    bool RebuildOffered = false;  // F7 shows "F7:再構築"
    std::int32_t Status = 0;      // the STATUS the rules went by (0 when nothing was read)
};

// A state that lets the dataset be opened: stand-alone 1, server kinds 1 or 2.
bool IsFreeState(std::int32_t status, std::uint8_t connectKind) noexcept;

// The operator number without the group part (code % 10000).
std::int32_t OperatorNumber(std::int32_t opcode) noexcept;

// "法人", "個人(一般)", ... by data and code type; "設定なし" outside the table.
std::string DataKindText(std::int32_t dataKbn, std::int32_t codeKbn);

// Whether a working copy is not taken out to this computer (the dialog is
// then read-only).
bool IsSharedNotTakenOut(const TDataListRec& entry) noexcept;

// The source for a row's entry as the process stands: the folder is the
// entry's LocalPath (PASNAME when that is empty); the information is read
// (ReadIniFile on the server host) when the database file exists, on the
// server in server kinds; operator, rights, connection kind and the
// installation's row 20 flag come from the system settings and the data
// module. Throws platform::EIniFileError when the information file exists
// but cannot be read.
TSyosaiSource LoadSyosaiSource(db::TDM& dm, const TDataListRec& entry);

// The content for a source. Without information (no database file) every
// value reads "設定なし", the state is 0 ("－"), the dialog is read-only and
// offers no clear box: there is no state to clear.
TSyosaiContent BuildSyosaiContent(const TSyosaiSource& source);

// Whether a list name fits the 40 bytes the list keeps.
bool ListNameFits(std::string_view name);
// The name cut to 40 bytes (a double-byte character cut in half goes) and
// trimmed of blanks; a name that fits is kept as it is.
std::string CutListName(std::string_view name);

// What OK in the dialog leads to.
struct TSyosaiResult {
    std::string ListName;
    bool ClearState = false;  // only when the box was offered and ticked
    bool UpdateLock = false;
};
struct TSyosaiOk {
    bool AskForCompanyName = false;  // the name is empty: ask kNoListName, keep the dialog open
    TSyosaiResult Result;            // valid when AskForCompanyName is false
};
// OK: an editable name that is empty after TrimZen asks for the company
// name; otherwise the result holds the name, the clear (only when offered)
// and the lock. A read-only dialog keeps the name and the lock as shown.
TSyosaiOk DecideSyosaiOk(const TSyosaiContent& content, std::string_view name, bool clearTicked, bool updateLock);

}  // namespace rendo::datasel
