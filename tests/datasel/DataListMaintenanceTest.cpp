// ctest-labels: db
// The upkeep of list entries on the sample books: an entry refilled from
// its dataset's information, rows refreshed when a dataset file is gone, is
// a working copy or a combined dataset with an unreadable member, the
// refresh of every row stopped by its caller, and a new list name stored
// into the dataset, the list and the information file.
#include "datasel/DataListMaintenance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DataselFixture.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/DataselMessages.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"
#include "platform/OsCalls.h"
#include "platform/RemotePath.h"

namespace rendo::datasel::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each test changes the sample books, runs one upkeep call and then reads the result back by plain
// SQL or from the information file, so a value that was only changed in memory does not pass for a
// stored one.
class DataListMaintenanceTest : public DataselFixture {
protected:
    void SetUp() override {
        DataselFixture::SetUp();
        // The list controls and information readers made in the tests all work on this connection.
        // A fatal failure here keeps the test body from running at all.
        ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    }

    // Reads one top-level entry through the list control, so that derived fields such as LocalPath
    // and DispName are filled as in the program. The read is an EXPECT because a function with a
    // return value cannot use ASSERT; after a failure the caller gets a row that holds little more
    // than its key.
    TDataSentakuRec Entry(std::int32_t rec) {
        TDataSentakuListCtl list(*dm_);
        TDataSentakuRec row;
        row.Rec.REC = rec;
        EXPECT_TRUE(list.GetDataListRecord(TDataSentakuListCtl::TFind::ByKey, row.Rec, true));
        return row;
    }
    // The sample's first dataset gets its information file as on a first read.
    void MakeInformationFile() {
        TDataInfomation info(*dm_);
        TDataInfomationRec rec;
        // Reading is what creates the file here. The check after it matters to the tests that
        // later expect the file to be gone or kept: without it, "gone" would also hold for a file
        // that never existed.
        ASSERT_TRUE(info.ReadIniFile("", DataFolder(0), rec));
        ASSERT_TRUE(std::filesystem::exists(IniOf(0)));
    }
    // Opens the file anew on each call, so it sees what the code under test has just written. The
    // default "(none)" tells a missing key from one that is present but empty.
    std::string IniValue(std::size_t n, const char* section, const char* key) {
        return platform::TIniFile(IniOf(n)).ReadString(section, key, "(none)");
    }
};

