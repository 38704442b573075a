// ctest-labels: unit
// What a thread keeps of its own (the names whose links a group run's worker
// refuses) ends with the thread. With MinGW's emulated thread-local storage
// the storage of a thread_local object is freed before its destructor runs
// at the thread's end: an object with a destructor there ended every group
// run of several workers on Windows with a page fault.
#include "platform/ReplaceFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace rendo::platform {
namespace {

namespace fs = std::filesystem;

TEST(ThreadEnd, NamesRefusedAsLinksEndWithTheirThread) {
    const fs::path mine = fs::path("group") / "0000_main.xml";
    const TLinksAtTargetRefused outer(mine);
    // Many short workers, the heap busy between their ends, as a group run's
    // workers are.
    for (int round = 0; round < 100; ++round) {
        std::vector<std::thread> workers;
        for (int w = 0; w < 4; ++w) {
            workers.emplace_back([w, &mine] {
                const fs::path name = fs::path("group") / ("000" + std::to_string(w) + "_A.xml");
                {
                    const TLinksAtTargetRefused first(name);
                    const TLinksAtTargetRefused pdf(fs::path(name).replace_extension(".pdf"));
                    EXPECT_TRUE(TLinksAtTargetRefused::Covers(name));
                    EXPECT_TRUE(TLinksAtTargetRefused::Covers(fs::path("group") / "." / name.filename()));
                    // Another thread's names are not this one's.
                    EXPECT_FALSE(TLinksAtTargetRefused::Covers(mine));
                }
                EXPECT_FALSE(TLinksAtTargetRefused::Covers(name));
                std::vector<std::string> churn(32, std::string(200, 'x'));
            });
        }
        for (std::thread& t : workers) t.join();
        std::vector<std::string> churn(64, std::string(100, 'y'));
    }
    EXPECT_TRUE(TLinksAtTargetRefused::Covers(mine));
    EXPECT_FALSE(TLinksAtTargetRefused::Covers(fs::path("group") / "0001_A.xml"));
}

}  // namespace
}  // namespace rendo::platform
