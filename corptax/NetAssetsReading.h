#pragma once
// How a reader adds up the net-assets lines of a balance sheet: which lines
// make the net-assets total and which are parts of a line counted already,
// and which lines show the medical layout's unappropriated profit. The file
// carries only labels and amounts; the layout of the computation says what
// each line is:
//
//   corporation  net assets (row 26) = shareholders' equity (row 23)
//                + valuation differences (row 24) + share options (row 25);
//                row 23 = its own items (treasury stock) + capital (row 16)
//                + capital surplus (row 19 = rows 17 + 18) + retained
//                earnings (row 22 = rows 20 + 21, row 21 taking the net
//                income row of group 3340)
//   medical      net assets (row 23) = rows 15 + 16 + 17 + 21 + 22, where
//                row 21 = the reserves (row 18) + the unappropriated profit
//                (row 19, the difference of the two sides); every other
//                summary row totals the items of its group range
//
// A total with lines is read as its lines: its own line, when written, is
// left out. A total stands in for its parts only where a part that is itself
// a total has no line of its own (the medical layout may show 利益剰余金合計
// but not 当期未処分利益); an account whose line is missing is never covered
// by a total, so such a file does not add up. A line outside the layout
// (an account gathered into no total) is counted as a reader would count it.

#include <cstdint>
#include <vector>

#include "balance/Balance.h"
#include "corptax/HojinZeiItemValue.h"

namespace rendo::corptax {

struct TNetAssetsReading {
    // For each net-assets Item of the list, in order: true when a reader
    // leaves it out of the total (it is part of a line counted).
    std::vector<bool> Subtotals;
    // Medical data: for each net-assets Item, in order, its share (+1, -1
    // or 0) in the unappropriated profit as the lines show it; empty for
    // other data.
    std::vector<std::int32_t> Unappropriated;
};

// The reading of the sorted balance-sheet list `balanceSheet` built from
// `balances` (after the computation) for `dataType` (1 corporation, 3
// medical corporation; other types have no net-assets lines). Throws only
// std::bad_alloc.
TNetAssetsReading NetAssetsReadingOf(const THojinZeiItemList& balanceSheet,
                                     const std::vector<balance::TBALANCE>& balances, std::int32_t dataType);

}  // namespace rendo::corptax