TEST_F(DataListMaintenanceTest, AnEntryIsRefilledFromItsInformation) {
    struct Case {
        const char* what;
        const char* name;
        std::int32_t netdrive;
        std::int32_t kyoyulock;
        std::int32_t status;
        std::int32_t opcode;
        std::int32_t shareStatus;
        std::int32_t shareOpcode;
        const char* nameAfter;
        std::int32_t datalockAfter;
        std::int32_t kyoyulockAfter;
    };
    // A full operator number is the group times 10000 plus the operator's code within the group.
    // The entry's DATALOCK is expected to hold the code alone, here 15.
    const std::int32_t other = kGroupNo * 10000 + 15;
    // clang-format off
    const Case cases[] = {
        {"named, free",                 "一覧名",   0, 0, 1, 0,     1, 0,             "一覧名",   0,  0},
        {"unnamed takes the company",   "",         0, 0, 1, 0,     1, 0,             "甲株式会社", 0, 0},
        {"locked by operator 15",       "一覧名",   0, 0, 3, other, 1, 0,             "一覧名",   15, 0},
        {"in use is no data lock",      "一覧名",   0, 0, 2, other, 1, 0,             "一覧名",   0,  0},
        {"taken out by this operator",  "一覧名",   1, 0, 1, 0,     2, kOperatorCode, "一覧名",   0,  1},
        {"taken out by another keeps",  "一覧名",   1, 0, 1, 0,     2, other,         "一覧名",   0,  0},
        {"free share keeps the mark",   "一覧名",   1, 1, 1, 0,     1, 0,             "一覧名",   0,  1},
        {"working copy's free slot",    "空き領域", 1, 1, 1, 0,     1, 0,             "甲株式会社", 0, 1},
        {"working copy's new slot",     "新しい領域", 1, 1, 1, 0,   1, 0,             "甲株式会社", 0, 1},
        {"a plain folder's slot name",  "空き領域", 0, 0, 1, 0,     1, 0,             "空き領域", 0,  0},
    };
    // clang-format on
    for (const Case& c : cases) {
        TDataListRec entry;
        entry.ENTTEXT = c.name;
        entry.NETDRIVE = c.netdrive;
        entry.KYOYULOCK = c.kyoyulock;
        // A value no case expects: each row wants 0 or 15, so a refill that left DATALOCK alone
        // would fail in all of them.
        entry.DATALOCK = 99;
        TDataInfomationRec info;
        info.STATUS = c.status;
        info.OPCODE = c.opcode;
        info.SHARE_STATUS = c.shareStatus;
        info.SHARE_OPCODE = c.shareOpcode;
        info.SHOUGOU = "甲株式会社";
        info.CODE = "K1";
        info.KISHU = "2024/04/01";
        info.KIMATU = "2025/03/31";
        info.NENDO = 12;
        info.VerMajor = 9;
        info.VERSION2 = "9.1 改";
        info.UPDATE_LOCK = 1;
        info.GASSANKBN = 2;
        // The refill needs no database: it works on the two records alone, which is why the cases
        // can be a plain table.
        RefillFromInformation(entry, info);
        // A slot name counts as no name only on a working copy (NETDRIVE 1), where the company's
        // name replaces it. With NETDRIVE 0 the same text "空き領域" is an ordinary list name and
        // stays.
        EXPECT_EQ(entry.ENTTEXT, c.nameAfter) << c.what;
        EXPECT_EQ(entry.DispName, c.nameAfter) << c.what;
        // Only status 3 gives a data lock. Status 2 carries the same operator number in its case,
        // yet DATALOCK must come out as 0.
        EXPECT_EQ(entry.DATALOCK, c.datalockAfter) << c.what;
        // The mark goes from 0 to 1 when the share is taken out (status 2) by this very operator.
        // In the other cases it keeps its earlier value: 0 when another operator has the share,
        // and 1 when the share is free but the entry was already marked.
        EXPECT_EQ(entry.KYOYULOCK, c.kyoyulockAfter) << c.what;
        EXPECT_EQ(entry.SHOUGOU, "甲株式会社") << c.what;
        EXPECT_EQ(entry.DATACODE, "K1") << c.what;
        EXPECT_EQ(entry.NENDO, 12) << c.what;
        EXPECT_EQ(entry.PeriodText, "2024/04/01 ～ 2025/03/31") << c.what;
        EXPECT_EQ(entry.VER_MAJOR, 9) << c.what;
        // The text is VERSION2 as it stands, with its suffix, and is not put together from the
        // major number 9.
        EXPECT_EQ(entry.VER_TEXT, "9.1 改") << c.what;
        EXPECT_EQ(entry.UPDATE_LOCK, 1) << c.what;
        EXPECT_EQ(entry.GASSAN, 2) << c.what;
    }
}

TEST_F(DataListMaintenanceTest, AnEmptySlotKeepsOnlyItsPlace) {
    for (const std::int32_t netdrive : {0, 1}) {
        TDataListRec entry;
        entry.REC = 7;
        entry.GROUPID = kGroupNo;
        entry.PASNAME = "/share/q/0003";
        entry.NETDRIVE = netdrive;
        entry.ENTTEXT = "旧名";
        entry.SHOUGOU = "旧社";
        entry.KISHU = db::TDate(2024, 4, 1);
        entry.DATA_STATUS = 1;
        entry.DATALOCK = 3;
        ResetToEmptySlot(entry);
        EXPECT_EQ(entry.REC, 7);
        EXPECT_EQ(entry.PASNAME, "/share/q/0003");
        EXPECT_EQ(entry.NETDRIVE, netdrive);
        EXPECT_EQ(entry.NENDO, 1);
        EXPECT_TRUE(entry.SHOUGOU.empty());
        EXPECT_TRUE(entry.KISHU.IsZero());
        EXPECT_EQ(entry.DATA_STATUS, 0);
        EXPECT_EQ(entry.DATALOCK, 0);
        EXPECT_EQ(entry.ENTTEXT, netdrive == 1 ? "空き領域" : "") << netdrive;
        EXPECT_EQ(entry.KYOYULOCK, netdrive) << netdrive;
        EXPECT_EQ(entry.LocalPath, netdrive == 1 ? platform::JoinRemotePath(SystemFolder(), "0007") : "/share/q/0003")
            << netdrive;
    }
}

