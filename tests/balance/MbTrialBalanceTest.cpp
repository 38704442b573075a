// ctest-labels: unit
#include <gtest/gtest.h>

#include <algorithm>

#include "BalanceFixture.h"

namespace rendo::balance {
namespace {

using test::MbItem;
using test::Total;
using test::Y;

// Items are placed in the order given, so kItem + n is the row of rows.Items[n].
constexpr std::size_t kItem = MbFirstDetailRow;

// Gives the position of a table row in the sorted order. The row has to be present: a miss gives
// s.size(), which is no valid index for SortCodeOf.
std::ptrdiff_t OrderOf(const std::vector<TQSORT>& s, std::int32_t row) {
    const auto it = std::find_if(s.begin(), s.end(), [row](const TQSORT& q) { return q.RowNo == row; });
    return it - s.begin();
}

// The reference points into `s`, so the loaded tables have to outlive it.
const std::string& SortCodeOf(const std::vector<TQSORT>& s, std::int32_t row) {
    return s[static_cast<std::size_t>(OrderOf(s, row))].SortCode;
}

// Summary rows of the medical layout with ascending codes, so that each
// takes the items coded between its predecessor and itself.
std::vector<TTotalNameRow> MedicalTotals() {
    // An item coded 1110 lies between 1100 and 1180 and counts in row 2; revenue coded 4005 lies
    // between 3900 and 4010 and counts in row 25.
    const std::vector<std::pair<std::int32_t, std::string>> rows = {
        {1, "1100"},  {2, "1180"},  {3, "1280"},  {4, "1380"},  {5, "1390"},  {6, "1580"},  {7, "1680"},  {8, "1780"},
        {9, "1790"},  {10, "1880"}, {11, "1900"}, {12, "2180"}, {13, "2280"}, {14, "2800"}, {15, "3180"}, {16, "3280"},
        {17, "3330"}, {18, "3455"}, {19, "3470"}, {20, "3475"}, {21, "3480"}, {22, "3580"}, {23, "3800"}, {24, "3900"},
        {25, "4010"}, {26, "4020"}, {27, "4030"}, {28, "4040"}, {29, "4050"}, {30, "4060"}, {31, "4070"}, {32, "4790"},
        {33, "5000"}, {34, "5100"}, {35, "5200"}, {36, "5300"}, {37, "5400"}, {38, "5500"}, {39, "5600"}, {40, "6790"},
        {41, "6800"}, {42, "6850"}, {43, "6900"}, {44, "6950"}, {45, "7000"}, {46, "7100"}, {47, "7200"}, {48, "7300"},
        {49, "8300"}, {50, "8400"}, {51, "8500"}, {52, "8600"}, {53, "9600"}, {54, "9700"},
    };
    std::vector<TTotalNameRow> out;
    for (const auto& [row, group] : rows) out.push_back(Total(row, group, "mbtotal" + std::to_string(row)));
    return out;
}

// Both tables start at the layout's size, and the load may enlarge them. `last` is the row of the
// last item placed.
struct MbLoaded {
    std::vector<TBALANCE> b = std::vector<TBALANCE>(kMedicalAccountCount);
    std::vector<TQSORT> s = std::vector<TQSORT>(kMedicalAccountCount);
    std::int32_t last = 0;
};

// Runs the load without the calculation, so the tests see names, sort codes and period balances
// before any totals are formed.
MbLoaded MbLoad(const TMbTrialBalanceRows& rows, const TBalanceDataInfo& info = {}) {
    MbLoaded l;
    l.last = LoadMbTrialBalance(l.b, l.s, rows, info);
    return l;
}

// A full year of twelve months, from which the tests change single fields.
TBalanceDataInfo MedicalInfo() {
    TBalanceDataInfo info;
    info.DATATYPE = 3;
    info.CODETYPE = 1;
    info.MedicalMode = true;
    info.KISHU = db::TDate(2024, 4, 1);
    info.KIMATU = db::TDate(2025, 3, 31);
    info.SIME = 99;
    return info;
}

// A hidden row stays in the table and only gets the hidden sort code, so the tests look at the
// sort entry and not at the balance row.
TEST(MbTrialBalance, BusinessKindRowsShowByTheFacilitiesThatExist) {
    struct Case {
        std::array<std::int64_t, 4> counts;
        bool r26, r28, r30, r31, r32;
    };
    // Only whether a count is zero matters, not its size. Counts of {1, 2, 0, 0} show rows 26 and
    // 28 and with them row 32, while {0, 0, 0, 3} shows row 31 alone.
    const Case cases[] = {
        {{0, 0, 0, 3}, false, false, false, true, false},
        {{1, 2, 0, 0}, true, true, false, false, true},
        {{0, 0, 0, 0}, false, false, false, false, false},
        {{1, 1, 1, 1}, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        TMbTrialBalanceRows rows;
        rows.TotalNames = MedicalTotals();
        rows.FacilityCounts = c.counts;
        const MbLoaded l = MbLoad(rows);
        const auto shown = [&l](std::int32_t r) { return SortCodeOf(l.s, r) != kHiddenSortCode; };
        EXPECT_EQ(shown(26), c.r26);
        EXPECT_EQ(shown(28), c.r28);
        EXPECT_EQ(shown(30), c.r30);
        EXPECT_EQ(shown(31), c.r31);
        EXPECT_EQ(shown(32), c.r32);
    }
}

TEST(MbTrialBalance, SummaryNamesOfTheMedicalStatements) {
    TMbTrialBalanceRows rows;
    // The names 何か, x and y are placeholders that must not come through: rows 27, 23 and 24 get
    // fixed names. Row 25 has 医業 replaced by 事業, while 医業外収益 in row 26 stays as it is.
    rows.TotalNames = {
        Total(25, "4010", "医業収益"),    Total(26, "4180", "医業外収益"), Total(27, "4480", "何か"),
        Total(28, "7050", "臨時利益"),    Total(23, "3800", "x"),          Total(24, "3900", "y"),
        Total(29, "7060", "医業費用", 1),  // not in the statement order
    };
    const MbLoaded l = MbLoad(rows);
    EXPECT_EQ(l.b[25].KMK.KNAME, "事業収益");
    EXPECT_EQ(l.b[26].KMK.KNAME, "医業外収益");
    EXPECT_EQ(l.b[27].KMK.KNAME, "その他事業収益合計");
    EXPECT_EQ(l.b[28].KMK.KNAME, "特別利益");
    EXPECT_EQ(l.b[23].KMK.KNAME, "純資産の部合計");
    EXPECT_EQ(l.b[24].KMK.KNAME, "負債純資産の部合計");
    EXPECT_EQ(l.b[29].KMK.KNAME, "医業費用");
    // The row is named like the others but kept out of the printed order.
    EXPECT_EQ(SortCodeOf(l.s, 29), kHiddenSortCode);
    EXPECT_EQ(SortCodeOf(l.s, 25), "4010");
    EXPECT_EQ(l.b[25].KMK.GROUPM3, "4010");
    EXPECT_EQ(l.b[25].KMK.BSPL, "P");
    EXPECT_EQ(l.b[23].KMK.BSPL, "B");
    // Fixed codes of the layout.
    EXPECT_EQ(l.b[18].KMK.GROUPM1, "3460");
    // Rows 18, 32 and 39 are not among the names given above, so these codes can come only from
    // the layout itself.
    EXPECT_EQ(l.b[32].KMK.GROUPM3, "4800");
    EXPECT_EQ(l.b[39].KMK.GROUPM1, "6780");
}

TEST(MbTrialBalance, AFundIsShownInPlaceOfCapital) {
    TMbTrialBalanceRows rows;
    rows.TotalNames = {Total(15, "3180", "資本金合計")};
    // The item's code and its order number form the sort code: 3110 with order 2 gives 311002.
    TMbKessanRow capital = MbItem("3110", 2, 3, 500);
    capital.KNAME = "資本金";
    rows.Items = {capital, MbItem("3120", 1, 3)};

    TBalanceDataInfo info;
    info.KikinFlag = true;
    const MbLoaded fund = MbLoad(rows, info);
    EXPECT_EQ(fund.b[kItem].KMK.KNAME, "基金");
    // The fund line moves from 3110 to 3610 and keeps its order number 02. Its total moves from
    // 3180 to 3680, so it still sorts after the line; the neighbour 3120 is untouched.
    EXPECT_EQ(SortCodeOf(fund.s, static_cast<std::int32_t>(kItem)), "361002");
    EXPECT_EQ(SortCodeOf(fund.s, static_cast<std::int32_t>(kItem + 1)), "312001");
    EXPECT_EQ(fund.b[15].KMK.KNAME, "基金合計");
    EXPECT_EQ(SortCodeOf(fund.s, 15), "3680");

    // The same rows without the flag keep the names and codes of capital.
    const MbLoaded plain = MbLoad(rows);
    EXPECT_EQ(plain.b[kItem].KMK.KNAME, "資本金");
    EXPECT_EQ(SortCodeOf(plain.s, static_cast<std::int32_t>(kItem)), "311002");
    EXPECT_EQ(SortCodeOf(plain.s, 15), "3180");
}

TEST(MbTrialBalance, ItemsTakeTheirPeriodsAndSortAfterEntryZero) {
    TMbTrialBalanceRows rows;
    rows.TotalNames = MedicalTotals();
    TMbKessanRow r = MbItem("2110", 1, 2, 100);
    // Index 0 of the movement arrays is period 1. For this credit-side item the net is 70 - 10 =
    // 60, and the opening of 100 makes 160 at the closing.
    r.KAR[0] = Y(10);
    r.KAS[0] = Y(70);
    rows.Items = {r, MbItem("1110", 1, 1)};
    const MbLoaded l = MbLoad(rows);
    EXPECT_EQ(l.last, MbFirstDetailRow + 1);
    EXPECT_EQ(l.b[kItem].NetByPeriod[1], Y(60));
    EXPECT_EQ(l.b[kItem].BalanceByPeriod[16], Y(160));
    EXPECT_EQ(l.b[kItem].KMK.GROUPM4, "2110");
    EXPECT_EQ(l.s[0].RowNo, 0);  // entry 0 is not part of the sort
    // The item coded 2110 was given first and holds the lower row, but 1110 sorts ahead of it.
    EXPECT_LT(OrderOf(l.s, static_cast<std::int32_t>(kItem + 1)), OrderOf(l.s, static_cast<std::int32_t>(kItem)));
}

TEST(MbTrialBalance, MoreItemsThanTheLayoutHoldsGrowTheTable) {
    TMbTrialBalanceRows rows;
    rows.TotalNames = MedicalTotals();
    const int count = 640;  // two more than the 638 places
    // The remainder keeps the order number within two digits. The opening counts up from 1, so the
    // last item can be recognised by its 640.
    for (int i = 0; i < count; ++i) rows.Items.push_back(MbItem("1110", i % 90, 1, i + 1));
    const MbLoaded l = MbLoad(rows);
    // The rows before the items, the 640 items and one empty row at the end.
    ASSERT_EQ(l.b.size(), static_cast<std::size_t>(MbFirstDetailRow + count + 1));
    EXPECT_EQ(l.last, MbFirstDetailRow + count - 1);
    EXPECT_EQ(l.b[static_cast<std::size_t>(l.last)].OpeningBalance, Y(count));
    EXPECT_TRUE(l.b.back().KMK.GROUPM1.empty());  // the last row stays empty
    // Counts how often the sort table names each row. Exactly once each means that growing and
    // sorting neither lost nor repeated a row.
    std::vector<int> seen(l.b.size(), 0);
    for (const TQSORT& q : l.s) ++seen[static_cast<std::size_t>(q.RowNo)];
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
}

TEST(MbTrialBalance, ShortYearClampsTheEndToTheClosing) {
    struct Case {
        int kishuMonth;
        int kimatuYear, kimatuMonth, kimatuDay;
        int e;
        int expected;
    };
    // An end moves only when it lies past the last month. In the six-month year 8 is past period 7
    // and becomes the closing, 16, while 7 stays; in the twelve-month year 8 and 15 stay as they
    // are.
    const Case cases[] = {
        {4, 2024, 9, 30, 8, 16},                            // six months: the last month is period 7
        {4, 2024, 9, 30, 7, 7},  {4, 2025, 3, 31, 16, 16},  // twelve months
        {4, 2025, 3, 31, 8, 8},  {4, 2025, 3, 31, 15, 15},
    };
    for (const Case& c : cases) {
        TBalanceDataInfo info = MedicalInfo();
        info.KISHU = db::TDate(2024, static_cast<unsigned>(c.kishuMonth), 1);
        info.KIMATU = db::TDate(c.kimatuYear, static_cast<unsigned>(c.kimatuMonth), static_cast<unsigned>(c.kimatuDay));
        EXPECT_EQ(ClampMbEndPeriod(c.e, info), c.expected) << c.kimatuMonth << " e=" << c.e;
    }
}

// Cash 1,000 = payables 600 + retained earnings 400; revenue of 200 in cash
// in period 1.
TMbTrialBalanceRows RetainedEarningsBook() {
    TMbTrialBalanceRows rows;
    rows.TotalNames = MedicalTotals();
    TMbKessanRow cash = MbItem("1110", 1, 1, 1000);
    cash.KAR[0] = Y(200);
    TMbKessanRow retained = MbItem("3420", 1, 3, 400);
    // RetainedEarningsCode has to name this code for the profit to be carried to the row.
    retained.KCODE = "R001";
    TMbKessanRow revenue = MbItem("4005", 1, 3, 0, "P");
    revenue.KAS[0] = Y(200);
    // The order fixes the rows the tests read: cash at kItem, payables at + 1, retained earnings
    // at + 2 and revenue at + 3.
    rows.Items = {cash, MbItem("2110", 1, 3, 600), retained, revenue};
    return rows;
}

// Loads and then calculates on the same table, as the calculation works on the rows the load has
// placed. The range runs from `a` to `e`, always with business kind 16, and `names` records what
// was looked up.
std::vector<TBALANCE> MbCompute(const TMbTrialBalanceRows& rows, const TBalanceDataInfo& info, int a, int e,
                                test::TTotalNameTable& names) {
    std::vector<TBALANCE> b(kMedicalAccountCount);
    std::vector<TQSORT> s(kMedicalAccountCount);
    LoadMbTrialBalance(b, s, rows, info);
    CalcMbTrialBalance(b, false, kRangeExplicit, a, e, 16, info, names);
    return b;
}

TEST(MbTrialBalance, RetainedEarningsTakeTheProfitBroughtIntoTheRange) {
    TBalanceDataInfo info = MedicalInfo();
    info.RetainedEarningsCode = "R001";
    test::TTotalNameTable names;

    // No period lies before this range, so retained earnings bring forward just their opening.
    const std::vector<TBALANCE> year = MbCompute(RetainedEarningsBook(), info, 1, 16, names);
    EXPECT_EQ(year[kItem + 2].BroughtForward, Y(400));
    EXPECT_TRUE(year[kItem + 3].BroughtForward.IsZero());

    // Period 1 now lies before the range. Its 200 is in the cash brought forward, 1,000 + 200, and
    // moves from the revenue line to retained earnings, 400 + 200.
    const std::vector<TBALANCE> later = MbCompute(RetainedEarningsBook(), info, 4, 16, names);
    EXPECT_EQ(later[kItem].BroughtForward, Y(1200));
    EXPECT_TRUE(later[kItem + 3].BroughtForward.IsZero());  // the revenue line starts empty
    EXPECT_EQ(later[kItem + 2].BroughtForward, Y(600));     // 400 + the revenue of period 1
    EXPECT_EQ(later[kItem + 2].ClosingBalance, Y(600));
    // The balance sheet still balances at the start of the range.
    EXPECT_EQ(later[11].BroughtForward, later[24].BroughtForward);
}

// Books begun in April: the revenue of 150 before entry sits in the revenue
// line's opening (and in the cash it brought); 200 more in period 5.
TEST(MbTrialBalance, BooksBegunInTheYearKeepTheProfitBeforeEntryOnTheProfitLines) {
    TMbTrialBalanceRows rows = RetainedEarningsBook();
    // The 1,000 of the basic book and the 150 of revenue taken in before entry.
    rows.Items[0].KAISIZAN = Y(1150);
    // The basic book's movement in period 1 is cleared on both sides, cash and revenue, and comes
    // back in period 5, so the books stay balanced.
    rows.Items[0].KAR[0] = Currency{};
    rows.Items[0].KAR[4] = Y(200);
    rows.Items[3].KAISIZAN = Y(150);
    rows.Items[3].KAS[0] = Currency{};
    rows.Items[3].KAS[4] = Y(200);
    TBalanceDataInfo info = MedicalInfo();
    info.RetainedEarningsCode = "R001";
    info.KAISINO = 4;
    test::TTotalNameTable names;
    const std::vector<TBALANCE> b = MbCompute(rows, info, 1, 16, names);
    // The 150 earned before entry is not added here; it stays on the revenue line, which closes at
    // 150 + 200 = 350.
    EXPECT_EQ(b[kItem + 2].BroughtForward, Y(400));
    EXPECT_EQ(b[kItem + 3].ClosingBalance, Y(350));
    // The balance sheet's profit is the income statement's, not less the
    // months before entry.
    EXPECT_EQ(b[19].ClosingBalance, Y(350));
    EXPECT_EQ(b[49].ClosingBalance, b[19].ClosingBalance);
    // Assets of 1,150 + 200 = 1,350 against 600 + 400 + 350.
    EXPECT_EQ(b[11].ClosingBalance, b[24].ClosingBalance);
}

// The same range from period 4 gives 600 when the account is named; without it the row keeps its
// opening of 400.
TEST(MbTrialBalance, WithoutTheRetainedEarningsAccountNoItemChanges) {
    TBalanceDataInfo info = MedicalInfo();
    info.RetainedEarningsCode = "";
    test::TTotalNameTable names;
    const std::vector<TBALANCE> b = MbCompute(RetainedEarningsBook(), info, 4, 16, names);
    EXPECT_EQ(b[kItem + 2].BroughtForward, Y(400));
}

TEST(MbTrialBalance, TotalsOfTheMedicalLayout) {
    TBalanceDataInfo info = MedicalInfo();
    info.RetainedEarningsCode = "R001";
    test::TTotalNameTable names;
    const std::vector<TBALANCE> b = MbCompute(RetainedEarningsBook(), info, 1, 16, names);
    EXPECT_EQ(b[11].ClosingBalance, Y(1200));
    EXPECT_EQ(b[24].ClosingBalance, b[11].ClosingBalance);
    // Row 19 is the difference of the balance sheet: this year's profit.
    EXPECT_EQ(b[19].ClosingBalance, Y(200));
    // Assets 1,200 less payables 600 and retained earnings 400 leave 200, a profit, which
    // therefore stands on the credit side.
    EXPECT_EQ(b[19].CreditTotal, Y(200));
    EXPECT_TRUE(b[19].DebitTotal.IsZero());
    EXPECT_EQ(b[25].ClosingBalance, Y(200));  // revenue 4005 below 4010
    EXPECT_EQ(b[26].ClosingBalance, Y(200));  // takes row 25
    EXPECT_EQ(b[26].MergeCount, 1);
    EXPECT_EQ(b[32].ClosingBalance, Y(200));
    EXPECT_EQ(b[42].ClosingBalance, Y(200));
    EXPECT_EQ(b[53].ClosingBalance, Y(200));
    EXPECT_EQ(b[20].ClosingBalance, b[49].ClosingBalance);
    EXPECT_EQ(b[54].ClosingBalance, b[49].ClosingBalance - b[45].ClosingBalance - b[46].ClosingBalance);
    // Ratios against total assets, total liabilities and net assets, and revenue.
    EXPECT_EQ(b[kItem + 1].Ratio, Currency::FromRaw(500 * 1000));
    // Payables of 600 in 1,200 make a half, held as raw 500,000; revenue against itself is the
    // whole, 1,000,000.
    EXPECT_EQ(b[32].Ratio, Currency::FromRaw(1000 * 1000));
    // The calculation itself has to call Finish, since that is what ends the transaction of a
    // lookup on a dataset.
    EXPECT_TRUE(names.Finished);
}

TEST(MbTrialBalance, AnEmptySummaryCodeTakesNoItemsAndKeepsTheLowerBound) {
    TMbTrialBalanceRows rows;
    // Row 2 has no code, so row 3 still starts above 1100. It takes the item coded 1150 and leaves
    // 1050 to row 1; a lower bound reset by the empty code would give row 3 both items, 75 in
    // place of 70.
    rows.TotalNames = {Total(1, "1100", "a"), Total(2, "", "b"), Total(3, "1280", "c")};
    rows.Items = {MbItem("1150", 1, 1, 70), MbItem("1050", 1, 1, 5)};
    test::TTotalNameTable names;
    const std::vector<TBALANCE> b = MbCompute(rows, MedicalInfo(), 1, 16, names);
    EXPECT_EQ(b[3].MergeCount, 1);
    EXPECT_EQ(b[3].ClosingBalance, Y(70));
    EXPECT_EQ(b[1].MergeCount, 1);
}

TEST(MbTrialBalance, OnlyTheSignedProfitLinesAreLookedUp) {
    test::TTotalNameTable names;
    // The last value decides whether a loss changes the name: with 1 a negative amount takes the
    // second name, with 0 the first name stays.
    names.Medical[{"7300", 16}] = {"経常利益", "経常損失", 1};
    names.Medical[{"9600", 16}] = {"当期純利益", "当期純損失", 0};
    EXPECT_EQ(GetMbTotalName(names, "4010", "事業収益", Y(-5), 16), "事業収益");
    // Code 4010 is no signed profit line, so its name comes back without a lookup, even for a
    // negative amount.
    EXPECT_TRUE(names.Asked.empty());
    EXPECT_EQ(GetMbTotalName(names, "7300", "x", Y(-5), 16), "経常損失");
    // Zero counts as a profit.
    EXPECT_EQ(GetMbTotalName(names, "7300", "x", Y(0), 16), "経常利益");
    EXPECT_EQ(GetMbTotalName(names, "9600", "x", Y(-5), 16), "当期純利益");
    EXPECT_EQ(GetMbTotalName(names, "7300", "x", Y(-5), 8), "x");  // another business kind
    // The table has no entry for 3480, so the name passed in is kept.
    EXPECT_EQ(GetMbTotalName(names, "3480", "元", Y(1), 16), "元");
}

TEST(MbTrialBalance, RetainedEarningsRowIsFoundByAccountCode) {
    const MbLoaded l = MbLoad(RetainedEarningsBook());
    EXPECT_EQ(FindMbAccountRow(l.b, "R001"), static_cast<std::int32_t>(kItem + 2));
    // 0 means not found. The empty code has to give it too, or it could match a row that has no
    // account code.
    EXPECT_EQ(FindMbAccountRow(l.b, "R999"), 0);
    EXPECT_EQ(FindMbAccountRow(l.b, ""), 0);
}

}  // namespace
}  // namespace rendo::balance
