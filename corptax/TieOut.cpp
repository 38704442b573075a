#include "corptax/TieOut.h"

#include <cstring>
#include <optional>

#include "platform/Text.h"

namespace rendo::corptax {
namespace {

namespace m = tieoutmsg;

// Reads the amounts of one check: "#" texts (an optional "-" and digits,
// empty for zero). A text that is not one marks the check unreadable.
class TAmounts {
public:
    std::int64_t Of(std::string_view text) {
        if (text.empty()) return 0;
        const bool negative = text.front() == '-';
        if (negative) text.remove_prefix(1);
        if (text.empty()) return Bad();
        std::int64_t value = 0;
        for (const char c : text) {
            if (c < '0' || c > '9') return Bad();
            if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c - '0', &value)) {
                return Bad();
            }
        }
        return negative ? -value : value;
    }
    std::int64_t Attribute(const pugi::xml_node& node) { return Of(node.attribute("Amount").value()); }
    std::int64_t Text(const pugi::xml_node& node) { return Of(node.text().get()); }
    std::int64_t Add(std::int64_t a, std::int64_t b) {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(a, b, &sum)) return Bad();
        return sum;
    }
    bool Unreadable() const noexcept { return bad_; }

private:
    std::int64_t Bad() {
        bad_ = true;
        return 0;
    }
    bool bad_ = false;
};

std::string Named(std::string_view head, std::string_view name) {
    return std::string(head) + "（" + std::string(name) + "）";
}

// Decides a check from its two sides and what was read.
TTieOutCheck Compared(std::string name, TTieOutFigure left, TTieOutFigure right, const TAmounts& amounts) {
    TTieOutCheck c;
    c.Name = std::move(name);
    c.Left = std::move(left);
    c.Right = std::move(right);
    if (amounts.Unreadable()) {
        c.Result = TTieOutResult::NotTied;
        c.Note = m::kNotAnAmount;
    } else {
        c.Result = c.Left.Amount == c.Right.Amount ? TTieOutResult::Tied : TTieOutResult::NotTied;
    }
    return c;
}

TTieOutCheck NotApplicable(std::string name, std::string_view note) {
    TTieOutCheck c;
    c.Name = std::move(name);
    c.Result = TTieOutResult::NotApplicable;
    c.Note = note;
    return c;
}

bool HasElements(const pugi::xml_node& node) {
    return node.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
}

std::int64_t SectionsTotal(const pugi::xml_node& part, std::initializer_list<const char*> sections, TAmounts& amounts) {
    std::int64_t total = 0;
    for (const char* section : sections) {
        for (const pugi::xml_node& s : part.children(section)) total = amounts.Add(total, amounts.Attribute(s));
    }
    return total;
}

TTieOutCheck BalanceSheetCheck(const TTieOutInput& input) {
    const pugi::xml_node bs = input.Data.child("BalanceSheet");
    if (!HasElements(bs)) return NotApplicable(std::string(m::kBalanceSheet), m::kNoBalanceSheet);
    TAmounts amounts;
    const std::int64_t assets =
        SectionsTotal(bs.child("Assets"), {"CurrentAssets", "NoncurrentAssets", "DeferredAssets"}, amounts);
    const std::int64_t liabilities =
        SectionsTotal(bs.child("Liabilities"),
                      {"CurrentLiabilities", "NoncurrentLiabilities", "ReservesUnderTheSpecialLaws2"}, amounts);
    std::int64_t netAssets = 0;
    std::size_t line = 0;
    bool layoutKnown = true;
    for (const pugi::xml_node& item : bs.child("NetAssets").children("Item")) {
        if (line >= input.NetAssetsSubtotals.size()) {
            layoutKnown = false;
            break;
        }
        if (!input.NetAssetsSubtotals[line++]) netAssets = amounts.Add(netAssets, amounts.Text(item));
    }
    if (line != input.NetAssetsSubtotals.size()) layoutKnown = false;
    TTieOutCheck c = Compared(std::string(m::kBalanceSheet), {std::string(m::kTotalAssets), assets},
                              {std::string(m::kTotalLiabilities) + "＋" + std::string(m::kTotalNetAssets),
                               amounts.Add(liabilities, netAssets)},
                              amounts);
    c.Parts = {{std::string(m::kTotalLiabilities), liabilities}, {std::string(m::kTotalNetAssets), netAssets}};
    if (!layoutKnown) {
        c.Result = TTieOutResult::NotTied;
        c.Note = m::kSubtotalsUnknown;
    }
    return c;
}

