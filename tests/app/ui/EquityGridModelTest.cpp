// The equity page's grid models under QAbstractItemModelTester, on the
// sample corporation's statement: the page model given (a reset), a row
// changed (dataChanged over its two columns), the page model taken away
// (a reset to no rows).
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "PageFixture.h"
#include "app/EquityPageModel.h"
#include "app/ui/pages/EquityPage.h"
#include "support/ModelCheck.h"

namespace rendo::ui::testing {
namespace {

using EquityGridModel = PageFixture;

TEST_F(EquityGridModel, KeepsTheModelRulesThroughItsChanges) {
    app::TEquityPageModel page(*shell_->Export->EquityStatement, shell_->Export->ProgramName);
    for (const app::TEquityList list : {app::TEquityList::Kamoku, app::TEquityList::Jiyuu}) {
        SCOPED_TRACE(static_cast<int>(list));
        TEquityGridModel grid(list, nullptr);
        rendo::testkit::TModelCheck check(&grid);
        QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
        EXPECT_EQ(grid.rowCount(), 0);
        grid.SetPageModel(&page);
        ASSERT_EQ(grid.rowCount(), static_cast<int>(page.RowCount(list)));
        ASSERT_GT(grid.rowCount(), 0);
        grid.RowChanged(grid.rowCount() - 1);
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), grid.rowCount() - 1);
        grid.SetPageModel(nullptr);
        EXPECT_EQ(grid.rowCount(), 0);
        EXPECT_TRUE(check.Reports().empty()) << ::testing::PrintToString(check.Reports());
    }
}

}  // namespace
}  // namespace rendo::ui::testing
