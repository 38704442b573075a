// ctest-labels: db
// The data list store: list kinds, sort kinds and filters over a list
// made for the purpose in the sample system database, members attached to
// their parents, what a failed read leaves, and the maintenance of rows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "DataselFixture.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/DataselMessages.h"
#include "db/AppInfo.h"
#include "db/DataModuleMessages.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"

namespace rendo::datasel::testing {
namespace {

// Runs the data list store against a small hand-made list in the sample system database and
// compares what it reads or writes with rows fetched by plain SQL. SetUp replaces the sample's
// list rows and connects dm_; each test then builds its own TDataSentakuListCtl on dm_, sets
// filters or the connection kind, and calls one read or maintenance method. Reads are judged
// through Parents() and Children(), writes through QuerySystem, and failures through the recorded
// messages and the log file. The expected numbers all follow from the seven rows in SetUp, so
// changing one of those rows changes expectations in several tests.
class DataListStoreTest : public DataselFixture {
protected:
    // The base SetUp has to run first, since the statements below and dm_ rely on what it
    // prepares. The connection is made last, when the rows are already in place; if it fails, the
    // fatal assertion keeps the test body from running.
    void SetUp() override {
        DataselFixture::SetUp();
        // A list whose every order differs: two entries share a name, one
        // folder is spelt in capitals, one entry is taken out to this
        // computer, two slots are unnamed (their folders out of REC order)
        // and one entry belongs to another group.
        ExecSystem("DELETE FROM CHILD_DATALIST");
        ExecSystem("DELETE FROM DATALIST");
        // clang-format off
        const char* rows[] = {
            "(1, 10000, '/d/0001', 'B社', '乙', 5, DATE '2021-01-01', 9, 1, 0, 'C3', 0)",
            "(2, 10000, '/d/0009', '',    '',   0, NULL,              0, 0, 0, '',   0)",
            "(3, 10000, '/D/0005', 'A社', '甲', 4, DATE '2019-04-01', 9, 0, 0, 'C1', 0)",
            "(4, 10000, '/d/0003', 'A社', '甲', 5, DATE '2020-04-01', 9, 1, 0, 'C2', 1)",
            "(5, 10000, '/d/0002', '',    '',   0, NULL,              0, 0, 0, '',   0)",
            "(6, 20000, '/d/0006', 'Z社', '丙', 5, DATE '2020-04-01', 9, 1, 0, 'C1', 0)",
            "(7, 10000, '/d/0004', 'C社', '乙', 3, DATE '2018-04-01', 9, 2, 0, 'C1', 0)",
        };
        // clang-format on
        for (const char* row : rows) {
            // The values follow this column order, so the last one is KYOYULOCK and entry 4 is the
            // one taken out. Entries 2 and 5 have an empty ENTTEXT, which makes them the unnamed
            // slots.
            ExecSystem(std::string("INSERT INTO DATALIST (REC, GROUPID, PASNAME, ENTTEXT, SHOUGOU, NENDO, KISHU, "
                                   "VER_MAJOR, VER_MINOR1, VER_MINOR2, DATACODE, KYOYULOCK) VALUES ") +
                       row);
        }
        // Members of entry 3 stored out of folder order, one of another group.
        ExecSystem(
            "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, PASNAME, ENTTEXT, GASSAN) "
            "VALUES (3, 2, 10000, '/D/0005/0002', '子二', 10)");
        ExecSystem(
            "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, PASNAME, ENTTEXT, GASSAN) "
            "VALUES (3, 1, 10000, '/D/0005/0001', '子一', 10)");
        // This member carries the same REC as entry 3 but group 20000. A read or delete that
        // matched on REC alone would take it for a third member of that entry.
        ExecSystem(
            "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, PASNAME, ENTTEXT, GASSAN) "
            "VALUES (3, 3, 20000, '/d/0006/0001', '他', 10)");
        ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    }

