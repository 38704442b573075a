/*
 * Keeps the balance table's rows and codes in order. Debits and credits become movements in the
 * row's nature and then running balances, so a row needs its nature and opening balance before
 * movements are added. The table and its sort list run in parallel: new entries are hidden and
 * point at the row of the same index. Codes are compared by their CP932 bytes, which also decides
 * range membership.
 */
#include "balance/Balance.h"

#include <algorithm>
#include <stdexcept>

#include "db/SjisText.h"

namespace rendo::balance {

namespace {

// Shifts the period so that -32 lands in slot 0, period 0 in slot 32 and 19 in slot 51. The check
// must precede the cast, which would turn a negative difference into a huge index.
std::size_t Slot(int period) {
    if (period < kPeriodLow || period > kPeriodHigh) {
        throw std::out_of_range("period " + std::to_string(period) + " outside -32..19");
    }
    return static_cast<std::size_t>(period - kPeriodLow);
}

// The cast matters where char is signed: bytes from 0x80 up would be negative and pass the test.
// An empty text counts as ASCII.
bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

Currency& TPeriodAmounts::operator[](int period) { return values_[Slot(period)]; }
const Currency& TPeriodAmounts::operator[](int period) const { return values_[Slot(period)]; }

Currency NetOf(std::int32_t taishaku, Currency debit, Currency credit) {
    return IsDebitNature(taishaku) ? debit - credit : credit - debit;
}

void AddProcedureMovements(TBALANCE& row, const std::array<Currency, 16>& debits,
                           const std::array<Currency, 16>& credits) {
    for (std::size_t k = 1; k <= 16; ++k) {
        row.DebitByPeriod[static_cast<int>(k)] += debits[k - 1];
        row.CreditByPeriod[static_cast<int>(k)] += credits[k - 1];
    }
    // Debits and credits accumulate over calls, but movements and balances are assigned afresh
    // from the totals, so a second call does not count them twice. Opening 100 with movements 30
    // and -10 gives balances 130 and 120.
    row.NetByPeriod[0] = row.OpeningBalance;
    row.BalanceByPeriod[0] = row.OpeningBalance;
    for (int k = 1; k <= 16; ++k) {
        row.NetByPeriod[k] = NetOf(row.KMK.TAISHAKU, row.DebitByPeriod[k], row.CreditByPeriod[k]);
        row.BalanceByPeriod[k] = row.BalanceByPeriod[k - 1] + row.NetByPeriod[k];
    }
}

void ResetBalance(TBALANCE& row) noexcept {
    row.SIS = {};
    row.BUM = {};
    row.KMK = {};
    row.HOJ = {};
    row.OpeningBalance = {};
    row.YearStartBalance = {};
    row.HojCount = 0;
    row.BroughtForward = {};
    row.DebitTotal = {};
    row.CreditTotal = {};
    row.ClosingBalance = {};
    row.Ratio = {};
    row.DebitByPeriod.Clear();
    row.CreditByPeriod.Clear();
    row.NetByPeriod.Clear();
    row.BalanceByPeriod.Clear();
    row.OpeningCopy = {};
}

void InitBalanceArrays(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList) {
    sortList.resize(balances.size());
    for (std::size_t i = 0; i < balances.size(); ++i) {
        ResetBalance(balances[i]);
        sortList[i] = TQSORT{std::string(kHiddenSortCode), static_cast<std::int32_t>(i)};
    }
}

void EnsureRowCount(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList, std::size_t count) {
    // Measured on the sort list, not the table, so rows that exist without an entry get one too: 5
    // rows, 3 entries and count 5 add entries 3 and 4.
    const std::size_t old = sortList.size();
    if (balances.size() < count) balances.resize(count);
    if (old < count) {
        sortList.resize(count);
        for (std::size_t i = old; i < count; ++i) {
            sortList[i] = TQSORT{std::string(kHiddenSortCode), static_cast<std::int32_t>(i)};
        }
    }
}

std::string CodeWithSub(std::string_view code, std::int32_t n) {
    // Widened to 64 bits before negating, as the lowest 32-bit value has no positive counterpart.
    std::string digits = std::to_string(n < 0 ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    std::string out(code);
    if (n < 0) out += '-';
    out += digits;
    return out;
}

int CompareCodes(std::string_view a, std::string_view b) {
    // The codes are almost always ASCII digits, whose UTF-8 and CP932 bytes
    // agree; only other text needs the conversion.
    if (IsAscii(a) && IsAscii(b)) return a.compare(b);
    const std::string ka = db::SortCodeKey(a);
    const std::string kb = db::SortCodeKey(b);
    // Compared as unsigned bytes, otherwise CP932 bytes from 0x80 up could sort before the digits.
    const auto r = std::lexicographical_compare_three_way(
        ka.begin(), ka.end(), kb.begin(), kb.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) <=> static_cast<unsigned char>(y); });
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool CodeStrictlyBetween(std::string_view code, std::string_view lower, std::string_view upper) {
    return CompareCodes(lower, code) < 0 && CompareCodes(code, upper) < 0;
}

}  // namespace rendo::balance