TEST_F(DataListMaintenanceTest, ARefreshedRowTakesWhatItsDatasetSays) {
    ExecSystem("UPDATE DATALIST SET ENTTEXT='', SHOUGOU='古い社名', NENDO=3, DATA_STATUS=1 WHERE REC=1");
    TDataSentakuListCtl list(*dm_);
    // The row is read after the UPDATE, so it carries the stale values into the refresh, which has
    // to replace them in the record as well as in the table.
    TDataSentakuRec row = Entry(1);
    RefreshDataListRow(*dm_, list, row);
    const Rows rows = QuerySystem("SELECT ENTTEXT, SHOUGOU, NENDO, DATA_STATUS FROM DATALIST WHERE REC=1");
    // The expected values come from the dataset's own database, not from constants, so the test
    // holds for whatever company the sample contains.
    const Rows accdef = QueryCompany("SELECT SHOUGOU, NENDO FROM ACCDEF1 WHERE REC=1");
    // The unnamed entry is named after the company; the damage mark stays.
    EXPECT_EQ(rows, (Rows{{accdef[0][0], accdef[0][0], accdef[0][1], "1"}}));
    EXPECT_EQ(row.Rec.SHOUGOU, accdef[0][0]);
    EXPECT_EQ(IniValue(0, "DATAINFO", "SHOUGOU"), accdef[0][0]);
    // Guards the test itself: if the sample's company had the stale name, the checks above would
    // pass without any refresh.
    EXPECT_NE(accdef[0][0], "古い社名");
}

// An information file whose version text is empty (the accounting product
// leaves VERSION2= blank): the refreshed row shows the version the dataset
// holds, not an empty version column.
TEST_F(DataListMaintenanceTest, ARefreshKeepsTheVersionWhenTheInformationHasNoVersionText) {
    MakeInformationFile();
    {
        platform::TIniFile ini(IniOf(0));
        ini.WriteString("DATAINFO", "VERSION2", "");
        ini.UpdateFile();
    }
    const Rows version = QueryCompany("SELECT MAJOR, MINOR1, MINOR2 FROM ACCVERSION ORDER BY MAJOR, MINOR1, MINOR2");
    ASSERT_FALSE(version.empty());
    const std::string text = version.back()[0] + "." + version.back()[1] + "." + version.back()[2];
    TDataSentakuListCtl list(*dm_);
    TDataSentakuRec row = Entry(1);
    RefreshDataListRow(*dm_, list, row);
    EXPECT_EQ(row.Rec.VER_TEXT, text);
    EXPECT_EQ(QuerySystem("SELECT VER_TEXT FROM DATALIST WHERE REC=1"), (Rows{{text}}));
}

TEST_F(DataListMaintenanceTest, ADeletedDatasetEmptiesItsSlotAndLosesItsInformationFile) {
    TDataSentakuListCtl list(*dm_);
    TDataSentakuRec row = Entry(1);
    MakeInformationFile();
    // Only the database file goes; the folder and its information file stay behind, so removing
    // the latter is left to the refresh.
    std::filesystem::remove(DataFolder(0) + "/xracc.fdb");
    RefreshDataListRow(*dm_, list, row);
    EXPECT_FALSE(std::filesystem::exists(IniOf(0)));
    // The row is kept, with its folder, as a place for a new dataset: names blank, fiscal term
    // back to 1. A plain folder's empty slot has no name, while a working copy's is called "空き領域".
    EXPECT_EQ(QuerySystem("SELECT ENTTEXT, SHOUGOU, NENDO, PASNAME FROM DATALIST WHERE REC=1"),
              (Rows{{"", "", "1", DataFolder(0)}}));
    EXPECT_TRUE(row.Rec.ENTTEXT.empty());
    // The other dataset is untouched.
    EXPECT_NE(QuerySystem("SELECT SHOUGOU FROM DATALIST WHERE REC=2")[0][0], "");
}

