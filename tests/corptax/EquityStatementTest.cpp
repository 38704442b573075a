// ctest-labels: db
// The shareholders' equity change statement on the sample corporation's
// books (embedded engine): the lists read from the dataset, the statement
// computed from balance rows built by hand and the dataset's change
// records, the pair check and the written subtree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EquityLinesCheck.h"
#include "balance/AccountConstants.h"
#include "balance/ZaimuDataLoad.h"
#include "corptax/EquityDefaultAssignment.h"
#include "corptax/EquityStatement.h"
#include "corptax/EquityTargets.h"
#include "corptax/HojinZeiKabunusiSihonHendouKeisansyo.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "export/XMLSaveDoc.h"
#include "platform/Cp932.h"
#include "sample/SampleBooks.h"

namespace rendo::corptax {
namespace {

namespace fs = std::filesystem;
using db::Currency;

// The process id in the name keeps test processes that run side by side apart; with a shared name,
// one process would delete the template another is still copying from.
fs::path ProcessFolder() { return fs::path(RENDO_TEST_TMP) / ("equity-" + std::to_string(::getpid())); }
fs::path TemplateFolder() { return ProcessFolder() / "template"; }

struct Shown {
    std::string text;
    db::MsgIcon icon;
    db::MsgButtons buttons;
};

// Stands in for the message window: it keeps a copy of what would have been shown and answers Ok
// at once, so a test can check text, icon and buttons without anyone there to press a button. The
// last argument is dropped and cannot be checked.
class Recorder final : public db::IMessageService {
public:
    db::MsgAnswer Show(std::string_view text, db::MsgIcon icon, db::MsgButtons buttons, std::string_view) override {
        // The text arrives as a view, so it is copied into a string of its own; the view need not
        // outlive the call.
        shown.push_back({std::string(text), icon, buttons});
        return db::MsgAnswer::Ok;
    }
    std::vector<Shown> shown;
};

// A balance row of an equity group as the load leaves it.
balance::TBALANCE EquityRow(const std::string& group, std::int64_t broughtForward, std::int64_t closing) {
    // Both group fields get the same group, and the amounts are whole units: EquityRow("3340",
    // 5000, 5800) comes out in the statement as "5000" and "5800".
    balance::TBALANCE row;
    row.KMK.GROUPM1 = group;
    row.KMK.GROUPM2 = group;
    row.KMK.TAISHAKU = 3;
    row.KMK.BSPL = "B";
    row.BroughtForward = Currency::FromUnits(broughtForward);
    row.ClosingBalance = Currency::FromUnits(closing);
    return row;
}

class EquityStatementTest : public ::testing::Test {
protected:
    // The sample company is built once for the whole suite, and each test then works on its own
    // copy of the database file. Tests can therefore insert or blank records freely without
    // another test seeing it. The folder is cleared first because an earlier process with the same
    // id may have left one behind.
    static void SetUpTestSuite() {
        fs::remove_all(ProcessFolder());
        sample::SampleOptions options;
        options.operatorPassword = "equity-test";
        sample::BuildSampleCompany(TemplateFolder(), sample::CompanyKind::Corporation, options);
    }
    static void TearDownTestSuite() { fs::remove_all(ProcessFolder()); }

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test names are unique within the suite, so the name serves as the folder of the test's
        // database copy and settings file.
        folder_ = ProcessFolder() / info->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy_file(TemplateFolder() / sample::kCompanyDatabaseFile, folder_ / sample::kCompanyDatabaseFile);
        settings_ = folder_ / "MiratosRendo.ini";
        // Installed before the database is opened, so that a message raised from here on lands in
        // the recorder. The service is held by pointer, which is why TearDown takes it out again
        // before the fixture and its recorder are destroyed.
        db::SetMessageService(&messages_);
        balance::SetupAccountConstants(false);
        dm_ = std::make_unique<db::TDM>();
        dm_->IBDatabaseDAT.SetDatabaseName((folder_ / sample::kCompanyDatabaseFile).string());
        dm_->IBDatabaseDAT.Params() = {"user_name=QUORVEL", "password=unused", "lc_ctype=SJIS_0208"};
        dm_->IBDatabaseDAT.Open();
        // Sixty rows give the indexes 0 to 59. SetRows fills from 51 on, so a test can pass at
        // most nine rows; a tenth would be written past the end of the vector.
        data_.Balances.resize(60);
    }
    void TearDown() override {
        // The data module goes first: it holds the database file open inside folder_, which is
        // removed below, and while it shuts down the recorder is still in place for its messages.
        dm_.reset();
        db::SetMessageService(nullptr);
        fs::remove_all(folder_);
    }

