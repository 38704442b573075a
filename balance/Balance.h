#pragma once
// One row of the balance table and the sort entry that orders the rows into
// statements.
//
// A row holds one statement line: a summary row (rows 1..50, or 1..60 in
// the medical layout) or a statement item (from the first detail row on).
// Amounts are exact Currency values; the per-period arrays are indexed by
// period number -32..19, 0 being the opening balance of the year and 1..16
// the periods of the current year.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/Currency.h"

namespace rendo::balance {

using db::Currency;

inline constexpr int kPeriodLow = -32;
inline constexpr int kPeriodHigh = 19;

// Amounts by period number kPeriodLow..kPeriodHigh. Every entry starts at 0.
class TPeriodAmounts {
public:
    // Throws std::out_of_range for a period outside -32..19: an index
    // computed from a range that went wrong must not read a neighbour.
    Currency& operator[](int period);
    const Currency& operator[](int period) const;
    void Clear() { values_.fill(Currency{}); }

private:
    std::array<Currency, kPeriodHigh - kPeriodLow + 1> values_{};
};

// Branch or facility of the row. Not filled by this program.
struct TSISREC {
    std::string SCODE;
    std::string SNAME;
};

// Department of the row. Not filled by this program.
struct TBUMREC {
    std::string BCODE;
    std::string BNAME;
};

// The account part: what the statements read of a row.
struct TKMKREC {
    std::string KCODE;     // the item's single account, "-" for several, "" for summary rows
    std::string USERCODE;  // the user's code of that account, chosen the same way
    std::string GROUPM1;   // group codes ("1110"); summary rows carry their KGROUP
    std::string GROUPM2;
    std::string GROUPM3;  // the medical layout keeps its group code here as well
    std::string GROUPM4;
    std::string KNAME;  // print name
    // Balance nature: 1 debit item, 2 deduction on the debit side,
    // 3 credit item, 4 deduction on the credit side.
    std::int32_t TAISHAKU = 0;
    std::string BSPL;  // "B" balance sheet, "P" profit and loss
};

// Sub-account part of the row. Not filled by this program.
struct THOJREC {
    std::string HCODE;
    std::string HNAME;
};

// One sub-account line below a row. The statement source of this program
// delivers none; the computation treats them like rows all the same.
struct THOJOUTIWAKE {
    std::string HCODE;
    std::string HNAME;
    Currency BroughtForward;
    Currency DebitTotal;
    Currency CreditTotal;
    Currency ClosingBalance;
    Currency Ratio;
    Currency OpeningBalance;
    TPeriodAmounts DebitByPeriod;
    TPeriodAmounts CreditByPeriod;
    TPeriodAmounts NetByPeriod;
    TPeriodAmounts BalanceByPeriod;
    Currency OpeningCopy;
};

struct TBALANCE {
    TSISREC SIS;
    TBUMREC BUM;
    TKMKREC KMK;
    THOJREC HOJ;
    Currency OpeningBalance;    // KAISIZAN
    Currency YearStartBalance;  // KISHU0 when data entry began after the first month
    std::int32_t HojCount = 0;
    std::vector<THOJOUTIWAKE> HojItems;
    std::int32_t MSTREC = 0;  // statement item (print entry) the row stands for
    std::int32_t SUBREC = 0;  // print order within its group
    std::int32_t MergeCount = 0;
    // Results over the computed range, in the row's balance nature.
    Currency BroughtForward;
    Currency DebitTotal;
    Currency CreditTotal;
    Currency ClosingBalance;
    Currency Ratio;  // percent with one decimal
    Currency PriorYear;
    TPeriodAmounts DebitByPeriod;
    TPeriodAmounts CreditByPeriod;
    TPeriodAmounts NetByPeriod;      // movement in the row's nature
    TPeriodAmounts BalanceByPeriod;  // balance after each period
    Currency OpeningCopy;
};

// One entry of the statement order.
struct TQSORT {
    std::string SortCode;
    std::int32_t RowNo = 0;
};

// The sort code of a row that no statement shows: "ﾟ" is byte DF in CP932,
// after every digit and letter of the codes.
inline constexpr std::string_view kHiddenSortCode = "\xEF\xBE\x9F";  // U+FF9F "ﾟ"

// Debit-natured rows (natures 1 and 4) count debits − credits; every other
// nature counts credits − debits.
constexpr bool IsDebitNature(std::int32_t taishaku) { return taishaku == 1 || taishaku == 4; }

// The movement of one period in the given nature. Throws db::ECurrencyOverflow.
Currency NetOf(std::int32_t taishaku, Currency debit, Currency credit);

// Adds a procedure row's debits and credits (period k at [k - 1]) to the
// row's periods and derives every period's movement and balance from the
// opening balance (period 0). Throws db::ECurrencyOverflow.
void AddProcedureMovements(TBALANCE& row, const std::array<Currency, 16>& debits,
                           const std::array<Currency, 16>& credits);

// Clears one row: every string and amount except HojItems, MSTREC, SUBREC,
// MergeCount and PriorYear. Never throws.
void ResetBalance(TBALANCE& row) noexcept;

// Resets every row and makes SortList one hidden entry per row:
// SortList[i] = ("ﾟ", i). SortList takes the length of Balances.
void InitBalanceArrays(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList);

// Grows both arrays to `count` rows when they are shorter; the new rows are
// fresh and their entries hidden. Never shrinks.
void EnsureRowCount(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList, std::size_t count);

// Format("%s%2.2d", code, n): the code followed by n with at least two
// digits ("1110" and 5 → "111005"; -5 → "-05").
std::string CodeWithSub(std::string_view code, std::int32_t n);

// Byte-wise comparison of two codes as CP932 holds them (the order of the
// product's sort codes and group ranges). Negative, zero or positive.
int CompareCodes(std::string_view a, std::string_view b);
// lower < code < upper, both bounds exclusive.
bool CodeStrictlyBetween(std::string_view code, std::string_view lower, std::string_view upper);

}  // namespace rendo::balance
