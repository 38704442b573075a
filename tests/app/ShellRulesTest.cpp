// The shell's pure rules: version numbers, the period of the equity kinds,
// the summary memo, the server settings written at first start, the
// message fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "ExportFixture.h"
#include "app/PeriodRules.h"
#include "app/ServerSettings.h"
#include "app/Summary.h"
#include "app/TextFormat.h"
#include "app/Version.h"
#include "corptax/hj21.h"
#include "db/SystemDef.h"
#include "platform/Cp932.h"
#include "platform/OsCalls.h"

namespace rendo::app {
namespace {

// One comparison: whether the installed version text is enough for the required one. Both stay raw
// text because the odd spellings (quotes, missing parts, letters, empty) are what the table tests.
struct VersionCase {
    const char* installed;
    const char* required;
    bool sufficient;
};

TEST(VersionTest, Sufficiency) {
    // The comparison is by number, not by text: as text "10.2.3" would sort before "9.0.0". A
    // missing last part counts as zero, so "9.0" meets "9.0.0", and quotes are ignored. An
    // installed text without a usable number fails even against "0.0.0", while an empty
    // requirement is met by "0.0.1".
    const VersionCase cases[] = {
        {"9.0.0", "9.0.0", true},     {"8.9.9", "9.0.0", false}, {"9.0", "9.0.0", true}, {"9.0.0.1", "9.0.0", false},
        {"10.2.3", "9.0.0", true},    {"9.1.0", "9.0.0", true},  {"", "9.0.0", false},   {"x.y.z", "0.0.0", false},
        {"\"9\".0.1", "9.0.0", true}, {"0.0.1", "", true},
    };
    for (const VersionCase& c : cases)
        EXPECT_EQ(IsVersionSufficient(c.installed, c.required), c.sufficient) << c.installed << " vs " << c.required;
    // Major counts 10000, minor 100 and the last part 1, so "10.2.3" gives 100000 + 200 + 3 =
    // 100203. A fourth part makes the text invalid, and the result is 0.
    EXPECT_EQ(VersionNumber("9.0.0"), 90000);
    EXPECT_EQ(VersionNumber("10.2.3"), 100203);
    EXPECT_EQ(VersionNumber("9.0.0.1"), 0);
}

// The first four values are the arguments in call order: the first cell with data, the first month
// with entries, and the chosen start and end cells. The want values are the corrected cells.
struct PeriodCase {
    std::int32_t start, kaisi, stno, edno;
    std::int32_t wantStno, wantEdno;
    bool notice;
};

TEST(PeriodRulesTest, EquityKinds) {
    // With kaisi 1 the end cell decides: 4 and 7 end at 7, 9 and 15 end at 15, and the start goes
    // back to the first cell without a notice. With kaisi 4 the result is 4 to 15 whatever was
    // chosen, and the notice is raised just when that changes the choice, be it the end (7 to 15)
    // or the start (0 to 4).
    const PeriodCase cases[] = {
        {0, 1, 0, 4, 0, 7, false},   // the 4th month: the first half
        {0, 1, 2, 9, 0, 15, false},  // the 9th month: the whole year, from the first cell
        {0, 1, 0, 7, 0, 7, false},   {0, 1, 0, 15, 0, 15, false},
        {4, 4, 4, 15, 4, 15, false},  // mid-year start, already the whole year
        {4, 4, 4, 7, 4, 15, true},    // mid-year start: the whole year with the notice
        {4, 4, 0, 15, 4, 15, true},
    };
    for (const PeriodCase& c : cases) {
        const TPeriodChoice got = ApplyEquityPeriodRules(c.start, c.kaisi, c.stno, c.edno);
        EXPECT_EQ(got.Stno, c.wantStno) << c.stno << "-" << c.edno << " kaisi " << c.kaisi;
        EXPECT_EQ(got.Edno, c.wantEdno) << c.stno << "-" << c.edno << " kaisi " << c.kaisi;
        EXPECT_EQ(got.MidYearNotice, c.notice) << c.stno << "-" << c.edno << " kaisi " << c.kaisi;
    }
    // Cell 15 is the last one; an end beyond it is refused with an exception rather than clamped.
    EXPECT_THROW(ApplyEquityPeriodRules(0, 1, 0, 16), std::out_of_range);
}

TEST(TextFormatTest, FillsFieldsInOrder) {
    // Fields take their values by position whatever their letter, and a doubled percent sign
    // prints one without using up a value. A field with no value left becomes empty, and a lone
    // percent sign at the end stays as it is.
    EXPECT_EQ(FillFields("a%sb%dc%%", {"1", "2"}), "a1b2c%");
    EXPECT_EQ(FillFields("%s and %s", {"x"}), "x and ");
    EXPECT_EQ(FillFields("100%", {}), "100%");
}

// Gives each test a fresh exporter with a fixed company and a fiscal year from April 2023 to March
// 2024, from which the expected texts are derived.
class SummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The system definition is shared by the whole process, so what an earlier test left there
        // is cleared before the defaults are read.
        db::ResetSystemDef();
        db::TAppInfoRec info;
        db::SetDefaultAppInfo(info);
        // The process id keeps test programs running at the same time out of each other's folder.
        appData_ = std::filesystem::path(RENDO_TEST_TMP) / ("summary-" + std::to_string(::getpid()));
        std::filesystem::create_directories(appData_);
        ::setenv("RENDO_COMMON_APPDATA", appData_.c_str(), 1);
        exporter_ = std::make_unique<corptax::THojinZeiDataExport>(info, "rendo", "", 0);
        exporter_->KomonsakiName = "株式会社テスト";
        exporter_->Nendo = 12;
        exporter_->Kishu = db::TDate(std::chrono::year(2023) / 4 / 1);
        exporter_->Kimatu = db::TDate(std::chrono::year(2024) / 3 / 31);
        exporter_->Sime = 99;
    }
    void TearDown() override {
        // The exporter goes first, while the folder and the environment variable it was created
        // under still exist.
        exporter_.reset();
        ::unsetenv("RENDO_COMMON_APPDATA");
        std::filesystem::remove_all(appData_);
    }
    std::filesystem::path appData_;
    std::unique_ptr<corptax::THojinZeiDataExport> exporter_;
};

