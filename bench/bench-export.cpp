// bench-export: how much rendo-export costs over the bare reading of what it
// reads, on the large sample corporation.
//
//   bench-export [--runs N]
//
// In one run it times, each N times (default 15) with the median taken:
//   (a) a process that attaches the system database and the dataset with
//       the same client library and fetches every row of the statement
//       procedure, ACCTOTALNAME, the account master with the statement
//       groups its equity list joins, the equity change reasons and
//       records and the notes table, doing nothing else
//       (this program started again with --fetch; a server's password
//       goes to it in RENDO_FB_PASSWORD, never on its command line);
//   (b) rendo-export from start to exit on the same books, called as a
//       scheduled export would call it (dataset, operator, output file;
//       the installation's server settings and the stored assignments);
//   (d) the floor of (b): a process that attaches the same databases with
//       the same client library and executes exactly the statements one
//       run of rendo-export executes, each in its own transaction, rows
//       fetched and dropped (this program started again with --replay on
//       the statement trace of one untimed run of rendo-export; the
//       operator's password, which the trace never holds, comes from
//       RENDO_OPERATOR_PASSWORD);
// and prints (a), (b), (d) and their processor times, the peak resident
// memory of rendo-export, "replay <d/a>", "over-replay <b/d>" and, last,
// "ratio <b/a>".
// Stand-alone always; client/server as well when
// RENDO_FB_SERVER, RENDO_FB_USER and RENDO_FB_PASSWORD name a server (as
// scripts/test and scripts/fbserver set them). With a server it also times
// (a) and (b) over a network of its own: a proxy on 127.0.0.1 in front of
// the server that adds 0, 1 and 5 ms to each round trip (checked with a
// ping-pong first), medians of --network-runs runs (default 5), and prints
// for each the round trips of (a) and of (b) as the proxy counts them, the
// times and a line "ratio +N ms <b/a>". --network-only leaves the rest out.
//
// The books are built into the build tree on the first run
// (build/bench-export/) and reused afterwards.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchCommandLine.h"
#include "bench/BenchDelayProxy.h"
#include "bench/BenchFetch.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "db/fb/SqlTrace.h"
#include "sample/SampleBooks.h"

