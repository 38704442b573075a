/*
 * Cross-checks amounts between the statements of a finished export tree and turns the outcome into
 * a warning and a summary. TieOut runs the checks one after another; each walks from input.Data to
 * its elements, sums their texts through a TAmounts of its own, and hands two figures to Compared,
 * or gives NotApplicable when a statement or line it needs is absent. The net-assets lines are
 * matched by position with the flags and shares in the input, so those must be in the order of the
 * Item elements. TieOutWarning and TieOutSummary work from the returned checks alone and do not
 * touch the tree.
 */
#include "corptax/TieOut.h"

#include <optional>

#include "platform/Text.h"

namespace rendo::corptax {
namespace {

namespace m = tieoutmsg;
using exp::TXmlElement;

// Reading the tree: a missing element reads as one without attributes,
// text or children.
const TXmlElement* ChildOf(const TXmlElement* e, std::string_view name) { return e ? e->Child(name) : nullptr; }

// Direct children only, in document order. The pointers belong to the tree and are good while it
// lives. A null parent gives an empty list, so callers loop over a missing element without testing
// for it.
std::vector<const TXmlElement*> ChildrenOf(const TXmlElement* e, std::string_view name) {
    std::vector<const TXmlElement*> children;
    if (e == nullptr) return children;
    for (const auto& c : e->Children) {
        if (c->Name == name) children.push_back(c.get());
    }
    return children;
}

// The view points into the element's own string. A missing attribute and an empty one look the
// same here, and TAmounts reads both as 0.
std::string_view AttrOf(const TXmlElement* e, std::string_view name) {
    const std::string* value = e ? e->Attr(name) : nullptr;
    return value ? std::string_view(*value) : std::string_view();
}

std::string_view TextOf(const TXmlElement* e) { return e ? std::string_view(e->Text) : std::string_view(); }

// The first element below `e` (in document order) called `name` whose
// attribute Label is `label`, or null.
const TXmlElement* FindLabelled(const TXmlElement* e, std::string_view name, std::string_view label) {
    if (e == nullptr) return nullptr;
    for (const auto& c : e->Children) {
        // The child is tested before its descendants are searched, which gives document order; `e`
        // itself is never a candidate.
        if (c->Name == name && AttrOf(c.get(), "Label") == label) return c.get();
        if (const TXmlElement* found = FindLabelled(c.get(), name, label)) return found;
    }
    return nullptr;
}

// Reads the amounts of one check: "#" texts (an optional "-" and digits,
// empty for zero). A text that is not one marks the check unreadable.
class TAmounts {
public:
    // "" gives 0, "-120" gives -120; "1,200", "+5" and " 7" are unreadable. A failed text also
    // returns 0, so the result means something only while Unreadable() is false.
    std::int64_t Of(std::string_view text) {
        if (text.empty()) return 0;
        const bool negative = text.front() == '-';
        if (negative) text.remove_prefix(1);
        // A lone "-" has no digits; unlike the empty text it is not a zero.
        if (text.empty()) return Bad();
        std::int64_t value = 0;
        for (const char c : text) {
            if (c < '0' || c > '9') return Bad();
            // Digits are taken from the left: 12 followed by '3' becomes 12 * 10 + 3 = 123. A
            // number too large for 64 bits ends here as unreadable instead of wrapping.
            if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c - '0', &value)) {
                return Bad();
            }
        }
        // The digits are gathered as a positive number, so the result is never below -INT64_MAX.
        // Callers rely on this when they negate an amount without an overflow test.
        return negative ? -value : value;
    }
    std::int64_t Attribute(const TXmlElement* e) { return Of(AttrOf(e, "Amount")); }
    std::int64_t Text(const TXmlElement* e) { return Of(TextOf(e)); }
    // On overflow the sum restarts from 0 and the check is marked, so later additions may go on
    // but their total no longer counts.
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
    // Never reset: one bad text decides the whole check. Each check therefore needs a fresh
    // object, or an earlier failure would carry over.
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
    // Tested before the amounts, because unreadable texts read as 0: two of them would otherwise
    // compare as equal and tie.
    if (amounts.Unreadable()) {
        c.Result = TTieOutResult::NotTied;
        c.Note = m::kNotAnAmount;
    } else {
        c.Result = c.Left.Amount == c.Right.Amount ? TTieOutResult::Tied : TTieOutResult::NotTied;
    }
    return c;
}

