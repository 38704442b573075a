// ctest-labels: cs db
// The balance engine on whole sample books over TCP, against the test
// server that scripts/test starts (RENDO_FB_SERVER, RENDO_FB_USER,
// RENDO_FB_PASSWORD): the same cases and checks as on the embedded engine.
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "SampleBooksBalance.h"

namespace rendo::balance::test {
namespace {

fs::path Folder() { return fs::path(RENDO_TEST_TMP) / ("balance-sample-books-cs-" + std::to_string(::getpid())); }

class SampleBooksBalanceServerTest : public ::testing::TestWithParam<SampleBooksCase> {
protected:
    void SetUp() override {
        server_ = TestServer();
        if (!server_) GTEST_SKIP() << "no Firebird server for the client/server tests (RENDO_FB_SERVER unset)";
        fs::remove_all(Folder());
        // The server creates the file in a folder that must exist already.
        fs::create_directories(Folder());
        BuildSampleBooksCase(GetParam(), Folder(), *server_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    }
    std::optional<DbTarget> server_;
};

TEST_P(SampleBooksBalanceServerTest, StatementTotalsTieOut) { CheckSampleBooks(GetParam(), Folder(), *server_); }

INSTANTIATE_TEST_SUITE_P(Books, SampleBooksBalanceServerTest, ::testing::ValuesIn(kSampleBooksCases), CaseName);

}  // namespace
}  // namespace rendo::balance::test
