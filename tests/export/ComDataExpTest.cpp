// ctest-os: posix (the machine-wide data folder redirected through RENDO_COMMON_APPDATA; Windows reads the known folder
// and the registry) The exporter base class: what construction fills in, the installed product it finds, the remembered
// settings in Miratos.ini for every export kind, and the kind table.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportFixture.h"
#include "platform/IniFile.h"

namespace rendo::exp::test {
namespace {

using platform::TIniFile;

using ComDataExpTest = ExportTest;

// The product record is written before construction because the constructor reads it: ProgramName,
// ProgramVer and the tail of Title depend on it. The second argument is a name that must not show
// up, since ExeName comes from the running program.
TEST_F(ComDataExpTest, ConstructionFillsEveryFieldWithItsInitialValue) {
    WriteInstalledProduct();
    const TSampleExport e(appInfo_, "ignored.exe", "", 0);

    // On Linux this link leads to the running test binary, so the expected name and folder hold
    // wherever the build places it.
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    std::string upper = exe.filename().string();
    // The cast to unsigned char matters because std::toupper is undefined for negative values,
    // which a plain char can hold for bytes outside ASCII.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(e.ExeName, upper);
    EXPECT_EQ(e.ExeDir, exe.parent_path().string());
    EXPECT_EQ(e.ExeDrive, "/");
    EXPECT_EQ(e.DataRootDir, DataRoot().string());
    EXPECT_EQ(e.IniDir, (DataRoot() / "ini").string());
    // Construction has to create the folder, not just compute its name, or the settings could not
    // be saved there later.
    EXPECT_TRUE(fs::is_directory(e.IniDir));

    EXPECT_EQ(e.Title, "連結納税のミラトス（平成25年度版 以降） from クオーベル財務");
    EXPECT_EQ(e.TargetName, "連結納税のミラトス");
    EXPECT_EQ(e.Kind, "RC");
    EXPECT_EQ(e.CallerParam, 0);
    EXPECT_EQ(e.GyoumuPrefix, "RC25");
    EXPECT_EQ(e.PrefixVersion, 1);
    // The value used when CallerParam is 0. A non-zero parameter takes its place, as the test with
    // caller parameter 5 shows.
    EXPECT_EQ(e.FunctionId, 3);
    EXPECT_EQ(e.ConnectedProgramVer, "9.0.0");
    EXPECT_EQ(e.ProgramName, "クオーベル財務");
    EXPECT_EQ(e.ProgramVer, "9.1.0");
    EXPECT_EQ(e.RequiredVer, "9.0.0");
    EXPECT_EQ(e.SelectMode, 1);
    EXPECT_EQ(e.DataVerText, "9.0");
    EXPECT_EQ(e.DataVerMajor, "9");

    EXPECT_EQ(e.KomonsakiName, "");
    EXPECT_EQ(e.Nendo, 0);
    EXPECT_TRUE(e.Kishu.IsZero());
    EXPECT_TRUE(e.Kimatu.IsZero());
    // Unlike the fields around it this one does not start at 0, so clearing the whole group to
    // zero would be wrong.
    EXPECT_EQ(e.Sime, 99);
    EXPECT_EQ(e.SyotokuSyurui, 0);
    EXPECT_EQ(e.HasuuSyoukyaku, 0);
    EXPECT_FALSE(e.IncludeUtiwake);
    EXPECT_EQ(e.DataPath, "");
    EXPECT_EQ(e.LastData, "");
    EXPECT_EQ(e.CalcStart, 0);
    EXPECT_EQ(e.CalcEnd, 0);
    EXPECT_EQ(e.LastCell, 0);
    EXPECT_EQ(e.TaxExcluded, 0);
    EXPECT_EQ(e.TaxKanni, 0);
    EXPECT_EQ(e.TaxJigyou, 0);
    EXPECT_EQ(e.Tumiage, 0);
    EXPECT_EQ(e.DataType, 0);
    EXPECT_EQ(e.CodeType, 0);
    EXPECT_EQ(e.ExportFile, "");
    EXPECT_TRUE(messages_.shown.empty());
}

// The data folder below the machine-wide one comes from "HomeDir", written
// with the product line's backslashes.
TEST_F(ComDataExpTest, DataRootFollowsHomeDirWithNativeSeparators) {
    // The leading and trailing separators must be dropped as well as the inner one converted. If
    // the value merely became /maker/product/, std::filesystem would treat it as absolute, and
    // joining it to the data folder would discard that folder.
    appInfo_.ZaimuHomeDir = "\\maker\\product\\";
    const TSampleExport e(appInfo_, "", "", 0);
    EXPECT_EQ(e.DataRootDir, (appData_ / "maker" / "product").string());
    EXPECT_EQ(e.IniDir, (appData_ / "maker" / "product" / "ini").string());
    EXPECT_TRUE(fs::is_directory(appData_ / "maker" / "product" / "ini"));
}

// One product record and the name and version expected from it. Sections of the file stand for
// registry keys, and empty expectations mean that no key matched or that the value is absent.
struct RegistryCase {
    const char* name;
    const char* record;  // registry.ini; nullptr: no file
    const char* product;
    const char* version;
};

class ProductRecordTest : public ExportTest, public ::testing::WithParamInterface<RegistryCase> {};

// A subkey counts when it lies below SOFTWARE\NORVETA and contains QUORVELZAIMU09 in either letter
// case, with other text allowed around it. With QUORVELZAIMU09, VELASTRO09 and QUORVELZAIMU09_2 in
// that order, the middle one is passed over and the last supplies 後 and 9.3.0. Finding no product
// is not an error here, so no message is expected.
TEST_P(ProductRecordTest, ProductNameAndVersionComeFromTheLastMatchingSubkey) {
    const RegistryCase& c = GetParam();
    if (c.record != nullptr) WriteRegistry(c.record);
    const TSampleExport e(appInfo_, "", "", 0);
    EXPECT_EQ(e.ProgramName, c.product);
    EXPECT_EQ(e.ProgramVer, c.version);
    EXPECT_EQ(e.Title, std::string("連結納税のミラトス（平成25年度版 以降） from ") + c.product);
    EXPECT_TRUE(messages_.shown.empty());
}

// The name field becomes part of the test name, so it must be unique and use only ASCII letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductRecordTest,
    ::testing::Values(
        RegistryCase{"NoRecord", nullptr, "", ""},
        RegistryCase{"OtherGeneration", "[SOFTWARE\\NORVETA\\QUORVELZAIMU08]\nProduct=旧財務\nVersion=8.9.9\n", "", ""},
        RegistryCase{"OtherMaker", "[SOFTWARE\\OTHER\\QUORVELZAIMU09]\nProduct=他社\nVersion=9.9.9\n", "", ""},
        RegistryCase{"AnyLetterCase", "[SOFTWARE\\NORVETA\\QuorvelZaimu09]\nProduct=クオーベル財務\nVersion=9.0.0\n",
                     "クオーベル財務", "9.0.0"},
        RegistryCase{"NameContainsThePattern",
                     "[SOFTWARE\\NORVETA\\XQUORVELZAIMU09PRO]\nProduct=クオーベル財務 Pro\nVersion=9.2.0\n",
                     "クオーベル財務 Pro", "9.2.0"},
        RegistryCase{"LastOfTwoMatchesWins",
                     "[SOFTWARE\\NORVETA\\QUORVELZAIMU09]\nProduct=前\nVersion=9.0.0\n"
                     "[SOFTWARE\\NORVETA\\VELASTRO09]\nProduct=分析\nVersion=1.0.0\n"
                     "[SOFTWARE\\NORVETA\\QUORVELZAIMU09_2]\nProduct=後\nVersion=9.3.0\n",
                     "後", "9.3.0"},
        RegistryCase{"ValueMissing", "[SOFTWARE\\NORVETA\\QUORVELZAIMU09]\nProduct=クオーベル財務\n", "クオーベル財務",
                     ""}),
    [](const ::testing::TestParamInfo<RegistryCase>& info) { return std::string(info.param.name); });

// A record that is there but cannot be read is not the same as no product:
// the user is told, and the version check then refuses the empty version.
TEST_F(ComDataExpTest, UnreadableProductRecordIsReportedAndGivesEmptyValues) {
    // A folder in place of the file makes the path exist and yet be unreadable as a file. Unlike
    // removed permissions, this also works when the tests run as root.
    fs::create_directories(appData_ / "registry.ini");
    const TSampleExport e(appInfo_, "", "", 0);
    EXPECT_EQ(e.ProgramName, "");
    EXPECT_EQ(e.ProgramVer, "");
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, msg::kProductRecordUnreadable);
    EXPECT_FALSE(messages_.shown[0].detail.empty());
}

