// ctest-labels: e2e db
// rendo-export ties out the file before writing it: the sample books pass
// every check in silence; books whose capital account sits in a group the
// balance sheet leaves out give a file that does not balance, which is
// written with a warning showing the figures, or with --strict not written
// at all (status 1, the file already there left as it was).
#include <gtest/gtest.h>

#include <string>

#include "ExportFixture.h"
#include "corptax/TieOut.h"
#include "platform/Text.h"

namespace rendo::app::testing {
namespace {

namespace fs = std::filesystem;
namespace m = corptax::tieoutmsg;

class ExportTieOutTest : public ExportFixture {
protected:
    // The amount of the balance sheet's net-assets line `label` in the
    // written file.
    std::string NetAssetsLine(std::string_view label) {
        const std::string data = RenderData(Output());
        const std::string line = "Item [Label=" + std::string(label) + "] = ";
        const auto at = data.find(line);
        if (at == std::string::npos) return {};
        return data.substr(at + line.size(), data.find('\n', at) - at - line.size());
    }
};

TEST_F(ExportTieOutTest, TheSampleBooksTieOut) {
    struct Case {
        const char* what;
        std::size_t dataset;
        std::vector<std::string> extra;
    };
    const Case cases[] = {
        {"corporation with the equity statement", kCorporation, {"--assignments", GoodAssignments().string()}},
        {"medical corporation", kMedical, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> extra = c.extra;
        extra.push_back("--strict");
        const TRunResult r = Export(c.dataset, extra);
        EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
        EXPECT_EQ(r.Stderr.find(m::kWarningHead), std::string::npos) << r.Stderr;
        EXPECT_TRUE(fs::exists(Output()));
        fs::remove(Output());
    }
}

// A medical corporation with a reserve and a profit brought forward, whose
// balance sheet shows 特定目的積立金, 積立金合計 and 利益剰余金合計 (the
// reserves and the unappropriated profit) side by side but no line of the
// unappropriated profit: its file ties out, the reserve counted once and the
// appropriation's unappropriated profit (more than the period's net income)
// compared with the balance sheet's.
TEST_F(ExportTieOutTest, AMedicalCorporationWithReservesAndAProfitBroughtForwardTiesOut) {
    sample::SampleOptions withReserves = options_;
    withReserves.medicalReserves = true;
    const fs::path folder = fs::path(SystemFolder()) / "0009";
    sample::BuildSampleCompany(folder, sample::CompanyKind::MedicalCorporation, withReserves);
    books_.datasets.push_back({9, folder, sample::CompanyKind::MedicalCorporation});
    const std::size_t kReserves = books_.datasets.size() - 1;

    const TRunResult r = Export(kReserves, {"--strict"});
    EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_EQ(r.Stderr.find(m::kWarningHead), std::string::npos) << r.Stderr;
    ASSERT_TRUE(fs::exists(Output()));

    // The books are what the check must get right: the three lines side by
    // side, the unappropriated profit on none, and a profit brought forward.
    const std::string reserve = NetAssetsLine("特定目的積立金");
    const std::string reserves = NetAssetsLine("積立金合計");
    const std::string surplus = NetAssetsLine("利益剰余金合計");
    EXPECT_FALSE(reserve.empty());
    EXPECT_EQ(reserves, reserve);
    EXPECT_FALSE(surplus.empty());
    const std::string data = RenderData(Output());
    const auto netAssets = data.find("NetAssets [");
    ASSERT_NE(netAssets, std::string::npos) << data;
    EXPECT_EQ(data.substr(netAssets, data.find("IncomeStatement", netAssets) - netAssets).find("当期未処分利益"),
              std::string::npos)
        << data;
    const auto amountOf = [&](std::string_view element) {
        const std::string head = std::string(element) + " [Label=";
        const auto at = data.find(head);
        if (at == std::string::npos) return std::string();
        const auto from = data.find("[Amount=", at);
        return data.substr(from + 8, data.find(']', from) - from - 8);
    };
    const std::string unappropriated = amountOf("UnappropriatedRetainedEarningsEndYear");
    const std::string netIncome = amountOf("NetIncome");
    ASSERT_FALSE(unappropriated.empty()) << data;
    ASSERT_FALSE(netIncome.empty()) << data;
    EXPECT_GT(std::stoll(unappropriated), std::stoll(netIncome));
    EXPECT_EQ(std::stoll(surplus), std::stoll(reserves) + std::stoll(unappropriated));
}

TEST_F(ExportTieOutTest, ABalanceSheetThatDoesNotBalanceIsAWarningOrWithStrictAStop) {
    // The capital as the balance sheet shows it while the books are whole.
    ASSERT_EQ(Export(kCorporation, {"--no-equity", "--quiet"}).ExitStatus, 0);
    const std::string capital = NetAssetsLine("資本金");
    ASSERT_FALSE(capital.empty());
    const std::string written = ReadFile(Output());

    // The capital account moved to a group of the capital's range that the
    // balance sheet has no line for: its total still counts it, the lines
    // do not.
    ExecCompany(kCorporation, "UPDATE KAMOKUMST SET GROUPM1 = '3170' WHERE GROUPM1 = '3100'");

    // --strict: the warning with the figures, nothing written.
    const TRunResult strict = Export(kCorporation, {"--no-equity", "--quiet", "--strict"});
    EXPECT_EQ(strict.ExitStatus, 1) << strict.Stderr;
    const std::string difference = std::string(m::kDifference) + " " + platform::GroupThousands(capital);
    for (const std::string& text :
         {std::string(m::kWarningHead), std::string(m::kBalanceSheet) + ": " + std::string(m::kTotalAssets), difference,
          std::string("中間ファイルは作成していません。")}) {
        EXPECT_NE(strict.Stderr.find(text), std::string::npos) << text << "\n" << strict.Stderr;
    }
    EXPECT_EQ(strict.Stderr.find("中間ファイルが作成されました。"), std::string::npos) << strict.Stderr;
    EXPECT_EQ(ReadFile(Output()), written);

    // Without it: the same warning, and the file is written.
    const TRunResult warned = Export(kCorporation, {"--no-equity", "--quiet"});
    EXPECT_EQ(warned.ExitStatus, 0) << warned.Stderr;
    EXPECT_NE(warned.Stderr.find(difference), std::string::npos) << warned.Stderr;
    EXPECT_NE(warned.Stderr.find("中間ファイルが作成されました。"), std::string::npos) << warned.Stderr;
    EXPECT_NE(ReadFile(Output()), written);
    EXPECT_EQ(NetAssetsLine("資本金"), "");
}

}  // namespace
}  // namespace rendo::app::testing
