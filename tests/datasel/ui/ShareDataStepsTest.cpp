// ctest-labels: gui db
// The shared-data flows wired to the list object on the sample books: a
// combined working copy with a damaged member is not stored; a sound one is
// stored and no longer taken out; a fetch that finds no share frees the
// working copy again.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "datasel/DataInfomation.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/DataselFixture.h"
#include "datasel/ui/ShareDataFlows.h"
#include "platform/IniFile.h"
#include "support/ScriptedMessages.h"

namespace rendo::datasel::ui {
namespace {

namespace fs = std::filesystem;
using rendo::testkit::TScriptedMessages;
using Rows = std::vector<std::vector<std::string>>;

// Turns the first sample book into a working copy of a share folder, so that the real steps can be
// run and judged by files and database rows.
class ShareDataSteps : public datasel::testing::DataselFixture {
protected:
    static void WriteBytes(const fs::path& file, std::string_view bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string ReadBytes(const fs::path& file) {
        // Binary mode keeps the bytes free of line-end translation. A file that cannot be opened
        // reads as an empty string.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // REC 1 becomes the working copy (taken out) of a share folder, with
    // the given combined kind; returns the share folder.
    fs::path MakeWorkingCopy(int gassan) {
        // The folder is created without a dataset in it, so a later xracc.fdb there shows that a
        // store took place.
        const fs::path share = Folder() / "nas" / "0001";
        fs::create_directories(share);
        // This is an UPDATE, so the row with REC=1 must already exist. KYOYULOCK=1 is the
        // taken-out state that a successful store sets back to 0.
        ExecSystem("UPDATE DATALIST SET PASNAME='" + share.string() +
                   "', NETDRIVE=1, KYOYULOCK=1, GASSAN=" + std::to_string(gassan) + " WHERE REC=1");
        return share;
    }
    QWidget owner_;
};

TEST_F(ShareDataSteps, DamagedMemberStopsTheStore) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    const fs::path share = MakeWorkingCopy(1);
    // The member has to be inserted before GetSharedDataRecord runs, because that call fills
    // entry.Children. Its DATA_STATUS of 1 is what the store stops at.
    ExecSystem(
        "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, PASNAME, NETDRIVE, KYOYULOCK, GASSAN, DATA_STATUS) "
        "VALUES (1, 1, 10000, '" +
        (share / "0003").string() + "', 1, 1, 10, 1)");
    TDataSentakuListCtl list(*dm_);
    TDataSentakuRec entry;
    ASSERT_EQ(list.GetSharedDataRecord(DataFolder(0), entry), 1);
    ASSERT_EQ(entry.Children.size(), 1u);
    int redraws = 0;
    TScriptedMessages messages;
    const TShareFlowResult r = StoreShared(&owner_, StoreStepsFor(*dm_, list, entry, [&] { ++redraws; }), &messages);
    EXPECT_EQ(r.Flow, TShareFlow::Stopped);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].Text, kMemberDamaged);
    // The list is redrawn once although nothing was stored.
    EXPECT_EQ(redraws, 1);
    EXPECT_FALSE(fs::exists(share / "xracc.fdb"));
    // The lock is checked in the record held in memory and in the table; both must still say taken
    // out.
    EXPECT_EQ(entry.Rec.KYOYULOCK, 1);
    EXPECT_EQ(QuerySystem("SELECT KYOYULOCK FROM DATALIST WHERE REC=1"), (Rows{{"1"}}));
}

TEST_F(ShareDataSteps, SoundCopyIsStoredAndNoLongerTakenOut) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    const fs::path share = MakeWorkingCopy(0);
    TDataSentakuListCtl list(*dm_);
    TDataSentakuRec entry;
    ASSERT_EQ(list.GetSharedDataRecord(DataFolder(0), entry), 1);
    TScriptedMessages messages;
    // The redraw callback is left empty, and the store completes without it.
    const TShareFlowResult r = StoreShared(&owner_, StoreStepsFor(*dm_, list, entry, {}), &messages);
    EXPECT_EQ(r.Flow, TShareFlow::Done);
    EXPECT_EQ(r.Result, 1);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().Text, kStoreQuestion);
    // The share must receive the dataset byte for byte.
    EXPECT_EQ(ReadBytes(share / "xracc.fdb"), ReadBytes(fs::path(DataFolder(0)) / "xracc.fdb"));
    // The store changes the caller's record along with the row, both from 1 to 0.
    EXPECT_EQ(entry.Rec.KYOYULOCK, 0);
    EXPECT_EQ(QuerySystem("SELECT KYOYULOCK FROM DATALIST WHERE REC=1"), (Rows{{"0"}}));
}

TEST_F(ShareDataSteps, FetchWithoutAShareFreesTheWorkingCopy) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    MakeWorkingCopy(0);
    // Takes back the lock that MakeWorkingCopy set, so the fetch starts from a book that is not
    // taken out.
    ExecSystem("UPDATE DATALIST SET KYOYULOCK=0, ENTTEXT='共有見本' WHERE REC=1");
    // The status starts as taken out, so the kShareFree read at the end can only come from the
    // flow's release step.
    TDataInfomation(*dm_).SetShareStatus(DataFolder(0), kShareTakenOut);
    // The record still names the removed folder, so the fetch runs and finds nothing there.
    fs::remove_all(Folder() / "nas");  // the share is gone
    TDataSentakuListCtl list(*dm_);
    TDataInfomation info(*dm_);
    TDataSentakuRec entry;
    ASSERT_EQ(list.GetSharedDataRecord(DataFolder(0), entry), 1);
    bool redrawn = false;
    TScriptedMessages messages;
    const TShareFlowResult r =
        FetchShared(&owner_, FetchStepsFor(list, info, entry, [&] { redrawn = true; }), &messages);
    EXPECT_EQ(r.Flow, TShareFlow::Done);
    // Done with result 0 means the fetch was tried and brought nothing; the redraw callback is not
    // called then.
    EXPECT_EQ(r.Result, 0);
    EXPECT_FALSE(redrawn);
    TDataInfomationRec rec;
    ASSERT_TRUE(info.ReadIniFile("", DataFolder(0), rec));
    EXPECT_EQ(rec.SHARE_STATUS, kShareFree);
}

}  // namespace
}  // namespace rendo::datasel::ui
