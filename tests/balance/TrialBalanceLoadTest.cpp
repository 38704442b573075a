// ctest-labels: unit
#include <gtest/gtest.h>

#include <algorithm>

#include "BalanceFixture.h"

namespace rendo::balance {
namespace {

using test::Item;
using test::Y;

// What one load produces, kept together so that a test can look at the rows, their order and the
// last row in use. The vectors are given their size with the = form because a member initializer
// cannot use parentheses, and braces could be read as a list of elements.
struct Loaded {
    std::vector<TBALANCE> b = std::vector<TBALANCE>(kGeneralAccountCount);
    std::vector<TQSORT> s = std::vector<TQSORT>(kGeneralAccountCount);
    std::int32_t last = 0;
};

// Each call starts from fresh vectors, so two loads in one test cannot affect each other. An
// exception from LoadTrialBalance passes through, which the test of refused rows relies on.
Loaded Load(const TTrialBalanceRows& rows, const TBalanceDataInfo& info = {}) {
    Loaded l;
    l.last = LoadTrialBalance(l.b, l.s, rows, info);
    return l;
}

// Position of a row in the sorted statement order.
std::ptrdiff_t OrderOf(const std::vector<TQSORT>& s, std::int32_t row) {
    // A row that is missing from the order gives s.size(), which is no valid index. Callers that
    // use the result as an index must ask for a row that is in the order.
    const auto it = std::find_if(s.begin(), s.end(), [row](const TQSORT& q) { return q.RowNo == row; });
    return it - s.begin();
}

// Nature 2 turns the net movement round: 300 - 100 = 200, so the balance rises from 1,000 to
// 1,200. With no later movement that balance is carried on to period 16.
TEST(TrialBalanceLoad, CreditNaturedItemNetsCreditsMinusDebits) {
    TTrialBalanceRows rows;
    TKessanRow r = Item("2110", 1, 2, 1000);
    r.KAR[0] = Y(100);
    r.KAS[0] = Y(300);
    rows.Items = {r};
    const Loaded l = Load(rows);
    const TBALANCE& row = l.b[FirstDetailRow];
    // The source arrays start at index 0 for period 1, but here the index is the period itself and
    // 0 holds the opening balance.
    EXPECT_EQ(row.NetByPeriod[1], Y(200));
    EXPECT_EQ(row.BalanceByPeriod[0], Y(1000));
    EXPECT_EQ(row.BalanceByPeriod[1], Y(1200));
    EXPECT_EQ(row.BalanceByPeriod[16], Y(1200));
    EXPECT_EQ(row.OpeningCopy, Y(1000));
}

// The skipped item leaves no gap: the third item takes the second row, which its SUBREC of 2
// proves, and the row after it is still empty.
TEST(TrialBalanceLoad, GroupNineThousandNineHundredTakesNoRow) {
    TTrialBalanceRows rows;
    rows.Items = {Item("1110", 1, 1), Item("9900", 1, 1), Item("1110", 2, 1)};
    const Loaded l = Load(rows);
    EXPECT_EQ(l.last, FirstDetailRow + 1);
    EXPECT_EQ(l.b[FirstDetailRow + 1].SUBREC, 2);
    EXPECT_TRUE(l.b[FirstDetailRow + 2].KMK.GROUPM1.empty());
}

TEST(TrialBalanceLoad, NoItemsLeavesOnlyTheSummaryRows) {
    TTrialBalanceRows rows;
    rows.TotalNames = test::GeneralTotals();
    const Loaded l = Load(rows);
    // With no items the last row is the one before the first item row, so a loop up to it covers
    // the summary rows alone.
    EXPECT_EQ(l.last, FirstDetailRow - 1);
    EXPECT_EQ(l.b[11].KMK.GROUPM2, "1900");
}

TEST(TrialBalanceLoad, BooksBegunInTheYearTakeMonthBalancesUpToTheirStart) {
    TBalanceDataInfo info;
    // The limit is KAISINO + 1. Up to period 8 the movements come from ZANP and the balance starts
    // from KISHU0; the opening balance of 900 plays no part there.
    info.KAISINO = 7;  // periods 1..8 lie before data entry
    TKessanRow r = Item("1110", 1, 1, 900);
    r.KISHU0 = Y(500);
    // ZANP is filled beyond the limit, with a different amount per period, so that a value used
    // too late or for the wrong period shows up.
    for (int k = 1; k <= 15; ++k) r.ZANP[static_cast<std::size_t>(k - 1)] = Y(10 * k);
    r.KAR[8] = Y(7);  // period 9, after the start
    TTrialBalanceRows rows;
    rows.Items = {r};
    const Loaded l = Load(rows, info);
    const TBALANCE& row = l.b[FirstDetailRow];
    EXPECT_EQ(row.YearStartBalance, Y(500));
    EXPECT_EQ(row.NetByPeriod[1], Y(10));
    EXPECT_EQ(row.BalanceByPeriod[1], Y(510));
    EXPECT_EQ(row.NetByPeriod[8], Y(80));
    // The year start of 500 plus the movements 10 to 80, which add up to 360, gives 860.
    EXPECT_EQ(row.BalanceByPeriod[8], Y(500 + 10 + 20 + 30 + 40 + 50 + 60 + 70 + 80));
    // ZANP09 and later are not used; period 9 keeps its movement.
    EXPECT_EQ(row.NetByPeriod[9], Y(7));
}

// With the default settings the year start columns are filled but must have no effect: period 1
// stands at the opening 900, not at 500 + 10.
TEST(TrialBalanceLoad, BooksBegunInTheFirstMonthIgnoreYearStartColumns) {
    TKessanRow r = Item("1110", 1, 1, 900);
    r.KISHU0 = Y(500);
    r.ZANP[0] = Y(10);
    TTrialBalanceRows rows;
    rows.Items = {r};
    const Loaded l = Load(rows);
    const TBALANCE& row = l.b[FirstDetailRow];
    EXPECT_TRUE(row.YearStartBalance.IsZero());
    EXPECT_EQ(row.BalanceByPeriod[1], Y(900));
}

// Income and expense items of an individual change group by their item number, in both directions,
// and the limit depends on the code type. Groups outside these four, such as 1110, stay as they
// are.
TEST(TrialBalanceLoad, IndividualGroupsMoveByItemNumber) {
    struct Case {
        int codeType;
        const char* group;
        int mstrec;
        const char* expected;
    };
    // The limits are tested on both sides: 97 and 98 for code type 1, 63 and 64 for type 2, 78 and
    // 79 for type 4. Under types 2 and 3 group 4100 stays even at item number 200.
    const Case cases[] = {
        {1, "4100", 98, "7100"},  {1, "4100", 97, "4100"}, {1, "6100", 98, "7200"},  {1, "7100", 97, "4100"},
        {1, "7100", 98, "7100"},  {1, "7200", 10, "6100"}, {2, "6100", 64, "7200"},  {2, "6100", 63, "6100"},
        {2, "4100", 200, "4100"}, {2, "7200", 63, "6100"}, {3, "4100", 200, "4100"}, {4, "4100", 79, "7100"},
        {4, "4100", 78, "4100"},  {4, "7200", 78, "6100"}, {1, "1110", 200, "1110"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemapIndividualGroup(c.codeType, c.group, c.mstrec), c.expected)
            << c.codeType << " " << c.group << " " << c.mstrec;
    }

    // The statement order follows the new group; other data types keep theirs.
    TKessanRow r = Item("4100", 3, 3, 0, "P");
    r.MSTREC = 98;
    TTrialBalanceRows rows;
    rows.Items = {r};
    TBalanceDataInfo individual;
    individual.DATATYPE = 2;
    individual.CODETYPE = 1;
    const Loaded moved = Load(rows, individual);
    EXPECT_EQ(moved.b[FirstDetailRow].KMK.GROUPM1, "7100");
    // GROUPM2 keeps the group the item came with, so the move can still be traced after GROUPM1
    // has changed.
    EXPECT_EQ(moved.b[FirstDetailRow].KMK.GROUPM2, "4100");
    const auto entry =
        std::find_if(moved.s.begin(), moved.s.end(), [](const TQSORT& q) { return q.RowNo == FirstDetailRow; });
    // The sort code is the new group followed by the SUBREC in two digits.
    EXPECT_EQ(entry->SortCode, "710003");
    EXPECT_EQ(Load(rows).b[FirstDetailRow].KMK.GROUPM1, "4100");
}

// The order rests on plain character comparison: '-' comes before '/', and '/' before the digits.
// A heading \"140-\" or \"140/\" therefore sorts ahead of an item of group 1400.
TEST(TrialBalanceLoad, SectionHeadingsSortBeforeTheirItemsAndHiddenRowsLast) {
    TTrialBalanceRows rows;
    rows.TotalNames = test::GeneralTotals();
    // The items are listed out of order on purpose. Sorting changes only the order entries; the
    // rows themselves stay where the load put them.
    rows.Items = {Item("1410", 1, 1), Item("1400", 2, 1), Item("1110", 1, 1)};
    const Loaded l = Load(rows);
    const auto heading140Dash = OrderOf(l.s, 9);   // "140-"
    const auto heading140Slash = OrderOf(l.s, 6);  // "140/"
    const auto item1400 = OrderOf(l.s, FirstDetailRow + 1);
    const auto item1410 = OrderOf(l.s, FirstDetailRow);
    EXPECT_LT(heading140Dash, heading140Slash);
    EXPECT_LT(heading140Slash, item1400);
    EXPECT_LT(item1400, item1410);
    EXPECT_EQ(l.s[static_cast<std::size_t>(heading140Dash)].SortCode, "140-");

    // Every hidden entry of the sorted part comes after every shown one.
    bool hiddenSeen = false;
    // Only the entries up to the last row are sorted, so the check stops there.
    for (std::int32_t i = 0; i <= l.last; ++i) {
        const bool hidden = l.s[static_cast<std::size_t>(i)].SortCode == kHiddenSortCode;
        EXPECT_FALSE(hiddenSeen && !hidden) << "shown entry after a hidden one at " << i;
        hiddenSeen = hiddenSeen || hidden;
    }
    // Rows 2..4 are shown through their items only.
    for (const std::int32_t r : {2, 3, 4}) {
        EXPECT_TRUE(l.b[static_cast<std::size_t>(r)].KMK.GROUPM1.empty());
        EXPECT_EQ(l.s[static_cast<std::size_t>(OrderOf(l.s, r))].SortCode, kHiddenSortCode);
    }
    // Entries after the last row keep their place.
    EXPECT_EQ(l.s[kGeneralAccountCount - 1].RowNo, kGeneralAccountCount - 1);
}

TEST(TrialBalanceLoad, SummaryNamesFromTheClosingTextAndFixedLabels) {
    TTrialBalanceRows rows;
    rows.TotalNames = test::GeneralTotals();
    // The text carries the number of its row, so the expected names below show which record a
    // label was taken from.
    for (TTotalNameRow& t : rows.TotalNames) {
        t.KESSAN_USE = 1;
        t.KESSAN_TEXT = "K" + std::to_string(t.ARRAYNUM);
    }
    rows.TotalNames[34].KESKUBUN = 5;  // row 35 stays out of the order
    TBalanceDataInfo info;
    info.GENKA_HWORD3 = "材料費";
    info.GENKA_HWORD4 = "労務費";
    info.GENKA_HWORD5 = "経費";
    info.GENKA_HWORD6 = "外注費";
    const Loaded l = Load(rows, info);
    // Row 5 puts the closing text in 【】, row 6 in （）, and rows 19 and 22 use it bare. Row 11
    // ignores it and keeps its own name.
    EXPECT_EQ(l.b[5].KMK.KNAME, "【K5】");
    EXPECT_EQ(l.b[6].KMK.KNAME, "（K6）");
    EXPECT_EQ(l.b[19].KMK.KNAME, "K19");
    EXPECT_EQ(l.b[22].KMK.KNAME, "K22");
    EXPECT_EQ(l.b[11].KMK.KNAME, "total11");
    // Rows 18 and 21 borrow the text of the row after them and put その他 in front. Row 29 takes the
    // name of row 35, even though that row is itself hidden.
    EXPECT_EQ(l.b[18].KMK.KNAME, "その他K19");
    EXPECT_EQ(l.b[21].KMK.KNAME, "その他K22");
    EXPECT_EQ(l.b[29].KMK.KNAME, "total35");
    EXPECT_EQ(l.b[31].KMK.KNAME, "【材料費】");
    EXPECT_EQ(l.b[46].KMK.KNAME, "【外注費】");
    EXPECT_EQ(l.b[33].KMK.KNAME, "【経費】");
    EXPECT_EQ(l.b[18].KMK.GROUPM2, "3270");
    EXPECT_EQ(l.b[25].KMK.GROUPM1, "3680");
    EXPECT_EQ(l.b[21].KMK.BSPL, "B");
    EXPECT_EQ(l.b[45].KMK.BSPL, "P");
    EXPECT_EQ(l.s[static_cast<std::size_t>(OrderOf(l.s, 35))].SortCode, kHiddenSortCode);
    EXPECT_EQ(l.s[static_cast<std::size_t>(OrderOf(l.s, 46))].SortCode, "565/");
}

// Valid rows run from 0 to kGeneralAccountCount - 1. The two cases are the nearest numbers
// outside, and both must be refused before they are used as an index.
TEST(TrialBalanceLoad, SummaryRowOutsideTheTableIsRefused) {
    TTrialBalanceRows rows;
    rows.TotalNames = {test::Total(kGeneralAccountCount, "1120", "x")};
    EXPECT_THROW(Load(rows), EBalanceError);
    rows.TotalNames = {test::Total(-1, "1120", "x")};
    EXPECT_THROW(Load(rows), EBalanceError);
}

TEST(TrialBalanceLoad, MoreItemsThanTheLayoutHoldsGrowTheTable) {
    TTrialBalanceRows rows;
    rows.TotalNames = test::GeneralTotals();
    // The layout has room for 449 items, so 460 is 11 too many and the table has to grow by those
    // 11 rows.
    const int count = kGeneralAccountCount - FirstDetailRow + 11;  // 460
    // The item numbers repeat after 90, so many sort codes are equal, while the opening balances
    // run from 1 to 460 and tell the rows apart.
    for (int i = 0; i < count; ++i) rows.Items.push_back(Item("1110", i % 90, 1, i + 1));
    const Loaded l = Load(rows);
    // The sizes are asserted, not just expected, because the checks below index by row number and
    // would read past the end of a shorter table.
    ASSERT_EQ(l.b.size(), static_cast<std::size_t>(FirstDetailRow + count));
    ASSERT_EQ(l.s.size(), l.b.size());
    EXPECT_EQ(l.last, FirstDetailRow + count - 1);
    EXPECT_EQ(l.b.back().OpeningBalance, Y(count));
    // Every item is in the statement order exactly once.
    std::vector<int> seen(l.b.size(), 0);
    // Equal sort codes make it easy to lose or repeat an entry, so the entries are counted per
    // row.
    for (const TQSORT& q : l.s) ++seen[static_cast<std::size_t>(q.RowNo)];
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
    EXPECT_EQ(l.b[11].KMK.GROUPM2, "1900");  // the summary rows stay where they are
}

// Corporation data with notes folding on: 受取手形 (A110), 割引手形 (B110),
// 裏書手形 (C110).
struct NotesBook {
    // A test takes its own copy of this book and changes one condition. Items[0] is the
    // receivable, Items[1] the discounted and Items[2] the endorsed notes, and the tests rely on
    // these positions.
    TBalanceDataInfo info;
    TTrialBalanceRows rows;
    NotesBook() {
        info.TegataSousai = 1;
        info.NotesReceivableCode = "A110";
        info.DiscountedNotesCode = "B110";
        info.EndorsedNotesCode = "C110";
        TKessanRow notes = Item("1120", 1, 1, 1000);
        notes.KCODE = "A110";
        notes.KAR[0] = Y(400);
        TKessanRow discounted = Item("2110", 1, 3, 300);
        discounted.KCODE = "B110";
        discounted.KAS[0] = Y(50);
        TKessanRow endorsed = Item("2110", 2, 3, 200);
        endorsed.KCODE = "C110";
        rows.Items = {notes, discounted, endorsed};
    }
};

// Folding subtracts the two liabilities from the receivable: 1,000 - 300 - 200 = 500. The credit
// of 50 on the discounted notes moves to the credit side of the receivable, so the year closes at
// 500 + 400 - 50 = 850.
TEST(TrialBalanceLoad, DiscountedAndEndorsedNotesFoldIntoNotesReceivable) {
    const NotesBook book;
    const Loaded l = Load(book.rows, book.info);
    const TBALANCE& t = l.b[FirstDetailRow];
    EXPECT_EQ(t.OpeningBalance, Y(1000 - 300 - 200));
    EXPECT_EQ(t.BalanceByPeriod[0], t.OpeningBalance);
    EXPECT_EQ(t.DebitByPeriod[1], Y(400));
    EXPECT_EQ(t.CreditByPeriod[1], Y(50));
    EXPECT_EQ(t.BalanceByPeriod[16], Y(500 + 400 - 50));
    // The folded rows leave the statements; 48 and 49 keep them.
    EXPECT_TRUE(l.b[FirstDetailRow + 1].OpeningBalance.IsZero());
    EXPECT_TRUE(l.b[FirstDetailRow + 1].BalanceByPeriod[16].IsZero());
    EXPECT_EQ(l.s[static_cast<std::size_t>(OrderOf(l.s, FirstDetailRow + 1))].SortCode, kHiddenSortCode);
    EXPECT_EQ(l.b[kDiscountedNotesRow].KMK.KCODE, "B110");
    EXPECT_EQ(l.b[kDiscountedNotesRow].OpeningBalance, Y(300));
    EXPECT_EQ(l.b[kDiscountedNotesRow].BalanceByPeriod[16], Y(350));
    EXPECT_EQ(l.b[kEndorsedNotesRow].BalanceByPeriod[16], Y(200));
}

// Both conditions are needed. The setting is first turned off for a corporation and then on for
// another data type, and the receivable keeps its 1,000 each time.
TEST(TrialBalanceLoad, NotesAreNotFoldedWithoutTheSettingOrForOtherDataTypes) {
    NotesBook book;
    book.info.TegataSousai = 0;
    EXPECT_EQ(Load(book.rows, book.info).b[FirstDetailRow].OpeningBalance, Y(1000));
    book.info.TegataSousai = 1;
    book.info.DATATYPE = 2;
    EXPECT_EQ(Load(book.rows, book.info).b[FirstDetailRow].OpeningBalance, Y(1000));
}

TEST(TrialBalanceLoad, WithoutNotesReceivableNothingIsFolded) {
    NotesBook book;
    // No row now answers to the code of the receivable. With no target the discounted notes must
    // keep their own line, or their 300 would vanish from the statements.
    book.rows.Items[0].KCODE = "-";  // printed with other accounts, and not in use
    const Loaded l = Load(book.rows, book.info);
    EXPECT_EQ(l.b[FirstDetailRow + 1].OpeningBalance, Y(300));
    EXPECT_TRUE(l.b[kDiscountedNotesRow].KMK.KCODE.empty());
}

TEST(TrialBalanceLoad, NotesAccountsAreFoundThroughTheirStatementItem) {
    NotesBook book;
    book.rows.Items[0].KCODE = "-";
    // The item does not carry the account's code, so the row is found by the item number that
    // NotesAccounts gives for the account. The fold then gives the same 500 as a direct match.
    book.rows.NotesAccounts["A110"] = book.rows.Items[0].MSTREC;
    const Loaded l = Load(book.rows, book.info);
    EXPECT_EQ(l.b[FirstDetailRow].OpeningBalance, Y(500));
}

TEST(TrialBalanceLoad, AnAccountOfNoLoadedItemMatchesNoRow) {
    NotesBook book;
    book.rows.Items[0].KCODE = "-";
    // The item number 0 means that no row is found. FindAccountRow answers 0, and the load then
    // folds nothing.
    book.rows.NotesAccounts["A110"] = 0;  // in use but printed nowhere
    const Loaded l = Load(book.rows, book.info);
    EXPECT_EQ(FindAccountRow(l.b, l.last, book.rows, "A110"), 0);
    EXPECT_EQ(l.b[FirstDetailRow + 1].OpeningBalance, Y(300));
}

// Two accounts lead to one line, whose amount may be subtracted once only: 1,000 - 300 = 700,
// where a second pass would leave 400. The endorsed row stays empty because its amount is already
// in row 48.
TEST(TrialBalanceLoad, DiscountedAndEndorsedOnOneLineFoldOnceIntoRow48) {
    NotesBook book;
    book.rows.Items.pop_back();
    book.rows.NotesAccounts["C110"] = book.rows.Items[1].MSTREC;  // endorsed printed on the discounted line
    const Loaded l = Load(book.rows, book.info);
    EXPECT_EQ(l.b[FirstDetailRow].OpeningBalance, Y(700));
    EXPECT_EQ(l.b[kDiscountedNotesRow].OpeningBalance, Y(300));
    EXPECT_TRUE(l.b[kEndorsedNotesRow].KMK.KCODE.empty());
}

// Source and target of the fold are the same row here. Folding it would subtract the line from
// itself and hide it, so it must be left alone, with 1,000 + 400 = 1,400 at the end of the year.
TEST(TrialBalanceLoad, ANotesAccountOnTheReceivableLineItselfKeepsTheLine) {
    NotesBook book;
    book.rows.Items.resize(1);
    book.rows.NotesAccounts["B110"] = book.rows.Items[0].MSTREC;
    const Loaded l = Load(book.rows, book.info);
    EXPECT_EQ(l.b[FirstDetailRow].OpeningBalance, Y(1000));
    EXPECT_EQ(l.b[FirstDetailRow].BalanceByPeriod[16], Y(1400));
    EXPECT_NE(l.s[static_cast<std::size_t>(OrderOf(l.s, FirstDetailRow))].SortCode, kHiddenSortCode);
}

// A deduction is already a credit balance, so it folds with the same sign as a liability. The
// opening balance and the balance of period 0 both have to drop to 700, or the later balances
// would not follow from the opening.
TEST(TrialBalanceLoad, ADeductionNaturedNotesRowReducesTheOpeningToo) {
    NotesBook book;
    book.rows.Items[1].TAISHAKU = 2;  // discounted notes as a deduction of the assets
    book.rows.Items.pop_back();
    const Loaded l = Load(book.rows, book.info);
    const TBALANCE& t = l.b[FirstDetailRow];
    EXPECT_EQ(t.OpeningBalance, Y(700));
    EXPECT_EQ(t.BalanceByPeriod[0], Y(700));
    EXPECT_EQ(t.BalanceByPeriod[16], Y(700 + 400 - 50));
}

}  // namespace
}  // namespace rendo::balance
