// ctest-labels: db
// Opening and closing a dataset through the data module with the data
// list's links installed, the damage check, and the data-list look-ups, on
// sample books run by the engine in this process.
#include "datasel/DataInfoLink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "DataselFixture.h"
#include "datasel/DataCheck.h"
#include "datasel/DataInfomation.h"
#include "datasel/DataListKey.h"
#include "datasel/DataListRec.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/DataselMessages.h"
#include "db/DateText.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"
#include "platform/RemotePath.h"
#include "sample/SqlScript.h"

namespace rendo::datasel::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class DataListLinksTest : public DataselFixture {
protected:
    static void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string ReadBytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TDataInfomationRec Info(std::size_t n = 0) {
        TDataInfomationRec rec;
        EXPECT_TRUE(TDataInfomation(*dm_).ReadIniFile("", DataFolder(n), rec));
        return rec;
    }
};

TEST_F(DataListLinksTest, OpenMarksTheDatasetInUseAndCloseSetsItBackToNormal) {
    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), true));
    TDataInfomationRec open = Info();
    EXPECT_EQ(open.STATUS, kStatusInUse);
    EXPECT_EQ(open.OPCODE, kOperatorCode);
    EXPECT_EQ(open.OPERATOR, kOperatorName);
    // The description comes from the dataset itself.
    const sample::CompanyProfile p = sample::ProfileOf(sample::CompanyKind::Corporation);
    EXPECT_EQ(open.SHOUGOU, p.shougou);
    EXPECT_EQ(open.DATALISTNAME, p.listName);
    EXPECT_EQ(open.CODE, p.dataCode);
    EXPECT_EQ(open.DATAKBN, p.dataType);
    EXPECT_EQ(open.NENDO, p.nendo);
    EXPECT_EQ(open.KISHU, db::FormatDate("yyyy/mm/dd", p.kishu));
    EXPECT_EQ(open.KIMATU, db::FormatDate("yyyy/mm/dd", p.kimatu));
    EXPECT_EQ((std::vector<std::int32_t>{open.VerMajor, open.VerMinor1, open.VerMinor2}),
              (std::vector<std::int32_t>{p.verMajor, p.verMinor1, p.verMinor2}));

    EXPECT_EQ(dm_->AccDatDisconnect(DataFolder(), true, false), 1);
    const TDataInfomationRec closed = Info();
    EXPECT_EQ(closed.STATUS, kStatusNormal);
    EXPECT_EQ(closed.OPCODE, 0);
    EXPECT_EQ(closed.OPERATOR, "");
    EXPECT_EQ(closed.SHOUGOU, p.shougou);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DataListLinksTest, AnotherUsersStateIsWhatTheReaderSees) {
    // Somebody else's program has the dataset open.
    platform::TIniFile ini(IniOf());
    ini.WriteInteger("DATASTS", "STATUS", kStatusInUse);
    ini.WriteInteger("DATASTS", "OPCODE", 10099);
    ini.WriteString("DATASTS", "OPERATOR", "他の担当");
    ini.UpdateFile();
    const TDataInfomationRec rec = Info();
    EXPECT_EQ(rec.STATUS, kStatusInUse);
    EXPECT_EQ(rec.OPCODE, 10099);
    EXPECT_EQ(rec.OPERATOR, "他の担当");
    EXPECT_EQ(StatusText(rec.STATUS), "使用中");
    // Reading changed nothing, and opened nothing.
    EXPECT_FALSE(dm_->IBDatabaseDAT.Connected());
    EXPECT_EQ(Info().STATUS, kStatusInUse);
}

TEST_F(DataListLinksTest, ADatasetWithoutItsFileGetsOneWrittenByOpeningAndClosing) {
    ASSERT_FALSE(std::filesystem::exists(IniOf()));
    const TDataInfomationRec rec = Info();
    EXPECT_TRUE(std::filesystem::exists(IniOf()));
    EXPECT_EQ(rec.STATUS, kStatusNormal);
    EXPECT_EQ(rec.SHOUGOU, sample::ProfileOf(sample::CompanyKind::Corporation).shougou);
    EXPECT_FALSE(dm_->IBDatabaseDAT.Connected());
}

TEST_F(DataListLinksTest, ReadingAnotherDatasetNeverClosesTheOpenOne) {
    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(0), true));
    const TDataInfomationRec other = Info(1);
    EXPECT_EQ(other.STATUS, kStatusNormal);
    EXPECT_TRUE(dm_->IBDatabaseDAT.Connected());
    EXPECT_EQ(dm_->IBDatabaseDAT.DatabaseName(), platform::JoinRemotePath(DataFolder(0), "xracc.fdb"));
}