TEST_F(SummaryTest, WholeYearTaxExcluded) {
    TSummaryChoices c;
    c.Stno = 0;
    c.Edno = 15;
    c.TaxIncluded = false;
    c.FileName = "/work/rc.xml";
    // BuildSummary does more than return text: it also stores the choices in the exporter, which
    // the checks after the line comparison rely on.
    const std::vector<std::string> lines = BuildSummary(*exporter_, c, 0, 15);
    const std::vector<std::string> want = {
        "【連動元情報】",
        " 会社名        : 株式会社テスト",
        " 会計年度      : 12 期",
        " 会計期間      : 2023年 4月 1日 ～ 2024年 3月31日",
        "",
        "【計算条件】",
        " 計算対象期間  : 2023年 4月 ～ 24年 3月",
        " 消費税計算区分: 税抜き",
        "",
        "【中間ﾌｧｲﾙ】",
        " /work/rc.xml",
        "",
        "【制限事項】",
        " １）法人決算書＞個別注記表タブ＞テンプレートで「ミラトス連動」選択時に限り、",
        " 　　個別注記表の連動をおこないます。",
    };
    EXPECT_EQ(lines, want);
    // The flag is the reverse of the choice: TaxIncluded false becomes TaxExcluded 1.
    EXPECT_EQ(exporter_->TaxExcluded, 1);
    EXPECT_EQ(exporter_->CalcEnd, 15);
    EXPECT_EQ(exporter_->ExportFile, "/work/rc.xml");
}

TEST_F(SummaryTest, PeriodsYearAndFile) {
    struct Case {
        std::int32_t stno, edno, nendo;
        const char* file;
        const char* line;  // expected at its place
        std::size_t index;
    };
    const Case cases[] = {
        {0, 7, 12, "/w/rc.xml", " 計算対象期間  : 2023年 4月 ～ 23年 9月", 6},
        {5, 5, 12, "/w/rc.xml", " 計算対象期間  : 2023年 8月", 6},  // cell 5: the fifth month
        {0, 15, 0, "/w/rc.xml", " 会計年度      : - 期", 2},
    };
    for (const Case& k : cases) {
        exporter_->Nendo = k.nendo;
        TSummaryChoices c;
        c.Stno = k.stno;
        c.Edno = k.edno;
        c.FileName = k.file;
        c.DocumentsDir = "/docs";
        const std::vector<std::string> lines = BuildSummary(*exporter_, c, 0, 15);
        ASSERT_GT(lines.size(), k.index);
        EXPECT_EQ(lines[k.index], k.line);
    }
}

