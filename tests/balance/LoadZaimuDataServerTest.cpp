// ctest-labels: cs db
// The balance engine's load of a corporation's sample books over TCP,
// against the test server that scripts/test starts (RENDO_FB_SERVER,
// RENDO_FB_USER, RENDO_FB_PASSWORD).
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "BalanceDbFixture.h"

namespace rendo::balance::test {
namespace {

fs::path Folder() { return fs::path(RENDO_TEST_TMP) / ("balance-load-cs-" + std::to_string(::getpid())); }

class LoadZaimuDataServerTest : public BalanceDbFixture {
protected:
    void SetUp() override {
        server_ = TestServer();
        if (!server_) GTEST_SKIP() << "no Firebird server for the client/server tests (RENDO_FB_SERVER unset)";
        fs::remove_all(Folder());
        // The server creates the file in a folder that must exist already.
        fs::create_directories(Folder() / "corp");
        BuildCompany(Folder() / "corp", sample::CompanyKind::Corporation, *server_);
    }
    void TearDown() override {
        BalanceDbFixture::TearDown();
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    }
    std::optional<DbTarget> server_;
};

TEST_F(LoadZaimuDataServerTest, CorporationBooksLoadOverTcp) {
    Open(Folder() / "corp", *server_);
    EXPECT_EQ(dm_->IBDatabaseDAT.DatabaseName().rfind(server_->server + ":", 0), 0u);
    WriteCorporationBooks();
    Ready();
    CheckCorporationBooks();
}

}  // namespace
}  // namespace rendo::balance::test
