// ctest-labels: db
// The balance engine's reader on a corporation's sample books, on the
// embedded engine: the name lookups with their values as parameters, and a
// failed load reported and refused.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "balance/BalanceError.h"
#include "balance/DatasetBalanceSource.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "sample/SampleBooks.h"

namespace rendo::balance {
namespace {

namespace fs = std::filesystem;
using db::fb::TIBSQL;
using db::fb::TIBTransaction;
using db::fb::TTransactionKind;

fs::path Folder() { return fs::path(RENDO_TEST_TMP) / "balance-dataset-source"; }

class Recording final : public db::IMessageService {
public:
    db::MsgAnswer Show(std::string_view text, db::MsgIcon icon, db::MsgButtons, std::string_view) override {
        shown.emplace_back(text);
        icons.push_back(icon);
        return db::MsgAnswer::Ok;
    }
    std::vector<std::string> shown;
    std::vector<db::MsgIcon> icons;
};

class DatasetBalanceSourceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::remove_all(Folder());
        sample::SampleOptions options;
        options.operatorPassword = "sample";
        sample::BuildSampleCompany(Folder() / "books", sample::CompanyKind::Corporation, options);
    }
    static void TearDownTestSuite() { fs::remove_all(Folder()); }

    void SetUp() override {
        db::ResetSystemDef();
        fs::remove_all(Folder() / "prog");
        fs::create_directories(Folder() / "prog");
        db::SystemDef().ProgramParentDir = (Folder() / "prog").string();
        db::SetMessageService(&messages_);
        dm_ = std::make_unique<db::TDM>();
        db::fb::TIBDatabase& d = dm_->IBDatabaseDAT;
        d.SetDatabaseName((Folder() / "books" / sample::kCompanyDatabaseFile).string());
        d.Params() = {"user_name=QUORVEL", "password=unused", "lc_ctype=SJIS_0208"};
        d.SetSQLDialect(3);
        d.Open();
        ASSERT_TRUE(dm_->fnGetAccInfo());
        Exec("DELETE FROM ACCTOTALNAME WHERE KGROUP IN ('5900', '7300')");
        Exec("INSERT INTO ACCTOTALNAME (KGROUP, MB_JIGYOU, PLUSNAME, MINUSNAME, MODIFY) "
             "VALUES ('5900', 0, '売上総利益', '売上総損失', 1)");
        Exec("INSERT INTO ACCTOTALNAME (KGROUP, MB_JIGYOU, PLUSNAME, MINUSNAME, MODIFY) "
             "VALUES ('7300', 17, '経常利益', '経常損失', 1)");
    }
    void TearDown() override {
        dm_.reset();
        db::SetMessageService(nullptr);
        db::ResetSystemDef();
    }

    void Exec(std::string_view sql) {
        TIBTransaction tr(dm_->IBDatabaseDAT, TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        {
            TIBSQL q(dm_->IBDatabaseDAT, tr);
            q.SetSQL(sql);
            q.ExecQuery();
            q.Close();
        }
        tr.Commit();
    }
    bool HasProcedure(std::string_view name) {
        TIBTransaction tr(dm_->IBDatabaseDAT, TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        TIBSQL q(dm_->IBDatabaseDAT, tr);
        q.SetSQL("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME=:N");
        q.ParamByName("N").AsString(name);
        q.ExecQuery();
        const bool found = q.Fields(0).AsInteger() > 0;
        q.Close();
        tr.Commit();
        return found;
    }
    static std::string ReadFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    Recording messages_;
    std::unique_ptr<db::TDM> dm_;
};

TEST_F(DatasetBalanceSourceTest, TotalNamesAreLookedUpWithTheGroupAsAValue) {
    TDatasetBalanceSource source(*dm_);
    ASSERT_FALSE(dm_->IBTransactionDAT.InTransaction());
    std::unique_ptr<ITotalNameLookup> names = source.OpenTotalNames();
    const auto found = names->Find("5900");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->MINUSNAME, "売上総損失");
    EXPECT_EQ(found->MODIFY, 1);
    // A quote in the group is a value like any other, never SQL.
    EXPECT_FALSE(names->Find("5900' OR '1'='1").has_value());
    EXPECT_FALSE(names->Find("0000").has_value());

    const auto medical = names->FindMb("7300", 16);
    ASSERT_TRUE(medical.has_value());
    EXPECT_EQ(medical->PLUSNAME, "経常利益");
    EXPECT_FALSE(names->FindMb("7300", 8).has_value());
    EXPECT_FALSE(names->FindMb("7300') OR (1=1", 16).has_value());
    EXPECT_TRUE(dm_->IBTransactionDAT.InTransaction());
    names->Finish();
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DatasetBalanceSourceTest, LookupsLeaveATransactionTheCallerStartedOpen) {
    dm_->IBTransactionDAT.StartTransaction();
    TDatasetBalanceSource source(*dm_);
    std::unique_ptr<ITotalNameLookup> names = source.OpenTotalNames();
    EXPECT_TRUE(names->FindMb("7300", 16).has_value());
    names->Finish();
    EXPECT_TRUE(dm_->IBTransactionDAT.InTransaction());
    dm_->IBTransactionDAT.Commit();
}

TEST_F(DatasetBalanceSourceTest, DatasetInformationComesFromTheOpenDataset) {
    const TDatasetBalanceSource source(*dm_);
    const TBalanceDataInfo& info = source.DataInfo();
    EXPECT_EQ(info.DATATYPE, 1);
    EXPECT_FALSE(info.MedicalMode);
    EXPECT_EQ(info.KAISINO, dm_->AccInf.KAISINO);
    EXPECT_EQ(info.KIMATU, dm_->AccInf.KIMATU);
    const db::TACCINF::TFixedAccount* notes = dm_->AccInf.FindFixedAccount("受取手形");
    EXPECT_EQ(info.NotesReceivableCode, notes != nullptr ? notes->KCODE : std::string());
}

TEST_F(DatasetBalanceSourceTest, AFailedLoadIsReportedRolledBackAndRefused) {
    // The statement-item procedure is what fails here.
    if (HasProcedure("SP_SISANHYO_KESSAN")) Exec("DROP PROCEDURE SP_SISANHYO_KESSAN");
    TDatasetBalanceSource source(*dm_);
    dm_->IBTransactionDATSS.StartTransaction();  // left over from an earlier run
    EXPECT_THROW(source.ReadTrialBalanceRows(1), EBalanceError);
    EXPECT_FALSE(dm_->IBTransactionDATSS.InTransaction());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].rfind("試算表読込\r", 0), 0u) << messages_.shown[0];
    EXPECT_EQ(messages_.icons[0], db::MsgIcon::Error);
    const std::string report = ReadFile(Folder() / "prog" / "FB_ERROR.TXT");
    EXPECT_NE(report.find("試算表読込"), std::string::npos);
    EXPECT_NE(report.find("SP_SISANHYO_KESSAN"), std::string::npos);
    EXPECT_FALSE(ReadFile(Folder() / "prog" / "FB_ERROR.LOG").empty());
}

}  // namespace
}  // namespace rendo::balance
