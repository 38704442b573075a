/*
 * Computes the trial balance in place, on a table whose summary rows come first and whose item
 * rows start at FirstDetailRow. CalcTrialBalance clears old results, works out the items over the
 * period range, adds them into summary rows by group code, and then combines summary rows in a
 * fixed order in which later lines read earlier ones. Names and ratios follow because they need
 * finished closing balances, and a last pass reopens the balance sheet for books begun within the
 * year. The medical computation shares the item, amount and ratio helpers, which keep no state
 * between calls.
 */
#include "balance/TrialBalanceCalc.h"

#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "balance/AccountConstants.h"
#include "balance/BalanceMessages.h"

namespace rendo::balance {

namespace {

std::size_t At(std::int32_t row) { return static_cast<std::size_t>(row); }

// Both bounds are exclusive, so a code equal to a bound does not belong to that range: "1100"
// falls in row 1, while "1120" is in neither row 1 nor row 2.
struct GroupRange {
    std::string_view lower;  // exclusive
    std::string_view upper;  // exclusive
    std::int32_t row;
};

// Summary row of each group range, first match wins. The ranges of rows 34
// and 36 overlap on "5800".."5830"; the earlier one takes those codes.
constexpr std::array<GroupRange, 44> kGroupRanges = {{
    {"1000", "1120", 1},  {"1120", "1180", 2},  {"1180", "1280", 3},  {"1280", "1380", 4},  {"1380", "1390", 5},
    {"1390", "1580", 6},  {"1580", "1680", 7},  {"1680", "1780", 8},  {"1780", "1790", 9},  {"1790", "1880", 10},
    {"1880", "1900", 11}, {"1900", "2180", 12}, {"2180", "2280", 13}, {"2280", "2380", 14}, {"2380", "2800", 15},
    {"2800", "3180", 16}, {"3180", "3210", 17}, {"3210", "3270", 18}, {"3270", "3280", 19}, {"3280", "3310", 20},
    {"3310", "3330", 21}, {"3380", "3480", 23}, {"3480", "3580", 24}, {"3580", "3680", 25}, {"3680", "3800", 26},
    {"3800", "3900", 27}, {"3900", "4800", 28}, {"4800", "5250", 29}, {"5250", "5400", 30}, {"5400", "5580", 31},
    {"5580", "5680", 32}, {"5680", "5688", 46}, {"5688", "5780", 33}, {"5780", "5830", 34}, {"5800", "5900", 36},
    {"5900", "6180", 37}, {"6180", "6200", 38}, {"6200", "7180", 39}, {"7180", "7280", 40}, {"7280", "7300", 41},
    {"7300", "8180", 42}, {"8180", "8280", 43}, {"8280", "8290", 44}, {"8290", "8400", 45},
}};

// Targets of the year-start balances of the balance-sheet items.
constexpr std::array<GroupRange, 12> kYearStartRanges = {{
    {"1000", "1900", 11},
    {"1900", "2800", 15},
    {"2800", "3180", 16},
    {"3180", "3210", 17},
    {"3210", "3270", 18},
    {"3270", "3280", 19},
    {"3280", "3310", 20},
    {"3310", "3330", 21},
    {"3380", "3480", 23},
    {"3480", "3580", 24},
    {"3580", "3680", 25},
    {"3680", "3800", 26},
}};

// Returns 0 when no range holds the code, and callers must test for it. Table order matters:
// "5820" lies in the ranges of rows 34 and 36 and gives 34, which is listed first.
template <std::size_t N>
std::int32_t RangeRow(const std::array<GroupRange, N>& ranges, std::string_view code) {
    for (const GroupRange& r : ranges) {
        if (CodeStrictlyBetween(code, r.lower, r.upper)) return r.row;
    }
    return 0;
}

constexpr std::string_view kNetIncomeGroup = kNetIncomeGroupCode;

// FromRaw takes scaled units, so these limits are 9999, -999 and 100 percent.
const Currency kRatioMax = Currency::FromRaw(9999 * Currency::Scale);
const Currency kRatioMin = Currency::FromRaw(-999 * Currency::Scale);
const Currency kRatioFull = Currency::FromRaw(100 * Currency::Scale);

// Adds a single field, for the year-start pass, which must change BroughtForward without touching
// the movements or closings.
Currency Sum(const std::vector<TBALANCE>& b, std::initializer_list<std::int32_t> rows, Currency TBALANCE::*field) {
    Currency s;
    for (const std::int32_t r : rows) s += b.at(At(r)).*field;
    return s;
}

// Works on copies of the amounts, and at() rejects a row outside the table.
TRowAmounts SumAmounts(const std::vector<TBALANCE>& b, std::initializer_list<std::int32_t> rows) {
    TRowAmounts s;
    for (const std::int32_t r : rows) s = s + AmountsOf(b.at(At(r)));
    return s;
}

// Adds the net movement of the periods before the range to the opening balance. For a = 4 these
// are periods 1, 2 and 3; for a = 1 the loop does not run and the opening balance is returned. The
// nature is passed in because sub-account rows take it from their parent.
template <typename Row>
Currency BroughtForwardOf(const Row& row, std::int32_t taishaku, std::int32_t a) {
    Currency bf = row.OpeningBalance;
    for (int k = 1; k < a; ++k) bf += NetOf(taishaku, row.DebitByPeriod[k], row.CreditByPeriod[k]);
    return bf;
}

// Both ends are included, so a = e totals a single period.
template <typename Row>
void RangeTotals(Row& row, std::int32_t a, std::int32_t e) {
    row.DebitTotal = Currency{};
    row.CreditTotal = Currency{};
    for (int k = a; k <= e; ++k) {
        row.DebitTotal += row.DebitByPeriod[k];
        row.CreditTotal += row.CreditByPeriod[k];
    }
}

// With 100 brought forward, debits of 50 and credits of 30, a debit nature closes at 120 and a
// credit nature at 80.
Currency ClosingOf(std::int32_t taishaku, Currency bf, Currency debit, Currency credit) {
    return IsDebitNature(taishaku) ? bf + debit - credit : bf + credit - debit;
}

}  // namespace

std::int32_t GroupTotalRowOf(std::string_view code) noexcept { return RangeRow(kGroupRanges, code); }

// The values go in by position, so their order here, in operator- and in AmountsOf must follow the
// field order of TRowAmounts.
TRowAmounts operator+(const TRowAmounts& x, const TRowAmounts& y) {
    return {x.BroughtForward + y.BroughtForward, x.DebitTotal + y.DebitTotal, x.CreditTotal + y.CreditTotal,
            x.ClosingBalance + y.ClosingBalance, x.PriorYear + y.PriorYear};
}

TRowAmounts operator-(const TRowAmounts& x, const TRowAmounts& y) {
    return {x.BroughtForward - y.BroughtForward, x.DebitTotal - y.DebitTotal, x.CreditTotal - y.CreditTotal,
            x.ClosingBalance - y.ClosingBalance, x.PriorYear - y.PriorYear};
}

TRowAmounts AmountsOf(const TBALANCE& row) {
    return {row.BroughtForward, row.DebitTotal, row.CreditTotal, row.ClosingBalance, row.PriorYear};
}

// With priorYear false the row keeps the prior-year amount it already has, as the medical totals
// need. MergeCount and Ratio are not touched.
void SetAmounts(TBALANCE& row, const TRowAmounts& v, bool priorYear) {
    row.BroughtForward = v.BroughtForward;
    row.DebitTotal = v.DebitTotal;
    row.CreditTotal = v.CreditTotal;
    row.ClosingBalance = v.ClosingBalance;
    if (priorYear) row.PriorYear = v.PriorYear;
}

// The debit and credit sums in v are ignored, since adding and subtracting sections gives no
// meaningful movement. A line brought forward at 200 and closing at 500 shows a credit of 300;
// closing at 150 it shows -50.
void SetProfitAmounts(TBALANCE& row, const TRowAmounts& v, bool priorYear) {
    row.BroughtForward = v.BroughtForward;
    row.ClosingBalance = v.ClosingBalance;
    if (priorYear) row.PriorYear = v.PriorYear;
    row.DebitTotal = Currency{};
    // A profit line shows the period's profit as its movement.
    row.CreditTotal = row.ClosingBalance - row.BroughtForward;
}

// Natures 1 and 3 add their balances and natures 2 and 4 subtract them, so an asset of 500 and a
// contra item of 80 with nature 2 give 420. The debit and credit movements are added whatever the
// nature. The total's own nature is that of the last item added.
void AddToTotal(TBALANCE& t, const TBALANCE& s) {
    ++t.MergeCount;
    t.DebitTotal += s.DebitTotal;
    t.CreditTotal += s.CreditTotal;
    t.KMK.TAISHAKU = s.KMK.TAISHAKU;
    switch (s.KMK.TAISHAKU) {
        case 1:
        case 3:
            t.BroughtForward += s.BroughtForward;
            t.ClosingBalance += s.ClosingBalance;
            t.PriorYear += s.PriorYear;
            break;
        case 2:
        case 4:
            t.BroughtForward -= s.BroughtForward;
            t.ClosingBalance -= s.ClosingBalance;
            t.PriorYear -= s.PriorYear;
            break;
        // Another nature is still counted and its movements are added, but it leaves the balances
        // alone.
        default: break;
    }
}

// Without a record the row keeps its name. The sign matters only when MODIFY is 1, and the amount
// suffix is added only in that case; otherwise PLUSNAME is returned as it is, even for a loss.
std::string TotalNameOf(const std::optional<TTotalNameRecord>& record, std::string_view name, Currency amount,
                        std::int32_t kingakuPlus) {
    if (!record) return std::string(name);
    if (record->MODIFY != 1) return record->PLUSNAME;
    std::string result = amount.IsNegative() ? record->MINUSNAME : record->PLUSNAME;
    if (kingakuPlus == 1) result += msg::kAmountSuffix;
    return result;
}

std::string GetTotalName(ITotalNameLookup& names, const std::string& group, std::string_view name, Currency amount,
                         std::int32_t kingakuPlus) {
    return TotalNameOf(names.Find(group), name, amount, kingakuPlus);
}

// A zero base gives 0 instead of a division by zero. Both raw values carry the same scale, which
// cancels out: 250 against 1000 gives x = 0.25, which is 25 percent.
Currency RatioOf(Currency closing, Currency base) {
    if (base.IsZero()) return Currency{};
    const double x = static_cast<double>(closing.Raw()) / static_cast<double>(base.Raw());
    // Clipped before rounding: a ratio far beyond the limits must not
    // overflow on its way to being clipped.
    if (x * 100.0 > 9999.0) return kRatioMax;
    if (x * 100.0 < -999.0) return kRatioMin;
    const Currency r = db::PercentRound(x);
    // Tested again on the rounded value, so the result stays within -999 to 9999 however the
    // rounding fell.
    if (r > kRatioMax) return kRatioMax;
    if (r < kRatioMin) return kRatioMin;
    return r;
}

// Both computations call this before they clear anything, so a rejected range leaves the table as
// it was. A range of one period is accepted.
void CheckRange(std::int32_t rangeKind, std::int32_t a, std::int32_t e) {
    if (rangeKind != kRangeExplicit) {
        throw std::invalid_argument("range kind " + std::to_string(rangeKind) + " is not an explicit range");
    }
    if (a < 1 || a > e || e > 16) {
        throw std::invalid_argument("period range " + std::to_string(a) + ".." + std::to_string(e) + " outside 1..16");
    }
}

// Summary rows are cleared too, because group totals are built by adding onto them; without this a
// second run would add to the first. Names, codes and the period amounts are kept.
void ClearRangeResults(std::vector<TBALANCE>& balances) {
    for (TBALANCE& row : balances) {
        row.BroughtForward = row.DebitTotal = row.CreditTotal = row.ClosingBalance = Currency{};
        row.Ratio = row.PriorYear = Currency{};
        // Each run counts its own additions, so a repeated computation on the
        // same rows gives the same counts.
        row.MergeCount = 0;
        for (THOJOUTIWAKE& h : row.HojItems) {
            h.BroughtForward = h.DebitTotal = h.CreditTotal = h.ClosingBalance = h.Ratio = Currency{};
        }
    }
}

// Fills the range amounts of the items but not their closings, so that the caller can still change
// BroughtForward before ComputeItemClosing uses it.
void ComputeItemTotals(std::vector<TBALANCE>& balances, std::int32_t firstItem, bool zeroCarry, std::int32_t a,
                       std::int32_t e) {
    for (std::size_t i = At(firstItem); i < balances.size(); ++i) {
        TBALANCE& row = balances[i];
        const std::int32_t nature = row.KMK.TAISHAKU;
        row.BroughtForward = zeroCarry ? Currency{} : BroughtForwardOf(row, nature, a);
        RangeTotals(row, a, e);
        if (row.KMK.BSPL != "P") {
            // Prior-year periods sit at indexes -15 to 0, so period e of the prior year is e - 16:
            // period 3 is -13 and period 16 is 0. A balance is taken at the end of the range, not
            // summed.
            row.PriorYear = row.BalanceByPeriod[e - 16];
        } else {
            // A profit line has no standing balance to compare, so its prior year is the sum over
            // the same periods: for 4..6 the indexes -12, -11 and -10.
            Currency py;
            for (int k = a; k <= e; ++k) py += row.NetByPeriod[k - 16];
            row.PriorYear = py;
        }
        for (THOJOUTIWAKE& h : row.HojItems) {
            h.BroughtForward = zeroCarry ? Currency{} : BroughtForwardOf(h, nature, a);
            RangeTotals(h, a, e);
        }
    }
}

// Both branches come down to a range that starts after the first period of the books. With kaisiNo
// 5, a range from period 5 keeps what is brought forward and one from period 6 starts empty.
bool ProfitLineStartsEmpty(std::int32_t kaisiNo, std::int32_t a) {
    return (kaisiNo == 1 && a > 1) || (kaisiNo != 1 && kaisiNo < a);
}

// Must run after any clearing of profit lines, since it builds on BroughtForward.
void ComputeItemClosing(std::vector<TBALANCE>& balances, std::int32_t firstItem) {
    for (std::size_t i = At(firstItem); i < balances.size(); ++i) {
        TBALANCE& row = balances[i];
        const std::int32_t nature = row.KMK.TAISHAKU;
        row.ClosingBalance = ClosingOf(nature, row.BroughtForward, row.DebitTotal, row.CreditTotal);
        for (THOJOUTIWAKE& h : row.HojItems) {
            h.ClosingBalance = ClosingOf(nature, h.BroughtForward, h.DebitTotal, h.CreditTotal);
            // Sub-accounts are measured against their parent's closing, which must therefore be
            // set first; a parent closing at zero gives 0.
            h.Ratio = RatioOf(h.ClosingBalance, row.ClosingBalance);
        }
    }
}

// Changes the table in place. If a name look-up throws, the amounts are already computed but the
// ratios and the year-start pass are not.
void CalcTrialBalance(std::vector<TBALANCE>& b, bool zeroCarry, std::int32_t rangeKind, std::int32_t a, std::int32_t e,
                      const TBalanceDataInfo& info, ITotalNameLookup& names) {
    CheckRange(rangeKind, a, e);
    // Summary rows are addressed below by fixed numbers without a bounds test, so the table must
    // reach at least to the first item row. A table with no items is accepted.
    if (b.size() < At(FirstDetailRow)) {
        throw std::out_of_range("balance table shorter than its summary rows");
    }
    const std::size_t first = At(FirstDetailRow);

    // 1, 2: item totals over the range.
    ClearRangeResults(b);
    ComputeItemTotals(b, FirstDetailRow, zeroCarry, a, e);

    // 3: profit-and-loss lines start the range empty after the first period.
    if (ProfitLineStartsEmpty(info.KAISINO, a)) {
        // Comes before the closings, so that a profit line closes at the movement of the range
        // alone: 300 brought forward and 50 of credit closes at 50, not 350, on a credit nature.
        for (std::size_t i = first; i < b.size(); ++i) {
            if (b[i].KMK.BSPL == "P") b[i].BroughtForward = Currency{};
        }
    }

    // 4: closing balances.
    ComputeItemClosing(b, FirstDetailRow);

    // 5: the net income line is computed from the balance sheet below; its
    // own balances are left out.
    std::int32_t netIncomeRow = 0;
    // Movements of the line are kept. If several rows carry the code, all are cleared and the last
    // one becomes the net income row; if none does, the index stays 0, a row that no group range
    // targets.
    for (std::size_t i = first; i < b.size(); ++i) {
        if (b[i].KMK.GROUPM2 == kNetIncomeGroup) {
            b[i].BroughtForward = b[i].ClosingBalance = b[i].PriorYear = Currency{};
            netIncomeRow = static_cast<std::int32_t>(i);
        }
    }

    // 6: group totals.
    for (std::size_t i = first; i < b.size(); ++i) {
        // Items whose code lies in no range stay out of the totals.
        const std::int32_t target = RangeRow(kGroupRanges, b[i].KMK.GROUPM2);
        if (target != 0) AddToTotal(b[At(target)], b[i]);
    }

    // 7: the notes folded out at load show their own balance at the end.
    if (info.TegataSousai == 1) {
        for (const std::int32_t r : {kDiscountedNotesRow, kEndorsedNotesRow}) {
            // Replaces only the closing that grouping gave; the other amounts of the row stay as
            // grouped.
            b[At(r)].ClosingBalance = b[At(r)].BalanceByPeriod[e];
        }
    }

    // 8: section totals and profit lines, each reading the values current
    // at its turn.
    const auto set = [&b](std::int32_t row, const TRowAmounts& v) { SetAmounts(b[At(row)], v); };
    const auto profit = [&b](std::int32_t row, const TRowAmounts& v) { SetProfitAmounts(b[At(row)], v); };
    // The sum is complete before set or profit writes, so a row may be part of its own total. With
    // 100 in row 1 and 30 in row 2, set(2, sum({2, 1})) leaves 130 in row 2. Repeating such a line
    // would add row 1 again.
    const auto sum = [&b](std::initializer_list<std::int32_t> rows) { return SumAmounts(b, rows); };
    set(2, sum({2, 1}));
    set(5, sum({2, 3, 4}));
    set(9, sum({6, 7, 8}));
    set(11, sum({5, 9, 10}));
    set(15, sum({12, 13, 14}));
    set(19, sum({17, 18}));
    if (info.DATATYPE == 1) {
        TBALANCE& ni = b[At(netIncomeRow)];
        // Net income is what the balance sheet lacks: assets of 1000 against 900 in the listed
        // rows give 100. The line's own balances were cleared in step 5, so it does not feed
        // itself, and row 21 receives it only afterwards. Row 22 is left out because it is a total
        // of rows 20 and 21.
        const TRowAmounts v = sum({11}) - sum({15, 16, 19, 20, 21, 23, 24, 25});
        ni.BroughtForward = v.BroughtForward;
        ni.ClosingBalance = v.ClosingBalance;
        ni.PriorYear = v.PriorYear;
        // The credit is chosen so that the line still adds up. With 40 brought forward, a closing
        // of 100 and a debit of 10, it is 70, and 40 + 70 - 10 gives 100.
        ni.CreditTotal = ni.ClosingBalance - ni.BroughtForward + ni.DebitTotal;
        set(21, sum({21}) + AmountsOf(ni));
        set(22, sum({20, 21}));
        set(23, sum({23, 16, 19, 22}));
        set(26, sum({23, 24, 25}));
    } else {
        set(22, sum({20, 21}));
        // Here row 23 itself is the balancing figure, so rows 19 and 22 must already be totalled.
        profit(23, sum({11}) - sum({15, 16, 19, 22}));
        set(26, sum({16, 19, 22, 23}));
    }
    set(27, sum({15, 26}));
    set(35, sum({31, 32, kCostGroupRow46, 33, 34}));
    set(30, sum({29, 35, 30}));
    {
        // Row 29 takes over row 35 only after row 30 has been summed from both; copying earlier
        // would count row 35 twice in row 30.
        TBALANCE& r29 = b[29];
        const TBALANCE& r35 = b[35];
        r29.BroughtForward = r35.BroughtForward;
        r29.DebitTotal = r35.DebitTotal;
        r29.CreditTotal = r35.CreditTotal;
        r29.ClosingBalance = r35.ClosingBalance;
        r29.Ratio = r35.Ratio;
        r29.PriorYear = r35.PriorYear;
    }
    // From here each profit line builds on the one before, so the order is fixed. Row 28 at 1000
    // and row 30 at 600 give 400 in row 36.
    profit(36, sum({28}) - sum({30}));
    profit(38, sum({36}) - sum({37}));
    profit(41, sum({38, 39}) - sum({40}));
    profit(44, sum({41, 42}) - sum({43}));
    // Row 45 holds its grouped items up to this point and the resulting profit afterwards: 500 in
    // row 44 less 200 in row 45 leaves 300.
    profit(45, sum({44}) - sum({45}));

    // 9: profit lines named by their sign.
    for (const std::int32_t r : {36, 38, 41, 44, 45}) {
        TBALANCE& row = b[At(r)];
        // The sign of the closing balance picks the name, so step 8 must be finished.
        row.KMK.KNAME = GetTotalName(names, row.KMK.GROUPM2, row.KMK.KNAME, row.ClosingBalance, info.KingakuPlus);
    }
    // The steps below need no look-up, so the transaction is released here.
    names.Finish();

    // 10: composition ratios against total assets, total liabilities and
    // net assets, and sales.
    for (TBALANCE& row : b) {
        const std::string& code = row.KMK.GROUPM2;
        // 0 means no base; the ratio then stays at the zero set by ClearRangeResults.
        std::int32_t base = 0;
        if (CodeStrictlyBetween(code, "1000", "1900")) {
            base = 11;
        } else if (CodeStrictlyBetween(code, "2000", "3900")) {
            base = 27;
        } else if (CompareCodes("4000", code) < 0 && CompareCodes(code, "8400") <= 0) {
            // The upper bound is included here, unlike in the two ranges above, so code "8400"
            // gets a ratio.
            base = 28;
        }
        if (base != 0 && !b[At(base)].ClosingBalance.IsZero()) {
            row.Ratio = RatioOf(row.ClosingBalance, b[At(base)].ClosingBalance);
        }
    }
    // The bases are 100 percent by definition, and get it even when their closing balance is zero.
    for (const std::int32_t r : {11, 27, 28}) b[At(r)].Ratio = kRatioFull;

    // 11: books begun within the year open the balance sheet with the
    // balances at the start of the fiscal year, not at the start of the
    // range.
    if (info.KAISINO > 1) {
        // The loop below adds onto these rows, so the openings of the range must go first. Row 22
        // is missing because it is assigned outright further down.
        for (const std::int32_t r : {11, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27}) {
            b[At(r)].BroughtForward = Currency{};
        }
        std::int32_t rowA = 0, rowB = 0, rowC = 0;
        for (std::size_t i = first; i < b.size(); ++i) {
            TBALANCE& row = b[i];
            // Items outside the balance-sheet codes keep what the range brought forward.
            if (!CodeStrictlyBetween(row.KMK.GROUPM2, "1000", "3800")) continue;
            // The closing is not recomputed, so on these rows the opening and the movements of a
            // later range need not add up to it.
            row.BroughtForward = row.YearStartBalance;
            if (info.DATATYPE == 2) {
                const auto idx = static_cast<std::int32_t>(i);
                if (row.KMK.GROUPM1 == "1100" && row.SUBREC == 24) rowA = idx;
                if (row.KMK.GROUPM1 == "2100" && row.SUBREC == 22) rowB = idx;
                if (row.KMK.GROUPM1 == "2100" && row.SUBREC == 23) rowC = idx;
            }
            // Coarser than the grouping of step 6: an item coded "1150" goes straight to total
            // assets in row 11 here, while step 6 puts it in row 2.
            const std::int32_t target = RangeRow(kYearStartRanges, row.KMK.GROUPM2);
            if (target == 0) continue;
            // The same signs by nature as in AddToTotal.
            switch (row.KMK.TAISHAKU) {
                case 1:
                case 3: b[At(target)].BroughtForward += row.YearStartBalance; break;
                case 2:
                case 4: b[At(target)].BroughtForward -= row.YearStartBalance; break;
                default: break;
            }
        }
        // Reads the table at the moment of the call, so the assignments below depend on their
        // order.
        const auto bf = [&b](std::initializer_list<std::int32_t> rows) {
            return Sum(b, rows, &TBALANCE::BroughtForward);
        };
        if (info.DATATYPE == 2) {
            // An individual's capital line takes the year-start difference
            // of the balance sheet; the owner's drawings and contributions
            // are folded into it.
            const Currency t = bf({11}) - bf({15, 16});
            // With assets of 1000 and 700 in rows 15 and 16, t is 300; 50 in rowB, 20 in rowA and
            // 200 in rowC then give 530. The other two lines are cleared only after being read
            // here.
            b[At(rowC)].BroughtForward = bf({rowB}) - bf({rowA}) + bf({rowC}) + t;
            b[At(rowA)].BroughtForward = Currency{};
            b[At(rowB)].BroughtForward = Currency{};
        }
        if (info.DATATYPE == 1) {
            b[19].BroughtForward = bf({17, 18});
            // The balancing of step 8 repeated on year-start amounts. It must precede row 21,
            // which takes the result and passes it on through rows 22, 23 and 26.
            b[At(netIncomeRow)].BroughtForward = bf({11}) - bf({15, 16, 19, 20, 21, 23, 24, 25});
            b[21].BroughtForward = bf({21, netIncomeRow});
            b[22].BroughtForward = bf({20, 21});
            b[23].BroughtForward = bf({23, 16, 19, 22});
            b[26].BroughtForward = bf({23, 24, 25});
            const TBALANCE& ni = b[At(netIncomeRow)];
            // The opening of net income has just changed, so the movement shown on the last profit
            // line is taken again from it: a closing of 100 with 30 at the year start gives 70.
            b[45].CreditTotal = ni.ClosingBalance - ni.BroughtForward;
        } else {
            b[19].BroughtForward = bf({17, 18});
            b[22].BroughtForward = bf({20, 21});
            // Row 23 is again the balancing figure, so rows 19 and 22 are set before it and row 26
            // after it.
            b[23].BroughtForward = bf({11}) - bf({15, 16, 19, 22});
            b[26].BroughtForward = bf({16, 19, 22, 23});
        }
        // The total of liabilities and net assets was cleared with the rest;
        // it opens the year as the sum of its parts, like total assets.
        b[27].BroughtForward = bf({15, 26});
    }
}

}  // namespace rendo::balance
