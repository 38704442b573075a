// The statements' pages painted from file views made here: a statement
// longer than a page going on under its title, the equity grid's bands, a
// file without statements, the header's fiscal year, and the PDF written
// whole. The PDFs are read back with pdftotext (poppler).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PdfText.h"
#include "platform/ReplaceFile.h"
#include "print/StatementPages.h"

namespace rendo::print::testing {
namespace {

namespace fs = std::filesystem;
using fileview::TFileView;
using fileview::TViewLine;
using fileview::TViewStatement;

class StatementPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { painting_ = std::make_unique<TPaintingApplication>(); }
    static void TearDownTestSuite() { painting_.reset(); }

    void SetUp() override {
        folder_ = fs::path(RENDO_TEST_TMP) /
                  ("statement-pages-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The pages' text (pdftotext -layout), one string a page.
    std::vector<std::string> Pages(const TFileView& view) {
        const fs::path pdf = folder_ / "pages.pdf";
        WriteStatementsPdf(view, pdf);
        std::vector<std::string> pages;
        std::stringstream all(rendo::testing::PdfText(pdf));
        for (std::string page; std::getline(all, page, '\f');) {
            if (page.find_first_not_of(" \n") != std::string::npos) pages.push_back(page);
        }
        return pages;
    }

    static std::size_t Count(const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
        return n;
    }

    static std::unique_ptr<TPaintingApplication> painting_;
    fs::path folder_;
};

std::unique_ptr<TPaintingApplication> StatementPagesTest::painting_;

TFileView Company() {
    TFileView v;
    v.Company = "株式会社ページテスト";
    v.PeriodFrom = "2023-04-01";
    v.PeriodTo = "2024-03-31";
    return v;
}

// 150 lines do not fit a page: the statement goes on, each further page
// under its title with "（続き）", each amount once, the pages counted.
TEST_F(StatementPagesTest, LongStatementGoesOnUnderItsTitle) {
    TFileView v = Company();
    v.IncomeStatement = TViewStatement{"損益計算書", {}, {}};
    for (int i = 0; i < 150; ++i) {
        v.IncomeStatement->Lines.push_back(
            {i % 3, "科目" + std::to_string(i), std::to_string(1000001 + i * 7919), i % 3 == 0});
    }
    const std::vector<std::string> pages = Pages(v);
    ASSERT_GE(pages.size(), 3U);
    std::string all;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(Count(pages[p], "損益計算書"), 1U) << "page " << p + 1;
        EXPECT_EQ(Count(pages[p], "（続き）"), p == 0 ? 0U : 1U) << "page " << p + 1;
        all += pages[p];
    }
    for (int i = 0; i < 150; ++i) {
        const std::string shown = fileview::ShownAmount(std::to_string(1000001 + i * 7919));
        EXPECT_EQ(Count(all, shown), 1U) << shown;
    }
    EXPECT_NE(pages.back().find(std::to_string(pages.size()) + " / " + std::to_string(pages.size())), std::string::npos)
        << pages.back();
}

// Fourteen accounts do not fit across A4: they come in bands, each account
// once, each cell's amount once, every band with the rows' labels.
TEST_F(StatementPagesTest, EquityGridComesInBandsThatFit) {
    TFileView v = Company();
    fileview::TEquityGrid grid;
    grid.Rows = {"前期末残高", "新株の発行", "当期末残高"};
    grid.Cells.assign(3, {});
    for (int c = 0; c < 14; ++c) {
        grid.Columns.push_back("勘定" + std::to_string(c));
        for (int r = 0; r < 3; ++r) grid.Cells[r].push_back(std::to_string(-(c * 100000 + r * 1111 + 7)));
    }
    v.Equity = grid;
    const std::vector<std::string> pages = Pages(v);
    ASSERT_EQ(pages.size(), 1U);
    const std::size_t bands = Count(pages[0], "前期末残高");
    EXPECT_GE(bands, 3U);
    EXPECT_EQ(Count(pages[0], "当期末残高"), bands);
    for (int c = 0; c < 14; ++c) {
        // "勘定1" is also the start of "勘定10".."勘定13": count whole words.
        std::stringstream words(pages[0]);
        std::size_t seen = 0;
        for (std::string w; words >> w;) seen += w == "勘定" + std::to_string(c) ? 1 : 0;
        EXPECT_EQ(seen, 1U) << c;
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(
                Count(pages[0], " " + fileview::ShownAmount(std::to_string(-(c * 100000 + r * 1111 + 7))) + "\n") +
                    Count(pages[0], " " + fileview::ShownAmount(std::to_string(-(c * 100000 + r * 1111 + 7))) + " "),
                1U)
                << c << "/" << r;
        }
    }
}

// A file without statements still gives a page: its header and "1 / 1".
TEST_F(StatementPagesTest, FileWithoutStatementsGivesOnePage) {
    const std::vector<std::string> pages = Pages(Company());
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_NE(pages[0].find("株式会社ページテスト"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("1 / 1"), std::string::npos) << pages[0];
}

TEST(FiscalYearText, NamesTheYearByItsClosingMonth) {
    struct TCase {
        const char* from;
        const char* to;
        const char* text;
    };
    for (const TCase& c :
         {TCase{"2023-04-01", "2024-03-31", "2024年3月期　2023年4月1日～2024年3月31日"},
          TCase{"2024-01-01", "2024-12-31", "2024年12月期　2024年1月1日～2024年12月31日"}, TCase{"", "", ""},
          // Dates the view could not read stand as the file has them.
          TCase{"20230401x", "R6.3.31", "20230401x～R6.3.31"}}) {
        TFileView v;
        v.PeriodFrom = c.from;
        v.PeriodTo = c.to;
        EXPECT_EQ(FiscalYearText(v), c.text) << c.from << " " << c.to;
    }
}

// The pages painted are the pages counted.
TEST_F(StatementPagesTest, PaintGivesThePagesItPainted) {
    TFileView v = Company();
    v.Assets = TViewStatement{"資産の部", {{0, "現金", "100", false}}, {}};
    v.IncomeStatement = TViewStatement{"損益計算書", {{0, "売上高", "200", false}}, {}};
    v.Notes = std::vector<fileview::TViewNote>{{0, "注記", {"該当事項はありません。"}, false}};
    QPdfWriter writer(QString::fromStdString((folder_ / "counted.pdf").string()));
    writer.setPageLayout(StatementPageLayout());
    EXPECT_EQ(PaintStatements(v, writer), 3);
    EXPECT_EQ(Pages(v).size(), 3U);
}

// The PDF replaces an old file whole; a place that cannot take it leaves
// the old one as it was.
TEST_F(StatementPagesTest, PdfIsWrittenWholeOrNotAtAll) {
    const fs::path pdf = folder_ / "s.pdf";
    platform::ReplaceFile(pdf, "old");
    TFileView v = Company();
    WriteStatementsPdf(v, pdf);
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    for (const auto& e : fs::directory_iterator(folder_)) EXPECT_EQ(e.path().filename(), "s.pdf");

    fs::create_directory(folder_ / "folder.pdf");
    EXPECT_THROW(WriteStatementsPdf(v, folder_ / "folder.pdf"), platform::EReplaceFileError);
    EXPECT_TRUE(fs::is_directory(folder_ / "folder.pdf"));
}

// The reader of the tests' PDFs fails the test with the reason when poppler
// is missing or refuses the file, never gives an empty text as a PDF's.
TEST_F(StatementPagesTest, PdfReaderFailsWithItsReason) {
    const fs::path pdf = folder_ / "s.pdf";
    WriteStatementsPdf(Company(), pdf);
    const char* before = std::getenv("RENDO_POPPLER_DIR");
    const std::optional<std::string> kept = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
    const fs::path empty = folder_ / "no-poppler";
    fs::create_directory(empty);
    setenv("RENDO_POPPLER_DIR", empty.string().c_str(), 1);
    EXPECT_NONFATAL_FAILURE(rendo::testing::PdfText(pdf), "pdftotext (poppler-utils) was not found");
    EXPECT_NONFATAL_FAILURE(rendo::testing::PdfFonts(pdf), "pdffonts (poppler-utils) was not found");
    if (kept) {
        setenv("RENDO_POPPLER_DIR", kept->c_str(), 1);
    } else {
        unsetenv("RENDO_POPPLER_DIR");
    }
    // A file that is no PDF: poppler's own status and message.
    platform::ReplaceFile(folder_ / "not.pdf", "no PDF");
    EXPECT_NONFATAL_FAILURE(rendo::testing::PdfText(folder_ / "not.pdf"), "ended with 1");
    EXPECT_NONFATAL_FAILURE(rendo::testing::PdfText(folder_ / "none.pdf"), "no PDF to read with pdftotext");
    EXPECT_NE(rendo::testing::PdfText(pdf).find("1 / 1"), std::string::npos);
}

}  // namespace
}  // namespace rendo::print::testing
