// ctest-labels: db
// The selection dialog's work on the sample books without a window: a
// sound dataset is chosen, a damaged row or a shared one not fetched is
// refused with its message; a cancelled launch gives back the dataset of
// before while it holds data; the details are described and the name
// stored; the close writes DataPath to the operator's definition and
// remembers the order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DataselFixture.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/SentakuSession.h"
#include "datasel/DataselMessages.h"
#include "db/DataModule.h"
#include "db/SystemDef.h"

namespace rendo::datasel::testing {
namespace {

namespace fs = std::filesystem;

class SentakuSessionTest : public DataselFixture {
protected:
    void SetUp() override {
        DataselFixture::SetUp();
        ASSERT_TRUE(dm_->fnAccDefConnected("", true));
        ASSERT_TRUE(dm_->fnGetSysDef());
        SentakuMemory() = {};
    }
    void TearDown() override {
        SentakuMemory() = {};
        DataselFixture::TearDown();
    }
    TDataListRec Row(const std::string& folder) const {
        TDataListRec rec;
        rec.REC = 1;
        rec.PASNAME = folder;
        rec.LocalPath = folder;
        rec.ENTTEXT = "見本";
        return rec;
    }
    TSentakuSession Session() { return TSentakuSession(*dm_, db::kConnectStandalone); }
};

TEST_F(SentakuSessionTest, ASoundDatasetIsChosen) {
    db::SystemDef().DataPath.clear();
    const TChooseOutcome outcome = Session().Choose(Row(DataFolder(0)), true, false);
    EXPECT_EQ(outcome.Kind, TChooseKind::Chosen);
    EXPECT_EQ(db::SystemDef().DataPath, DataFolder(0));
    EXPECT_EQ(db::SystemDef().SelectedListPath, DataFolder(0));
}

TEST_F(SentakuSessionTest, ADamagedRowIsRefusedWithItsMessage) {
    TDataListRec rec = Row(DataFolder(0));
    rec.DATA_STATUS = 1;
    db::SystemDef().DataPath.clear();
    const TChooseOutcome outcome = Session().Choose(rec, true, false);
    EXPECT_EQ(outcome.Kind, TChooseKind::Refused);
    EXPECT_EQ(outcome.Message, msg::kDamagedNotChosen);
    EXPECT_EQ(outcome.Icon, db::MsgIcon::Warning);
    EXPECT_EQ(db::SystemDef().DataPath, "");
}

// A dataset of before that lost its database: the check says so, and
// DataPath is not changed.
TEST_F(SentakuSessionTest, ACancelGivesBackTheDatasetOfBeforeWhileItHoldsData) {
    db::SystemDef().DataPath = "/elsewhere";
    EXPECT_EQ(Session().Cancelled(DataFolder(0) + "/"), "");
    EXPECT_EQ(db::SystemDef().DataPath, DataFolder(0));
    EXPECT_EQ(db::SystemDef().SelectedListPath, "");
    db::SystemDef().DataPath = "/elsewhere";
    const fs::path emptied = Folder() / "emptied";
    fs::create_directories(emptied);
    messages_.shown.clear();
    EXPECT_EQ(Session().Cancelled(emptied.string()), "");
    EXPECT_EQ(db::SystemDef().DataPath, "/elsewhere");
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, msg::kNoAccountingData);
}

TEST_F(SentakuSessionTest, TheCloseWritesTheDefinitionAndRemembersTheOrder) {
    db::SystemDef().DataPath = DataFolder(1);
    TSentakuSession session = Session();
    session.SetAutoShare(true);
    EXPECT_TRUE(dm_->SysDefRec.AutoShareData());
    session.Close({}, 3, true, 7);
    EXPECT_EQ(SentakuMemory().SortColumn, 3);
    EXPECT_TRUE(SentakuMemory().Descending);
    // Stand-alone: no server data place.
    EXPECT_EQ(dm_->SysDefRec.SettingInt(kDataPlaceKey), 0);
    const auto rows = QuerySystem("SELECT DATADIR FROM SYSDEF WHERE OPCODE=" + std::to_string(kOperatorCode));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(0), DataFolder(1));
}

// 情報 without a window: the details of the row, then the name given in
// the details dialog stored in the data list.
TEST_F(SentakuSessionTest, TheDetailsAreDescribedAndTheNameStored) {
    TDataSentakuListCtl list(*dm_);
    TDataSentakuRec entry;
    ASSERT_EQ(list.GetSharedDataRecord(DataFolder(0), entry), 1);
    TSentakuSession session = Session();
    bool markedDamaged = true;
    const TSyosaiContent content = session.Describe(list, entry, markedDamaged);
    EXPECT_FALSE(markedDamaged);
    EXPECT_EQ(content.Folder, entry.Rec.PASNAME);
    EXPECT_FALSE(content.CompanyName.empty());
    TSyosaiResult result;
    result.ListName = "改めた名前";
    session.StoreDetails(list, entry.Rec, result);
    const auto rows = QuerySystem("SELECT ENTTEXT FROM DATALIST WHERE REC=" + std::to_string(entry.Rec.REC));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(0), "改めた名前");
}

}  // namespace
}  // namespace rendo::datasel::testing
