// ctest-labels: e2e db
// rendo-export from start to exit on the sample books, on the engine in its
// own process: the file, what it leaves behind in the settings and the
// dataset, and a second run after the first.
#include <gtest/gtest.h>

#include "ExportFixture.h"
#include "platform/Cp932.h"

namespace rendo::app::testing {
namespace {

namespace fs = std::filesystem;

fs::path CorporateGolden() {
    return fs::path(RENDO_SOURCE_DIR) / "tests" / "corptax" / "golden" / "hj21DataCorporationSmall.txt";
}

// The Amount attribute of the element below DATA named by the path.
long long AmountOf(const fs::path& xml, std::string_view label) {
    // Searched in the rendered form, which names every element with its
    // attributes: "NetIncome [Label=当期純利益] [Amount=…]".
    const std::string data = RenderData(xml);
    const auto at = data.find(std::string(label));
    if (at == std::string::npos) return -1;
    const auto amount = data.find("[Amount=", at);
    return std::stoll(data.substr(amount + 8, data.find(']', amount) - amount - 8));
}

class ExportEndToEndTest : public ExportFixture {};

TEST_F(ExportEndToEndTest, CorporationWithTheEquityStatement) {
    const TRunResult r = Export(kCorporation, {"--assignments", GoodAssignments().string()});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;

    // The summary on stdout names the company and the file; the success
    // notice goes to stderr with the other messages.
    const std::string shougou = QueryCompany(kCorporation, "SELECT SHOUGOU FROM ACCDEF1").at(0).at(0);
    EXPECT_NE(r.Stdout.find("【連動元情報】"), std::string::npos) << r.Stdout;
    EXPECT_NE(r.Stdout.find(" 会社名        : " + shougou), std::string::npos) << r.Stdout;
    EXPECT_NE(r.Stdout.find(" " + Output().string() + "\n"), std::string::npos) << r.Stdout;
    EXPECT_NE(r.Stderr.find("中間ファイルが作成されました。"), std::string::npos) << r.Stderr;

    EXPECT_EQ(ReportText(Output(), "SYSTEM/GYOUMUPREFIX"), "RC25");
    EXPECT_EQ(ReportText(Output(), "SYSTEM/PROGRAMVER"), "9.1.0");
    EXPECT_EQ(ReportText(Output(), "BASIC/KOMONSAKINAME"), shougou);
    const std::string data = RenderData(Output());
    for (const char* part : {"\n  BalanceSheet\n", "\n  IncomeStatement\n", "\n  ScheduleCostGoodsManufactured\n",
                             "\n  StatementChangesNetAssets\n"})
        EXPECT_NE(data.find(part), std::string::npos) << part << "\n" << data;

    // The statements agree with each other: the equity statement's net
    // income is the income statement's, and its closing retained earnings
    // are the balance sheet's.
    const long long netIncome = AmountOf(Output(), "NetIncome [Label=当期純利益]");
    const auto reason = data.find("Reason = 当期純利益");
    ASSERT_NE(reason, std::string::npos) << data;
    const auto amountLine = data.find("Amount = ", reason);
    EXPECT_EQ(std::stoll(data.substr(amountLine + 9)), netIncome);
    const auto bsRetained = data.find("Item [Label=繰越利益剰余金] = ");
    const auto eqRetained = data.find("AccountList = 繰越利益剰余金");
    ASSERT_NE(bsRetained, std::string::npos);
    ASSERT_NE(eqRetained, std::string::npos);
    const auto closing = data.find("BalanceEndCurrentPeriod = ", eqRetained);
    EXPECT_EQ(std::stoll(data.substr(bsRetained + std::string("Item [Label=繰越利益剰余金] = ").size())),
              std::stoll(data.substr(closing + std::string("BalanceEndCurrentPeriod = ").size())));
    for (const std::string& fault : EquityLinesNotAddingUp(Output())) ADD_FAILURE() << fault;

    // Miratos.ini remembers the file and the company; the dataset keeps the
    // assignments used; the dataset is back to normal and the operator is
    // logged off.
    const std::string miratos = platform::ToUtf8(ReadFile(IniDir() / "Miratos.ini"));
    EXPECT_NE(miratos.find("EXPORTFILE=" + Output().string()), std::string::npos) << miratos;
    EXPECT_NE(miratos.find("KOMONSAKI=" + shougou), std::string::npos) << miratos;
    const auto stored = QueryCompany(
        kCorporation, "SELECT FVALUE FROM ACCREG_BLOB_BINARY WHERE FGROUP='ミラトス連動' AND FKEY='設定情報'");
    ASSERT_EQ(stored.size(), 1u);
    const std::string storedText = platform::IsValidUtf8(stored[0][0]) ? stored[0][0] : platform::ToUtf8(stored[0][0]);
    EXPECT_NE(storedText.find("HJ21_Jiyuu_8=純資産の部に直接計上されたその他有価証券評価差額金の増減"),
              std::string::npos)
        << storedText;
    const std::string info = ReadFile(fs::path(Dataset(kCorporation)) / "xracc.ini");
    EXPECT_NE(info.find("STATUS=1"), std::string::npos) << info;
    EXPECT_TRUE(QuerySystem("SELECT OPCODE FROM LOGONUSERLIST").empty());

    // Logged on under group 10000: the operator's definition and settings
    // rows are kept under 10000 × 10000 + 10, the group-wide settings under
    // 10000 × 10000 + 9999.
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(QuerySystem("SELECT OPCODE FROM SYSDEF"), (Rows{{"100000010"}}));
    EXPECT_EQ(QuerySystem("SELECT DISTINCT OPCODE FROM SYSREG ORDER BY 1"), (Rows{{"100000010"}, {"100009999"}}));
}

TEST_F(ExportEndToEndTest, TheStoredAssignmentsServeTheNextRun) {
    ASSERT_EQ(Export(kCorporation, {"--assignments", GoodAssignments().string()}).ExitStatus, 0);
    const std::string first = ReadFile(Output());
    fs::remove(Output());
    // No assignments file this time: the dataset's stored ones are used,
    // and the dataset is not refused as still in use by the first run.
    const TRunResult second = Export(kCorporation, {"--quiet"});
    ASSERT_EQ(second.ExitStatus, 0) << second.Stderr;
    EXPECT_TRUE(second.Stdout.empty()) << second.Stdout;
    EXPECT_EQ(ReadFile(Output()), first);
}

// The export reads the stored assignments through its work file: the stored
// lines with CR LF, written once when they hold only assignments; lines an
// earlier store let in (other keys, other sections) are left out of it.
TEST_F(ExportEndToEndTest, TheWorkFileHoldsTheStoredAssignmentsOnly) {
    ASSERT_EQ(Export(kCorporation, {"--assignments", GoodAssignments().string(), "--quiet"}).ExitStatus, 0);
    const auto stored = [&] {
        return QueryCompany(kCorporation,
                            "SELECT FVALUE FROM ACCREG_BLOB_BINARY WHERE FGROUP='ミラトス連動' AND FKEY='設定情報'")
            .at(0)
            .at(0);
    };
    const std::string clean = stored();
    ASSERT_NE(clean.find("\r\n"), std::string::npos);
    const fs::path work = WorkFolder() / "MiratosRendo.ini";
    const TRunResult again = Export(kCorporation, {"--quiet"});
    ASSERT_EQ(again.ExitStatus, 0) << again.Stderr;
    EXPECT_EQ(ReadFile(work), clean);

    ExecCompany(kCorporation,
                "UPDATE ACCREG_BLOB_BINARY SET FVALUE = FVALUE || 'Foreign=1' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                "'[Other]' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'SakuseiKubun=0' || ASCII_CHAR(13) || "
                "ASCII_CHAR(10) WHERE FGROUP='ミラトス連動' AND FKEY='設定情報'");
    ASSERT_NE(stored().find("Foreign=1"), std::string::npos);
    const TRunResult foreign = Export(kCorporation, {"--quiet"});
    ASSERT_EQ(foreign.ExitStatus, 0) << foreign.Stderr;
    EXPECT_EQ(ReadFile(work), clean);
}

TEST_F(ExportEndToEndTest, CorporationDataMatchesTheCorporateTaxGolden) {
    if (!fs::exists(CorporateGolden())) GTEST_SKIP() << "no golden file " << CorporateGolden();
    // The golden file was made without the equity statement, over the
    // whole year, with tax included.
    const TRunResult r = Export(kCorporation, {"--no-equity", "--period", "0-15", "--tax", "included", "--quiet"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_EQ(RenderData(Output()), ReadFile(CorporateGolden()));
}

// The months of the half year from April, as an accountant types them, are
// the cells 0-7: the same file, nothing rounded. A month of another year is
// refused and the file left alone.
TEST_F(ExportEndToEndTest, MonthsAreThePeriodCellsTheyStandFor) {
    const TRunResult cells = Export(kCorporation, {"--no-equity", "--period", "0-7", "--quiet"});
    ASSERT_EQ(cells.ExitStatus, 0) << cells.Stderr;
    const std::string byCells = ReadFile(Output());
    fs::remove(Output());

    const TRunResult months = Export(kCorporation, {"--no-equity", "--period=2023-04..2023-09", "--quiet"});
    ASSERT_EQ(months.ExitStatus, 0) << months.Stderr;
    EXPECT_EQ(months.Stderr.find("丸めました"), std::string::npos) << months.Stderr;
    EXPECT_EQ(ReadFile(Output()), byCells);

    const TRunResult outside = Export(kCorporation, {"--no-equity", "--period", "2023-10..2024-04", "--quiet"});
    EXPECT_EQ(outside.ExitStatus, 2) << outside.Stderr;
    EXPECT_NE(outside.Stderr.find("指定された月 2024-04 は会計期間 (2023-04 ～ 2024-03) の月ではありません。"),
              std::string::npos)
        << outside.Stderr;
    EXPECT_EQ(ReadFile(Output()), byCells);
}

TEST_F(ExportEndToEndTest, MedicalCorporationWithoutTheEquityStatement) {
    const TRunResult r = Export(kMedical, {"--quiet"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_EQ(ReportText(Output(), "BASIC/KOMONSAKINAME"),
              QueryCompany(kMedical, "SELECT SHOUGOU FROM ACCDEF1").at(0).at(0));
    const std::string data = RenderData(Output());
    EXPECT_NE(data.find("\n  BalanceSheet\n"), std::string::npos) << data;
    EXPECT_NE(data.find("\n  IncomeStatement\n"), std::string::npos) << data;
    EXPECT_EQ(data.find("StatementChangesNetAssets"), std::string::npos) << data;
    EXPECT_NE(data.find("NetIncome [Label="), std::string::npos) << data;
}

// The export's selection offers corporations and medical corporations only:
// an individual's books have none of the statements the target reads, and
// a file without them would be written as if all were well.
TEST_F(ExportEndToEndTest, IndividualDatasetIsNotOffered) {
    WriteFile(Output(), "previous");
    const TRunResult r = Export(kIndividual, {"--quiet"});
    EXPECT_EQ(r.ExitStatus, 2) << r.Stderr;
    EXPECT_NE(r.Stderr.find("連動の対象外のデータ区分です。"), std::string::npos) << r.Stderr;
    EXPECT_EQ(ReadFile(Output()), "previous");
    const std::string info = ReadFile(fs::path(Dataset(kIndividual)) / "xracc.ini");
    EXPECT_NE(info.find("STATUS=1"), std::string::npos) << info;
}

}  // namespace
}  // namespace rendo::app::testing
