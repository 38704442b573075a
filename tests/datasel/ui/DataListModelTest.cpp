// The selection dialog's list model under QAbstractItemModelTester: a new
// list resets it, a row written by the list maintenance or marked damaged
// signals its change, an emptied list resets it again; the texts follow.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <string>

#include "datasel/DataListRec.h"
#include "datasel/DataSentakuRules.h"
#include "datasel/ui/DataSentakuBox.h"
#include "db/SystemDef.h"
#include "support/ModelCheck.h"

namespace rendo::datasel::ui {
namespace {

datasel::TDataListRec Rec(std::int32_t no, const std::string& name) {
    datasel::TDataListRec rec;
    rec.REC = no;
    rec.DispName = name;
    rec.ENTTEXT = name;
    rec.PASNAME = "/d/" + std::to_string(no);
    rec.LocalPath = rec.PASNAME;
    return rec;
}

TEST(DataListModel, KeepsTheModelRulesThroughItsChanges) {
    TDataListModel model(db::kConnectStandalone, 9, "/d");
    rendo::testkit::TModelCheck check(&model);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.SetRows({Rec(1, "甲"), Rec(2, "乙"), Rec(3, "丙")});
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(model.rowCount(), 3);
    model.SetRow(1, Rec(2, "改"));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_NE(model.RecAt(model.index(1, 0)), nullptr);
    EXPECT_EQ(model.RecAt(model.index(1, 0))->DispName, "改");
    model.MarkDamaged(2);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.RecAt(2)->DATA_STATUS, 1);
    EXPECT_EQ(model.RecAt(3), nullptr);
    EXPECT_EQ(model.RecAt(QModelIndex()), nullptr);
    model.SetRows({});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(reset.count(), 2);
    EXPECT_TRUE(check.Reports().empty()) << ::testing::PrintToString(check.Reports());
}

}  // namespace
}  // namespace rendo::datasel::ui
