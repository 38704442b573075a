// ctest-labels: db
// The balance engine's reader on a corporation's sample books, on the
// embedded engine: the name lookups with their values as parameters, and a
// failed load reported and refused.
#include <unistd.h>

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

// The process id in the name keeps two runs started side by side from deleting each other's books.
fs::path Folder() { return fs::path(RENDO_TEST_TMP) / ("balance-dataset-source-" + std::to_string(::getpid())); }

// Answers every message with Ok at once, so a load that reports a failure carries on without a
// user. Text and icon are pushed in the same call, so shown[i] and icons[i] belong to one message.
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

// The books are built once and every test opens the same database file, so a test that adds rows
// or renames a column has to undo that itself. The system definition, the prog folder, the
// recorder and the data module are new for each test.
class DatasetBalanceSourceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::remove_all(Folder());
        sample::SampleOptions options;
        options.operatorPassword = "sample";
        sample::BuildSampleCompany(Folder() / "books", sample::CompanyKind::Corporation, options);
    }
    static void TearDownTestSuite() { fs::remove_all(Folder()); }

    // The system definition is reset before the folders are set in it, as a reset afterwards would
    // drop them. The prog folder is emptied so that a report found there was written by the
    // running test, and the recorder is installed before the data module exists, so that messages
    // from opening are caught too.
    void SetUp() override {
        db::ResetSystemDef();
        fs::remove_all(Folder() / "prog");
        fs::create_directories(Folder() / "prog");
        db::SystemDef().ProgramParentDir = (Folder() / "prog").string();
        db::SystemDef().LogDir = (Folder() / "prog").string();
        db::SetMessageService(&messages_);
        dm_ = std::make_unique<db::TDM>();
        db::fb::TIBDatabase& d = dm_->IBDatabaseDAT;
        d.SetDatabaseName((Folder() / "books" / sample::kCompanyDatabaseFile).string());
        d.Params() = {"user_name=QUORVEL", "password=unused", "lc_ctype=SJIS_0208"};
        d.SetSQLDialect(3);
        d.Open();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without the dataset information.
        ASSERT_TRUE(dm_->fnGetAccInfo());
        // The database outlives the test, so rows left by the test before are removed ahead of the
        // inserts.
        Exec("DELETE FROM ACCTOTALNAME WHERE KGROUP IN ('5900', '7300')");
        Exec(
            "INSERT INTO ACCTOTALNAME (KGROUP, MB_JIGYOU, PLUSNAME, MINUSNAME, MODIFY) "
            "VALUES ('5900', 0, '売上総利益', '売上総損失', 1)");
        // The stored 17 is 16 + 1: a lookup for kind 16 must find this row although the numbers
        // differ, and one for 8 must not.
        Exec(
            "INSERT INTO ACCTOTALNAME (KGROUP, MB_JIGYOU, PLUSNAME, MINUSNAME, MODIFY) "
            "VALUES ('7300', 17, '経常利益', '経常損失', 1)");
    }
    // The data module goes first, while the recorder is still installed. The service pointer is
    // then cleared before messages_ is destroyed and would leave it dangling.
    void TearDown() override {
        dm_.reset();
        db::SetMessageService(nullptr);
        db::ResetSystemDef();
    }

    // Runs one statement in a transaction of its own and commits it, so that the data module's
    // transactions can see the result. The inner block destroys the query before the transaction
    // it refers to is committed.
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
    // A file that does not exist reads as an empty string, which the tests use to check that no
    // report was written. Binary mode keeps the line ends as they are on disk.
    static std::string ReadFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Declared before dm_, and so destroyed after it.
    Recording messages_;
    std::unique_ptr<db::TDM> dm_;
};

// The lookup starts IBTransactionDAT itself when it is idle, keeps it open from one Find to the
// next and ends it in Finish.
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
    // Pasted into the statement, this text would close a bracket and add a condition that is true
    // for every row; as a value it matches no group.
    EXPECT_FALSE(names->FindMb("7300') OR (1=1", 16).has_value());
    EXPECT_TRUE(dm_->IBTransactionDAT.InTransaction());
    names->Finish();
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
    EXPECT_TRUE(messages_.shown.empty());
}

// Finish may end only a transaction that the lookup started. Ending the caller's would cut that
// caller's work in two.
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
    // Falls back to an empty code when the books have no such account, so the check holds either
    // way.
    EXPECT_EQ(info.NotesReceivableCode, notes != nullptr ? notes->KCODE : std::string());
}

