// ctest-labels: unit
// ctest-os: posix (the POSIX stand-in; Windows has tests/platform/win32/)
#include "platform/ProductRegistry.h"

#include "EnvGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using rendo::platform::TProductRegistry;
using rendo::test::EnvGuard;

namespace {

class ProductRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(RENDO_TEST_TMP) / "ProductRegistryTest" / info->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    // Binary mode brings the CRLF line ends and CP932 bytes to the file unchanged. The temporary
    // stream closes at the end of its statement, so the file is complete before the registry is
    // built on it.
    TProductRegistry Load(const std::string& bytes) const {
        std::ofstream(folder_ / "registry.ini", std::ios::binary) << bytes;
        return TProductRegistry(folder_ / "registry.ini");
    }

    fs::path folder_;
};

// Product names in CP932, as the installer of the product line writes them.
const std::string kZaimu = "\x83\x4E\x83\x49\x81\x5B\x83\x78\x83\x8B\x8D\xE0\x96\xB1";  // クオーベル財務

TEST_F(ProductRegistryTest, SubKeysEnumerateInFileOrder) {
    const TProductRegistry reg = Load(
        "[SOFTWARE\\NORVETA\\VELASTRO]\r\nVersion=1\r\n"
        "[SOFTWARE\\Other]\r\n"
        "[SOFTWARE\\NORVETA\\QUORVELZAIMU09\\Settings]\r\nX=1\r\n"
        "[SOFTWARE\\NORVETA\\Suitocho]\r\n"
        "[software\\norveta\\quorvelzaimu09]\r\nProduct=x\r\n");
    // QUORVELZAIMU09 is first met through its Settings key, which fixes its place and spelling.
    // The lower-case section further down names the same key and adds no second entry.
    EXPECT_EQ(reg.SubKeys("\\SOFTWARE\\NORVETA"), (std::vector<std::string>{"VELASTRO", "QUORVELZAIMU09", "Suitocho"}));
    // Only the next level counts, and NORVETA appears once although four sections lie below it.
    EXPECT_EQ(reg.SubKeys("SOFTWARE"), (std::vector<std::string>{"NORVETA", "Other"}));
    // A backslash at either end of the path makes no difference.
    EXPECT_EQ(reg.SubKeys("\\SOFTWARE\\NORVETA\\QUORVELZAIMU09\\"), std::vector<std::string>{"Settings"});
    EXPECT_TRUE(reg.SubKeys("\\SOFTWARE\\NORVETA\\VELASTRO").empty());
    // NORVET is only the beginning of NORVETA; path parts must match as a whole, not as a text
    // prefix.
    EXPECT_TRUE(reg.SubKeys("\\SOFTWARE\\NORVET").empty());

    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\NORVETA"));  // only implied by the keys below it
    EXPECT_TRUE(reg.KeyExists("software\\norveta\\velastro"));
    EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\NORVET"));
    EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\NORVETA\\MISSING"));
}

TEST_F(ProductRegistryTest, LastMatchingSubKeySuppliesTheValues) {
    const struct {
        const char* name;
        std::string file;
        // Empty when no subkey matches; both values are then expected as empty strings.
        std::optional<std::string> subKey;
        // Expected in UTF-8, although the file holds kZaimu as CP932 bytes, so reading has to
        // convert.
        std::string product, version;
    } cases[] = {
        {"one match", "[SOFTWARE\\NORVETA\\QUORVELZAIMU09]\r\nProduct=" + kZaimu + "\r\nVersion=9.1.0\r\n",
         "QUORVELZAIMU09", "クオーベル財務", "9.1.0"},
        {"two matches: the one listed last wins",
         "[SOFTWARE\\NORVETA\\QuorvelZaimu09]\r\nProduct=old\r\nVersion=9.0.0\r\n"
         "[SOFTWARE\\NORVETA\\VELASTRO]\r\nProduct=v\r\n"
         "[SOFTWARE\\NORVETA\\QUORVELZAIMU09_CL]\r\nProduct=new\r\n",
         "QUORVELZAIMU09_CL", "new", ""},
        {"pattern inside a longer name", "[SOFTWARE\\NORVETA\\X_quorvelzaimu09_Y]\r\nVersion=9.2.0\r\n",
         "X_quorvelzaimu09_Y", "", "9.2.0"},
        {"other generation does not match", "[SOFTWARE\\NORVETA\\QUORVELZAIMU08]\r\nProduct=p\r\n", std::nullopt, "",
         ""},
        {"match below another maker does not count", "[SOFTWARE\\OTHER\\QUORVELZAIMU09]\r\nProduct=p\r\n", std::nullopt,
         "", ""},
        {"empty record", "", std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TProductRegistry reg = Load(c.file);
        EXPECT_EQ(reg.LastSubKeyContaining("\\SOFTWARE\\NORVETA", "QUORVELZAIMU09"), c.subKey);
        // Values come from the last matching subkey alone. With two matches Product is "new", and
        // Version is "" because QUORVELZAIMU09_CL has none; the 9.0.0 of the earlier match is not
        // used. The lower-case pattern also shows that case is ignored.
        EXPECT_EQ(reg.ReadProductValue("\\SOFTWARE\\NORVETA", "quorvelzaimu09", "Product"), c.product);
        EXPECT_EQ(reg.ReadProductValue("\\SOFTWARE\\NORVETA", "quorvelzaimu09", "Version"), c.version);
    }
}

TEST_F(ProductRegistryTest, MissingRecordIsEmpty) {
    // The file does not exist. Construction succeeds all the same, and lookups behave as on an
    // empty record.
    const TProductRegistry reg(folder_ / "none.ini");
    EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\NORVETA"));
    EXPECT_TRUE(reg.SubKeys("\\SOFTWARE\\NORVETA").empty());
    EXPECT_EQ(reg.ReadValue("\\SOFTWARE\\NORVETA\\QUORVELZAIMU09", "Product"), "");
}

TEST_F(ProductRegistryTest, DefaultFileIsInTheMachineWideDataFolder) {
    EnvGuard env;
    // The variable replaces the machine's data folder, so the expected path does not depend on the
    // computer.
    env.Set("RENDO_COMMON_APPDATA", folder_.string());
    EXPECT_EQ(TProductRegistry::DefaultFile(), folder_ / "registry.ini");
}

}  // namespace
