// Connect times of the two roads to a database: the embedded engine (a local
// path) and a Firebird server over TCP (RENDO_FB_SERVER, as scripts/fbserver
// exports it). Builds a sample system database in a scratch folder, then
// times the first attach of the process, later attaches and a first query.
//
//   bench-connect [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "bench/BenchCommandLine.h"
#include "bench/BenchTiming.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "sample/SampleBooks.h"

namespace fb = rendo::db::fb;
using Clock = std::chrono::steady_clock;

namespace {

using rendo::bench::Median;

// Converting to a floating-point duration keeps the fraction: 1500 microseconds come out as 1.5,
// not 1.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// All three are milliseconds. `first` is a single sample, while `again` and `query` are medians.
struct Timing {
    double first = 0, again = 0, query = 0;
};

// Makes rounds + 1 attaches, each on a new database object that is closed before the next. With 20
// rounds that is 21 attaches: one for `first`, 20 for `again`, and 21 query times. `rounds` must
// be at least 1, or Median would index an empty vector; the range check on --runs ensures that.
Timing Measure(const std::string& name, const std::string& user, const std::string& password, int rounds) {
    Timing t;
    std::vector<double> attaches, queries;
    for (int i = 0; i <= rounds; ++i) {
        fb::TIBDatabase db;
        db.SetDatabaseName(name);
        db.Params() = {"user_name=" + user, "password=" + password, "lc_ctype=SJIS_0208"};
        auto t0 = Clock::now();
        db.Open();
        auto t1 = Clock::now();
        // The query time starts here, right after the attach, so it covers starting the
        // transaction and preparing the statement as well as executing it. The commit and the
        // close fall outside both timings.
        fb::TIBTransaction tr(db, fb::TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        fb::TIBSQL q(db, tr);
        q.SetSQL("SELECT COUNT(*) AS N FROM OPERATOR");
        q.ExecQuery();
        auto t2 = Clock::now();
        tr.Commit();
        db.Close();
        if (i == 0) {
            t.first = Ms(t1 - t0);
        } else {
            attaches.push_back(Ms(t1 - t0));
        }
        queries.push_back(Ms(t2 - t1));
    }
    t.again = Median(attaches);
    t.query = Median(queries);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    rendo::bench::TBenchCommandLine line(
        "bench-connect", "Times the first and later attaches to a database, embedded and over TCP.", 20);
    if (const std::optional<int> status = line.Parse(argc, argv)) return *status;
    const int rounds = line.Runs;
    // The process id keeps simultaneous runs apart; a folder left by an earlier process with the
    // same id is cleared before use.
    const auto scratch = std::filesystem::temp_directory_path() / ("rendo-bench-connect-" + std::to_string(getpid()));
    std::filesystem::remove_all(scratch);

    rendo::sample::SampleOptions options;
    options.operatorPassword = "bench";
    // Copied before any server is set, so both builds share the operator password. An empty
    // `remote.server` is what later skips the TCP build and measurement.
    rendo::sample::SampleOptions remote = options;
    const char* server = std::getenv("RENDO_FB_SERVER");
    // A variable that is set but empty counts as no server.
    if (server && *server) {
        remote.server = server;
        remote.user = std::getenv("RENDO_FB_USER") ? std::getenv("RENDO_FB_USER") : "";
        remote.password = std::getenv("RENDO_FB_PASSWORD") ? std::getenv("RENDO_FB_PASSWORD") : "";
    }
    const auto localFolder = scratch / "local";
    const auto remoteFolder = scratch / "remote";
    try {
        // The databases are built in a child process so that the attach
        // timed below is really the first one of this process.
        std::filesystem::create_directories(remoteFolder);
        const pid_t child = fork();
        if (child == 0) {
            try {
                auto t0 = Clock::now();
                rendo::sample::BuildSampleSystem(localFolder, options);
                std::printf("build system database (embedded)  %8.1f ms\n", Ms(Clock::now() - t0));
                if (!remote.server.empty()) {
                    t0 = Clock::now();
                    rendo::sample::BuildSampleSystem(remoteFolder, remote);
                    std::printf("build system database (tcp)       %8.1f ms\n", Ms(Clock::now() - t0));
                }
                // _exit does not flush stdio buffers, so without this the build times would be
                // lost when stdout is a pipe or a file.
                std::fflush(stdout);
                _exit(0);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "bench-connect: %s\n", e.what());
                _exit(1);
            }
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The child has already printed its own reason on stderr; throwing here leads to the
        // handler that removes the scratch folder and returns 1.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("building the databases failed");

        // Measured before the server, so its first attach is the first of the process; the TCP
        // figure below follows the embedded attaches.
        const Timing e = Measure((localFolder / "xraccdef.fdb").string(), options.user, "", rounds);
        std::printf("embedded  first attach %7.1f ms  re-attach %6.1f ms  first query %5.2f ms\n", e.first, e.again,
                    e.query);
        if (!remote.server.empty()) {
            // The server itself opens the path after the colon, so the scratch folder must be
            // reachable under the same name on its side.
            const Timing r = Measure(remote.server + ":" + (remoteFolder / "xraccdef.fdb").string(), remote.user,
                                     remote.password, rounds);
            std::printf("tcp       first attach %7.1f ms  re-attach %6.1f ms  first query %5.2f ms\n", r.first, r.again,
                        r.query);
        } else {
            std::printf("tcp       skipped: RENDO_FB_SERVER is not set (source scripts/fbserver and start one)\n");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-connect: %s\n", e.what());
        std::filesystem::remove_all(scratch);
        return 1;
    }
    std::filesystem::remove_all(scratch);
    return 0;
}
