// ctest-labels: e2e cs
// rendo-export in client/server kind over TCP: the same file as on the
// engine in its own process, and a server that goes away in the middle of
// an export. The first test uses the server scripts/test starts
// (RENDO_FB_SERVER, RENDO_FB_USER, RENDO_FB_PASSWORD); the second starts and
// stops a private server of its own, so that the shared one stays up.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <thread>

#include "ExportFixture.h"
#include "ServerFolder.h"
#include "app/AppMessages.h"
#include "db/DataModuleMessages.h"

namespace rendo::app::testing {
namespace {

namespace fs = std::filesystem;

struct TServer {
    std::string Host;  // "localhost/port"
    std::string User;
    std::string Password;
};

class ExportServerTest : public ExportFixture {
protected:
    // Books built by `server`, and the server settings file naming its
    // account (the logon reads the client/server section). The password
    // stands in capitals, as a settings file may hold it: the logon takes it
    // lower-cased, as the product line does (the server's is lower-case).
    void UseServerBooks(const TServer& server, const std::string& name = "server-books",
                        const std::vector<sample::CompanyKind>& kinds = {sample::CompanyKind::Corporation}) {
        sample::SampleOptions options = TemplateOptions();
        options.server = server.Host;
        options.user = server.User;
        options.password = server.Password;
        // The server creates database files, not folders; it is handed its
        // own names of them (tests/ServerFolder.h).
        for (std::size_t n = 1; n <= kinds.size(); ++n) {
            const std::string number = std::to_string(n);
            fs::create_directories(Folder() / name / "data" / (std::string(4 - number.size(), '0') + number));
        }
        serverBooks_ = sample::BuildSampleBooks(rendo::testing::ServerFolderOf(Folder() / name), kinds, options);
        WriteFile(IniDir() / "xrzaimu.ini", "[LOCAL]\r\nHOSTNAME=\r\nSYSDIR=" + SystemFolder() +
                                                "\r\n[SERVER]\r\nHOSTNAME=\r\nSYSDIR=\r\nUSER=" + server.User +
                                                "\r\nPASSWORD=" + Capitals(server.Password) + "\r\n");
    }
    static std::string Capitals(std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }
    // A statement on the server books' system database, through the server.
    void ExecServerSystem(const TServer& server, const std::string& sql) const {
        RunSql(server.Host + ":" + (serverBooks_.systemFolder / "xraccdef.fdb").generic_string(), sql, true,
               server.User, server.Password);
    }
    std::vector<std::string> ServerArgs(const TServer& server, const fs::path& output) const {
        return {"--dataset",     serverBooks_.datasets.at(0).folder.generic_string(),
                "--operator",    std::to_string(kOperatorCode),
                "--output",      output.string(),
                "--host",        server.Host,
                "--system-dir",  serverBooks_.systemFolder.generic_string(),
                "--assignments", GoodAssignments().string()};
    }

