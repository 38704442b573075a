// ctest-labels: cs db
// The data list's links over TCP, on the private test server that
// scripts/test starts (RENDO_FB_SERVER, RENDO_FB_USER, RENDO_FB_PASSWORD):
// no information file in the client/server kind, the list entry refreshed
// on close, the look-ups answered by the server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DataselFixture.h"
#include "ServerFolder.h"
#include "datasel/DataInfoLink.h"
#include "datasel/DataInfomation.h"
#include "datasel/DataListKey.h"
#include "datasel/DataListMaintenance.h"
#include "datasel/DataListRec.h"
#include "datasel/DataSentakuListCtl.h"
#include "db/SystemDef.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"

namespace rendo::datasel::testing {
namespace {

namespace fb = db::fb;

class DataListServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* server = std::getenv("RENDO_FB_SERVER");
        const char* user = std::getenv("RENDO_FB_USER");
        const char* password = std::getenv("RENDO_FB_PASSWORD");
        if (!server || !*server || !user || !password)
            GTEST_SKIP() << "RENDO_FB_SERVER is not set: the private Firebird server could not be started";
        server_ = server;
        user_ = user;
        password_ = password;

        // The server runs on this machine: the folders it writes into are ours.
        folder_ = TestFolder();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "log");
        // The server creates files, not folders.
        std::filesystem::create_directories(folder_ / "books" / "data" / "0001");
        sample::SampleOptions options;
        options.server = server_;
        options.user = user_;
        options.password = password_;
        options.groupId = kGroupNo;
        options.operatorCode = kOperatorLoginCode;
        options.operatorPassword = std::string("datasel-cs-pw");
        books_ = sample::BuildSampleBooks(rendo::testing::ServerFolderOf(folder_ / "books"),
                                          {sample::CompanyKind::Corporation}, options);

        db::ResetSystemDef();
        db::ResetFatalDbError();
        db::SetTerminateHandler([] { ADD_FAILURE() << "the program was asked to end"; });
        db::SetMessageService(&messages_);
        db::TSystemDef& sd = db::SystemDef();
        sd.GroupNo = kGroupNo;
        sd.LocalDataDir = books_.systemFolder.string();
        sd.DataPath = Dataset();
        sd.ServerHost = server_;
        sd.DbUser = user_;
        sd.DbPassword = password_;
        sd.LogDir = (folder_ / "log").string();
        sd.ComputerName = "TESTPC";
        sd.OperatorCode = kOperatorCode;
        sd.OperatorName = std::string(kOperatorName);
        db::SetConnectKind(db::kConnectClientServer);
        dm_ = std::make_unique<db::TDM>();
        InstallDataListLinks(*dm_);
    }
    void TearDown() override {
        if (dm_) RemoveDataListLinks(*dm_);
        dm_.reset();
        db::SetMessageService(nullptr);
        db::SetTerminateHandler(nullptr);
        db::ResetSystemDef();
    }

    std::string Dataset() const { return books_.datasets.at(0).folder.string(); }

    // A statement on the system database through the server.
    std::vector<std::string> SystemRow(std::string_view sql) {
        fb::TIBDatabase sys;
        sys.SetDatabaseName(server_ + ":" + books_.systemFolder.string() + "/xraccdef.fdb");
        sys.Params() = {"user_name=" + user_, "password=" + password_, "lc_ctype=SJIS_0208"};
        sys.Open();
        fb::TIBTransaction tr(sys, fb::TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        fb::TIBSQL q(sys, tr);
        q.SetSQL(sql);
        q.ExecQuery();
        std::vector<std::string> row;
        if (!q.Eof()) {
            for (std::size_t i = 0; i < q.FieldCount(); ++i) row.push_back(q.Fields(i).AsString());
        }
        q.Close();
        tr.Commit();
        sys.Close();
        return row;
    }

    std::string server_, user_, password_;
    std::filesystem::path folder_;
    sample::SampleBooks books_;
    std::unique_ptr<db::TDM> dm_;
    RecordingMessages messages_;
};

TEST_F(DataListServerTest, CloseRefreshesTheListEntryAndWritesNoInformationFile) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    SystemRow("UPDATE DATALIST SET ENTTEXT='old', SHOUGOU='old' WHERE REC=1");
    ASSERT_TRUE(dm_->fnAccDatConnected("", "", true));
    dm_->AccDatDisconnect("", true, true);
    const sample::CompanyProfile p = sample::ProfileOf(sample::CompanyKind::Corporation);
    EXPECT_EQ(SystemRow("SELECT ENTTEXT,SHOUGOU FROM DATALIST WHERE REC=1"),
              (std::vector<std::string>{p.listName, p.shougou}));
    EXPECT_FALSE(std::filesystem::exists(Dataset() + "/xracc.ini"));
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text << messages_.shown.front().detail;
}

