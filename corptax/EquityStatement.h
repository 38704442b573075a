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
    bool Used = false;          // the line is written
    std::string SourceName;     // printed name of the last group folded in
    std::string AccountName;    // target account name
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

// The period's net income (the closing balance of the summary row SumRow45)
// on its way into the statement: it is booked once, with the first group
// 3340 entry whose line takes change reasons.
struct TEquityNetIncome {
    db::Currency Amount;
    bool Booked = false;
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

// Folds one balance row of an equity group into the statement: `ordinal`
// is the row's position among the group's rows in statement order (from
// 1), which picks the group's named entry. A row whose entry is missing or
// not assigned contributes nothing; several entries assigned to one target
// account add up in the line of the first. Runs on the dataset queries in
// the transaction the caller started. Throws db::fb::EIBError,
// db::ECurrencyOverflow.
void AddEquityLine(db::TDM& dm, const THojinZeiKabunusiSihonHendouKeisansyo& lists, const balance::TBALANCE& row,
                   std::int32_t ordinal, TEquityNetIncome& netIncome,
                   std::vector<THojinZeiKabunusiSisanItemValue>& equityItems);

// Adds the change records of the entry (row's group, `subrec`) to the line,
// one change per target reason; a reason never assigned counts as
// "※※　割り当てしない　※※". For the retained earnings group 3340 the reason
// with REC 4 also takes the net income, unless an earlier entry of the group
// took it already. Nothing for a free account or an entry without accounts.
// Throws as AddEquityLine.
void AddChangeReasons(db::TDM& dm, const THojinZeiKabunusiSihonHendouKeisansyo& lists,
                      THojinZeiKabunusiSisanItemValue& line, const balance::TBALANCE& row, std::int32_t subrec,
                      TEquityNetIncome& netIncome);

// The first account/reason pair of the used lines that the target product
// would refuse.
struct TEquityPairFailure {
    const THojinZeiKabunusiSisanItemValue* Line = nullptr;
    const THojinZeiHendouJiyuuItemValue* Change = nullptr;
};
std::optional<TEquityPairFailure> FindInvalidPair(const std::vector<THojinZeiKabunusiSisanItemValue>& equityItems);

// The warning shown for that pair. Throws only std::bad_alloc.
std::string EquityPairWarning(const THojinZeiKabunusiSisanItemValue& line,
                              const THojinZeiHendouJiyuuItemValue& change);

// Writes StatementChangesNetAssets under `data` (the DATA element): Select
// "1", then one ChangesNetAssetsItem per used line. Throws
// exp::EXmlSaveDocError.
void WriteEquityStatement(exp::TXmlSaveDoc& doc, const exp::TXmlNode& data,
                          const std::vector<THojinZeiKabunusiSisanItemValue>& equityItems);

}  // namespace rendo::corptax
