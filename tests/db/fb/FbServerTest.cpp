// ctest-labels: cs db
// The Firebird access layer over TCP against the private server that
// scripts/test starts (scripts/fbserver): the core operations shared with
// the embedded suite, and what only a server shows.
#ifdef _WIN32
#include <winsock2.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "FbCoreCases.h"

namespace rendo::db::fb::testing {
namespace {

// Runs the shared core cases and three server-only cases over a TCP connection whose address and
// login come from environment variables. ServerRoad turns those variables into a TRoad, used both
// as the parameter of the shared suite and as the road_ of the local fixture. An empty server
// variable yields a TRoad with an empty label, which the fixture takes as the signal to skip. The
// cases delete leftover database files through the local file system before the server creates
// them, so server and test process must see TestFolder() under the same path.
constexpr const char* kNoServer =
    "RENDO_FB_SERVER is not set: the Firebird test server could not be started "
    "(run the suite through scripts/test, or source scripts/fbserver and call fbserver_start)";

// An unset variable reads as an empty string, since building a std::string from a null pointer is
// undefined.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Setting skipReason is a side effect the shared suite needs, as it gets its TRoad as a parameter
// and not through FbServerOnlyTest. With RENDO_FB_SERVER=localhost/3051 the prefix becomes
// "localhost/3051:".
TRoad ServerRoad() {
    const std::string server = Env("RENDO_FB_SERVER");
    if (server.empty()) {
        FbCoreTest::skipReason = kNoServer;
        return TRoad{};
    }
    return TRoad{"server", server + ":", Env("RENDO_FB_USER"), Env("RENDO_FB_PASSWORD")};
}

// Values() holds one entry even without a server, so the suite is still instantiated.
INSTANTIATE_TEST_SUITE_P(Server, FbCoreTest, ::testing::Values(ServerRoad()),
                         [](const auto&) { return std::string("Server"); });

class FbServerOnlyTest : public ::testing::Test {
protected:
    void SetUp() override {
        road_ = ServerRoad();
        if (road_.label.empty()) GTEST_SKIP() << kNoServer;
    }
    TRoad road_;
};

// A port on this machine where nothing listens: one the system hands out,
// given back at once.
int ClosedPort() {
#ifdef _WIN32
    WSADATA wsa{};
    if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 0;
    const SOCKET fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int len = sizeof(sockaddr_in);
#else
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    socklen_t len = sizeof(sockaddr_in);
#endif
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port at bind; getsockname then writes the chosen one
    // into addr, in network byte order.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
#ifdef _WIN32
    ::closesocket(fd);
    ::WSACleanup();
#else
    ::close(fd);
#endif
    return port;
}

TEST_F(FbServerOnlyTest, NoServerOnThePortIsANetworkError) {
    TIBDatabase db;
    // Only the prefix changes; the login stays that of the real server.
    TRoad closed = road_;
    closed.prefix = "localhost/" + std::to_string(ClosedPort()) + ":";
    Connect(db, closed, TestFolder() + "/nowhere.fdb");
    db.SetConnectTimeout(3);
    const EIBError e = Raised([&] { db.Open(); });
    EXPECT_EQ(e.IBErrorCode(), 335544721) << e.StatusText();
    EXPECT_EQ(e.SQLCode(), -902);
    EXPECT_FALSE(db.Connected());
}

TEST_F(FbServerOnlyTest, WrongPasswordIsRefusedAndNotShown) {
    const std::string path = TestFolder() + "/server-login.fdb";
    std::filesystem::remove(path);
    TIBDatabase owner;
    Connect(owner, road_, path);
    // The database must exist before the second login, so that the password is the only thing
    // wrong with it.
    owner.CreateDatabase();
    TIBDatabase db;
    TRoad wrong = road_;
    wrong.password = "not-the-password";
    Connect(db, wrong, path);
    const EIBError e = Raised([&] { db.Open(); });
    EXPECT_EQ(e.IBErrorCode(), 335544472) << e.StatusText();
    EXPECT_EQ(e.Message().find("not-the-password"), std::string::npos);
    EXPECT_EQ(e.StatusText().find("not-the-password"), std::string::npos);
    owner.DropDatabase();
}

// The server holds the file: the engine inside this process must not open
// it as well (two engines on one file would corrupt it).
TEST_F(FbServerOnlyTest, FileOpenOnTheServerCannotBeOpenedEmbedded) {
#ifdef _WIN32
    // Wine's ntdll exports wine_get_version and Windows' own does not, which tells the two apart
    // at run time.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr)
        GTEST_SKIP() << "the server here is this Linux machine's Firebird, whose hold on the file the engine under Wine "
                        "cannot see (Wine keeps Windows' sharing of a file among its own programs)";
#endif
    const std::string path = TestFolder() + "/server-held.fdb";
    std::filesystem::remove(path);
    TIBDatabase server;
    Connect(server, road_, path);
    // This connection stays open until the end, because it is what holds the file while the local
    // open is tried.
    server.CreateDatabase();
    TIBDatabase local;
    Connect(local, TRoad{"embedded", "", road_.user, "unused"}, path);
    const EIBError e = Raised([&] { local.Open(); });
    EXPECT_EQ(e.IBErrorCode(), 335544344) << e.StatusText();
    EXPECT_TRUE(e.HasStatusCode(335545107)) << e.StatusText();
    EXPECT_FALSE(local.Connected());
    server.DropDatabase();
}

}  // namespace
}  // namespace rendo::db::fb::testing