    // SQL through the access layer, committed on its own.
    void Exec(const std::string& sql) {
        // A local transaction is used instead of IBTransactionDAT, because several tests check
        // whether that one is running and the set-up must not disturb it. The commit makes the
        // rows visible to the transaction the statement reads with.
        db::fb::TIBTransaction tr(dm_->IBDatabaseDAT, db::fb::TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        db::fb::TIBSQL q(dm_->IBDatabaseDAT, tr);
        q.SetSQL(sql);
        q.ExecQuery();
        tr.Commit();
    }
    // A statement entry with one account in use.
    void AddEntry(int rec, const std::string& group, int subrec, const std::string& printName,
                  const std::string& accountName, int use = 1) {
        // Makes the entry and one account that points back to it through EXT1_KS = rec. The same
        // number also forms the account's codes, so each call in a test needs a fresh rec. Group
        // and subrec together become the key the lists and settings use: group "3200" with subrec
        // 2 is entry 32002. The names go into the SQL unescaped and must not contain a single
        // quote.
        Exec("INSERT INTO EXTERKS (REC, KGROUP, SUBREC, KNAME1) VALUES (" + std::to_string(rec) + ", '" + group +
             "', " + std::to_string(subrec) + ", '" + printName + "')");
        Exec("INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME, EXT1_KS, USE, GROUPM1, BPFLG, DAC) VALUES ('K" +
             std::to_string(rec) + "', '" + std::to_string(rec) + "', '" + accountName + "', " + std::to_string(rec) +
             ", " + std::to_string(use) + ", '" + group + "', 'B', 3)");
    }
    void AddChange(int reason, const std::string& group, int subrec, int amount) {
        // The reason is the number of the change reason as the settings know it (HJ21_Jiyuu_3 is
        // reason 3), and group with subrec names the entry that moved. AddChange(3, "3300", 2,
        // -30) takes 30 off entry 33002 under reason 3.
        Exec("INSERT INTO KES_HENDOUKAMOKU (REC, GROUPM1, SUBREC, KINGAKU) VALUES (" + std::to_string(reason) + ", '" +
             group + "', " + std::to_string(subrec) + ", " + std::to_string(amount) + ")");
    }
    void WriteSettings(const std::string& lines) {
        // Opening the stream truncates the file, so each call replaces the earlier settings
        // instead of adding to them; the tests that loop over cases depend on that. The temporary
        // stream is closed at the end of the statement, so the file is complete before Make reads
        // it.
        std::ofstream(settings_, std::ios::binary) << "[HJ_株主資本等変動計算書]\r\n" << lines;
    }
    // Balance rows in statement order, from row 51 on, and the net income.
    void SetRows(const std::vector<balance::TBALANCE>& rows, std::int64_t netIncome) {
        // Only the sort list is emptied. Rows from an earlier call stay in Balances, but nothing
        // in the list points to them any more unless they are overwritten below.
        data_.SortList.clear();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            data_.Balances[51 + i] = rows[i];
            // The sort keys S0, S1 and so on keep the order of the rows as text too, as long as
            // there are no more than ten of them.
            data_.SortList.push_back({"S" + std::to_string(i), static_cast<std::int32_t>(51 + i)});
        }
        // The net income is not an equity row and is left out of the sort list; it is placed on
        // the total row named by the account constants, which SetUp has to prepare first.
        data_.Balances[balance::AccountConstants().SumRow45].ClosingBalance = Currency::FromUnits(netIncome);
    }
    // The creation flag and the lines are members, so they carry over from one call to the next
    // within a test, as the callers see it. The flag starts at 1, which lets a test tell a value
    // read from the file from one left alone.
    std::int32_t Make() { return MakeEquityStatement(*dm_, data_, settings_, sakusei_, items_); }

