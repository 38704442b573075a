// ctest-labels: db
// The profit-appropriation statement collected from the settings of a
// medical corporation's sample books, on the embedded engine.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "balance/AccountConstants.h"
#include "balance/Balance.h"
#include "corptax/RiekiSyobunKeisansyo.h"
#include "corptax/RiekiSyobunKeisansyoTexts.h"
#include "db/Currency.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/fb/EIBError.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "export/XMLSaveDoc.h"
#include "sample/SampleBooks.h"

namespace rendo::corptax {
namespace {

namespace fs = std::filesystem;
namespace t = riekisyobun;
using db::Currency;
using db::fb::TIBSQL;
using db::fb::TIBTransaction;
using db::fb::TTransactionKind;

// One folder per process: CTest may run the cases of this file side by side.
fs::path Folder() { return fs::path(RENDO_TEST_TMP) / ("corptax-appropriation-" + std::to_string(getpid())); }

// Flattens an element and all below it into one line, so a whole statement can be compared as a
// string. Attributes and children keep document order, which makes the order part of what is
// tested. An element with a text gives Item[Label=x]="5", one with neither text nor child elements
// gives its bare name.
std::string Render(const pugi::xml_node& node) {
    std::string s = node.name();
    for (const pugi::xml_attribute& a : node.attributes()) s += std::string("[") + a.name() + "=" + a.value() + "]";
    std::string children;
    for (const pugi::xml_node& c : node.children()) {
        // Text nodes are children too in pugixml. Without the type check they would be rendered as
        // nameless elements, and a leaf would never reach the text branch below.
        if (c.type() == pugi::node_element) children += (children.empty() ? "" : " ") + Render(c);
    }
    // Child elements win over text: an element holding both shows its children and drops the text.
    if (!children.empty()) return s + "(" + children + ")";
    const std::string text = node.text().get();
    return text.empty() ? s : s + "=\"" + text + "\"";
}

// Writes the value into a fresh document under REPORT/DATA and renders the first thing found below
// DATA. The empty TXmlNode passed as parent puts DATA under the root, as the path read back on the
// last line shows.
std::string Written(const TRiekiSyobunKeisansyoItemValue& value) {
    exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("REPORT", "");
    WriteAppropriation(doc, doc.AddElement(exp::TXmlNode{}, "DATA"), value);
    return Render(doc.Document().child("REPORT").child("DATA").first_child());
}

// The sample books are built once for the suite, since that is the costly part, while the data
// module is opened anew for each test. What a test commits stays in the database for the next one,
// so SetUp has to clear the settings and a test that alters a table has to put it back.
class AppropriationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A run that was cut short may have left a folder under the same process id, so it is
        // removed before building.
        fs::remove_all(Folder());
        sample::SampleOptions options;
        options.operatorPassword = "sample";
        sample::BuildSampleCompany(Folder(), sample::CompanyKind::MedicalCorporation, options);
    }
    static void TearDownTestSuite() { fs::remove_all(Folder()); }

    void SetUp() override {
        // The service is installed before the data module exists and, in TearDown, removed after
        // the module is gone. A message raised while opening or closing the database is thus
        // caught as a failure too.
        db::SetMessageService(&messages_);
        dm_ = std::make_unique<db::TDM>();
        db::fb::TIBDatabase& d = dm_->IBDatabaseDAT;
        d.SetDatabaseName((Folder() / sample::kCompanyDatabaseFile).string());
        d.Params() = {"user_name=QUORVEL", "password=unused", "lc_ctype=SJIS_0208"};
        d.SetSQLDialect(3);
        d.Open();
        ASSERT_TRUE(dm_->fnGetAccInfo());
        // Both setting groups are emptied, so a test starts like a dataset in which they were
        // never stored. Values put in by a test are then the only ones that differ from the
        // defaults.
        Exec("DELETE FROM SISETREG WHERE RGROUP=:G", [](TIBSQL& q) { q.ParamByName("G").AsString(t::kSisetGroup); });
        Exec("DELETE FROM ACCREG WHERE AGROUP=:G", [](TIBSQL& q) { q.ParamByName("G").AsString(t::kAccRegGroup); });
    }
    void TearDown() override {
        dm_.reset();
        db::SetMessageService(nullptr);
    }