TEST_F(DataListLinksTest, AFailedOpenLeavesAnotherUsersStateAlone) {
    platform::TIniFile ini(IniOf());
    ini.WriteInteger("DATASTS", "STATUS", kStatusInUse);
    ini.WriteInteger("DATASTS", "OPCODE", 10099);
    ini.UpdateFile();
    // The file cannot be reached from here: opening fails.
    const std::filesystem::path moved = Folder() / "moved.fdb";
    std::filesystem::rename(DataFolder() + "/xracc.fdb", moved);
    EXPECT_FALSE(dm_->fnAccDatConnected("", DataFolder(), true));
    std::filesystem::rename(moved, DataFolder() + "/xracc.fdb");
    dm_->AccDatDisconnect(DataFolder(), true, true);
    EXPECT_EQ(Info().STATUS, kStatusInUse);
    EXPECT_EQ(Info().OPCODE, 10099);
}

TEST_F(DataListLinksTest, TheShareStateAndTheProductsCountsSurviveOpenAndClose) {
    platform::TIniFile ini(IniOf());
    ini.WriteInteger("DATASTS", "SHARE_STATUS", kShareTakenOut);
    ini.WriteInteger("DATASTS", "SHARE_OPCODE", 10010);
    ini.WriteString("DATASTS", "SHARE_OPERATOR", "共有担当");
    ini.WriteInteger("DATAINFO", "SIWAKE", 321);
    ini.WriteInteger("DATAINFO", "TOTALSIWAKE", 654);
    ini.WriteInteger("DATAINFO", "USEMYNUMBER", 1);
    ini.UpdateFile();
    // The journal's entries are counted from the dataset; the total the
    // product keeps is left to it.
    ExecCompany("INSERT INTO SIWAKE (REC) VALUES (1)");
    ExecCompany("INSERT INTO SIWAKE (REC) VALUES (2)");
    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), true));
    dm_->AccDatDisconnect(DataFolder(), true, false);
    const TDataInfomationRec rec = Info();
    EXPECT_EQ(rec.SHARE_STATUS, kShareTakenOut);
    EXPECT_EQ(rec.SHARE_OPCODE, 10010);
    EXPECT_EQ(rec.SHARE_OPERATOR, "共有担当");
    EXPECT_EQ(rec.SIWAKE, 2);
    EXPECT_EQ(rec.TOTALSIWAKE, 654);
    EXPECT_EQ(rec.USEMYNUMBER, 1);
}

TEST_F(DataListLinksTest, ClosingCopiesTheDatasetsDescriptionIntoItsOwnListEntryOnly) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    // A stale entry, and the same number in another group.
    ExecSystem(
        "UPDATE DATALIST SET ENTTEXT='old', SHOUGOU='old', DATACODE='X', NENDO=1, TANTOU=9, "
        "VER_MAJOR=1, VER_MINOR1=0, VER_MINOR2=0, VER_TEXT='1.0.0', KISHU=NULL, YOBI1='kept' "
        "WHERE REC=1");
    ExecSystem(
        "INSERT INTO DATALIST (REC, GROUPID, PASNAME, ENTTEXT, SHOUGOU) VALUES (1, 1, '/elsewhere', 'g1', 'g1')");
    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), true));
    dm_->AccDatDisconnect(DataFolder(), true, true);

    const sample::CompanyProfile p = sample::ProfileOf(sample::CompanyKind::Corporation);
    const Rows rows = QuerySystem(
        "SELECT ENTTEXT,SHOUGOU,DATACODE,NENDO,TANTOU,VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,CAST(KISHU AS "
        "VARCHAR(10)),CAST(KIMATU AS VARCHAR(10)),YOBI1,"
        "DATATYPE,CODETYPE FROM DATALIST WHERE GROUPID=10000 AND REC=1");
    ASSERT_EQ(rows.size(), 1u);
    const std::string version =
        std::to_string(p.verMajor) + "." + std::to_string(p.verMinor1) + "." + std::to_string(p.verMinor2);
    EXPECT_EQ(rows[0], (std::vector<std::string>{
                           p.listName, p.shougou, p.dataCode, std::to_string(p.nendo), "1", std::to_string(p.verMajor),
                           std::to_string(p.verMinor1), std::to_string(p.verMinor2), version,
                           db::FormatDate("yyyy-mm-dd", p.kishu), db::FormatDate("yyyy-mm-dd", p.kimatu), "kept",
                           std::to_string(p.dataType), std::to_string(p.codeType)}));
    EXPECT_EQ(QuerySystem("SELECT ENTTEXT FROM DATALIST WHERE GROUPID=1"), (Rows{{"g1"}}));
    EXPECT_TRUE(messages_.shown.empty());
}