// The figures stay unset, so a check of this kind is to be shown by its name and note, not by its
// amounts.
TTieOutCheck NotApplicable(std::string name, std::string_view note) {
    TTieOutCheck c;
    c.Name = std::move(name);
    c.Result = TTieOutResult::NotApplicable;
    c.Note = note;
    return c;
}

// An element that is present but has no child elements counts as a missing statement.
bool HasElements(const TXmlElement* e) { return e != nullptr && !e->Children.empty(); }

// Takes the totals stated in the sections' Amount attributes and does not add up the items inside
// them. A section that is absent adds nothing.
std::int64_t SectionsTotal(const TXmlElement* part, std::initializer_list<const char*> sections, TAmounts& amounts) {
    std::int64_t total = 0;
    for (const char* section : sections) {
        for (const TXmlElement* s : ChildrenOf(part, section)) total = amounts.Add(total, amounts.Attribute(s));
    }
    return total;
}

TTieOutCheck BalanceSheetCheck(const TTieOutInput& input) {
    const TXmlElement* bs = ChildOf(input.Data, "BalanceSheet");
    if (!HasElements(bs)) return NotApplicable(std::string(m::kBalanceSheet), m::kNoBalanceSheet);
    TAmounts amounts;
    const std::int64_t assets =
        SectionsTotal(ChildOf(bs, "Assets"), {"CurrentAssets", "NoncurrentAssets", "DeferredAssets"}, amounts);
    const std::int64_t liabilities =
        SectionsTotal(ChildOf(bs, "Liabilities"),
                      {"CurrentLiabilities", "NoncurrentLiabilities", "ReservesUnderTheSpecialLaws2"}, amounts);
    std::int64_t netAssets = 0;
    std::size_t line = 0;
    bool layoutKnown = true;
    for (const TXmlElement* item : ChildrenOf(ChildOf(bs, "NetAssets"), "Item")) {
        // More lines than flags: the flags belong to another list, and reading on would run past
        // their end.
        if (line >= input.NetAssetsSubtotals.size()) {
            layoutKnown = false;
            break;
        }
        // The index moves on for a skipped line too, which keeps lines and flags in step. A
        // skipped line's text is not read, so it cannot make the check unreadable.
        if (!input.NetAssetsSubtotals[line++]) netAssets = amounts.Add(netAssets, amounts.Text(item));
    }
    // Catches the opposite case, flags left over after the last line.
    if (line != input.NetAssetsSubtotals.size()) layoutKnown = false;
    // The sum of the right side is formed before Compared runs, and `amounts` is passed by
    // reference, so an overflow in that last addition is still seen.
    TTieOutCheck c = Compared(std::string(m::kBalanceSheet), {std::string(m::kTotalAssets), assets},
                              {std::string(m::kTotalLiabilities) + "＋" + std::string(m::kTotalNetAssets),
                               amounts.Add(liabilities, netAssets)},
                              amounts);
    c.Parts = {{std::string(m::kTotalLiabilities), liabilities}, {std::string(m::kTotalNetAssets), netAssets}};
    // Overrides even equal sides: with lines and flags out of step, a match would be chance. The
    // note replaces one about an unreadable amount.
    if (!layoutKnown) {
        c.Result = TTieOutResult::NotTied;
        c.Note = m::kSubtotalsUnknown;
    }
    return c;
}

std::int64_t IncomeStatementNetIncome(const TTieOutInput& input, TAmounts& amounts) {
    return amounts.Attribute(ChildOf(ChildOf(input.Data, "IncomeStatement"), "NetIncome"));
}

TTieOutCheck EquityNetIncomeCheck(const TTieOutInput& input) {
    const TXmlElement* eq = ChildOf(input.Data, "StatementChangesNetAssets");
    if (eq == nullptr) return NotApplicable(std::string(m::kEquityNetIncome), m::kNoEquityStatement);
    TAmounts amounts;
    std::int64_t reason = 0;
    // Net income may stand under more than one account, so the matching changes of all lines are
    // added. With none the sum is 0, which ties only with a net income of 0.
    for (const TXmlElement* line : ChildrenOf(eq, "ChangesNetAssetsItem")) {
        for (const TXmlElement* change : ChildrenOf(ChildOf(line, "ChangesItemsDuringPeriod"), "ChangesItem")) {
            if (TextOf(ChildOf(change, "Reason")) == kNetIncomeReason) {
                reason = amounts.Add(reason, amounts.Text(ChildOf(change, "Amount")));
            }
        }
    }
    const std::int64_t netIncome = IncomeStatementNetIncome(input, amounts);
    return Compared(std::string(m::kEquityNetIncome), {std::string(m::kIncomeStatementNetIncome), netIncome},
                    {std::string(m::kEquityReasonNetIncome), reason}, amounts);
}

