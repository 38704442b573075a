// bench-wizard: what the user of rendo waits for, on the sample books.
//
//   bench-wizard [--runs N]
//
// Each run starts build/bin/rendo as a new process, unchanged, on the
// offscreen platform (QT_QPA_PLATFORM=offscreen), with the probe
// librendo-wizard-probe.so preloaded (bench/WizardProbe.cpp): it notes when
// the windows are shown and acts as a quick user would. Measured, each N
// times (default 15) with the median taken:
//   (a) start: from the start of the process to the logon dialog shown
//       (loading the program and Qt, the start-up checks, the form shown);
//   (b) logon: from OK pressed on the filled logon dialog to the data page
//       shown, Next being pressed as soon as the welcome page is shown;
//       printed with its two parts (OK to the welcome page, Next to the
//       data page);
//   (c) finish: on the large sample corporation, from the finish pressed on
//       the summary page to the message that the file was written (the
//       road walked before it: data selection dialog, the period as it
//       opens, no equity statement, the output file), against the whole run
//       of rendo-export making the same file, the two taken in turns in the
//       same run; printed with the ratio (goal: at most 1.2). The two files
//       must be the same bytes, or the figure is refused.
// Stand-alone books of the small and the large sample corporation, built
// into the build tree on the first run (build/bench-wizard/) and reused
// afterwards. The first, untimed runs bring the files into the page cache.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchCommandLine.h"
#include "bench/BenchTiming.h"
#include "sample/SampleBooks.h"

extern char** environ;

namespace {

using rendo::bench::Median;

namespace fs = std::filesystem;

constexpr const char* kPassword = "bench-operator";
constexpr std::int32_t kOperator = 10;
constexpr auto kRunLimit = std::chrono::seconds(60);

long long Now() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

void PrivateFolder(const fs::path& folder) {
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
}

// The machine's folders for rendo under `work`, the installation's server
// settings naming the books' system folder; the environment that points at
// them, with the probe preloaded.
std::vector<std::string> Prepare(const fs::path& work, const fs::path& books, const fs::path& probe,
                                 const fs::path& probeOut) {
    fs::create_directories(work / "documents");
    PrivateFolder(work / "temp");
    PrivateFolder(work / "run");
    WriteText(work / "appdata" / "registry.ini",
              "[SOFTWARE\\NORVETA\\QUORVELZAIMU09]\r\nProduct=クオーベル財務\r\nVersion=9.1.0\r\n");
    WriteText(work / "appdata" / "norveta" / "quorvelzaimu" / "ini" / "xrzaimu.ini",
              "[LOCAL]\r\nSYSDIR=" + (books / "data").string() + "\r\n");
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string s(*e);
        const auto eq = s.find('=');
        if (eq != std::string::npos) env[s.substr(0, eq)] = s.substr(eq + 1);
    }
    env.erase("XDG_DATA_HOME");
    env["RENDO_COMMON_APPDATA"] = (work / "appdata").string();
    env["XDG_DOCUMENTS_DIR"] = (work / "documents").string();
    env["TEMP"] = (work / "temp").string();
    env["XDG_RUNTIME_DIR"] = (work / "run").string();
    env["QT_QPA_PLATFORM"] = "offscreen";
    env["LD_PRELOAD"] = probe.string();
    env["RENDO_BENCH_PROBE_OUT"] = probeOut.string();
    env["RENDO_BENCH_OPERATOR"] = std::to_string(kOperator);
    env["RENDO_BENCH_PASSWORD"] = kPassword;
    std::vector<std::string> out;
    for (const auto& [k, v] : env) out.push_back(k + "=" + v);
    return out;
}

struct TRun {
    double Start = 0;      // (a)
    double Logon = 0;      // (b)
    double ToWelcome = 0;  // (b), OK to the welcome page
    double ToData = 0;     // (b), Next to the data page
};