// The person in charge is kept as the dataset declares it (a name or a
// number) in the information file, and as the list's own column declares
// it in the entry: a name where the list keeps numbers becomes 0 there.
TEST_F(DataListLinksTest, ThePersonInChargeGoesWhereEachColumnLetsIt) {
    struct Case {
        const char* listType;     // DATALIST.TANTOU; nullptr: as the sample declares it
        const char* datasetType;  // ACCDEF1.TANTOU; nullptr: as the sample declares it
        const char* datasetValue;
        db::TColumnValue info;   // TANTO of the information file
        db::TColumnValue entry;  // TANTOU of the entry read back
    };
    const Case cases[] = {
        {nullptr, "VARCHAR(20)", "'山田'", db::TColumnValue::FromText("山田"), db::TColumnValue::FromNumber(0)},
        {"VARCHAR(20)", "VARCHAR(20)", "'山田'", db::TColumnValue::FromText("山田"),
         db::TColumnValue::FromText("山田")},
        {"VARCHAR(20)", nullptr, "7", db::TColumnValue::FromNumber(7), db::TColumnValue::FromText("7")},
    };
    bool first = true;
    for (const Case& c : cases) {
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        if (c.listType != nullptr) {
            for (const std::string& sql : sample::RetypeColumnStatements("DATALIST", "TANTOU", c.listType, "0"))
                ExecSystem(sql);
        }
        if (c.datasetType != nullptr) {
            for (const std::string& sql :
                 sample::RetypeColumnStatements("ACCDEF1", "TANTOU", c.datasetType, c.datasetValue))
                ExecCompany(sql);
        } else {
            ExecCompany(std::string("UPDATE ACCDEF1 SET TANTOU=") + c.datasetValue);
        }
        ASSERT_TRUE(dm_->fnAccDefConnected("", true));
        ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(), true)) << c.datasetValue;
        dm_->AccDatDisconnect(DataFolder(), true, true);
        EXPECT_EQ(Info().TANTO, c.info) << c.datasetValue;
        TDataListRec entry;
        entry.REC = 1;
        ASSERT_TRUE(TDataSentakuListCtl(*dm_).GetDataListRecord(TDataSentakuListCtl::TFind::ByKey, entry, true));
        EXPECT_EQ(entry.TANTOU, c.entry) << c.datasetValue;
        EXPECT_TRUE(messages_.shown.empty()) << c.datasetValue;
    }
}

TEST_F(DataListLinksTest, AFolderOutsideTheListChangesNoEntry) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    const Rows before = QuerySystem("SELECT * FROM DATALIST ORDER BY REC");
    const std::filesystem::path copy = Folder() / "unlisted";
    std::filesystem::copy(DataFolder(), copy);
    ASSERT_TRUE(dm_->fnAccDatConnected("", copy.string(), true));
    dm_->AccDatDisconnect(copy.string(), true, true);
    EXPECT_EQ(QuerySystem("SELECT * FROM DATALIST ORDER BY REC"), before);
    TDataInfomationRec rec;
    ASSERT_TRUE(TDataInfomation(*dm_).ReadIniFile("", copy.string(), rec));
    EXPECT_EQ(rec.STATUS, kStatusNormal);
}

TEST_F(DataListLinksTest, FindDataListKeyOfRegisteredAndMissingFolders) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    // Stand-alone: the folder names say it.
    EXPECT_EQ(FindDataListKey(*dm_, DataFolder(1)).REC, 2);
    EXPECT_EQ(FindDataListKey(*dm_, DataFolder(1)).ROWNO, 0);
    EXPECT_EQ(FindDataListKey(*dm_, SystemFolder() + "/0007/0002").ROWNO, 2);
    EXPECT_EQ(FindDataListKey(*dm_, (Folder() / "nowhere").string()).REC, 0);
    EXPECT_EQ(FindDataListKey(*dm_, "").REC, 0);

    // A server installation asks the list (host 127.0.0.1 keeps local paths).
    db::SetConnectKind(db::kConnectClientServer);
    db::SystemDef().ServerHost = "127.0.0.1";
    EXPECT_EQ(FindDataListKey(*dm_, DataFolder(1)).REC, 2);
    EXPECT_EQ(FindDataListKey(*dm_, SystemFolder() + "/0007").REC, 0);
    EXPECT_EQ(FindDataListKey(*dm_, (Folder() / "nowhere").string()).REC, 0);
}

