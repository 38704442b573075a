// The financial statement items on balance rows built by hand: the group
// tables of both kinds of data, the sign rules, the 8300 running total, the
// ids and their order, and the nesting the writer gives them.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "balance/AccountConstants.h"
#include "balance/Balance.h"
#include "corptax/HojinZeiItemValue.h"
#include "corptax/NetAssetsReading.h"
#include "corptax/TieOut.h"
#include "corptax/hj21.h"
#include "export/DataExportError.h"
#include "export/XMLSaveDoc.h"
#include "platform/Cp932.h"

namespace rendo::corptax {
namespace {

using balance::TBALANCE;
using balance::TQSORT;
using db::Currency;

// A balance table with rows placed in statement order: items from row 51
// on, summary rows at the numbers the layout gives them.
struct Books {
    // The index is the row number, and Row writes through the unchecked operator[], so a test must
    // stay within 0 to 499. Rows a test does not place keep their default values, but the
    // collectors can still write names into them.
    std::vector<TBALANCE> balances = std::vector<TBALANCE>(500);
    std::vector<TQSORT> sortList;
    // Row number the next item gets. It starts above the summary rows used here, so items and
    // summary rows never share a slot; medical tests move it to that layout's first detail row.
    std::int32_t next = 51;

    // Fills one balance row and appends it to the sort list, so the order of the chained calls is
    // the order in which the collectors walk the rows. Placing a second row at the same number
    // would overwrite the first and leave two sort entries pointing at it.
    Books& Row(std::int32_t at, const std::string& group, std::int32_t mstrec, const std::string& name,
               std::int32_t taishaku, std::int64_t amount) {
        TBALANCE& r = balances[static_cast<std::size_t>(at)];
        r.KMK.GROUPM1 = group;
        r.KMK.GROUPM2 = group;
        r.KMK.KNAME = name;
        r.KMK.TAISHAKU = taishaku;
        r.MSTREC = mstrec;
        r.ClosingBalance = Currency::FromUnits(amount);
        sortList.push_back({group, at});
        return *this;
    }
    // Each item takes a fresh row number. The group and mstrec together make up its id, so two
    // items of one group need different mstrec values to sort in a fixed, visible order.
    Books& Item(const std::string& group, std::int32_t mstrec, const std::string& name, std::int32_t taishaku,
                std::int64_t amount) {
        return Row(next++, group, mstrec, name, taishaku, amount);
    }
    // A summary row has MSTREC 0 and a row number the test must choose to fit the layout. The
    // default name is not empty because a nameless row with an amount stops the collection, even
    // when its group is in no table.
    Books& Sum(std::int32_t row, const std::string& group, std::int64_t amount, std::int32_t taishaku = 1,
               const std::string& name = "合計") {
        return Row(row, group, 0, name, taishaku, amount);
    }
};

// The entries of one statement, sorted, as the file shows them (the
// statement element and what is under it).
enum class Statement { BalanceSheet, IncomeStatement, CostReport };

// Runs one collector and then the sort, since the collectors append in walk order and the writer
// needs id order. Books is taken by non-const reference because collecting also writes section
// names into the balance rows.
THojinZeiItemList Build(Statement which, Books& books, std::int32_t dataType) {
    THojinZeiItemList work;
    switch (which) {
        case Statement::BalanceSheet: CollectBalanceSheetItems(books.balances, books.sortList, dataType, work); break;
        case Statement::IncomeStatement:
            CollectIncomeStatementItems(books.balances, books.sortList, dataType, work);
            break;
        case Statement::CostReport: CollectCostReportItems(books.balances, books.sortList, dataType, work); break;
    }
    return SortItemsById(work);
}

// Writes the list into a small document and returns only what lies between the DATA tags, which
// leaves out the XML declaration and the root. The saved bytes are Shift_JIS, so they are
// converted to UTF-8 before being compared with the literals here.
std::string Xml(const THojinZeiItemList& list) {
    exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("REPORT", "");
    const exp::TXmlNode data = doc.AddElement({}, "DATA");
    WriteItems(doc, data, doc.AddElement(data, "S"), list);
    const std::string text = platform::ToUtf8(doc.SaveToBytes());
    const std::string open = "<DATA>";
    const std::size_t from = text.find(open) + open.size();
    return text.substr(from, text.find("</DATA>") - from);
}

std::string Xml(Statement which, Books& books, std::int32_t dataType) { return Xml(Build(which, books, dataType)); }

class StatementItemsTest : public ::testing::Test {
protected:
    // The account constants are shared by the whole process, so each test starts from the
    // corporation layout.
    void SetUp() override { balance::SetupAccountConstants(false); }
    // Restores the corporation layout after a test that switched to the medical one; without this
    // the setting would outlive the test.
    void TearDown() override { balance::SetupAccountConstants(false); }
};

TEST_F(StatementItemsTest, AmountTextAndBrackets) {
    // Zero becomes empty text, not "0". This is why a section without an amount is written with no
    // Amount attribute at all.
    EXPECT_EQ(FormatItemAmount(Currency{}), "");
    EXPECT_EQ(FormatItemAmount(Currency::FromUnits(1234567)), "1234567");
    EXPECT_EQ(FormatItemAmount(Currency::FromUnits(-80)), "-80");

    // The brackets go wherever they stand and the text inside them stays, so a name made only of
    // brackets ends up empty. Corner brackets are not touched.
    const std::pair<const char*, const char*> brackets[] = {
        {"【株主資本合計】", "株主資本合計"},
        {"評価・換算差額等【合計】", "評価・換算差額等合計"},
        {"【【】】", ""},
        {"括弧なし", "括弧なし"},
        {"「鉤括弧」は残る", "「鉤括弧」は残る"},
        {"", ""},
    };
    for (const auto& [in, out] : brackets) EXPECT_EQ(StripBrackets(in), out) << in;
}

TEST_F(StatementItemsTest, IdFormats) {
    struct Case {
        const char* group;
        std::int32_t mstrec;
        std::int32_t dataType;
        const char* id;
    };
    // The id is the group padded with spaces to four characters, then MSTREC in at least four
    // digits: 1100 and 5 give 1100 + 0005. A fifth digit makes the id longer instead of being cut,
    // and a minus sign comes before the four digits. Data type 3 appends a further 0, so the same
    // row gives 11000050.
    const Case cases[] = {
        {"1100", 5, 1, "11000005"},     {"1100", 12345, 1, "110012345"}, {"1100", 5, 3, "11000050"},
        {"1100", 1234, 3, "110012340"}, {"11", 7, 1, "  110007"},        {"1100", -3, 1, "1100-0003"},
    };
    for (const Case& c : cases) {
        TBALANCE row;
        row.KMK.GROUPM1 = c.group;
        row.MSTREC = c.mstrec;
        EXPECT_EQ(ItemId(c.dataType, row), c.id) << c.group << " " << c.mstrec;
    }
}

TEST_F(StatementItemsTest, SignRulesOfTheStatements) {
    struct Case {
        TStatementKind kind;
        std::int32_t taishaku;
        // Set for groups whose debit amounts are deductions, such as closing inventories. The
        // balance sheet cases with natures 2 and 4 turn negative without it.
        bool reverseWhenDebit;
        bool summary;
        const char* amount;
    };
    // On the balance sheet natures 2 and 4 are negated and 1 and 3 are kept. On the other two
    // statements the nature matters only with reverseWhenDebit, and then it is 1 and 3 that are
    // negated. A summary row keeps its sign in every case listed, since its balance is already the
    // finished sum.
    const Case cases[] = {
        {TStatementKind::BalanceSheet, 1, false, false, "100"},
        {TStatementKind::BalanceSheet, 2, false, false, "-100"},  // an allowance under assets
        {TStatementKind::BalanceSheet, 3, false, false, "100"},
        {TStatementKind::BalanceSheet, 4, false, false, "-100"},  // treasury stock
        {TStatementKind::BalanceSheet, 4, false, true, "100"},    // a total ending in treasury stock
        {TStatementKind::BalanceSheet, 2, true, true, "100"},
        {TStatementKind::IncomeStatement, 1, false, false, "100"},
        {TStatementKind::IncomeStatement, 1, true, false, "-100"},
        {TStatementKind::IncomeStatement, 3, true, false, "-100"},
        {TStatementKind::IncomeStatement, 2, true, false, "100"},
        {TStatementKind::IncomeStatement, 4, true, false, "100"},
        {TStatementKind::IncomeStatement, 1, true, true, "100"},
        {TStatementKind::CostReport, 1, true, false, "-100"},
        {TStatementKind::CostReport, 2, false, false, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " T" << c.taishaku << " rev "
                                        << c.reverseWhenDebit << " sum " << c.summary);
        TBALANCE row;
        row.KMK.TAISHAKU = c.taishaku;
        row.ClosingBalance = Currency::FromUnits(100);
        THojinZeiItemList list;
        // The name holds both half-width and full-width spaces, and both kinds have to be gone
        // from the label.
        AddAccountItem(list, c.kind, 1, "x", row, "現 金　預 金", c.reverseWhenDebit, c.summary, {});
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].Amount, c.amount);
        EXPECT_EQ(list[0].Label, "現金預金");
        EXPECT_TRUE(list[0].IsItem);
        EXPECT_EQ(list[0].ElementName, "Item");

