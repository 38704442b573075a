// ctest-labels: unit
#include "db/ProductConstants.h"
#include "db/SystemDef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rendo::db {
namespace {

// Checks the product's file and folder names, the integer patterns that backup names are built
// from, and the small system settings. The names are shared state: ApplyAppInfo changes what
// ProductConstants and InitDataBackupFile return afterwards, so this fixture resets them before
// and after its tests. A test typically takes a record from Defaults, alters a few fields, applies
// it and reads the names back. The pattern and settings tests stand outside the fixture, and the
// settings test does its own reset.
class ProductConstantsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProductConstants(); }
    void TearDown() override { ResetProductConstants(); }
};

// Gives a fully filled record, so that a test can change one field and know that the rest are
// valid. A bare TAppInfoRec has empty texts, which stand for missing keys.
TAppInfoRec Defaults() {
    TAppInfoRec rec;
    SetDefaultAppInfo(rec);
    return rec;
}

TEST_F(ProductConstantsTest, BuiltInNames) {
    const TProductConstants& c = ProductConstants();
    EXPECT_EQ(c.DataDefFile, "xraccdef.fdb");
    EXPECT_EQ(c.DataFile, "xracc.fdb");
    EXPECT_EQ(c.DataBackupFile, "xracc.fbk");
    EXPECT_EQ(c.DataIniFile, "xracc.ini");
    EXPECT_EQ(c.CashBookDir, "cb_data");
    EXPECT_EQ(c.CashBookBackupFile, "xrcashbook.fbk");
    EXPECT_EQ(c.DataListCnt, 120);
    EXPECT_EQ(c.AppName, "xrzaimu");
    EXPECT_EQ(c.YearRange, "2009-2016");
    EXPECT_EQ(c.ViewerDir, "xrzview");
    const std::vector<std::pair<std::pair<int, int>, std::string>> backups = {
        {{1, 1}, "acc11.gbk"}, {{2, 1}, "acc21.gbk"}, {{2, 2}, "acc22.gbk"},
        {{2, 3}, "acc23.gbk"}, {{2, 4}, "acc24.gbk"}, {{3, 1}, "acc31.gbk"},
    };
    // The pair is data type and code type, and they become the tens and units of the number in the
    // name: {2, 3} gives 23 and so "acc23.gbk".
    for (const auto& [types, name] : backups) {
        EXPECT_EQ(InitDataBackupFile(types.first, types.second), name);
    }
}

TEST_F(ProductConstantsTest, InitialDataOnlyForKnownTypes) {
    // The pair itself must be checked, not the number made from it. Ten times the data type plus
    // the code type gives 11 for {0, 11} and 21 for {1, 11}, which are the numbers of the valid
    // pairs {1, 1} and {2, 1}.
    for (const auto& [dataType, codeType] :
         std::vector<std::pair<int, int>>{{1, 2}, {2, 5}, {3, 2}, {4, 1}, {0, 11}, {2, 0}, {1, 11}}) {
        EXPECT_THROW(InitDataBackupFile(dataType, codeType), std::out_of_range) << dataType << "," << codeType;
    }
}

TEST_F(ProductConstantsTest, AppInfoReplacesTheNames) {
    TAppInfoRec rec = Defaults();
    rec.ZaimuDataFile = "books.fdb";
    rec.ZaimuDataDefFile = "system.fdb";
    rec.ZaimuDataInitFile = "init-%02d.gbk";
    rec.ZaimuDataListCnt = 300;
    rec.SuitochoDataDir = "cash";
    rec.Since = "2009-2030";
    ApplyAppInfo(rec);
    const TProductConstants& c = ProductConstants();
    EXPECT_EQ(c.DataFile, "books.fdb");
    EXPECT_EQ(c.DataDefFile, "system.fdb");
    EXPECT_EQ(c.DataListCnt, 300);
    EXPECT_EQ(c.CashBookDir, "cash");
    EXPECT_EQ(c.YearRange, "2009-2030");
    // Every backup follows the new pattern, code type 4 of the individual data too.
    EXPECT_EQ(InitDataBackupFile(1, 1), "init-11.gbk");
    EXPECT_EQ(InitDataBackupFile(2, 4), "init-24.gbk");
    EXPECT_EQ(InitDataBackupFile(3, 1), "init-31.gbk");
}