// A registered folder is its own share path; a working copy of a shared
// dataset (NETDRIVE 1) gives the share folder and whether it is taken out.
TEST_F(DataListLinksTest, LocalFoldersConvertToTheirSharePaths) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    ExecSystem("UPDATE DATALIST SET PASNAME='//nas/books/0002', NETDRIVE=1, KYOYULOCK=1 WHERE REC=2");
    TDataSentakuListCtl list(*dm_);
    TDataSentakuListCtl::TSharePath share;
    struct Case {
        std::string local;
        std::string path;
        std::int32_t netdrive, kyoyulock;
    };
    const Case cases[] = {
        {DataFolder(0), DataFolder(0), 0, 0},                                      // registered as it is
        {DataFolder(1), "//nas/books/0002", 1, 1},                                 // working copy of REC 2
        {SystemFolder() + "/0002/0003", "//nas/books/0002/0003", 1, 1},            // its member folder
        {(Folder() / "nowhere").string(), (Folder() / "nowhere").string(), 0, 0},  // no such REC
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(list.ConvLocalPathToSharePath(c.local, share)) << c.local;
        EXPECT_EQ(share.Path, c.path) << c.local;
        EXPECT_EQ(share.NETDRIVE, c.netdrive) << c.local;
        EXPECT_EQ(share.KYOYULOCK, c.kyoyulock) << c.local;
    }
    EXPECT_FALSE(list.ConvLocalPathToSharePath("  ", share));

    // Server kinds keep local paths as they are; while suspended nothing moves.
    list.SetConnectKind(db::kConnectClientServer);
    ASSERT_TRUE(list.ConvLocalPathToSharePath(DataFolder(1), share));
    EXPECT_EQ(share.Path, DataFolder(1));
    EXPECT_EQ(share.NETDRIVE, 0);
    list.SetSuspended(true);
    share.Path = "untouched";
    EXPECT_TRUE(list.ConvLocalPathToSharePath(DataFolder(1), share));
    EXPECT_EQ(share.Path, "untouched");
}

// Storing a combined working copy back: its database files and its
// members' go to the share, the share's old member folders go, and the
// entries are no longer taken out.
TEST_F(DataListLinksTest, KyoyuDataUpStoresTheCopyAndItsMembers) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    namespace fs = std::filesystem;
    const fs::path share = Folder() / "nas" / "0001";
    const std::string local = DataFolder(0);  // the working copy of REC 1: <system folder>/0001
    const fs::path memberBooks = fs::path(DataFolder(1)) / "xracc.fdb";
    fs::create_directories(share / "0009");
    WriteBytes(share / "0009" / "xracc.fdb", "an old member");
    fs::create_directories(fs::path(local) / "0003");
    fs::copy_file(memberBooks, fs::path(local) / "0003" / "xracc.fdb");
    ExecSystem("UPDATE DATALIST SET PASNAME='" + share.string() + "', NETDRIVE=1, KYOYULOCK=1, GASSAN=1 WHERE REC=1");
    ExecSystem(
        "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, PASNAME, NETDRIVE, KYOYULOCK, GASSAN) "
        "VALUES (1, 1, 10000, '" +
        (share / "0003").string() + "', 1, 1, 10)");

    TDataSentakuListCtl list(*dm_);
    TDataSentakuRec entry;
    ASSERT_EQ(list.GetSharedDataRecord(local, entry), 1);
    EXPECT_EQ(entry.Rec.REC, 1);
    EXPECT_EQ(entry.Rec.PASNAME, share.string());
    EXPECT_EQ(entry.Rec.LocalPath, local);
    ASSERT_EQ(entry.Children.size(), 1u);
    EXPECT_EQ(entry.Children[0].LocalPath, (fs::path(local) / "0003").string());

    EXPECT_EQ(list.KyoyuDataUp(entry, true), 1);
    EXPECT_TRUE(ReadBytes(share / "xracc.fdb") == ReadBytes(fs::path(local) / "xracc.fdb"));
    EXPECT_FALSE(fs::exists(share / "0009"));
    EXPECT_TRUE(ReadBytes(share / "0003" / "xracc.fdb") == ReadBytes(memberBooks));
    EXPECT_EQ(QuerySystem("SELECT KYOYULOCK FROM DATALIST WHERE REC=1"), (Rows{{"0"}}));
    EXPECT_EQ(QuerySystem("SELECT KYOYULOCK FROM CHILD_DATALIST WHERE REC=1 AND ROWNO=1"), (Rows{{"0"}}));
    // Nothing of the copy's own is left beside the files.
    for (const fs::path& folder : {share, share / "0003"})
        for (const auto& e : fs::directory_iterator(folder))
            EXPECT_NE(e.path().filename().string().front(), '.') << e.path();

    // A folder that holds no working copy has nothing to store.
    TDataSentakuRec none;
    EXPECT_EQ(list.GetSharedDataRecord((Folder() / "elsewhere").string(), none), 0);
    EXPECT_EQ(list.KyoyuDataUp(none, true), 0);
}