TEST_F(DataListMaintenanceTest, AWorkingCopyWhoseFileIsGoneBecomesAFreeSlotAndKeepsItsInformationFile) {
    // REC 1 as the working copy of a shared dataset: its local folder is
    // the slot 0001 of the local data folder, the sample's own folder.
    ExecSystem("UPDATE DATALIST SET NETDRIVE=1, PASNAME='/share/quorvel/data/0042' WHERE REC=1");
    TDataSentakuListCtl list(*dm_);
    TDataSentakuRec row = Entry(1);
    ASSERT_EQ(row.Rec.NETDRIVE, 1);
    // Both preconditions are fatal because the steps below rely on them. LocalPath is worked out
    // from REC 1 as slot 0001, and only if that is DataFolder(0) does removing the file there take
    // away the database this entry opens.
    ASSERT_EQ(row.Rec.LocalPath, DataFolder(0));
    MakeInformationFile();
    std::filesystem::remove(DataFolder(0) + "/xracc.fdb");
    RefreshDataListRow(*dm_, list, row);
    // Here the information file must survive, the opposite of a plain entry whose database is
    // gone.
    EXPECT_TRUE(std::filesystem::exists(IniOf(0)));
    EXPECT_EQ(QuerySystem("SELECT ENTTEXT, SHOUGOU, NETDRIVE, KYOYULOCK, PASNAME FROM DATALIST WHERE REC=1"),
              (Rows{{"空き領域", "", "1", "1", "/share/quorvel/data/0042"}}));
    EXPECT_EQ(row.Rec.DispName, "空き領域");
}

TEST_F(DataListMaintenanceTest, ACombinedDatasetsUnreadableMemberIsNamedDamagedAndMarked) {
    // Dataset 1 as a combined dataset whose folder holds two members: a
    // copy of dataset 2, and a file that is no database.
    ExecCompany(
        "UPDATE OR INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('基本設定', '合算データ区分', '整数', '1') "
        "MATCHING (AGROUP, ACODE)");
    std::filesystem::create_directories(DataFolder(0) + "/0001");
    std::filesystem::copy_file(DataFolder(1) + "/xracc.fdb", DataFolder(0) + "/0001/xracc.fdb");
    std::filesystem::create_directories(DataFolder(0) + "/0002");
    std::ofstream(DataFolder(0) + "/0002/xracc.fdb") << std::string(20000, 'Z');
    ExecSystem(
        "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, PASNAME, ENTTEXT, GASSAN) "
        "VALUES (1, 5, 10000, '/gone/0009', '消えた', 10)");

    TDataSentakuListCtl list(*dm_);
    TDataSentakuRec row = Entry(1);
    RefreshDataListRow(*dm_, list, row);
    EXPECT_EQ(row.Rec.GASSAN, 1);
    ASSERT_EQ(row.ChildCount, 2);
    const std::string medical = QuerySystem("SELECT SHOUGOU FROM DATALIST WHERE REC=2")[0][0];
    const Rows members = QuerySystem(
        "SELECT ROWNO, ENTTEXT, SHOUGOU, DATA_STATUS, GASSAN FROM CHILD_DATALIST WHERE REC=1 ORDER BY ROWNO");
    // A new member has no list name of its own: the company's.
    EXPECT_EQ(members, (Rows{{"1", medical, medical, "0", "10"}, {"2", "破損データ", "", "1", "10"}}));
    EXPECT_EQ(row.Children[1].DispName, "02 破損データ");
    EXPECT_EQ(row.Children[0].PASNAME, platform::Utf8FromPath(platform::PathFromUtf8(DataFolder(0)) / "0001"));
    // The parent itself is sound.
    EXPECT_EQ(row.Rec.DATA_STATUS, 0);
}

TEST_F(DataListMaintenanceTest, TheRefreshOfEveryRowReportsEachRowAndStopsWhenTold) {
    // Every row starts out stale, so which rows still have the old name afterwards tells how far
    // the refresh came.
    ExecSystem("UPDATE DATALIST SET SHOUGOU='古い社名'");
    TDataSentakuListCtl list(*dm_);
    ASSERT_TRUE(list.Execute(0, 1, "", false));
    TDataSentakuRecArray rows = list.Parents();
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> shown;
    // The callback gets a zero-based index and is asked before its row is refreshed. Index 0
    // returns true and row 1 is done; index 1 returns false, so row 2 is reported but left as it
    // was, and the whole call returns false.
    EXPECT_FALSE(RefreshDataList(*dm_, list, rows, [&](std::size_t i) {
        shown.push_back(RefreshProgressText(i));
        return i < 1;
    }));
    // The text counts from one: index 0 reads as 1行目.
    EXPECT_EQ(shown, (std::vector<std::string>{"データリスト（1行目）の更新中…", "データリスト（2行目）の更新中…"}));
    const Rows names = QuerySystem("SELECT SHOUGOU FROM DATALIST ORDER BY REC");
    EXPECT_NE(names[0][0], "古い社名");
    EXPECT_EQ(names[1][0], "古い社名");

    // Without a callback nothing can stop the run, so it returns true and reaches the row that was
    // left stale. The same array serves again after the stopped run.
    EXPECT_TRUE(RefreshDataList(*dm_, list, rows, nullptr));
    EXPECT_NE(QuerySystem("SELECT SHOUGOU FROM DATALIST WHERE REC=2")[0][0], "古い社名");
}

