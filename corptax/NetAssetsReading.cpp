#include "corptax/NetAssetsReading.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <set>

#include "balance/AccountConstants.h"
#include "balance/TrialBalanceCalc.h"

namespace rendo::corptax {
namespace {

using balance::TBALANCE;

constexpr std::int32_t kCorporation = 1;
constexpr std::int32_t kMedical = 3;
// The medical computation gathers items into the summary rows 1..53.
constexpr std::int32_t kLastMbGroupedRow = 53;

// The rows of one layout's net assets: which rows each total is made of.
// A row is a summary row (below the first item row) or an item row.
class TLayout {
public:
    TLayout(const std::vector<TBALANCE>& balances, std::int32_t dataType, const THojinZeiItemList& list)
        : balances_(balances) {
        firstItem_ = dataType == kMedical ? balance::MbFirstDetailRow : balance::FirstDetailRow;
        if (dataType == kMedical) {
            Medical();
        } else if (dataType == kCorporation) {
            Corporation();
        }
        std::size_t line = 0;
        for (const THojinZeiItemValue& e : list) {
            if (!e.IsItem || e.SectionId != kNetAssetsSectionId) continue;
            lines_[e.RowNo] = line++;
        }
        lineCount_ = line;
    }

    std::int32_t Top() const noexcept { return top_; }
    std::size_t LineCount() const noexcept { return lineCount_; }
    bool Written(std::int32_t row) const { return lines_.contains(row); }
    std::size_t Line(std::int32_t row) const { return lines_.at(row); }

    // The lines a reader adds for `row`.
    void Read(std::int32_t row, std::set<std::size_t>& out) const {
        const std::vector<std::int32_t>* parts = PartsOf(row);
        bool covered = parts != nullptr && !parts->empty();
        if (covered) {
            for (const std::int32_t p : *parts) covered = covered && Covered(p);
        }
        if (!covered && Written(row) && Complete(row)) {
            out.insert(Line(row));
            return;
        }
        if (parts == nullptr || parts->empty()) {
            if (Written(row)) out.insert(Line(row));
            return;
        }
        for (const std::int32_t p : *parts) Read(p, out);
    }

    // Every line of `row` and the rows below it, and the items the row holds
    // without being made of them (the medical unappropriated profit).
    void Below(std::int32_t row, std::set<std::size_t>& out) const {
        if (Written(row)) out.insert(Line(row));
        if (const auto it = held_.find(row); it != held_.end()) {
            for (const std::int32_t i : it->second) {
                if (Written(i)) out.insert(Line(i));
            }
        }
        if (const std::vector<std::int32_t>* parts = PartsOf(row)) {
            for (const std::int32_t p : *parts) Below(p, out);
        }
    }

private:
    const std::vector<std::int32_t>* PartsOf(std::int32_t row) const {
        const auto it = parts_.find(row);
        return it == parts_.end() ? nullptr : &it->second;
    }
    bool Zero(std::int32_t row) const {
        return row <= 0 || static_cast<std::size_t>(row) >= balances_.size() ||
               balances_[static_cast<std::size_t>(row)].ClosingBalance.IsZero();
    }
    // Nothing of the row is missing from the file: it has its line, it is
    // 0, or it is a total whose parts are all covered.
    bool Covered(std::int32_t row) const {
        if (Written(row) || Zero(row)) return true;
        const std::vector<std::int32_t>* parts = PartsOf(row);
        if (parts == nullptr || parts->empty()) return false;
        for (const std::int32_t p : *parts) {
            if (!Covered(p)) return false;
        }
        return true;
    }
    // No account below the row lacks its line (totals may).
    bool Complete(std::int32_t row) const {
        if (row >= firstItem_) return Written(row) || Zero(row);
        if (const std::vector<std::int32_t>* parts = PartsOf(row)) {
            for (const std::int32_t p : *parts) {
                if (!Complete(p)) return false;
            }
        }
        return true;
    }