// The inner scope ends the exporter's life before the file is examined, because it is the
// destructor that saves. The fields are changed after construction, so what is found in the file
// must come from that save.
TEST_F(ComDataExpTest, MissingSettingsFileStartsEmptyAndIsWrittenAtTheEnd) {
    ASSERT_FALSE(fs::exists(SettingsPath()));
    {
        TSampleExport e(appInfo_, "", "/from/the/command/line.xml", 0);
        EXPECT_EQ(e.LastData, "");
        EXPECT_EQ(e.KomonsakiName, "");
        // Stand-alone, the remembered path replaces the argument, also when
        // there is none.
        EXPECT_EQ(e.ExportFile, "");
        e.KomonsakiName = "株式会社サンプル商事";
        e.ExportFile = "/home/user/連動/rc.xml";
    }
    ASSERT_TRUE(fs::exists(SettingsPath()));
    const TIniFile ini(SettingsPath());
    EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"RENKETUNOUZEI"});
    // ReadSection lists the keys in file order and so shows that DATA was written although its
    // value is empty; reading the value alone gives an empty string.
    EXPECT_EQ(ini.ReadSection("RENKETUNOUZEI"), (std::vector<std::string>{"DATA", "KOMONSAKI", "EXPORTFILE"}));
    EXPECT_EQ(ini.ReadString("RENKETUNOUZEI", "DATA"), "");
    EXPECT_EQ(ini.ReadString("RENKETUNOUZEI", "KOMONSAKI"), "株式会社サンプル商事");
    EXPECT_EQ(ini.ReadString("RENKETUNOUZEI", "EXPORTFILE"), "/home/user/連動/rc.xml");
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ComDataExpTest, RememberedSettingsAreReadBackByTheNextRun) {
    WriteBytes(SettingsPath(),
               "[RENKETUNOUZEI]\r\nDATA=/srv/data/0001\r\nKOMONSAKI=前回の会社\r\nEXPORTFILE=/tmp/last.xml\r\n");
    // The argument differs from the stored EXPORTFILE on purpose: without a caller the stored path
    // must win.
    const TSampleExport e(appInfo_, "", "/argument.xml", 0);
    EXPECT_EQ(e.LastData, "/srv/data/0001");
    EXPECT_EQ(e.KomonsakiName, "前回の会社");
    EXPECT_EQ(e.ExportFile, "/tmp/last.xml");
}