TEST_F(DataListMaintenanceTest, AStoredNameGoesIntoTheDatasetTheListAndTheInformationFile) {
    TDataSentakuListCtl list(*dm_);
    TDataSentakuRec row = Entry(1);
    TStoreNameRequest request;
    request.Name = "新しい一覧名";
    request.UpdateLock = 1;
    // The caller states whether the dataset is free; with false the name would be refused, as the
    // next test shows.
    request.StateIsFree = true;
    ASSERT_TRUE(StoreDataListName(*dm_, list, row.Rec, request));
    EXPECT_EQ(row.Rec.ENTTEXT, "新しい一覧名");
    EXPECT_EQ(row.Rec.DispName, "新しい一覧名");
    EXPECT_EQ(QuerySystem("SELECT ENTTEXT, UPDATE_LOCK FROM DATALIST WHERE REC=1"), (Rows{{"新しい一覧名", "1"}}));
    EXPECT_EQ(IniValue(0, "DATAINFO", "DATALISTNAME"), "新しい一覧名");
    EXPECT_EQ(IniValue(0, "DATASTS", "UPDATE_LOCK"), "1");
    // Inside the dataset the request's UpdateLock goes into the column DATALOCK, whereas the list
    // and the information file keep it under UPDATE_LOCK.
    EXPECT_EQ(QueryCompany("SELECT ENTTEXT, DATALOCK FROM ACCDEF1 WHERE REC=1"), (Rows{{"新しい一覧名", "1"}}));
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DataListMaintenanceTest, ADatasetNotFreeKeepsItsNameWhileTheClearStillRuns) {
    const std::string before = QuerySystem("SELECT ENTTEXT FROM DATALIST WHERE REC=1")[0][0];
    {
        // The dataset is put in use by this operator in its information file. The block ends the
        // object's life before the code under test opens the same file.
        platform::TIniFile ini(IniOf(0));
        ini.WriteInteger("DATASTS", "STATUS", kStatusInUse);
        ini.WriteInteger("DATASTS", "OPCODE", kOperatorCode);
        ini.UpdateFile();
    }
    // The list row gets a lock of its own, so that the clear has something to reset in the table
    // as well as in the file.
    ExecSystem("UPDATE DATALIST SET DATALOCK=10 WHERE REC=1");
    TDataSentakuListCtl list(*dm_);
    TDataSentakuRec row = Entry(1);
    TStoreNameRequest request;
    request.Name = "使われない名前";
    request.UpdateLock = 1;
    request.StateIsFree = false;
    request.ClearState = true;
    // False says that the name was not stored; it does not say that nothing happened, since
    // ClearState is carried out all the same.
    EXPECT_FALSE(StoreDataListName(*dm_, list, row.Rec, request));
    // The name and UPDATE_LOCK are as before although the request had UpdateLock 1, and only
    // DATALOCK went to 0.
    EXPECT_EQ(QuerySystem("SELECT ENTTEXT, UPDATE_LOCK, DATALOCK FROM DATALIST WHERE REC=1"),
              (Rows{{before, "0", "0"}}));
    EXPECT_EQ(IniValue(0, "DATASTS", "STATUS"), "1");
    // The clear removes the operator key instead of writing a 0 into it, which is why the default
    // comes back.
    EXPECT_EQ(IniValue(0, "DATASTS", "OPCODE"), "(none)");
    EXPECT_NE(IniValue(0, "DATAINFO", "DATALISTNAME"), "使われない名前");

    // An entry that names no folder is refused before anything is written.
    row.Rec.PASNAME = "　";
    // EXPECT_THROW checks only the type. The inner catch compares the message and then throws
    // again, so that the outer check still sees the exception. The folder is a single full-width
    // space, which counts as blank.
    EXPECT_THROW(
        {
            try {
                StoreDataListName(*dm_, list, row.Rec, request);
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), msg::kBadDataFolder);
                throw;
            }
        },
        std::runtime_error);
}

