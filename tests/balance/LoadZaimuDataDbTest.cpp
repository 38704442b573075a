// ctest-labels: db
// The whole load of the balance engine on sample books, on the embedded
// engine: the dataset's statement procedures, its summary rows and its
// facilities read through the data module, then placed and computed. Each
// test writes the small set of books it checks into the sample dataset.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "BalanceDbFixture.h"

namespace rendo::balance::test {
namespace {

// Named apart from the other suites' folders, as each suite deletes its own when it ends.
fs::path Folder() { return fs::path(RENDO_TEST_TMP) / ("balance-load-db-" + std::to_string(::getpid())); }

// Changes to the books stay in the files from one test to the next. The two corporation tests
// share one dataset, so each writes its books again before it adds its own changes.
class LoadZaimuDataDbTest : public BalanceDbFixture {
protected:
    static void SetUpTestSuite() {
        fs::remove_all(Folder());
        BuildCompany(Folder() / "corp", sample::CompanyKind::Corporation, {});
        BuildCompany(Folder() / "medical", sample::CompanyKind::MedicalCorporation, {});
    }
    static void TearDownTestSuite() { fs::remove_all(Folder()); }
};

TEST_F(LoadZaimuDataDbTest, CorporationBooksBalanceAndShowTheirNetIncome) {
    Open(Folder() / "corp", {});
    WriteCorporationBooks();
    Ready();
    CheckCorporationBooks();
}

TEST_F(LoadZaimuDataDbTest, BooksBegunInTheYearReadTheirYearStartBalances) {
    Open(Folder() / "corp", {});
    WriteCorporationBooks();
    // Written before Ready, after which AccInf has to show the new month.
    Exec("UPDATE ACCDEF1 SET KAISINO=4");
    // The year-start balance that the load has to pick up for books begun in month 4. The two
    // period rows below add 120 in period 1 and 30 in period 4.
    Exec("UPDATE KAMOKU_SZ SET KISHU0=700 WHERE KCODE='T110'");
    Insert("INSERT INTO KAMOKU_PZ (KCODE, MNUM, NUKIZAN, ZEIGAKU) VALUES (?, ?, ?, 0)", {"T110", "1", "120"});
    Insert("INSERT INTO KAMOKU_PZ (KCODE, MNUM, NUKIZAN, ZEIGAKU) VALUES (?, ?, ?, 0)", {"T110", "4", "30"});
    Ready();
    ASSERT_EQ(dm_->AccInf.KAISINO, 4);

    TDatasetBalanceSource source(*dm_);
    TZaimuDataLoad data;
    // A start other than 0, so that the load's change of it can be seen.
    data.StartNo = 5;
    data.EndNo = 15;
    data.LoadZaimuData(source);
    EXPECT_EQ(data.StartNo, 0);  // books begun within the year are computed from its start
    const TBALANCE& cash = data.Balances[FirstDetailRow];
    EXPECT_EQ(cash.YearStartBalance, Y(700));
    EXPECT_EQ(cash.NetByPeriod[1], Y(120));
    EXPECT_EQ(cash.BalanceByPeriod[1], Y(820));
    // 700 + 120 = 820 after period 1, and 820 + 30 = 850 after period 4.
    EXPECT_EQ(cash.BalanceByPeriod[4], Y(850));
    EXPECT_EQ(cash.BroughtForward, Y(700));
    EXPECT_EQ(data.Balances[11].BroughtForward, Y(700));
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(LoadZaimuDataDbTest, MedicalBooksShowTheBusinessKindsOfTheirFacilities) {
    Open(Folder() / "medical", {});
    // Leaves the blank facility with kind 0 and one facility, F1, of kind 1, so just one business
    // kind has a facility.
    Exec("DELETE FROM SISETUMST WHERE SCODE<>' '");
    Exec("UPDATE SISETUMST SET MB_JIGYOU=0");
    Exec("INSERT INTO SISETUMST (SCODE, SNAME, MB_JIGYOU) VALUES ('F1', '本院', 1)");
    // The openings balance: cash 800 = payables 300 + retained earnings 500. The movement of 90
    // debits cash and credits revenue, so both sides close at 890.
    const Account accounts[] = {
        {901, "1110", 1, "T110", "現金", "B", 1, 800},
        {902, "2110", 1, "T211", "未払金", "B", 3, 300},
        {903, "3420", 1, "T342", "繰越利益", "B", 3, 500},
        {904, "4005", 1, "T400", "医業収益", "P", 3, 0},
    };
    for (const Account& a : accounts) AddAccount(a);
    AddMovement("T110", 1, 90, 0, 0);
    AddMovement("T400", 1, 0, 0, 90);
    const std::pair<int, std::string_view> totals[] = {
        {2, "1180"},  {11, "1900"}, {12, "2180"}, {14, "2800"}, {18, "3455"}, {24, "3900"},
        {25, "4010"}, {26, "4020"}, {28, "4040"}, {30, "4060"}, {31, "4070"}, {32, "4790"},
    };
    for (const auto& [row, group] : totals) AddTotal(row, group, "医業計" + std::to_string(row), "", 16);
    AddTotal(40, "9990", "別の業種", "", 8);  // not of the medical layout's kind
    Ready();
    ASSERT_TRUE(dm_->AccInf.MedicalMode);

    TDatasetBalanceSource source(*dm_);
    TZaimuDataLoad data;
    data.StartNo = 0;
    data.EndNo = 15;
    // Selects the summary names of the medical layout. The name written for row 40 has kind 8 and
    // must stay out, which leaves that row's name empty.
    data.JigyouMask = 16;
    data.LoadZaimuData(source);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(data.AccountCount, kMedicalAccountCount);

    const std::vector<TBALANCE>& b = data.Balances;
    EXPECT_EQ(b[MbFirstDetailRow].ClosingBalance, Y(890));
    EXPECT_EQ(b[11].ClosingBalance, Y(890));
    EXPECT_EQ(b[24].ClosingBalance, b[11].ClosingBalance);
    // Stored as 医業計25: the load puts 事業 in place of 医業 in this row's name.
    EXPECT_EQ(b[25].KMK.KNAME, "事業計25");
    EXPECT_TRUE(b[40].KMK.KNAME.empty());
    const std::vector<std::int32_t> shown = ShownRows(data);
    const auto isShown = [&shown](std::int32_t r) { return std::find(shown.begin(), shown.end(), r) != shown.end(); };
    // With F1 as the only facility, row 31 alone of these five is shown; row 32 stays hidden with
    // the other kinds.
    EXPECT_FALSE(isShown(26));
    EXPECT_FALSE(isShown(28));
    EXPECT_FALSE(isShown(30));
    EXPECT_TRUE(isShown(31));
    EXPECT_FALSE(isShown(32));
}

}  // namespace
}  // namespace rendo::balance::test
