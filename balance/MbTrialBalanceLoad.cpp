/*
 * Turns rows already read from the dataset into the medical balance table and its parallel sort
 * list, without running a statement itself. LoadMbTrialBalance sizes and resets both vectors,
 * fills the summary rows from the name records, hides business kinds without a facility, places
 * the items behind them and sorts last. Until that sort, entry n of the sort list belongs to table
 * row n, and the steps write through that index. Hiding has to follow the name records, which
 * would otherwise write the sort codes back.
 */
#include "balance/MbTrialBalanceLoad.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "balance/AccountConstants.h"
#include "balance/BalanceError.h"
#include "balance/BalanceMessages.h"
#include "db/SjisText.h"

namespace rendo::balance {

namespace {

std::size_t At(std::int32_t row) { return static_cast<std::size_t>(row); }

// `from` must not be empty: an empty search text matches at every position and the loop would not
// end. The search resumes behind the inserted text, so a replacement containing `from` is not
// replaced again.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // UTF-8 cannot match a character inside another, so a byte search
    // replaces whole characters only.
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

void SetGroups(TKMKREC& k, const std::string& code) {
    k.GROUPM1 = code;
    k.GROUPM2 = code;
    k.GROUPM3 = code;
    k.GROUPM4 = code;
}

constexpr std::string_view kCapitalGroup = "3110";
constexpr std::string_view kFundSortGroup = "3610";

}  // namespace

void ReadMbTotalNames(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList,
                      const std::vector<TTotalNameRow>& totalNames, bool kikinFlag) {
    for (const TTotalNameRow& rec : totalNames) {
        const std::int32_t a = rec.ARRAYNUM;
        if (a < 0 || At(a) >= balances.size()) {
            throw EBalanceError("ACCTOTALNAME: KGROUP " + rec.KGROUP + " names row " + std::to_string(a) +
                                ", outside the balance table");
        }
        TBALANCE& row = balances[At(a)];
        SetGroups(row.KMK, rec.KGROUP);
        row.KMK.KCODE.clear();
        row.KMK.KNAME = rec.PLUSNAME;
        // Records of another KESKUBUN still give the row its codes and PLUSNAME, but no BSPL and
        // no sort entry.
        if (rec.KESKUBUN == 0 || rec.KESKUBUN == 2) {
            row.KMK.BSPL = CompareCodes(rec.KGROUP, "4000") < 0 ? "B" : "P";
            sortList.at(At(a)) = TQSORT{rec.KGROUP, a};
            // The statements of a medical corporation call its business
            // "事業" and its extraordinary items "特別"; group 4180 keeps its
            // own name.
            if (rec.KGROUP != "4180") {
                row.KMK.KNAME = ReplaceAll(row.KMK.KNAME, msg::kIgyou, msg::kJigyou);
                row.KMK.KNAME = ReplaceAll(row.KMK.KNAME, msg::kRinji, msg::kTokubetsu);
            }
            if (rec.KGROUP == "4480") row.KMK.KNAME = std::string(msg::kOtherJigyouRevenueTotal);
        }
        if (kikinFlag && rec.KGROUP == "3180") {
            // The fund is shown below the net assets, after the capital
            // items that move with it.
            sortList.at(At(a)).SortCode = "3680";
            row.KMK.KNAME = std::string(msg::kFundTotal);
        }
        if (rec.KGROUP == "3800") row.KMK.KNAME = std::string(msg::kNetAssetsTotal);
        if (rec.KGROUP == "3900") row.KMK.KNAME = std::string(msg::kLiabilitiesNetAssetsTotal);
    }
    // CalcMbTrialBalance adds row 1 into row 2, so row 1 is not listed by itself.
    sortList.at(1).SortCode = std::string(kHiddenSortCode);
    // Set after the loop, since SetGroups would overwrite them. CalcMbTrialBalance groups by
    // GROUPM1, where a row's code is the upper bound of its own items and the lower bound for the
    // next row that has a code: with "4800" on row 32, that row starts above "4800".
    for (const auto& [r, code] : {std::pair<std::int32_t, std::string_view>{18, "3460"}, {32, "4800"}}) {
        balances.at(At(r)).KMK.GROUPM1 = std::string(code);
        balances.at(At(r)).KMK.GROUPM3 = std::string(code);
    }
    balances.at(39).KMK.GROUPM1 = "6780";
}

// The counts pair with kMbJigyouRows by position. Counts {1, 0, 2, 0} hide the second and fourth
// kind and keep the total; {1, 0, 0, 0} leaves one kind, so the total goes too. Only sort codes
// change; the amounts still enter the sums.
void ApplyJigyouVisibility(std::vector<TQSORT>& sortList, const std::array<std::int64_t, 4>& facilityCounts) {
    int shown = 0;
    for (std::size_t i = 0; i < kMbJigyouRows.size(); ++i) {
        if (facilityCounts[i] == 0) {
            sortList.at(At(kMbJigyouRows[i])).SortCode = std::string(kHiddenSortCode);
        } else {
            ++shown;
        }
    }
    // Their total says nothing new when one kind or none is shown.
    if (shown < 2) sortList.at(32).SortCode = std::string(kHiddenSortCode);
}

std::int32_t ReadMbRows(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList,
                        const std::vector<TMbKessanRow>& items, bool kikinFlag) {
    std::int32_t row = MbFirstDetailRow - 1;
    for (const TMbKessanRow& rec : items) {
        ++row;
        if (At(row) + 1 >= balances.size()) {
            throw std::out_of_range("medical balance table too short for its items");
        }
        TBALANCE& b = balances[At(row)];
        SetGroups(b.KMK, rec.GROUPM3);
        b.KMK.USERCODE = rec.USERCODE;
        b.KMK.KCODE = rec.KCODE;
        b.KMK.KNAME = rec.KNAME;
        b.KMK.BSPL = rec.BSPL;
        b.KMK.TAISHAKU = rec.TAISHAKU;
        // Only the sort code moves these items to "3610", ahead of the fund total at "3680"; their
        // group codes stay "3110", so the calculation still adds them to the same summary row.
        const bool fundCapital = kikinFlag && b.KMK.GROUPM1 == kCapitalGroup;
        if (fundCapital && b.KMK.KNAME == msg::kCapital) b.KMK.KNAME = std::string(msg::kFund);
        b.MSTREC = rec.MSTREC;
        b.SUBREC = rec.SUBREC;
        b.OpeningBalance = rec.KAISIZAN;
        b.OpeningCopy = b.OpeningBalance;
        AddProcedureMovements(b, rec.KAR, rec.KAS);
        TQSORT& entry = sortList.at(At(row));
        entry.RowNo = row;
        entry.SortCode = CodeWithSub(fundCapital ? kFundSortGroup : std::string_view(b.KMK.GROUPM2), rec.SUBREC);
    }
    return row;
}

std::int32_t LoadMbTrialBalance(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList,
                                const TMbTrialBalanceRows& rows, const TBalanceDataInfo& info) {
    // The layout keeps its last row empty; a dataset with more items than
    // the 638 places grows the table instead of dropping the rest.
    const std::size_t needed = At(MbFirstDetailRow) + rows.Items.size() + 1;
    // The larger of the two sizes is taken so that a table already grown does not shrink.
    EnsureRowCount(balances, sortList, std::max(balances.size(), needed));
    InitBalanceArrays(balances, sortList);
    ReadMbTotalNames(balances, sortList, rows.TotalNames, info.KikinFlag);
    ApplyJigyouVisibility(sortList, rows.FacilityCounts);
    const std::int32_t last = ReadMbRows(balances, sortList, rows.Items, info.KikinFlag);
    db::SortCodeItems(sortList, 1, last);
    return last;
}

}  // namespace rendo::balance
