#include "balance/MbTrialBalanceCalc.h"

#include <array>
#include <charconv>
#include <initializer_list>
#include <stdexcept>

#include "balance/AccountConstants.h"
#include "balance/TrialBalanceCalc.h"
#include "db/DateUtil.h"

namespace rendo::balance {

namespace {

std::size_t At(std::int32_t row) { return static_cast<std::size_t>(row); }

constexpr std::int32_t kLastGroupedSummaryRow = 53;
constexpr std::int32_t kLastTotalRow = 54;

// A summary code read as a number, 0 when it is not one.
std::int32_t CodeNumber(const std::string& code) {
    std::int32_t v = 0;
    const char* end = code.data() + code.size();
    const auto [p, ec] = std::from_chars(code.data(), end, v);
    return (ec == std::errc{} && p == end) ? v : 0;
}

// Adding an item into a medical summary row: the prior-year amount counts
// every nature that is not a deduction as a plus.
void AddToMbTotal(TBALANCE& t, const TBALANCE& s) {
    ++t.MergeCount;
    t.DebitTotal += s.DebitTotal;
    t.CreditTotal += s.CreditTotal;
    t.KMK.TAISHAKU = s.KMK.TAISHAKU;
    const std::int32_t n = s.KMK.TAISHAKU;
    if (n == 2 || n == 4) {
        t.PriorYear -= s.PriorYear;
        t.BroughtForward -= s.BroughtForward;
        t.ClosingBalance -= s.ClosingBalance;
    } else {
        t.PriorYear += s.PriorYear;
        if (n == 1 || n == 3) {
            t.BroughtForward += s.BroughtForward;
            t.ClosingBalance += s.ClosingBalance;
        }
    }
}

TRowAmounts Sum(const std::vector<TBALANCE>& b, std::initializer_list<std::int32_t> rows) {
    TRowAmounts s;
    for (const std::int32_t r : rows) s = s + AmountsOf(b.at(At(r)));
    return s;
}

}  // namespace

std::int32_t ClampMbEndPeriod(std::int32_t e, const TBalanceDataInfo& info) {
    const int m = db::MonthsBetween(info.SIME, info.KIMATU, info.KISHU);
    const int p = db::PeriodCellOfMonthIndex(m);
    return p < e ? 16 : e;
}

std::string GetMbTotalName(ITotalNameLookup& names, const std::string& group, std::string_view name, Currency amount,
                           std::int32_t mask) {
    static constexpr std::array<std::string_view, 7> kSignedGroups = {"3480", "6950", "7300", "8300",
                                                                      "9280", "9380", "9600"};
    bool named = false;
    for (const std::string_view g : kSignedGroups) named = named || group == g;
    if (!named) return std::string(name);
    const std::optional<TTotalNameRecord> rec = names.FindMb(group, mask);
    if (!rec) return std::string(name);
    if (rec->MODIFY == 1 && amount.IsNegative()) return rec->MINUSNAME;
    return rec->PLUSNAME;
}

std::int32_t FindMbAccountRow(const std::vector<TBALANCE>& balances, const std::string& code) {
    if (code.empty()) return 0;
    for (std::size_t i = At(MbFirstDetailRow); i < balances.size(); ++i) {
        if (balances[i].KMK.KCODE == code) return static_cast<std::int32_t>(i);
    }
    return 0;
}

void CalcMbTrialBalance(std::vector<TBALANCE>& b, bool zeroCarry, std::int32_t rangeKind, std::int32_t a,
                        std::int32_t e, std::int32_t jigyouMask, const TBalanceDataInfo& info,
                        ITotalNameLookup& names) {
    CheckRange(rangeKind, a, e);
    if (b.size() < At(MbFirstDetailRow)) {
        throw std::out_of_range("balance table shorter than the medical summary rows");
    }
    // 1: a short year closes after its last month.
    e = ClampMbEndPeriod(e, info);
    const std::size_t first = At(MbFirstDetailRow);

    // 2: item totals over the range.
    ClearRangeResults(b);
    ComputeItemTotals(b, MbFirstDetailRow, zeroCarry, a, e);

    // 3: the balance-sheet sides at the start of the range. Profit lines
    // that carry nothing into the range leave their share of the year in
    // the difference of the two sides, which the retained earnings take.
    Currency debitSide;
    Currency creditSide;
    const bool clearProfit = ProfitLineStartsEmpty(info.KAISINO, a);
    for (std::size_t i = first; i < b.size(); ++i) {
        TBALANCE& row = b[i];
        const std::string& g = row.KMK.GROUPM1;
        const std::int32_t n = row.KMK.TAISHAKU;
        if (CompareCodes(g, "2000") < 0) {
            if (IsDebitNature(n))
                debitSide += row.BroughtForward;
            else
                debitSide -= row.BroughtForward;
        } else if (CompareCodes(g, "4000") < 0) {
            if (n == 2 || n == 3)
                creditSide += row.BroughtForward;
            else
                creditSide -= row.BroughtForward;
        }
        if (clearProfit && row.KMK.BSPL == "P") row.BroughtForward = Currency{};
    }
    // Its own opening is on the credit side already, so it keeps that and
    // takes the difference on top: a range from the first period, whose
    // sides agree, leaves it unchanged. When the profit lines keep what they
    // bring into the range (books begun within the year keep the months
    // before entry on them), the difference is theirs: the retained
    // earnings taking it as well would count that profit twice.
    if (clearProfit) {
        b[At(FindMbAccountRow(b, info.RetainedEarningsCode))].BroughtForward += debitSide - creditSide;
    }

    // 4: closing balances.
    ComputeItemClosing(b, MbFirstDetailRow);

    // 5: each summary row takes the items between the previous summary
    // code and its own.
    std::string lower = "1000";
    for (std::int32_t s = 1; s <= kLastGroupedSummaryRow; ++s) {
        TBALANCE& sum = b[At(s)];
        sum.MergeCount = 0;
        if (sum.KMK.GROUPM1.empty()) continue;
        for (std::size_t i = first; i < b.size(); ++i) {
            if (CodeStrictlyBetween(b[i].KMK.GROUPM1, lower, sum.KMK.GROUPM1)) AddToMbTotal(sum, b[i]);
        }
        lower = sum.KMK.GROUPM1;
    }

    // 6: totals on the four range amounts; the prior year of the summary
    // rows stays as grouped.
    const auto set = [&b](std::int32_t row, const TRowAmounts& v) { SetAmounts(b[At(row)], v, false); };
    const auto profit = [&b](std::int32_t row, const TRowAmounts& v) { SetProfitAmounts(b[At(row)], v, false); };
    const auto sum = [&b](std::initializer_list<std::int32_t> rows) { return Sum(b, rows); };
    set(2, sum({2, 1}));
    set(5, sum({2, 3, 4}));
    set(9, sum({6, 7, 8}));
    set(11, sum({5, 9, 10}));
    set(14, sum({12, 13}));
    profit(19, sum({11}) - sum({14, 15, 16, 17, 18, 22}));
    set(21, sum({18, 19}));
    set(23, sum({15, 16, 17, 21, 22}));
    set(24, sum({14, 23}));
    b[26].MergeCount += b[25].MergeCount;
    b[28].MergeCount += b[27].MergeCount;
    b[30].MergeCount += b[29].MergeCount;
    set(26, sum({25, 26}));
    set(28, sum({27, 28}));
    set(30, sum({29, 30}));
    set(32, sum({26, 28, 30, 31}));
    set(41, sum({33, 34, 35, 36, 37, 38, 39, 40}));
    profit(42, sum({32}) - sum({41}));
    profit(45, sum({42, 43}) - sum({44}));
    profit(48, sum({45, 46}) - sum({47}));
    profit(49, sum({48}) - sum({49}));
    profit(50, sum({49, 50}));
    profit(53, sum({50, 51}) - sum({52}));
    set(20, sum({49}));
    b[At(kLastTotalRow)].ClosingBalance = b[49].ClosingBalance - b[45].ClosingBalance - b[46].ClosingBalance;

    // 7: names by business kind and ratios against total assets, total
    // liabilities and net assets, and the business revenue.
    for (TBALANCE& row : b) {
        row.KMK.KNAME = GetMbTotalName(names, row.KMK.GROUPM1, row.KMK.KNAME, row.ClosingBalance, jigyouMask);
        const std::int32_t code = CodeNumber(row.KMK.GROUPM1);
        std::int32_t base = 0;
        if (code >= 1000 && code <= 1900) {
            base = 11;
        } else if (code >= 2000 && code <= 3900) {
            base = 24;
        } else if (code >= 4000 && code <= 9500) {
            base = 32;
        }
        if (base != 0 && !b[At(base)].ClosingBalance.IsZero()) {
            row.Ratio = RatioOf(row.ClosingBalance, b[At(base)].ClosingBalance);
        }
    }
    names.Finish();
}

}  // namespace rendo::balance
