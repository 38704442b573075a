/*
 * Turns balance rows into the entries of the balance sheet, income statement and cost report, and
 * writes them as nested XML elements. The Collect functions walk the SortList, find the rule for a
 * row's group code in a constant table chosen by statement and data type, and append items and
 * sections to a flat list. An entry holds its depth and the id of its section, not a link to a
 * parent. Sections can be collected after their items, so the list has to pass through
 * SortItemsById before CheckItemPlacement or WriteItems, which find the parents by replaying the
 * levels. The summary row test and the split between balance sheet and income rows read the
 * AccountConstants in force, which must fit the data.
 */
#include "corptax/HojinZeiItemValue.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

#include "balance/AccountConstants.h"
#include "export/MojiBunkatu.h"

namespace rendo::corptax {

namespace {

using balance::TBALANCE;
using balance::TQSORT;
using db::Currency;

// The data types that have rule tables. TableFor returns no table for any other value, and ItemId
// builds its ids differently for kMedical.
constexpr std::int32_t kCorporation = 1;
constexpr std::int32_t kMedical = 3;

// What a group code turns into.
enum class TAction {
    Item,             // AddAccountItem with the row's print name
    StrippedItem,     // the same, print name without 【 】
    Section,          // a section with the row's amount
    EmptySection,     // a section without an amount (the three parts of the balance sheet)
    SectionThenItem,  // a section with the row's amount, then the row's item
    // The rows of the group share one section, whose amount is summed up while the walk goes on.
    IncomeTaxes,      // the 8300 group of the corporation's income statement
};

// One line of a statement's table: what a row does when its group code lies in Low..High, both
// ends included.
struct TRule {
    std::int32_t Low;
    std::int32_t High;
    TAction Action;
    // Depth of the entry: level 0 goes directly under the statement element, level L under the
    // latest section of level L-1. The SectionThenItem and IncomeTaxes actions use fixed levels 0
    // and 1 instead.
    std::int32_t Level;
    std::string_view Element;  // sections
    std::string_view Id;       // sections: their fixed id
    std::string_view Label;    // sections: fixed label; empty takes the row's print name
    // Flips the sign of detail rows whose TAISHAKU is 1 or 3. It has no effect on the balance
    // sheet, where AddAccountItem follows a rule of its own.
    bool ReverseWhenDebit;
    std::string_view SectionId;  // the section the entry belongs under; empty: the one before it
};

// Element, id and label stay empty because an item takes them from kItemElement, ItemId and the
// row. With an empty section the entry is placed by its level alone.
constexpr TRule Item(std::int32_t low, std::int32_t high, std::int32_t level, std::string_view section,
                     bool reverse = false) {
    return {low, high, TAction::Item, level, {}, {}, {}, reverse, section};
}
constexpr TRule Stripped(std::int32_t group, std::string_view section) {
    return {group, group, TAction::StrippedItem, 1, {}, {}, {}, false, section};
}
// The id is chosen for its sort position and is not the group code: group 4800 follows the sales
// rows 4100 and up, but its id 4100000 sorts before an item such as 41000001, so the section comes
// out ahead of its items.
constexpr TRule Section(std::int32_t group, std::int32_t level, std::string_view element, std::string_view id,
                        std::string_view label, std::string_view section = {}) {
    return {group, group, TAction::Section, level, element, id, label, false, section};
}
constexpr TRule Heading(std::int32_t group, std::string_view element, std::string_view id, std::string_view label) {
    return {group, group, TAction::EmptySection, 0, element, id, label, false, {}};
}
// The row's item goes one level below this section and names `id` as its section, so the two stay
// together after sorting.
constexpr TRule SectionAndItem(std::int32_t group, std::string_view element, std::string_view id,
                               std::string_view label, bool reverse) {
    return {group, group, TAction::SectionThenItem, 0, element, id, label, reverse, {}};
}

namespace m = itemmsg;

// Balance sheet up to the liabilities, the same for both kinds of data.
// Section labels are empty: the summary rows carry them (NameSectionRows).
#define RENDO_BS_ASSETS_AND_LIABILITIES                                                                               \
    Item(1100, 1170, 2, "1100001"), Item(1200, 1270, 2, "1100001"), Item(1300, 1370, 2, "1100001"),                   \
        Section(1390, 1, "CurrentAssets", "1100001", {}, "1100000"), Item(1400, 1570, 3, "1400002"),                  \
        Section(1580, 2, "PropertyPlantAndEquipment", "1400002", {}, "1400001"), Item(1600, 1670, 3, "1600002"),      \
        Section(1680, 2, "IntangibleAssets", "1600002", {}, "1400001"), Item(1700, 1770, 3, "1700002"),               \
        Section(1780, 2, "InvestmentsAndOtherAssets", "1700002", {}, "1400001"),                                      \
        Section(1790, 1, "NoncurrentAssets", "1400001", {}, "1100000"), Item(1800, 1870, 2, "1800001"),               \
        Section(1880, 1, "DeferredAssets", "1800001", {}, "1100000"), Heading(1900, "Assets", "1100000", m::kAssets), \
        Item(2100, 2170, 2, "2100001"), Section(2180, 1, "CurrentLiabilities", "2100001", {}, "2100000"),             \
        Item(2200, 2270, 2, "2200001"), Section(2280, 1, "NoncurrentLiabilities", "2200001", {}, "2100000"),          \
        Item(2300, 2370, 2, "2300001"), Section(2380, 1, "ReservesUnderTheSpecialLaws2", "2300001", {}, "2100000"),   \
        Heading(2800, "Liabilities", "2100000", m::kLiabilities)

// The equity items are single codes, the same twelve as kEquityGroups. A code between them, such
// as 3160, matches nothing here, whereas the medical table takes it through its range 3100..3170.
constexpr TRule kCorporationBalanceSheet[] = {
    RENDO_BS_ASSETS_AND_LIABILITIES, Item(3100, 3100, 1, "3100000"),
    Item(3150, 3150, 1, "3100000"),  Item(3200, 3200, 1, "3100000"),
    Item(3220, 3220, 1, "3100000"),  Item(3300, 3300, 1, "3100000"),
    Item(3320, 3320, 1, "3100000"),  Item(3340, 3340, 1, "3100000"),
    Item(3360, 3360, 1, "3100000"),  Item(3370, 3370, 1, "3100000"),
    Item(3400, 3400, 1, "3100000"),  Item(3500, 3500, 1, "3100000"),
    Item(3600, 3600, 1, "3100000"),  Stripped(3280, "3100000"),
    Stripped(3380, "3100000"),       Stripped(3480, "3100000"),
    Stripped(3580, "3100000"),       Heading(3800, "NetAssets", "3100000", m::kNetAssets),
};

constexpr TRule kMedicalBalanceSheet[] = {
    RENDO_BS_ASSETS_AND_LIABILITIES,
    Item(3100, 3170, 1, "3100000"),
    Item(3200, 3270, 1, "3100000"),
    Item(3300, 3370, 1, "3100000"),
    Item(3400, 3460, 1, "3100000"),
    Item(3500, 3570, 1, "3100000"),
    Stripped(3280, "3100000"),
    Stripped(3380, "3100000"),
    Stripped(3480, "3100000"),
    Stripped(3580, "3100000"),
    Heading(3800, "NetAssets", "3100000", m::kNetAssets),
};

#undef RENDO_BS_ASSETS_AND_LIABILITIES

// Codes 5500..5880 have no rule here, so the rows of the cost report are passed over. The cost
// report walk covers the same rows and in turn skips the codes listed here.
constexpr TRule kCorporationIncomeStatement[] = {
    Item(4100, 4110, 1, "4100000"),
    Section(4800, 0, "NetSales", "4100000", m::kNetSales),
    Item(5100, 5290, 1, "5100000"),
    Item(5300, 5300, 1, "5100000", true),
    Section(5400, 0, "CostOfSales", "5100000", m::kCostOfSales),
    Section(5900, 0, "GrossProfit", "5900000", m::kGrossProfit),
    Item(6100, 6170, 1, "6100000"),
    Section(6180, 0, "SellingGeneralAndAdministrativeExpenses", "6100000", m::kSellingGeneralAndAdministrativeExpenses),
    Section(6200, 0, "OperatingIncome", "6200000", m::kOperatingIncome),
    Item(7100, 7100, 1, "7100000"),
    Section(7180, 0, "NonOperatingIncome", "7100000", m::kNonOperatingIncome),
    Item(7200, 7200, 1, "7200000"),
    Section(7280, 0, "NonOperatingExpenses", "7200000", m::kNonOperatingExpenses),
    Section(7300, 0, "OrdinaryIncome", "7300000", m::kOrdinaryIncome),
    Item(8100, 8100, 1, "8100000"),
    Section(8180, 0, "ExtraordinaryIncome", "8100000", m::kExtraordinaryIncome),
    Item(8200, 8200, 1, "8200000"),
    Section(8280, 0, "ExtraordinaryLoss", "8200000", m::kExtraordinaryLoss),
    Section(8290, 0, "IncomeBeforeIncomeTaxes", "8290000", m::kIncomeBeforeIncomeTaxes),
    {8300, 8300, TAction::IncomeTaxes, 0, "IncomeTaxes", "8300000", m::kIncomeTaxes, false, {}},
    Section(8400, 0, "NetIncome", "8400000", m::kNetIncome),
};

// The medical layout has no section of its own for the business expenses
// 6200..6870: they follow the selling and administrative expenses and are
// written under that section, as the order of the ids puts them.
constexpr TRule kMedicalIncomeStatement[] = {
    Item(4100, 4170, 1, "4100000"),
    Item(4200, 4270, 1, "4100000"),
    Item(4300, 4370, 1, "4100000"),
    Item(4400, 4470, 1, "4100000"),
    Section(4800, 0, "NetSales", "4100000", m::kNetSales),
    Item(5100, 5290, 1, "5100000"),
    Item(5300, 5300, 1, "5100000", true),
    Section(5400, 0, "CostOfSales", "5100000", m::kCostOfSales),
    Section(5900, 0, "GrossProfit", "5900000", m::kGrossProfit),
    Item(6100, 6170, 1, "6100000"),
    Section(6180, 0, "SellingGeneralAndAdministrativeExpenses", "6100000", m::kSellingGeneralAndAdministrativeExpenses),
    Item(6200, 6270, 1, {}),
    Item(6300, 6370, 1, {}),
    Item(6400, 6470, 1, {}),
    Item(6500, 6570, 1, {}),
    Item(6600, 6670, 1, {}),
    Item(6700, 6770, 1, {}),
    Item(6800, 6870, 1, {}),
    Section(6950, 0, "OperatingIncome", "6900000", m::kOperatingIncome),
    Item(7100, 7100, 1, "7100000"),
    Section(7180, 0, "NonOperatingIncome", "7100000", m::kNonOperatingIncome),
    Item(7200, 7200, 1, "7200000"),
    Section(7280, 0, "NonOperatingExpenses", "7200000", m::kNonOperatingExpenses),
    Section(7300, 0, "OrdinaryIncome", "7300000", m::kOrdinaryIncome),
    Item(8100, 8100, 1, "8100000"),
    Section(8180, 0, "ExtraordinaryIncome", "8100000", m::kExtraordinaryIncome),
    Item(8200, 8200, 1, "8200000"),
    Section(8280, 0, "ExtraordinaryLoss", "8200000", m::kExtraordinaryLoss),
    // Every row of the group gives its own section.
    Section(8300, 0, "IncomeBeforeIncomeTaxes", "8290000", m::kIncomeBeforeIncomeTaxes),
    Section(9280, 0, "NetIncome", "8400000", m::kNetIncome),
};

// Section 5688 has the id 5680000, which sorts before its items of group 5685, such as 56850001.
// Group 5880 has level 0 and no section, so its items stand directly under the statement element.
constexpr TRule kCorporationCostReport[] = {
    Item(5500, 5520, 1, "5500000"),
    Item(5530, 5530, 1, "5500000", true),
    Item(5540, 5570, 1, "5500000"),
    Section(5580, 0, "MaterialCost", "5500000", m::kMaterialCost),
    Item(5600, 5600, 1, "5600000"),
    Section(5680, 0, "LaborCost", "5600000", m::kLaborCost),
    Item(5685, 5685, 1, "5680000"),
    Section(5688, 0, "SubcontractCost", "5680000", m::kSubcontractCost),
    Item(5700, 5700, 1, "5700000"),
    Section(5780, 0, "OverheadExpenses", "5700000", m::kOverheadExpenses),
    SectionAndItem(5810, "WorkProcessBeginningInventories", "5810000", m::kWorkProcessBeginningInventories, false),
    SectionAndItem(5820, "WorkProcessClosingInventories", "5820000", m::kWorkProcessClosingInventories, true),
    Item(5880, 5880, 0, {}),
};

// Evaluated at compile time by the assertions below. FindRule returns the first match, so without
// overlaps the order of the lines in a table has no influence on the result.
template <std::size_t N>
constexpr bool RulesDoNotOverlap(const TRule (&rules)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (rules[i].Low > rules[i].High) return false;
        for (std::size_t j = i + 1; j < N; ++j) {
            // Two inclusive ranges overlap when each starts no later than the other ends. For
            // 5100..5290 and 5300..5300 the second test fails, as 5300 is greater than 5290, so
            // they are apart.
            if (rules[i].Low <= rules[j].High && rules[j].Low <= rules[i].High) return false;
        }
    }
    return true;
}
static_assert(RulesDoNotOverlap(kCorporationBalanceSheet));
static_assert(RulesDoNotOverlap(kMedicalBalanceSheet));
static_assert(RulesDoNotOverlap(kCorporationIncomeStatement));
static_assert(RulesDoNotOverlap(kMedicalIncomeStatement));
static_assert(RulesDoNotOverlap(kCorporationCostReport));

// A view of one of the constant arrays, which lets tables of different lengths share one type. It
// owns nothing.
struct TRuleTable {
    const TRule* Begin;
    const TRule* End;
};
template <std::size_t N>
constexpr TRuleTable TableOf(const TRule (&rules)[N]) {
    return {rules, rules + N};
}

// Gives nullptr for a code in no range; Walk then adds nothing for the row.
const TRule* FindRule(const TRuleTable& table, std::int32_t group) {
    for (const TRule* r = table.Begin; r != table.End; ++r) {
        if (group >= r->Low && group <= r->High) return r;
    }
    return nullptr;
}

// The group code as a number. A code that is not four digits is in no
// table: it adds nothing, like any other code the tables do not list.
std::optional<std::int32_t> GroupNumber(std::string_view code) {
    if (code.size() != 4) return std::nullopt;
    std::int32_t n = 0;
    for (const char c : code) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Summary rows come first in the balance table, and their amounts are taken with the sign they
// have. The limit comes from the constants in force and not from the caller's dataType, so both
// must describe the same data.
bool IsSummaryRow(std::int32_t rowNo) {
    const std::int32_t first =
        balance::AccountConstants().Medical ? balance::MbFirstDetailRow : balance::FirstDetailRow;
    return rowNo < first;
}

// The sign rule of the income statement and cost report for a section that
// takes a row's amount the way an item would (the 5820 section).
Currency PlAmount(const TBALANCE& row, bool reverseWhenDebit, bool summaryRow) {
    // Has to agree with the sign rule of AddAccountItem for the same row, otherwise the 5820
    // section and the item below it would show opposite signs. A detail row of 500 with TAISHAKU 1
    // gives -500 in both.
    const bool reverse = !summaryRow && reverseWhenDebit && (row.KMK.TAISHAKU == 1 || row.KMK.TAISHAKU == 3);
    return reverse ? -row.ClosingBalance : row.ClosingBalance;
}

// The two parts of the SortList, divided at the group code KGRP_PLTop. The income statement and
// the cost report both read the second part.
enum class TSpan { BalanceSheet, ProfitAndLoss };

// State of one walk that outlives a row: the 8300 section and its total.
struct TWalkState {
    // An index and not a pointer, because appending later entries may move the list's storage. It
    // stays right as long as the walk only appends.
    std::optional<std::size_t> IncomeTaxesEntry;
    // Kept as a number because the entry itself holds its amount as text.
    Currency IncomeTaxesTotal;
};

void ApplyRule(const TRule& rule, TStatementKind kind, std::int32_t dataType, std::int32_t rowNo, const TBALANCE& row,
               TWalkState& state, THojinZeiItemList& work) {
    const bool summary = IsSummaryRow(rowNo);
    const std::string_view label = rule.Label.empty() ? std::string_view(row.KMK.KNAME) : rule.Label;
    // AddAccountItem appends nothing for a zero balance, so the size is the way to tell whether
    // this row produced an entry.
    const std::size_t before = work.size();
    switch (rule.Action) {
        case TAction::Item:
            AddAccountItem(work, kind, rule.Level, ItemId(dataType, row), row, row.KMK.KNAME, rule.ReverseWhenDebit,
                           summary, std::string(rule.SectionId));
            // Without the size test a zero row would put its number on the entry of an earlier
            // row, or call back() on an empty list.
            if (work.size() > before) work.back().RowNo = rowNo;
            break;
        case TAction::StrippedItem:
            AddAccountItem(work, kind, rule.Level, ItemId(dataType, row), row, StripBrackets(row.KMK.KNAME), false,
                           summary, std::string(rule.SectionId));
            if (work.size() > before) work.back().RowNo = rowNo;
            break;
        case TAction::Section:
            // The closing balance goes in unchanged; the sign rules for detail rows are not
            // applied to sections.
            AddTotalItem(work, rule.Level, std::string(rule.Id), rule.Element, label, row.ClosingBalance, false,
                         std::string(rule.SectionId));
            break;
        case TAction::EmptySection:
            AddTotalItem(work, rule.Level, std::string(rule.Id), rule.Element, label, Currency{}, false);
            break;
        case TAction::SectionThenItem:
            // The section is added first and even when the balance is zero; the item then follows
            // only for a non-zero balance.
            AddTotalItem(work, 0, std::string(rule.Id), rule.Element, label,
                         PlAmount(row, rule.ReverseWhenDebit, summary), false);
            AddAccountItem(work, kind, 1, ItemId(dataType, row), row, row.KMK.KNAME, rule.ReverseWhenDebit, summary,
                           std::string(rule.Id));
            break;
        case TAction::IncomeTaxes: {
            // Only the first row of the group opens the section. Later rows find its index here
            // and add to the same entry.
            if (!state.IncomeTaxesEntry) {
                AddTotalItem(work, 0, std::string(rule.Id), rule.Element, rule.Label, Currency{}, false);
                state.IncomeTaxesEntry = work.size() - 1;
            }
            AddAccountItem(work, kind, 1, ItemId(dataType, row), row, row.KMK.KNAME, false, summary,
                           std::string(rule.Id));
            // Every row of the group counts, those without an item too.
            if (row.KMK.TAISHAKU == 1 || row.KMK.TAISHAKU == 3) {
                state.IncomeTaxesTotal += row.ClosingBalance;
            } else if (row.KMK.TAISHAKU == 2 || row.KMK.TAISHAKU == 4) {
                state.IncomeTaxesTotal -= row.ClosingBalance;
            }
            // Written again after each row, so the section is correct wherever the walk ends and
            // needs no closing step. A row of 300 with TAISHAKU 1 followed by one of 50 with
            // TAISHAKU 2 gives 300, then 250, while their items show 300 and 50.
            work[*state.IncomeTaxesEntry].Amount = FormatItemAmount(state.IncomeTaxesTotal);
            break;
        }
    }
}

void Walk(TSpan span, TStatementKind kind, const std::vector<TBALANCE>& balances, const std::vector<TQSORT>& sortList,
          std::int32_t dataType, const TRuleTable* table, THojinZeiItemList& work) {
    // Entries left from an earlier collection are dropped, so one list can be reused for several
    // statements.
    work.clear();
    const std::string& plTop = balance::AccountConstants().KGRP_PLTop;
    TWalkState state;
    for (const TQSORT& entry : sortList) {
        // The row number is checked before it is used as an index; a SortList that does not fit
        // the balance table stops the collection.
        if (entry.RowNo < 0 || static_cast<std::size_t>(entry.RowNo) >= balances.size()) {
            throw std::out_of_range("SortList names row " + std::to_string(entry.RowNo) + " outside the balance table");
        }
        const TBALANCE& row = balances[static_cast<std::size_t>(entry.RowNo)];
        const std::string& group = row.KMK.GROUPM1;
        if (span == TSpan::BalanceSheet) {
            // Ends the walk at the first income row, which relies on the SortList holding the
            // balance sheet rows before it. A balance sheet row placed later would not be seen.
            if (balance::CompareCodes(group, plTop) >= 0) break;
        } else if (balance::CompareCodes(group, plTop) < 0) {
            continue;
        }
        // Also skips the rows whose group NameSectionRows has cleared. It comes before the name
        // check, so such a row may have an amount without a name.
        if (group.empty()) continue;
        // Checked before any table lookup, so a non-zero row without a print name stops the export
        // even when no rule would have used it.
        if (row.KMK.KNAME.empty() && !row.ClosingBalance.IsZero()) {
            throw exp::EDataExportError(std::string(itemmsg::kEmptyPrintName), "", exp::kExportErrEmptyPrintName);
        }
        // Without a table the walk still goes through the rows of its span, so that the name check
        // above covers them.
        if (table == nullptr) continue;
        const std::optional<std::int32_t> number = GroupNumber(group);
        if (!number) continue;
        if (const TRule* rule = FindRule(*table, *number))
            ApplyRule(*rule, kind, dataType, entry.RowNo, row, state, work);
    }
}

// The balance sheet's section rows get the names the file shows for them.
// A layout without the row (constant 0) names nothing.
void NameSectionRows(std::vector<TBALANCE>& balances) {
    const balance::TAccountConstants& c = balance::AccountConstants();
    // Row number 0 means the layout has no such row, so it is turned away together with numbers
    // outside the table.
    auto rowAt = [&](std::int32_t n) -> TBALANCE* {
        if (n <= 0 || static_cast<std::size_t>(n) >= balances.size()) return nullptr;
        return &balances[static_cast<std::size_t>(n)];
    };
    // With the group cleared, Walk passes over these three summary rows and they give no entry.
    for (const std::int32_t n : {c.SumRow01, c.SumRow02, c.SumRow03}) {
        if (TBALANCE* row = rowAt(n)) {
            row->KMK.GROUPM1.clear();
            row->KMK.GROUPM2.clear();
        }
    }
    const std::pair<std::int32_t, std::string_view> names[] = {
        {c.SumRow05, itemmsg::kCurrentAssets},
        {c.SumRow09, itemmsg::kNoncurrentAssets},
        {c.SumRow06, itemmsg::kPropertyPlantAndEquipment},
        {c.SumRow07, itemmsg::kIntangibleAssets},
        {c.SumRow08, itemmsg::kInvestmentsAndOtherAssets},
        {c.SumRow10, itemmsg::kDeferredAssets},
        {c.SumRow12, itemmsg::kCurrentLiabilities},
        {c.SumRow13, itemmsg::kNoncurrentLiabilities},
        {c.SumRow14, itemmsg::kReservesUnderTheSpecialLaws},
    };
    // The section rules for these rows have an empty label and take the row's print name, so the
    // names must be in place before the walk.
    for (const auto& [n, name] : names) {
        if (TBALANCE* row = rowAt(n)) row->KMK.KNAME = std::string(name);
    }
}

// The tables are static, so the returned pointer stays valid after the call. A null result means
// that this data type has no entries for the statement.
const TRuleTable* TableFor(TStatementKind kind, std::int32_t dataType) {
    static constexpr TRuleTable corpBs = TableOf(kCorporationBalanceSheet);
    static constexpr TRuleTable medBs = TableOf(kMedicalBalanceSheet);
    static constexpr TRuleTable corpPl = TableOf(kCorporationIncomeStatement);
    static constexpr TRuleTable medPl = TableOf(kMedicalIncomeStatement);
    static constexpr TRuleTable corpCost = TableOf(kCorporationCostReport);
    const bool corp = dataType == kCorporation;
    const bool med = dataType == kMedical;
    switch (kind) {
        case TStatementKind::BalanceSheet: return corp ? &corpBs : (med ? &medBs : nullptr);
        case TStatementKind::IncomeStatement: return corp ? &corpPl : (med ? &medPl : nullptr);
        case TStatementKind::CostReport: return corp ? &corpCost : nullptr;
    }
    return nullptr;
}

// Where each entry goes: -1 the statement element, else the index of the
// section entry it is written under. Throws as WriteItems.
std::vector<std::ptrdiff_t> PlaceItems(const THojinZeiItemList& list) {
    // Marks a level with no open section. It must differ from kStatement, which is a valid parent.
    constexpr std::ptrdiff_t kNone = -2;
    constexpr std::ptrdiff_t kStatement = -1;
    // slots[1 + L] is the parent of an entry of level L.
    std::array<std::ptrdiff_t, 6> slots;
    slots.fill(kNone);
    // Level 0 entries can always be placed, because this slot is not overwritten: a section stores
    // itself in slot 2 or higher.
    slots[1] = kStatement;
    std::vector<std::ptrdiff_t> parents;
    parents.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const THojinZeiItemValue& e = list[i];
        // Keeps the slot numbers within the array: level 3 reads slot 4, and a section of level 3
        // writes slot 5, the last one.
        if (e.Level < 0 || e.Level > 3) {
            throw std::invalid_argument("statement entry " + e.Id + " has level " + std::to_string(e.Level));
        }
        // On the balance sheet, the Assets section of level 0 fills slot 2, CurrentAssets of level
        // 1 reads slot 2 and fills slot 3, and its items of level 2 read slot 3.
        const std::ptrdiff_t parent = slots[static_cast<std::size_t>(1 + e.Level)];
        // The slot must hold the entry's own section: an entry that would
        // land under another section, or under none, is not written at all.
        const bool placed =
            parent != kNone &&
            (e.SectionId.empty() || (parent >= 0 && list[static_cast<std::size_t>(parent)].Id == e.SectionId));
        if (!placed) {
            // One misplaced entry fails the whole list, with its label in the error.
            throw exp::EDataExportError(std::string(itemmsg::kNoSection), e.Label, kExportErrItemSection);
        }
        parents.push_back(parent);
        // Items have no children, so they leave the slots alone and the next item finds the same
        // section.
        if (!e.IsItem) {
            const std::size_t own = static_cast<std::size_t>(2 + e.Level);
            slots[own] = static_cast<std::ptrdiff_t>(i);
            // Deeper sections belonged to the previous section of this level.
            for (std::size_t s = own + 1; s < slots.size(); ++s) slots[s] = kNone;
        }
    }
    return parents;
}

}  // namespace