    fs::path folder_;
    fs::path settings_;
    Recorder messages_;
    std::unique_ptr<db::TDM> dm_;
    balance::TZaimuDataLoad data_;
    std::int32_t sakusei_ = 1;
    std::vector<THojinZeiKabunusiSisanItemValue> items_;
};

TEST_F(EquityStatementTest, ListsOfTheSampleBooks) {
    THojinZeiKabunusiSihonHendouKeisansyo s;
    ASSERT_TRUE(s.LoadKamokuList(*dm_));
    ASSERT_TRUE(s.LoadJiyuuList(*dm_));
    ASSERT_EQ(s.Kamoku.size(), 2u);
    // The capital entry has no print name of its own: its account's name.
    EXPECT_EQ(s.Kamoku[0].Key, "31001");
    EXPECT_EQ(s.Kamoku[0].Name, "資本金");
    EXPECT_EQ(s.Kamoku[0].GroupKey, "31001");
    EXPECT_EQ(s.Kamoku[0].KGroup, "3100");
    EXPECT_EQ(s.Kamoku[0].SubRec, 1);
    // -1 stands for an entry without a target: loading the lists alone assigns nothing.
    EXPECT_EQ(s.Kamoku[0].WariateIndex, -1);
    EXPECT_EQ(s.Kamoku[1].Key, "33401");
    EXPECT_EQ(s.Kamoku[1].Name, "繰越利益剰余金");
    // Reasons in sort order; the one without a text is not listed.
    const std::vector<std::pair<std::string, std::string>> reasons = {
        {"1", "新株の発行"}, {"2", "剰余金の配当"}, {"3", "自己株式の取得"}, {"4", "当期純利益"}};
    ASSERT_EQ(s.Jiyuu.size(), reasons.size());
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        EXPECT_EQ(s.Jiyuu[i].Key, reasons[i].first);
        EXPECT_EQ(s.Jiyuu[i].Name, reasons[i].second);
        EXPECT_EQ(s.Jiyuu[i].WariateIndex, -1);
    }
    EXPECT_TRUE(messages_.shown.empty());
    // No transaction was running before the two loads, so whatever they started must be finished
    // again.
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
}

TEST_F(EquityStatementTest, NamelessEntriesTakeNoOrdinalAndNoGroupIsDropped) {
    AddEntry(101, "3200", 1, "", "");             // no print name, nameless account
    AddEntry(102, "3200", 2, "", "資本 準備金");  // the account's name, blanks removed
    AddEntry(103, "3200", 3, "その他　資本剰余金", "x");
    AddEntry(104, "3200", 4, "使われない", "y", 0);  // no account in use
    AddEntry(105, "4100", 1, "売上高", "z");         // not an equity group
    for (int i = 1; i <= 60; ++i) AddEntry(200 + i, "3600", i, "積立金" + std::to_string(i), "a");
    THojinZeiKabunusiSihonHendouKeisansyo s;
    // The caller's transaction is used and left running.
    dm_->IBTransactionDAT.StartTransaction();
    ASSERT_TRUE(s.LoadKamokuList(*dm_));
    EXPECT_TRUE(dm_->IBTransactionDAT.InTransaction());
    dm_->IBTransactionDAT.Commit();

    // Two entries come from the sample, two from group 3200 and sixty from group 3600. Entry 101
    // drops out for want of any name, 104 because its account is not in use, and 105 because group
    // 4100 lies outside equity.
    ASSERT_EQ(s.Kamoku.size(), 2u + 2u + 60u);
    EXPECT_EQ(s.Kamoku[1].Key, "32002");
    // Key carries the entry's own subrec, while GroupKey counts the named entries within the
    // group. Entry 32001 has no name and takes no number, so subrec 2 becomes the first of its
    // group and subrec 3 the second.
    EXPECT_EQ(s.Kamoku[1].GroupKey, "32001");
    EXPECT_EQ(s.Kamoku[1].Name, "資本準備金");
    EXPECT_EQ(s.Kamoku[2].Key, "32003");
    EXPECT_EQ(s.Kamoku[2].GroupKey, "32002");
    // The wide blank is removed from a print name as well, not just from a name taken over from
    // the account.
    EXPECT_EQ(s.Kamoku[2].Name, "その他資本剰余金");
    EXPECT_EQ(s.Kamoku[3].Key, "33401");
    EXPECT_EQ(s.Kamoku[3].GroupKey, "33401");
    // More than fifty named groups: every one is listed, in order.
    for (int i = 1; i <= 60; ++i) {
        // Four entries precede group 3600 (31001, 32002, 32003 and 33401, at 0 to 3), so the
        // reserve numbered i sits at 3 + i, the first one at 4.
        const THojinZeiWariateItem& k = s.Kamoku[3 + static_cast<std::size_t>(i)];
        EXPECT_EQ(k.Key, "3600" + std::to_string(i));
        EXPECT_EQ(k.GroupKey, "3600" + std::to_string(i));
        EXPECT_EQ(k.Name, "積立金" + std::to_string(i));
    }
}

