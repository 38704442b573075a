#pragma once
// The medical-corporation computation: the range of the general one with a
// clamp for short years, the retained earnings taking the balance-sheet
// difference at the start of the range, grouping by the summary rows' own
// group codes, the medical totals, and names looked up by business kind.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "balance/Balance.h"
#include "balance/BalanceSource.h"

namespace rendo::balance {

// Computes every row for the periods a..e (e is first clamped for a short
// year). Throws std::invalid_argument for another range kind or a range
// outside 1..16, std::out_of_range when the table is shorter than the
// medical summary rows, db::ECurrencyOverflow, std::invalid_argument from
// the calendar for fiscal dates outside the years 1..9999, and whatever
// `names` throws.
void CalcMbTrialBalance(std::vector<TBALANCE>& balances, bool zeroCarry, std::int32_t rangeKind, std::int32_t a,
                        std::int32_t e, std::int32_t jigyouMask, const TBalanceDataInfo& info, ITotalNameLookup& names);

// The last period of the range after the short-year clamp: an end beyond
// the period of the year's last month becomes the year-end closing 16.
// Throws std::invalid_argument from the calendar as CalcMbTrialBalance.
std::int32_t ClampMbEndPeriod(std::int32_t e, const TBalanceDataInfo& info);

// The name of a summary row of the medical layout: the profit lines named
// by sign (groups 3480, 6950, 7300, 8300, 9280, 9380, 9600) are looked up
// among the records of the business kind; every other row keeps `name`.
// Throws what `names` throws.
std::string GetMbTotalName(ITotalNameLookup& names, const std::string& group, std::string_view name, Currency amount,
                           std::int32_t mask);

// The first item row (from MbFirstDetailRow) whose KCODE is the code; 0 when
// none or the code is empty.
std::int32_t FindMbAccountRow(const std::vector<TBALANCE>& balances, const std::string& code);

}  // namespace rendo::balance
