#pragma once
// The general-layout load: summary rows from ACCTOTALNAME, one row per
// statement item from SP_SISANHYO_KESSAN, the notes folded out of notes
// receivable, the fixed labels of the summary rows, and the statement
// order.

#include <cstdint>
#include <string>
#include <vector>

#include "balance/Balance.h"
#include "balance/BalanceSource.h"

namespace rendo::balance {

// The rows of the three notes accounts, 0 while not found.
struct TNotesRows {
    std::int32_t Receivable = 0;  // "受取手形"
    std::int32_t Discounted = 0;  // "割引手形"
    std::int32_t Endorsed = 0;    // "裏書手形"
};

// The whole general load on rows already read: InitBalanceArrays,
// ReadTotalNames, ReadKessanRows, the notes merge, the summary labels and
// the sort of SortList[0..last row]. The table grows beyond its length when
// the dataset has more items than fit, so that no item is lost; the summary
// rows stay where they are. Returns the last row used (FirstDetailRow − 1
// without items).
// Throws EBalanceError for a summary record whose ARRAYNUM lies outside the
// table, db::ECurrencyOverflow.
std::int32_t LoadTrialBalance(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList,
                              const TTrialBalanceRows& rows, const TBalanceDataInfo& info);

// Steps of the load, in the order LoadTrialBalance runs them.

// Names, group codes and sort entries of the summary rows. Throws
// EBalanceError as LoadTrialBalance.
void ReadTotalNames(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList,
                    const std::vector<TTotalNameRow>& totalNames);

// Places the statement items from FirstDetailRow on (records of group
// "9900" take no row) and notes which rows hold the notes accounts. The
// table must already hold FirstDetailRow + the number of placed items rows.
// Returns the last row used. Throws db::ECurrencyOverflow, std::out_of_range
// when the table is too short.
std::int32_t ReadKessanRows(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList,
                            const std::vector<TKessanRow>& items, const TBalanceDataInfo& info, TNotesRows& notes);

// The GROUPM1 under which an individual's item is shown: income and expense
// groups move between the business and the other sections by the item
// number, as the chart of each code type numbers them.
std::string RemapIndividualGroup(std::int32_t codeType, const std::string& groupm1, std::int32_t mstrec);

// The loaded row (FirstDetailRow..lastRow) of the statement item to which the
// account is assigned (its KAMOKUMST EXT1_KS), or 0 when the account is not
// in use or no loaded row stands for its item.
std::int32_t FindAccountRow(const std::vector<TBALANCE>& balances, std::int32_t lastRow, const TTrialBalanceRows& rows,
                            const std::string& code);

// Folds row s into row t and keeps a copy of s in summary row r (48 or 49);
// s leaves the statements. Throws db::ECurrencyOverflow.
void MergeNotesRow(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList, std::int32_t t, std::int32_t s,
                   std::int32_t r);

// The notes merge of corporation data with the setting "決算書手形相殺区分"
// at 1; nothing otherwise.
void MergeNotesRows(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList, std::int32_t lastRow,
                    const TTrialBalanceRows& rows, const TBalanceDataInfo& info, TNotesRows notes);

// Fixed sort codes and names of the summary rows that ACCTOTALNAME does not
// label itself.
void ApplySummaryLabels(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList, const TBalanceDataInfo& info);

}  // namespace rendo::balance
