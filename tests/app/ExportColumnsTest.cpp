// ctest-labels: e2e db
// rendo-export on books whose descriptive columns (industry, person in
// charge, company name, options only handed on) have other types than the
// sample's, are NULL, or belong to a later data version and are missing:
// each opens and exports, the file and the information file carrying the
// value in the form the dataset keeps it.
#include <gtest/gtest.h>

#include <functional>

#include "ExportFixture.h"
#include "platform/Cp932.h"
#include "sample/SqlScript.h"

namespace rendo::app::testing {
namespace {

namespace fs = std::filesystem;

class ExportColumnsTest;

struct Variant {
    const char* name;
    std::function<void(ExportColumnsTest&)> prepare;
    const char* komonsakiName;  // BASIC/KOMONSAKINAME; nullptr: the sample's company name
    const char* infoLine;       // a line of the information file after the run
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

class ExportColumnsTest : public ExportFixture, public ::testing::WithParamInterface<Variant> {
public:
    void Company(std::string_view sql) { ExecCompany(kCorporation, sql); }
    void RetypeCompany(std::string_view column, std::string_view type, std::string_view value) {
        for (const std::string& sql : sample::RetypeColumnStatements("ACCDEF1", column, type, value)) Company(sql);
    }
};

TEST_P(ExportColumnsTest, OpensAndExportsWithTheValueAsDeclared) {
    const Variant& v = GetParam();
    const std::string shougou = QueryCompany(kCorporation, "SELECT SHOUGOU FROM ACCDEF1").at(0).at(0);
    v.prepare(*this);
    const TRunResult r = Export(kCorporation, {"--assignments", GoodAssignments().string()});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_EQ(ReportText(Output(), "BASIC/KOMONSAKINAME"), v.komonsakiName ? v.komonsakiName : shougou);
    const std::string info = platform::ToUtf8(ReadFile(fs::path(Dataset(kCorporation)) / "xracc.ini"));
    EXPECT_NE(info.find(std::string("\r\n") + v.infoLine + "\r\n"), std::string::npos) << info;
    EXPECT_NE(info.find("STATUS=1"), std::string::npos) << info;
}

const Variant kVariants[] = {
    // An industry name and a person in charge by name.
    {"IndustryAndPersonAsText",
     [](ExportColumnsTest& t) {
         t.RetypeCompany("GYOUSHU", "VARCHAR(40)", "'卸売業'");
         t.RetypeCompany("TANTOU", "VARCHAR(20)", "'山田'");
     },
     nullptr, "TANTO=山田"},
    // A company kept under a number is named by that number.
    {"CompanyNameAsNumber",
     [](ExportColumnsTest& t) {
         t.RetypeCompany("SHOUGOU", "INTEGER", "12345");
         t.Company("UPDATE ACCDEF1 SET TANTOU=7");
     },
     "12345", "TANTO=7"},
    {"DescriptiveColumnsNull",
     [](ExportColumnsTest& t) {
         t.Company(
             "UPDATE ACCDEF1 SET GYOUSHU=NULL, TANTOU=NULL, SITEN=NULL, SHOUGOU=NULL, YAKUMEI1=NULL, "
             "KANSA_DATE=NULL, GENKAPRINT=NULL, GENGOU_FLG=NULL");
     },
     "", "TANTO="},
    // Options the program only hands on, kept as other types.
    {"OptionsOfOtherTypes",
     [](ExportColumnsTest& t) {
         t.RetypeCompany("KANSA_DATE", "VARCHAR(20)", "'令和6年5月'");
         t.RetypeCompany("GENKAPRINT", "VARCHAR(10)", "'する'");
         t.RetypeCompany("SDAI_HASUU1", "NUMERIC(15,2)", "1.5");
         t.RetypeCompany("SITEN", "VARCHAR(10)", "'あり'");
     },
     nullptr, "SITEN=あり"},
    // A dataset of an earlier data version, without the later columns.
    {"LaterColumnsMissing",
     [](ExportColumnsTest& t) {
         for (const char* c : {"KESSAN_KIKAN", "CASHFLOW_KIKAN1", "CASHFLOW_KIKAN2", "SDAI_HASUU1", "SDAI_HASUU2",
                               "SDAI_HASUU3", "GENKA_HWORD6", "WEB_HOLDER", "KURIKOSI1", "KURIKOSI2"})
             t.Company(std::string("ALTER TABLE ACCDEF1 DROP ") + c);
     },
     nullptr, "SITEN=0"},
};

INSTANTIATE_TEST_SUITE_P(Variants, ExportColumnsTest, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rendo::app::testing
