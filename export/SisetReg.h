#pragma once
// The facility statements' settings of a company dataset (table SISETREG):
// one text per facility code, group and item, stored beside its type name.

#include <string>
#include <string_view>

#include "db/AccReg.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBTransaction.h"

namespace rendo::db {
class TDM;
}

namespace rendo::exp {

// The setting sCode/rGroup/rCode of the dataset, read as `rType` (the
// caller's type, not the one stored):
//   "文字" the text as it is          "論理" true when the text is TRUE in any case
//   "日付" a date ("yyyy/mm/dd"; date 0 when the text is not one)
//   "整数" an integer (0 when not one) "金額" an exact amount (0 when not one)
//   any other type: the text "Data Type Error".
// A missing setting is first inserted with `rType` and the text of
// `defaultValue` (see DefaultSisetText), and that text is read.
//
// Runs in the dataset's default transaction: it is started when it is not
// active, and then committed (or, on an error, rolled back) by this call;
// a transaction the caller started is left to the caller.
// Throws db::fb::EIBError (also when the dataset is not open).
db::TRegValue GetSisetReg(db::TDM& dm, std::string_view sCode, std::string_view rGroup, std::string_view rCode,
                          std::string_view rType, const db::TRegValue& defaultValue);

// The same on the process's data module (db::DM()); throws std::logic_error
// as well when there is none.
db::TRegValue GetSisetReg(std::string_view sCode, std::string_view rGroup, std::string_view rCode,
                          std::string_view rType, const db::TRegValue& defaultValue);

// The same on a given connection and its transaction (the data module's
// dataset connection is IBDatabaseDAT with IBTransactionDAT).
db::TRegValue GetSisetReg(db::fb::TIBDatabase& database, db::fb::TIBTransaction& transaction, std::string_view sCode,
                          std::string_view rGroup, std::string_view rCode, std::string_view rType,
                          const db::TRegValue& defaultValue);

// The text a default is stored as: a text as it is, a Boolean "TRUE" or
// "FALSE", a date "yyyy/mm/dd" (empty for date 0), an integer in decimal,
// an amount exactly ("12.5"), a floating-point number in its shortest form
// that reads back the same. Throws only std::bad_alloc.
std::string DefaultSisetText(const db::TRegValue& value);

// A stored text read as `rType` (the table above). Never throws apart from
// std::bad_alloc.
db::TRegValue DecodeSisetText(std::string_view rType, std::string_view text);

}  // namespace rendo::exp
