// ctest-labels: unit
#include "db/IniHelpers.h"

#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace rendo::db;
using rendo::platform::EIniFileError;

namespace {

// Runs the INI helpers on a real file and compares its bytes afterwards, so that line ends, blank
// lines and neighbouring sections are checked along with the values. Put writes the starting text,
// a helper changes one key or a whole section, and Get reads the result. SetUp only names the file
// without creating it, so a test that needs one calls Put first.
class IniHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(RENDO_TEST_TMP) / "IniHelpersTest" / info->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = folder_ / "MiratosRendo.ini";
    }

    // Binary mode keeps the line ends as given. The stream is a temporary, closed at the end of
    // the statement, so the helper called next finds the complete file.
    void Put(const std::string& bytes) const { std::ofstream(file_, std::ios::binary) << bytes; }
    std::string Get() const {
        std::ifstream in(file_, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(IniHelpersTest, WriteIniValueWritesAndDeletesOneKey) {
    Put("[A]\r\nX=1\r\nY=2\r\n");
    WriteIniValue(file_, "A", "Y", false, "3");
    EXPECT_EQ(Get(), "[A]\r\nX=1\r\nY=3\r\n");
    // Section and key are found in any case, and the value is ignored when deleting.
    WriteIniValue(file_, "a", "x", true, "ignored");
    EXPECT_EQ(Get(), "[A]\r\nY=3\r\n");

    // Deleting from a missing file creates nothing.
    fs::remove(file_);
    WriteIniValue(file_, "A", "X", true, "");
    EXPECT_FALSE(fs::exists(file_));
    // Written as it is, this value would start a section of its own; it is refused before any file
    // is created.
    EXPECT_THROW(WriteIniValue(file_, "A", "X", false, "a\r\n[B]"), EIniFileError);
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(IniHelpersTest, SectionReadAndWrittenBackIsUnchanged) {
    // Duplicates, quoted values and a comment: what ReadIniSection gives,
    // WriteIniSection puts back so that it reads the same.
    const std::string before =
        "[HEAD]\r\nH=1\r\n\r\n[KAMOKU]\r\nA=1\r\nB=\" spaced \"\r\nA=2\r\nC=x=y\r\n\r\n[TAIL]\r\nT=1\r\n";
    Put(before);
    const std::vector<std::string> lines = ReadIniSection(file_, "kamoku");
    EXPECT_EQ(lines, (std::vector<std::string>{"A=1", "B= spaced ", "A=2", "C=x=y"}));
    // The value of B comes without its quotes and gets them back, since its outer blanks would
    // otherwise be lost on reading.
    WriteIniSection(file_, "KAMOKU", lines);
    EXPECT_EQ(Get(), before);
    EXPECT_EQ(ReadIniSection(file_, "KAMOKU"), lines);
}

TEST_F(IniHelpersTest, WriteIniSectionReplacesTheWholeSection) {
    Put("[S]\nA=1\n;note\nB=2\n\n[T]\nC=3\n[S]\nD=4\n");
    // The empty line is skipped and the blanks around the name Y are dropped. The old comment and
    // the second [S] disappear with the section.
    WriteIniSection(file_, "S", {"X=9", "", " Y =8"});
    EXPECT_EQ(Get(), "[S]\nX=9\nY=8\n\n[T]\nC=3\n");

    WriteIniSection(file_, "NEW", {"K=v"});
    EXPECT_EQ(Get(), "[S]\nX=9\nY=8\n\n[T]\nC=3\n\n[NEW]\nK=v\n");
}

TEST_F(IniHelpersTest, MalformedLinesLeaveTheFileUnchanged) {
    const std::string before = "[S]\r\nA=1\r\n";
    Put(before);
    // The first line is valid, yet nothing of the call may reach the file.
    EXPECT_THROW(WriteIniSection(file_, "S", {"B=2", "no equals sign"}), EIniFileError);
    EXPECT_THROW(WriteIniSection(file_, "S", {"=2"}), EIniFileError);
    EXPECT_THROW(WriteIniSection(file_, "S]", {"B=2"}), EIniFileError);
    EXPECT_EQ(Get(), before);
    EXPECT_TRUE(ReadIniSection(folder_ / "missing.ini", "S").empty());
}

}  // namespace