        // The same list is used again, so a size that is still 1 shows that the second call added
        // nothing.
        row.ClosingBalance = Currency{};
        AddAccountItem(list, c.kind, 1, "x", row, "現金", c.reverseWhenDebit, c.summary, {});
        EXPECT_EQ(list.size(), 1u) << "a zero amount adds no item";
    }
}

TEST_F(StatementItemsTest, TotalEntries) {
    THojinZeiItemList list;
    // With the last argument true, a zero amount drops the entry. With false, as for the section
    // below, the entry is kept with an empty amount, because a section may be needed to hold items
    // even when it has no figure.
    AddTotalItem(list, 1, "1", "Item", "ゼロ", Currency{}, true);
    EXPECT_TRUE(list.empty());
    AddTotalItem(list, 0, "2", "Assets", "資産 の部", Currency{}, false);
    AddTotalItem(list, 0, "3", "Item", "x", Currency::FromUnits(-7), true);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Label, "資産の部");
    EXPECT_EQ(list[0].Amount, "");
    EXPECT_FALSE(list[0].IsItem);
    EXPECT_EQ(list[1].Amount, "-7");
}

TEST_F(StatementItemsTest, BalanceSheetOfACorporation) {
    Books b;
    // Current assets add up as 300000 + 1200000 - 10000 = 1490000, with the allowance deducted
    // because of its nature 2. The row with a zero amount has a name and simply gives no item.
    b.Item("1100", 10, "現　金", 1, 300000)
        .Item("1100", 11, "普通預金", 1, 1200000)
        .Item("1200", 10, "貸倒引当金", 2, 10000)
        .Item("1200", 11, "空の科目", 1, 0)
        .Sum(4, "1380", 999)      // not in the table
        .Sum(5, "1390", 1490000)  // 流動資産
        .Sum(9, "1790", 0)        // 固定資産: no amount
        .Sum(11, "1900", 1490000, 1, "資産合計")
        .Item("2100", 10, "買掛金", 3, 90000)
        .Sum(12, "2180", 90000)
        .Sum(15, "2800", 90000, 3, "負債合計")
        .Item("3100", 10, "資本金", 3, 1000000)
        .Sum(19, "3280", 1000000, 3, "【株主資本合計】")
        .Sum(26, "3800", 1400000, 3, "純資産合計")
        .Item("4100", 10, "売上高", 3, 5000)  // the walk stops here
        .Item("1100", 99, "", 1, 5);          // after the stop: never checked
    // The rows 1900, 2800 and 3800 come last in their parts of the walk, yet they open 資産の部, 負債の部
    // and 純資産の部; sorting by id moves these sections to the front. They carry no Amount, so the
    // 1400000 of the 3800 row appears nowhere, while the bracketed 3280 total is written as a
    // plain item.
    EXPECT_EQ(Xml(Statement::BalanceSheet, b, 1),
              "<S>"
              "<Assets Label=\"資産の部\">"
              "<CurrentAssets Label=\"流動資産\" Amount=\"1490000\">"
              "<Item Label=\"現金\">300000</Item>"
              "<Item Label=\"普通預金\">1200000</Item>"
              "<Item Label=\"貸倒引当金\">-10000</Item>"
              "</CurrentAssets>"
              "<NoncurrentAssets Label=\"固定資産\"/>"
              "</Assets>"
              "<Liabilities Label=\"負債の部\">"
              "<CurrentLiabilities Label=\"流動負債\" Amount=\"90000\">"
              "<Item Label=\"買掛金\">90000</Item>"
              "</CurrentLiabilities>"
              "</Liabilities>"
              "<NetAssets Label=\"純資産の部\">"
              "<Item Label=\"資本金\">1000000</Item>"
              "<Item Label=\"株主資本合計\">1000000</Item>"
              "</NetAssets>"
              "</S>");
    // The preparation named the section rows and cleared the first three.
    EXPECT_EQ(b.balances[5].KMK.KNAME, "流動資産");
    // No call above placed row 14, so this name can only come from the collector. Callers must
    // expect their balance table to be changed.
    EXPECT_EQ(b.balances[14].KMK.KNAME, "特別法上の引当金");
}