// Zero becomes the empty text, which WriteItems relies on to leave out a section's Amount
// attribute.
std::string FormatItemAmount(Currency amount) { return db::FormatCurrency(amount, db::AmountForm::BlankZero); }

// Removes every such bracket, paired or not, and keeps the text between them: "【資産】合計" becomes
// "資産合計".
std::string StripBrackets(std::string_view name) {
    static constexpr std::string_view kOpen = "【";
    static constexpr std::string_view kClose = "】";
    std::string out;
    out.reserve(name.size());
    std::size_t i = 0;
    while (i < name.size()) {
        const std::string_view rest = name.substr(i);
        // The brackets take several bytes, so the comparison is made on the remaining text at each
        // byte. In UTF-8 a match cannot begin inside another character.
        if (rest.starts_with(kOpen)) {
            i += kOpen.size();
        } else if (rest.starts_with(kClose)) {
            i += kClose.size();
        } else {
            out.push_back(name[i]);
            ++i;
        }
    }
    return out;
}

// Group code and record number in fixed width, because the ids are compared as text. Group 3340
// with record 12 gives "33400012", and for medical data "33400120"; record -12 gives "3340-0012"
// and "3340-0120".
std::string ItemId(std::int32_t dataType, const TBALANCE& row) {
    std::string group = row.KMK.GROUPM1;
    if (group.size() < 4) group.insert(0, 4 - group.size(), ' ');
    const std::int32_t rec = row.MSTREC;
    // Widened to 64 bits before the sign is changed, as the smallest 32-bit value has no positive
    // counterpart in 32 bits.
    std::string digits = std::to_string(rec < 0 ? -static_cast<std::int64_t>(rec) : static_cast<std::int64_t>(rec));
    const std::size_t width = dataType == kMedical ? 3 : 4;
    // The width counts digits without the minus sign. A longer number is kept whole and not cut,
    // which makes the id longer.
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    std::string id = std::move(group);
    if (rec < 0) id += '-';
    id += digits;
    if (dataType == kMedical) id += '0';
    return id;
}