// Runs `args` with `env`, stdin and stdout on /dev/null; false with the
// reason on stderr when it did not end within the limit. `seconds` is the
// wall time from the start to the end.
bool Spawn(std::vector<std::string> args, std::vector<std::string> env, int& status, double& seconds,
           long long& start) {
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    start = Now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    status = 0;
    const auto limit = std::chrono::steady_clock::now() + kRunLimit;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            std::cerr << "bench-wizard: " << args[0] << " did not end within " << kRunLimit.count()
                      << " s (a message box may be waiting); stopped\n";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    seconds = static_cast<double>(Now() - start) / 1e9;
    return true;
}

// The probe's lines: name → time; false with the reason on stderr when the
// probe reported a failure.
bool ReadProbe(const fs::path& probeOut, std::map<std::string, long long>& at) {
    std::ifstream in(probeOut);
    std::string name;
    long long value = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        if (words >> name && name == "failed") {
            std::cerr << "bench-wizard: the probe did not find its way: " << line << "\n";
            return false;
        }
        if (words >> value) at[name] = value;
    }
    return true;
}

// One start of rendo; false with the reason on stderr when it did not reach
// the data page.
bool RunOnce(const fs::path& rendo, std::vector<std::string> env, const fs::path& probeOut, TRun& run) {
    fs::remove(probeOut);
    int status = 0;
    double seconds = 0;
    long long start = 0;
    if (!Spawn({rendo.string()}, std::move(env), status, seconds, start)) return false;
    std::map<std::string, long long> at;
    if (!ReadProbe(probeOut, at)) return false;
    for (const char* key : {"logon-shown", "ok-pressed", "page1-shown", "page2-shown"}) {
        if (at.count(key) == 0) {
            std::cerr << "bench-wizard: rendo ended (status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                      << ") before " << key << "\n";
            return false;
        }
    }
    run.Start = static_cast<double>(at["logon-shown"] - start) / 1e9;
    run.Logon = static_cast<double>(at["page2-shown"] - at["ok-pressed"]) / 1e9;
    run.ToWelcome = static_cast<double>(at["page1-shown"] - at["ok-pressed"]) / 1e9;
    run.ToData = static_cast<double>(at["page2-shown"] - at["page1-shown"]) / 1e9;
    return true;
}

// One road on the large books to the finish: the seconds from the finish
// pressed to the message after it; false with the reason on stderr when
// the road did not end with the file written.
bool RunRoad(const fs::path& rendo, std::vector<std::string> env, const fs::path& probeOut, const fs::path& output,
             double& finish) {
    fs::remove(probeOut);
    fs::remove(output);
    int status = 0;
    double seconds = 0;
    long long start = 0;
    if (!Spawn({rendo.string()}, std::move(env), status, seconds, start)) return false;
    std::map<std::string, long long> at;
    if (!ReadProbe(probeOut, at)) return false;
    if (at.count("finish-pressed") == 0 || at.count("finish-done") == 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || !fs::is_regular_file(output)) {
        std::cerr << "bench-wizard: rendo ended (status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                  << ") without the file written\n";
        return false;
    }
    finish = static_cast<double>(at["finish-done"] - at["finish-pressed"]) / 1e9;
    return true;
}

bool RunExport(const std::vector<std::string>& args, const std::vector<std::string>& env, double& seconds) {
    int status = 0;
    long long start = 0;
    if (!Spawn(args, env, status, seconds, start)) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "bench-wizard: rendo-export ended with status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                  << "\n";
        return false;
    }
    return true;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void EnsureBooks(const fs::path& books, rendo::sample::BooksSize size) {
    if (fs::exists(books / "data" / "0001" / "xracc.fdb") && fs::exists(books / "data" / "xraccdef.fdb")) return;
    fs::remove_all(books);
    rendo::sample::SampleOptions options;
    options.operatorPassword = std::string(kPassword);
    options.operatorCode = kOperator;
    options.books = size;
    std::cerr << "bench-wizard: building the sample books in " << books << "\n";
    rendo::sample::BuildSampleBooks(books, {rendo::sample::CompanyKind::Corporation}, options);
}

}  // namespace

