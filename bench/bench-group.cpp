// bench-group: what rendo-export over a group of companies costs over the
// bare reading of their books, and over one run per company, on 50 copies of
// the large sample corporation.
//
//   bench-group [--runs N] [--stand-alone]
//
// In one run it times, each N times (default 3: (c) alone starts 50
// programs) with the median taken:
//   (a) one process that attaches the system database and then each of the
//       50 datasets in turn with the same client library, fetches every row
//       of what rendo-export reads from it (bench-export's fetch) and
//       detaches it, doing nothing else (this program started again with
//       --fetch; a server's password goes to it in RENDO_FB_PASSWORD, never
//       on its command line);
//   (b) rendo-export --all --output-dir DIR from start to exit; afterwards
//       DIR must hold 50 files and the last dataset's file must be byte for
//       byte the file a single run writes for it, else no figure is printed;
//   (c) 50 separate rendo-export runs, one per dataset, as a scheduled
//       export calls it;
// and prints (a), (b), (c), the ratios b/a and c/b, and the peak resident
// memory of rendo-export over 10 datasets (--datasets, a list of the first
// 10 folders) and over the 50. Stand-alone always; client/server as well
// when RENDO_FB_SERVER, RENDO_FB_USER and RENDO_FB_PASSWORD name a server
// (as scripts/test and scripts/fbserver set them) and --stand-alone is not
// given. With a server it also times the first 10 datasets over a network
// of its own: a proxy on 127.0.0.1 in front of the server adding 0, 1 and 5
// ms to each round trip (checked with a ping-pong first), (a) their bare
// fetch and (b) rendo-export --datasets over them, with the round trips the
// proxy counts and "ratio +N ms b/a" lines (--network-only: only these).
// (b) runs with --jobs 1 and again with --jobs 4 ((b4)), the peak memory
// is given for both, and each figure's line ends with the machine's cores
// and load average. The last lines are the stand-alone "ratio b/a",
// "ratio b4/a" and "ratio c/b".
//
// The books are built into the build tree on the first run
// (build/bench-group/): the large corporation once, its equity assignments
// stored by a rendo-export run, then copied file by file into 50 dataset
// folders that a system database's data list registers. Later runs reuse
// them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "bench/BenchCommandLine.h"
#include "bench/BenchDelayProxy.h"
#include "bench/BenchFetch.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "sample/SampleBooks.h"