// With a caller the output path is the caller's: EXPORTFILE is neither read
// nor written, and FUNCTIONID is the caller's parameter.
TEST_F(ComDataExpTest, CallerParameterLeavesExportFileOfTheSettingsUntouched) {
    // EXPORTFILE stands before DATA here so that the final comparison can cover everything up to
    // and including it as one unchanged run of bytes. Only the keys behind it may differ after the
    // save.
    const std::string before =
        "; kept\r\n[HOJINZEI]\r\nDATA=other kind\r\n[RENKETUNOUZEI]\r\nEXPORTFILE=/tmp/last.xml\r\nDATA=old\r\n";
    WriteBytes(SettingsPath(), before);
    {
        TSampleExport e(appInfo_, "", "/from/caller.xml", 5);
        EXPECT_EQ(e.CallerParam, 5);
        EXPECT_EQ(e.FunctionId, 5);
        EXPECT_EQ(e.ExportFile, "/from/caller.xml");
        EXPECT_EQ(e.LastData, "old");
        e.LastData = "new";
        e.KomonsakiName = "会社";
        // This change must not reach the file, because a non-zero caller parameter excludes
        // EXPORTFILE from saving as well as from loading.
        e.ExportFile = "/changed.xml";
    }
    const TIniFile ini(SettingsPath());
    EXPECT_EQ(ini.ReadString("RENKETUNOUZEI", "EXPORTFILE"), "/tmp/last.xml");
    EXPECT_EQ(ini.ReadString("RENKETUNOUZEI", "DATA"), "new");
    EXPECT_EQ(ini.ReadString("RENKETUNOUZEI", "KOMONSAKI"), "会社");
    EXPECT_EQ(ini.ReadString("HOJINZEI", "DATA"), "other kind");
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test. It proves that the comment, the foreign section and the line order survive
    // a save.
    EXPECT_EQ(ReadBytes(SettingsPath())
                  .rfind("; kept\r\n[HOJINZEI]\r\nDATA=other kind\r\n[RENKETUNOUZEI]\r\n"
                         "EXPORTFILE=/tmp/last.xml\r\n",
                         0),
              0u);
}

TEST_F(ComDataExpTest, CallerWithoutSettingsFileWritesNoExportFileKey) {
    { TSampleExport e(appInfo_, "", "/from/caller.xml", 7); }
    const TIniFile ini(SettingsPath());
    EXPECT_EQ(ini.ReadSection("RENKETUNOUZEI"), (std::vector<std::string>{"DATA", "KOMONSAKI"}));
}

