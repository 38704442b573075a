// What the next store or fetch makes of the names a stopped copy left in a
// dataset folder, and the names that are not the copy's own.
#include "datasel/ShareCopy.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace rendo::datasel::testing {
namespace {

namespace fs = std::filesystem;

class ShareCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(RENDO_TEST_TMP) / ("ShareCopyTest-" + std::to_string(::getpid())) / info->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_.parent_path()); }

    static void Put(const fs::path& file, std::string_view bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string Get(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> Names(const fs::path& folder) const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    }

    fs::path folder_;
};

TEST_F(ShareCopyTest, LeftoversAreRemovedOrGivenBackAndOthersStay) {
    const fs::path f = folder_;
    Put(f / "xracc.fdb", "the books");
    // Files not yet in place.
    Put(f / ".xracc.fdb.0123456789abcdef.tmp", "half a copy");
    Put(f / ".xracc.ini.fedcba9876543210.tmp", "half an information file");
    // A staged member folder that never arrived.
    Put(f / ".0003.00000000deadbeef.new" / "xracc.fdb", "a new member");
    // A member replaced and its replacement in place: the old one goes.
    Put(f / "0004" / "xracc.fdb", "the new member");
    Put(f / ".0004.1111111111111111.old" / "xracc.fdb", "the old member");
    // A member kept aside whose replacement had not arrived: it comes back.
    Put(f / ".0005.2222222222222222.old" / "xracc.fdb", "the member kept aside");
    // A member's information file written on its own.
    Put(f / "0004" / ".xracc.ini.3333333333333333.tmp", "half of it");
    // Not the copy's own: another program's hidden files, names that only
    // look alike.
    Put(f / ".hidden", "someone's");
    Put(f / ".xracc.fdb.tmp", "no number");
    Put(f / ".xracc.fdb.ABCDEF0123456789.tmp", "capital digits");
    Put(f / ".0006.zzzzzzzzzzzzzzzz.old" / "xracc.fdb", "not hex");

    RecoverShareLeftovers(f);

    EXPECT_EQ(Names(f), (std::set<std::string>{"xracc.fdb", "0004", "0005", ".hidden", ".xracc.fdb.tmp",
                                               ".xracc.fdb.ABCDEF0123456789.tmp", ".0006.zzzzzzzzzzzzzzzz.old"}));
    EXPECT_EQ(Get(f / "0004" / "xracc.fdb"), "the new member");
    EXPECT_EQ(Get(f / "0005" / "xracc.fdb"), "the member kept aside");
    EXPECT_EQ(Names(f / "0004"), (std::set<std::string>{"xracc.fdb"}));
    EXPECT_EQ(Get(f / "xracc.fdb"), "the books");
}

TEST_F(ShareCopyTest, AMissingFolderIsNothingToRecover) {
    RecoverShareLeftovers(folder_ / "nowhere");
    EXPECT_FALSE(fs::exists(folder_ / "nowhere"));
}

// A staged copy never replaces anything until it is placed: a copy given up
// leaves the target folder as it was.
TEST_F(ShareCopyTest, AStagedCopyGivenUpLeavesTheTargetAsItWas) {
    Put(folder_ / "from" / "xracc.fdb", "not a database");
    Put(folder_ / "to" / "xracc.fdb", "the target's books");
    {
        TShareTransfer transfer;
        EXPECT_THROW(transfer.StageFiles(folder_ / "from", folder_ / "to"), EShareCopyError);
    }
    EXPECT_EQ(Names(folder_ / "to"), (std::set<std::string>{"xracc.fdb"}));
    EXPECT_EQ(Get(folder_ / "to" / "xracc.fdb"), "the target's books");
}

TEST(ShareCopyNames, OnlyDotNamesAreTheCopysOwn) {
    EXPECT_TRUE(IsShareWorkName(".0003.0123456789abcdef.new"));
    EXPECT_TRUE(IsShareWorkName(".xracc.fdb.0123456789abcdef.tmp"));
    EXPECT_FALSE(IsShareWorkName("0003"));
    EXPECT_FALSE(IsShareWorkName(""));
}

}  // namespace
}  // namespace rendo::datasel::testing