// The appropriation's unappropriated profit and the balance sheet's, from
// the net-assets lines that show it.
TTieOutCheck UnappropriatedCheck(const TTieOutInput& input) {
    const TXmlElement* ap = ChildOf(input.Data, "StatementAppropriationRetainedEarnings");
    if (ap == nullptr) return NotApplicable(std::string(m::kUnappropriatedProfit), m::kNoAppropriation);
    TAmounts amounts;
    const std::int64_t unappropriated =
        amounts.Attribute(ChildOf(ChildOf(ap, "AppropriationUnappropriatedRetainedEarningsEndYearAbstract"),
                                  "UnappropriatedRetainedEarningsEndYear"));
    std::int64_t shown = 0;
    std::size_t line = 0;
    bool layoutKnown = true;
    const std::vector<std::int32_t>& shares = input.NetAssetsUnappropriated;
    for (const TXmlElement* item : ChildrenOf(ChildOf(ChildOf(input.Data, "BalanceSheet"), "NetAssets"), "Item")) {
        if (line >= shares.size()) {
            layoutKnown = false;
            break;
        }
        // The share is the line's sign in the sum. A retained earnings total of 500 with share 1
        // and a reserve of 120 with share -1 show 500 - 120 = 380.
        const std::int32_t share = shares[line++];
        // Read before the share is looked at, so an unreadable line with share 0 also fails this
        // check.
        const std::int64_t amount = amounts.Text(item);
        if (share > 0) shown = amounts.Add(shown, amount);
        if (share < 0) shown = amounts.Add(shown, -amount);
    }
    if (line != shares.size()) layoutKnown = false;
    TTieOutCheck c = Compared(std::string(m::kUnappropriatedProfit), {std::string(m::kUnappropriated), unappropriated},
                              {std::string(m::kBalanceSheetUnappropriated), shown}, amounts);
    if (!layoutKnown) {
        c.Result = TTieOutResult::NotTied;
        c.Note = m::kSubtotalsUnknown;
    }
    return c;
}

