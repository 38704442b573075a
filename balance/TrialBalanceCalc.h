#pragma once
// The general-layout computation over a period range: brought-forward,
// debit and credit totals, closing balances and prior-year amounts per
// item; the summary rows by group-code ranges; the section totals and
// profit lines; the profit-line names; the composition ratios; and the
// opening side of the balance sheet when data entry began within the year.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "balance/Balance.h"
#include "balance/BalanceSource.h"

namespace rendo::balance {

// The range kind of an explicit period range, the only one the load uses.
inline constexpr std::int32_t kRangeExplicit = 7;

// Computes every row of `balances` for the periods a..e (1 ≤ a ≤ e ≤ 16).
// With zeroCarry no balance is brought into the range. The profit lines are
// named through `names` (Finish is called after the last lookup).
// Throws std::invalid_argument for another range kind or a range outside
// 1..16, std::out_of_range when the table is shorter than the layout's
// summary rows, db::ECurrencyOverflow, and whatever `names` throws.
void CalcTrialBalance(std::vector<TBALANCE>& balances, bool zeroCarry, std::int32_t rangeKind, std::int32_t a,
                      std::int32_t e, const TBalanceDataInfo& info, ITotalNameLookup& names);

// Adds row s into summary row t: totals always add; the balances add for
// natures 1 and 3 and subtract for the deductions 2 and 4. Throws
// db::ECurrencyOverflow.
void AddToTotal(TBALANCE& t, const TBALANCE& s);

// The summary row the computation adds an item of group code `code` (its
// GROUPM2) into by the group ranges; 0 for a code in no range (the net
// income group among them, which its own total takes). Never throws.
std::int32_t GroupTotalRowOf(std::string_view code) noexcept;
// The group of the net income row, which the other retained earnings take
// in.
inline constexpr std::string_view kNetIncomeGroupCode = "3340";

// The name of a profit line from its group's record: with MODIFY 1 the
// plus or minus name by the sign of the amount, followed by "金額" when the
// option KingakuPlus is 1; with another MODIFY the plus name; without a
// record the name as it was. Never throws except std::bad_alloc.
std::string TotalNameOf(const std::optional<TTotalNameRecord>& record, std::string_view name, Currency amount,
                        std::int32_t kingakuPlus);

// TotalNameOf with the record looked up by group. Throws what `names` throws.
std::string GetTotalName(ITotalNameLookup& names, const std::string& group, std::string_view name, Currency amount,
                         std::int32_t kingakuPlus);

// The composition ratio of a closing balance against its base, in percent
// with one decimal, held within −999.0 .. 9999.0; 0 when the base is 0.
Currency RatioOf(Currency closing, Currency base);

// The five amounts that the totals of the computation work on.
struct TRowAmounts {
    Currency BroughtForward;
    Currency DebitTotal;
    Currency CreditTotal;
    Currency ClosingBalance;
    Currency PriorYear;

    // Field by field; throw db::ECurrencyOverflow.
    friend TRowAmounts operator+(const TRowAmounts& x, const TRowAmounts& y);
    friend TRowAmounts operator-(const TRowAmounts& x, const TRowAmounts& y);
};

TRowAmounts AmountsOf(const TBALANCE& row);
// All five fields; PriorYear only when `priorYear` (the medical totals
// leave it alone).
void SetAmounts(TBALANCE& row, const TRowAmounts& v, bool priorYear = true);
// A profit line: the balances from v, no debit, and the change as credit.
// Throws db::ECurrencyOverflow.
void SetProfitAmounts(TBALANCE& row, const TRowAmounts& v, bool priorYear = true);

// Item rows' range results (steps shared with the medical computation).
// Every row: the range results, ratio and the sub-account results cleared.
void ClearRangeResults(std::vector<TBALANCE>& balances);
// Rows firstItem.. : brought-forward, debit and credit totals, prior year.
void ComputeItemTotals(std::vector<TBALANCE>& balances, std::int32_t firstItem, bool zeroCarry, std::int32_t a,
                       std::int32_t e);
// True when a profit-and-loss line carries nothing into a range starting at
// period a: after the first period of a year entered from its start, or
// after the start of data entry otherwise.
bool ProfitLineStartsEmpty(std::int32_t kaisiNo, std::int32_t a);
// Rows firstItem.. : closing balance by nature, and the sub-account ratios.
void ComputeItemClosing(std::vector<TBALANCE>& balances, std::int32_t firstItem);
// Throws std::invalid_argument unless the range kind is the explicit one and
// 1 ≤ a ≤ e ≤ 16.
void CheckRange(std::int32_t rangeKind, std::int32_t a, std::int32_t e);

}  // namespace rendo::balance
