// ctest-labels: unit
#include <gtest/gtest.h>

#include <stdexcept>

#include "BalanceFixture.h"

namespace rendo::balance {
namespace {

using test::Compute;
using test::Item;
using test::Y;

// The load gives the items rows from FirstDetailRow on, in the order they are listed, so Items[n]
// is found at kItem + n. The tests below reach retained earnings, capital and sales through that
// position, so reordering a list of items changes which row a check reads.
constexpr std::size_t kItem = FirstDetailRow;

// One tenth is 1,000 raw units, so Tenths(123) has the raw value 123,000 and means 12.3. Building
// the expectation from an integer keeps floating-point rounding out of the ratio checks.
Currency Tenths(std::int64_t tenths) { return Currency::FromRaw(tenths * 1000); }

// Debit-natured item: opening 1,000; period 1 debit 200 and credit 50;
// period 2 debit 30.
TKessanRow WorkedItem(const std::string& group, const std::string& bspl) {
    // KAR holds the debits and KAS the credits, with period 1 at index 0. Under nature 1 debits
    // add and credits subtract, so the balance goes from 1,000 to 1,150 after period 1 and to
    // 1,180 after period 2.
    TKessanRow r = Item(group, 1, 1, 1000, bspl);
    r.KAR[0] = Y(200);
    r.KAS[0] = Y(50);
    r.KAR[1] = Y(30);
    return r;
}

// A balance sheet item brings its running balance into a range that starts later, while a profit
// line starts again from zero. The same movements are therefore run under both kinds, and only the
// brought forward and closing amounts differ.
TEST(TrialBalanceCalc, RangeResultsOfAnItem) {
    struct Case {
        const char* what;
        const char* group;
        const char* bspl;
        int kaisino;
        int a;
        std::int64_t bf, debit, credit, closing;
    };
    // From period 2 the balance sheet item brings in 1,000 + 200 - 50 = 1,150 and closes at 1,180,
    // but the profit line brings in 0 and closes at the 30 of period 2. With KAISINO 4 a profit
    // line whose range starts at 3 still brings in 1,180, and one that starts at 5 brings in
    // nothing.
    const Case cases[] = {
        {"brought forward into period 2", "1110", "B", 1, 2, 1150, 30, 0, 1180},
        {"whole year", "1110", "B", 1, 1, 1000, 230, 50, 1180},
        {"profit line after the first period", "4110", "P", 1, 2, 0, 30, 0, 30},
        {"profit line over the whole year", "4110", "P", 1, 1, 1000, 230, 50, 1180},
        {"profit line from before data entry", "4110", "P", 4, 3, 1180, 0, 0, 1180},
        {"profit line from after data entry", "4110", "P", 4, 5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TTrialBalanceRows rows;
        rows.Items = {WorkedItem(c.group, c.bspl)};
        TBalanceDataInfo info;
        info.KAISINO = c.kaisino;
        const TBALANCE row = Compute(rows, info, c.a, 16)[kItem];
        EXPECT_EQ(row.BroughtForward, Y(c.bf)) << c.what;
        EXPECT_EQ(row.DebitTotal, Y(c.debit)) << c.what;
        EXPECT_EQ(row.CreditTotal, Y(c.credit)) << c.what;
        EXPECT_EQ(row.ClosingBalance, Y(c.closing)) << c.what;
    }
}

// The prior year is found in two ways: a balance sheet row reads one balance, the one at the end
// of the same range a year earlier, while a profit row adds up the movements of the range.
TEST(TrialBalanceCalc, PriorYearOfBalanceAndProfitLines) {
    TKessanRow asset = Item("1110", 1, 1, 800);
    TKessanRow sales = Item("4110", 1, 3, 0, "P");
    TTrialBalanceRows rows;
    rows.Items = {asset, sales};
    // The table and the sort order are allocated here and not through Compute, because the test
    // has to write into the rows between the load and the calculation.
    std::vector<TBALANCE> b(kGeneralAccountCount);
    std::vector<TQSORT> s(kGeneralAccountCount);
    LoadTrialBalance(b, s, rows, {});
    // The load fills the current year only; put a prior year in by hand.
    b[kItem + 1].NetByPeriod[-8] = Y(70);
    // Last year's periods sit at the period number less 16, so -8 is period 8 and -1 is period 15.
    // The range 1..16 takes in both movements, 70 + 5 = 75, and the range 1..8 only the 70.
    b[kItem + 1].NetByPeriod[-1] = Y(5);
    b[kItem].BalanceByPeriod[-8] = Y(640);
    test::TTotalNameTable names;
    CalcTrialBalance(b, false, kRangeExplicit, 1, 16, {}, names);
    EXPECT_EQ(b[kItem].PriorYear, Y(800));     // last year's closing is this year's opening
    EXPECT_EQ(b[kItem + 1].PriorYear, Y(75));  // the movements of last year's periods 1..16
    // The second call works on the same table without a new load. For the asset it reads index -8,
    // the 640 set above, where the range up to 16 ended at index 0, the opening balance of 800.
    CalcTrialBalance(b, false, kRangeExplicit, 1, 8, {}, names);
    EXPECT_EQ(b[kItem].PriorYear, Y(640));
    EXPECT_EQ(b[kItem + 1].PriorYear, Y(70));
}

// With the second argument true the item starts the range at zero, so its closing is the movement
// of the range alone: 30 from period 2, where a normal run would give 1,150 + 30 = 1,180.
TEST(TrialBalanceCalc, ZeroCarryBringsNothingIntoTheRange) {
    TTrialBalanceRows rows;
    rows.Items = {WorkedItem("1110", "B")};
    std::vector<TBALANCE> b(kGeneralAccountCount);
    std::vector<TQSORT> s(kGeneralAccountCount);
    LoadTrialBalance(b, s, rows, {});
    test::TTotalNameTable names;
    CalcTrialBalance(b, true, kRangeExplicit, 2, 16, {}, names);
    EXPECT_TRUE(b[kItem].BroughtForward.IsZero());
    EXPECT_EQ(b[kItem].ClosingBalance, Y(30));
}

// An item is added to a summary row when its group lies strictly between the two bounds of that
// row. The pairs of neighbouring codes show this: 1120 is added nowhere and 1121 goes to row 2,
// 8399 goes to row 45 and 8400 nowhere.
TEST(TrialBalanceCalc, GroupRangesExcludeTheirBounds) {
    struct Case {
        const char* group;
        int row;
    };
    // A row of 0 means that no summary row takes the item. The loop below starts at row 1, so such
    // a case expects a MergeCount of 0 throughout.
    const Case cases[] = {
        {"1120", 0},  {"1121", 2},  {"1001", 1}, {"1000", 0},  {"3350", 0},  {"3330", 0}, {"5810", 34},
        {"5830", 36}, {"5850", 36}, {"5688", 0}, {"5689", 33}, {"8399", 45}, {"8400", 0},
    };
    for (const Case& c : cases) {
        TTrialBalanceRows rows;
        rows.TotalNames = test::GeneralTotals();
        rows.Items = {Item(c.group, 1, 1, 100)};
        const std::vector<TBALANCE> b = Compute(rows, {}, 1, 16);
        // The other summary rows are checked as well as the expected one, so an item that is also
        // counted in a second row fails the test.
        for (int r = 1; r < FirstDetailRow; ++r) {
            EXPECT_EQ(b[static_cast<std::size_t>(r)].MergeCount, r == c.row ? 1 : 0)
                << "group " << c.group << " row " << r;
        }
    }
}

// Row 36 is reached twice: the item of group 5850 is added to it by its range, and then the profit
// calculation writes its own result there. The result must replace the 40 and not be combined with
// it, so the row closes at 900 and not at 860.
TEST(TrialBalanceCalc, ProfitPatternReplacesItemsAddedToAProfitLine) {
    TTrialBalanceRows rows;
    rows.TotalNames = test::GeneralTotals();
    TKessanRow sales = Item("4110", 1, 3, 0, "P");
    sales.KAS[0] = Y(900);
    TKessanRow other = Item("5850", 1, 1, 0, "P");  // lands on row 36
    other.KAR[0] = Y(40);
    rows.Items = {sales, other};
    const std::vector<TBALANCE> b = Compute(rows, {}, 1, 16);
    // The count of 1 shows that the item was really added first. Without it the check on 900 would
    // also pass if the group had never reached the row.
    EXPECT_EQ(b[36].MergeCount, 1);
    EXPECT_EQ(b[36].ClosingBalance, Y(900));
    // A profit row shows its net movement on the credit side and leaves the debit side at zero.
    EXPECT_TRUE(b[36].DebitTotal.IsZero());
    EXPECT_EQ(b[36].CreditTotal, Y(900));
}

// Nature 2 turns the sign of the two balances only. Debits and credits are added as they are,
// since they are already on their own sides.
TEST(TrialBalanceCalc, AddToTotalSubtractsDeductions) {
    TBALANCE total;
    TBALANCE item;
    item.KMK.TAISHAKU = 2;
    item.ClosingBalance = Y(300);
    item.BroughtForward = Y(100);
    item.DebitTotal = Y(20);
    item.CreditTotal = Y(220);
    AddToTotal(total, item);
    EXPECT_EQ(total.ClosingBalance, Y(-300));
    EXPECT_EQ(total.BroughtForward, Y(-100));
    EXPECT_EQ(total.DebitTotal, Y(20));
    EXPECT_EQ(total.CreditTotal, Y(220));
    // The total takes over the nature of the item added last, which is why it changes from 2 to 0
    // further down.
    EXPECT_EQ(total.KMK.TAISHAKU, 2);
    EXPECT_EQ(total.MergeCount, 1);

    // An item of nature 0 leaves the balance of the total alone, so it stays at -300, but its
    // debit still counts: 20 + 5 = 25.
    TBALANCE unknown;
    unknown.KMK.TAISHAKU = 0;
    unknown.ClosingBalance = Y(5);
    unknown.DebitTotal = Y(5);
    AddToTotal(total, unknown);
    EXPECT_EQ(total.ClosingBalance, Y(-300));
    EXPECT_EQ(total.DebitTotal, Y(25));
    EXPECT_EQ(total.KMK.TAISHAKU, 0);
}

// The ratio is rounded once, from the exact quotient, and then held between -999.0 and 9999.0. The
// limits are not symmetric, so the two sides need a case each. A base of zero gives 0 instead of a
// division.
TEST(TrialBalanceCalc, RatiosArePercentWithOneDecimalAndClipped) {
    struct Case {
        std::int64_t closing, base, tenths;
    };
    const Case cases[] = {
        {12345, 100000, 123},                  // 12.345 % → 12.3
        {12355, 100000, 124},                  // 12.355 % → 12.4 (half away from zero)
        {-55, 100000, -1},                     // -0.055 % → -0.1
        {150 * 1000, 1000, 99990},             // 15000 % → 9999.0
        {-20 * 1000, 1000, -9990},             // -2000 % → -999.0
        {1000, 1000, 1000},        {7, 0, 0},  // no base, no ratio
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RatioOf(Y(c.closing), Y(c.base)), Tenths(c.tenths)) << c.closing << "/" << c.base;
    }
    // Far beyond the limits the ratio is clipped, not overflowed.
    EXPECT_EQ(RatioOf(Currency::FromRaw(INT64_MAX), Currency::FromRaw(1)), Tenths(99990));
}

// A corporation's books that balance: cash 1,000 = payables 600 + capital
// 300 + retained earnings 100, then sales of 500 in cash.
TTrialBalanceRows BalancedBook() {
    // The sales are not yet part of retained earnings, so the credit side of the balance sheet
    // stands at 1,000 against assets of 1,500. The calculation has to find the missing 500 as net
    // income.
    TTrialBalanceRows rows;
    rows.TotalNames = test::GeneralTotals();
    TKessanRow cash = Item("1110", 1, 1, 1000);
    cash.KAR[0] = Y(500);
    TKessanRow sales = Item("4110", 1, 3, 0, "P");
    sales.KAS[0] = Y(500);
    // The order is part of the contract with the tests that use this book: Items[3] is retained
    // earnings and Items[4] is sales.
    rows.Items = {cash, Item("2110", 1, 3, 600), Item("3110", 1, 3, 300), Item("3340", 1, 3, 100), sales};
    return rows;
}

// For a corporation the net income lands on the retained earnings item, as what is left of the
// assets: 1,500 - 600 payables - 300 capital = 600. With 100 brought forward, the credit of the
// range is 500, the same amount the income statement reaches from sales.
TEST(TrialBalanceCalc, CorporationNetIncomeComesFromTheBalanceSheet) {
    const std::vector<TBALANCE> b = Compute(BalancedBook(), {}, 1, 16);
    const TBALANCE& ni = b[kItem + 3];
    EXPECT_EQ(ni.BroughtForward, Y(100));
    EXPECT_EQ(ni.ClosingBalance, Y(600));
    EXPECT_EQ(ni.CreditTotal, Y(500));
    EXPECT_EQ(b[11].ClosingBalance, Y(1500));
    EXPECT_EQ(b[15].ClosingBalance, Y(600));
    EXPECT_EQ(b[21].ClosingBalance, Y(600));
    EXPECT_EQ(b[23].ClosingBalance, Y(900));
    EXPECT_EQ(b[26].ClosingBalance, Y(900));
    EXPECT_EQ(b[27].ClosingBalance, b[11].ClosingBalance);
    EXPECT_EQ(b[27].BroughtForward, b[11].BroughtForward);
    // Sales are the only profit item, so nothing is deducted between gross profit and net income
    // and the five profit rows agree on 500.
    for (const std::size_t r : {36u, 38u, 41u, 44u, 45u}) {
        EXPECT_EQ(b[r].ClosingBalance, Y(500)) << r;
        EXPECT_TRUE(b[r].DebitTotal.IsZero()) << r;
    }
    EXPECT_EQ(b[45].CreditTotal, Y(500));
    // Ratios against total assets and against net sales.
    EXPECT_EQ(b[kItem].Ratio, Tenths(1000));
    // Payables are 600 of total assets of 1,500, which is 40.0 %. The sales item is measured
    // against net sales instead, 500 of 500.
    EXPECT_EQ(b[kItem + 1].Ratio, Tenths(400));
    EXPECT_EQ(b[kItem + 4].Ratio, Tenths(1000));
    EXPECT_EQ(b[11].Ratio, Tenths(1000));
    EXPECT_EQ(b[27].Ratio, Tenths(1000));
}

// With DATATYPE 2 the difference goes to summary row 23 and not to an item: 1,500 - 600 - 300 =
// 600. Together with the capital of 300 this gives the 900 of row 26, so the 100 on the 3340 item
// must not be counted beside it.
TEST(TrialBalanceCalc, OtherDataTypesShowTheDifferenceOnRow23) {
    TBalanceDataInfo info;
    info.DATATYPE = 2;
    const std::vector<TBALANCE> b = Compute(BalancedBook(), info, 1, 16);
    EXPECT_EQ(b[23].BroughtForward, Y(100));
    EXPECT_EQ(b[23].ClosingBalance, Y(600));
    EXPECT_TRUE(b[23].DebitTotal.IsZero());
    EXPECT_EQ(b[23].CreditTotal, Y(500));
    EXPECT_EQ(b[26].ClosingBalance, Y(900));
    EXPECT_EQ(b[27].ClosingBalance, Y(1500));
}

// A caller may change the range on a loaded table, so a run must clear what the one before it left
// in the summary rows. A missed reset would show here as a doubled MergeCount or as amounts left
// over from the range 2..8.
TEST(TrialBalanceCalc, RepeatingTheComputationGivesTheSameResult) {
    std::vector<TBALANCE> b(kGeneralAccountCount);
    std::vector<TQSORT> s(kGeneralAccountCount);
    LoadTrialBalance(b, s, BalancedBook(), {});
    test::TTotalNameTable names;
    CalcTrialBalance(b, false, kRangeExplicit, 1, 16, {}, names);
    // This has to be a copy, because the next two calls write into the same table.
    const std::vector<TBALANCE> first = b;
    CalcTrialBalance(b, false, kRangeExplicit, 2, 8, {}, names);
    CalcTrialBalance(b, false, kRangeExplicit, 1, 16, {}, names);
    for (std::size_t i = 0; i < b.size(); ++i) {
        EXPECT_EQ(b[i].ClosingBalance, first[i].ClosingBalance) << i;
        EXPECT_EQ(b[i].BroughtForward, first[i].BroughtForward) << i;
        EXPECT_EQ(b[i].CreditTotal, first[i].CreditTotal) << i;
        EXPECT_EQ(b[i].MergeCount, first[i].MergeCount) << i;
        EXPECT_EQ(b[i].Ratio, first[i].Ratio) << i;
    }
}

// MODIFY 1 lets the sign choose the name, with zero counted as a profit, and lets kingakuPlus add
// the suffix 金額. MODIFY 0 turns both off, so even -1 with the suffix requested keeps the plain
// plus name.
TEST(TrialBalanceCalc, ProfitLinesAreNamedBySign) {
    struct Case {
        int modify;
        int kingakuPlus;
        std::int64_t amount;
        const char* name;
    };
    const Case cases[] = {
        {1, 0, 10, "当期純利益"},     {1, 0, 0, "当期純利益"},     {1, 0, -1, "当期純損失"},
        {1, 1, -1, "当期純損失金額"}, {1, 1, 5, "当期純利益金額"}, {0, 1, -1, "当期純利益"},
    };
    const TTotalNameRecord rec{"当期純利益", "当期純損失", 0};
    for (const Case& c : cases) {
        TTotalNameRecord r = rec;
        r.MODIFY = c.modify;
        EXPECT_EQ(TotalNameOf(r, "元の名前", Y(c.amount), c.kingakuPlus), c.name)
            << c.modify << " " << c.kingakuPlus << " " << c.amount;
    }
    // Without a record the name passed in comes back unchanged, with no suffix, even for a
    // negative amount.
    EXPECT_EQ(TotalNameOf(std::nullopt, "元の名前", Y(-1), 1), "元の名前");
}

TEST(TrialBalanceCalc, NegativeGrossProfitTakesTheMinusNameWithAmountSuffix) {
    TTrialBalanceRows rows = BalancedBook();
    // Items[4] is the sales item. A debit of 70 with no credit makes the gross profit negative,
    // and the later profit rows inherit the -70.
    rows.Items[4].KAS[0] = Y(0);
    rows.Items[4].KAR[0] = Y(70);  // returns exceed sales: row 28 at -70
    std::vector<TBALANCE> b(kGeneralAccountCount);
    std::vector<TQSORT> s(kGeneralAccountCount);
    LoadTrialBalance(b, s, rows, {});
    TBalanceDataInfo info;
    info.KingakuPlus = 1;
    test::TTotalNameTable names;
    names.General["5900"] = {"売上総利益", "売上総損失", 1};
    names.General["8400"] = {"当期純利益", "当期純損失", 0};
    CalcTrialBalance(b, false, kRangeExplicit, 1, 16, info, names);
    EXPECT_EQ(b[36].ClosingBalance, Y(-70));
    EXPECT_EQ(b[36].KMK.KNAME, "売上総損失金額");
    EXPECT_EQ(b[45].KMK.KNAME, "当期純利益");  // MODIFY 0: the plus name, no suffix
    EXPECT_EQ(b[38].KMK.KNAME, "total38");     // no record: the name from the load
    // The names are looked up in this order and once per code, including the three codes that have
    // no record here.
    EXPECT_EQ(names.Asked, (std::vector<std::string>{"5900", "6200", "7300", "8290", "8400"}));
    EXPECT_TRUE(names.Finished);
}

// Books begun in the fourth month: the balance sheet opens with the
// balances at the start of the fiscal year.
TEST(TrialBalanceCalc, BooksBegunInTheYearOpenWithYearStartBalances) {
    TTrialBalanceRows rows;
    rows.TotalNames = test::GeneralTotals();
    TKessanRow cash = Item("1110", 1, 1, 600);
    cash.KISHU0 = Y(500);
    cash.KAR[5] = Y(40);                           // period 6
    TKessanRow allowance = Item("1130", 2, 2, 0);  // deduction on the asset side
    // The amount is entered as a positive number; nature 2 makes it count against the assets, so
    // row 11 opens at 500 - 50 = 450.
    allowance.KISHU0 = Y(50);
    TKessanRow payable = Item("2110", 1, 3, 0);
    payable.KISHU0 = Y(300);
    TKessanRow retained = Item("3340", 1, 3, 0);
    rows.Items = {cash, allowance, payable, retained};
    TBalanceDataInfo info;
    info.KAISINO = 4;
    // The movement of period 6 lies inside the ranges from 1 and 5 and before the range from 7.
    // Brought forward stays at 500 in the three runs, so it does not depend on where the range
    // starts.
    for (const int a : {1, 5, 7}) {
        const std::vector<TBALANCE> b = Compute(rows, info, a, 16);
        EXPECT_EQ(b[kItem].BroughtForward, Y(500)) << a;
        // The closing keeps the balance of the range.
        EXPECT_EQ(b[kItem].ClosingBalance, Y(640)) << a;
        EXPECT_EQ(b[11].BroughtForward, Y(450)) << a;
        EXPECT_EQ(b[15].BroughtForward, Y(300)) << a;
        EXPECT_EQ(b[27].BroughtForward, b[11].BroughtForward) << a;
        // The difference is the net income brought forward.
        const TBALANCE& ni = b[kItem + 3];
        // Assets of 450 less liabilities of 300 leave 150. The retained earnings item has no year
        // start balance of its own, so this amount is what makes both sides open equal.
        EXPECT_EQ(ni.BroughtForward, Y(150)) << a;
        EXPECT_EQ(b[21].BroughtForward, Y(150)) << a;
        EXPECT_EQ(b[26].BroughtForward, Y(150)) << a;
        EXPECT_EQ(b[45].CreditTotal, ni.ClosingBalance - ni.BroughtForward) << a;
    }
}

// For an individual the owner's accounts are closed into capital at the start of the year. The
// item numbers 24, 22 and 23 mark drawings, contributions and capital, and capital opens at 40 -
// 100 + 1,000 + 360 = 1,300.
TEST(TrialBalanceCalc, IndividualsCapitalTakesTheYearStartDifference) {
    TTrialBalanceRows rows;
    rows.TotalNames = test::GeneralTotals();
    // The row is taken by value and returned, so the year start balance can be set inside the list
    // of items.
    const auto withYearStart = [](TKessanRow r, std::int64_t ys) {
        r.KISHU0 = Y(ys);
        return r;
    };
    rows.Items = {
        withYearStart(Item("1110", 1, 1), 1500),  withYearStart(Item("1100", 24, 1), 100),  // owner's drawings
        withYearStart(Item("2100", 22, 3), 40),                                             // owner's contributions
        withYearStart(Item("2100", 23, 3), 1000),                                           // capital
        withYearStart(Item("2110", 1, 3), 200),
    };
    TBalanceDataInfo info;
    info.DATATYPE = 2;
    info.CODETYPE = 1;
    info.KAISINO = 4;
    const std::vector<TBALANCE> b = Compute(rows, info, 1, 16);
    // T = assets 1,600 − (liabilities 1,240 + row 16: 0) = 360.
    EXPECT_EQ(b[kItem + 3].BroughtForward, Y(40 - 100 + 1000 + 360));
    // Drawings and contributions are now inside the capital item. They open at zero so that they
    // are not shown a second time.
    EXPECT_TRUE(b[kItem + 1].BroughtForward.IsZero());
    EXPECT_TRUE(b[kItem + 2].BroughtForward.IsZero());
    // Liabilities and net assets open the year with total assets.
    EXPECT_EQ(b[11].BroughtForward, Y(1600));
    EXPECT_EQ(b[27].BroughtForward, Y(1600));
}

// Folding moves the discounted notes out of their own line into a separate row, which must still
// follow the chosen range. The credit of period 3 is outside 1..2, so the row closes at 300 there
// and at 325 over the whole year.
TEST(TrialBalanceCalc, FoldedNotesRowsCloseAtTheEndOfTheRange) {
    TTrialBalanceRows rows;
    TKessanRow notes = Item("1120", 1, 1, 1000);
    notes.KCODE = "A110";
    TKessanRow discounted = Item("2110", 1, 3, 300);
    discounted.KCODE = "B110";
    discounted.KAS[2] = Y(25);  // period 3
    rows.Items = {notes, discounted};
    TBalanceDataInfo info;
    info.TegataSousai = 1;
    info.NotesReceivableCode = "A110";
    info.DiscountedNotesCode = "B110";
    EXPECT_EQ(Compute(rows, info, 1, 2)[kDiscountedNotesRow].ClosingBalance, Y(300));
    EXPECT_EQ(Compute(rows, info, 1, 16)[kDiscountedNotesRow].ClosingBalance, Y(325));
}

// The first three cases break the bounds in turn: a start below 1, an end above 16, and a start
// after the end. The last has good bounds, so there it is the kind of range that is refused.
TEST(TrialBalanceCalc, RangeOutside1To16IsRefused) {
    // The table is left unloaded; the refusal depends on the arguments and not on the rows.
    std::vector<TBALANCE> b(kGeneralAccountCount);
    test::TTotalNameTable names;
    struct Case {
        int kind, a, e;
    };
    for (const Case c : {Case{7, 0, 16}, Case{7, 1, 17}, Case{7, 9, 8}, Case{1, 1, 16}}) {
        EXPECT_THROW(CalcTrialBalance(b, false, c.kind, c.a, c.e, {}, names), std::invalid_argument)
            << c.kind << " " << c.a << ".." << c.e;
    }
}

}  // namespace
}  // namespace rendo::balance