namespace {

using rendo::bench::Median;
using rendo::bench::RunProcess;
using rendo::bench::TProcessResult;

namespace fs = std::filesystem;

constexpr int kDatasets = 50;
constexpr int kSmallGroup = 10;
constexpr const char* kOperator = "10";
using rendo::bench::kAssignments;
using rendo::bench::kPassword;

struct TTarget : rendo::bench::TFetchLogin {
    fs::path Root;  // the books and the work folders
};

fs::path SystemFolder(const TTarget& t) { return t.Root / "books" / "data"; }

fs::path DatasetFolder(const TTarget& t, int n) {
    char sub[12];
    std::snprintf(sub, sizeof sub, "%.4d", n);
    return SystemFolder(t) / sub;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The installation in `work` as a machine where the accounting product is
// set up: its record, its server settings naming the system folder (and the
// server with its account), and the assignments file; the environment
// rendo-export and the fetch run in.
std::map<std::string, std::string> Installation(const TTarget& t, const fs::path& work) {
    using rendo::bench::WriteText;
    WriteText(work / "appdata" / "registry.ini",
              "[SOFTWARE\\NORVETA\\QUORVELZAIMU09]\r\nProduct=クオーベル財務\r\nVersion=9.1.0\r\n");
    WriteText(work / "assignments.ini", kAssignments);
    std::string settings = "[LOCAL]\r\nSYSDIR=" + SystemFolder(t).string() + "\r\n";
    if (!t.Host.empty()) {
        settings += "[SERVER]\r\nHOSTNAME=" + t.Host + "\r\nSYSDIR=" + SystemFolder(t).string() + "\r\nUSER=" + t.User +
                    "\r\nPASSWORD=" + t.Password + "\r\n";
    }
    WriteText(work / "appdata" / "norveta" / "quorvelzaimu" / "ini" / "xrzaimu.ini", settings);
    auto env = rendo::bench::InstallationEnvironment(work, kPassword);
    env["RENDO_FB_PASSWORD"] = t.Password;  // for the fetching process
    return env;
}

// rendo-export with the operator, the server when there is one, and `more`.
std::vector<std::string> ExportArgs(const fs::path& exporter, const TTarget& t, std::vector<std::string> more) {
    std::vector<std::string> args = {exporter.string(), "--operator", kOperator, "--quiet"};
    if (!t.Host.empty()) {
        args.push_back("--host");
        args.push_back(t.Host);
    }
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The 50 datasets, unless they are there already: the large corporation
// built once (by the server when `t` names one), its equity assignments
// stored in it by a rendo-export run (as the wizard's equity page would),
// its database copied into the folders 0001..0050 and those registered in
// the data list of a system database of their own.
void EnsureBooks(const TTarget& t, const fs::path& exporter) {
    if (fs::exists(SystemFolder(t) / "xraccdef.fdb")) return;
    const fs::path source = t.Root / "template";
    const rendo::sample::SampleOptions options = rendo::bench::LargeBooksOptions(t);
    if (t.Host.empty()) {  // books of an older layout, or half made
        fs::remove_all(t.Root / "books");
        fs::remove_all(source);
    }
    std::cerr << "bench-group: building " << kDatasets << " copies of the large sample corporation in " << t.Root
              << "\n";
    const fs::path sourceSystem = source / "data";
    if (!fs::exists(sourceSystem / "xraccdef.fdb")) {
        fs::create_directories(sourceSystem / "0001");  // a server creates files, not folders
        rendo::sample::BuildSampleBooks(source, {rendo::sample::CompanyKind::Corporation}, options);
        const fs::path work = t.Root / "work-template";
        const TProcessResult stored = RunProcess(
            ExportArgs(exporter, t,
                       {"--dataset", (sourceSystem / "0001").string(), "--system-dir", sourceSystem.string(),
                        "--output", (work / "rc.xml").string(), "--assignments", (work / "assignments.ini").string()}),
            Installation(t, work), work / "messages.log");
        if (stored.Status != 0) {
            fs::remove(sourceSystem / "xraccdef.fdb");  // built again on the next run
            throw std::runtime_error("the equity assignments could not be stored in the sample corporation");
        }
    }
    std::vector<rendo::sample::SampleDataListEntry> entries;
    for (int n = 1; n <= kDatasets; ++n) {
        const fs::path folder = DatasetFolder(t, n);
        fs::create_directories(folder);
        fs::copy_file(sourceSystem / "0001" / "xracc.fdb", folder / "xracc.fdb", fs::copy_options::overwrite_existing);
        entries.push_back({n, folder, rendo::sample::CompanyKind::Corporation});
    }
    rendo::sample::BuildSampleSystem(SystemFolder(t), options, entries);
}

// The fields of one CSV line whose fields are all quoted.
std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

std::size_t XmlFilesIn(const fs::path& dir) {
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        files += e.is_regular_file() && name.ends_with(".xml") && !name.starts_with(".") ? 1 : 0;
    }
    return files;
}

// Empty when the group run left `expected` files in `dir` and the file its
// report names for `folder` is `single`, byte for byte; else what is wrong.
std::string CheckGroup(const fs::path& dir, std::size_t expected, const fs::path& report, const fs::path& folder,
                       const std::string& single) {
    const std::size_t files = XmlFilesIn(dir);
    if (files != expected) return std::to_string(files) + " files written, " + std::to_string(expected) + " expected";
    std::ifstream in(report, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = CsvFields(line);
        // Code, company, folder, result, tie-out, file, seconds.
        if (f.size() != 7 || f[2] != folder.string()) continue;
        if (f[5].empty()) return "no file for " + folder.string();
        if (ReadBytes(f[5]) != single) return f[5] + " is not the file a single run writes for " + folder.string();
        return {};
    }
    return "the report has no row for " + folder.string();
}

struct TFigures {
    double A = 0, B = 0, B4 = 0, C = 0;
    long PeakSmallKb = 0, PeakKb = 0, PeakSmallKb4 = 0, PeakKb4 = 0;
};

// The machine's cores and its load average over the last minute, as
// /proc/loadavg gives it ("?" where it cannot be read): the figures of a
// machine others use with it are read with them.
std::string MachineLoad() {
    std::ifstream in("/proc/loadavg");
    std::string one = "?";
    in >> one;
    return std::to_string(std::thread::hardware_concurrency()) + " cores, load average " + one;
}

void Fresh(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
}

bool Measure(const std::string& label, const TTarget& t, const fs::path& self, int runs, TFigures& figures) {
    const fs::path exporter = self.parent_path() / "rendo-export";
    EnsureBooks(t, exporter);
    const fs::path work = t.Root / (t.Host.empty() ? "work-sa" : "work-cs");
    const auto env = Installation(t, work);
    std::string all, ten;
    for (int n = 1; n <= kDatasets; ++n) {
        all += DatasetFolder(t, n).string() + "\n";
        if (n <= kSmallGroup) ten += DatasetFolder(t, n).string() + "\n";
    }
    rendo::bench::WriteText(work / "all.txt", all);
    rendo::bench::WriteText(work / "ten.txt", ten);
    const std::vector<std::string> fetchArgs = {
        self.string(), "--fetch", t.Host, t.User, SystemFolder(t).string(), (work / "all.txt").string()};
    const fs::path last = DatasetFolder(t, kDatasets);
    const auto single = [&](const fs::path& folder, const fs::path& output) {
        return ExportArgs(exporter, t, {"--dataset", folder.string(), "--output", output.string()});
    };
    // The programs' messages (one "written" line per file) go to a log,
    // named when something fails.
    const fs::path log = work / "messages.log";
    fs::remove(log);
    const auto run = [&](const std::vector<std::string>& args) { return RunProcess(args, env, log); };
    const auto fail = [&](const std::string& what) {
        std::cerr << "bench-group: " << label << ": " << what << " (messages in " << log.string() << ")\n";
        return false;
    };

    // Untimed: the fetch brings every dataset into the page cache, the
    // single run of the last dataset writes the file (b) is held to.
    if (run(fetchArgs).Status != 0) return fail("the first fetch failed");
    if (run(single(last, work / "single.xml")).Status != 0) return fail("the single run failed");
    const std::string reference = ReadBytes(work / "single.xml");

    std::vector<double> a, b, b4, c;
    for (int i = 0; i < runs; ++i) {
        const TProcessResult fa = run(fetchArgs);
        if (fa.Status != 0) return fail("the fetch failed (" + std::to_string(fa.Status) + ")");
        a.push_back(fa.Seconds);

        // (b) with one worker, then with four.
        for (const char* jobs : {"1", "4"}) {
            Fresh(work / "all");
            const TProcessResult fb = run(ExportArgs(exporter, t,
                                                     {"--all", "--output-dir", (work / "all").string(), "--report",
                                                      (work / "all.csv").string(), "--jobs", jobs}));
            const std::string what = std::string("rendo-export --all --jobs ") + jobs;
            if (fb.Status != 0) return fail(what + " failed (" + std::to_string(fb.Status) + ")");
            if (const std::string wrong = CheckGroup(work / "all", kDatasets, work / "all.csv", last, reference);
                !wrong.empty())
                return fail(what + ": " + wrong + "; no figures");
            const bool one = std::string_view(jobs) == "1";
            (one ? b : b4).push_back(fb.Seconds);
            long& peak = one ? figures.PeakKb : figures.PeakKb4;
            peak = std::max(peak, fb.PeakKb);
        }

        for (const char* jobs : {"1", "4"}) {
            Fresh(work / "ten");
            const TProcessResult small = run(ExportArgs(
                exporter, t,
                {"--datasets", (work / "ten.txt").string(), "--output-dir", (work / "ten").string(), "--jobs", jobs}));
            if (small.Status != 0 || XmlFilesIn(work / "ten") != kSmallGroup)
                return fail("rendo-export --datasets over " + std::to_string(kSmallGroup) + " datasets failed");
            long& peak = std::string_view(jobs) == "1" ? figures.PeakSmallKb : figures.PeakSmallKb4;
            peak = std::max(peak, small.PeakKb);
        }

        double each = 0;
        for (int n = 1; n <= kDatasets; ++n) {
            const TProcessResult fc = run(single(DatasetFolder(t, n), work / "rc.xml"));
            if (fc.Status != 0) return fail("the single run of dataset " + std::to_string(n) + " failed");
            each += fc.Seconds;
        }
        c.push_back(each);
    }
    figures.A = Median(a);
    figures.B = Median(b);
    figures.B4 = Median(b4);
    figures.C = Median(c);
    std::printf(
        "%s: (a) %d fetches %.0f ms, (b) rendo-export --all --jobs 1 %.0f ms, (b4) --jobs 4 %.0f ms, (c) %d runs of "
        "rendo-export %.0f ms, ratio b/a %.2f, ratio b4/a %.2f, ratio c/b %.2f (%s)\n",
        label.c_str(), kDatasets, figures.A * 1000, figures.B * 1000, figures.B4 * 1000, kDatasets, figures.C * 1000,
        figures.B / figures.A, figures.B4 / figures.A, figures.C / figures.B, MachineLoad().c_str());
    std::printf(
        "%s: peak RSS of rendo-export: %d datasets %.1f MB (--jobs 1), %.1f MB (--jobs 4); %d datasets %.1f MB "
        "(--jobs 1), %.1f MB (--jobs 4)\n",
        label.c_str(), kSmallGroup, static_cast<double>(figures.PeakSmallKb) / 1024.0,
        static_cast<double>(figures.PeakSmallKb4) / 1024.0, kDatasets, static_cast<double>(figures.PeakKb) / 1024.0,
        static_cast<double>(figures.PeakKb4) / 1024.0);
    std::fflush(stdout);
    return true;
}

// The group of the first 10 datasets over a network of the bench's own: a
// proxy in front of the server adding each of `delaysMs` to every round
// trip (checked with a ping-pong first); (a) their bare fetch and (b)
// rendo-export --datasets over them, medians of `runs`, with the round
// trips the proxy counts for each (of a run with --jobs 1), and (b4) the
// same with --jobs 4.
bool MeasureNetwork(const TTarget& server, const fs::path& self, int runs, const std::vector<int>& delaysMs) {
    using namespace std::chrono;
    const fs::path exporter = self.parent_path() / "rendo-export";
    EnsureBooks(server, exporter);
    const fs::path work = server.Root / "work-net";
    std::string ten;
    for (int n = 1; n <= kSmallGroup; ++n) ten += DatasetFolder(server, n).string() + "\n";
    rendo::bench::WriteText(work / "ten.txt", ten);
    const fs::path log = work / "messages.log";
    fs::remove(log);
    std::vector<std::pair<int, double>> ratios, ratios4;
    for (const int ms : delaysMs) {
        const nanoseconds seen = rendo::bench::CheckDelay(milliseconds(ms));
        rendo::bench::TDelayProxy proxy(rendo::bench::ServerPort(server.Host), milliseconds(ms));
        TTarget t = server;
        t.Host = "127.0.0.1/" + std::to_string(proxy.Port());
        const auto env = Installation(t, work);
        const std::vector<std::string> fetchArgs = {
            self.string(), "--fetch", t.Host, t.User, SystemFolder(t).string(), (work / "ten.txt").string()};
        const auto group = [&](const char* jobs = "1") {
            Fresh(work / "ten");
            return ExportArgs(
                exporter, t,
                {"--datasets", (work / "ten.txt").string(), "--output-dir", (work / "ten").string(), "--jobs", jobs});
        };
        // A first, untimed run of each (on fresh books it also stores the
        // operator's first settings), then one of each counted.
        if (RunProcess(fetchArgs, env, log).Status != 0 || RunProcess(group(), env, log).Status != 0) {
            std::cerr << "bench-group: network +" << ms << " ms: the first runs failed (messages in " << log.string()
                      << ")\n";
            return false;
        }
        proxy.ResetTurns();
        const int fetched = RunProcess(fetchArgs, env, log).Status;
        const std::uint64_t fetchTurns = proxy.Turns();
        proxy.ResetTurns();
        const int exported = RunProcess(group(), env, log).Status;
        const std::uint64_t exportTurns = proxy.Turns();
        const bool exportedOne = exported == 0 && XmlFilesIn(work / "ten") == kSmallGroup;
        proxy.ResetTurns();
        const int exported4 = RunProcess(group("4"), env, log).Status;
        const std::uint64_t exportTurns4 = proxy.Turns();
        if (fetched != 0 || !exportedOne || exported4 != 0 || XmlFilesIn(work / "ten") != kSmallGroup) {
            std::cerr << "bench-group: network +" << ms << " ms: the first runs failed (messages in " << log.string()
                      << ")\n";
            return false;
        }
        std::vector<double> a, b, b4;
        for (int i = 0; i < runs; ++i) {
            const TProcessResult fa = RunProcess(fetchArgs, env, log);
            const TProcessResult fb = RunProcess(group(), env, log);
            const TProcessResult fb4 = RunProcess(group("4"), env, log);
            if (fa.Status != 0 || fb.Status != 0 || fb4.Status != 0 || XmlFilesIn(work / "ten") != kSmallGroup) {
                std::cerr << "bench-group: network +" << ms << " ms: a run failed\n";
                return false;
            }
            a.push_back(fa.Seconds);
            b.push_back(fb.Seconds);
            b4.push_back(fb4.Seconds);
        }
        const double ma = Median(a), mb = Median(b), mb4 = Median(b4);
        std::printf(
            "client/server +%d ms (ping-pong %.2f ms), %d datasets: round trips (a) %llu, (b) %llu, (b4) %llu; (a) "
            "fetch only %.0f ms, (b) rendo-export --datasets --jobs 1 %.0f ms, (b4) --jobs 4 %.0f ms, ratio b/a "
            "%.2f, ratio b4/a %.2f (%s)\n",
            ms, duration<double, std::milli>(seen).count(), kSmallGroup, static_cast<unsigned long long>(fetchTurns),
            static_cast<unsigned long long>(exportTurns), static_cast<unsigned long long>(exportTurns4), ma * 1000,
            mb * 1000, mb4 * 1000, mb / ma, mb4 / ma, MachineLoad().c_str());
        std::fflush(stdout);
        ratios.emplace_back(ms, mb / ma);
        ratios4.emplace_back(ms, mb4 / ma);
    }
    for (const auto& [ms, ratio] : ratios) std::printf("ratio +%d ms b/a %.2f\n", ms, ratio);
    for (const auto& [ms, ratio] : ratios4) std::printf("ratio +%d ms b4/a %.2f\n", ms, ratio);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    rendo::bench::TBenchCommandLine line(
        "bench-group",
        "On 50 copies of the large sample corporation, times (a) the bare fetch of what rendo-export reads from "
        "them, in one process, (b) rendo-export --all over them and (c) 50 single rendo-export runs. The default "
        "of 3 runs is small because (c) alone starts 50 programs per run.",
        3);
    bool standAloneOnly = false;
    line.App.add_flag("--stand-alone", standAloneOnly, "measure stand-alone only, even when a server is named");
    bool networkOnly = false;
    line.App.add_flag("--network-only", networkOnly,
                      "only the 10 datasets over the delayed network (0, 1 and 5 ms; needs a server)");
    std::vector<std::string> fetch;
    line.App
        .add_option("--fetch", fetch,
                    "only fetch what the export reads: HOST (empty: embedded) USER SYSTEM-FOLDER LIST-FILE")
        ->expected(4)
        ->group("");
    if (const std::optional<int> status = line.Parse(argc, argv)) return *status;
    if (!fetch.empty()) {
        try {
            const char* password = std::getenv("RENDO_FB_PASSWORD");
            std::vector<fs::path> folders;
            std::ifstream list(fetch[3]);
            for (std::string folder; std::getline(list, folder);)
                if (!folder.empty()) folders.emplace_back(folder);
            if (folders.empty()) throw std::runtime_error("no dataset in " + fetch[3]);
            return rendo::bench::FetchDatasets({fetch[0], fetch[1], password != nullptr ? password : ""}, fetch[2],
                                               folders);
        } catch (const std::exception& e) {
            std::cerr << "bench-group --fetch: " << e.what() << "\n";
            return 2;
        }
    }
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path root = self.parent_path().parent_path() / "bench-group";
    try {
        if (networkOnly) {
            const std::optional<rendo::bench::TFetchLogin> login = rendo::bench::ServerFromEnvironment();
            if (!login) {
                std::cerr << "bench-group: --network-only needs a server (RENDO_FB_SERVER)\n";
                return 1;
            }
            return MeasureNetwork(TTarget{*login, root / "client-server"}, self, line.Runs, {0, 1, 5}) ? 0 : 1;
        }
        TTarget local;
        local.Root = root / "stand-alone";
        TFigures figures;
        bool ok = Measure("stand-alone", local, self, line.Runs, figures);

        const std::optional<rendo::bench::TFetchLogin> login = rendo::bench::ServerFromEnvironment();
        if (standAloneOnly) {
            std::printf("client/server: not measured (--stand-alone)\n");
        } else if (login) {
            // The same books for every server on this machine: the files
            // are the machine's, whichever port serves them.
            TTarget server{*login, root / "client-server"};
            TFigures serverFigures;
            ok = Measure("client/server", server, self, line.Runs, serverFigures) && ok;
            ok = MeasureNetwork(server, self, line.Runs, {0, 1, 5}) && ok;
        } else {
            std::printf("client/server: not measured (RENDO_FB_SERVER is not set)\n");
        }
        if (!ok) return 1;
        // The stand-alone figures are the ones the goals are set for.
        std::printf("ratio b/a %.2f\nratio b4/a %.2f\nratio c/b %.2f\n", figures.B / figures.A, figures.B4 / figures.A,
                    figures.C / figures.B);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "bench-group: " << e.what() << "\n";
        return 1;
    }
}
