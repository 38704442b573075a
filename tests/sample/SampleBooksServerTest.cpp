// ctest-labels: cs db
// The sample books built and used over TCP, on the private test server that
// scripts/test starts (RENDO_FB_SERVER, RENDO_FB_USER, RENDO_FB_PASSWORD).
#include "sample/SampleBooks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "platform/OsCalls.h"
#include "platform/RemotePath.h"
#include "ServerFolder.h"

namespace rendo::sample {
namespace {

namespace fb = rendo::db::fb;

// Builds one corporation's books through the server, then opens the system database and the
// company database by their remote names and asks each one question. Without the three variables
// the test is skipped, not failed.
TEST(SampleBooksServer, BuiltByTheServerAndAnsweringTheLogon) {
    const char* server = std::getenv("RENDO_FB_SERVER");
    const char* user = std::getenv("RENDO_FB_USER");
    const char* password = std::getenv("RENDO_FB_PASSWORD");
    if (!server || !user || !password)
        GTEST_SKIP() << "RENDO_FB_SERVER is not set: the private Firebird server could not be started";

    // The server runs on this machine: the folders it writes into are ours.
    const std::filesystem::path folder =
        std::filesystem::path(RENDO_TEST_TMP) / ("sample-cs-" + std::to_string(::getpid()));
    // The process number in the name keeps parallel runs apart; whatever an earlier process with
    // the same number left is cleared first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "data" / "0001");

    SampleOptions options;
    options.server = server;
    options.user = user;
    options.password = password;
    options.operatorPassword = "sample-pw-7";
    // The server is handed its own name of the folder.
    const SampleBooks books =
        BuildSampleBooks(rendo::testing::ServerFolderOf(folder), {CompanyKind::Corporation}, options);
    // The second block below uses datasets[0], so the test stops here if the count is wrong.
    ASSERT_EQ(books.datasets.size(), 1u);

    {
        fb::TIBDatabase sys;
        // A Firebird remote name is "server:path". The path is the server's own, so it is put
        // together with JoinRemotePath and not with this machine's path rules.
        sys.SetDatabaseName(std::string(server) + ":" +
                            platform::JoinRemotePath(platform::Utf8FromPath(books.systemFolder), kSystemDatabaseFile));
        sys.Params() = {std::string("user_name=") + user, std::string("password=") + password, "lc_ctype=SJIS_0208"};
        sys.Open();
        fb::TIBTransaction tr(sys, fb::TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        fb::TIBSQL q(sys, tr);
        // LOGONUSERTEST is a stored procedure read like a table: its arguments are the parameters
        // and its answer is one row.
        q.SetSQL("SELECT NUM,LOGINCODE,JOBLEVEL FROM LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)");
        q.ParamByName("PCNAME").AsString("CLIENT-1");
        q.ParamByName("GROUPID").AsInteger(10000);
        q.ParamByName("OPCODE").AsInteger(10);
        q.ParamByName("APPVERSION").AsInteger(2);
        q.ParamByName("PASWORD").AsString("sample-pw-7");
        q.ExecQuery();
        ASSERT_FALSE(q.Eof());
        // NUM 0 means a fresh logon, which holds because the books were built just now and nobody
        // has logged on yet.
        EXPECT_EQ(q.FieldByName("NUM").AsInteger(), 0);
        EXPECT_EQ(q.FieldByName("LOGINCODE").AsInteger(), 10);
        q.Close();
        // Only the answer matters here, so nothing of this transaction is kept.
        tr.Rollback();
        sys.Close();
    }
    {
        fb::TIBDatabase acc;
        acc.SetDatabaseName(
            std::string(server) + ":" +
            platform::JoinRemotePath(platform::Utf8FromPath(books.datasets[0].folder), kCompanyDatabaseFile));
        acc.Params() = {std::string("user_name=") + user, std::string("password=") + password, "lc_ctype=SJIS_0208"};
        acc.Open();
        fb::TIBTransaction tr(acc, fb::TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        fb::TIBSQL q(acc, tr);
        q.SetSQL("SELECT * FROM ACCDEF1");
        q.ExecQuery();
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldByName("SHOUGOU").AsString(), "株式会社サンプル商事");
        q.Close();
        tr.Commit();
        acc.Close();
    }
    // Comes after both databases are closed, since the server works on files inside this folder.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace rendo::sample
