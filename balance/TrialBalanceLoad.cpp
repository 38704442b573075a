/*
 * Fills the balance table and its parallel sort list from rows already read. Summary rows sit at
 * fixed low indexes and statement items follow from FirstDetailRow, so code here addresses a
 * summary row by its number. LoadTrialBalance runs the steps in an order they depend on: names
 * from the records come first, items next, then the notes merge that needs the item rows, then the
 * fixed labels that override or reuse the names. Until the final sort, entry n of the sort list
 * belongs to table row n; afterwards only RowNo links the two, as the table rows themselves do not
 * move.
 */
#include "balance/TrialBalanceLoad.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "balance/AccountConstants.h"
#include "balance/BalanceError.h"
#include "balance/BalanceMessages.h"
#include "db/DateUtil.h"
#include "db/SjisText.h"

namespace rendo::balance {

namespace {

// Tested both when LoadTrialBalance counts the rows it needs and when ReadKessanRows places them;
// the two must agree or the table size would not fit the items.
constexpr std::string_view kSkippedGroup = "9900";

// A negative row turns into a huge index, which the checked at() calls reject with
// std::out_of_range; plain [] has no such guard, so callers using it must know the row is valid.
std::size_t At(std::int32_t row) { return static_cast<std::size_t>(row); }

std::string Decorated(std::string_view open, std::string_view text, std::string_view close) {
    std::string s(open);
    s += text;
    s += close;
    return s;
}

// The print name of a summary row whose ACCTOTALNAME record asks for its
// closing-statement text: section and group totals in 【】, the three
// fixed-asset groups in （）, the two "other" groups plain.
void ApplyKessanText(TBALANCE& row, std::int32_t a, const std::string& text) {
    // A row in none of these lists, and other than 19 and 22, keeps the PLUSNAME that
    // ReadTotalNames assigned just before the call.
    static constexpr std::array<std::int32_t, 20> kBracketed = {5,  9,  10, 12, 13, 14, 23, 24, 25, 28,
                                                                30, 31, 32, 33, 37, 39, 40, 42, 43, 46};
    static constexpr std::array<std::int32_t, 3> kParenthesised = {6, 7, 8};
    const auto in = [a](const auto& list) { return std::find(list.begin(), list.end(), a) != list.end(); };
    if (in(kBracketed)) {
        row.KMK.KNAME = Decorated(msg::kHeadOpen, text, msg::kHeadClose);
    } else if (in(kParenthesised)) {
        row.KMK.KNAME = Decorated(msg::kSubOpen, text, msg::kSubClose);
    } else if (a == 19 || a == 22) {
        row.KMK.KNAME = text;
    }
}

// Replaces the code and leaves RowNo alone. It finds the entry by table row, so it is valid only
// before the list is sorted.
void SetSortCode(std::vector<TQSORT>& sortList, std::int32_t row, std::string_view code) {
    sortList.at(At(row)).SortCode = std::string(code);
}

}  // namespace

// Each record overwrites its row, so with two records for one ARRAYNUM the later one wins. Records
// whose KESKUBUN is neither 0 nor 1 still name their row but set no BSPL and no sort entry.
void ReadTotalNames(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList,
                    const std::vector<TTotalNameRow>& totalNames) {
    for (const TTotalNameRow& rec : totalNames) {
        const std::int32_t a = rec.ARRAYNUM;
        if (a < 0 || At(a) >= balances.size()) {
            throw EBalanceError("ACCTOTALNAME: KGROUP " + rec.KGROUP + " names row " + std::to_string(a) +
                                ", outside the balance table");
        }
        TBALANCE& row = balances[At(a)];
        row.KMK.GROUPM1 = rec.KGROUP;
        row.KMK.GROUPM2 = rec.KGROUP;
        row.KMK.KCODE.clear();
        row.KMK.KNAME = rec.PLUSNAME;
        if (rec.KESSAN_USE == 1) ApplyKessanText(row, a, rec.KESSAN_TEXT);
        if (rec.KESKUBUN == 0 || rec.KESKUBUN == 1) {
            // Groups comparing below "4000" belong to the balance sheet, the rest to profit and
            // loss: "3270" gives B, "4100" gives P.
            row.KMK.BSPL = CompareCodes(rec.KGROUP, "4000") < 0 ? "B" : "P";
            sortList.at(At(a)) = TQSORT{rec.KGROUP, a};
        }
    }
    // Done after the loop so that row 35 has its final name whatever the order of the records; a
    // name that row 29 got from a record of its own is replaced.
    balances.at(29).KMK.KNAME = balances.at(35).KMK.KNAME;
    // Rows 2..4 are parts of the current assets that the statements show
    // through their items only.
    for (const std::int32_t r : {3, 4, 2}) {
        SetSortCode(sortList, r, kHiddenSortCode);
        balances.at(At(r)).KMK.GROUPM1.clear();
        balances.at(At(r)).KMK.GROUPM2.clear();
    }
}

std::string RemapIndividualGroup(std::int32_t codeType, const std::string& groupm1, std::int32_t mstrec) {
    struct Rule {
        std::int32_t codeType;
        std::string_view from;
        bool above;  // true: MSTREC > limit, false: MSTREC < limit
        std::int32_t limit;
        std::string_view to;
    };
    // The limits in each pair of opposite rules meet without a gap. For code type 1, item 120 in
    // "4100" passes 120 > 97 and becomes "7100", and the later rule 120 < 98 fails, so it stays
    // there. Item 97 in "7100" goes to "4100". A code type without rules here leaves the group
    // unchanged.
    static constexpr std::array<Rule, 10> kRules = {{
        {1, "4100", true, 97, "7100"},
        {1, "6100", true, 97, "7200"},
        {1, "7100", false, 98, "4100"},
        {1, "7200", false, 98, "6100"},
        {2, "6100", true, 63, "7200"},
        {2, "7200", false, 64, "6100"},
        {4, "4100", true, 78, "7100"},
        {4, "6100", true, 78, "7200"},
        {4, "7100", false, 79, "4100"},
        {4, "7200", false, 79, "6100"},
    }};
    std::string g = groupm1;
    // The rules of a code type apply in order to the value current at each
    // rule; the limits keep a moved group from moving back.
    for (const Rule& r : kRules) {
        if (r.codeType != codeType || g != r.from) continue;
        if (r.above ? mstrec > r.limit : mstrec < r.limit) g = std::string(r.to);
    }
    return g;
}

// The notes rows are recorded by KCODE as the items pass; if several items carry the same code,
// the last one is kept. Opening amounts are added to what the row holds, so the table must have
// been cleared first.
std::int32_t ReadKessanRows(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList,
                            const std::vector<TKessanRow>& items, const TBalanceDataInfo& info, TNotesRows& notes) {
    // Starts one short because the row advances before each use; without items this value is
    // returned as it is.
    std::int32_t row = FirstDetailRow - 1;
    const int yearStartPeriods = info.KAISINO > 1 ? db::PeriodOfMonth(info.KAISINO) : 0;
    // An unset account code must match nothing, otherwise an item with an empty KCODE would be
    // taken for a notes account.
    const auto isAccount = [](const std::string& kcode, const std::string& code) {
        return !code.empty() && kcode == code;
    };
    for (const TKessanRow& rec : items) {
        if (rec.GROUPM1 == kSkippedGroup) continue;
        ++row;
        TBALANCE& b = balances.at(At(row));
        b.KMK.GROUPM1 = rec.GROUPM1;
        b.KMK.GROUPM2 = rec.GROUPM2;
        b.KMK.USERCODE = rec.USERCODE;
        b.KMK.KCODE = rec.KCODE;
        b.KMK.KNAME = rec.KNAME;
        b.KMK.BSPL = rec.BSPL;
        b.KMK.TAISHAKU = rec.TAISHAKU;
        b.MSTREC = rec.MSTREC;
        b.SUBREC = rec.SUBREC;
        if (isAccount(b.KMK.KCODE, info.NotesReceivableCode)) notes.Receivable = row;
        if (isAccount(b.KMK.KCODE, info.DiscountedNotesCode)) notes.Discounted = row;
        if (isAccount(b.KMK.KCODE, info.EndorsedNotesCode)) notes.Endorsed = row;

        b.OpeningBalance += rec.KAISIZAN;
        // Keeps the opening as loaded: the notes merge later changes OpeningBalance but not this
        // copy.
        b.OpeningCopy = b.OpeningBalance;
        AddProcedureMovements(b, rec.KAR, rec.KAS);
        if (info.KAISINO > 1) {
            // Before data entry began the books hold month-end balances
            // only: they stand in for the movements of those periods.
            b.YearStartBalance = rec.KISHU0;
            // Periods count from 1 and ZANP from 0. Each entry is taken as the net change of its
            // period and accumulates on KISHU0: with KISHU0 100 and entries 20 and -5, the
            // balances are 120 and 115. The assignments replace earlier values, so this has to
            // follow AddProcedureMovements.
            for (int k = 1; k <= yearStartPeriods; ++k) {
                const Currency z = rec.ZANP[At(k - 1)];
                b.NetByPeriod[k] = z;
                b.BalanceByPeriod[k] = (k == 1 ? rec.KISHU0 : b.BalanceByPeriod[k - 1]) + z;
            }
        }

        TQSORT& entry = sortList.at(At(row));
        entry.RowNo = row;
        // Must precede the sort code, which is built from the moved group. GROUPM2 keeps the group
        // as read.
        if (info.DATATYPE == 2) b.KMK.GROUPM1 = RemapIndividualGroup(info.CODETYPE, b.KMK.GROUPM1, rec.MSTREC);
        entry.SortCode = CodeWithSub(b.KMK.GROUPM1, rec.SUBREC);
    }
    return row;
}

// Goes from account code to item number through NotesAccounts, then to the first loaded row with
// that MSTREC. It serves accounts that ReadKessanRows did not meet as items of their own. 0 can
// mean "none" because detail rows start at FirstDetailRow.
std::int32_t FindAccountRow(const std::vector<TBALANCE>& balances, std::int32_t lastRow, const TTrialBalanceRows& rows,
                            const std::string& code) {
    if (code.empty()) return 0;
    const auto found = rows.NotesAccounts.find(code);
    if (found == rows.NotesAccounts.end()) return 0;
    // Only loaded rows: the empty rows behind them carry item number 0,
    // which an unassigned account would otherwise match.
    const std::int32_t last = std::min<std::int32_t>(lastRow, static_cast<std::int32_t>(balances.size()) - 1);
    for (std::int32_t i = FirstDetailRow; i <= last; ++i) {
        if (balances[At(i)].MSTREC == found->second) return i;
    }
    return 0;
}

// The three rows must be distinct: s is emptied while its amounts go to t and r.
void MergeNotesRow(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList, std::int32_t t, std::int32_t s,
                   std::int32_t r) {
    TBALANCE& tr = balances.at(At(t));
    TBALANCE& sr = balances.at(At(s));
    TBALANCE& rr = balances.at(At(r));
    rr.KMK.GROUPM1 = sr.KMK.GROUPM1;
    rr.KMK.GROUPM2 = sr.KMK.GROUPM2;
    rr.KMK.USERCODE = sr.KMK.USERCODE;
    rr.KMK.KCODE = sr.KMK.KCODE;
    rr.KMK.KNAME = sr.KMK.KNAME;
    rr.KMK.BSPL = sr.KMK.BSPL;
    rr.KMK.TAISHAKU = sr.KMK.TAISHAKU;
    rr.OpeningBalance = sr.OpeningBalance;

    // Balances of s are held in its own nature; in t they count with t's
    // nature, so a row of the other side reduces t. The opening and the
    // balances up to the opening follow the same rule, which keeps
    // BalanceByPeriod[0] equal to the opening.
    const bool sameSide = IsDebitNature(tr.KMK.TAISHAKU) == IsDebitNature(sr.KMK.TAISHAKU);
    const auto fold = [sameSide](Currency& into, Currency value) {
        if (sameSide)
            into += value;
        else
            into -= value;
    };
    fold(tr.OpeningBalance, sr.OpeningBalance);
    // Runs upward because each balance from period 1 on builds on the one before it, so index 0
    // must already be folded. Debits and credits add regardless of side; NetOf then applies the
    // nature of t to the merged amounts.
    for (int k = -15; k <= 16; ++k) {
        if (k >= 1) {
            tr.DebitByPeriod[k] += sr.DebitByPeriod[k];
            tr.CreditByPeriod[k] += sr.CreditByPeriod[k];
            tr.NetByPeriod[k] = NetOf(tr.KMK.TAISHAKU, tr.DebitByPeriod[k], tr.CreditByPeriod[k]);
            tr.BalanceByPeriod[k] = tr.BalanceByPeriod[k - 1] + tr.NetByPeriod[k];
            rr.DebitByPeriod[k] = sr.DebitByPeriod[k];
            rr.CreditByPeriod[k] = sr.CreditByPeriod[k];
            rr.NetByPeriod[k] = sr.NetByPeriod[k];
            rr.BalanceByPeriod[k] = sr.BalanceByPeriod[k];
            // Cleared only after r has its copy; a row left with amounts would be counted both in
            // t and in s.
            sr.DebitByPeriod[k] = Currency{};
            sr.CreditByPeriod[k] = Currency{};
        } else {
            fold(tr.BalanceByPeriod[k], sr.BalanceByPeriod[k]);
            fold(tr.NetByPeriod[k], sr.NetByPeriod[k]);
        }
        sr.NetByPeriod[k] = Currency{};
        sr.BalanceByPeriod[k] = Currency{};
    }
    sr.OpeningBalance = Currency{};
    SetSortCode(sortList, s, kHiddenSortCode);
}

void MergeNotesRows(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList, std::int32_t lastRow,
                    const TTrialBalanceRows& rows, const TBalanceDataInfo& info, TNotesRows notes) {
    // Rows not found by their own code are looked up through the item they are assigned to.
    // Without a receivable row there is nothing to fold into, and the table stays as it is.
    if (info.DATATYPE != 1 || info.TegataSousai != 1) return;
    if (notes.Receivable == 0) notes.Receivable = FindAccountRow(balances, lastRow, rows, info.NotesReceivableCode);
    if (notes.Discounted == 0) notes.Discounted = FindAccountRow(balances, lastRow, rows, info.DiscountedNotesCode);
    if (notes.Endorsed == 0) notes.Endorsed = FindAccountRow(balances, lastRow, rows, info.EndorsedNotesCode);
    // When both accounts share one row, it is folded once, as discounted notes; a second pass
    // would copy an already emptied row into the endorsed-notes row.
    if (notes.Discounted == notes.Endorsed) notes.Endorsed = 0;
    if (notes.Receivable == 0) return;
    // A notes account printed on the notes-receivable line itself is
    // already inside it; folding the line into itself would empty it.
    if (notes.Discounted != 0 && notes.Discounted != notes.Receivable) {
        MergeNotesRow(balances, sortList, notes.Receivable, notes.Discounted, kDiscountedNotesRow);
    }
    if (notes.Endorsed != 0 && notes.Endorsed != notes.Receivable) {
        MergeNotesRow(balances, sortList, notes.Receivable, notes.Endorsed, kEndorsedNotesRow);
    }
}

void ApplySummaryLabels(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList, const TBalanceDataInfo& info) {
    struct Label {
        std::string_view code;
        std::int32_t row;
    };
    // The section headings and totals sort by these codes: "-" and "/"
    // come before the digits, so a heading precedes its group's items.
    static constexpr std::array<Label, 23> kLabels = {{
        {"110/", 5},  {"140-", 9},  {"140/", 6},  {"160/", 7},  {"170/", 8},  {"180/", 10}, {"210/", 12}, {"220/", 13},
        {"230/", 14}, {"310/", 23}, {"320/", 19}, {"322/", 18}, {"330/", 22}, {"332/", 21}, {"350/", 24}, {"360/", 25},
        {"410/", 28}, {"510/", 30}, {"610/", 37}, {"710/", 39}, {"720/", 40}, {"810/", 42}, {"820/", 43},
    }};
    // For example "140-" (row 9) sorts before "140/" (row 6), and both before codes beginning with
    // "1400".
    for (const Label& l : kLabels) SetSortCode(sortList, l.row, l.code);

    // Built from the names of rows 19 and 22, so ReadTotalNames must have run.
    balances.at(18).KMK.KNAME = std::string(msg::kOther) + balances.at(19).KMK.KNAME;
    balances.at(21).KMK.KNAME = std::string(msg::kOther) + balances.at(22).KMK.KNAME;

    struct CostHeading {
        std::int32_t row;
        const std::string* word;
        std::string_view code;
    };
    // Holds pointers to the strings in info rather than copies; they are used only within this
    // call.
    const std::array<CostHeading, 4> headings = {{
        {31, &info.GENKA_HWORD3, "551/"},
        {32, &info.GENKA_HWORD4, "560/"},
        {kCostGroupRow46, &info.GENKA_HWORD6, "565/"},
        {33, &info.GENKA_HWORD5, "570/"},
    }};
    for (const CostHeading& h : headings) {
        balances.at(At(h.row)).KMK.KNAME = Decorated(msg::kHeadOpen, *h.word, msg::kHeadClose);
        SetSortCode(sortList, h.row, h.code);
    }

    // The group set here is separate from the sort position: row 18 carries group "3270" but is
    // ordered by "322/".
    for (const auto& [row, group] :
         std::array<std::pair<std::int32_t, std::string_view>, 3>{{{18, "3270"}, {21, "3330"}, {25, "3680"}}}) {
        TKMKREC& k = balances.at(At(row)).KMK;
        k.GROUPM1 = std::string(group);
        k.GROUPM2 = std::string(group);
        k.BSPL = "B";
    }
}

std::int32_t LoadTrialBalance(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList,
                              const TTrialBalanceRows& rows, const TBalanceDataInfo& info) {
    // Counts only items that take a row, with the same test as ReadKessanRows.
    const auto placed = std::count_if(rows.Items.begin(), rows.Items.end(),
                                      [](const TKessanRow& r) { return r.GROUPM1 != kSkippedGroup; });
    // Every item gets a row: a dataset with more items than the layout's
    // rows grows the table instead of dropping the rest.
    EnsureRowCount(balances, sortList, std::max<std::size_t>(balances.size(), At(FirstDetailRow) + At(placed)));
    InitBalanceArrays(balances, sortList);
    ReadTotalNames(balances, sortList, rows.TotalNames);
    TNotesRows notes;
    const std::int32_t last = ReadKessanRows(balances, sortList, rows.Items, info, notes);
    MergeNotesRows(balances, sortList, last, rows, info, notes);
    ApplySummaryLabels(balances, sortList, info);
    // Comes last because the earlier steps find sort entries by row number. Entries behind the
    // last used row take no part.
    db::SortCodeItems(sortList, 0, last);
    return last;
}

}  // namespace rendo::balance
