// ctest-labels: unit
#include "platform/OsCalls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "TestChild.h"

namespace rendo::platform {
namespace {

namespace fs = std::filesystem;

std::string Get(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class OsCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(RENDO_TEST_TMP) / "OsCallsTest" / info->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    fs::path folder_;
};

// Names as the accountants' folders carry them: Japanese, half-width kana,
// a vendor character of CP932 and one outside it.
TEST_F(OsCallsTest, Utf8NamesMakeFilesOfThatNameAndComeBack) {
    for (const std::string name : {"ascii.xml", "株式会社テスト.xml", "ｶﾌﾞｼｷ.xml", "①番.xml", "😀.xml"}) {
        SCOPED_TRACE(name);
        const fs::path file = folder_ / PathFromUtf8(name);
        ASSERT_FALSE(CreatePrivateFile(file, "x"));
        EXPECT_EQ(Utf8FromPath(file.filename()), name);
        bool listed = false;
        for (const auto& e : fs::directory_iterator(folder_)) listed |= Utf8FromPath(e.path().filename()) == name;
        EXPECT_TRUE(listed);
    }
}

TEST_F(OsCallsTest, PrivateFileIsCreatedOnceWithItsBytes) {
    const fs::path file = folder_ / "settings.ini";
    ASSERT_FALSE(CreatePrivateFile(file, "[A]\r\nB=1\r\n"));
    EXPECT_EQ(Get(file), "[A]\r\nB=1\r\n");
    // A second creation leaves the first file as it is.
    EXPECT_EQ(CreatePrivateFile(file, "other"), std::errc::file_exists);
    EXPECT_EQ(Get(file), "[A]\r\nB=1\r\n");
    // No folder: an error other than "exists", and nothing made.
    const std::error_code ec = CreatePrivateFile(folder_ / "missing" / "a.ini", "x");
    EXPECT_TRUE(ec);
    EXPECT_NE(ec, std::errc::file_exists);
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(OsCallsTest, FileIdentityTellsFilesApart) {
    const fs::path a = folder_ / "a.xml";
    const fs::path b = folder_ / "b.xml";
    ASSERT_FALSE(CreatePrivateFile(a, "a"));
    ASSERT_FALSE(CreatePrivateFile(b, "b"));
    const auto ia = FileIdentityOf(a);
    const auto ib = FileIdentityOf(b);
    ASSERT_TRUE(ia && ib);
    EXPECT_NE(*ia, *ib);
    // The same file by another spelling of its path.
    EXPECT_EQ(FileIdentityOf(folder_ / "." / "a.xml"), ia);
    EXPECT_FALSE(FileIdentityOf(folder_ / "none.xml"));
}

TEST_F(OsCallsTest, FolderWritableOnlyForAnExistingFolder) {
    EXPECT_TRUE(FolderWritable(folder_));
    EXPECT_FALSE(FolderWritable(folder_ / "missing"));
    // Asking leaves nothing behind.
    EXPECT_TRUE(fs::is_empty(folder_));
}

// A device is told from a file, a folder and a name with nothing there
// (on Windows a device's reserved name is one in any folder).
TEST_F(OsCallsTest, DevicesAreToldFromFilesAndFolders) {
    std::ofstream(folder_ / "file.txt") << "x";
    EXPECT_FALSE(IsDevice(folder_ / "file.txt"));
    EXPECT_FALSE(IsDevice(folder_));
    EXPECT_FALSE(IsDevice(folder_ / "nothing-here"));
#ifdef _WIN32
    EXPECT_TRUE(IsDevice("NUL"));
    EXPECT_TRUE(IsDevice(folder_ / "NUL"));
#else
    EXPECT_TRUE(IsDevice("/dev/null"));
#endif
}

TEST(OsCalls, LimitsAndVersionAreThoseOfARealSystem) {
    EXPECT_GE(MaxPathLength(), 260u);
    EXPECT_GE(MaxNameLength(), 255u);
    EXPECT_GT(OsMajorVersion(), 0);
    const std::tm t = LocalTime(86400 * 365);
    EXPECT_TRUE(t.tm_year == 70 || t.tm_year == 71);
}

// What a program of ours is started with: names outside any single-byte or
// Japanese code page, blanks, quotes and backslashes that the command line's
// quoting rules treat specially, and an empty argument.
const std::vector<std::string> kArguments = {
    "D:\\会計データ\\株式会社ソニック 2024年度.xml",  // ソ: a CP932 trail byte 0x5C
    "𠮷野家 ☃ é",                                     // outside CP932 and the BMP
    "a \"quoted\" word",
    "C:\\folder with blanks\\",
    "\\\\server\\share",
    "",
    "--output=日本語",
};

// Runs only as the child of the test below: the command line arrives as the
// very UTF-8 bytes the parent gave, in order.
TEST(Utf8ArgumentsChild, ReceivesTheParentsArguments) {
    const std::optional<std::vector<std::string>> args = test::TestChildArguments();
    if (!args) GTEST_SKIP() << "runs as the child of Utf8Arguments.JapaneseFolderNamesArriveWhole";
    EXPECT_EQ(*args, kArguments);
}

TEST(Utf8Arguments, JapaneseFolderNamesArriveWhole) {
    if (test::TestChildArguments()) GTEST_SKIP() << "the child process";
    EXPECT_EQ(test::RunTestChild("Utf8ArgumentsChild.ReceivesTheParentsArguments", kArguments), 0);
}

TEST(Utf8Arguments, ProgramNameComesFirstAndIsNeverMissing) {
    const std::vector<std::string> none = Utf8Arguments(0, nullptr);
#ifdef _WIN32
    // The process's own command line, whatever argv says.
    ASSERT_FALSE(none.empty());
    EXPECT_NE(none.front().find("OsCallsTest"), std::string::npos) << none.front();
#else
    EXPECT_EQ(none, std::vector<std::string>{""});
    char name[] = "rendo-export";
    char arg[] = "\xE6\x97\xA5";
    char* argv[] = {name, arg, nullptr};
    EXPECT_EQ(Utf8Arguments(2, argv), (std::vector<std::string>{"rendo-export", "日"}));
#endif
}

// A folder with a Japanese name in the environment (a user's TEMP under a
// Japanese user name) arrives as UTF-8; Windows' narrow environment would
// have turned it into the ANSI code page.
TEST(EnvironmentVariable, JapaneseValueArrivesAsUtf8AndUnsetIsNothing) {
#ifdef _WIN32
    ASSERT_EQ(::_wputenv_s(L"RENDO_TEST_VALUE", L"C:\\Users\\山田\\一時"), 0);
    const std::string expected = "C:\\Users\\山田\\一時";
#else
    ASSERT_EQ(::setenv("RENDO_TEST_VALUE", "/home/山田/一時", 1), 0);
    const std::string expected = "/home/山田/一時";
#endif
    EXPECT_EQ(EnvironmentVariable("RENDO_TEST_VALUE"), expected);
    EXPECT_EQ(EnvironmentVariable("RENDO_TEST_VALUE_NOT_SET"), std::nullopt);
}

}  // namespace
}  // namespace rendo::platform