// The file's line: a name with a folder as it is, the system's absolute
// path included (on Windows "Z:\\…", whose separator is "\\"); a bare name
// in the documents folder, joined as the system joins paths.
TEST_F(SummaryTest, TheFileIsNamedWithItsFolder) {
    const std::string absolute = platform::Utf8FromPath(std::filesystem::absolute("out/rc.xml"));
    const struct {
        std::string file;
        std::string line;
    } cases[] = {
        {"/w/rc.xml", " /w/rc.xml"},
        {absolute, " " + absolute},
        {"rc.xml", " " + platform::Utf8FromPath(platform::PathFromUtf8("/docs") / "rc.xml")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        TSummaryChoices c;
        c.Stno = 0;
        c.Edno = 15;
        c.FileName = k.file;
        c.DocumentsDir = "/docs";
        const std::vector<std::string> lines = BuildSummary(*exporter_, c, 0, 15);
        ASSERT_GT(lines.size(), 10u);
        EXPECT_EQ(lines[10], k.line);
    }
}

// A company's first year of eight months, August to March: its closing cell
// is 10, right after March; the whole year ends in March, the first half
// with its sixth month.
TEST_F(SummaryTest, AShortFirstYearEndsWithItsLastMonth) {
    exporter_->Kishu = db::TDate(std::chrono::year(2023) / 8 / 1);
    exporter_->Kimatu = db::TDate(std::chrono::year(2024) / 3 / 31);
    struct Case {
        std::int32_t edno;
        const char* line;
    };
    const Case cases[] = {
        {10, " 計算対象期間  : 2023年 8月 ～ 24年 3月"},
        {9, " 計算対象期間  : 2023年 8月 ～ 24年 3月"},
        {7, " 計算対象期間  : 2023年 8月 ～ 24年 1月"},
    };
    for (const Case& k : cases) {
        TSummaryChoices c;
        c.Stno = 0;
        c.Edno = k.edno;
        c.LastCell = 10;
        c.FileName = "/w/rc.xml";
        const std::vector<std::string> lines = BuildSummary(*exporter_, c, 0, 10);
        ASSERT_GT(lines.size(), 6u);
        EXPECT_EQ(lines[3], " 会計期間      : 2023年 8月 1日 ～ 2024年 3月31日");
        EXPECT_EQ(lines[6], k.line) << k.edno;
    }
}

// The first settings file carries the installation's database account,
// which the accounting product reads from the same file; one it creates is
// its owner's alone, one that was there keeps its mode.
TEST(ServerSettingsTest, DefaultsCarryTheInstallationsAccount) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::optional<std::string> before;  // nullopt: no file yet
        fs::perms mode;
    };
    const Case cases[] = {
        {"new file", std::nullopt, fs::perms::owner_read | fs::perms::owner_write},
        {"existing file", "[DATABASE]\r\nX=1\r\n[MAINFORM]\r\nY=2\r\n[OTHER]\r\nZ=3\r\n",
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = fs::path(RENDO_TEST_TMP) / ("server-" + std::to_string(::getpid()) + ".ini");
        fs::remove(file);
        if (c.before) {
            testing::WriteFile(file, *c.before);
            fs::permissions(file, c.mode);
        }
        WriteDefaultServerSettings(file, "/srv/data", "QUORVEL", "tolmia");
        for (const char* section : {"LOCAL", "SERVER"}) {
            const TServerSection s = ReadServerSection(file, section);
            EXPECT_EQ(s.User, "QUORVEL") << section;
            EXPECT_EQ(s.Password, "tolmia") << section;
            EXPECT_FALSE(s.GoGlobal) << section;
        }
        EXPECT_EQ(ReadServerSection(file, "LOCAL").SysDir, "/srv/data");
        EXPECT_EQ(ReadServerSection(file, "SERVER").SysDir, "");
#ifndef _WIN32
        // The file's mode (Windows keeps who may read a file in its access
        // list, which a new file takes from its folder: there the library
        // shows every file as 0666 or 0444).
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, c.mode);
#endif
        const std::string text = testing::ReadFile(file);
        EXPECT_EQ(text.find("[DATABASE]"), std::string::npos) << text;
        EXPECT_EQ(text.find("[MAINFORM]"), std::string::npos) << text;
        if (c.before) {
            EXPECT_NE(text.find("Z=3"), std::string::npos) << text;
        }
        EXPECT_NE(text.find("CONNECT=0"), std::string::npos) << text;
        EXPECT_NE(text.find("HEIGHT=738"), std::string::npos) << text;
        fs::remove(file);
    }
}

}  // namespace
}  // namespace rendo::app