// Treasury stock (nature 4) last in its range leaves the total with that
// nature: the total is still written as its own natural sum, while the
// treasury stock item itself stays negative.
TEST_F(StatementItemsTest, EquityTotalsAreNotReversedButTreasuryStockIs) {
    Books b;
    // The total is 1000 - 200 = 800 and has nature 4, the same as the treasury stock row, so only
    // its being a summary row keeps it positive.
    b.Item("3100", 10, "資本金", 3, 1000)
        .Item("3500", 10, "自己株式", 4, 200)
        .Sum(23, "3480", 800, 4, "【株主資本合計】")
        .Sum(26, "3800", 800, 3);
    // The 3480 total was placed after the 3500 item but comes before it here, because 34800000
    // sorts below 35000010.
    const THojinZeiItemList list = Build(Statement::BalanceSheet, b, 1);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].ElementName, "NetAssets");
    EXPECT_EQ(list[1].Label, "資本金");
    EXPECT_EQ(list[1].Amount, "1000");
    EXPECT_EQ(list[2].Label, "株主資本合計");
    EXPECT_EQ(list[2].Amount, "800");
    EXPECT_EQ(list[3].Label, "自己株式");
    EXPECT_EQ(list[3].Amount, "-200");
}

TEST_F(StatementItemsTest, IncomeStatementOfACorporation) {
    Books b;
    // The figures form a chain: cost of sales is 400 - 300 - 50 = 50, gross profit 5000 - 50 =
    // 4950, taxes 100 - 20 = 80 and net income 4950 - 80 = 4870.
    b.Item("3100", 10, "資本金", 3, 1000)  // balance sheet part: skipped
        .Item("4100", 10, "売 上 高", 3, 5000)
        .Sum(28, "4800", 5000, 3)
        .Item("5100", 10, "期首商品棚卸高", 1, 400)
        .Item("5300", 10, "期末商品棚卸高", 1, 300)
        .Item("5300", 11, "期末商品（貸方）", 3, 50)
        .Sum(30, "5400", 50, 1)
        .Sum(36, "5900", 4950, 3)
        .Item("8300", 10, "法人税、住民税及び事業税", 1, 100)
        .Item("8300", 11, "法人税等調整額", 2, 20)
        .Item("8300", 12, "還付税額", 1, 0)
        .Sum(45, "8400", 4870, 3);
    // Both 5300 items turn negative although their natures are 1 and 3, while the 5100 item with
    // nature 1 stays positive, so the group decides whether a debit is reversed. In 8300 the
    // nature 2 row is written as a positive 20 but is taken off the section's total, so these
    // items do not simply add up to 80.
    EXPECT_EQ(Xml(Statement::IncomeStatement, b, 1),
              "<S>"
              "<NetSales Label=\"売上高\" Amount=\"5000\"><Item Label=\"売上高\">5000</Item></NetSales>"
              "<CostOfSales Label=\"売上原価\" Amount=\"50\">"
              "<Item Label=\"期首商品棚卸高\">400</Item>"
              "<Item Label=\"期末商品棚卸高\">-300</Item>"
              "<Item Label=\"期末商品（貸方）\">-50</Item>"
              "</CostOfSales>"
              "<GrossProfit Label=\"売上総利益\" Amount=\"4950\"/>"
              "<IncomeTaxes Label=\"法人税等\" Amount=\"80\">"
              "<Item Label=\"法人税、住民税及び事業税\">100</Item>"
              "<Item Label=\"法人税等調整額\">20</Item>"
              "</IncomeTaxes>"
              "<NetIncome Label=\"当期純利益\" Amount=\"4870\"/>"
              "</S>");
}

