// ctest-labels: unit
#include "db/AppInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace rendo::db {
namespace {

namespace fs = std::filesystem;

// A program folder of its own for each test, with the executable's name in it.
class AppInfoTest : public ::testing::Test {
protected:
    // The folder name joins suite and test name, for example
    // "appinfo/AppInfoTest.MissingFileLeavesTheRecordUntouched", so two tests never write the same
    // AppInfo.ini. It is emptied before the test and not after it, so files left by an earlier run
    // cannot be read by mistake, and a failed test's files stay for inspection.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(RENDO_TEST_TMP) / "appinfo" / (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // This is only a path, and no file is created there. The tests need it to tell the reader
        // which folder to look in.
        exe_ = folder_ / "rendo";
    }

    // Binary mode keeps the "\r\n" of the test texts as given, where text mode on some platforms
    // would turn it into "\r\r\n". Opening the stream also cuts off what the file held before, so
    // a loop can call this once for each case.
    void WriteIni(const std::string& bytes) const {
        std::ofstream out(folder_ / "AppInfo.ini", std::ios::binary);
        out << bytes;
    }

    fs::path folder_;
    fs::path exe_;
};

// A record no reader would produce, to see whether it was touched.
TAppInfoRec Sentinel() {
    // The three values differ from the built-in ones (the count is 7 against 120), so a comparison
    // shows both an unwanted write and a missing one. The other fields stay as the record's
    // constructor leaves them.
    TAppInfoRec rec;
    rec.OEM = "untouched";
    rec.ZaimuDataFile = "untouched.fdb";
    rec.ZaimuDataListCnt = 7;
    return rec;
}

TAppInfoRec Defaults() {
    TAppInfoRec rec;
    SetDefaultAppInfo(rec);
    return rec;
}

TEST_F(AppInfoTest, FileBesideTheExecutable) {
    // Only the path is worked out: the last part is replaced by "AppInfo.ini". The folder does not
    // have to exist.
    EXPECT_EQ(AppInfoFile("/opt/rendo/bin/rendo"), fs::path("/opt/rendo/bin/AppInfo.ini"));
}

TEST_F(AppInfoTest, MissingFileLeavesTheRecordUntouched) {
    TAppInfoRec rec = Sentinel();
    // SetUp leaves the folder empty, so there is no AppInfo.ini to find. The caller must look at
    // the result, because the record is not filled with defaults in this case.
    EXPECT_EQ(ReadAppInfo(exe_, rec), kAppInfoMissing);
    EXPECT_EQ(rec, Sentinel());
}

TEST_F(AppInfoTest, EmptyOemGivesTheBuiltInValues) {
    // The other keys are not read once "OEM" is found empty.
    for (const std::string oemLine : {"", "OEM=\r\n", "OEM=   \r\n"}) {
        SCOPED_TRACE(oemLine);
        // An empty oemLine leaves the key out altogether; the other two give it no text or only
        // blanks, and all three must count as empty. "other.fdb" and 5 differ from the built-in
        // values, so they would show up if the reader went on past OEM.
        WriteIni("[Application]\r\n" + oemLine + "Since=1999\r\n[Zaimu]\r\nDataFile=other.fdb\r\nDataListCnt=5\r\n");
        TAppInfoRec rec = Sentinel();
        EXPECT_EQ(ReadAppInfo(exe_, rec), kAppInfoNoOem);
        EXPECT_EQ(rec, Defaults());
        // The two literals pin the built-in values themselves. The comparison with Defaults()
        // alone would still hold if SetDefaultAppInfo changed.
        EXPECT_EQ(rec.ZaimuDataListCnt, 120);
        EXPECT_EQ(rec.ZaimuDataFile, "xracc.fdb");
    }
}

TEST_F(AppInfoTest, IntegersThatAreNotNumbers) {
    struct Case {
        std::string listCntLine;  // in [Zaimu]
        std::string majorLine;    // in [Application]
        std::int32_t listCnt;
        std::int32_t major;
    };
    // The whole text must be a number, apart from blanks around it: "12x" does not give 12 and
    // "3.5" does not give 3, but " 80 " gives 80. Otherwise the field takes its fallback, 120 for
    // the list count and 0 for the version difference. 99999999999 has only digits but does not
    // fit 32 bits, so it falls back too.
    const std::vector<Case> cases = {
        {"DataListCnt=abc", "VerMajorDiff=abc", 120, 0},
        {"DataListCnt=", "VerMajorDiff=", 120, 0},
        {"", "", 120, 0},
        {"DataListCnt=12x", "VerMajorDiff=3.5", 120, 0},
        {"DataListCnt= 80 ", "VerMajorDiff=-2", 80, -2},
        {"DataListCnt=99999999999", "VerMajorDiff=1", 120, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listCntLine + " / " + c.majorLine);
        // "OEM=-" is there because an empty OEM would end the reading before the two keys under
        // test.
        WriteIni("[Application]\r\nOEM=-\r\n" + c.majorLine + "\r\n[Zaimu]\r\n" + c.listCntLine + "\r\n");
        TAppInfoRec rec = Sentinel();
        // The record started with a count of 7, so an expected 120 can only have been set by this
        // call.
        ASSERT_EQ(ReadAppInfo(exe_, rec), kAppInfoRead);
        EXPECT_EQ(rec.ZaimuDataListCnt, c.listCnt);
        EXPECT_EQ(rec.VerMajorDiff, c.major);
        EXPECT_EQ(rec.VerMinorDiff, 0);
        // A key that is missing reads as empty, it does not keep the old value.
        EXPECT_EQ(rec.ZaimuDataFile, "");
    }
}