TEST_F(DataListServerTest, TheServerAnswersTheKeyAndTheState) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    EXPECT_EQ(FindDataListKey(*dm_, Dataset()).REC, 1);
    EXPECT_EQ(FindDataListKey(*dm_, (folder_ / "books" / "data" / "0002").string()).REC, 0);

    // A data lock in the list is the answer, without asking the server.
    TDataInfomation info(*dm_);
    TDataInfomationRec rec;
    SystemRow("UPDATE DATALIST SET DATALOCK=10 WHERE REC=1");
    ASSERT_TRUE(info.ReadIniFile("", Dataset(), rec));
    EXPECT_EQ(rec.STATUS, kStatusDataLocked);
    EXPECT_EQ(rec.OPCODE, kOperatorCode);
    EXPECT_EQ(rec.SHOUGOU, sample::ProfileOf(sample::CompanyKind::Corporation).shougou);
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text << messages_.shown.front().detail;

    // Without a lock the dataset describes itself; whether anybody has it
    // attached only an administrator of the server may ask, and a refusal
    // is said, not passed over.
    SystemRow("UPDATE DATALIST SET DATALOCK=0 WHERE REC=1");
    ASSERT_TRUE(info.ReadIniFile("", Dataset(), rec));
    EXPECT_EQ(rec.SHOUGOU, sample::ProfileOf(sample::CompanyKind::Corporation).shougou);
    if (!messages_.shown.empty()) {
        EXPECT_EQ(messages_.shown.front().text.rfind("データベースの使用情報の取得に失敗しました。", 0), 0u)
            << messages_.shown.front().text;
    } else {
        EXPECT_EQ(rec.STATUS, kStatusNormal);
    }
}

TEST_F(DataListServerTest, TheListIsReadRenumberedRefreshedAndRenamedOverTheServer) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    const sample::CompanyProfile p = sample::ProfileOf(sample::CompanyKind::Corporation);
    // Entry 1 taken out, renamed in the list only; an unnamed slot above the
    // list's capacity (120).
    SystemRow("UPDATE DATALIST SET KYOYULOCK=1, SHOUGOU='old' WHERE REC=1");
    SystemRow("INSERT INTO DATALIST (REC, GROUPID, PASNAME) VALUES (130, 10000, '/nowhere/0130')");

    TDataSentakuListCtl list(*dm_);
    // The shared filter does not apply to a server's list.
    ASSERT_TRUE(list.Execute(1, 2, "", false));
    ASSERT_EQ(list.Parents().size(), 2u);
    EXPECT_EQ(list.Parents()[0].Rec.REC, 1);
    EXPECT_EQ(list.Parents()[1].Rec.REC, 130);

    TDataSentakuRecArray rows = list.Parents();
    std::size_t asked = 0;
    EXPECT_TRUE(RefreshDataList(*dm_, list, rows, [&](std::size_t) { return ++asked > 0; }));
    EXPECT_EQ(asked, 2u);
    EXPECT_EQ(rows[1].Rec.REC, 121);
    EXPECT_EQ(SystemRow("SELECT REC FROM DATALIST WHERE PASNAME='/nowhere/0130'"), (std::vector<std::string>{"121"}));
    EXPECT_EQ(SystemRow("SELECT SHOUGOU FROM DATALIST WHERE REC=1"), (std::vector<std::string>{p.shougou}));

    TStoreNameRequest request;
    request.Name = "サーバー上の名前";
    request.StateIsFree = true;
    ASSERT_TRUE(StoreDataListName(*dm_, list, rows[0].Rec, request));
    EXPECT_EQ(SystemRow("SELECT ENTTEXT FROM DATALIST WHERE REC=1"), (std::vector<std::string>{"サーバー上の名前"}));
    EXPECT_FALSE(std::filesystem::exists(Dataset() + "/xracc.ini"));
}

// Over the server the refresh takes what the server describes. A row whose
// database file the server does not have becomes an empty slot, as on this
// computer, without a connection failure for it; a damage mark stays. No
// information file is written.
TEST_F(DataListServerTest, ARefreshOverTheServerEmptiesARowWhoseDatasetIsGone) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    const sample::CompanyProfile p = sample::ProfileOf(sample::CompanyKind::Corporation);
    const std::string gone = (folder_ / "books" / "data" / "0002").string();
    SystemRow("UPDATE DATALIST SET SHOUGOU='old', NENDO=0, DATA_STATUS=1 WHERE REC=1");
    SystemRow("INSERT INTO DATALIST (REC, GROUPID, PASNAME, ENTTEXT, SHOUGOU, NENDO, DATACODE) VALUES (2, 10000, '" +
              gone + "', '消えた会社', '消えた会社', 7, '0002')");

    TDataSentakuListCtl list(*dm_);
    ASSERT_TRUE(list.Execute(0, 1, "", false));
    TDataSentakuRecArray rows = list.Parents();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(RefreshDataList(*dm_, list, rows, nullptr));

    const std::vector<std::string> refreshed =
        SystemRow("SELECT SHOUGOU, DATA_STATUS, NENDO FROM DATALIST WHERE REC=1");
    ASSERT_EQ(refreshed.size(), 3u);
    EXPECT_EQ(refreshed[0], p.shougou);
    EXPECT_EQ(refreshed[1], "1");
    EXPECT_NE(refreshed[2], "0");
    EXPECT_EQ(rows[0].Rec.SHOUGOU, p.shougou);
    // The slot keeps its number and folder.
    EXPECT_EQ(SystemRow("SELECT ENTTEXT, SHOUGOU, NENDO, DATACODE, PASNAME FROM DATALIST WHERE REC=2"),
              (std::vector<std::string>{"", "", "1", "", gone}));
    EXPECT_EQ(rows[1].Rec.ENTTEXT, "");
    EXPECT_EQ(rows[1].Rec.REC, 2);
    EXPECT_FALSE(std::filesystem::exists(Dataset() + "/xracc.ini"));
    EXPECT_FALSE(std::filesystem::exists(gone));
    // Nothing was opened for the row that is gone; only the refusal of the
    // usage information may be said (see above).
    for (const auto& m : messages_.shown) {
        EXPECT_EQ(m.text.rfind("データベースの使用情報の取得に失敗しました。", 0), 0u) << m.text << "\n" << m.detail;
    }
}

}  // namespace
}  // namespace rendo::datasel::testing