// The amount of 8300 comes from no summary row. It is summed while the rows are walked, with
// natures 1 and 3 added and 2 and 4 subtracted, and must cover every row of the group.
TEST_F(StatementItemsTest, IncomeTaxesSectionEndsWithTheWholeGroup) {
    struct Case {
        std::vector<std::pair<std::int32_t, std::int64_t>> rows;  // nature, amount
        std::size_t items;
        const char* total;
    };
    // The third case gives -30 - 5 + 10 = -25. In the last case 50 and -50 cancel out, so the
    // section has an empty amount but still holds its two items.
    const Case cases[] = {
        {{{1, 100}, {2, 20}, {1, 0}}, 2, "80"},
        {{{1, 0}}, 0, ""},  // the section comes with the first row, amount or not
        {{{2, 30}, {4, 5}, {3, 10}}, 3, "-25"},
        {{{1, 50}, {1, -50}}, 2, ""},
    };
    for (const Case& c : cases) {
        Books b;
        // MSTREC starts at 10 so that the items sort behind their section: 8300000 comes before
        // 83000010.
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            b.Item("8300", static_cast<std::int32_t>(10 + i), "税" + std::to_string(i), c.rows[i].first,
                   c.rows[i].second);
        }
        // Nothing follows the 8300 rows in these books, so the section's total has to be completed
        // by the end of the walk and not only by a change of group.
        const THojinZeiItemList list = Build(Statement::IncomeStatement, b, 1);
        // The size is asserted first because the lines below index into the list.
        ASSERT_EQ(list.size(), 1 + c.items);
        EXPECT_EQ(list[0].ElementName, "IncomeTaxes");
        EXPECT_EQ(list[0].Id, "8300000");
        EXPECT_EQ(list[0].Amount, c.total);
        for (std::size_t i = 1; i < list.size(); ++i) EXPECT_TRUE(list[i].IsItem);
    }
}

TEST_F(StatementItemsTest, CostReportOfACorporation) {
    Books b;
    // Material cost is 100 - 40 = 60 and matches its summary row. The 5810 and 5820 sections have
    // no summary row and take their amounts from the item rows.
    b.Item("5500", 10, "期首材料棚卸高", 1, 100)
        .Item("5530", 10, "期末材料棚卸高", 1, 40)
        .Sum(31, "5580", 60)
        .Item("5685", 10, "外注加工費", 1, 70)
        .Sum(46, "5688", 70)
        .Item("5810", 10, "期首仕掛品", 1, 25)
        .Item("5820", 10, "期末仕掛品", 1, 0)  // section still written, no item
        .Item("5880", 10, "当期製品製造原価", 1, 0)
        .Item("5880", 11, "他勘定振替", 1, 15);
    // The zero 5880 row leaves nothing behind, and the other 5880 row becomes an item directly
    // under the statement, since that group has no section of its own.
    EXPECT_EQ(Xml(Statement::CostReport, b, 1),
              "<S>"
              "<MaterialCost Label=\"材料費\" Amount=\"60\">"
              "<Item Label=\"期首材料棚卸高\">100</Item>"
              "<Item Label=\"期末材料棚卸高\">-40</Item>"
              "</MaterialCost>"
              "<SubcontractCost Label=\"外注費\" Amount=\"70\"><Item Label=\"外注加工費\">70</Item></SubcontractCost>"
              "<WorkProcessBeginningInventories Label=\"期首仕掛品たな卸高\" Amount=\"25\">"
              "<Item Label=\"期首仕掛品\">25</Item>"
              "</WorkProcessBeginningInventories>"
              "<WorkProcessClosingInventories Label=\"期末仕掛品たな卸高\"/>"
              "<Item Label=\"他勘定振替\">15</Item>"
              "</S>");

    // A closing inventory with an amount is needed to see the sign, because the books above have
    // zero there. Both the item and the section it feeds must come out as -30.
    Books closing;
    closing.Item("5820", 10, "期末仕掛品", 1, 30);
    EXPECT_EQ(Xml(Statement::CostReport, closing, 1),
              "<S><WorkProcessClosingInventories Label=\"期末仕掛品たな卸高\" Amount=\"-30\">"
              "<Item Label=\"期末仕掛品\">-30</Item></WorkProcessClosingInventories></S>");
    // The cost report belongs to corporation data alone.
    EXPECT_TRUE(Build(Statement::CostReport, closing, 3).empty());
}

