#pragma once
// A program timed from start to exit as a child process, with its peak
// resident memory, in an environment of the benchmark's own installation.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchFetch.h"
#include "sample/SampleBooks.h"

extern char** environ;

namespace rendo::bench {

// The operator password of the benchmarks' sample books (not a secret: the
// books are made by the benchmarks for themselves), and the equity
// assignments a wizard's equity page would store for the large corporation.
inline constexpr const char* kPassword = "bench-operator";
inline constexpr const char* kAssignments =
    "[HJ_株主資本等変動計算書]\nSakuseiKubun=1\n"
    "HJ21_Jiyuu_8=純資産の部に直接計上されたその他有価証券評価差額金の増減\n";

// The large sample books as the benches build them for `login`: by the
// server it names, or by the engine in the process.
inline sample::SampleOptions LargeBooksOptions(const TFetchLogin& login) {
    sample::SampleOptions options;
    options.operatorPassword = kPassword;
    options.books = sample::BooksSize::Large;
    options.server = login.Host;
    if (!login.Host.empty()) {
        options.user = login.User;
        options.password = login.Password;
    }
    return options;
}

struct TProcessResult {
    double Seconds = 0;
    double CpuSeconds = 0;  // user and system time of the child
    long PeakKb = 0;        // the child's peak resident memory
    int Status = -1;        // -1: did not exit by itself
};

// args[0] run with `env` as its whole environment, stdin and stdout on
// /dev/null, stderr kept or, with `errors`, appended to that file.
inline TProcessResult RunProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                                 const std::filesystem::path& errors = {}) {
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (std::string& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> e;
    for (const auto& [k, v] : env) e.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        if (!errors.empty()) {
            const int log = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            if (log >= 0) ::dup2(log, 2);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    TProcessResult r;
    if (pid < 0) return r;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.PeakKb = usage.ru_maxrss;
    r.CpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// This process's environment with the installation in `work`: the
// machine-wide data folder, the documents, work and lock folders (made
// here, the private ones private) and the operator's password.
inline std::map<std::string, std::string> InstallationEnvironment(const std::filesystem::path& work,
                                                                  const std::string& operatorPassword) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string s(*e);
        const auto eq = s.find('=');
        if (eq != std::string::npos) env[s.substr(0, eq)] = s.substr(eq + 1);
    }
    for (const char* folder : {"documents", "temp", "run"}) std::filesystem::create_directories(work / folder);
    ::chmod((work / "temp").c_str(), 0700);
    ::chmod((work / "run").c_str(), 0700);
    env["RENDO_COMMON_APPDATA"] = (work / "appdata").string();
    env["XDG_DOCUMENTS_DIR"] = (work / "documents").string();
    env["TEMP"] = (work / "temp").string();
    env["XDG_RUNTIME_DIR"] = (work / "run").string();
    env["RENDO_OPERATOR_PASSWORD"] = operatorPassword;
    return env;
}

}  // namespace rendo::bench