TEST_F(AppInfoTest, UnreadableFileGivesMinusTenAndLeavesTheRecord) {
    // A folder where the file should be: it exists but cannot be read.
    fs::create_directories(folder_ / "AppInfo.ini");
    TAppInfoRec rec = Sentinel();
    // Something with the right name exists here, so the result must differ from the one for a
    // missing file, although the record is left alone in both cases.
    EXPECT_EQ(ReadAppInfo(exe_, rec), kAppInfoUnreadable);
    EXPECT_EQ(rec, Sentinel());
}

TEST_F(AppInfoTest, GarbageBytesReadAsAFileWithoutOem) {
    std::string bytes;
    // The factor 131 is odd, so each run of 256 steps yields every byte value once, zero bytes and
    // line ends included, starting 7, 138, 13. The bytes are the same on each run, so a failure
    // can be repeated.
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 131 + 7) % 256);
    WriteIni(bytes);
    TAppInfoRec rec = Sentinel();
    EXPECT_EQ(ReadAppInfo(exe_, rec), kAppInfoNoOem);
    // Unlike an unreadable file, bytes that can be read but make no sense end in the built-in
    // values, just as an empty OEM does.
    EXPECT_EQ(rec, Defaults());
}

TEST_F(AppInfoTest, EveryKeyIsReadIntoItsField) {
    using Text = std::string TAppInfoRec::*;
    using Int = std::int32_t TAppInfoRec::*;
    // One row ties a section and key to the field that must receive it. The variant holds a
    // pointer to either a text or an integer member, and that choice decides how the value is
    // written and compared further down.
    struct Key {
        const char* section;
        const char* key;
        std::variant<Text, Int> field;
    };
    // Several key names recur, such as RegKey and AppTitle, so a reader that ignored the section
    // would fill the wrong field. A field without a row here is not checked by this test.
    const std::vector<Key> keys = {
        {"Application", "OEM", &TAppInfoRec::OEM},
        {"Application", "Since", &TAppInfoRec::Since},
        {"Application", "RegKey", &TAppInfoRec::RegKey},
        {"Application", "EmR", &TAppInfoRec::EmR},
        {"Application", "EmRAlias", &TAppInfoRec::EmRAlias},
        {"Application", "VerMajorDiff", &TAppInfoRec::VerMajorDiff},
        {"Application", "VerMinorDiff", &TAppInfoRec::VerMinorDiff},
        {"Application", "VerRevDiff", &TAppInfoRec::VerRevDiff},
        {"Application", "VerTest", &TAppInfoRec::VerTest},
        {"Application", "SuitochoBlind", &TAppInfoRec::SuitochoBlind},
        {"Application", "WebVelastroServer", &TAppInfoRec::WebVelastroServer},
        {"Company", "Name", &TAppInfoRec::CompanyName},
        {"Company", "ZipCode", &TAppInfoRec::CompanyZipCode},
        {"Company", "Addr", &TAppInfoRec::CompanyAddr},
        {"Company", "TEL", &TAppInfoRec::CompanyTEL},
        {"Company", "FAX", &TAppInfoRec::CompanyFAX},
        {"Company", "Mail", &TAppInfoRec::CompanyMail},
        {"Company", "URL", &TAppInfoRec::CompanyURL},
        {"Zaimu", "AppName", &TAppInfoRec::ZaimuAppName},
        {"Zaimu", "AppTitle", &TAppInfoRec::ZaimuAppTitle},
        {"Zaimu", "AppTitle_CL", &TAppInfoRec::ZaimuAppTitle_CL},
        {"Zaimu", "RegKey", &TAppInfoRec::ZaimuRegKey},
        {"Zaimu", "HomeDir", &TAppInfoRec::ZaimuHomeDir},
        {"Zaimu", "ShareDir", &TAppInfoRec::ZaimuShareDir},
        {"Zaimu", "ServerDir", &TAppInfoRec::ZaimuServerDir},
        {"Zaimu", "ServerTempDir", &TAppInfoRec::ZaimuServerTempDir},
        {"Zaimu", "DataDefFile", &TAppInfoRec::ZaimuDataDefFile},
        {"Zaimu", "DataFile", &TAppInfoRec::ZaimuDataFile},
        {"Zaimu", "DataBackupFile", &TAppInfoRec::ZaimuDataBackupFile},
        {"Zaimu", "DataInitFile", &TAppInfoRec::ZaimuDataInitFile},
        {"Zaimu", "DataIniFile", &TAppInfoRec::ZaimuDataIniFile},
        {"Zaimu", "DataListCnt", &TAppInfoRec::ZaimuDataListCnt},
        {"EChobo", "AppTitle", &TAppInfoRec::EChoboAppTitle},
        {"EChobo", "DataDir", &TAppInfoRec::EChoboDataDir},
        {"EChobo", "WriteDirFmt", &TAppInfoRec::EChoboWriteDirFmt},
        {"Velastro", "AppTitle", &TAppInfoRec::VelastroAppTitle},
        {"Velastro", "RegKey", &TAppInfoRec::VelastroRegKey},
        {"Velastro", "HomeDir", &TAppInfoRec::VelastroHomeDir},
        {"Suitocho", "AppTitle", &TAppInfoRec::SuitochoAppTitle},
        {"Suitocho", "RegKey", &TAppInfoRec::SuitochoRegKey},
        {"Suitocho", "DataDir", &TAppInfoRec::SuitochoDataDir},
        {"Suitocho", "DataBackupFile", &TAppInfoRec::SuitochoDataBackupFile},
        {"Menu", "DataCon", &TAppInfoRec::MenuDataCon},
        {"Menu", "DataCon01", &TAppInfoRec::MenuDataCon01},
        {"Menu", "DataCon02", &TAppInfoRec::MenuDataCon02},
        {"Menu", "DataCon03", &TAppInfoRec::MenuDataCon03},
        {"Menu", "DataConEmR01", &TAppInfoRec::MenuDataConEmR01},
        {"Menu", "DataConEmR02", &TAppInfoRec::MenuDataConEmR02},
        {"Database", "DefaultUser", &TAppInfoRec::DbDefaultUser},
        {"Database", "DefaultPassword", &TAppInfoRec::DbDefaultPassword},
    };
    // Every value different from every other and from the built-in ones; the
    // sections are written in an order unlike the reader's, keys reversed.
    std::string file;
    // Each section used in the table must be named here, or its keys are never written and the
    // comparison at the end fails.
    for (const char* section :
         {"Menu", "Database", "Zaimu", "Company", "Suitocho", "Application", "EChobo", "Velastro"}) {
        file += std::string("[") + section + "]\r\n";
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
            // One side is made a std::string because comparing two char pointers would compare
            // addresses, not text.
            if (std::string(k->section) != section) continue;
            // The index counts from the end of the table, so the last row has 0 and DataListCnt
            // has 18, which is written as 1018. The check below must count in the same way.
            const auto index = static_cast<int>(k - keys.rbegin());
            if (std::holds_alternative<Int>(k->field)) {
                file += std::string(k->key) + "=" + std::to_string(1000 + index) + "\r\n";
            } else {
                file += std::string(k->key) + "=値" + section + "・" + k->key + "\r\n";
            }
        }
    }
    WriteIni(file);
    TAppInfoRec rec;
    ASSERT_EQ(ReadAppInfo(exe_, rec), kAppInfoRead);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        SCOPED_TRACE(std::string(k->section) + "/" + k->key);
        const auto index = static_cast<int>(k - keys.rbegin());
        // get_if gives a null pointer for a text field, which leads to the else branch. For an
        // integer field, the first star fetches the member pointer and ".*" applies it to the
        // record.
        if (const auto* number = std::get_if<Int>(&k->field)) {
            EXPECT_EQ(rec.*(*number), 1000 + index);
        } else {
            EXPECT_EQ(rec.*std::get<Text>(k->field), std::string("値") + k->section + "・" + k->key);
        }
    }
}