    sample::SampleBooks serverBooks_;
};

TEST_F(ExportServerTest, ClientServerWritesWhatStandaloneWrites) {
    const char* host = std::getenv("RENDO_FB_SERVER");
    const char* user = std::getenv("RENDO_FB_USER");
    const char* password = std::getenv("RENDO_FB_PASSWORD");
    if (host == nullptr || user == nullptr || password == nullptr)
        GTEST_SKIP() << "RENDO_FB_SERVER is not set: the private Firebird server could not be started";
    const TServer server{host, user, password};
    UseServerBooks(server);

    const fs::path csOutput = Folder() / "out" / "cs.xml";
    const TRunResult cs = Run(ServerArgs(server, csOutput));
    ASSERT_EQ(cs.ExitStatus, 0) << cs.Stderr;
    const TRunResult sa = Export(kCorporation, {"--assignments", GoodAssignments().string(), "--quiet"});
    ASSERT_EQ(sa.ExitStatus, 0) << sa.Stderr;
    EXPECT_EQ(RenderData(csOutput), RenderData(Output()));
    EXPECT_EQ(ReportText(csOutput, "BASIC/KOMONSAKINAME"), ReportText(Output(), "BASIC/KOMONSAKINAME"));
    // The logon remembers the client/server kind for the next start, in the
    // installation's settings file, which keeps its own host and folder.
    const std::string settings = ReadFile(IniDir() / "xrzaimu.ini");
    EXPECT_NE(settings.find("SYSDIR=" + SystemFolder()), std::string::npos) << settings;

    // Whether the dataset's file exists is asked of the server: once the
    // server no longer has it, the dataset is refused, although this
    // computer still sees the file.
    const fs::path datasetFile = serverBooks_.datasets.at(0).folder / "xracc.fdb";
    ASSERT_TRUE(fs::exists(datasetFile));
    ExecServerSystem(server, "DELETE FROM SERVERFILE WHERE PATHNAME='" + datasetFile.generic_string() + "'");
    const TRunResult gone = Run(ServerArgs(server, Folder() / "out" / "gone.xml"));
    EXPECT_EQ(gone.ExitStatus, 2) << gone.Stderr;
    EXPECT_NE(gone.Stderr.find("このフォルダには財務データがありません。"), std::string::npos) << gone.Stderr;
    EXPECT_FALSE(fs::exists(Folder() / "out" / "gone.xml"));
}

// The host's Firebird server, under Wine too ("/" is drive Z:).
fs::path HostServerProgram() {
#ifdef _WIN32
    return "Z:\\usr\\sbin\\firebird";
#else
    return "/usr/sbin/firebird";
#endif
}

// A server of this test's own, through scripts/fbserver.
class PrivateServer {
public:
    explicit PrivateServer(fs::path folder) : folder_(std::move(folder)) {
        started_ = RunHostShell("source \"" + std::string(RENDO_SOURCE_DIR) + "/scripts/fbserver\" && fbserver_start \"" +
                             HostName() + "\"") == 0 &&
                   fs::exists(folder_ / "env");
        if (!started_) return;
        std::istringstream env(ReadFile(folder_ / "env"));
        for (std::string line; std::getline(env, line);) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            if (key == "RENDO_FB_SERVER") server_.Host = value;
            if (key == "RENDO_FB_USER") server_.User = value;
            if (key == "RENDO_FB_PASSWORD") server_.Password = value;
        }
        pid_ = std::stoi(ReadFile(folder_ / "pid"));
    }
    ~PrivateServer() { Stop(); }
    bool Started() const { return started_; }
    const TServer& Server() const { return server_; }
    int Pid() const { return pid_; }
    void Stop() {
        if (!started_) return;
        std::string script =
            "source \"" + std::string(RENDO_SOURCE_DIR) + "/scripts/fbserver\" && fbserver_stop \"" + HostName() + "\"";
#ifdef _WIN32
        // The server's read-only files are read-only files to Windows, which
        // the fixture's removal of the test's folder does not remove.
        script += "; rm -rf \"" + HostName() + "\"";
#endif
        [[maybe_unused]] const int rc = RunHostShell(script);
        started_ = false;
    }
    // Frozen, then killed, as when the machine it runs on goes down.
    void Freeze() const {
#ifdef _WIN32
        const std::string pid = std::to_string(pid_);
        RunHostShell("kill -STOP " + pid + "; kill -KILL " + pid);
#else
        ::kill(pid_, SIGSTOP);
        ::kill(pid_, SIGKILL);
#endif
    }

private:
    std::string HostName() const { return rendo::testing::ServerFolderOf(folder_).generic_string(); }