TEST_F(StatementItemsTest, MedicalStatements) {
    // Medical data needs two matching settings: these constants for the row layout, and data type
    // 3 in the calls for the group tables and the id format.
    balance::SetupAccountConstants(true);
    Books bs;
    // Must be set before the first Item call, as the row number is taken when the item is placed.
    bs.next = balance::MbFirstDetailRow;
    // MSTREC 1 is enough here. The extra 0 of data type 3 makes the id 11000010, which sorts after
    // its section 1100001; with data type 1 it would be 11000001 and sort before it.
    bs.Item("1100", 1, "現金", 1, 10)
        .Sum(5, "1390", 10)
        .Sum(11, "1900", 10)
        .Item("3150", 1, "基金", 3, 7)  // a medical range, not a corporation code
        .Item("3460", 2, "積立金", 3, 3)
        .Sum(21, "3280", 10, 4, "【純資産 合計】")
        .Sum(23, "3800", 10, 3);
    const THojinZeiItemList list = Build(Statement::BalanceSheet, bs, 3);
    std::vector<std::string> ids;
    for (const THojinZeiItemValue& e : list) ids.push_back(e.Id);
    // The list mixes seven-character section ids with longer item ids, and they are compared as
    // text: 3100000 comes before 31500010 at the third character. The total of group 3280 has
    // MSTREC 0 and so ends in 0000 plus the extra 0.
    EXPECT_EQ(ids, (std::vector<std::string>{"1100000", "1100001", "11000010", "3100000", "31500010", "32800000",
                                             "34600020"}));
    EXPECT_EQ(list[5].Label, "純資産合計");
    // The total is 7 + 3 = 10 and stays positive in spite of its nature 4, the same rule as for
    // corporations.
    EXPECT_EQ(list[5].Amount, "10");
    // Row 14 is no summary row of the medical layout: nothing was named there.
    EXPECT_EQ(bs.balances[14].KMK.KNAME, "");

    Books pl;
    pl.next = balance::MbFirstDetailRow;
    // Medical data treats 8300 differently from corporation data: there is no running total.
    pl.Item("6200", 1, "事業費", 1, 5)
        .Sum(33, "6180", 5)
        .Item("8290", 1, "税引前", 3, 40)  // nothing for 8290
        .Item("8300", 1, "税引前利益A", 3, 30)
        .Item("8300", 2, "税引前利益B", 3, 0)
        .Sum(48, "9280", 25, 3);
    // Each 8300 row becomes an element of its own with a fixed label in place of the row's name.
    // The second one is written although its amount is zero, just without the Amount attribute.
    EXPECT_EQ(Xml(Statement::IncomeStatement, pl, 3),
              "<S>"
              "<SellingGeneralAndAdministrativeExpenses Label=\"販売費及び一般管理費\" Amount=\"5\">"
              "<Item Label=\"事業費\">5</Item>"
              "</SellingGeneralAndAdministrativeExpenses>"
              "<IncomeBeforeIncomeTaxes Label=\"税引前当期利益\" Amount=\"30\"/>"
              "<IncomeBeforeIncomeTaxes Label=\"税引前当期利益\"/>"
              "<NetIncome Label=\"当期純利益\" Amount=\"25\"/>"
              "</S>");
}

// ---- how the net-assets lines add up -------------------------------------

// One line of hand-made books: an item (row 0: the next item row) or a
// summary row at its number; `inTable` false for a summary row only
// computed (its group has no line on the balance sheet).
struct NetLine {
    std::int32_t row;  // 0: an item
    const char* group;
    const char* name;
    std::int64_t amount;
    std::int32_t taishaku = 3;
    const char* middleGroup = nullptr;  // an item's GROUPM2 when not its group
};

// The tie-out of a balance sheet built from `lines` (assets and liabilities
// of one section each), with the appropriation's unappropriated profit and
// the income statement's net income when given.
std::vector<TTieOutCheck> NetAssetsTieOut(bool medical, const std::vector<NetLine>& lines, std::int64_t assets,
                                          std::int64_t liabilities, std::optional<std::int64_t> unappropriated = {},
                                          std::int64_t netIncome = 0) {
    balance::SetupAccountConstants(medical);
    const balance::TAccountConstants& k = balance::AccountConstants();
    Books b;
    b.balances.resize(700);
    b.next = medical ? balance::MbFirstDetailRow : balance::FirstDetailRow;
    b.Sum(k.SumRow05, "1390", assets).Sum(k.SumRow11, "1900", assets);
    b.Sum(k.SumRow12, "2180", liabilities).Sum(k.SumRow15, "2800", liabilities);
    for (const NetLine& l : lines) {
        if (l.row == 0) {
            b.Item(l.group, 10, l.name, l.taishaku, l.amount);
            if (l.middleGroup) b.balances[static_cast<std::size_t>(b.next - 1)].KMK.GROUPM2 = l.middleGroup;
        } else {
            b.Sum(l.row, l.group, l.amount, 3, l.name);
        }
    }
    const std::int32_t dataType = medical ? 3 : 1;
    const THojinZeiItemList list = Build(Statement::BalanceSheet, b, dataType);
    const TNetAssetsReading reading = NetAssetsReadingOf(list, b.balances, dataType);

    exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("REPORT", "");
    const exp::TXmlNode data = doc.AddElement({}, "DATA");
    WriteItems(doc, data, doc.AddElement(data, "BalanceSheet"), list);
    doc.AddElement(doc.AddElement(data, "IncomeStatement"), "NetIncome", "Amount", std::to_string(netIncome));
    if (unappropriated) {
        const exp::TXmlNode ap = doc.AddElement(data, "StatementAppropriationRetainedEarnings");
        doc.AddElement(doc.AddElement(ap, "AppropriationUnappropriatedRetainedEarningsEndYearAbstract"),
                       "UnappropriatedRetainedEarningsEndYear", "Amount", std::to_string(*unappropriated));
    }
    std::vector<TTieOutCheck> checks =
        TieOut({doc.RootElement()->Child("DATA"), reading.Subtotals, reading.Unappropriated});
    balance::SetupAccountConstants(false);
    return checks;
}

const char* ResultName(TTieOutResult r) {
    return r == TTieOutResult::Tied ? "tied" : r == TTieOutResult::NotTied ? "not tied" : "not applicable";
}

std::string Shown(const std::vector<TTieOutCheck>& checks) {
    std::string text;
    for (const std::string& line : TieOutSummary(checks)) text += line + "\n";
    return text;
}

