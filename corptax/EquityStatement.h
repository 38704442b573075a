#pragma once
// The shareholders' equity change statement of the content builder: its
// lines computed from the balance rows of the equity groups and the change
// records of the dataset, the check that the target product will accept
// every account/reason pair, and its writing under DATA.
//
//   std::int32_t sakusei = ...;   // the exporter's choice
//   std::vector<THojinZeiKabunusiSisanItemValue> items;
//   if (MakeEquityStatement(DM(), make, EquitySettingsFile(), sakusei, items) == kEquityCheckFailed)
//       ...  // export stops (the warning has been shown)
//   if (sakusei == 1) WriteEquityStatement(doc, dataNode, items);
//
// Amounts are kept as text in the "#" form (whole number, "-" when
// negative, empty for zero), the form they are written in; every addition
// reads the text, adds exactly and formats again.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "balance/ZaimuDataLoad.h"
#include "corptax/HojinZeiKabunusiSihonHendouKeisansyo.h"
#include "db/Currency.h"
#include "export/XMLSaveDoc.h"

namespace rendo::db {
class TDM;
}

namespace rendo::corptax {

// One change line of a statement line.
struct THojinZeiHendouJiyuuItemValue {
    std::string SourceReason;  // the dataset's reason text
    std::string Reason;        // the target reason name
    std::string Amount;
};

// One line of the statement: one target account.
struct THojinZeiKabunusiSisanItemValue {
    bool Used = false;        // the line is written
    std::string SourceName;   // printed name of the last group folded in
    std::string AccountName;  // target account name
    std::string PreviousBalance;
    std::string TotalChange;
    std::vector<THojinZeiHendouJiyuuItemValue> Changes;
    std::string CurrentBalance;
};

// Results of MakeEquityStatement, as the content builder's MakeResult.
inline constexpr std::int32_t kEquityDone = 1;
inline constexpr std::int32_t kEquityCheckFailed = 9;

// The twelve equity group codes whose balance rows feed the statement.
inline constexpr std::string_view kEquityGroups[] = {"3100", "3150", "3200", "3220", "3300", "3320",
                                                     "3340", "3360", "3370", "3400", "3500", "3600"};

// One balance row of the retained earnings group 3340 in statement order,
// with its position among the group's rows (from 1).
struct TRetainedEarningsRow {
    const balance::TBALANCE* Row = nullptr;
    std::int32_t Ordinal = 0;
};

// The amount text plus `value`, in the "#" form. Throws std::invalid_argument
// when `text` is not such an amount, db::ECurrencyOverflow.
std::string AddAmountText(const std::string& text, db::Currency value);

// Builds the statement for corporation data. Reads the groups, reasons and
// assignments afresh (an object of its own; the list loading reports its
// own failures and the statement is then computed from what was read),
// sets `sakuseiKubun` to the value stored in `settingsFile`, and when that
// is 1 fills `equityItems` from the balance rows of `data` in SortList
// order, the net income of the period being the closing balance of the
// summary row SumRow45 of the layout in force. A pair the target product
// would refuse is shown as a warning (the first one, with its amount) and
// gives kEquityCheckFailed; otherwise kEquityDone.
// Throws db::fb::EIBError for a database failure while computing (the
// dataset's default transaction is committed first when this call started
// it), platform::EPlatformError / platform::EIniFileError when the
// settings file cannot be reached or read, db::ECurrencyOverflow.
std::int32_t MakeEquityStatement(db::TDM& dm, const balance::TZaimuDataLoad& data,
                                 const std::filesystem::path& settingsFile, std::int32_t& sakuseiKubun,
                                 std::vector<THojinZeiKabunusiSisanItemValue>& equityItems);

// Folds one balance row of an equity group other than 3340 into the
// statement: `ordinal` is the row's position among the group's rows in
// statement order (from 1), which picks the group's named entry. A row whose
// entry is missing or not assigned contributes nothing; several entries
// assigned to one target account add up in the line of the first. Runs on
// the dataset queries in the transaction the caller started. Throws
// db::fb::EIBError, db::ECurrencyOverflow.
void AddEquityLine(db::TDM& dm, const THojinZeiKabunusiSihonHendouKeisansyo& lists, const balance::TBALANCE& row,
                   std::int32_t ordinal, std::vector<THojinZeiKabunusiSisanItemValue>& equityItems);

// Folds the retained earnings group 3340 into the statement as one line.
// The trial balance keeps the group's whole balance, brought forward and
// closing, on its last row (the rows before it hold zero), and the change
// records and the period's net income `netIncome` belong to the group as a
// whole; split over the lines of several entries they would not add up.
// So the group's balances, the change records of every named entry of the
// group and the net income (under the reason with REC 4, when the dataset
// has that reason) go to the line of one assigned entry, the carrier:
//   1. the first entry whose target takes change reasons and accepts the
//      net income's reason;
//   2. else the first entry whose target takes change reasons: the pair
//      check then refuses the net income there, and the user corrects the
//      assignments;
//   3. else the first assigned entry: a free account, which shows the
//      group's change without reasons.
// Entries on other targets get no line of their own from this group; a
// group none of whose entries is assigned contributes nothing. The line's
// SourceName is the name of the last entry assigned to the carrier's target.
// Throws as AddEquityLine.
void AddRetainedEarnings(db::TDM& dm, const THojinZeiKabunusiSihonHendouKeisansyo& lists,
                         const std::vector<TRetainedEarningsRow>& rows, db::Currency netIncome,
                         std::vector<THojinZeiKabunusiSisanItemValue>& equityItems);

// Adds the change records of the entry (`group`, `subrec`) to the line, one
// change per target reason, and their sum to its TotalChange; a reason never
// assigned counts as "※※　割り当てしない　※※". Nothing for a free account or
// an entry without accounts. Throws as AddEquityLine.
void AddChangeReasons(db::TDM& dm, const THojinZeiKabunusiSihonHendouKeisansyo& lists,
                      THojinZeiKabunusiSisanItemValue& line, const std::string& group, std::int32_t subrec);

// The first account/reason pair of the used lines that the target product
// would refuse.
struct TEquityPairFailure {
    const THojinZeiKabunusiSisanItemValue* Line = nullptr;
    const THojinZeiHendouJiyuuItemValue* Change = nullptr;
};
std::optional<TEquityPairFailure> FindInvalidPair(const std::vector<THojinZeiKabunusiSisanItemValue>& equityItems);

// The warning shown for that pair. Throws only std::bad_alloc.
std::string EquityPairWarning(const THojinZeiKabunusiSisanItemValue& line, const THojinZeiHendouJiyuuItemValue& change);

// Writes StatementChangesNetAssets under `data` (the DATA element): Select
// "1", then one ChangesNetAssetsItem per used line. Throws
// exp::EXmlSaveDocError.
void WriteEquityStatement(exp::TXmlSaveDoc& doc, const exp::TXmlNode& data,
                          const std::vector<THojinZeiKabunusiSisanItemValue>& equityItems);

}  // namespace rendo::corptax