// Fetching a working copy: a combined share's members are listed again
// from its folders and copied; a share another computer has taken out is
// copied but not taken out here (told); a damaged share is not copied.
TEST_F(DataListLinksTest, KyoyuDataDownFetchesTellsAndRefuses) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    namespace fs = std::filesystem;
    const fs::path share = Folder() / "nas" / "0001";
    const std::string local = DataFolder(0);
    const fs::path otherBooks = fs::path(DataFolder(1)) / "xracc.fdb";
    fs::create_directories(share / "0004");
    fs::copy_file(otherBooks, share / "xracc.fdb");
    WriteBytes(share / "xracc.ini",
               "[DATASTS]\r\nSTATUS=1\r\nSHARE_STATUS=1\r\n[DATAINFO]\r\nDATALISTNAME=共有\r\nGASSANKBN=1\r\n");
    fs::copy_file(otherBooks, share / "0004" / "xracc.fdb");
    WriteBytes(share / "0004" / "xracc.ini", "[DATAINFO]\r\nDATALISTNAME=支店\r\n");
    ExecSystem("UPDATE DATALIST SET PASNAME='" + share.string() + "', NETDRIVE=1, KYOYULOCK=0 WHERE REC=1");
    TDataSentakuListCtl list(*dm_);
    const auto fetch = [&] {
        TDataSentakuRec entry;
        EXPECT_EQ(list.GetSharedDataRecord(local, entry), 1);
        return list.KyoyuDataDown(entry, true);
    };

    EXPECT_EQ(fetch(), 1);
    EXPECT_TRUE(ReadBytes(fs::path(local) / "xracc.fdb") == ReadBytes(share / "xracc.fdb"));
    EXPECT_TRUE(ReadBytes(fs::path(local) / "0004" / "xracc.fdb") == ReadBytes(share / "0004" / "xracc.fdb"));
    EXPECT_EQ(QuerySystem("SELECT ENTTEXT, GASSAN, KYOYULOCK FROM DATALIST WHERE REC=1"), (Rows{{"共有", "1", "1"}}));
    EXPECT_EQ(QuerySystem("SELECT ROWNO, ENTTEXT, GASSAN, KYOYULOCK FROM CHILD_DATALIST WHERE REC=1"),
              (Rows{{"1", "支店", "10", "1"}}));
    const std::string shareIni = ReadBytes(share / "xracc.ini");
    EXPECT_NE(shareIni.find("SHARE_STATUS=2"), std::string::npos) << shareIni;
    EXPECT_TRUE(messages_.shown.empty());

    // Now the share counts as taken out (by this computer, as far as the
    // share knows): a second fetch copies and tells it is in use.
    ExecSystem("UPDATE DATALIST SET KYOYULOCK=0 WHERE REC=1");
    CopyOver(fs::path(DataFolder(0)) / "xracc.fdb", share / "xracc.fdb");
    Exec((share / "xracc.fdb").string(), "UPDATE ACCDEF1 SET SHOUGOU='新しい写し' WHERE REC=1");
    EXPECT_EQ(fetch(), -1);
    EXPECT_EQ(Query(local + "/xracc.fdb", "SELECT SHOUGOU FROM ACCDEF1 WHERE REC=1"), (Rows{{"新しい写し"}}));
    EXPECT_EQ(QuerySystem("SELECT KYOYULOCK FROM DATALIST WHERE REC=1"), (Rows{{"0"}}));
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_EQ(messages_.shown.back().text, "共有データは現在使用されています。");

    // A damaged share is not copied.
    WriteBytes(share / "xracc.ini", "[DATASTS]\r\nSTATUS=10\r\nSHARE_STATUS=1\r\n");
    Exec((share / "xracc.fdb").string(), "UPDATE ACCDEF1 SET SHOUGOU='壊れた写し' WHERE REC=1");
    EXPECT_EQ(fetch(), -1);
    EXPECT_EQ(Query(local + "/xracc.fdb", "SELECT SHOUGOU FROM ACCDEF1 WHERE REC=1"), (Rows{{"新しい写し"}}));
    EXPECT_NE(messages_.shown.back().text.find("共有サーバー上のデータが破損しているため"), std::string::npos);
}