    // Runs one statement in a transaction of its own and commits it before returning, so the rows
    // are there for whatever transaction MakeAppropriation uses. The bind callback is optional and
    // is called between SetSQL and ExecQuery, when the parameters exist but the statement has not
    // run.
    void Exec(std::string_view sql, const std::function<void(TIBSQL&)>& bind = {}) {
        TIBTransaction tr(dm_->IBDatabaseDAT, TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        {
            // The inner block destroys the query before the commit, so no statement is left
            // hanging on a finished transaction.
            TIBSQL q(dm_->IBDatabaseDAT, tr);
            q.SetSQL(sql);
            if (bind) bind(q);
            q.ExecQuery();
            q.Close();
        }
        tr.Commit();
    }
    // Returns the first field of each row as text. The SQL must contain the parameter :G, because
    // it is bound without a check. Joining key and text in the SELECT, as the callers do, lets one
    // column carry both.
    std::vector<std::string> Column(std::string_view sql, std::string_view group) {
        std::vector<std::string> values;
        TIBTransaction tr(dm_->IBDatabaseDAT, TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        TIBSQL q(dm_->IBDatabaseDAT, tr);
        q.SetSQL(sql);
        q.ParamByName("G").AsString(group);
        for (q.ExecQuery(); !q.Eof(); q.Next()) values.push_back(q.Fields(0).AsString());
        q.Close();
        tr.Commit();
        return values;
    }

    // A facility-statement setting (key given as its format text).
    void PutSiset(std::string_view format, std::string_view type, std::string_view text) {
        // The %d of the format is replaced by 0, so a key text ending in (%d) is stored ending in
        // (0). The format must contain %d, as the position found is used unchecked.
        const std::size_t at = format.find("%d");
        const std::string key = std::string(format.substr(0, at)) + "0" + std::string(format.substr(at + 2));
        // SCODE is stored empty, and the primary key is SCODE, RGROUP and RCODE. Putting the same
        // key twice within one test therefore fails on the insert.
        Exec("INSERT INTO SISETREG (SCODE, RGROUP, RCODE, RTYPE, RTEXT) VALUES ('', :G, :C, :T, :X)", [&](TIBSQL& q) {
            q.ParamByName("G").AsString(t::kSisetGroup);
            q.ParamByName("C").AsString(key);
            q.ParamByName("T").AsString(type);
            q.ParamByName("X").AsString(text);
        });
    }
    void PutAccReg(std::string_view item, std::string_view text) {
        Exec("INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES (:G, :C, '文字', :X)", [&](TIBSQL& q) {
            q.ParamByName("G").AsString(t::kAccRegGroup);
            q.ParamByName("C").AsString(item);
            q.ParamByName("X").AsString(text);
        });
    }

    // No transaction is open when a test calls this, so MakeAppropriation has to open its own and
    // must have ended it on return. A test that holds a transaction itself has to call
    // MakeAppropriation directly, or the check here would fail.
    TRiekiSyobunKeisansyoItemValue Make(Currency u) {
        TRiekiSyobunKeisansyoItemValue v = MakeAppropriation(*dm_, u);
        EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
        return v;
    }

    // Collecting the statement is expected to be silent, so any message fails the test with its
    // text. Ok is returned so that the code under test can go on to its end.
    struct Quiet final : db::IMessageService {
        db::MsgAnswer Show(std::string_view text, db::MsgIcon, db::MsgButtons, std::string_view) override {
            ADD_FAILURE() << "message shown: " << text;
            return db::MsgAnswer::Ok;
        }
    } messages_;
    // Held by pointer so that TearDown can close the database at a chosen moment, before the suite
    // removes the folder with the file.
    std::unique_ptr<db::TDM> dm_;
};

TEST_F(AppropriationTest, NeverStoredSettingsAreCreatedWithTheirDefaults) {
    const TRiekiSyobunKeisansyoItemValue v = Make(Currency::FromUnits(1500000));
    // The dates default to 0 and so appear as empty elements. Officers without names differ by
    // kind: unnamed directors leave nothing behind, while the two auditors each leave an empty
    // Auditors element. The empty lists of reserves and appropriations are left out.
    EXPECT_EQ(Written(v),
              "StatementAppropriationRetainedEarnings(StatementTitle=\"利益\" "
              "StatementAppropriationRetainedEarningsAGMApprovalDate "
              "AppropriationUnappropriatedRetainedEarningsEndYearAbstract("
              "UnappropriatedRetainedEarningsEndYear[Label=当期未処分利益][Amount=1500000]"
              "(Item[Label=当期未処分利益]=\"1500000\")) "
              "StatementAppropriationRetainedEarningsNotesAbstract("
              "DirectorsReportAbstract(DirectorsReportingDate) "
              "AuditorsReportAbstract(AuditorsReportingDate Auditors Auditors)))");
    // The officer titles of the dataset's basic settings.
    EXPECT_EQ(v.Directors[0].Title, "理事長");
    // Index 5 is the last director with a title. Index 6 exists in the array but gets none, so six
    // directors are in use.
    EXPECT_EQ(v.Directors[5].Title, "理事");
    EXPECT_TRUE(v.Directors[6].Title.empty());
    EXPECT_EQ(v.Auditors[1].Title, "監事");

    const std::vector<std::string> siset =
        Column("SELECT RCODE || '=' || RTEXT FROM SISETREG WHERE RGROUP=:G ORDER BY RCODE", t::kSisetGroup);
    // The sums 22 here and 14 below count the rows stored under each group. Adding or dropping a
    // setting that is created on first use changes these numbers.
    EXPECT_EQ(siset.size(), 2u + 6u + 14u);
    const auto has = [](const std::vector<std::string>& rows, std::string_view row) {
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    };
    EXPECT_TRUE(has(siset, "タイトル＋(0)=利益処分（案）"));
    EXPECT_TRUE(has(siset, "利益金処分＋(0)=【利益処分額】"));
    EXPECT_TRUE(has(siset, "積立金取崩３￥(0)=0"));
    EXPECT_TRUE(has(siset, "利益金処分７(0)="));
    // Only the title for the sign at hand is created. The amount is positive, so the ＋ title is
    // stored and the － title is not; the loss test checks the reverse.
    EXPECT_FALSE(has(siset, "タイトル－(0)=損失金処理（案）"));
    const std::vector<std::string> accreg =
        Column("SELECT ACODE || '=' || ATEXT FROM ACCREG WHERE AGROUP=:G", t::kAccRegGroup);
    EXPECT_EQ(accreg.size(), 3u + 6u + 3u + 2u);
    EXPECT_TRUE(has(accreg, "総会年=0"));
    EXPECT_TRUE(has(accreg, "監査日=0"));
    EXPECT_TRUE(has(accreg, "理事６="));

    // The second run reads what the first one stored.
    EXPECT_EQ(Written(Make(Currency::FromUnits(1500000))), Written(v));
}

TEST_F(AppropriationTest, LossWithDefaultSettingsFillsTheDeficitList) {
    // The line keys are shared by both kinds of statement. With -300 the stored 300 goes to
    // DeficitList, whereas the same key with a profit fills AppropriationList, as the tests below
    // show.
    PutSiset(t::kLineAmountKeys[0], "金額", "300");
    PutSiset(t::kLineLabelKeys[0], "文字", "次期繰越損失");
    const TRiekiSyobunKeisansyoItemValue v = Make(Currency::FromUnits(-300));
    EXPECT_EQ(v.StatementTitle, "損失");
    EXPECT_TRUE(v.DeficitList[0].Present);
    EXPECT_FALSE(v.AppropriationList[0].Present);
    const std::string w = Written(v);
    EXPECT_NE(w.find("UnappropriatedRetainedEarningsEndYear[Label=当期未処分利益][Amount=-300]"
                     "(Item[Label=当期未処分利益]=\"-300\") "
                     "DispositionDeficit[Label=損失処理額][Amount=300](Item[Label=次期繰越損失]=\"300\"))"),
              std::string::npos)
        << w;
    EXPECT_EQ(Column("SELECT RTEXT FROM SISETREG WHERE RGROUP=:G AND RCODE='タイトル－(0)'", t::kSisetGroup),
              std::vector<std::string>{"損失金処理（案）"});
}

// The wording of the title decides StatementTitle, not the sign of the amount. The stored title
// lacks 利益, so the result is 損失 although 100 is a profit.
TEST_F(AppropriationTest, TitleWithoutProfitWordMakesALossStatement) {
    PutSiset(t::kTitleProfitKey, "文字", "剰余金処分計算書");
    PutSiset(t::kLineAmountKeys[0], "金額", "40");
    const TRiekiSyobunKeisansyoItemValue v = Make(Currency::FromUnits(100));
    EXPECT_EQ(v.StatementTitle, "損失");
    // The kind keeps its default, so the line is still an appropriation.
    EXPECT_TRUE(v.AppropriationList[0].Present);
    EXPECT_EQ(v.AppropriationList[0].Amount, "40");
}

// Covers gaps in the entered lines. The total is 100000 + 25000 = 125000; the lines with a label
// but no amount give no Item, and the gap they leave does not stop the later line from being
// written.
TEST_F(AppropriationTest, EnteredLinesTotalsAndOfficers) {
    PutSiset(t::kReserveAmountKeys[0], "金額", "50000");
    PutSiset(t::kReserveLabelKeys[0], "文字", "別途積立金取崩");
    PutSiset(t::kReserveLabelKeys[1], "文字", "記入だけ");
    PutSiset(t::kLineAmountKeys[0], "金額", "100000");
    PutSiset(t::kLineLabelKeys[0], "文字", "利益準備金");
    PutSiset(t::kLineLabelKeys[1], "文字", "金額なし");
    PutSiset(t::kLineAmountKeys[2], "金額", "25000.4");  // the store keeps whole units
    // The leading blank belongs to the label and must survive into the Label attribute.
    PutSiset(t::kLineLabelKeys[2], "文字", " 配当金");
    PutAccReg("理事１", "山田 太郎");
    // A full-width and a half-width blank together count as no name. This director is skipped, and
    // the next one still gets the title of his own place.
    PutAccReg("理事２", "　 ");
    PutAccReg("理事３", "佐藤花子");
    // Only the second auditor is named, so the first leaves an empty Auditors element ahead of
    // him. A reader can still tell the places apart.
    PutAccReg("監査２", "鈴木一郎");
    const TRiekiSyobunKeisansyoItemValue v = Make(Currency::FromUnits(2000000));
    EXPECT_EQ(Written(v),
              "StatementAppropriationRetainedEarnings(StatementTitle=\"利益\" "
              "StatementAppropriationRetainedEarningsAGMApprovalDate "
              "AppropriationUnappropriatedRetainedEarningsEndYearAbstract("
              "UnappropriatedRetainedEarningsEndYear[Label=当期未処分利益][Amount=2000000]"
              "(Item[Label=当期未処分利益]=\"2000000\") "
              "ReversalVoluntaryReserve[Label=任意積立金取崩額][Amount=50000](Item[Label=別途積立金取崩]=\"50000\") "
              "Appropriations[Label=利益処分額][Amount=125000]"
              "(Item[Label=利益準備金]=\"100000\" Item[Label= 配当金]=\"25000\")) "
              "StatementAppropriationRetainedEarningsNotesAbstract("
              "DirectorsReportAbstract(DirectorsReportingDate "
              "Directors(DirectorTitle=\"理事長\" DirectorName=\"山田 太郎\") "
              "Directors(DirectorTitle=\"理事\" DirectorName=\"佐藤花子\")) "
              "AuditorsReportAbstract(AuditorsReportingDate Auditors "
              "Auditors(AuditorTitle=\"監事\" AuditorName=\"鈴木一郎\"))))");
}

TEST_F(AppropriationTest, MeetingAndAuditDates) {
    struct Case {
        std::string_view year, month, day, expected;
    };
    // The year counts within the era, so 21 gives 1988 + 21 = 2009. The same three texts are used
    // for the meeting and the audit, so both dates must follow one rule.
    const Case cases[] = {
        {"21", "5", "30", "2009-05-30"},
        {"", "5", "30", ""},  // stored empty: read as one blank, no date
        {"21", "", "30", ""},
        {"21", "2", "30", ""},
        {"123", "5", "30", ""},
        {"0", "0", "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + "/" + std::string(c.month) + "/" + std::string(c.day));
        // The rounds share one test and SetUp does not run between them. Without the delete, the
        // rows of the round before would still be in the group.
        Exec("DELETE FROM ACCREG WHERE AGROUP=:G", [](TIBSQL& q) { q.ParamByName("G").AsString(t::kAccRegGroup); });
        PutAccReg("総会年", c.year);
        PutAccReg("総会月", c.month);
        PutAccReg("総会日", c.day);
        PutAccReg("監査年", c.year);
        PutAccReg("監査月", c.month);
        PutAccReg("監査日", c.day);
        // An audit date that is not whole numbers is no date, as for the
        // meeting, rather than a conversion error that stops the export.
        TRiekiSyobunKeisansyoItemValue v;
        ASSERT_NO_THROW(v = Make(Currency{}));
        EXPECT_EQ(v.MeetingDate, c.expected);
        EXPECT_EQ(v.AuditDate, c.expected);
    }
}

// The amount comes from the balance table of the medical layout.
TEST_F(AppropriationTest, UnappropriatedProfitOfTheBalanceTable) {
    ASSERT_TRUE(dm_->AccInf.MedicalMode);
    // The account constants are shared by the whole process. They are set to the medical layout so
    // that SumRowM19 names a row of that table, and set back to the general layout at the end for
    // the tests that follow.
    balance::SetupAccountConstants(dm_->AccInf.MedicalMode);
    std::vector<balance::TBALANCE> rows(balance::kMedicalAccountCount);
    rows[static_cast<std::size_t>(balance::AccountConstants().SumRowM19)].ClosingBalance =
        Currency::FromRaw(-98765000);  // -9,876.5
    const TRiekiSyobunKeisansyoItemValue v = MakeAppropriation(*dm_, rows);
    // The raw value has four decimals: -98765000 is -9876.5. The statement carries whole units,
    // and the half is rounded to -9877, not cut off to -9876.
    EXPECT_EQ(v.Unappropriated.Amount, "-9877");
    EXPECT_EQ(v.StatementTitle, "損失");
    balance::SetupAccountConstants(false);
}

TEST_F(AppropriationTest, CallersTransactionIsLeftOpenAndStoreErrorsTravel) {
    // With a transaction already open, MakeAppropriation has to work inside it and leave both
    // commit and rollback to the caller.
    dm_->IBTransactionDAT.StartTransaction();
    MakeAppropriation(*dm_, Currency{});
    EXPECT_TRUE(dm_->IBTransactionDAT.InTransaction());
    dm_->IBTransactionDAT.Commit();

    Exec("DROP TABLE SISETREG");
    // The missing table makes the first access to the settings fail. The error must reach the
    // caller as it is, and the transaction opened inside must be closed on that path too.
    EXPECT_THROW(MakeAppropriation(*dm_, Currency{}), db::fb::EIBError);
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
    // The database serves the whole suite, and SetUp deletes from this table. Unless it is created
    // again, the SetUp of a test run after this one would throw.
    Exec(
        "CREATE TABLE SISETREG (SCODE VARCHAR(10) NOT NULL, RGROUP VARCHAR(60) NOT NULL, "
        "RCODE VARCHAR(60) NOT NULL, RTYPE VARCHAR(10) DEFAULT '', RTEXT VARCHAR(1024) DEFAULT '', "
        "CONSTRAINT PK_SISETREG PRIMARY KEY (SCODE, RGROUP, RCODE))");
}

}  // namespace
}  // namespace rendo::corptax