TEST_F(DatasetBalanceSourceTest, AFailedLoadIsReportedRolledBackAndRefused) {
    // Two openings whose sum no amount can hold make the statement-item
    // procedure fail on the server.
    Exec("INSERT INTO EXTERKS (REC, KGROUP, SUBREC, KNAME1) VALUES (990, '1110', 99, 'big')");
    Exec(
        "INSERT INTO KAMOKUMST (KCODE, KNAME, EXT1_KS, GROUPM1, GROUPM2, BPFLG, DAC) "
        "VALUES ('X1', 'big1', 990, '1110', '1110', 'B', 1)");
    Exec(
        "INSERT INTO KAMOKUMST (KCODE, KNAME, EXT1_KS, GROUPM1, GROUPM2, BPFLG, DAC) "
        "VALUES ('X2', 'big2', 990, '1110', '1110', 'B', 1)");
    // Each opening can be stored, so the inserts succeed; the failure comes only when the two are
    // added to 1,800,000,000,000,000.
    Exec("INSERT INTO KAMOKU_SZ (KCODE, KAISIZAN) VALUES ('X1', 900000000000000)");
    Exec("INSERT INTO KAMOKU_SZ (KCODE, KAISIZAN) VALUES ('X2', 900000000000000)");
    // The destructor runs the undo even when an ASSERT leaves the test early. It is declared
    // before the source, so the source is gone by then.
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[this] {
        // Deletes in the reverse order of the inserts, the rows that use a code before the row
        // that defines it.
        Exec("DELETE FROM KAMOKU_SZ WHERE KCODE IN ('X1', 'X2')");
        Exec("DELETE FROM KAMOKUMST WHERE KCODE IN ('X1', 'X2')");
        Exec("DELETE FROM EXTERKS WHERE REC=990");
    }};
    TDatasetBalanceSource source(*dm_);
    dm_->IBTransactionDATSS.StartTransaction();  // left over from an earlier run
    EXPECT_THROW(source.ReadTrialBalanceRows(1), EBalanceError);
    // Holds for the leftover transaction as well as for the load's own work: neither may stay
    // open.
    EXPECT_FALSE(dm_->IBTransactionDATSS.InTransaction());
    ASSERT_EQ(messages_.shown.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // message breaks its lines with \r, the report file with \n.
    EXPECT_EQ(messages_.shown[0].rfind("試算表読込\r", 0), 0u) << messages_.shown[0];
    EXPECT_EQ(messages_.icons[0], db::MsgIcon::Error);
    const std::string report = ReadFile(Folder() / "prog" / "FB_ERROR.TXT");
    EXPECT_EQ(report.rfind("試算表読込\n", 0), 0u) << report;
    EXPECT_NE(report.find("DatabaseName["), std::string::npos);
    EXPECT_FALSE(ReadFile(Folder() / "prog" / "FB_ERROR.LOG").empty());
}

TEST_F(DatasetBalanceSourceTest, AColumnTheLoadNeedsMissingIsShownAsACommaMessage) {
    // A rename keeps the column's data, so renaming it back restores the table in full.
    Exec("ALTER TABLE ACCTOTALNAME ALTER COLUMN KESKUBUN TO KESKUBUN_GONE");
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[this] { Exec("ALTER TABLE ACCTOTALNAME ALTER COLUMN KESKUBUN_GONE TO KESKUBUN"); }};
    TDatasetBalanceSource source(*dm_);
    EXPECT_THROW(source.ReadTrialBalanceRows(0), EBalanceError);
    EXPECT_FALSE(dm_->IBTransactionDATSS.InTransaction());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].rfind("試算表読込\r", 0), 0u) << messages_.shown[0];
    EXPECT_NE(messages_.shown[0].find("KESKUBUN"), std::string::npos) << messages_.shown[0];
    // Unlike the failed procedure above, a missing column leaves no engine report.
    EXPECT_TRUE(ReadFile(Folder() / "prog" / "FB_ERROR.TXT").empty());
}

TEST_F(DatasetBalanceSourceTest, AFailedNameLookupIsReportedAndTravelsOn) {
    // A column the lookup needs goes missing for the length of the test.
    Exec("ALTER TABLE ACCTOTALNAME ALTER COLUMN MODIFY TO MODIFY_GONE");
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[this] { Exec("ALTER TABLE ACCTOTALNAME ALTER COLUMN MODIFY_GONE TO MODIFY"); }};
    TDatasetBalanceSource source(*dm_);
    {
        // The profit lines of the general layout: logged, no message of its own.
        std::unique_ptr<ITotalNameLookup> names = source.OpenTotalNames();
        EXPECT_THROW(names->Find("5900"), db::fb::EIBError);
    }
    // Nobody called Finish, yet the failed lookup left no transaction open.
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
    EXPECT_TRUE(messages_.shown.empty());
    const std::string log = ReadFile(Folder() / "prog" / "ErrFbAccess.log");
    EXPECT_NE(log.find("pcBalanceSheet_Calcu"), std::string::npos) << log;

    // The medical names: shown with the engine's report.
    std::unique_ptr<ITotalNameLookup> names = source.OpenTotalNames();
    EXPECT_THROW(names->FindMb("7300", 16), db::fb::EIBError);
    // Checked while the lookup still exists, so it is the failing call that ends the transaction
    // and not the destructor.
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
    // The count is for the whole test: the failed Find above added nothing to it.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].rfind("合計名称読込\r", 0), 0u) << messages_.shown[0];
}

}  // namespace
}  // namespace rendo::balance