void AddAccountItem(THojinZeiItemList& list, TStatementKind kind, std::int32_t level, std::string id,
                    const TBALANCE& row, std::string_view label, bool reverseWhenDebit, bool summaryRow,
                    std::string sectionId) {
    // A zero balance leaves the list unchanged, and ApplyRule depends on that when it compares
    // sizes.
    if (row.ClosingBalance.IsZero()) return;
    const std::int32_t t = row.KMK.TAISHAKU;
    bool reverse = false;
    if (!summaryRow) {
        // On the balance sheet rows with TAISHAKU 2 or 4 change sign whatever the flag says;
        // elsewhere only flagged rows with 1 or 3 do. A balance sheet row of -800 with TAISHAKU 2
        // is therefore shown as 800.
        reverse = kind == TStatementKind::BalanceSheet ? (t == 2 || t == 4) : (reverseWhenDebit && (t == 1 || t == 3));
    }
    const Currency amount = reverse ? -row.ClosingBalance : row.ClosingBalance;
    // The braces fill the members by position, here and in AddTotalItem, so reordering
    // THojinZeiItemValue means changing both.
    list.push_back({std::move(id), level, true, std::string(kItemElement), exp::RemoveSpaces(label),
                    FormatItemAmount(amount), std::move(sectionId)});
}