// The limit counts bytes of a double-byte encoding, not of the UTF-8 text in memory: a full-width
// character is 2 bytes and a half-width one 1. "A" with 20 kana is 1 + 40 = 41, and as a cut at 40
// would split the last kana, 19 of them stay and the result has 39 bytes.
TEST_F(DataListMaintenanceTest, NamesAreCutToFortyBytesWithoutHalfCharacters) {
    struct Case {
        const char* name;
        const char* stored;
    };
    // clang-format off
    const Case cases[] = {
        {"あいうえおかきくけこさしすせそたちつてと",   "あいうえおかきくけこさしすせそたちつてと"},    // 40 bytes: whole
        {"あいうえおかきくけこさしすせそたちつてとな", "あいうえおかきくけこさしすせそたちつてと"},    // 42: one character less
        {"Aあいうえおかきくけこさしすせそたちつてと",  "Aあいうえおかきくけこさしすせそたちつて"},     // 41: no half character left
        {"ｱｲｳｴｵｶｷｸｹｺｱｲｳｴｵｶｷｸｹｺｱｲｳｴｵｶｷｸｹｺｱｲｳｴｵｶｷｸｹｺｻｼｽ",
                                                    "ｱｲｳｴｵｶｷｸｹｺｱｲｳｴｵｶｷｸｹｺｱｲｳｴｵｶｷｸｹｺｱｲｳｴｵｶｷｸｹｺ"},  // half-width: one byte each
        {"　短い名前　",                              "短い名前"},
        {"①㈱髙﨑商店",                              "①㈱髙﨑商店"},                              // vendor characters kept
    };
    // clang-format on
    TDataSentakuListCtl list(*dm_);
    for (const Case& c : cases) {
        // The entry is read anew for each case, so every store starts from the name the case
        // before it left behind.
        TDataSentakuRec row = Entry(1);
        TStoreNameRequest request;
        request.Name = c.name;
        request.StateIsFree = true;
        ASSERT_TRUE(StoreDataListName(*dm_, list, row.Rec, request)) << c.name;
        EXPECT_EQ(row.Rec.ENTTEXT, c.stored) << c.name;
        EXPECT_EQ(QuerySystem("SELECT ENTTEXT FROM DATALIST WHERE REC=1")[0][0], c.stored) << c.name;
    }
    // A blank name: the dataset's own.
    TDataSentakuRec row = Entry(1);
    TStoreNameRequest request;
    request.Name = "  ";
    request.StateIsFree = true;
    ASSERT_TRUE(StoreDataListName(*dm_, list, row.Rec, request));
    // The expected name is the one in the table's last row, which the loop stored into the dataset
    // just before. A row added at the end of the table changes what is expected here.
    EXPECT_EQ(row.Rec.ENTTEXT, "①㈱髙﨑商店");
}

TEST_F(DataListMaintenanceTest, ADatasetIsUsableByAnOperatorWithItsRight) {
    TDataInfomation info(*dm_);
    // The sample grants the operator the dataset.
    EXPECT_TRUE(info.IsUseData(DataFolder(0)));
    EXPECT_TRUE(messages_.shown.empty());

    // Takes the right away from the operator for the rest of the test, so each later true must
    // have another reason.
    ExecCompany("DELETE FROM OPLICENSE");
    EXPECT_FALSE(info.IsUseData(DataFolder(0)));
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, msg::kNoDataRight);
    // A refusal must not leave the dataset connected.
    EXPECT_FALSE(dm_->IBDatabaseDAT.Connected());

    // A folder without a dataset, and an operator with the all-data right, need no asking.
    EXPECT_TRUE(info.IsUseData((Folder() / "empty").string()));
    // The flag sits in the program-wide settings, not in info, and takes effect on the next call
    // although the right is still deleted.
    db::SystemDef().AllDataFlag = 1;
    EXPECT_TRUE(info.IsUseData(DataFolder(0)));
    // Still the single message from the refusal: the last two calls showed none.
    EXPECT_EQ(messages_.shown.size(), 1u);
}

}  // namespace
}  // namespace rendo::datasel::testing