// A share that is not whole is refused before anything changes: still
// marked pasting (a store stopped on the way), or a database file (the
// dataset's or a member's) that is empty, not a database or cut short. The
// working copy and the data list stay as they were.
TEST_F(DataListLinksTest, KyoyuDataDownRefusesAShareThatIsNotWhole) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    namespace fs = std::filesystem;
    const fs::path share = Folder() / "nas" / "0001";
    const fs::path local = DataFolder(0);
    const fs::path books = fs::path(DataFolder(1)) / "xracc.fdb";
    const std::string before = ReadBytes(local / "xracc.fdb");
    const auto cut = [&](const fs::path& file, std::uintmax_t size) {
        CopyOver(books, file);
        fs::resize_file(file, size);
    };
    const std::uintmax_t size = fs::file_size(books);
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string_view message;
    };
    const Case cases[] = {
        {"still pasting",
         [&] { WriteBytes(share / "xracc.ini", "[DATASTS]\r\nSTATUS=7\r\nSHARE_STATUS=1\r\n"); },
         msg::kSharePasting},
        {"empty", [&] { WriteBytes(share / "xracc.fdb", ""); }, msg::kShareNotDatabase},
        {"not a database", [&] { WriteBytes(share / "xracc.fdb", "the shared books"); }, msg::kShareNotDatabase},
        {"cut in a page", [&] { cut(share / "xracc.fdb", size / 2 + 100); }, msg::kShareNotDatabase},
        {"cut after whole pages", [&] { cut(share / "xracc.fdb", 4 * 8192); }, msg::kShareNotDatabase},
        {"a member not a database",
         [&] {
             fs::create_directories(share / "0004");
             WriteBytes(share / "0004" / "xracc.fdb", "a member's books");
         },
         msg::kShareNotDatabase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(share);
        fs::create_directories(share);
        fs::copy_file(books, share / "xracc.fdb");
        WriteBytes(share / "xracc.ini",
                   "[DATASTS]\r\nSTATUS=1\r\nSHARE_STATUS=1\r\n[DATAINFO]\r\nDATALISTNAME=共有\r\nGASSANKBN=1\r\n");
        ExecSystem("UPDATE DATALIST SET PASNAME='" + share.string() +
                   "', NETDRIVE=1, KYOYULOCK=0, ENTTEXT='手元', GASSAN=0 WHERE REC=1");
        c.prepare();
        const std::string shareIni = ReadBytes(share / "xracc.ini");
        messages_.shown.clear();

        TDataSentakuListCtl list(*dm_);
        TDataSentakuRec entry;
        ASSERT_EQ(list.GetSharedDataRecord(local.string(), entry), 1);
        EXPECT_EQ(list.KyoyuDataDown(entry, true), -1);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].text, c.message);
        EXPECT_TRUE(ReadBytes(local / "xracc.fdb") == before);
        EXPECT_FALSE(fs::exists(local / "0004"));
        EXPECT_EQ(QuerySystem("SELECT ENTTEXT, GASSAN, KYOYULOCK FROM DATALIST WHERE REC=1"), (Rows{{"手元", "0", "0"}}));
        EXPECT_EQ(ReadBytes(share / "xracc.ini"), shareIni);
    }
}