void AddTotalItem(THojinZeiItemList& list, std::int32_t level, std::string id, std::string_view elementName,
                  std::string_view label, Currency amount, bool isItem, std::string sectionId) {
    // Only entries with the item element name are dropped at zero. A section has to stay, since
    // the items that name it could not be placed without it.
    if (elementName == kItemElement && amount.IsZero()) return;
    list.push_back({std::move(id), level, isItem, std::string(elementName), exp::RemoveSpaces(label),
                    FormatItemAmount(amount), std::move(sectionId)});
}

void CollectBalanceSheetItems(std::vector<TBALANCE>& balances, const std::vector<TQSORT>& sortList,
                              std::int32_t dataType, THojinZeiItemList& work) {
    // Changes the caller's rows, and the new names and cleared groups remain after the call.
    // Calling it again sets the same values.
    NameSectionRows(balances);
    Walk(TSpan::BalanceSheet, TStatementKind::BalanceSheet, balances, sortList, dataType,
         TableFor(TStatementKind::BalanceSheet, dataType), work);
}

void CollectIncomeStatementItems(const std::vector<TBALANCE>& balances, const std::vector<TQSORT>& sortList,
                                 std::int32_t dataType, THojinZeiItemList& work) {
    Walk(TSpan::ProfitAndLoss, TStatementKind::IncomeStatement, balances, sortList, dataType,
         TableFor(TStatementKind::IncomeStatement, dataType), work);
}