    // Keeps the order of Parents(), so one comparison of the result checks both which entries were
    // read and how they were sorted.
    static std::vector<std::int32_t> Recs(const TDataSentakuListCtl& list) {
        std::vector<std::int32_t> recs;
        for (const TDataSentakuRec& p : list.Parents()) recs.push_back(p.Rec.REC);
        return recs;
    }
};

// Each case lists the exact REC sequence expected. Entry 6 appears in none of them because it
// belongs to group 20000. Unnamed slots follow the named entries in the built-in sorts other than
// entry number, even when descending: by name descending gives 7, 1, 4, 3 and then 5, 2.
TEST_F(DataListStoreTest, ListKindsSortKindsAndFiltersGiveTheirEntriesInOrder) {
    struct Case {
        const char* what;
        TListKind listKind;
        // With 1, entries whose KYOYULOCK is set are dropped, here entry 4; 0 keeps them.
        int sharedFilter;
        // 0 means no filter on the fiscal term, just as an empty shougou means no filter on the
        // company.
        std::int32_t nendo;
        const char* shougou;
        int sortKind;
        // Used together with sort kind 0; the built-in kinds 1 to 7 are run with it empty.
        const char* orderText;
        bool descending;
        std::vector<std::int32_t> recs;
    };
    using K = TListKind;
    // clang-format off
    const Case cases[] = {
        {"entry number",                      K::All,     0, 0, "",   1, "", false, {1, 2, 3, 4, 5, 7}},
        {"entry number descending",           K::All,     0, 0, "",   1, "", true,  {7, 5, 4, 3, 2, 1}},
        {"name: named by name, then unnamed by REC",
                                              K::All,     0, 0, "",   2, "", false, {4, 3, 1, 7, 2, 5}},
        {"name descending",                   K::All,     0, 0, "",   2, "", true,  {7, 1, 4, 3, 5, 2}},
        {"fiscal term",                       K::All,     0, 0, "",   3, "", false, {7, 3, 1, 4, 2, 5}},
        {"period start",                      K::All,     0, 0, "",   4, "", false, {7, 3, 4, 1, 2, 5}},
        {"folder upper-cased; unnamed by folder",
                                              K::All,     0, 0, "",   5, "", false, {1, 4, 7, 3, 5, 2}},
        {"folder descending",                 K::All,     0, 0, "",   5, "", true,  {3, 7, 4, 1, 2, 5}},
        {"version",                           K::All,     0, 0, "",   6, "", false, {3, 1, 4, 7, 2, 5}},
        {"code, then fiscal term descending", K::All,     0, 0, "",   7, "", false, {3, 7, 4, 1, 2, 5}},
        {"the caller's order",                K::All,     0, 0, "",   0, "ORDER BY NENDO DESC,REC", false,
                                                                                    {1, 4, 3, 7, 2, 5}},
        {"named only",                        K::Named,   0, 0, "",   1, "", false, {1, 3, 4, 7}},
        {"named only by name",                K::Named,   0, 0, "",   2, "", false, {4, 3, 1, 7}},
        {"unnamed only by name",              K::Unnamed, 0, 0, "",   2, "", false, {2, 5}},
        {"unnamed only by folder descending", K::Unnamed, 0, 0, "",   5, "", true,  {2, 5}},
        {"unnamed only by entry number",      K::Unnamed, 0, 0, "",   1, "", true,  {5, 2}},
        {"taken-out entries left out",        K::All,     1, 0, "",   1, "", false, {1, 2, 3, 5, 7}},
        {"fiscal term 5",                     K::All,     0, 5, "",   2, "", false, {4, 1}},
        {"company 甲",                        K::All,     0, 0, "甲", 1, "", false, {3, 4}},
        {"company 乙, taken out left out, fiscal term 3",
                                              K::All,     1, 3, "乙", 7, "", false, {7}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new list for each case, so no list kind or filter carries over from the case before.
        TDataSentakuListCtl list(*dm_);
        list.SetListKind(c.listKind);
        list.SetNendoFilter(c.nendo);
        list.SetShougouFilter(c.shougou);
        // A read that fails ends the whole test, while a wrong order below is only recorded and
        // the remaining cases still run.
        ASSERT_TRUE(list.Execute(c.sharedFilter, c.sortKind, c.orderText, c.descending)) << c.what;
        EXPECT_EQ(Recs(list), c.recs) << c.what;
    }
    EXPECT_TRUE(messages_.shown.empty());
}

// Covers what the store adds to the raw columns: display name, local path and period text for an
// entry, and a numbered display name for a member. It also separates the two views of members,
// those attached to a parent and the flat list of the whole group.
TEST_F(DataListStoreTest, EntriesCarryTheirDerivedFieldsAndMembersTheirPositions) {
    TDataSentakuListCtl list(*dm_);
    ASSERT_TRUE(list.Execute(0, 1, "", false));
    ASSERT_EQ(list.Parents().size(), 6u);
    const TDataSentakuRec& third = list.Parents()[2];
    EXPECT_EQ(third.Rec.REC, 3);
    EXPECT_EQ(third.Rec.DispName, "A社");
    EXPECT_EQ(third.Rec.LocalPath, "/D/0005");
    // Only the first ten characters are compared, the start date of the period; the text may go on
    // after it.
    EXPECT_EQ(third.Rec.PeriodText.substr(0, 10), "2019/04/01");
    ASSERT_EQ(third.ChildCount, 2);
    ASSERT_EQ(third.Children.size(), 2u);
    // Read by folder: the member stored as row 1 comes first.
    EXPECT_EQ(third.Children[0].DispName, "01 子一");
    EXPECT_EQ(third.Children[1].DispName, "02 子二");
    EXPECT_EQ(third.Children[1].ROWNO, 2);
    for (const TDataSentakuRec& p : list.Parents()) {
        // Entry 3 alone has members in this group, so the other five must report zero.
        EXPECT_EQ(p.ChildCount, p.Rec.REC == 3 ? 2 : 0) << p.Rec.REC;
    }
    // Every member of the group, and none of another group.
    ASSERT_EQ(list.Children().size(), 2u);
    // The flat member list is in folder order too: the row with folder 0001 was inserted second
    // but is read first.
    EXPECT_EQ(list.Children()[0].PASNAME, "/D/0005/0001");

    // A member whose parent is filtered out stays in the members only.
    list.SetShougouFilter("乙");
    ASSERT_TRUE(list.Execute(0, 1, "", false));
    // Entry 3 belongs to company 甲 and drops out, yet its two members are still counted in the
    // flat list below.
    EXPECT_EQ(Recs(list), (std::vector<std::int32_t>{1, 7}));
    EXPECT_EQ(list.Children().size(), 2u);
}

// A good read comes first so that there are rows to lose. The failing one must return false and
// clear parents and members alike, so a caller can't go on showing stale entries.
TEST_F(DataListStoreTest, AFailedReadIsReportedAndLeavesTheListEmpty) {
    TDataSentakuListCtl list(*dm_);
    ASSERT_TRUE(list.Execute(0, 1, "", false));
    ASSERT_FALSE(list.Parents().empty());
    // The clause has an acceptable form and so passes the check on order texts; it is the database
    // that rejects the unknown column. That is why this returns false, where a malformed clause
    // throws.
    EXPECT_FALSE(list.Execute(0, 0, "ORDER BY NO_SUCH_COLUMN", false));
    EXPECT_TRUE(list.Parents().empty());
    EXPECT_TRUE(list.Children().empty());
    ASSERT_EQ(messages_.shown.size(), 1u);
    // Only the beginning is compared, which leaves room for further text after the fixed message.
    EXPECT_EQ(messages_.shown[0].text.rfind(msg::kDataListGetFailed, 0), 0u) << messages_.shown[0].text;
    std::ifstream in(Folder() / "log" / (std::string(db::msg::kErrLogBase) + ".txt"));
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named log instead of reading the file.
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find(msg::kWhereExecute), std::string::npos) << log;
}

// Bad arguments are reported by an exception, unlike a failed read, which returns false. The four
// texts cover a second statement, a comment, a quoted literal and a missing ORDER BY.
TEST_F(DataListStoreTest, OnlyPlainOrderClausesAndKnownSortKindsAreTaken) {
    TDataSentakuListCtl list(*dm_);
    for (const char* text : {"ORDER BY REC; DELETE FROM DATALIST", "ORDER BY REC -- x", "ORDER BY 'A'", "REC"})
        EXPECT_THROW(list.Execute(0, 0, text, false), std::invalid_argument) << text;
    // Sort kinds run from 0 to 7, so 8 and -1 are the nearest values outside the range on either
    // side.
    EXPECT_THROW(list.Execute(0, 8, "", false), std::invalid_argument);
    EXPECT_THROW(list.Execute(0, -1, "", false), std::invalid_argument);
    // Counts the rows of both groups: still 7, so the DELETE in the first text never ran.
    EXPECT_EQ(QuerySystem("SELECT COUNT(*) FROM DATALIST")[0][0], "7");
    // The caller's order may be left empty: the rows in the server's order.
    ASSERT_TRUE(list.Execute(0, 0, "", false));
    EXPECT_EQ(list.Parents().size(), 6u);
}

// A suspended Execute returns false like a failed one but keeps the rows already held. The list
// kind is switched to unnamed first, so an actual read would show as 2 entries instead of 6.
TEST_F(DataListStoreTest, WhileSuspendedNothingIsRead) {
    TDataSentakuListCtl list(*dm_);
    ASSERT_TRUE(list.Execute(0, 1, "", false));
    list.SetSuspended(true);
    list.SetListKind(TListKind::Unnamed);
    EXPECT_FALSE(list.Execute(0, 1, "", false));
    EXPECT_EQ(list.Parents().size(), 6u);
}

// Rows numbered above the capacity are packed in REC order from capacity + 1. With a capacity of
// 4, entry 5 keeps its number and 7, 9 and 12 become 6, 7 and 8. Rows up to the capacity don't
// move.
TEST_F(DataListStoreTest, RenumberingMovesTheRowsAboveTheCapacityDownWithTheirMembers) {
    db::TAppInfoRec info;
    info.ZaimuDataListCnt = 4;
    db::ApplyAppInfo(info);
    ExecSystem("INSERT INTO DATALIST (REC, GROUPID, PASNAME, ENTTEXT) VALUES (12, 10000, '/d/0012', 'D社')");
    ExecSystem("INSERT INTO DATALIST (REC, GROUPID, PASNAME, ENTTEXT) VALUES (9, 10000, '/d/0010', 'E社')");
    // The same number as the row before but in the other group; it must keep REC 9 while that one
    // moves to 7.
    ExecSystem("INSERT INTO DATALIST (REC, GROUPID, PASNAME, ENTTEXT) VALUES (9, 20000, '/d/0011', '他社')");
    ExecSystem(
        "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, PASNAME, GASSAN) VALUES (12, 1, 10000, '/d/0012/0001', 10)");
    const auto rows = [&] { return QuerySystem("SELECT GROUPID, REC, PASNAME FROM DATALIST ORDER BY GROUPID, REC"); };

    // Stand-alone kind: the list keeps its numbers.
    TDataSentakuListCtl list(*dm_);
    // A snapshot to compare with, as the call in the stand-alone kind must leave every row
    // untouched.
    const auto before = rows();
    list.RenumberDataList();
    EXPECT_EQ(rows(), before);

    list.SetConnectKind(db::kConnectClientServer);
    list.RenumberDataList();
    // clang-format off
    const std::vector<std::vector<std::string>> expected = {
        {"10000", "1", "/d/0001"}, {"10000", "2", "/d/0009"}, {"10000", "3", "/D/0005"}, {"10000", "4", "/d/0003"},
        {"10000", "5", "/d/0002"}, {"10000", "6", "/d/0004"}, {"10000", "7", "/d/0010"}, {"10000", "8", "/d/0012"},
        {"20000", "6", "/d/0006"}, {"20000", "9", "/d/0011"},
    };
    // clang-format on
    EXPECT_EQ(rows(), expected);
    // The member follows its entry from 12 to 8; left behind, it would point at a number that no
    // entry has any more.
    EXPECT_EQ(QuerySystem("SELECT REC FROM CHILD_DATALIST WHERE PASNAME='/d/0012/0001'"),
              (std::vector<std::vector<std::string>>{{"8"}}));
    // The members of other numbers stay where they were.
    EXPECT_EQ(QuerySystem("SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=3 AND GROUPID=10000")[0][0], "2");
}

// Follows rows through adding, look-up by folder and removal. Adding depends on the connection
// kind: in the stand-alone kind the call still returns true although no row is written, so success
// alone doesn't tell the caller that an entry exists.
TEST_F(DataListStoreTest, RowsAreAddedNumberedAfterTheHighestAndRemovedWithTheirMembers) {
    TDataSentakuListCtl list(*dm_);
    TDataListRec entry;
    entry.PASNAME = "/d/0020";
    entry.ENTTEXT = "新規";
    // Stand-alone kind: the slots are the product's; nothing is added.
    ASSERT_TRUE(list.InsertDataListRecord(entry, true));
    EXPECT_EQ(QuerySystem("SELECT COUNT(*) FROM DATALIST WHERE PASNAME='/d/0020'")[0][0], "0");

    list.SetConnectKind(db::kConnectClientServer);
    // The highest REC in group 10000 is 7, so the next number is 8; the insert below then stores
    // that number in entry.REC.
    EXPECT_EQ(list.GetDataFolderName(1), 8);
    ASSERT_TRUE(list.InsertDataListRecord(entry, true));
    EXPECT_EQ(entry.REC, 8);
    EXPECT_EQ(QuerySystem("SELECT REC, ENTTEXT FROM DATALIST WHERE PASNAME='/d/0020'"),
              (std::vector<std::vector<std::string>>{{"8", "新規"}}));
    // The folder was stored as /d/0020 and the next one as /D/0005, so both look-ups succeed only
    // if upper and lower case are treated alike.
    EXPECT_EQ(*list.IsDataPathToroku("/D/0020"), true);
    EXPECT_EQ(*list.IsDataPathToroku("/d/0005"), true);
    EXPECT_EQ(*list.IsDataPathToroku("/D/0005/0001"), false);  // a member's folder is no entry

    // One member, then the entry with the rest.
    TDataListRec member;
    member.REC = 3;
    member.ROWNO = 2;
    // This mark makes the delete remove the single member row given by REC and ROWNO. The record
    // for the whole entry further down leaves it unset, and there the entry goes together with its
    // remaining members.
    member.GASSAN = kGassanMember;
    ASSERT_TRUE(list.DeleteDataListRecord(member));
    EXPECT_EQ(QuerySystem("SELECT ROWNO FROM CHILD_DATALIST WHERE GROUPID=10000"),
              (std::vector<std::vector<std::string>>{{"1"}}));
    TDataListRec third;
    third.REC = 3;
    ASSERT_TRUE(list.DeleteDataListRecord(third));
    EXPECT_EQ(QuerySystem("SELECT COUNT(*) FROM DATALIST WHERE REC=3")[0][0], "0");
    // The member of group 20000 with the same REC 3 survives, so the removal is limited to the
    // entry's own group.
    EXPECT_EQ(QuerySystem("SELECT GROUPID FROM CHILD_DATALIST"), (std::vector<std::vector<std::string>>{{"20000"}}));
    EXPECT_TRUE(messages_.shown.empty());
}

// Reads the members of one entry without a full Execute; REC is the only field of the entry set by
// the caller.
TEST_F(DataListStoreTest, AnEntrysMembersAreReadByFolderWithTheirPositions) {
    TDataSentakuListCtl list(*dm_);
    TDataSentakuRec entry;
    entry.Rec.REC = 3;
    entry.Children.resize(5);  // whatever was there goes
    ASSERT_TRUE(list.GetDataListChildRecord(entry));
    ASSERT_EQ(entry.ChildCount, 2);
    EXPECT_EQ(entry.Children[0].DispName, "01 子一");
    EXPECT_EQ(entry.Children[1].DispName, "02 子二");
    // The same record is used again while it still holds two members. Entry 1 has none, which
    // counts as success and must empty the array, not leave the earlier members in it.
    entry.Rec.REC = 1;
    ASSERT_TRUE(list.GetDataListChildRecord(entry));
    EXPECT_EQ(entry.ChildCount, 0);
    EXPECT_TRUE(entry.Children.empty());
}

// The shared server's list lives in its own tables and is read one drive at a time, so entry 5 on
// T: and entry 6 of the other group never appear. Both an empty name and the text 空き領域 mark a free
// slot: sorted by name, only entries 3 and 2 remain of the four on S:.
TEST_F(DataListStoreTest, TheSharedServersListIsReadByDriveAndKeptInStepWithAWorkingCopy) {
    // clang-format off
    const char* rows[] = {
        "(1, 10000, 'S:', 'S:\\d\\0001', '空き領域', '',   0)",
        "(2, 10000, 'S:', 'S:\\d\\0002', 'B社',      '乙', 5)",
        "(3, 10000, 'S:', 'S:\\d\\0003', 'A社',      '甲', 4)",
        "(4, 10000, 'S:', 'S:\\d\\0004', '',         '',   0)",
        "(5, 10000, 'T:', 'T:\\d\\0005', 'C社',      '丙', 3)",
        "(6, 20000, 'S:', 'S:\\d\\0006', 'Z社',      '丁', 3)",
    };
    // clang-format on
    for (const char* row : rows) {
        ExecSystem(std::string("INSERT INTO SERVERDATALIST (REC, GROUPID, DRIVELETTER, PASNAME, ENTTEXT, SHOUGOU, "
                               "NENDO) VALUES ") +
                   row);
    }
    ExecSystem(
        "INSERT INTO CHILD_SERVERDATALIST (REC, ROWNO, GROUPID, DRIVELETTER, PASNAME, ENTTEXT) "
        "VALUES (3, 1, 10000, 'S:', 'S:\\d\\0003\\0001', '子')");
    TDataSentakuListCtl list(*dm_);
    struct Case {
        int sortKind;
        bool descending;
        std::vector<std::int32_t> recs;
    };
    // Kinds by name, term, start, version and code leave the free slots out.
    const Case cases[] = {{1, false, {1, 2, 3, 4}}, {5, true, {4, 3, 2, 1}}, {2, false, {3, 2}}, {3, true, {2, 3}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(list.ServerExecute("S:", c.sortKind, c.descending)) << c.sortKind;
        EXPECT_EQ(Recs(list), c.recs) << c.sortKind;
    }
    ASSERT_TRUE(list.ServerExecute("S:", 2, false));
    // Sorted by name, A社 comes first, so index 0 is entry 3, the one with the member.
    ASSERT_EQ(list.Parents()[0].ChildCount, 1);
    EXPECT_EQ(list.Parents()[0].Children[0].DispName, "01 子");

    // A working copy written back renames its row on the server's list too.
    ExecSystem("UPDATE DATALIST SET PASNAME='S:\\d\\0003', NETDRIVE=1, KYOYULOCK=1 WHERE REC=4 AND GROUPID=10000");
    // Local entry 4 now has the folder of the server's row 3. The numbers differ on purpose: the
    // server's row must be found by its folder, not by REC.
    TDataListRec copy;
    copy.REC = 4;
    ASSERT_TRUE(list.GetDataListRecord(TDataSentakuListCtl::TFind::ByKey, copy, true));
    ASSERT_EQ(copy.NETDRIVE, 1);
    copy.ENTTEXT = "A社改";
    ASSERT_TRUE(list.UpdateDataListRecord(copy, true));
    // Only the third row has the new name. Server row 4, which shares the working copy's number,
    // keeps its empty name.
    EXPECT_EQ(QuerySystem("SELECT ENTTEXT FROM SERVERDATALIST WHERE GROUPID=10000 ORDER BY REC"),
              (std::vector<std::vector<std::string>>{{"空き領域"}, {"B社"}, {"A社改"}, {""}, {"C社"}}));
}

}  // namespace
}  // namespace rendo::datasel::testing