TEST_F(ProductConstantsTest, EmptyValuesKeepTheNamesInForce) {
    TAppInfoRec rec;  // every text empty, as from a file that lacks the keys
    // A count of zero is treated like an empty text: the 120 in force stays.
    rec.ZaimuDataListCnt = 0;
    ApplyAppInfo(rec);
    const TProductConstants& c = ProductConstants();
    EXPECT_EQ(c.DataFile, "xracc.fdb");
    EXPECT_EQ(c.DataDefFile, "xraccdef.fdb");
    EXPECT_EQ(c.DataListCnt, 120);
    EXPECT_EQ(InitDataBackupFile(2, 2), "acc22.gbk");
}

TEST_F(ProductConstantsTest, ShippedValuesChangeNothing) {
    ApplyAppInfo(Defaults());
    const TProductConstants built = BuiltInProductConstants();
    const TProductConstants& c = ProductConstants();
    EXPECT_EQ(c.DataFile, built.DataFile);
    EXPECT_EQ(c.InitFile24, built.InitFile24);
    EXPECT_EQ(c.HomeDir, built.HomeDir);
    EXPECT_EQ(c.ServerTempDir, "\\quorvelzaimu\\temp");
}

TEST_F(ProductConstantsTest, BadBackupPatternIsRefusedAndChangesNothing) {
    // A pattern needs exactly one plain integer conversion. These have another type (%s, %n, %x),
    // none at all, two of them, a percent sign at the end, a precision without digits, a
    // three-digit width or a length modifier.
    for (const std::string pattern :
         {"acc%s.gbk", "acc.gbk", "acc%d%d.gbk", "acc%n.gbk", "acc%", "acc%.d", "acc%123d", "acc%x.gbk", "%ld"}) {
        SCOPED_TRACE(pattern);
        TAppInfoRec rec = Defaults();
        rec.ZaimuDataInitFile = pattern;
        // This value is acceptable by itself. If it showed up after the refusal, the record would
        // have been applied in part before the pattern was checked.
        rec.ZaimuDataFile = "changed.fdb";
        try {
            ApplyAppInfo(rec);
            ADD_FAILURE() << "accepted";
        } catch (const EAppInfoError& e) {
            EXPECT_NE(std::string(e.what()).find("DataInitFile"), std::string::npos);
        }
        EXPECT_EQ(ProductConstants().DataFile, "xracc.fdb");
        EXPECT_EQ(InitDataBackupFile(1, 1), "acc11.gbk");
    }
}

TEST(FormatIntPatternTest, Forms) {
    struct Case {
        const char* pattern;
        int value;
        const char* expected;
    };
    // A precision sets the least number of digits, so %.2d turns 9 into 09 but leaves 123 whole. A
    // width pads with blanks, or with zeros after a leading 0, and %% yields one percent sign
    // without using the value.
    const Case cases[] = {
        {"acc%d.gbk", 21, "acc21.gbk"},
        {"xrz%.2dcd", 9, "xrz09cd"},
        {"xrz%.2dcd", 123, "xrz123cd"},
        {"[%4d]", 7, "[   7]"},
        {"[%04d]", 7, "[0007]"},
        {"100%%-%d", 5, "100%-5"},
        {"%d", -3, "-3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatIntPattern(c.pattern, c.value), c.expected) << c.pattern;
    }
}

TEST(SystemDefTest, BytesAcceptOnlyTheirValues) {
    ResetSystemDef();
    SetConnectKind(kConnectTerminal);
    EXPECT_EQ(ConnectKind(), 2);
    // Three is just past the highest accepted kind. The refusal must come before the store, so the
    // 2 set earlier is still there.
    EXPECT_THROW(SetConnectKind(3), std::out_of_range);
    EXPECT_EQ(ConnectKind(), 2);
    SetLaunchMode(kLaunchCashBook);
    EXPECT_THROW(SetLaunchMode(4), std::out_of_range);
    SetOemVariant(kOemAlternative2);
    EXPECT_THROW(SetOemVariant(3), std::out_of_range);
    SetEraDisplayOption(true);
    SystemDef().DbUser = "QUORVEL";

    ResetSystemDef();
    EXPECT_EQ(ConnectKind(), 0);
    EXPECT_EQ(LaunchMode(), 0);
    EXPECT_EQ(OemVariant(), 0);
    EXPECT_FALSE(EraDisplayOption());
    EXPECT_EQ(SystemDef().DbUser, "");
}

}  // namespace
}  // namespace rendo::db