// Only corporation data has a cost report table. For other data the result is an empty list,
// though a non-zero row without a name still throws.
void CollectCostReportItems(const std::vector<TBALANCE>& balances, const std::vector<TQSORT>& sortList,
                            std::int32_t dataType, THojinZeiItemList& work) {
    Walk(TSpan::ProfitAndLoss, TStatementKind::CostReport, balances, sortList, dataType,
         TableFor(TStatementKind::CostReport, dataType), work);
}

THojinZeiItemList SortItemsById(const THojinZeiItemList& work) {
    // An entry that sorts before its own section is keyed by the section's
    // id and ranked after the section itself.
    auto key = [](const THojinZeiItemValue& e) -> const std::string& {
        // Ids are compared as text, so 11000009 comes before its section 1100001 while 11000010
        // comes after it. Keyed by the section, the first one moves behind 1100001 and the order
        // becomes 1100001, 11000009, 11000010.
        return !e.SectionId.empty() && e.Id < e.SectionId ? e.SectionId : e.Id;
    };
    // The same test as in `key`; the two must stay alike, or an entry would get the section's key
    // without the rank behind it.
    auto moved = [](const THojinZeiItemValue& e) { return !e.SectionId.empty() && e.Id < e.SectionId; };
    THojinZeiItemList sorted = work;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const THojinZeiItemValue& a, const THojinZeiItemValue& b) {
        if (const int c = key(a).compare(key(b)); c != 0) return c < 0;
        const bool ma = moved(a);
        const bool mb = moved(b);
        // With equal keys the entry that was not moved, the section itself, comes first.
        if (ma != mb) return mb;
        // Moved entries of one section keep the order of their own ids. Unmoved entries with equal
        // ids count as equal, and the stable sort leaves them in the order they were collected.
        return ma && a.Id < b.Id;
    });
    return sorted;
}