TEST_F(EquityStatementTest, LoadFailuresAreShownAndGiveFalse) {
    // With the database closed each load fails on its own, which gives one message per load and
    // two in all.
    dm_->IBDatabaseDAT.Close();
    THojinZeiKabunusiSihonHendouKeisansyo s;
    EXPECT_FALSE(s.LoadKamokuList(*dm_));
    EXPECT_FALSE(s.LoadJiyuuList(*dm_));
    ASSERT_EQ(messages_.shown.size(), 2u);
    for (const Shown& m : messages_.shown) {
        // rfind with start position 0 can match at the very beginning only, so this is a test for
        // the prefix.
        EXPECT_EQ(m.text.rfind("ﾃﾞｰﾀﾍﾞｰｽ ｴﾗｰ\r", 0), 0u) << m.text;
        // A message with an empty error text would be exactly the heading plus three carriage
        // returns; anything longer must hold the text of the error itself.
        EXPECT_GT(m.text.size(), std::string("ﾃﾞｰﾀﾍﾞｰｽ ｴﾗｰ\r\r\r").size()) << "the error's own text is missing";
        EXPECT_EQ(m.text.substr(m.text.size() - 2), "\r\r");
        EXPECT_EQ(m.icon, db::MsgIcon::Error);
        EXPECT_EQ(m.buttons, db::MsgButtons::Ok);
    }
    EXPECT_TRUE(s.Kamoku.empty());
    EXPECT_TRUE(s.Jiyuu.empty());
}

// Retained earnings 5000 → 5800: a dividend of 200 (the sample's change
// record) and the period's net income of 1000.
TEST_F(EquityStatementTest, WorkedExampleIsWrittenUnderData) {
    WriteSettings(
        "SakuseiKubun=1\r\n"
        "HJ21_Kamoku_31001=資本金\r\n"
        "HJ21_Kamoku_33401=繰越利益剰余金\r\n"
        "HJ21_Jiyuu_2=剰余金の配当\r\n"
        "HJ21_Jiyuu_4=当期純利益\r\n");
    // The capital line has no amount at all and is not written.
    SetRows({EquityRow("3100", 0, 0), EquityRow("3340", 5000, 5800)}, 1000);
    ASSERT_EQ(Make(), kEquityDone);
    EXPECT_EQ(sakusei_, 1);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());

    exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("REPORT", "");
    const exp::TXmlNode data = doc.AddElement({}, "DATA");
    WriteEquityStatement(doc, data, items_);
    // The document is saved as Shift_JIS bytes, so it is converted back before it is compared with
    // the UTF-8 literal. The comparison covers the order of the elements too: the total stands
    // before the single changes.
    EXPECT_EQ(platform::ToUtf8(doc.SaveToBytes()),
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
              "<REPORT><DATA><StatementChangesNetAssets><Select>1</Select>"
              "<ChangesNetAssetsItem>"
              "<AccountList>繰越利益剰余金</AccountList>"
              "<BalanceEndPreviousPeriod>5000</BalanceEndPreviousPeriod>"
              "<ChangesItemsDuringPeriod>"
              "<TotalChangesItemsDuringPeriod>800</TotalChangesItemsDuringPeriod>"
              "<ChangesItem><Reason>剰余金の配当</Reason><Amount>-200</Amount></ChangesItem>"
              "<ChangesItem><Reason>当期純利益</Reason><Amount>1000</Amount></ChangesItem>"
              "</ChangesItemsDuringPeriod>"
              "<BalanceEndCurrentPeriod>5800</BalanceEndCurrentPeriod>"
              "</ChangesNetAssetsItem>"
              "</StatementChangesNetAssets></DATA></REPORT>\r\n");
}