// A copy replaces a side's member folders only with the members it brings:
// a dataset that is not combined (its list entry on a store, the share's
// information on a fetch), or a combined one whose copy brings no member,
// leaves every member folder on the target side open with its books; a
// combined copy that brings members replaces the whole set.
TEST_F(DataListLinksTest, OnlyACombinedCopyBringingMembersReplacesTheOtherSidesMembers) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    namespace fs = std::filesystem;
    const fs::path share = Folder() / "nas" / "0001";
    const fs::path local = DataFolder(0);
    const fs::path books = fs::path(DataFolder(1)) / "xracc.fdb";
    const auto member = [&](const fs::path& folder, std::string_view name) {
        fs::create_directories(folder);
        CopyOver(books, folder / "xracc.fdb");
        Exec((folder / "xracc.fdb").string(), "UPDATE ACCDEF1 SET SHOUGOU='" + std::string(name) + "' WHERE REC=1");
        WriteBytes(folder / "xracc.ini", "[DATAINFO]\r\nDATALISTNAME=" + std::string(name) + "\r\n");
    };
    // The books of a member folder, or nothing when it is gone.
    const auto booksOf = [&](const fs::path& folder) -> Rows {
        if (!fs::exists(folder / "xracc.fdb")) return {};
        return Query((folder / "xracc.fdb").string(), "SELECT SHOUGOU FROM ACCDEF1 WHERE REC=1");
    };
    struct Case {
        const char* name;
        bool store;           // KyoyuDataUp; otherwise KyoyuDataDown
        int gassan;           // the list's GASSAN on a store, the share's GASSANKBN on a fetch
        bool localMember;     // local/0003 holds books (registered as the member on a store)
        bool shareMember;     // share/0004 holds books
        Rows share0003, share0004, local0003, local0004;  // afterwards
    };
    const Rows shared{{"共有の支店"}}, mine{{"手元の支店"}}, gone{};
    const Case cases[] = {
        {"store, not combined", true, 0, true, true, gone, shared, mine, gone},
        {"store, combined without members here", true, 1, false, true, gone, shared, gone, gone},
        {"store, combined", true, 1, true, true, mine, gone, mine, gone},
        {"fetch, not combined", false, 0, true, true, gone, shared, mine, gone},
        {"fetch, combined without members there", false, 1, true, false, gone, gone, mine, gone},
        {"fetch, combined", false, 1, true, true, gone, shared, gone, shared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(share);
        fs::remove_all(local / "0003");
        fs::remove_all(local / "0004");
        fs::create_directories(share);
        fs::copy_file(books, share / "xracc.fdb");
        WriteBytes(share / "xracc.ini", "[DATASTS]\r\nSTATUS=1\r\nSHARE_STATUS=" + std::string(c.store ? "2" : "1") +
                                            "\r\n[DATAINFO]\r\nDATALISTNAME=共有\r\nGASSANKBN=" +
                                            std::to_string(c.gassan) + "\r\n");
        if (c.shareMember) member(share / "0004", "共有の支店");
        if (c.localMember) member(local / "0003", "手元の支店");
        ExecSystem("DELETE FROM CHILD_DATALIST WHERE REC=1");
        ExecSystem("UPDATE DATALIST SET PASNAME='" + share.string() + "', NETDRIVE=1, KYOYULOCK=" +
                   (c.store ? "1" : "0") + ", GASSAN=" + std::to_string(c.gassan) + " WHERE REC=1");
        if (c.store && c.gassan != 0 && c.localMember) {
            ExecSystem(
                "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, PASNAME, NETDRIVE, KYOYULOCK, GASSAN) "
                "VALUES (1, 1, 10000, '" +
                (share / "0003").string() + "', 1, 1, 10)");
        }

        TDataSentakuListCtl list(*dm_);
        TDataSentakuRec entry;
        ASSERT_EQ(list.GetSharedDataRecord(local.string(), entry), 1);
        EXPECT_EQ(c.store ? list.KyoyuDataUp(entry, true) : list.KyoyuDataDown(entry, true), 1);
        EXPECT_EQ(booksOf(share / "0003"), c.share0003);
        EXPECT_EQ(booksOf(share / "0004"), c.share0004);
        EXPECT_EQ(booksOf(local / "0003"), c.local0003);
        EXPECT_EQ(booksOf(local / "0004"), c.local0004);
    }
}
TEST_F(DataListLinksTest, DamagedDatasetIsToldMarkedInTheListAndInItsFile) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    DamageDataset(1);
    // Forced, so that the operator's setting does not matter; the hook is
    // the one the links installed.
    EXPECT_EQ(dm_->CheckDataDamage("", DataFolder(1), true, false), 0);
    EXPECT_TRUE(DamagedDataFlag());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, msg::kDataDamaged);
    EXPECT_EQ(messages_.shown[0].icon, db::MsgIcon::Error);
    EXPECT_EQ(QuerySystem("SELECT REC,DATA_STATUS FROM DATALIST ORDER BY REC"), (Rows{{"1", "0"}, {"2", "1"}}));
    const platform::TIniFile ini(IniOf(1));
    EXPECT_EQ(ini.ReadInteger("DATASTS", "STATUS", 0), kStatusDamaged);
    EXPECT_EQ(ini.ReadInteger("DATASTS", "OPCODE", 0), kOperatorCode);
    EXPECT_EQ(Info(1).STATUS, kStatusDamaged);
    EXPECT_FALSE(dm_->IBTransactionDEF.InTransaction());

    // A sound one is left as it was, and resets the flag.
    messages_.shown.clear();
    EXPECT_EQ(DataCheck(*dm_, "", DataFolder(0), false), 1);
    EXPECT_FALSE(DamagedDataFlag());
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(IniOf(0)));
}

TEST_F(DataListLinksTest, SilentCheckStillMarksAndAMissingSystemDatabaseDoesNotStopTheFileMark) {
    DamageDataset(0);
    // The system database is not connected: the list cannot be marked.
    EXPECT_EQ(DataCheck(*dm_, "", DataFolder(0), true), 0);
    EXPECT_TRUE(messages_.shown.empty());
    const platform::TIniFile ini(IniOf(0));
    EXPECT_EQ(ini.ReadInteger("DATASTS", "STATUS", 0), kStatusDamaged);
}