// A corporation with a line of every kind the net assets have: the items of
// capital, surplus, retained earnings (the net income row among them),
// treasury stock, valuation differences and share options, and the four
// bracketed totals. Shareholders' equity (row 23) holds capital, surplus
// and retained earnings; net assets (row 26) are rows 23 + 24 + 25, row 25
// having no line of its own, so its items count. An account whose line is
// missing does not add up, though its totals hold it.
TEST_F(StatementItemsTest, ACorporationsNetAssetsAreShareholdersEquityValuationDifferencesAndShareOptions) {
    // Capital 1100 (row 16), surplus 250 (19 = 17 + 18), retained earnings
    // 530 (22 = 20 + 21), treasury stock 80, valuation 60, share options 40.
    const std::vector<NetLine> whole = {
        {0, "3100", "資本金", 1000},
        {0, "3150", "新株式申込証拠金", 100},
        {16, "3180", "資本金合計", 1100},
        {0, "3200", "資本準備金", 200},
        {17, "3210", "資本準備金合計", 200},
        {0, "3220", "その他資本剰余金", 50},
        {18, "3270", "その他資本剰余金合計", 50},
        {19, "3280", "【資本剰余金合計】", 250},
        {0, "3300", "利益準備金", 30},
        {20, "3310", "利益準備金合計", 30},
        {0, "3320", "別途積立金", 70},
        {0, "3340", "繰越利益剰余金", 400},
        {0, "3360", "配当平均積立金", 20, 3, "3320"},
        {0, "3370", "特別償却準備金", 10, 3, "3320"},
        {21, "3330", "その他利益剰余金合計", 500},
        {22, "3380", "【利益剰余金合計】", 530},
        {0, "3400", "自己株式", 80, 4},
        {23, "3480", "【株主資本合計】", 1800},
        {0, "3500", "その他有価証券評価差額金", 60},
        {24, "3580", "【評価・換算差額等合計】", 60},
        {0, "3600", "新株予約権", 40},
        {25, "3680", "新株予約権合計", 40},
        {26, "3800", "純資産の部合計", 1900},
    };
    const auto changed = [&](const char* name, NetLine to) {
        std::vector<NetLine> lines = whole;
        for (NetLine& l : lines) {
            if (std::string(l.name) == name) l = to;
        }
        return lines;
    };
    struct Case {
        const char* what;
        std::vector<NetLine> lines;
        TTieOutResult result;
        std::int64_t netAssets;  // as the check reads them
    };
    const Case cases[] = {
        {"every line", whole, TTieOutResult::Tied, 1900},
        {"the capital in a group without a line", changed("資本金", {0, "3170", "資本金", 1000}),
         TTieOutResult::NotTied, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TTieOutCheck> checks = NetAssetsTieOut(false, c.lines, 2400, 500);
        ASSERT_EQ(checks.at(0).Name, tieoutmsg::kBalanceSheet);
        EXPECT_EQ(ResultName(checks[0].Result), ResultName(c.result)) << Shown(checks);
        ASSERT_EQ(checks[0].Parts.size(), 2u);
        EXPECT_EQ(checks[0].Parts[1].Amount, c.netAssets) << Shown(checks);
        EXPECT_EQ(ResultName(checks.at(2).Result), ResultName(TTieOutResult::NotApplicable)) << Shown(checks);
    }
}

// A medical corporation with a reserve and a profit brought forward: net
// assets (row 23) are the fund (row 15) + capital surplus (16) + row 17 +
// 利益剰余金合計 (row 21 = the reserves of row 18 + the unappropriated
// profit of row 19) + valuation differences (22). The unappropriated profit
// is the profit brought forward (700, an account of its range) and the
// period's net income (250), and it is what the appropriation shows. The
// layout decides which of rows 19 and 21 the balance sheet shows: whichever
// it is, nothing counts twice and the appropriation ties with it.
TEST_F(StatementItemsTest, AMedicalCorporationsNetAssetsAreTheFundAndTheSurplusWithTheReservesCountedOnce) {
    struct Layout {
        const char* what;
        const char* row19;  // group codes; 3480 is the one with a line
        const char* row20;
        const char* row21;
    };
    const Layout layouts[] = {
        {"当期未処分利益 shown", "3480", "3485", "3490"},
        {"利益剰余金合計 shown", "3470", "3475", "3480"},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        const std::vector<NetLine> lines = {
            {0, "3110", "基金", 1000},
            {15, "3180", "基金合計", 1000},
            {0, "3200", "資本剰余金", 200},
            {16, "3280", "【資本剰余金合計】", 200},
            {0, "3300", "代替基金", 300},
            {17, "3380", "【代替基金合計】", 300},
            {0, "3400", "特定目的積立金", 150},
            {18, "3460", "積立金合計", 150},
            {0, "3465", "繰越利益剰余金", 700},
            {19, l.row19, "【当期未処分利益】", 950},
            {20, l.row20, "当期純利益", 250},
            {21, l.row21, "【利益剰余金合計】", 1100},
            {0, "3500", "その他有価証券評価差額金", 40},
            {22, "3580", "【評価・換算差額等合計】", 40},
            {23, "3800", "純資産合計", 2640},
        };
        const std::vector<TTieOutCheck> checks = NetAssetsTieOut(true, lines, 3140, 500, 950, 250);
        EXPECT_EQ(ResultName(checks.at(0).Result), ResultName(TTieOutResult::Tied)) << Shown(checks);
        ASSERT_EQ(checks[0].Parts.size(), 2u);
        EXPECT_EQ(checks[0].Parts[1].Amount, 2640) << Shown(checks);
        EXPECT_EQ(checks.at(2).Name, tieoutmsg::kUnappropriatedProfit);
        EXPECT_EQ(ResultName(checks[2].Result), ResultName(TTieOutResult::Tied)) << Shown(checks);
        EXPECT_EQ(checks[2].Right.Amount, 950) << Shown(checks);
        EXPECT_FALSE(AnyNotTied(checks)) << Shown(checks);

        // The appropriation's amount other than the balance sheet's.
        const std::vector<TTieOutCheck> other = NetAssetsTieOut(true, lines, 3140, 500, 951, 250);
        EXPECT_EQ(ResultName(other.at(2).Result), ResultName(TTieOutResult::NotTied)) << Shown(other);
        EXPECT_EQ(other[2].Left.Amount, 951);
        EXPECT_EQ(other[2].Right.Amount, 950);
    }
}

TEST_F(StatementItemsTest, OtherDataTypesGiveNoItemsButStillCheckNames) {
    Books b;
    // The books hold rows that would give entries for data type 1, so the empty lists below come
    // from the data type and not from a lack of data.
    b.Item("1100", 10, "現金", 1, 10).Sum(5, "1390", 10).Item("4100", 10, "売上", 3, 10);
    for (const Statement s : {Statement::BalanceSheet, Statement::IncomeStatement, Statement::CostReport}) {
        EXPECT_TRUE(Build(s, b, 2).empty());
    }

    struct Case {
        Statement statement;
        const char* group;
        std::int32_t dataType;
    };
    // The name check comes before any question of whether the row is wanted: it also applies to a
    // data type without items, to groups outside the tables such as 1234 and 9900, and to a group
    // that is not a number.
    const Case cases[] = {
        {Statement::BalanceSheet, "1100", 2},    {Statement::BalanceSheet, "1234", 1},
        {Statement::IncomeStatement, "4100", 2}, {Statement::IncomeStatement, "9900", 3},
        {Statement::CostReport, "5500", 1},      {Statement::BalanceSheet, "1ABC", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        Books nameless;
        nameless.Item(c.group, 10, "", 1, 1);
        // The error is caught by hand because its message, place and code are compared too. Where
        // is empty, as there is no name to report.
        try {
            Build(c.statement, nameless, c.dataType);
            ADD_FAILURE() << "no error for a nameless row with an amount";
        } catch (const exp::EDataExportError& e) {
            EXPECT_EQ(e.Message(), "決算書項目で空の印刷名称が存在します。");
            EXPECT_EQ(e.Where(), "");
            EXPECT_EQ(e.Code(), 2);
        }
        // The same row with amount 0 must pass, so the check depends on the amount as well as on
        // the name.
        Books zero;
        zero.Item(c.group, 10, "", 1, 0);
        EXPECT_NO_THROW(Build(c.statement, zero, c.dataType)) << "a nameless row without an amount is fine";
    }
}

TEST_F(StatementItemsTest, EqualIdsKeepTheirOrder) {
    THojinZeiItemList work;
    // The labels are deliberately out of alphabetical order: a sort that fell back on the label
    // would give a, b, c, and an unstable one could give any order.
    for (const char* label : {"b", "a", "c"}) AddTotalItem(work, 0, "8290000", "X", label, Currency{}, false);
    AddTotalItem(work, 0, "8000000", "Y", "first", Currency{}, false);
    // 8290000 is the beginning of 82900001, so the longer id comes after all three equal ones.
    // Comparison is by text, not by length or number.
    AddTotalItem(work, 0, "82900001", "Z", "longer", Currency{}, false);
    const THojinZeiItemList sorted = SortItemsById(work);
    std::vector<std::string> labels;
    for (const THojinZeiItemValue& e : sorted) labels.push_back(e.Label);
    EXPECT_EQ(labels, (std::vector<std::string>{"first", "b", "a", "c", "longer"}));
}

// Items whose MSTREC is too small for their id to sort after their
// section's id: each still lands under its own section, at the head of it,
// and none under the section written before it.
TEST_F(StatementItemsTest, ItemSortingBeforeItsSectionStaysUnderIt) {
    // The amounts fit together, so a misplaced item would show: fixed assets are 150 + 70 = 220
    // and total assets 30 + 220 + 80 = 330.
    Books b;
    b.Item("1100", 3, "現金", 1, 10)  // 11000003 < 1100001
        .Item("1100", 10, "預金", 1, 20)
        .Sum(5, "1390", 30)
        .Item("1400", 5, "建物", 1, 40)     // 14000005 < 1400001 < 1400002
        .Item("1400", 12, "構築物", 1, 50)  // 1400001 < 14000012 < 1400002
        .Item("1400", 25, "機械", 1, 60)
        .Sum(6, "1580", 150)
        .Item("1600", 12, "ソフトウェア", 1, 70)  // 1400002 < 16000012 < 1600002
        .Sum(7, "1680", 70)
        .Sum(9, "1790", 220)
        .Item("1800", 3, "創立費", 1, 80)  // would land under 固定資産
        .Sum(10, "1880", 80)
        .Sum(11, "1900", 330)
        .Item("2100", 1, "買掛金", 3, 90)  // would land under 資産の部's sections
        .Sum(12, "2180", 90)
        .Sum(15, "2800", 90);
    // Sorted by id, 建物 stands before both 固定資産 and 有形固定資産, so the writer cannot just put an item
    // under the last section it opened. It has to hold the item until the section of its group has
    // been written, and items of one section keep their id order: 40, 50, 60.
    EXPECT_EQ(
        Xml(Statement::BalanceSheet, b, 1),
        "<S>"
        "<Assets Label=\"資産の部\">"
        "<CurrentAssets Label=\"流動資産\" Amount=\"30\">"
        "<Item Label=\"現金\">10</Item><Item Label=\"預金\">20</Item>"
        "</CurrentAssets>"
        "<NoncurrentAssets Label=\"固定資産\" Amount=\"220\">"
        "<PropertyPlantAndEquipment Label=\"有形固定資産\" Amount=\"150\">"
        "<Item Label=\"建物\">40</Item><Item Label=\"構築物\">50</Item><Item Label=\"機械\">60</Item>"
        "</PropertyPlantAndEquipment>"
        "<IntangibleAssets Label=\"無形固定資産\" Amount=\"70\">"
        "<Item Label=\"ソフトウェア\">70</Item>"
        "</IntangibleAssets>"
        "</NoncurrentAssets>"
        "<DeferredAssets Label=\"繰延資産\" Amount=\"80\"><Item Label=\"創立費\">80</Item></DeferredAssets>"
        "</Assets>"
        "<Liabilities Label=\"負債の部\">"
        "<CurrentLiabilities Label=\"流動負債\" Amount=\"90\"><Item Label=\"買掛金\">90</Item></CurrentLiabilities>"
        "</Liabilities>"
        "</S>");
}

// An item whose section is not in the statement at all has no right place:
// the export stops, naming it, before anything of the statement is written.
TEST_F(StatementItemsTest, ItemWithoutItsSectionStopsTheExport) {
    Books underOtherSection;  // no 無形固定資産 row: the software would land under 有形固定資産
    underOtherSection.Item("1400", 30, "建物", 1, 40)
        .Sum(6, "1580", 40)
        .Item("1600", 30, "ソフトウェア", 1, 70)
        .Sum(9, "1790", 110)
        .Sum(11, "1900", 110);
    Books withoutParent;  // no 有形固定資産 row: the building has no section of level 2 before it
    withoutParent.Item("1400", 30, "建物", 1, 40).Sum(9, "1790", 40).Sum(11, "1900", 40);
    Books underNothing;  // no 資産の部 row: a level-1 section without a parent
    underNothing.Item("1100", 10, "現金", 1, 10).Sum(5, "1390", 10);
    Books plWithoutSection;
    // The 5900 row puts gross profit into the list ahead of the item, so there is an entry before
    // it, but not one that may hold it.
    plWithoutSection.Sum(36, "5900", 1).Item("7100", 10, "受取利息", 3, 5);  // no 営業外収益 row

    struct Check {
        const char* name;
        Statement statement;
        // A pointer, because Build needs the books themselves and writes into them.
        Books* books;
        // The label the error must name. It is usually the item, but in the third case the section
        // 流動資産 is the entry that lacks a parent, so it is named instead of the cash item inside
        // it.
        const char* where;
    };
    const Check checks[] = {
        {"balance sheet, other section", Statement::BalanceSheet, &underOtherSection, "ソフトウェア"},
        {"balance sheet, no section", Statement::BalanceSheet, &withoutParent, "建物"},
        {"balance sheet, no parent", Statement::BalanceSheet, &underNothing, "流動資産"},
        {"income statement", Statement::IncomeStatement, &plWithoutSection, "受取利息"},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.name);
        // Collecting and sorting succeed even with a section absent; only the placement check and
        // the writer refuse the list. Build therefore stays outside the try block.
        const THojinZeiItemList list = Build(c.statement, *c.books, 1);
        try {
            CheckItemPlacement(list);
            ADD_FAILURE() << "the placement check passed";
        } catch (const exp::EDataExportError& e) {
            EXPECT_EQ(e.Message(), "決算書項目を書き出す区分が決算書にありません。");
            EXPECT_EQ(e.Where(), c.where);
            EXPECT_EQ(e.Code(), kExportErrItemSection);
        }
        exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
        doc.CreateRoot("REPORT", "");
        const exp::TXmlNode data = doc.AddElement({}, "DATA");
        const exp::TXmlNode statement = doc.AddElement(data, "S");
        // The writer has to make the same check itself and make it first. If it failed halfway,
        // the entries before the bad one would already be in the document.
        EXPECT_THROW(WriteItems(doc, data, statement, list), exp::EDataExportError);
        // The statement element was created by the test, so an untouched S is what must remain.
        EXPECT_EQ(platform::ToUtf8(doc.SaveToBytes()),
                  "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<REPORT><DATA><S/></DATA></REPORT>\r\n");
    }
}

TEST_F(StatementItemsTest, ALevelOutsideTheSlotsIsRefused) {
    THojinZeiItemList list;
    // The level picks the slot of the open section, so a value beyond the slots must be refused
    // before it is used as an index. The second half tries the other end with -1.
    AddTotalItem(list, 4, "1", "Deep", "x", Currency{}, false);
    EXPECT_THROW(CheckItemPlacement(list), std::invalid_argument);
    list[0].Level = -1;
    EXPECT_THROW(CheckItemPlacement(list), std::invalid_argument);
}

TEST_F(StatementItemsTest, SortListOutsideTheTableIsAnError) {
    Books b;
    // The table has 500 rows, so 900 points outside it. The collector must check the index and
    // throw instead of reading past the end.
    b.sortList.push_back({"x", 900});
    THojinZeiItemList work;
    EXPECT_THROW(CollectIncomeStatementItems(b.balances, b.sortList, 1, work), std::out_of_range);
}

}  // namespace
}  // namespace rendo::corptax