// Appends one check for each account line of the equity statement, so the number of checks depends
// on the data; a statement without such lines adds none.
void EquityClosingChecks(const TTieOutInput& input, std::vector<TTieOutCheck>& checks) {
    const TXmlElement* eq = ChildOf(input.Data, "StatementChangesNetAssets");
    if (eq == nullptr) {
        checks.push_back(NotApplicable(std::string(m::kEquityClosing), m::kNoEquityStatement));
        return;
    }
    const TXmlElement* netAssets = ChildOf(ChildOf(input.Data, "BalanceSheet"), "NetAssets");
    for (const TXmlElement* line : ChildrenOf(eq, "ChangesNetAssetsItem")) {
        const std::string account(TextOf(ChildOf(line, "AccountList")));
        const std::string name = Named(m::kEquityClosing, account);
        // Made anew for each account, so an unreadable amount in one does not fail the others.
        TAmounts amounts;
        const std::int64_t closing = amounts.Text(ChildOf(line, "BalanceEndCurrentPeriod"));
        // The deduction stands negated on the balance sheet.
        const bool deduction = account == kTreasuryStockAccount;
        // Kept apart from 0: no line of that name and a line showing 0 lead to different results
        // below.
        std::optional<std::int64_t> found;
        for (const TXmlElement* item : ChildrenOf(netAssets, "Item")) {
            if (account != AttrOf(item, "Label")) continue;
            const std::int64_t amount = amounts.Text(item);
            // A treasury stock line of -50 is compared as 50. When a name occurs twice, with 200
            // and 300 against a closing balance of 300, the first sets 200 and the second replaces
            // it; a later 70 would change nothing.
            const std::int64_t shown = deduction ? -amount : amount;
            // Of lines of one name, the one that ties counts.
            if (!found || shown == closing) found = shown;
        }
        // A balance without a line of its name cannot be compared. An unreadable closing balance
        // must not leave here: it goes on to Compared, which reports it as not tied.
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
    // The first Item directly under the schedule is the one compared; its label is then searched
    // at any depth of the income statement.
    const TXmlElement* cost = ChildOf(ChildOf(input.Data, "ScheduleCostGoodsManufactured"), "Item");
    if (cost == nullptr) return NotApplicable(std::string(m::kProductCost), m::kNoProductCost);
    const std::string label(AttrOf(cost, "Label"));
    const TXmlElement* line = FindLabelled(ChildOf(input.Data, "IncomeStatement"), "Item", label);
    if (line == nullptr) return NotApplicable(Named(m::kProductCost, label), m::kNoSuchLine);
    TAmounts amounts;
    const std::int64_t reported = amounts.Text(cost);
    const std::int64_t stated = amounts.Text(line);
    return Compared(std::string(m::kProductCost), {Named(m::kCostReportLine, label), reported},
                    {Named(m::kIncomeStatementLine, label), stated}, amounts);
}

// Whether the statements under DATA hold any amount at all: an Amount
// attribute, an Item's text or an amount of the equity statement that is
// not empty.
bool HoldsAmounts(const TXmlElement* e) {
    if (e == nullptr) return false;
    if (!AttrOf(e, "Amount").empty()) return true;
    static constexpr std::string_view kAmountTexts[] = {
        "Item", "BalanceEndPreviousPeriod", "TotalChangesItemsDuringPeriod", "Amount", "BalanceEndCurrentPeriod"};
    for (const std::string_view name : kAmountTexts) {
        if (e->Name == name && !e->Text.empty()) return true;
    }
    for (const auto& c : e->Children) {
        if (HoldsAmounts(c.get())) return true;
    }
    return false;
}

// The search is limited to these statements, so an Amount elsewhere under DATA does not make empty
// books look filled.
bool StatementsHoldAmounts(const TXmlElement* data) {
    for (const char* statement : {"BalanceSheet", "IncomeStatement", "ScheduleCostGoodsManufactured",
                                  "StatementChangesNetAssets", "StatementAppropriationRetainedEarnings"}) {
        if (HoldsAmounts(ChildOf(data, statement))) return true;
    }
    return false;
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
    // Left minus right: 100 against 130 gives -30. If the subtraction overflows, the difference is
    // left out and the two figures stand alone.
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
    checks.push_back(UnappropriatedCheck(input));
    EquityClosingChecks(input, checks);
    checks.push_back(ProductCostCheck(input));
    // Books without amounts: a statement of nothing but zeros compares
    // nothing, and passes nothing.
    if (!StatementsHoldAmounts(input.Data)) {
        // Runs after all checks are in. Those not tied keep their result, since a layout mismatch
        // is a finding even without amounts.
        for (TTieOutCheck& c : checks) {
            if (c.Result != TTieOutResult::Tied) continue;
            c.Result = TTieOutResult::NotApplicable;
            c.Note = m::kNoAmounts;
        }
    }
    return checks;
}

bool AnyNotTied(const std::vector<TTieOutCheck>& checks) noexcept {
    for (const TTieOutCheck& c : checks) {
        if (c.Result == TTieOutResult::NotTied) return true;
    }
    return false;
}

// Empty when nothing failed, so the text itself tells whether there is something to show. The
// heading is put in at the first failure, and each entry starts with a carriage return.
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
    // Indexed by the value of TTieOutResult. The labels below take 0 as tied, 1 as not tied and 2
    // as not applicable, so reordering the enum or adding a value means changing this too.
    std::size_t counts[3] = {0, 0, 0};
    for (const TTieOutCheck& c : checks) ++counts[static_cast<std::size_t>(c.Result)];
    std::vector<std::string> lines;
    lines.emplace_back(m::kSummaryHead);
    lines.push_back(" " + std::string(m::kTied) + " " + std::to_string(counts[0]) + std::string(m::kCount) + "、" +
                    std::string(m::kNotTied) + " " + std::to_string(counts[1]) + std::string(m::kCount) + "、" +
                    std::string(m::kNotApplicable) + " " + std::to_string(counts[2]) + std::string(m::kCount));
    // Two passes, so that the mismatches stand before the checks that could not be made, whatever
    // their order in `checks`. Tied ones appear in the count alone.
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