// Runs the placement for its exceptions alone, so a caller can find a misplaced entry before any
// XML is created. The list must already be sorted.
void CheckItemPlacement(const THojinZeiItemList& list) { (void)PlaceItems(list); }

void WriteItems(exp::TXmlSaveDoc& doc, const exp::TXmlNode& data, const exp::TXmlNode& statement,
                const THojinZeiItemList& list) {
    (void)data;  // slot 0: no entry of levels 0..3 is ever written there
    // The whole list is placed before the first element is created, so a placement error leaves
    // the document as it was.
    const std::vector<std::ptrdiff_t> parents = PlaceItems(list);
    // Filled for sections only. PlaceItems names a parent from earlier in the list, so its node
    // already exists when an entry below it is written.
    std::vector<exp::TXmlNode> nodes(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const THojinZeiItemValue& e = list[i];
        const exp::TXmlNode& parent = parents[i] < 0 ? statement : nodes[static_cast<std::size_t>(parents[i])];
        exp::TXmlNodeAttrs attrs{{"Label", e.Label}};
        if (e.IsItem) {
            // An item carries its amount as the element's text, a section as an attribute.
            doc.AddTextElementAttrs(parent, kItemElement, attrs, e.Amount);
        } else {
            if (!e.Amount.empty()) attrs.push_back({"Amount", e.Amount});
            nodes[i] = doc.AddElementAttrs(parent, e.ElementName, attrs);
        }
    }
}

}  // namespace rendo::corptax