TEST_F(AppInfoTest, ShippedFileGivesTheBuiltInValuesAndTheDatabaseAccount) {
    // copy_file throws if the target already exists, so this relies on the folder that SetUp
    // emptied.
    fs::copy_file(fs::path(RENDO_SOURCE_DIR) / "sample" / "AppInfo.ini", folder_ / "AppInfo.ini");
    TAppInfoRec rec;
    ASSERT_EQ(ReadAppInfo(exe_, rec), kAppInfoRead);
    // Comparing whole records shows that the sample differs from the built-in values in these two
    // fields and in no other.
    TAppInfoRec expected = Defaults();
    expected.DbDefaultUser = "QUORVEL";
    expected.DbDefaultPassword = "tolmia";
    EXPECT_EQ(rec, expected);
    // Spot checks that show the CP932 texts decoded.
    EXPECT_EQ(rec.ZaimuAppTitle, "クオーベル財務");
    EXPECT_EQ(rec.MenuDataConEmR02, "ＥｍＲ復元");
}

TEST_F(AppInfoTest, BuiltInValuesHaveNoDatabaseAccount) {
    const TAppInfoRec rec = Defaults();
    EXPECT_EQ(rec.DbDefaultUser, "");
    EXPECT_EQ(rec.DbDefaultPassword, "");
    EXPECT_EQ(rec.OEM, "-");
    // The "%d" is part of the stored text; the record keeps it as a pattern and does not fill it
    // in.
    EXPECT_EQ(rec.ZaimuDataInitFile, "acc%d.gbk");
    EXPECT_EQ(rec.RegKey, "\\SOFTWARE\\NORVETA");
}

}  // namespace
}  // namespace rendo::db