// Every kind of the table keeps its values in its own section.
TEST_F(ComDataExpTest, EveryKindReadsAndWritesItsOwnSection) {
    // A single exporter serves all kinds: the section is looked up from Kind at each load or save,
    // not fixed at construction. Everything is saved first and loaded afterwards, so kinds sharing
    // a section would overwrite each other and fail the checks.
    TSampleExport e(appInfo_, "", "", 0);
    for (const TExportKind& kind : ExportKinds()) {
        e.Kind = std::string(kind.Code);
        e.LastData = "data-" + e.Kind;
        e.KomonsakiName = "会社-" + e.Kind;
        e.ExportFile = "/out/" + e.Kind + ".xml";
        e.SaveSettings();
    }
    const TIniFile ini(SettingsPath());
    for (const TExportKind& kind : ExportKinds()) {
        const std::string code(kind.Code);
        EXPECT_EQ(ini.ReadString(kind.Section, "DATA"), "data-" + code);
        EXPECT_EQ(ini.ReadString(kind.Section, "KOMONSAKI"), "会社-" + code);
        EXPECT_EQ(ini.ReadString(kind.Section, "EXPORTFILE"), "/out/" + code + ".xml");
    }
    // An equal count rules out stray sections beside those of the table.
    EXPECT_EQ(ini.ReadSections().size(), ExportKinds().size());

    for (const TExportKind& kind : ExportKinds()) {
        e.Kind = std::string(kind.Code);
        e.LoadSettings();
        EXPECT_EQ(e.LastData, "data-" + e.Kind);
        EXPECT_EQ(e.KomonsakiName, "会社-" + e.Kind);
        EXPECT_EQ(e.ExportFile, "/out/" + e.Kind + ".xml");
    }
    // The destructor saves once more under whatever Kind is set at that moment, so the kind is put
    // back before the object goes away.
    e.Kind = "RC";
}

TEST_F(ComDataExpTest, KindOutsideTheTableReadsAndWritesNothing) {
    WriteBytes(SettingsPath(), "[RENKETUNOUZEI]\r\nDATA=kept\r\n");
    const std::string before = ReadBytes(SettingsPath());
    {
        TSampleExport e(appInfo_, "", "", 0);
        // The lookup must be exact: rc differs only in case, and RC_ extends RC while being the
        // beginning of RC_G.
        for (const char* code : {"XX", "rc", "", "RC_"}) {
            e.Kind = code;
            e.LastData = "mine";
            e.KomonsakiName = "mine";
            e.ExportFile = "mine";
            // An unknown kind must leave the fields as they are, not clear them. The values set
            // just before make such a reset visible.
            e.LoadSettings();
            EXPECT_EQ(e.LastData, "mine") << code;
            EXPECT_EQ(e.KomonsakiName, "mine") << code;
            EXPECT_EQ(e.ExportFile, "mine") << code;
            e.SaveSettings();
            EXPECT_EQ(ReadBytes(SettingsPath()), before) << code;
        }
    }
    // Checked again after the scope because the destructor also saves, still with the unknown kind
    // RC_ from the last round.
    EXPECT_EQ(ReadBytes(SettingsPath()), before);
}

// A settings file that cannot be read is never replaced: the run goes on
// without the remembered values, and both failures reach the user.
TEST_F(ComDataExpTest, UnreadableSettingsFileIsReportedAndNotOverwritten) {
    // A folder at the settings path makes both reading and writing fail while the path itself
    // exists, which sets this apart from a missing file.
    fs::create_directories(SettingsPath());
    {
        TSampleExport e(appInfo_, "", "/argument.xml", 0);
        EXPECT_EQ(e.KomonsakiName, "");
        // After a failed read the argument stays in force. With a file that is merely missing, the
        // load succeeds and replaces it with an empty path.
        EXPECT_EQ(e.ExportFile, "/argument.xml");
        e.KomonsakiName = "会社";
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].text, msg::kSettingsReadFailed);
    }
    // The second message can come only from the destructor, since the count was still 1 at the end
    // of the scope.
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[1].text, msg::kSettingsWriteFailed);
    EXPECT_NE(messages_.shown[1].detail.find("Miratos.ini"), std::string::npos) << messages_.shown[1].detail;
    EXPECT_TRUE(fs::is_directory(SettingsPath()));
}

// A value one ini line cannot hold is refused as a whole: the file keeps
// its previous content and the destructor reports instead of throwing.
TEST_F(ComDataExpTest, ValueThatCannotBeWrittenLeavesTheFileAsItWas) {
    WriteBytes(SettingsPath(), "[RENKETUNOUZEI]\r\nDATA=old\r\nKOMONSAKI=前回\r\n");
    const std::string before = ReadBytes(SettingsPath());
    {
        TSampleExport e(appInfo_, "", "", 0);
        e.LastData = "new";
        // The line break would split the value over two ini lines. LastData is valid by itself,
        // but it must not be saved either: DATA stays old, so a failed save never mixes new and
        // old values.
        e.KomonsakiName = "一行目\n二行目";
    }
    EXPECT_EQ(ReadBytes(SettingsPath()), before);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, msg::kSettingsWriteFailed);
}

