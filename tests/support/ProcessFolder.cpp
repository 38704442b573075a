#include "ProcessFolder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace rendo::testkit {
namespace {

int ProcessId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

class FolderCleanup final : public ::testing::Environment {
public:
    explicit FolderCleanup(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::filesystem::path folder_;
};

}  // namespace

// Absolute, as the programs make every path they are given and name it so
// (on Windows the tests' "/…" is relative to the current drive, which the
// programs' messages and settings name: "Z:\…").
TProcessFolder::TProcessFolder(const std::string& prefix)
    : path_(std::filesystem::absolute(std::filesystem::path(RENDO_TEST_TMP)) /
            (prefix + "-" + std::to_string(ProcessId()))) {
    // A folder of this name is an ended program's (no live process has
    // this id): one killed before its cleanup, whose id came again (Wine
    // gives its processes the same few ids).
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    ::testing::AddGlobalTestEnvironment(new FolderCleanup(path_));
}

std::string CurrentTestFolderName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

}  // namespace rendo::testkit