TEST_F(EquityStatementTest, GroupsOnOneAccountAddUpAndOthersAreLeftOut) {
    AddEntry(101, "3300", 1, "別途積立金", "a");
    AddEntry(102, "3300", 2, "特別別途積立金", "b");
    AddChange(1, "3300", 1, 100);
    AddChange(1, "3300", 2, 50);
    AddChange(3, "3300", 2, -30);
    AddChange(1, "3100", 1, 999);  // on a free account: never read
    WriteSettings(
        "HJ21_Kamoku_31001=基金\r\n"
        "HJ21_Kamoku_33001=別途積立金\r\n"
        "HJ21_Kamoku_33002=別途積立金\r\n"
        "HJ21_Kamoku_33401=※※　割り当てしない　※※\r\n"
        "HJ21_Jiyuu_1=別途積立金の積立\r\n"
        "HJ21_Jiyuu_3=別途積立金の取崩\r\n");
    // Two rows of group 3300 go to one target: 1000 + 500 = 1500 before and 1100 + 520 = 1620
    // after. The change records give 100 + 50 = 150 under reason 1 and -30 under reason 3,
    // together 120, which is exactly the difference.
    SetRows({EquityRow("3100", 200, 300), EquityRow("3300", 1000, 1100), EquityRow("3300", 500, 520),
             EquityRow("3340", 5000, 5800)},
            1000);
    ASSERT_EQ(Make(), kEquityDone);
    EXPECT_EQ(sakusei_, 1);  // the key is missing from the file
    ASSERT_EQ(items_.size(), 2u);

    const THojinZeiKabunusiSisanItemValue& fund = items_[0];
    EXPECT_TRUE(fund.Used);
    EXPECT_EQ(fund.AccountName, "基金");
    EXPECT_EQ(fund.SourceName, "資本金");
    EXPECT_EQ(fund.PreviousBalance, "200");
    // On a free account the change is taken from the balances, 300 - 200 = 100, and no reasons are
    // listed. The record of 999 would show up here if it were read.
    EXPECT_EQ(fund.TotalChange, "100");
    EXPECT_TRUE(fund.Changes.empty());
    EXPECT_EQ(fund.CurrentBalance, "300");

    const THojinZeiKabunusiSisanItemValue& reserve = items_[1];
    EXPECT_TRUE(reserve.Used);
    EXPECT_EQ(reserve.AccountName, "別途積立金");
    // When entries are added up on one line, the source name is that of the entry added last, here
    // 33002 and not 33001.
    EXPECT_EQ(reserve.SourceName, "特別別途積立金");
    EXPECT_EQ(reserve.PreviousBalance, "1500");
    EXPECT_EQ(reserve.TotalChange, "120");
    EXPECT_EQ(reserve.CurrentBalance, "1620");
    ASSERT_EQ(reserve.Changes.size(), 2u);
    EXPECT_EQ(reserve.Changes[0].Reason, "別途積立金の積立");
    // Reason holds the target chosen in the settings and SourceReason the name on the books; the
    // warning about a refused pair needs both.
    EXPECT_EQ(reserve.Changes[0].SourceReason, "新株の発行");
    EXPECT_EQ(reserve.Changes[0].Amount, "150");
    EXPECT_EQ(reserve.Changes[1].Reason, "別途積立金の取崩");
    EXPECT_EQ(reserve.Changes[1].SourceReason, "自己株式の取得");
    EXPECT_EQ(reserve.Changes[1].Amount, "-30");
    // The group assigned to "not assigned" contributes no line at all.
}

TEST_F(EquityStatementTest, ARefusedPairStopsTheStatementWithItsWarning) {
    const std::string head =
        "株主資本等変動計算書の[勘定科目]または[変動事由]の割り当てが正しく行われていません。\r"
        "（法人税のミラトスでは、勘定科目ごとに使用できる変動事由は制限されています。）\r\r"
        "割り当て設定を見直して下さい。\r\r\r"
        "[エラー割り当て項目の情報 (財務 → ミラトス)]\r";
    struct Case {
        const char* name;
        std::string settings;
        std::string pair;
    };
    const Case cases[] = {
        {"a reason never assigned", "HJ21_Kamoku_33401=繰越利益剰余金\r\nHJ21_Jiyuu_4=当期純利益\r\n",
         "勘定科目: 繰越利益剰余金 → 繰越利益剰余金\r変動事由: 剰余金の配当 → ※※　割り当てしない　※※\r"
         "金額: -200 円"},
        {"new shares on a voluntary reserve",
         "HJ21_Kamoku_33401=任意積立金\r\nHJ21_Jiyuu_2=新株の発行\r\nHJ21_Jiyuu_4=任意積立金の積立\r\n",
         "勘定科目: 繰越利益剰余金 → 任意積立金\r変動事由: 剰余金の配当 → 新株の発行\r金額: -200 円"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.shown.clear();
        WriteSettings(c.settings);
        SetRows({EquityRow("3340", 5000, 5800)}, 1000);
        EXPECT_EQ(Make(), kEquityCheckFailed);
        // One warning although further pairs follow: the check stops at the first refused pair. In
        // both cases that is the dividend of -200, which is reached before the net income.
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].text, head + c.pair);
        EXPECT_EQ(messages_.shown[0].icon, db::MsgIcon::Warning);
        EXPECT_EQ(messages_.shown[0].buttons, db::MsgButtons::Ok);
    }
}

TEST_F(EquityStatementTest, NoStatementWhenTheFileSaysSo) {
    WriteSettings("SakuseiKubun=0\r\nHJ21_Kamoku_33401=繰越利益剰余金\r\n");
    SetRows({EquityRow("3340", 5000, 5800)}, 1000);
    // A line put there beforehand shows that Make returns before it clears or fills the list; with
    // an empty list the test could not tell the difference.
    items_.push_back({});
    EXPECT_EQ(Make(), kEquityDone);
    EXPECT_EQ(sakusei_, 0);
    EXPECT_EQ(items_.size(), 1u) << "the lines are not touched";
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
}

