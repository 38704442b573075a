#pragma once
// The medical-corporation load: summary rows of business kind 16 from
// ACCTOTALNAME, the business-kind rows shown by the facilities that exist,
// the fund presentation, and one row per statement item of the
// facility-comparison trial balance from MbFirstDetailRow on.

#include <array>
#include <cstdint>
#include <vector>

#include "balance/Balance.h"
#include "balance/BalanceSource.h"

namespace rendo::balance {

// The whole medical load on rows already read; sorts SortList[1..last row].
// The table grows when the items do not fit, keeping its last row empty as
// the layout does. Returns the last row used (MbFirstDetailRow − 1 without
// items). Throws EBalanceError for a summary record outside the table,
// db::ECurrencyOverflow.
std::int32_t LoadMbTrialBalance(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList,
                                const TMbTrialBalanceRows& rows, const TBalanceDataInfo& info);

// Names, group codes and sort entries of the summary rows. Throws
// EBalanceError as LoadMbTrialBalance.
void ReadMbTotalNames(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList,
                      const std::vector<TTotalNameRow>& totalNames, bool kikinFlag);

// Hides the business-kind rows 26, 28, 30 and 31 of kinds without a
// facility, and their total (row 32) unless two or more of them show.
void ApplyJigyouVisibility(std::vector<TQSORT>& sortList, const std::array<std::int64_t, 4>& facilityCounts);

// Places the statement items from MbFirstDetailRow on; returns the last row
// used. Throws std::out_of_range when an item would take the table's last
// row, db::ECurrencyOverflow.
std::int32_t ReadMbRows(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList,
                        const std::vector<TMbKessanRow>& items, bool kikinFlag);

}  // namespace rendo::balance
