// ctest-labels: unit
#include "platform/OsCalls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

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

TEST(OsCalls, LimitsAndVersionAreThoseOfARealSystem) {
    EXPECT_GE(MaxPathLength(), 260u);
    EXPECT_GE(MaxNameLength(), 255u);
    EXPECT_GT(OsMajorVersion(), 0);
    const std::tm t = LocalTime(86400 * 365);
    EXPECT_TRUE(t.tm_year == 70 || t.tm_year == 71);
}

}  // namespace
}  // namespace rendo::platform
