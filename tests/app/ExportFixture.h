#pragma once
// rendo-export run as a program on sample books, as an administrator's
// script would run it: every test gets its own copy of the books, its own
// machine-wide data folder (registry.ini, settings, logs), documents
// folder, private work folder and lock folder, and runs build/bin/rendo-export
// with a time limit, its stdout and stderr kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sample/SampleBooks.h"

namespace rendo::app::testing {

inline constexpr std::string_view kOperatorPassword = "e2e-operator-pw";
inline constexpr std::int32_t kOperatorCode = 10;

// The datasets of the test books, in this order.
inline constexpr std::size_t kCorporation = 0;
inline constexpr std::size_t kMedical = 1;
inline constexpr std::size_t kIndividual = 2;

// The operator's option to fetch and store shared data automatically.
inline constexpr std::string_view kAutomaticSharing =
    "UPDATE OR INSERT INTO SYSDEF (OPCODE, Reserve4) VALUES (100000010, 1) MATCHING (OPCODE)";

struct TRunResult {
    int ExitStatus = -1;  // -1: did not end by itself (killed at the limit)
    double Seconds = 0;   // from start to end
    std::string Stdout;
    std::string Stderr;
};

// Runs `program` with `args` and `env` (the whole environment), stdin from
// /dev/null, killed after `limitSeconds`. `whileRunning`, when given, is
// called every 20 ms with the stdout read so far until it returns true.
TRunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, double limitSeconds,
                      const std::function<bool(const std::string& stdoutSoFar)>& whileRunning = {});

// The same; `whileRunning` gets the stdout so far and the process id, first
// at once after the start and then every 20 ms, until it returns true.
TRunResult RunProgramWatched(const std::filesystem::path& program, const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env, double limitSeconds,
                             const std::function<bool(const std::string& stdoutSoFar, int pid)>& whileRunning);

// The same; `signal` is sent to the program as soon as `ready()` is true
// (asked every 20 ms).
TRunResult RunProgramSignalled(const std::filesystem::path& program, const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env, double limitSeconds,
                               const std::function<bool()>& ready, int signal);

// kill -9: the program ends at once wherever it is (Windows: TerminateProcess).
#ifdef _WIN32
inline constexpr int kKill = 9;
#else
inline constexpr int kKill = SIGKILL;
#endif

// Sends `signal` to the program `pid` started by the runner; false when the
// system refused. POSIX: kill(2). Windows, where a program is asked to stop
// by a console control event and each started program has a console of its
// own: SIGBREAK is Ctrl+Break, SIGINT and SIGTERM are Ctrl+C (the event a
// program can send to another one's console; the program reports it as
// SIGINT), kKill is TerminateProcess.
bool SendStop(int pid, int signal);

// True once rendo-export watches the requests to stop, so that one sent
// from now on ends the run the program's own way. POSIX: the termination
// signals are blocked (/proc/<pid>/status). Windows: the Firebird client is
// loaded, which the program does only once its console handler is in
// place.
bool StopsWatched(int pid);

// True in a Windows program run by Wine.
bool UnderWine();

// Runs `script` with this machine's bash, its output thrown away, and gives
// its exit status, -1 when it did not end within `limitSeconds` or could not
// start. Under Wine that is the host's bash, started by its path on the
// drive of "/"; Wine hands out no handle to wait on for a host program, so
// the end is a file the script writes last. Folders go to it by their host
// names (tests/ServerFolder.h).
int RunHostShell(const std::string& script, double limitSeconds = 60);

// A statement on a database ("host/port:path" or a local path) as `user`;
// the rows of a query, none for `exec`.
std::vector<std::vector<std::string>> RunSql(const std::string& database, std::string_view sql, bool exec,
                                             const std::string& user = "QUORVEL",
                                             const std::string& password = "embedded");

// Firebird's embedded engine and the file's owner decide nothing in these
// tests: they run as the superuser, whom file modes do not stop. An
// immutable file or folder stops everybody (Set() is false where the file
// system cannot make one).
class ImmutableFile {
public:
    explicit ImmutableFile(std::filesystem::path file);
    ~ImmutableFile();
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    bool Set() const { return set_; }

private:
    bool Change(bool on) const;

    std::filesystem::path file_;
    bool set_ = false;
};

// A symbolic link at `link` to the file or folder `target`. Empty when it
// was made; else why this system cannot make one, for the test to skip what
// needs it with that reason (on Windows a link needs the developer mode or
// a privilege, and Wine makes none; a folder there gets a junction, where
// the file system has them).
std::string MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link);

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

// The intermediate file's DATA subtree as the corporate-tax golden files
// render it (one element per line, indented by depth).
std::string RenderData(const std::filesystem::path& xmlFile);
// The value of a path of child elements below REPORT ("SYSTEM/GYOUMUPREFIX").
std::string ReportText(const std::filesystem::path& xmlFile, std::string_view path);
// The lines of the file's equity change statement that do not add up
// (tests/corptax/EquityLinesCheck.h); empty when all do.
std::vector<std::string> EquityLinesNotAddingUp(const std::filesystem::path& xmlFile);

class ExportFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // rendo-export with the standard arguments for dataset `n` (stand-alone,
    // the system folder of the books, the output in out/rc.xml) followed by
    // `extra`.
    TRunResult Export(std::size_t n, const std::vector<std::string>& extra = {}, double limitSeconds = 60);
    // The same, with `signal` sent to it as soon as `ready()` is true.
    TRunResult ExportSignalled(std::size_t n, const std::vector<std::string>& extra, const std::function<bool()>& ready,
                               int signal);
    // Any arguments, with the fixture's environment.
    TRunResult Run(const std::vector<std::string>& args, double limitSeconds = 60);

    // Statements on a dataset or the system database, outside the program.
    void ExecCompany(std::size_t n, std::string_view sql);
    std::vector<std::vector<std::string>> QueryCompany(std::size_t n, std::string_view sql);
    void ExecSystem(std::string_view sql);
    std::vector<std::vector<std::string>> QuerySystem(std::string_view sql);

    std::string Dataset(std::size_t n) const { return books_.datasets.at(n).folder.string(); }
    std::string SystemFolder() const { return books_.systemFolder.string(); }
    std::filesystem::path Output() const { return folder_ / "out" / "rc.xml"; }
    std::filesystem::path AppData() const { return folder_ / "appdata"; }
    std::filesystem::path IniDir() const { return AppData() / "norveta" / "quorvelzaimu" / "ini"; }
    std::filesystem::path LogDir() const { return AppData() / "norveta" / "quorvelzaimu" / "log"; }
    std::filesystem::path WorkFolder() const { return folder_ / "temp"; }
    std::filesystem::path RuntimeDir() const { return folder_ / "run"; }
    std::filesystem::path Folder() const { return folder_; }
    // An assignments file that passes the pair check of the corporation.
    std::filesystem::path GoodAssignments() const { return folder_ / "assignments.ini"; }

    std::filesystem::path program_;           // the program run (build/bin/rendo-export)
    std::map<std::string, std::string> env_;  // its environment
    sample::SampleBooks books_;
    sample::SampleOptions options_;

private:
    std::vector<std::string> ExportArguments(std::size_t n, const std::vector<std::string>& extra) const;

    std::filesystem::path folder_;
};

// The fixture's books as built once per test program.
const sample::SampleBooks& TemplateBooks();
sample::SampleOptions TemplateOptions();

// The installed-product record with the given version.
std::string RegistryText(std::string_view version);

}  // namespace rendo::app::testing