    fs::path folder_;
    bool started_ = false;
    TServer server_;
    int pid_ = 0;
};

TEST_F(ExportServerTest, ServerStoppedMidExportEndsWithinSeconds) {
    if (!fs::exists(HostServerProgram())) GTEST_SKIP() << "no Firebird server installed";
    // The summary comes just before the export starts: the server is
    // frozen at that moment, so the export is caught waiting on it, and
    // then killed, as when the machine it runs on goes down. On a busy
    // machine this test may look too late and find the export done: then
    // it tries again with a new server.
    const fs::path output = Folder() / "out" / "cs.xml";
    for (int attempt = 1; attempt <= 3; ++attempt) {
        PrivateServer server(Folder() / ("fbserver-" + std::to_string(attempt)));
        if (!server.Started()) GTEST_SKIP() << "the private Firebird server could not be started";
        UseServerBooks(server.Server(), "server-books-" + std::to_string(attempt));
        bool stopped = false;
        const TRunResult r =
            RunProgram(program_, ServerArgs(server.Server(), output), env_, 60, [&](const std::string& out) {
                if (out.find("【制限事項】") == std::string::npos) return false;
                server.Freeze();
                stopped = true;
                return true;
            });
        server.Stop();
        ASSERT_TRUE(stopped) << r.Stdout << r.Stderr;
        if (r.ExitStatus == 0) {
            fs::remove(output);
            continue;
        }
        EXPECT_EQ(r.ExitStatus, 2) << r.Stderr;
        EXPECT_LT(r.Seconds, 15.0) << r.Stderr;
        EXPECT_FALSE(r.Stderr.empty());
        EXPECT_FALSE(fs::exists(output));
        return;
    }
    GTEST_SKIP() << "the export finished before the server could be stopped, three times";
}

// The server lost under the workers of a group run: each worker's first
// attachment finds no server (a fatal database error on the worker's
// thread), and the run goes on to its own end in order: the table, the
// report, no file half written, status 2. The program is held (SIGSTOP) as
// soon as its first worker's folder is made, the server killed, and the
// program let go; on a busy machine a worker may have attached before the
// hold, and the test tries again with a new server.
TEST_F(ExportServerTest, ServerLostUnderTheWorkersEndsTheGroupRunInOrder) {
#ifdef _WIN32
    GTEST_SKIP() << "pauses the running program between two of its steps (SIGSTOP and SIGCONT), "
                    "which this test has no Windows form of yet";
#else
    if (!fs::exists("/usr/sbin/firebird")) GTEST_SKIP() << "no Firebird server installed";
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const std::string name = std::to_string(attempt);
        PrivateServer server(Folder() / ("fbserver-group-" + name));
        if (!server.Started()) GTEST_SKIP() << "the private Firebird server could not be started";
        UseServerBooks(server.Server(), "server-group-books-" + name,
                       {sample::CompanyKind::Corporation, sample::CompanyKind::MedicalCorporation});
        const fs::path list = Folder() / ("datasets-" + name + ".txt");
        WriteFile(list, serverBooks_.datasets.at(0).folder.string() + "\n" +
                            serverBooks_.datasets.at(1).folder.string() + "\n");
        const fs::path out = Folder() / ("group-" + name);
        fs::create_directories(out);
        const fs::path report = Folder() / ("report-" + name + ".csv");
        for (const char* job : {"job-1", "job-2"}) fs::remove_all(WorkFolder() / job);
        const std::vector<std::string> args = {"--datasets",   list.string(),
                                               "--operator",   std::to_string(kOperatorCode),
                                               "--output-dir", out.string(),
                                               "--host",       server.Server().Host,
                                               "--system-dir", serverBooks_.systemFolder.string(),
                                               "--report",     report.string(),
                                               "--jobs",       "2"};
        std::atomic<bool> killed{false};
        std::thread watch;
        const TRunResult r = RunProgramWatched(program_, args, env_, 60, [&](const std::string&, int pid) {
            if (!watch.joinable()) {
                watch = std::thread([&, pid] {
                    std::error_code ec;
                    for (int i = 0; i < 400000 && !fs::exists(WorkFolder() / "job-1", ec); ++i)
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                    ::kill(pid, SIGSTOP);
                    ::kill(server.Pid(), SIGKILL);
                    while (::kill(server.Pid(), 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    killed = true;
                    ::kill(pid, SIGCONT);
                });
            }
            return killed.load();
        });
        if (watch.joinable()) watch.join();
        server.Stop();
        ASSERT_TRUE(killed) << r.Stdout << r.Stderr;
        // The message's first line (its "\r" breaks are lines on stderr).
        const std::string_view lost(db::msg::kNetworkLost);
        const bool fatal = r.Stderr.find(lost.substr(0, lost.find('\r'))) != std::string::npos;
        // A worker that had attached before the hold reads on a broken
        // connection, which is no fatal error: the run ends as usual.
        if (!fatal && fs::exists(report)) continue;
        EXPECT_TRUE(fatal) << r.Stderr;
        EXPECT_EQ(r.ExitStatus, 2) << r.Stdout << r.Stderr;
        EXPECT_LT(r.Seconds, 30.0) << r.Stderr;
        // Both datasets in the table and the report, each failed, in the list's order.
        const std::string csv = ReadFile(report);
        const auto first = csv.find("\"" + serverBooks_.datasets.at(0).folder.string() + "\",\"失敗\"");
        const auto second = csv.find("\"" + serverBooks_.datasets.at(1).folder.string() + "\",\"失敗\"");
        EXPECT_NE(first, std::string::npos) << csv << r.Stderr;
        EXPECT_NE(second, std::string::npos) << csv << r.Stderr;
        EXPECT_LT(first, second) << csv;
        EXPECT_EQ(std::count(r.Stdout.begin(), r.Stdout.end(), '\n'), 3) << r.Stdout;
        EXPECT_NE(r.Stderr.find(msg::kEndedByFatalDbError), std::string::npos) << r.Stderr;
        // No file, whole or half written, in the output folder.
        EXPECT_TRUE(fs::is_empty(out)) << r.Stderr;
        return;
    }
    GTEST_SKIP() << "a worker had attached before the server could be killed, three times";
#endif
}

}  // namespace
}  // namespace rendo::app::testing