TEST_F(EquityStatementTest, TheCallersTransactionIsUsedAndLeftRunning) {
    WriteSettings("HJ21_Kamoku_33401=繰越利益剰余金\r\nHJ21_Jiyuu_2=剰余金の配当\r\nHJ21_Jiyuu_4=当期純利益\r\n");
    SetRows({EquityRow("3340", 5000, 5800)}, 1000);
    dm_->IBTransactionDAT.StartTransaction();
    // The counterpart of the tests that expect no transaction afterwards: Make finishes a
    // transaction it started itself, but one that was already running stays open for its owner to
    // commit.
    EXPECT_EQ(Make(), kEquityDone);
    EXPECT_TRUE(dm_->IBTransactionDAT.InTransaction());
    dm_->IBTransactionDAT.Commit();
    ASSERT_EQ(items_.size(), 1u);
    EXPECT_EQ(items_[0].TotalChange, "800");
}

TEST_F(EquityStatementTest, HeadlessPreparationStartsFromTheNamesAndFeedsTheExport) {
    // A choice stored earlier wins over the name.
    WriteSettings("HJ21_Jiyuu_3=自己株式の処分\r\n");
    THojinZeiKabunusiSihonHendouKeisansyo s;
    ASSERT_TRUE(PrepareEquityAssignments(*dm_, s, settings_));
    EXPECT_EQ(s.SakuseiKubun, 1);
    ASSERT_EQ(s.Kamoku.size(), 2u);
    EXPECT_EQ(s.Kamoku[0].WariateIndex, 0);
    // WariateIndex is a position in the list of targets, so these numbers move when an entry is
    // inserted into that list ahead of them.
    EXPECT_EQ(s.Kamoku[1].WariateIndex, 62);
    ASSERT_EQ(s.Jiyuu.size(), 4u);
    // One index per reason, in the order of the list. The 6 for reason 3 comes from the choice
    // stored in the settings above; the other three are found by name.
    const std::int32_t expected[] = {0, 3, 6, 8};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(s.Jiyuu[i].WariateIndex, expected[i]) << s.Jiyuu[i].Name;
    // Make takes its assignments from the settings file and not from this object, so they have to
    // be written before it runs.
    s.WriteAssignments(settings_);

    SetRows({EquityRow("3100", 1000, 1000), EquityRow("3340", 5000, 5800)}, 1000);
    ASSERT_EQ(Make(), kEquityDone);
    ASSERT_EQ(items_.size(), 2u);
    EXPECT_EQ(items_[0].AccountName, "資本金");
    // The capital stays at 1000, and a change of zero is kept as an empty text, not as "0".
    EXPECT_EQ(items_[0].TotalChange, "");
    EXPECT_EQ(items_[1].AccountName, "繰越利益剰余金");
    EXPECT_EQ(items_[1].TotalChange, "800");
}

TEST_F(EquityStatementTest, NetIncomeIsCountedOnceForTwoRetainedEarningsEntries) {
    AddEntry(101, "3340", 2, "繰越利益剰余金（別口）", "a");
    WriteSettings(
        "HJ21_Kamoku_33401=繰越利益剰余金\r\n"
        "HJ21_Kamoku_33402=繰越利益剰余金\r\n"
        "HJ21_Jiyuu_2=剰余金の配当\r\n"
        "HJ21_Jiyuu_4=当期純利益\r\n");
    // The single line must read 5100 + 800 = 5900. If the net income were added for each of the
    // two entries, the change would come to 1800 and the line would no longer agree with its
    // balances.
    SetRows({EquityRow("3340", 5000, 5800), EquityRow("3340", 100, 100)}, 1000);
    ASSERT_EQ(Make(), kEquityDone);
    ASSERT_EQ(items_.size(), 1u);
    const THojinZeiKabunusiSisanItemValue& line = items_[0];
    EXPECT_EQ(line.SourceName, "繰越利益剰余金（別口）");
    EXPECT_EQ(line.PreviousBalance, "5100");
    EXPECT_EQ(line.CurrentBalance, "5900");
    EXPECT_EQ(line.TotalChange, "800");
    ASSERT_EQ(line.Changes.size(), 2u);
    EXPECT_EQ(line.Changes[0].Amount, "-200");
    EXPECT_EQ(line.Changes[1].Reason, "当期純利益");
    EXPECT_EQ(line.Changes[1].Amount, "1000");
}

