// ctest-labels: db
// ctest-os: posix
// Every test program keeps the embedded engine's lock files in a folder of
// its own under the tests' folder, for itself and the runs it starts: a run
// that a test kills while it holds a mutex of the engine's shared memory
// then stalls no other test program, nor anything else on the machine that
// uses the system's lock folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FbCoreCases.h"

namespace rendo::db::fb::testing {

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FbCoreTest);

namespace {

TEST(EngineLockFolder, IsThisProgramsOwnAndHoldsTheLocksOfWhatItOpens) {
    const char* tmp = std::getenv("RENDO_TEST_TMP");
    ASSERT_NE(tmp, nullptr);
    const char* lock = std::getenv("FIREBIRD_LOCK");
    ASSERT_NE(lock, nullptr);
    const std::filesystem::path folder(lock);
    EXPECT_EQ(folder.parent_path(), std::filesystem::path(tmp));
    EXPECT_NE(folder, std::filesystem::path("/tmp/firebird"));
    ASSERT_TRUE(std::filesystem::is_directory(folder));

    const std::string path = TestFolder() + "/engine-lock.fdb";
    std::filesystem::remove(path);
    TIBDatabase db;
    Connect(db, TRoad{"embedded", "", "RENDO", "unused"}, path);
    db.CreateDatabase();
    bool locks = false;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        locks = locks || e.path().filename().string().starts_with("fb_lock_");
    EXPECT_TRUE(locks);
    db.DropDatabase();
}

}  // namespace

}  // namespace rendo::db::fb::testing
