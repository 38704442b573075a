#pragma once
// The rules of the data selection dialog that need no window: the
// parameters a launcher passes, the texts and looks of the list's rows, the
// function keys of the selection for another program (processing type 3),
// the sort column and what F12 does with the current row.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datasel/DataListFilter.h"
#include "datasel/DataListRec.h"

namespace rendo::datasel {

// The dialog's captions.
inline constexpr std::string_view kSentakuCaption = "データ選択";
inline constexpr std::string_view kSentakuCaptionServer = "データ選択（サーバー）";
// The processing type of a selection for another program.
inline constexpr int kSyoriTypeForProgram = 3;
inline constexpr int kSyoriTypeMax = 5;

// The launcher's parameters ("key=value" each).
struct TDataSentakuParams {
    int SyoriType = 0;
    int FormStyle = 0;  // 0 MDI child, 1 MDI frame, 2 normal (modal), other: on top
    bool JyokenSet = false;
    bool ManualFree = false;
    // The caller's conditions (used when JyokenSet is present).
    std::optional<std::int32_t> DataType;  // a type code or kDataTypeCorporations
    std::int32_t CodeType = 0;
    TVersionRule VersionRule = TVersionRule::None;
    std::string VersionText;
    std::string OnlySA_Syori;
    std::string OnlySA_BackupPath;
};

// Reads the parameters: unknown keys and lines without "=" are left alone,
// a number that is no whole number reads as 0, a missing or negative
// "SyoriType" leaves 0. Of the version keys the last present of
// "DataVer", "DataVerMajor", "DataVerMore" (in this order of precedence)
// sets the rule, wherever it stands in the list. A "SyoriType" above 5
// throws std::out_of_range with "処理タイプに範囲外の値が設定されました。".
TDataSentakuParams ParseSentakuParams(const std::vector<std::string>& params);

// The caller's conditions replace the display conditions (data type, code
// type, version); the list object's own conditions and the name, person
// and code of the search stay.
void ApplyCallerConditions(const TDataSentakuParams& params, TDataListConditions& conditions);

// The grid's columns: 0..6 texts, 7 the lock icon (server kinds) and 8 the
// sharing icon (stand-alone kind).
enum TSentakuColumn : int {
    kColNo = 0,
    kColCode,
    kColName,
    kColNendo,
    kColPeriod,
    kColFolder,
    kColVersion,
    kColLock,
    kColShare,
    kSentakuColumnCount
};
struct TSentakuColumnInfo {
    std::string_view Title;
    int Width;  // pixels at 96 dpi
};
inline constexpr std::array<TSentakuColumnInfo, kSentakuColumnCount> kSentakuColumns{{
    {"No", 40},
    {"コード", 70},
    {"データ名", 248},
    {"会計年度", 80},
    {"会計期間", 180},
    {"データフォルダ", 200},
    {"バージョン", 90},
    {"鍵", 32},
    {"共有", 32},
}};
// Whether a column shows in a connection kind: the lock only in the server
// kinds, the sharing only stand-alone.
bool ColumnShown(int column, std::uint8_t connectKind) noexcept;

// An entry that holds no dataset: unnamed, or named as a free or new slot.
bool IsEmptySlot(const TDataListRec& rec) noexcept;

// The text of a cell of columns 0..6 ("" for the icon columns). The folder
// shows every occurrence of `dataRootDir` (ASCII letters in any case) as
// "~"; an empty root replaces nothing.
std::string CellText(const TDataListRec& rec, int column, std::string_view dataRootDir);

// How a row is drawn.
enum class TShareIcon : std::uint8_t { None, TakenOut, NotTakenOut };
struct TRowLook {
    bool Red = false;                     // marked damaged (DATA_STATUS 1)
    bool Grey = false;                    // update forbidden while its version needs an update
    bool LockIcon = false;                // server kinds: another operator holds a data lock
    TShareIcon Share = TShareIcon::None;  // stand-alone: a shared working copy
};
// `requiredMajor`: the major data version the caller requires (0: none);
// a version below it needs an update.
TRowLook RowLookOf(const TDataListRec& rec, std::uint8_t connectKind, std::int32_t requiredMajor);

// The function keys: ESC, F1 ... F8, F12.
inline constexpr std::size_t kFunctionKeyCount = 10;
inline constexpr std::size_t kKeyEsc = 0;
inline constexpr std::size_t kKeyF12 = 9;
using TFunctionKeyCaptions = std::array<std::string, kFunctionKeyCount>;

// A shared working copy not taken out while the automatic option is off:
// it must be fetched before it can be chosen (stand-alone kind only).
bool NeedsSharedFetch(const TDataListRec& rec, std::uint8_t connectKind, bool autoShare) noexcept;
// Whether F12 chooses: a current row (`rec` not null) in an enabled grid,
// not marked damaged, and not a working copy that must be fetched first.
bool F12HasFunction(const TDataListRec* rec, bool gridEnabled, std::uint8_t connectKind, bool autoShare) noexcept;
// The captions of processing type 3: "ESC:ｷｬﾝｾﾙ", "F1:" ... "F8:", and
// "F12:選択" or the bare "F12:". A caption that is the bare key name has no
// function.
TFunctionKeyCaptions FunctionKeyCaptions(bool f12HasFunction);
bool KeyHasFunction(std::string_view caption) noexcept;

// The sort kind of a clicked column (1 code → 7, 2 name → 2, 3 term → 3,
// 4 start → 4, 5 folder → 5, 6 version → 6, any other → 1 by REC), and the
// column a sort kind shows as sorted (0 for kind 1 and any other).
int SortKindOfColumn(int column) noexcept;
int ColumnOfSortKind(int sortKind) noexcept;

// The row of the entry whose folder (LocalPath) is `folder`, ASCII letters
// in any case and a trailing separator ignored; -1 when none.
int RowOfFolder(const TDataListArray& rows, std::string_view folder);
// The first row whose code starts with the typed text (upper-cased); -1
// when none.
int RowOfCode(const TDataListArray& rows, std::string_view typed);
// The top row that keeps up to six rows above `row` visible.
int TopRowFor(int row) noexcept;

// The search conditions, sort column and direction remembered between uses
// of the dialog in this process.
struct TSentakuMemory {
    TDataListConditions Conditions;
    int SortColumn = 0;
    bool Descending = false;
};
TSentakuMemory& SentakuMemory() noexcept;

}  // namespace rendo::datasel