// The written lines, one a line: "account (source): previous + change =
// current" followed by " / reason amount" per change; blanks as 0.
std::string Rendered(const std::vector<THojinZeiKabunusiSisanItemValue>& items) {
    // A zero amount is kept as an empty text; it is shown as 0 so that the expected strings read
    // as a sum.
    const auto shown = [](const std::string& amount) { return amount.empty() ? std::string("0") : amount; };
    std::string text;
    for (const THojinZeiKabunusiSisanItemValue& line : items) {
        if (!line.Used) continue;
        text += line.AccountName + " (" + line.SourceName + "): " + shown(line.PreviousBalance) + " + " +
                shown(line.TotalChange) + " = " + shown(line.CurrentBalance);
        for (const THojinZeiHendouJiyuuItemValue& c : line.Changes) text += " / " + c.Reason + " " + shown(c.Amount);
        text += "\n";
    }
    return text;
}

// Every line of the statement, as written, adds up.
void ExpectLinesAddUp(const std::vector<THojinZeiKabunusiSisanItemValue>& items) {
    exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("REPORT", "");
    WriteEquityStatement(doc, doc.AddElement({}, "DATA"), items);
    pugi::xml_document written;
    // load_string takes the text as UTF-8 whatever the XML declaration says, which is why the
    // bytes are converted first.
    ASSERT_TRUE(written.load_string(platform::ToUtf8(doc.SaveToBytes()).c_str()));
    for (const std::string& fault : EquityLinesNotAddingUp(written.child("REPORT"))) ADD_FAILURE() << fault;
}