    void Gather(std::int32_t row, std::int32_t item) { parts_[row].push_back(item); }
    void Totals(std::int32_t row, std::initializer_list<std::int32_t> parts) {
        std::vector<std::int32_t>& p = parts_[row];
        p.insert(p.end(), parts.begin(), parts.end());
    }

    void Corporation() {
        top_ = 26;
        const std::set<std::int32_t> gathering = {16, 17, 18, 20, 21, 23, 24, 25};
        for (std::size_t i = static_cast<std::size_t>(firstItem_); i < balances_.size(); ++i) {
            const std::string& code = balances_[i].KMK.GROUPM2;
            const std::int32_t item = static_cast<std::int32_t>(i);
            const std::int32_t row = code == balance::kNetIncomeGroupCode ? 21 : balance::GroupTotalRowOf(code);
            if (gathering.contains(row)) Gather(row, item);
        }
        Totals(26, {23, 24, 25});
        Totals(23, {16, 19, 22});
        Totals(19, {17, 18});
        Totals(22, {20, 21});
    }

    void Medical() {
        top_ = 23;
        std::string lower = "1000";
        const std::int32_t last =
            std::min<std::int32_t>(kLastMbGroupedRow, static_cast<std::int32_t>(balances_.size()) - 1);
        for (std::int32_t s = 1; s <= last && s < firstItem_; ++s) {
            const std::string& upper = balances_[static_cast<std::size_t>(s)].KMK.GROUPM1;
            if (upper.empty()) continue;
            for (std::size_t i = static_cast<std::size_t>(firstItem_); i < balances_.size(); ++i) {
                if (!balance::CodeStrictlyBetween(balances_[i].KMK.GROUPM1, lower, upper)) continue;
                const std::int32_t item = static_cast<std::int32_t>(i);
                if (s == 15 || s == 16 || s == 17 || s == 18 || s == 22) Gather(s, item);
                // The unappropriated profit is the difference of the two
                // sides: the items of its range are in it, it is not made
                // of them.
                if (s == 19) held_[19].push_back(item);
            }
            lower = upper;
        }
        Totals(23, {15, 16, 17, 21, 22});
        Totals(21, {18, 19});
    }

    const std::vector<TBALANCE>& balances_;
    std::int32_t firstItem_ = 0;
    std::int32_t top_ = 0;
    std::map<std::int32_t, std::vector<std::int32_t>> parts_;
    std::map<std::int32_t, std::vector<std::int32_t>> held_;
    std::map<std::int32_t, std::size_t> lines_;
    std::size_t lineCount_ = 0;
};

}  // namespace

TNetAssetsReading NetAssetsReadingOf(const THojinZeiItemList& balanceSheet,
                                     const std::vector<balance::TBALANCE>& balances, std::int32_t dataType) {
    const TLayout layout(balances, dataType, balanceSheet);
    TNetAssetsReading reading;
    reading.Subtotals.assign(layout.LineCount(), false);
    if (layout.Top() == 0) return reading;
    std::set<std::size_t> counted;
    layout.Read(layout.Top(), counted);
    std::set<std::size_t> inLayout;
    layout.Below(layout.Top(), inLayout);
    for (const std::size_t line : inLayout) reading.Subtotals[line] = !counted.contains(line);

    if (dataType == kMedical) {
        reading.Unappropriated.assign(layout.LineCount(), 0);
        if (layout.Written(19)) {
            reading.Unappropriated[layout.Line(19)] = 1;
        } else if (layout.Written(21)) {
            // 利益剰余金合計 without 当期未処分利益: the total less the reserves.
            reading.Unappropriated[layout.Line(21)] = 1;
            std::set<std::size_t> reserves;
            layout.Read(18, reserves);
            for (const std::size_t line : reserves) reading.Unappropriated[line] = -1;
        }
    }
    return reading;
}

}  // namespace rendo::corptax
