// ctest-labels: unit
// Entry states, the key segments of a dataset folder and the folder an
// entry opens.
#include "datasel/DataListRec.h"

#include <gtest/gtest.h>

#include "datasel/DataListKey.h"

namespace rendo::datasel {
namespace {

TEST(StatusText, EveryStateHasItsTextAndAnyOtherNumberIsUnknown) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "－"},     {1, "－"},        {2, "使用中"},     {3, "データロック中"}, {4, "保存中"},
        {5, "復元中"}, {6, "コピー中"},  {7, "貼り付け中"}, {8, "削除中"},         {9, "新規作成中"},
        {10, "破損"},  {11, "状態不明"}, {-1, "状態不明"},  {266, "状態不明"},
    };
    // The text is fixed for 0 to 10, with 0 and 1 alike. 11 and -1 lie just outside, and 266 is
    // 256 + 10: a status cut to one byte would wrongly read as 破損.
    for (const auto& [status, text] : cases) EXPECT_EQ(StatusText(status), text) << status;
}

// A folder counts when its name ends in "data" in any letter case, so "cb_data" does and
// "database" does not. Both kinds of slash separate, and one at the end adds no segment. The
// segments are taken as they stand, without a test for digits, hence "data" as a row number in the
// fifth case.
TEST(SplitLocalDataPath, TakesTheTwoSegmentsAfterTheFirstDataFolder) {
    struct Case {
        const char* path;
        const char* rec;
        const char* rowNo;
    };
    const Case cases[] = {
        {"/srv/quorvelzaimu/data/0001", "0001", ""},
        {"/srv/quorvelzaimu/DATA/0007/0002", "0007", "0002"},
        {"C:\\QuorvelZaimu\\Data\\0012\\", "0012", ""},
        {"/home/u/cb_data/0003/0001/extra", "0003", "0001"},
        {"/data/0004/data/0009", "0004", "data"},  // the first one counts
        {"/srv/database/0001", "", ""},            // not a data folder
        {"/srv/data", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const TDataPathKeyText key = SplitLocalDataPath(c.path);
        EXPECT_EQ(key.RecText, c.rec) << c.path;
        EXPECT_EQ(key.RowNoText, c.rowNo) << c.path;
    }
}

TEST(ComputeLocalPath, WorkingCopiesOpenTheirSlotInTheLocalDataFolder) {
    struct Case {
        const char* pasname;
        std::int32_t netdrive;
        std::int32_t gassan;
        std::int32_t rec;
        const char* localPath;
        std::int32_t netdriveAfter;
    };
    // A working copy's slot is REC in four digits under the local folder. A member adds the last
    // segment of PASNAME: the loop sets no ROWNO, so 0002 can come only from the path. A closing
    // slash is dropped, except where the path is nothing but "/".
    const Case cases[] = {
        {"/books/data/0003/", 0, 0, 3, "/books/data/0003", 0},
        {"//share/quorvelzaimu/data/0015", 1, 0, 7, "/local/data/0007", 1},
        {"//share/quorvelzaimu/data/0015/0002", 1, kGassanMember, 7, "/local/data/0007/0002", 1},
        // Registered at the very place its slot would be: not a working copy.
        {"/local/data/0007", 1, 0, 7, "/local/data/0007", 0},
        {"", 1, 0, 7, "", 0},
        {"/", 0, 0, 1, "/", 0},
    };
    for (const Case& c : cases) {
        TDataListRec rec;
        rec.PASNAME = c.pasname;
        rec.NETDRIVE = c.netdrive;
        rec.GASSAN = c.gassan;
        rec.REC = c.rec;
        // Besides LocalPath the call may change NETDRIVE: the fourth case goes in with 1 and comes
        // out with 0.
        ComputeLocalPath(rec, "/local/data");
        EXPECT_EQ(rec.LocalPath, c.localPath) << c.pasname;
        EXPECT_EQ(rec.NETDRIVE, c.netdriveAfter) << c.pasname;
    }
}

}  // namespace
}  // namespace rendo::datasel