// Retained earnings in two entries of group 3340: 繰越利益剰余金 (with the
// sample's dividend of 200) and a second one, 事業拡張積立金, which moved 300
// under its own reason. The trial balance holds the group's 5000 → 6100 on
// its last row (dividend −200, the second entry's +300, net income 1000);
// the statement must show that change once, on one line that adds up.
TEST_F(EquityStatementTest, RetainedEarningsInTwoEntriesMakeOneLineThatAddsUp) {
    AddEntry(101, "3340", 2, "事業拡張積立金", "a");
    AddChange(3, "3340", 2, 300);
    const std::string reasons =
        "HJ21_Jiyuu_2=剰余金の配当\r\nHJ21_Jiyuu_3=別途積立金の積立\r\nHJ21_Jiyuu_4=当期純利益\r\n";
    // The full line as each successful case with a retained earnings target must show it: -200 +
    // 300 + 1000 = 1100, and 5000 + 1100 = 6100. The cases put only the account and its source
    // name in front.
    const std::string whole = " 5000 + 1100 = 6100 / 剰余金の配当 -200 / 別途積立金の積立 300 / 当期純利益 1000\n";
    const std::string notAssigned = "※※　割り当てしない　※※";
    struct Case {
        const char* name;
        std::string first, second;  // the targets of entries 33401 and 33402
        std::string reasons;
        std::string written;      // the lines, or empty when the check refuses them
        // This field alone decides which way a case is checked. An empty written text is no sign
        // of a refusal, since it is also the right result when neither entry is assigned.
        std::string refusedPair;  // the pair the warning names
    };
    // Whichever entry has retained earnings as its target carries the whole group, and its name
    // stands in brackets as the source. With free accounts only, the first entry takes the line
    // without reasons. With reserves only, no target accepts the net income and the pair is
    // refused.
    const Case cases[] = {
        {"the second on a free reserve", "繰越利益剰余金", "事業拡張積立金", reasons,
         "繰越利益剰余金 (繰越利益剰余金):" + whole, ""},
        {"both targets take reasons", "繰越利益剰余金", "別途積立金", reasons,
         "繰越利益剰余金 (繰越利益剰余金):" + whole, ""},
        {"the later entry takes the net income", "別途積立金", "繰越利益剰余金", reasons,
         "繰越利益剰余金 (事業拡張積立金):" + whole, ""},
        {"the first on a free account", "基金", "繰越利益剰余金", reasons, "繰越利益剰余金 (事業拡張積立金):" + whole,
         ""},
        {"the later entry not assigned", "繰越利益剰余金", notAssigned, reasons,
         "繰越利益剰余金 (繰越利益剰余金):" + whole, ""},
        {"free accounts only", "基金", "事業拡張積立金", reasons, "基金 (繰越利益剰余金): 5000 + 1100 = 6100\n", ""},
        {"nothing assigned", notAssigned, notAssigned, reasons, "", ""},
        {"no target takes the net income", "別途積立金", "任意積立金",
         "HJ21_Jiyuu_2=別途積立金の取崩\r\nHJ21_Jiyuu_3=別途積立金の積立\r\nHJ21_Jiyuu_4=当期純利益\r\n", "",
         "勘定科目: 繰越利益剰余金 → 別途積立金\r変動事由:  → 当期純利益\r金額: 1,000 円"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.shown.clear();
        WriteSettings("HJ21_Kamoku_33401=" + c.first + "\r\nHJ21_Kamoku_33402=" + c.second + "\r\n" + c.reasons);
        // As the trial balance leaves them: the group's balances on its last row.
        SetRows({EquityRow("3340", 0, 0), EquityRow("3340", 5000, 6100)}, 1000);
        if (!c.refusedPair.empty()) {
            EXPECT_EQ(Make(), kEquityCheckFailed);
            ASSERT_EQ(messages_.shown.size(), 1u);
            const std::string& text = messages_.shown[0].text;
            // The message is cut at the account label with its colon, which the introduction does
            // not contain, so just the pair is compared. The source reason is blank because the
            // net income has no change record behind it, hence the two blanks before the arrow.
            EXPECT_EQ(text.substr(text.find("勘定科目: ")), c.refusedPair);
            continue;
        }
        ASSERT_EQ(Make(), kEquityDone);
        EXPECT_TRUE(messages_.shown.empty());
        EXPECT_EQ(Rendered(items_), c.written);
        // Runs for the unassigned case as well, where there are no lines and so nothing to add up.
        ExpectLinesAddUp(items_);
    }
}

TEST_F(EquityStatementTest, WithoutNamedGroupsOnlySelectIsWritten) {
    // Both names have to go: an entry without a print name falls back on its account's name and
    // would still be listed. With no named entry the assignments in the settings have nothing to
    // apply to, although the balances are there.
    Exec("UPDATE EXTERKS SET KNAME1='' WHERE KGROUP>='3000' AND KGROUP<'4000'");
    Exec("UPDATE KAMOKUMST SET KNAME='' WHERE GROUPM1>='3000' AND GROUPM1<'4000'");
    WriteSettings("HJ21_Kamoku_33401=繰越利益剰余金\r\nHJ21_Jiyuu_4=当期純利益\r\n");
    SetRows({EquityRow("3100", 1000, 1000), EquityRow("3340", 5000, 5800)}, 1000);
    ASSERT_EQ(Make(), kEquityDone);
    EXPECT_TRUE(items_.empty());

    exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("REPORT", "");
    WriteEquityStatement(doc, doc.AddElement({}, "DATA"), items_);
    EXPECT_EQ(platform::ToUtf8(doc.SaveToBytes()),
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
              "<REPORT><DATA><StatementChangesNetAssets><Select>1</Select></StatementChangesNetAssets>"
              "</DATA></REPORT>\r\n");
}

// An empty text counts as zero on the way in, and a zero sum becomes an empty text again: "1000"
// and -1000 give "", not "0". Text that is not a number is refused with an exception instead of
// being taken as zero.
TEST(EquityAmountTextTest, AdditionsKeepTheWrittenForm) {
    const struct {
        const char* text;
        std::int64_t add;
        const char* expected;
    } cases[] = {
        {"", 0, ""}, {"", 1000, "1000"}, {"1000", -1000, ""}, {"-200", 50, "-150"}, {"5000", 800, "5800"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddAmountText(c.text, Currency::FromUnits(c.add)), c.expected) << c.text << " + " << c.add;
    }
    EXPECT_THROW(AddAmountText("abc", Currency{}), std::invalid_argument);
}

TEST(EquityWriteTest, RefusesToWriteOutsideData) {
    exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("REPORT", "");
    // A default node points at no element, so there is no place for the subtree; the call must
    // throw even though the list of lines is empty.
    EXPECT_THROW(WriteEquityStatement(doc, exp::TXmlNode{}, {}), std::invalid_argument);
}

}  // namespace
// The pair's amount is read by a person: its digits grouped.
TEST(EquityPairWarningTest, TheAmountHasItsDigitsGrouped) {
    THojinZeiKabunusiSisanItemValue line;
    line.SourceName = "繰越利益剰余金";
    line.AccountName = "繰越利益剰余金";
    // The vector is a temporary, but as the range of the loop it lives until the loop ends, so the
    // references into it stay valid.
    for (const auto& [amount, shown] : std::vector<std::pair<std::string, std::string>>{
             {"-300000", "金額: -300,000 円"}, {"1234567", "金額: 1,234,567 円"}, {"999", "金額: 999 円"}}) {
        THojinZeiHendouJiyuuItemValue change{"剰余金の配当", "※※　割り当てしない　※※", amount};
        const std::string text = EquityPairWarning(line, change);
        // The amount closes the text on a line of its own, so the carriage return in front makes
        // sure the whole amount line is compared. 999 gets no comma, and the minus sign does not
        // count as a digit: -300000 becomes -300,000.
        EXPECT_TRUE(text.ends_with("\r" + shown)) << text;
    }
}

}  // namespace rendo::corptax