namespace {

using rendo::bench::Median;
using rendo::bench::RunProcess;
using rendo::bench::TProcessResult;
using rendo::bench::WriteText;

namespace fs = std::filesystem;

using rendo::bench::kAssignments;
using rendo::bench::kPassword;

struct TTarget : rendo::bench::TFetchLogin {
    fs::path Books;
};

// (a): everything the export reads, fetched and dropped, with the system
// database attached as the export keeps it.
int Fetch(const std::string& host, const std::string& user, const std::string& password, const fs::path& books) {
    return rendo::bench::FetchDatasets({host, user, password}, books / "data", {books / "data" / "0001"});
}

// (d): the statements of one export run, each in its own transaction of
// the kind it ran in. Writes are replayed too: the export's own (the logon
// row it adds and removes, the stored assignments it writes back unchanged).
// A statement that failed in the export may fail here.
int Replay(const fs::path& trace, const std::string& user, const std::string& password, const std::string& secret) {
    using namespace rendo::db::fb;
    const std::vector<TTracedStatement> statements = ReadSqlTrace(trace);
    std::vector<std::unique_ptr<TIBDatabase>> databases;  // in order of first use
    std::size_t rows = 0;
    for (const TTracedStatement& s : statements) {
        auto db = std::find_if(databases.begin(), databases.end(),
                               [&](const auto& d) { return d->DatabaseName() == s.Database; });
        if (db == databases.end()) {
            auto added = std::make_unique<TIBDatabase>();
            added->SetDatabaseName(s.Database);
            added->Params() = {"user_name=" + user, "password=" + password, "lc_ctype=SJIS_0208"};
            added->Open();
            databases.push_back(std::move(added));
            db = databases.end() - 1;
        }
        TIBTransaction tr(db->get());
        tr.Params() = s.Transaction;
        tr.StartTransaction();
        try {
            if (s.Immediate) {
                (*db)->ExecuteImmediate(tr, s.Text);
            } else {
                TIBSQL q(**db, tr);
                LoadTracedStatement(q, s, secret);
                q.ExecQuery();
                for (; !q.Eof(); q.Next(), ++rows)
                    for (std::size_t i = 0; i < q.FieldCount(); ++i)
                        if (!q.Fields(i).IsNull()) q.Fields(i).AsString();
                q.Close();
            }
            tr.Commit();
        } catch (const EIBError&) {
            if (!s.Failed) throw;
            tr.Rollback();
        }
    }
    for (auto d = databases.rbegin(); d != databases.rend(); ++d) (*d)->Close();
    return rows > 0 ? 0 : 1;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The large corporation, built once into `folder` (by the server when
// `target` names one).
void EnsureBooks(const TTarget& target, const fs::path& folder) {
    if (fs::exists(folder / "data" / "0001" / "xracc.fdb") && fs::exists(folder / "data" / "xraccdef.fdb")) return;
    if (target.Host.empty()) fs::remove_all(folder);  // books of an older layout
    fs::create_directories(folder / "data" / "0001");
    const rendo::sample::SampleOptions options = rendo::bench::LargeBooksOptions(target);
    std::cerr << "bench-export: building the large sample books in " << folder << "\n";
    rendo::sample::BuildSampleBooks(folder, {rendo::sample::CompanyKind::Corporation}, options);
}

struct TRatios {
    double Ratio = 0;       // b/a
    double Replay = 0;      // d/a
    double OverReplay = 0;  // b/d
};

int Measure(const std::string& label, const TTarget& target, const fs::path& self, const fs::path& work, int runs,
            TRatios& ratios) {
    fs::create_directories(work / "out");
    WriteText(work / "appdata" / "registry.ini",
              "[SOFTWARE\\NORVETA\\QUORVELZAIMU09]\r\nProduct=クオーベル財務\r\nVersion=9.1.0\r\n");
    WriteText(work / "assignments.ini", kAssignments);
    // The installation's server settings name the system folder (and the
    // server with its account), as on a machine where the accounting
    // product is set up.
    std::string settings = "[LOCAL]\r\nSYSDIR=" + (target.Books / "data").string() + "\r\n";
    if (!target.Host.empty()) {
        settings += "[SERVER]\r\nHOSTNAME=" + target.Host + "\r\nSYSDIR=" + (target.Books / "data").string() +
                    "\r\nUSER=" + target.User + "\r\nPASSWORD=" + target.Password + "\r\n";
    }
    WriteText(work / "appdata" / "norveta" / "quorvelzaimu" / "ini" / "xrzaimu.ini", settings);
    auto env = rendo::bench::InstallationEnvironment(work, kPassword);
    env["RENDO_FB_PASSWORD"] = target.Password;  // for the fetching process
    const fs::path exporter = self.parent_path() / "rendo-export";
    // The timed runs are the plain call of a scheduled export: the dataset,
    // the operator, the file. The first, untimed run stores the equity
    // assignments in the dataset (as the wizard's equity page would) and
    // brings both programs' files into the page cache.
    std::vector<std::string> exportArgs = {exporter.string(),
                                           "--dataset",
                                           (target.Books / "data" / "0001").string(),
                                           "--operator",
                                           "10",
                                           "--output",
                                           (work / "out" / "rc.xml").string(),
                                           "--quiet"};
    if (!target.Host.empty()) {
        exportArgs.push_back("--host");
        exportArgs.push_back(target.Host);
    }
    std::vector<std::string> firstArgs = exportArgs;
    firstArgs.push_back("--assignments");
    firstArgs.push_back((work / "assignments.ini").string());
    const std::vector<std::string> fetchArgs = {self.string(), "--fetch", target.Host, target.User,
                                                target.Books.string()};
    if (RunProcess(fetchArgs, env).Status != 0 || RunProcess(firstArgs, env).Status != 0) {
        std::cerr << "bench-export: " << label << ": the first run failed\n";
        return 1;
    }
    // A second untimed run, the plain call as the timed ones, leaves the
    // trace of its statements for the replay.
    const fs::path trace = work / "statements.trace";
    auto traceEnv = env;
    traceEnv[rendo::db::fb::kSqlTraceVariable] = trace.string();
    if (RunProcess(exportArgs, traceEnv).Status != 0) {
        std::cerr << "bench-export: " << label << ": the traced run failed\n";
        return 1;
    }
    const std::string traced = ReadText(trace);
    for (const std::string& secret : {std::string(kPassword), target.Password}) {
        if (traced.find(secret) != std::string::npos) {
            std::cerr << "bench-export: " << label << ": the statement trace holds a password\n";
            return 1;
        }
    }
    const std::vector<std::string> replayArgs = {self.string(), "--replay", trace.string(), target.User};

    std::vector<double> a, b, d, ca, cb, cd;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        const TProcessResult fa = RunProcess(fetchArgs, env);
        const TProcessResult fb = RunProcess(exportArgs, env);
        const TProcessResult fd = RunProcess(replayArgs, env);
        if (fa.Status != 0 || fb.Status != 0 || fd.Status != 0) {
            std::cerr << "bench-export: " << label << ": a run failed (fetch " << fa.Status << ", export " << fb.Status
                      << ", replay " << fd.Status << ")\n";
            return 1;
        }
        a.push_back(fa.Seconds);
        b.push_back(fb.Seconds);
        d.push_back(fd.Seconds);
        ca.push_back(fa.CpuSeconds);
        cb.push_back(fb.CpuSeconds);
        cd.push_back(fd.CpuSeconds);
        peak = std::max(peak, fb.PeakKb);
    }
    const double ma = Median(a), mb = Median(b), md = Median(d);
    ratios = {mb / ma, md / ma, mb / md};
    std::printf(
        "%s: (a) fetch only %.1f ms, (b) rendo-export %.1f ms, (d) replay of its statements %.1f ms, "
        "peak RSS of rendo-export %.1f MB, ratio %.2f, replay %.2f, over-replay %.2f\n",
        label.c_str(), ma * 1000, mb * 1000, md * 1000, static_cast<double>(peak) / 1024.0, ratios.Ratio, ratios.Replay,
        ratios.OverReplay);
    // Processor time is what other work on a shared machine disturbs least.
    std::printf("%s: processor time (a) %.1f ms, (b) %.1f ms, (d) %.1f ms, over-replay %.2f\n", label.c_str(),
                Median(ca) * 1000, Median(cb) * 1000, Median(cd) * 1000, Median(cb) / Median(cd));
    return 0;
}

// (a) and (b) through a proxy that adds each of `delays` to every round
// trip, on the books of `server`.
int MeasureNetwork(const TTarget& server, const fs::path& self, const fs::path& work, int runs,
                   const std::vector<int>& delaysMs) {
    using namespace std::chrono;
    fs::create_directories(work / "out");
    const fs::path exporter = self.parent_path() / "rendo-export";
    int rc = 0;
    std::vector<std::pair<int, double>> ratios;
    for (const int ms : delaysMs) {
        const nanoseconds roundTrip = milliseconds(ms);
        const nanoseconds seen = rendo::bench::CheckDelay(roundTrip);
        rendo::bench::TDelayProxy proxy(rendo::bench::ServerPort(server.Host), roundTrip);
        TTarget target = server;
        target.Host = "127.0.0.1/" + std::to_string(proxy.Port());
        WriteText(work / "appdata" / "registry.ini",
                  "[SOFTWARE\\NORVETA\\QUORVELZAIMU09]\r\nProduct=クオーベル財務\r\nVersion=9.1.0\r\n");
        WriteText(work / "appdata" / "norveta" / "quorvelzaimu" / "ini" / "xrzaimu.ini",
                  "[LOCAL]\r\nSYSDIR=" + (target.Books / "data").string() + "\r\n[SERVER]\r\nHOSTNAME=" +
                      target.Host + "\r\nSYSDIR=" + (target.Books / "data").string() + "\r\nUSER=" + target.User +
                      "\r\nPASSWORD=" + target.Password + "\r\n");
        auto env = rendo::bench::InstallationEnvironment(work, kPassword);
        env["RENDO_FB_PASSWORD"] = target.Password;
        const fs::path log = work / "messages.log";  // the programs' messages
        const auto RunProcess = [&](const std::vector<std::string>& args, const auto& e) {
            return rendo::bench::RunProcess(args, e, log);
        };
        const std::vector<std::string> exportArgs = {exporter.string(),
                                                     "--dataset",
                                                     (target.Books / "data" / "0001").string(),
                                                     "--operator",
                                                     "10",
                                                     "--output",
                                                     (work / "out" / "rc.xml").string(),
                                                     "--quiet",
                                                     "--host",
                                                     target.Host};
        const std::vector<std::string> fetchArgs = {self.string(), "--fetch", target.Host, target.User,
                                                    target.Books.string()};
        // Untimed: a run that stores the equity assignments (as the wizard's
        // equity page would), then one of each, counted.
        WriteText(work / "assignments.ini", kAssignments);
        std::vector<std::string> firstArgs = exportArgs;
        firstArgs.push_back("--assignments");
        firstArgs.push_back((work / "assignments.ini").string());
        if (RunProcess(firstArgs, env).Status != 0) {
            std::cerr << "bench-export: network +" << ms << " ms: the run storing the assignments failed\n";
            return 1;
        }
        proxy.ResetTurns();
        const int fetched = RunProcess(fetchArgs, env).Status;
        const std::uint64_t fetchTurns = proxy.Turns();
        proxy.ResetTurns();
        const int exported = RunProcess(exportArgs, env).Status;
        const std::uint64_t exportTurns = proxy.Turns();
        if (fetched != 0 || exported != 0) {
            std::cerr << "bench-export: network +" << ms << " ms: the first run failed (fetch " << fetched
                      << ", export " << exported << ")\n";
            rc = 1;
            continue;
        }
        std::vector<double> a, b;
        for (int i = 0; i < runs; ++i) {
            const TProcessResult fa = RunProcess(fetchArgs, env);
            const TProcessResult fb = RunProcess(exportArgs, env);
            if (fa.Status != 0 || fb.Status != 0) {
                std::cerr << "bench-export: network +" << ms << " ms: a run failed\n";
                return 1;
            }
            a.push_back(fa.Seconds);
            b.push_back(fb.Seconds);
        }
        const double ma = Median(a), mb = Median(b);
        std::printf(
            "client/server +%d ms (ping-pong %.2f ms): round trips (a) %llu, (b) %llu; (a) fetch only %.1f ms, "
            "(b) rendo-export %.1f ms, ratio %.2f\n",
            ms, duration<double, std::milli>(seen).count(), static_cast<unsigned long long>(fetchTurns),
            static_cast<unsigned long long>(exportTurns), ma * 1000, mb * 1000, mb / ma);
        std::fflush(stdout);
        ratios.emplace_back(ms, mb / ma);
    }
    for (const auto& [ms, ratio] : ratios) std::printf("ratio +%d ms %.2f\n", ms, ratio);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    rendo::bench::TBenchCommandLine line(
        "bench-export", "Times rendo-export against the bare reading of what it reads, on the large sample books.", 15);
    std::vector<std::string> fetch;
    line.App.add_option("--fetch", fetch, "only fetch what the export reads: HOST (empty: embedded) USER BOOKS")
        ->expected(3)
        ->group("");
    std::vector<std::string> replay;
    line.App.add_option("--replay", replay, "only execute the statements of a trace: TRACE USER")
        ->expected(2)
        ->group("");
    int networkRuns = 5;
    line.App.add_option("--network-runs", networkRuns, "runs of each measurement over the delayed network (default: 5)")
        ->type_name("N")
        ->check(CLI::Range(1, 100000).description(""));
    bool networkOnly = false;
    line.App.add_flag("--network-only", networkOnly, "only the measurements over the delayed network (needs a server)");
    if (const std::optional<int> status = line.Parse(argc, argv)) return *status;
    if (!replay.empty()) {
        try {
            const char* password = std::getenv("RENDO_FB_PASSWORD");
            const char* secret = std::getenv("RENDO_OPERATOR_PASSWORD");
            return Replay(replay[0], replay[1], password != nullptr ? password : "", secret != nullptr ? secret : "");
        } catch (const std::exception& e) {
            std::cerr << "bench-export --replay: " << e.what() << "\n";
            return 2;
        }
    }
    if (!fetch.empty()) {
        try {
            const char* password = std::getenv("RENDO_FB_PASSWORD");
            return Fetch(fetch[0], fetch[1], password != nullptr ? password : "", fetch[2]);
        } catch (const std::exception& e) {
            std::cerr << "bench-export --fetch: " << e.what() << "\n";
            return 2;
        }
    }
    const int runs = line.Runs;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path root = self.parent_path().parent_path() / "bench-export";
    try {
        if (networkOnly) {
            const std::optional<rendo::bench::TFetchLogin> login = rendo::bench::ServerFromEnvironment();
            if (!login) {
                std::cerr << "bench-export: --network-only needs a server (RENDO_FB_SERVER)\n";
                return 1;
            }
            TTarget server{*login, root / ("books-" + login->Host.substr(login->Host.find('/') + 1))};
            EnsureBooks(server, server.Books);
            return MeasureNetwork(server, self, root / "work-net", networkRuns, {0, 1, 5});
        }
        TTarget local;
        local.Books = root / "books";
        EnsureBooks(local, local.Books);
        TRatios ratios;
        int rc = Measure("stand-alone", local, self, root / "work-sa", runs, ratios);

        if (const std::optional<rendo::bench::TFetchLogin> login = rendo::bench::ServerFromEnvironment()) {
            const std::string& host = login->Host;
            TTarget server{*login, root / ("books-" + host.substr(host.find('/') + 1))};
            EnsureBooks(server, server.Books);
            TRatios csRatios;
            rc |= Measure("client/server", server, self, root / "work-cs", runs, csRatios);
            rc |= MeasureNetwork(server, self, root / "work-net", networkRuns, {0, 1, 5});
        } else {
            std::printf("client/server: not measured (RENDO_FB_SERVER is not set)\n");
        }
        // The stand-alone figures are the ones the goals are set for.
        std::printf("replay %.2f\nover-replay %.2f\n", ratios.Replay, ratios.OverReplay);
        std::printf("ratio %.2f\n", ratios.Ratio);
        return rc;
    } catch (const std::exception& e) {
        std::cerr << "bench-export: " << e.what() << "\n";
        return 1;
    }
}