// The order is part of the expectation, since the table is compared index by index. Unknown codes
// give a null pointer from FindExportKind and an empty section name, which callers have to check
// for.
TEST(ExportKindsTest, TableHoldsEveryKindWithItsSection) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"HJ", "HOJINZEI"},       {"HJ_G", "HOJINZEI_G"},  {"SY", "SYOUHIZEI"},
        {"UG", "UTIWAKESYO"},     {"UG_G", "GAIKYOUSYO"},  {"ST", "SYOTOKUZEI"},
        {"ST_G", "SYOTOKUZEI_G"}, {"RC", "RENKETUNOUZEI"}, {"RC_G", "RENKETUNOUZEI_G"},
    };
    ASSERT_EQ(ExportKinds().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ExportKinds()[i].Code, expected[i].first);
        EXPECT_EQ(SettingsSection(expected[i].first), expected[i].second);
    }
    EXPECT_EQ(FindExportKind("rc"), nullptr);
    EXPECT_EQ(SettingsSection("XX"), "");
}

// A caller removes page4 and changes nothing else: RC goes from six pages to five. RC and HJ have
// page9 after page3, UG_G has page10 there, and HJ_G, ST_G and RC_G go without page3. An unknown
// kind gets the same pages as SY.
TEST(ExportKindsTest, WizardPagesPerKindAndCaller) {
    using V = std::vector<std::string>;
    const struct {
        const char* kind;
        bool caller;
        V pages;
    } cases[] = {
        {"RC", false, V{"page1", "page2", "page3", "page9", "page4", "page5"}},
        {"RC", true, V{"page1", "page2", "page3", "page9", "page5"}},
        {"HJ", false, V{"page1", "page2", "page3", "page9", "page4", "page5"}},
        {"HJ_G", false, V{"page1", "page2", "page4", "page5"}},
        {"ST_G", true, V{"page1", "page2", "page5"}},
        {"RC_G", false, V{"page1", "page2", "page4", "page5"}},
        {"UG_G", false, V{"page1", "page2", "page3", "page10", "page4", "page5"}},
        {"SY", false, V{"page1", "page2", "page3", "page4", "page5"}},
        {"ST", false, V{"page1", "page2", "page3", "page4", "page5"}},
        {"UG", true, V{"page1", "page2", "page3", "page5"}},
        {"XX", false, V{"page1", "page2", "page3", "page4", "page5"}},
    };
    for (const auto& c : cases) EXPECT_EQ(WizardPages(c.kind, c.caller), c.pages) << c.kind << " " << c.caller;
}

TEST(ExportKindsTest, SetupPerKind) {
    EXPECT_EQ(KindSetup("RC"), TKindSetup::EquityStatement);
    EXPECT_EQ(KindSetup("HJ"), TKindSetup::EquityStatement);
    EXPECT_EQ(KindSetup("SY"), TKindSetup::ConsumptionTax);
    EXPECT_EQ(KindSetup("ST"), TKindSetup::IncomeTax);
    // The variants ending in _G get no setup of their own even where the base kind has one: HJ
    // gives EquityStatement but HJ_G gives None. An unknown code also falls back to None.
    for (const char* none : {"HJ_G", "UG", "UG_G", "ST_G", "RC_G", "XX"}) EXPECT_EQ(KindSetup(none), TKindSetup::None);
}

TEST(DataExportErrorTest, CarriesMessageWhereAndCode) {
    const EDataExportError e("決算書の集計処理に失敗しました。", "THojinZeiDataExport", 1);
    EXPECT_STREQ(e.what(), "決算書の集計処理に失敗しました。");
    EXPECT_EQ(e.Where(), "THojinZeiDataExport");
    EXPECT_EQ(e.Code(), 1);
    EXPECT_FALSE(e.IsInformation());
    // The listed codes must match as whole values: 6 and 16 count as information, while 0, 1, 2
    // and 256 do not. The error built above carries code 1, hence its IsInformation() is false.
    for (const int code : {6, 16}) EXPECT_TRUE(EDataExportError::IsInformationCode(code)) << code;
    for (const int code : {0, 1, 2, 256}) EXPECT_FALSE(EDataExportError::IsInformationCode(code)) << code;
}

}  // namespace
}  // namespace rendo::exp::test