TEST_F(DataListLinksTest, AStandAloneHostNameIsNeverAskedOverTheNetwork) {
    // Start-up remembers the computer name as the host; in stand-alone kind
    // there is no server to validate with (here: nothing listens on port 1),
    // and a sound dataset stays sound.
    EXPECT_EQ(DataCheck(*dm_, "localhost/1", DataFolder(0), false), 1);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DataListLinksTest, WorkingCopyFolderFindsTheEntryItWasTakenFrom) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    ExecSystem(
        "INSERT INTO DATALIST (REC, GROUPID, PASNAME, ENTTEXT, NETDRIVE, KYOYULOCK) "
        "VALUES (7, 10000, '//share/quorvelzaimu/data/0015', 'shared', 1, 1)");
    TDataSentakuListCtl list(*dm_);
    TDataListRec entry;
    entry.PASNAME = platform::JoinRemotePath(SystemFolder(), "0007");
    ASSERT_TRUE(list.GetDataListRecord(TDataSentakuListCtl::TFind::ByPath, entry, true));
    EXPECT_EQ(entry.REC, 7);
    EXPECT_EQ(entry.ENTTEXT, "shared");
    EXPECT_EQ(entry.NETDRIVE, 1);
    EXPECT_EQ(entry.PASNAME, "//share/quorvelzaimu/data/0015");
    EXPECT_EQ(entry.LocalPath, platform::JoinRemotePath(SystemFolder(), "0007"));

    // A folder nobody registered reads as a cleared, unregistered entry.
    TDataListRec unknown;
    unknown.PASNAME = platform::JoinRemotePath(SystemFolder(), "0008");
    unknown.ENTTEXT = "left over";
    EXPECT_FALSE(list.GetDataListRecord(TDataSentakuListCtl::TFind::ByPath, unknown, true));
    EXPECT_EQ(unknown.REC, 0);
    EXPECT_EQ(unknown.NENDO, 1);
    EXPECT_EQ(unknown.ENTTEXT, "");
    EXPECT_EQ(unknown.LocalPath, platform::JoinRemotePath(SystemFolder(), "0008"));
}

TEST_F(DataListLinksTest, ServerKindWritesNothingIntoASlotAnotherFolderHasTaken) {
    db::SetConnectKind(db::kConnectClientServer);
    db::SystemDef().ServerHost = "127.0.0.1";
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    TDataSentakuListCtl list(*dm_);
    TDataListRec entry;
    entry.REC = 2;
    ASSERT_TRUE(list.GetDataListRecord(TDataSentakuListCtl::TFind::ByKey, entry, true));
    EXPECT_EQ(entry.PASNAME, DataFolder(1));
    ExecSystem("UPDATE DATALIST SET PASNAME='/somebody/else' WHERE REC=2");
    entry.ENTTEXT = "mine";
    EXPECT_TRUE(list.UpdateDataListRecord(entry, true));
    EXPECT_EQ(QuerySystem("SELECT PASNAME,ENTTEXT FROM DATALIST WHERE REC=2"),
              (Rows{{"/somebody/else", sample::ProfileOf(sample::CompanyKind::MedicalCorporation).listName}}));

    // An entry without a number or a folder is refused.
    TDataListRec blank = entry;
    blank.PASNAME = "　 ";
    EXPECT_FALSE(list.UpdateDataListRecord(blank, true));
    blank = entry;
    blank.REC = 0;
    EXPECT_FALSE(list.UpdateDataListRecord(blank, true));
}

TEST_F(DataListLinksTest, ServerKindReadsTheLockFromTheListAndTheStateFromTheServer) {
    db::SetConnectKind(db::kConnectClientServer);
    db::SystemDef().ServerHost = "127.0.0.1";  // local paths, the engine in this process
    ExecSystem("UPDATE DATALIST SET DATALOCK=10 WHERE REC=2");
    TDataInfomation info(*dm_);
    TDataInfomationRec rec;

    // Locked by operator 10 of the group.
    ASSERT_TRUE(info.ReadIniFile("", DataFolder(1), rec));
    EXPECT_EQ(rec.STATUS, kStatusDataLocked);
    EXPECT_EQ(rec.OPCODE, kOperatorCode);
    EXPECT_FALSE(rec.OPERATOR.empty());
    EXPECT_EQ(rec.SHOUGOU, sample::ProfileOf(sample::CompanyKind::MedicalCorporation).shougou);
    // The system database was connected for the question only.
    EXPECT_FALSE(dm_->IBDatabaseDEF.Connected());

    // Not locked: described from the dataset, attached by nobody.
    ASSERT_TRUE(info.ReadIniFile("", DataFolder(0), rec));
    EXPECT_EQ(rec.STATUS, kStatusNormal);
    EXPECT_EQ(rec.SHOUGOU, sample::ProfileOf(sample::CompanyKind::Corporation).shougou);
    EXPECT_FALSE(dm_->IBDatabaseDAT.Connected());
    EXPECT_FALSE(std::filesystem::exists(IniOf(0)));  // no file in these kinds

    // Gone: state 0, and the data module said why it could not open it.
    const std::filesystem::path gone = Folder() / "books" / "data" / "0009";
    std::filesystem::create_directories(gone);
    ASSERT_TRUE(info.ReadIniFile("", gone.string(), rec));
    EXPECT_EQ(rec.STATUS, kStatusNone);
    EXPECT_FALSE(messages_.shown.empty());
}

}  // namespace
}  // namespace rendo::datasel::testing
