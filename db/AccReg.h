#pragma once
// The typed setting stores on top of the data module: query objects bound
// to the right connection, the company dataset's settings (ACCREG), their
// binary and memo companion (ACCREG_BLOB_BINARY) and the report texts
// (MSD_HOUKOKU).
//
// A setting is kept as a type name beside a text. The type names and their
// text forms are shared with the per-operator store of the system database
// (SYSREG, the data module's funcGetSysReg / funcPutSysReg), which differs
// in one rule only: its "論理" compares the stored text as it is with
// "TRUE", while the dataset store upper-cases it first.
//
// Every store operation runs in the dataset's default transaction
// (IBTransactionDAT): it starts it when it is not active and commits or
// rolls back only what it started. The stores do not report errors; they let
// them travel to the caller, who reports them through the data module.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "db/Currency.h"
#include "db/Date.h"
#include "db/fb/IBSQL.h"

namespace rendo::db {

class TDM;

// Type names of the stores.
inline constexpr std::string_view kRegTypeText = "文字";
inline constexpr std::string_view kRegTypeBool = "論理";
inline constexpr std::string_view kRegTypeDate = "日付";
inline constexpr std::string_view kRegTypeInteger = "整数";
inline constexpr std::string_view kRegTypeCurrency = "金額";
inline constexpr std::string_view kRegTypeFloat = "実数";
inline constexpr std::string_view kRegTypePicture = "画像";
inline constexpr std::string_view kRegTypeBmp = "BMP";
inline constexpr std::string_view kRegTypeJpg = "JPG";
inline constexpr std::string_view kRegTypeMemo = "メモ";
// What a read with a type name outside the table gives.
inline constexpr std::string_view kRegDataTypeError = "Data Type Error";

// Connection selectors: "ACCDEF" is the system database, anything else
// (by convention "ACCDAT") the company dataset.
inline constexpr std::string_view kSelectorAccDef = "ACCDEF";
inline constexpr std::string_view kSelectorAccDat = "ACCDAT";

// A setting's value: text ("文字", and "Data Type Error" for an unknown
// type), Boolean, date, integer, amount or floating point.
using TRegValue = std::variant<std::string, bool, TDate, std::int32_t, Currency, double>;

// Which store's reading rule applies.
enum class TRegStore { AccReg, SysReg };

// A value that does not fit the type name it is to be stored under, or a
// type name that has no stored form.
class ERegValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The value of a stored text read as `type`: an empty text counts as " "
// first; "文字" as is, "論理" true only for "TRUE" (the dataset store
// upper-cases the text first), "日付" a date (0 when not one), "整数" an
// integer (0 when not one), "金額" an amount rounded half away from zero to
// a whole unit (0 when not one), "実数" a floating-point number (0 when not
// one; the dataset store only). Any other type gives the text "Data Type
// Error". Never throws apart from std::bad_alloc.
TRegValue DecodeRegText(std::string_view type, std::string_view text, TRegStore store);

// The stored text of a value: "論理" "TRUE"/"FALSE", "文字" as is, "日付"
// "yyyy/mm/dd" (empty for date 0), "整数" decimal, "金額" the amount rounded
// half away from zero to a whole unit, "実数" the shortest decimal form that
// reads back to the same number.
// Throws ERegValueError when the value's kind does not fit the type, or the
// type is not one of these six (the floating-point type only in the dataset
// store).
std::string EncodeRegValue(std::string_view type, const TRegValue& value, TRegStore store);

// A new query / statement bound to the selected database of the process's
// data module: the dataset with `snapshot` uses IBTransactionDATSS, every
// other one the database's default transaction. The SQL text is empty. The
// caller owns it. nullptr when there is no data module (never throws apart
// from std::bad_alloc).
std::unique_ptr<fb::TIBQuery> CreateAccQuery(std::string_view selector, bool snapshot);
std::unique_ptr<fb::TIBSQL> CreateAccSQL(std::string_view selector, bool snapshot);
std::unique_ptr<fb::TIBQuery> CreateAccQuery(TDM& dm, std::string_view selector, bool snapshot);
std::unique_ptr<fb::TIBSQL> CreateAccSQL(TDM& dm, std::string_view selector, bool snapshot);

// ACCREG of the open dataset as an export keeps it (TDM::ExportLookup):
// the text of each group and item, blanks at the end of either left out of
// the key as the database's comparison leaves them out; the first row of a
// key wins, as a look-up by key takes the first. Throws fb::EIBError.
using TAccRegTexts = std::map<std::pair<std::string, std::string>, std::string>;
std::shared_ptr<const TAccRegTexts> ExportAccRegTexts(TDM& dm);
// The text of a group's item within an export, nullopt when there is no
// such row; read through the kept table.
std::optional<std::string> ExportAccRegText(TDM& dm, std::string_view group, std::string_view item);

// The dataset setting group/item read as `type` (the caller's type, not
// the stored one). A missing item is inserted with `defaultText` (its
// stored type being `type`) and that text is used.
// Throws fb::EIBError (also when the dataset is not open).
TRegValue GetAccReg(TDM& dm, std::string_view group, std::string_view item, std::string_view type,
                    std::string_view defaultText);
// Stores a value: updates the text of an existing item (its type stays as
// first stored) or inserts the item with `type`.
// Throws ERegValueError (nothing is written then) and fb::EIBError.
void PutAccReg(TDM& dm, std::string_view group, std::string_view item, std::string_view type, const TRegValue& value);
// Removes the item; a missing item is no error. Throws fb::EIBError.
void DeleteAccReg(TDM& dm, std::string_view group, std::string_view item);

// The blob setting group/key. A picture ("画像" or "BMP": .bmp, "JPG":
// .jpg) is written to a new file in the private temp folder
// (platform/PrivateTemp.h), "accreg-yyyymmddhhnnss" + the extension (a
// counter is added when that name exists), and `value` becomes that file's
// path; "メモ" gives the stored lines as one text; other types give "".
// Without a row `value` is left as it was and the result is false.
// Throws fb::EIBError, and platform::EPlatformError or
// std::filesystem::filesystem_error when the picture file cannot be written.
bool GetAccRegBlob(TDM& dm, std::string_view group, std::string_view key, std::string& value);
// Stores a blob setting. The type is stored as given. For a picture type
// `value` names a file whose bytes are stored; for "メモ" `value` is the
// text; for other types the blob stays empty.
// Throws fb::EIBError, and std::filesystem::filesystem_error / std::runtime_error
// when the picture file cannot be read.
void PutAccRegBlob(TDM& dm, std::string_view group, std::string_view key, std::string_view type,
                   std::string_view value);

// The report text group/code: the stored MDTEXT1 when not empty, else the
// default (" " when `defaultText` is null). A missing row is inserted with
// that default. Commits only a transaction it started, like every store
// operation. Throws fb::EIBError.
std::string GetMsdHoukoku(TDM& dm, std::string_view group, std::string_view code, std::string_view type,
                          const std::string* defaultText);

}  // namespace rendo::db