std::int64_t IncomeStatementNetIncome(const TTieOutInput& input, TAmounts& amounts) {
    return amounts.Attribute(input.Data.child("IncomeStatement").child("NetIncome"));
}

TTieOutCheck EquityNetIncomeCheck(const TTieOutInput& input) {
    const pugi::xml_node eq = input.Data.child("StatementChangesNetAssets");
    if (!eq) return NotApplicable(std::string(m::kEquityNetIncome), m::kNoEquityStatement);
    TAmounts amounts;
    std::int64_t reason = 0;
    for (const pugi::xml_node& line : eq.children("ChangesNetAssetsItem")) {
        for (const pugi::xml_node& change : line.child("ChangesItemsDuringPeriod").children("ChangesItem")) {
            if (std::string_view(change.child("Reason").text().get()) == kNetIncomeReason) {
                reason = amounts.Add(reason, amounts.Text(change.child("Amount")));
            }
        }
    }
    const std::int64_t netIncome = IncomeStatementNetIncome(input, amounts);
    return Compared(std::string(m::kEquityNetIncome), {std::string(m::kIncomeStatementNetIncome), netIncome},
                    {std::string(m::kEquityReasonNetIncome), reason}, amounts);
}

TTieOutCheck AppropriationNetIncomeCheck(const TTieOutInput& input) {
    const pugi::xml_node ap = input.Data.child("StatementAppropriationRetainedEarnings");
    if (!ap) return NotApplicable(std::string(m::kAppropriationNetIncome), m::kNoAppropriation);
    TAmounts amounts;
    const std::int64_t unappropriated =
        amounts.Attribute(ap.child("AppropriationUnappropriatedRetainedEarningsEndYearAbstract")
                              .child("UnappropriatedRetainedEarningsEndYear"));
    const std::int64_t netIncome = IncomeStatementNetIncome(input, amounts);
    return Compared(std::string(m::kAppropriationNetIncome), {std::string(m::kIncomeStatementNetIncome), netIncome},
                    {std::string(m::kUnappropriated), unappropriated}, amounts);
}

void EquityClosingChecks(const TTieOutInput& input, std::vector<TTieOutCheck>& checks) {
    const pugi::xml_node eq = input.Data.child("StatementChangesNetAssets");
    if (!eq) {
        checks.push_back(NotApplicable(std::string(m::kEquityClosing), m::kNoEquityStatement));
        return;
    }
    const pugi::xml_node netAssets = input.Data.child("BalanceSheet").child("NetAssets");
    for (const pugi::xml_node& line : eq.children("ChangesNetAssetsItem")) {
        const std::string account = line.child("AccountList").text().get();
        const std::string name = Named(m::kEquityClosing, account);
        TAmounts amounts;
        const std::int64_t closing = amounts.Text(line.child("BalanceEndCurrentPeriod"));
        // The deduction stands negated on the balance sheet.
        const bool deduction = account == kTreasuryStockAccount;
        std::optional<std::int64_t> found;
        for (const pugi::xml_node& item : netAssets.children("Item")) {
            if (account != item.attribute("Label").value()) continue;
            const std::int64_t amount = amounts.Text(item);
            const std::int64_t shown = deduction ? -amount : amount;
            // Of lines of one name, the one that ties counts.
            if (!found || shown == closing) found = shown;
        }
        if (!found && closing != 0 && !amounts.Unreadable()) {
            checks.push_back(NotApplicable(name, m::kNoSuchLine));
            continue;
        }
        // No line at all is a line of 0: the balance sheet leaves those out.
        checks.push_back(Compared(
            name, {Named(m::kEquityClosingOf, account), closing},
            {Named(m::kBalanceSheetLine, deduction ? account + std::string(m::kDeducted) : account), found.value_or(0)},
            amounts));
    }
}