int main(int argc, char** argv) {
    rendo::bench::TBenchCommandLine line("bench-wizard",
                                         "Times rendo's start to the logon dialog, the logon to the data page, "
                                         "and the finish against rendo-export on the sample books.",
                                         15);
    if (const std::optional<int> status = line.Parse(argc, argv)) return *status;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path bin = self.parent_path();
    const fs::path root = bin.parent_path() / "bench-wizard";
    const fs::path rendo = bin / "rendo";
    const fs::path probe = bin.parent_path() / "lib" / "librendo-wizard-probe.so";
    try {
        const fs::path books = root / "books";
        EnsureBooks(books, rendo::sample::BooksSize::Small);
        const fs::path work = root / "work";
        const fs::path probeOut = work / "probe.txt";
        const std::vector<std::string> env = Prepare(work, books, probe, probeOut);
        TRun run;
        if (!RunOnce(rendo, env, probeOut, run)) return 1;  // untimed: the page cache
        std::vector<double> a, b, b1, b2;
        for (int i = 0; i < line.Runs; ++i) {
            if (!RunOnce(rendo, env, probeOut, run)) return 1;
            a.push_back(run.Start);
            b.push_back(run.Logon);
            b1.push_back(run.ToWelcome);
            b2.push_back(run.ToData);
        }
        std::printf("(a) start to the logon dialog shown: %.1f ms (goal: under 500 ms)\n", Median(a) * 1000);
        std::printf(
            "(b) logon to the data page shown: %.1f ms (goal: under 300 ms); OK to the welcome page %.1f ms, "
            "Next to the data page %.1f ms\n",
            Median(b) * 1000, Median(b1) * 1000, Median(b2) * 1000);

        // (c) on the large books: the wizard's finish and rendo-export, in
        // turns.
        const fs::path largeBooks = root / "large-books";
        EnsureBooks(largeBooks, rendo::sample::BooksSize::Large);
        const fs::path largeWork = root / "large-work";
        const fs::path roadProbe = largeWork / "probe.txt";
        const fs::path roadFile = largeWork / "documents" / "wizard.xml";
        const fs::path exportFile = largeWork / "documents" / "export.xml";
        std::vector<std::string> roadEnv = Prepare(largeWork, largeBooks, probe, roadProbe);
        roadEnv.push_back("RENDO_BENCH_ROAD_OUTPUT=" + roadFile.string());
        roadEnv.push_back("RENDO_BENCH_DATASET=0001");
        std::vector<std::string> exportEnv;
        for (const std::string& e : roadEnv) {
            if (e.rfind("LD_PRELOAD=", 0) != 0 && e.rfind("RENDO_BENCH_", 0) != 0) exportEnv.push_back(e);
        }
        exportEnv.push_back(std::string("RENDO_OPERATOR_PASSWORD=") + kPassword);
        const std::vector<std::string> exportArgs = {(bin / "rendo-export").string(),
                                                     "--dataset",
                                                     (largeBooks / "data" / "0001").string(),
                                                     "--operator",
                                                     std::to_string(kOperator),
                                                     "--output",
                                                     exportFile.string(),
                                                     "--no-equity",
                                                     "--quiet"};
        double finish = 0, whole = 0;
        // Untimed: the page cache, and the two files compared.
        if (!RunRoad(rendo, roadEnv, roadProbe, roadFile, finish) || !RunExport(exportArgs, exportEnv, whole)) return 1;
        if (Bytes(roadFile) != Bytes(exportFile)) {
            std::cerr << "bench-wizard: the wizard's file " << roadFile << " differs from rendo-export's " << exportFile
                      << "; the finish is not timed\n";
            return 1;
        }
        std::vector<double> c, e;
        for (int i = 0; i < line.Runs; ++i) {
            if (!RunRoad(rendo, roadEnv, roadProbe, roadFile, finish) || !RunExport(exportArgs, exportEnv, whole))
                return 1;
            c.push_back(finish);
            e.push_back(whole);
        }
        std::printf(
            "(c) finish on the summary page to the file written, large books: %.1f ms; rendo-export, the same file: "
            "%.1f ms; ratio %.2f (goal: at most 1.2)\n",
            Median(c) * 1000, Median(e) * 1000, Median(c) / Median(e));
        std::printf("medians of %d runs, stand-alone, offscreen platform, rendo as its own process\n", line.Runs);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "bench-wizard: " << e.what() << "\n";
        return 1;
    }
}
