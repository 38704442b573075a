// ctest-labels: db
// The balance engine on whole sample books, on the embedded engine: each
// kind of dataset and the years that begin late or end early, loaded for the
// whole year and the first half, tie out (total assets against total
// liabilities and net assets, the balance sheet's net income against the
// income statement's) and agree with the books counted in plain SQL.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "SampleBooksBalance.h"

namespace rendo::balance::test {
namespace {

// Each case runs in a process of its own, so the folder is per process.
fs::path Folder() { return fs::path(RENDO_TEST_TMP) / ("balance-sample-books-" + std::to_string(::getpid())); }

class SampleBooksBalanceTest : public ::testing::TestWithParam<SampleBooksCase> {
protected:
    void SetUp() override {
        fs::remove_all(Folder());
        BuildSampleBooksCase(GetParam(), Folder(), {});
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    }
};

TEST_P(SampleBooksBalanceTest, StatementTotalsTieOut) { CheckSampleBooks(GetParam(), Folder(), {}); }

INSTANTIATE_TEST_SUITE_P(Books, SampleBooksBalanceTest, ::testing::ValuesIn(kSampleBooksCases), CaseName);

}  // namespace
}  // namespace rendo::balance::test