TTieOutCheck ProductCostCheck(const TTieOutInput& input) {
    const pugi::xml_node cost = input.Data.child("ScheduleCostGoodsManufactured").child("Item");
    if (!cost) return NotApplicable(std::string(m::kProductCost), m::kNoProductCost);
    const std::string label = cost.attribute("Label").value();
    const pugi::xml_node line = input.Data.child("IncomeStatement").find_node([&label](const pugi::xml_node& n) {
        return std::strcmp(n.name(), "Item") == 0 && label == n.attribute("Label").value();
    });
    if (!line) return NotApplicable(Named(m::kProductCost, label), m::kNoSuchLine);
    TAmounts amounts;
    const std::int64_t reported = amounts.Text(cost);
    const std::int64_t stated = amounts.Text(line);
    return Compared(std::string(m::kProductCost), {Named(m::kCostReportLine, label), reported},
                    {Named(m::kIncomeStatementLine, label), stated}, amounts);
}

std::string Amount(std::int64_t amount) { return platform::GroupThousands(std::to_string(amount)); }

std::string Figure(const TTieOutFigure& f) { return f.Name + " " + Amount(f.Amount); }

// "left ／ right（差額 d）", the parts of the right side and the note.
std::string Figures(const TTieOutCheck& c) {
    std::string text = Figure(c.Left) + " ／ " + Figure(c.Right);
    if (!c.Parts.empty()) {
        text += "（";
        for (std::size_t i = 0; i < c.Parts.size(); ++i) text += (i == 0 ? "" : "、") + Figure(c.Parts[i]);
        text += "）";
    }
    std::int64_t difference = 0;
    if (!__builtin_sub_overflow(c.Left.Amount, c.Right.Amount, &difference)) {
        text += "　" + std::string(m::kDifference) + " " + Amount(difference);
    }
    if (!c.Note.empty()) text += "　" + c.Note;
    return text;
}

}  // namespace

std::vector<TTieOutCheck> TieOut(const TTieOutInput& input) {
    std::vector<TTieOutCheck> checks;
    checks.push_back(BalanceSheetCheck(input));
    checks.push_back(EquityNetIncomeCheck(input));
    checks.push_back(AppropriationNetIncomeCheck(input));
    EquityClosingChecks(input, checks);
    checks.push_back(ProductCostCheck(input));
    return checks;
}

bool AnyNotTied(const std::vector<TTieOutCheck>& checks) noexcept {
    for (const TTieOutCheck& c : checks) {
        if (c.Result == TTieOutResult::NotTied) return true;
    }
    return false;
}

std::string TieOutWarning(const std::vector<TTieOutCheck>& checks) {
    std::string text;
    for (const TTieOutCheck& c : checks) {
        if (c.Result != TTieOutResult::NotTied) continue;
        if (text.empty()) text = m::kWarningHead;
        text += "\r" + c.Name + ": " + Figures(c);
    }
    return text;
}

std::vector<std::string> TieOutSummary(const std::vector<TTieOutCheck>& checks) {
    if (checks.empty()) return {};
    std::size_t counts[3] = {0, 0, 0};
    for (const TTieOutCheck& c : checks) ++counts[static_cast<std::size_t>(c.Result)];
    std::vector<std::string> lines;
    lines.emplace_back(m::kSummaryHead);
    lines.push_back(" " + std::string(m::kTied) + " " + std::to_string(counts[0]) + std::string(m::kCount) + "、" +
                    std::string(m::kNotTied) + " " + std::to_string(counts[1]) + std::string(m::kCount) + "、" +
                    std::string(m::kNotApplicable) + " " + std::to_string(counts[2]) + std::string(m::kCount));
    for (const TTieOutCheck& c : checks) {
        if (c.Result == TTieOutResult::NotTied) {
            lines.push_back("  " + std::string(m::kNotTied) + ": " + c.Name + ": " + Figures(c));
        }
    }
    for (const TTieOutCheck& c : checks) {
        if (c.Result == TTieOutResult::NotApplicable) {
            lines.push_back("  " + std::string(m::kNotApplicable) + ": " + c.Name + "（" + c.Note + "）");
        }
    }
    return lines;
}

}  // namespace rendo::corptax
