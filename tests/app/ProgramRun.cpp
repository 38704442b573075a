// Runs a program of ours for the end-to-end tests (POSIX: fork and execve;
// win32/ProgramRun.cpp is the Windows one).
#include "ExportFixture.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

// Starts a child process with its output going to files, polls it until it ends or its time is up,
// and hands back the exit status, both outputs and the seconds taken. RunProgram,
// RunProgramSignalled and RunHostShell all come down to RunProgramWatched and differ in the
// callback or environment they give it. The output files are named by this process's id alone, so
// runs within one process must follow one another. The remaining helpers make links, send and look
// up signals, and hold a file immutable for an object's lifetime.
extern char** environ;

namespace rendo::app::testing {
namespace fs = std::filesystem;

TRunResult RunProgramWatched(const fs::path& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, double limitSeconds,
                      const std::function<bool(const std::string&, pid_t)>& whileRunning) {
    const fs::path outFile = fs::path(RENDO_TEST_TMP) / ("run-" + std::to_string(::getpid()) + ".out");
    const fs::path errFile = fs::path(RENDO_TEST_TMP) / ("run-" + std::to_string(::getpid()) + ".err");
    std::vector<std::string> argStrings = {program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argStrings, so it must be complete before the first is taken and
    // stay untouched until execve.
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    // The child gets exactly this map and inherits nothing; an empty map means no PATH either.
    for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A program that reads its input meets end of file here instead of waiting on the
        // terminal.
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    TRunResult r;
    int status = 0;
    bool watching = static_cast<bool>(whileRunning);
    for (;;) {
        // WNOHANG returns 0 while the child still runs, which leaves the loop free to check the
        // limit and the callback.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > limitSeconds) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        // The callback gets the whole stdout so far, not just what is new, and is not called again
        // once it returns true. The limit is not checked while it runs.
        if (watching && whileRunning(ReadFile(outFile), pid)) watching = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // -1 stands for a run over its limit as well as for a child ended by a signal; an exit with 2
    // gives 2.
    r.ExitStatus = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.Stdout = ReadFile(outFile);
    r.Stderr = ReadFile(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return r;
}

TRunResult RunProgram(const fs::path& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, double limitSeconds,
                      const std::function<bool(const std::string&)>& whileRunning) {
    std::function<bool(const std::string&, pid_t)> watch;
    // Without a callback watch stays empty, and the loop then skips reading the output file at
    // each turn.
    if (whileRunning) watch = [&whileRunning](const std::string& out, pid_t) { return whileRunning(out); };
    return RunProgramWatched(program, args, env, limitSeconds, watch);
}

TRunResult RunProgramSignalled(const fs::path& program, const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env, double limitSeconds,
                               const std::function<bool()>& ready, int signal) {
    // Returning true after the signal ends the watching, so it is sent once at most; a child that
    // ends before ready() holds gets none.
    return RunProgramWatched(program, args, env, limitSeconds, [&](const std::string&, pid_t pid) {
        if (!ready()) return false;
        SendStop(pid, signal);
        return true;
    });
}

std::string MakeSymbolicLink(const fs::path& target, const fs::path& link) {
    if (fs::is_directory(target))
        fs::create_directory_symlink(target, link);
    else
        fs::create_symlink(target, link);
    // The result is empty on every return; a link that cannot be made throws filesystem_error
    // instead.
    return {};
}

bool SendStop(int pid, int signal) { return ::kill(pid, signal) == 0; }

bool StopsWatched(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigBlk:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            // The mask is hexadecimal with signal n at bit n-1: SIGTERM is 15, so bit 14, and a
            // mask of 4000 means it is blocked.
            return (mask & (1ull << (SIGTERM - 1))) != 0;
        }
    }
    return false;
}

bool UnderWine() { return false; }

int RunHostShell(const std::string& script, double limitSeconds) {
    // With this process's environment, as system(3) runs it.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        // Split at the first "=", since a value may hold more: "A=b=c" gives A the value "b=c".
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return RunProgram("/bin/bash", {"-c", "(" + script + ") >/dev/null 2>&1"}, env, limitSeconds).ExitStatus;
}

// set_ records whether the flag was really set, so the destructor clears nothing when the file
// system or missing rights refused it.
ImmutableFile::ImmutableFile(fs::path file) : file_(std::move(file)) { set_ = Change(true); }

ImmutableFile::~ImmutableFile() {
    if (set_) Change(false);
}

bool ImmutableFile::Change(bool on) const {
    // Read-only is enough for these ioctls, and needed for clearing: an immutable file cannot be
    // opened for writing.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The flags just read are written back with one bit changed, which keeps the file's other
        // attributes.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace rendo::app::testing
