// The equity page's grids, choice lists and edits without a window.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/EquityPageModel.h"
#include "corptax/EquityTargets.h"

namespace rendo::app {
namespace {

using corptax::THojinZeiKabunusiSihonHendouKeisansyo;
using corptax::THojinZeiWariateItem;

// An empty assigned name goes with index -1 and stands for a row without an assignment.
THojinZeiWariateItem Item(std::string name, std::string assigned, std::int32_t index) {
    THojinZeiWariateItem item;
    item.Name = std::move(name);
    item.WariateName = std::move(assigned);
    item.WariateIndex = index;
    return item;
}

// Three rows in each list, chosen to differ in state. Kamoku row 2 has no assignment. Jiyuu row 0
// is assigned a target whose name differs from its own, row 1 has a name of blanks only, and row 2
// carries the explicit "not assigned" target, which is a choice of its own and not the same as
// index -1.
THojinZeiKabunusiSihonHendouKeisansyo Statement() {
    THojinZeiKabunusiSihonHendouKeisansyo s;
    s.Kamoku = {Item("資本金", "資本金", 0), Item("繰越利益剰余金", "繰越利益剰余金", 62), Item("任意積立金", "", -1)};
    s.Jiyuu = {Item("当期純損失金額", "当期純利益", 8), Item("　 ", "", -1),
               Item("株主への配当", std::string(corptax::kNotAssigned), corptax::kReasonNotAssigned)};
    return s;
}

// The first column's title begins with the product name given to the constructor; the second
// column's title does not depend on it. A row without an assignment shows an empty cell, whereas
// the explicit "not assigned" target shows its text.
TEST(EquityPageModel, GridsShowTitlesNamesAndAssignments) {
    THojinZeiKabunusiSihonHendouKeisansyo s = Statement();
    const TEquityPageModel m(s, "クオーベル財務");
    struct Case {
        TEquityList list;
        std::size_t rows;
        std::string title0, title1;
        std::size_t row;
        std::string name, assigned;
    };
    const Case cases[] = {
        {TEquityList::Kamoku, 3, "クオーベル財務　印刷名称", "法人税のミラトス　使用できる勘定科目", 1,
         "繰越利益剰余金", "繰越利益剰余金"},
        {TEquityList::Kamoku, 3, "クオーベル財務　印刷名称", "法人税のミラトス　使用できる勘定科目", 2, "任意積立金",
         ""},
        {TEquityList::Jiyuu, 3, "クオーベル財務　変動事由", "法人税のミラトス　使用できる変動事由", 0, "当期純損失金額",
         "当期純利益"},
        {TEquityList::Jiyuu, 3, "クオーベル財務　変動事由", "法人税のミラトス　使用できる変動事由", 2, "株主への配当",
         "※※　割り当てしない　※※"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m.RowCount(c.list), c.rows);
        EXPECT_EQ(m.Title(c.list, 0), c.title0);
        EXPECT_EQ(m.Title(c.list, 1), c.title1);
        EXPECT_EQ(m.Cell(c.list, c.row, 0), c.name);
        EXPECT_EQ(m.Cell(c.list, c.row, 1), c.assigned);
    }
}

TEST(EquityPageModel, ChoicesOfferTheListsTargetsWithTheCurrentOnePreselected) {
    THojinZeiKabunusiSihonHendouKeisansyo s = Statement();
    const TEquityPageModel m(s, "クオーベル財務");
    struct Case {
        TEquityList list;
        std::size_t row;
        std::size_t names;
        std::int32_t preselected;
        std::string caption, prompt, column, question;
    };
    // The names are counted from 0, so 76 names have the indexes 0 to 75 and 110 names 0 to 109.
    // The last Jiyuu case therefore preselects the final entry, and the row without an assignment
    // preselects nothing, given as -1.
    const Case cases[] = {
        {TEquityList::Kamoku, 1, 76, 62, "使用できる勘定科目",
         "[繰越利益剰余金]欄に割り当てる勘定科目を選択してください。", "勘定科目",
         "勘定科目が選択されていません。\r画面を閉じてもよろしいですか？\r"},
        {TEquityList::Kamoku, 2, 76, -1, "使用できる勘定科目", "[任意積立金]欄に割り当てる勘定科目を選択してください。",
         "勘定科目", "勘定科目が選択されていません。\r画面を閉じてもよろしいですか？\r"},
        {TEquityList::Jiyuu, 0, 110, 8, "使用できる変動事由",
         "[当期純損失金額]欄に割り当てる変動事由を選択してください。", "変動事由",
         "変動事由が選択されていません。\r画面を閉じてもよろしいですか？\r"},
        {TEquityList::Jiyuu, 2, 110, 109, "使用できる変動事由",
         "[株主への配当]欄に割り当てる変動事由を選択してください。", "変動事由",
         "変動事由が選択されていません。\r画面を閉じてもよろしいですか？\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        const TEquityChoices ch = m.Choices(c.list, c.row);
        EXPECT_EQ(ch.Names.size(), c.names);
        // In both lists the last choice is the explicit "not assigned" entry.
        EXPECT_EQ(ch.Names.back(), corptax::kNotAssigned);
        EXPECT_EQ(ch.Preselected, c.preselected);
        EXPECT_EQ(ch.Caption, c.caption);
        EXPECT_EQ(ch.Prompt, c.prompt);
        EXPECT_EQ(ch.ColumnCaption, c.column);
        EXPECT_EQ(ch.NothingChosenQuestion, c.question);
    }
}

TEST(EquityPageModel, OnlyABlankPrintedNameAsksBeforeTheDialog) {
    THojinZeiKabunusiSihonHendouKeisansyo s = Statement();
    const TEquityPageModel m(s, "P");
    EXPECT_FALSE(m.AsksBeforeChoosing(TEquityList::Kamoku, 0));
    EXPECT_FALSE(m.AsksBeforeChoosing(TEquityList::Jiyuu, 0));
    EXPECT_TRUE(m.AsksBeforeChoosing(TEquityList::Jiyuu, 1));  // half- and full-width blanks only
}

// The model works on the caller's statement and not on a copy, so the edits are checked in s
// itself. The statement must outlive the model.
TEST(EquityPageModel, AssignAndClearEditTheStatementInPlace) {
    THojinZeiKabunusiSihonHendouKeisansyo s = Statement();
    TEquityPageModel m(s, "P");
    // Only the index is passed in; the name stored beside it comes from the list's targets, so the
    // two stay in step.
    m.Assign(TEquityList::Kamoku, 2, 60);
    EXPECT_EQ(s.Kamoku[2].WariateName, "任意積立金");
    EXPECT_EQ(s.Kamoku[2].WariateIndex, 60);
    m.Assign(TEquityList::Jiyuu, 1, 3);
    EXPECT_EQ(s.Jiyuu[1].WariateName, "剰余金の配当");
    EXPECT_EQ(s.Jiyuu[1].WariateIndex, 3);
    // Clearing returns the row to the state of one never assigned, empty name and -1, and does not
    // store the "not assigned" target.
    m.Clear(TEquityList::Kamoku, 0);
    EXPECT_EQ(s.Kamoku[0].WariateName, "");
    EXPECT_EQ(s.Kamoku[0].WariateIndex, -1);
    EXPECT_EQ(m.Cell(TEquityList::Kamoku, 0, 1), "");
    // The other rows are untouched.
    EXPECT_EQ(s.Kamoku[1].WariateIndex, 62);
    EXPECT_EQ(s.Jiyuu[0].WariateIndex, 8);
}

TEST(EquityPageModel, AnIndexOrRowOutsideTheListsIsRefusedAndChangesNothing) {
    THojinZeiKabunusiSihonHendouKeisansyo s = Statement();
    TEquityPageModel m(s, "P");
    struct Case {
        TEquityList list;
        std::size_t row;
        std::int32_t index;
    };
    // 76 and 110 lie one past the last index of their lists, and row 3 is one past the last of
    // three rows. Index -1 marks a cleared row in the statement, yet Assign refuses it; Clear is
    // the way to get there.
    const Case cases[] = {{TEquityList::Kamoku, 2, 76},
                          {TEquityList::Kamoku, 2, -1},
                          {TEquityList::Jiyuu, 1, 110},
                          {TEquityList::Kamoku, 3, 0}};
    for (const Case& c : cases) EXPECT_THROW(m.Assign(c.list, c.row, c.index), std::out_of_range);
    // Both rows began at -1, so a refused call that had written its index first would show here
    // for 76 and 110.
    EXPECT_EQ(s.Kamoku[2].WariateIndex, -1);
    EXPECT_EQ(s.Jiyuu[1].WariateIndex, -1);
}

}  // namespace
}  // namespace rendo::app
