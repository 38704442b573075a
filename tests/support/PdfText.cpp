/*
 * Runs a poppler program on a PDF and hands back what it printed, as plain text or as a list of
 * fonts. PopplerProgram finds the tool, TryPoppler checks the tool and the PDF, and Run starts the
 * child with the PDF as its standard input and gathers output, errors and status in a TOutput. On
 * Windows, Run chooses between a native program and one of Wine's host; elsewhere it uses
 * posix_spawn. Whatever goes wrong on the way becomes a test failure in TryPoppler, and the
 * callers then return an empty result.
 */
#include "PdfText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#endif

#ifdef _WIN32
#include "TestChild.h"
#include "platform/win32/Wide.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
// POSIX leaves this declaration to the program; Run passes it on so that the child gets the same
// environment.
extern char** environ;
#endif

namespace rendo::testing {
namespace fs = std::filesystem;

namespace {

// What a test is told when poppler's program is not there.
std::string MissingText(const std::string& program) {
    return program +
           " (poppler-utils) was not found: the tests read the PDF back with it. Put it on PATH (on Windows " +
           program +
           ".exe), or name its folder in RENDO_POPPLER_DIR (scripts/test-windows names the host's, "
           "Z:\\usr\\bin, whose programs run under Wine).";
}

// What a program wrote, and how it ended.
struct TOutput {
    std::string Out;
    std::string Err;
    // Means something only while Failure is empty; it stays -1 when no program ran.
    int Status = -1;
    std::string Failure;  // why it did not run, when it did not
};

#ifdef _WIN32
using platform::win32::Widen;

// The first call gives the size with the closing null, the second the length without it: for
// "C:\x" 5, then 4, so the resize drops the null. An unset variable and an empty one both give an
// empty string.
std::wstring Variable(const wchar_t* name) {
    const DWORD n = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), n));
    return value;
}

bool IsFile(const fs::path& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Reads until ReadFile fails, which on a pipe happens once the last write handle is closed. The
// caller must therefore close its own write handle first, or this never returns.
std::string ReadAll(HANDLE pipe) {
    std::string text;
    char buffer[65536];
    DWORD n = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
    return text;
}

// Wine's own functions that name a file of the host by its path there and
// back; null where the program does not run under Wine.
using TUnixFileName = char*(CDECL*)(LPCWSTR);
using TDosFileName = WCHAR*(CDECL*)(const char*);

template <class T>
T WineFunction(const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), name)));
}

// A Windows program begins with "MZ"; under Wine a program of the host
// (ELF) starts too.
bool IsWindowsProgram(const fs::path& program) {
    HANDLE f = ::CreateFileW(program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened counts as a Windows program, so that any error comes from
    // CreateProcessW with its reason.
    if (f == INVALID_HANDLE_VALUE) return true;
    char head[2] = {};
    DWORD n = 0;
    ::ReadFile(f, head, sizeof head, &n, nullptr);
    ::CloseHandle(f);
    return n == 2 && head[0] == 'M' && head[1] == 'Z';
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program's own name comes first, as argv[0]. Each part is quoted by itself, so that a path
// with a blank stays one argument.
std::wstring CommandLine(const fs::path& program, const std::vector<std::string>& args) {
    std::wstring command = rendo::test::QuotedArgument(program.wstring());
    for (const std::string& a : args) command += L" " + rendo::test::QuotedArgument(Widen(a));
    return command;
}

// A Windows program: its standard output and error through pipes, its
// status when it ends.
TOutput RunWindowsProgram(const fs::path& program, const std::vector<std::string>& args, HANDLE in) {
    TOutput r;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Both ends are created inheritable, and the read ends are then taken out again: the child
    // needs only the ends it writes to.
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    ::CreatePipe(&outRead, &outWrite, &inherit, 0);
    ::CreatePipe(&errRead, &errWrite, &inherit, 0);
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    // Kept in a string of its own because CreateProcessW may write into the command line it is
    // given.
    std::wstring command = CommandLine(program, args);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    PROCESS_INFORMATION pi{};
    const BOOL started = ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                          nullptr, nullptr, &si, &pi);
    // Taken before the handles are closed, as a later call may change the last error.
    const DWORD error = ::GetLastError();
    ::CloseHandle(outWrite);
    ::CloseHandle(errWrite);
    if (!started) {
        ::CloseHandle(outRead);
        ::CloseHandle(errRead);
        r.Failure = "cannot start " + program.string() + ": " + platform::win32::ErrorText(error);
        return r;
    }
    ::CloseHandle(pi.hThread);
    // Both pipes are drained at the same time. Read one after the other, a child that fills the
    // error pipe would block while this side still waits for the end of its output.
    std::thread errors([&] { r.Err = ReadAll(errRead); });
    r.Out = ReadAll(outRead);
    errors.join();
    ::CloseHandle(outRead);
    ::CloseHandle(errRead);
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    // Asked after the wait above, since a process still running would give STILL_ACTIVE instead of
    // its status.
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hProcess);
    r.Status = static_cast<int>(code);
    return r;
}

// A program of the host under Wine. Wine starts it, but hands it only a
// file as standard input and output (no pipe, no standard error) and the
// caller no process to wait for: the host's shell runs it in a folder of
// its own, its output into a file there, and writes its status last
// ("status", renamed into place whole), which is waited for.
TOutput RunHostProgram(const fs::path& program, const std::vector<std::string>& args, HANDLE in) {
    TOutput r;
    const auto unixName = WineFunction<TUnixFileName>("wine_get_unix_file_name");
    const auto dosName = WineFunction<TDosFileName>("wine_get_dos_file_name");
    if (unixName == nullptr || dosName == nullptr) {
        r.Failure = program.string() + " is no Windows program, and this is no Wine to run a program of its host";
        return r;
    }
    char* tool = unixName(program.c_str());
    WCHAR* shell = dosName("/bin/sh");
    // Copied before the two strings, which Wine allocates on the process heap, are freed. A null
    // result becomes an empty name and is caught below.
    const std::string hostTool = tool != nullptr ? tool : "";
    const fs::path sh = shell != nullptr ? fs::path(shell) : fs::path();
    ::HeapFree(::GetProcessHeap(), 0, tool);
    ::HeapFree(::GetProcessHeap(), 0, shell);
    if (hostTool.empty() || sh.empty()) {
        r.Failure = "Wine names no host path for " + program.string() + " or /bin/sh";
        return r;
    }
    // Numbers the runs within this process, so that two of them, even on different threads, get
    // different folders: "-0", then "-1" after the process id.
    static std::atomic<int> runs{0};
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    const fs::path folder =
        fs::path(temp) / ("rendo-poppler-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(runs++));
    // A folder left by an earlier process of the same id could hold an old "status", which would
    // end the wait below at once.
    fs::remove_all(folder);
    fs::create_directories(folder);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = ::CreateFileW((folder / "out").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The shell takes "sh" as $0, and the tool with its arguments as "$@", so none of them is
    // parsed as shell text: pdffonts with "-" runs as `pdffonts - 2>err`. The relative names land
    // in `folder`, which is the shell's working directory.
    std::vector<std::string> all = {"-c", "\"$@\" 2>err; echo $? >status.part && mv status.part status", "sh",
                                    hostTool};
    all.insert(all.end(), args.begin(), args.end());
    std::wstring command = CommandLine(sh, all);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    PROCESS_INFORMATION pi{};
    const BOOL started =
        ::CreateProcessW(sh.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &si, &pi);
    const DWORD error = ::GetLastError();
    ::CloseHandle(out);
    if (!started) {
        r.Failure =
            "cannot start " + program.string() + " through " + sh.string() + ": " + platform::win32::ErrorText(error);
    } else {
        if (pi.hProcess != nullptr) ::CloseHandle(pi.hProcess);
        if (pi.hThread != nullptr) ::CloseHandle(pi.hThread);
        constexpr auto kLimit = std::chrono::seconds(120);
        const auto start = std::chrono::steady_clock::now();
        // The steady clock keeps a change of the system time from stretching or cutting the limit.
        // The file is looked for once more after the loop, so a status that came in the last pause
        // still counts.
        while (!fs::exists(folder / "status") && std::chrono::steady_clock::now() - start < kLimit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!fs::exists(folder / "status")) {
            r.Failure = program.string() + " did not end within 120 s";
        } else {
            r.Out = Slurp(folder / "out");
            r.Err = Slurp(folder / "err");
            // atoi stops at the line end that echo adds: "3\n" gives 3.
            r.Status = std::atoi(Slurp(folder / "status").c_str());
        }
    }
    // With an error code the removal does not throw, so a file still held open there does not cost
    // the result.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return r;
}

// Opens the PDF as an inheritable handle, which becomes the child's standard input, and closes it
// once the run is over. The tools are therefore given "-" and no Windows path, which a program of
// the host could not read.
TOutput Run(const fs::path& program, const std::vector<std::string>& args, const fs::path& input) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE in = ::CreateFileW(input.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        TOutput r;
        r.Failure = "cannot open " + input.string() + ": " + platform::win32::ErrorText(::GetLastError());
        return r;
    }
    TOutput r = IsWindowsProgram(program) ? RunWindowsProgram(program, args, in) : RunHostProgram(program, args, in);
    ::CloseHandle(in);
    return r;
}
#else
// Ends at the end of the pipe or at an error, with what was read so far; a read interrupted by a
// signal is tried again. The end comes only when every write end is closed, the parent's own
// included.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return text;
}

TOutput Run(const fs::path& program, const std::vector<std::string>& args, const fs::path& input) {
    TOutput r;
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        r.Failure = std::string("pipe: ") + std::strerror(errno);
        return r;
    }
    // The child carries these out in the order they are added: the PDF is opened as 0, the write
    // ends are copied onto 1 and 2, and then the four originals are closed. Closed earlier, there
    // would be nothing left to copy.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    ::posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (const int fd : {out[0], out[1], err[0], err[1]}) ::posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> all = {program.string()};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings of `all`, which must not change or go until the spawn is
    // done; the list has to end with a null.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // posix_spawn returns the error number itself, so the message is made from `spawned` and not
    // from errno.
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        r.Failure = "cannot start " + program.string() + ": " + std::strerror(spawned);
        return r;
    }
    // A second thread reads the errors, so that the child cannot block on a full error pipe while
    // its output is awaited.
    std::thread errors([&] { r.Err = ReadAll(err[0]); });
    r.Out = ReadAll(out[0]);
    errors.join();
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gets 128 plus its number, as shells report it: exit code 1 stays
    // 1, signal 9 gives 137. Both are non-zero and so fail in TryPoppler.
    r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}
#endif

}  // namespace

// Gives an empty path when the program is not found. A folder named in RENDO_POPPLER_DIR decides
// alone: when the program is not in it, PATH is not searched.
fs::path PopplerProgram(const std::string& program) {
#ifdef _WIN32
    if (const std::wstring dir = Variable(L"RENDO_POPPLER_DIR"); !dir.empty()) {
        // The ".exe" is preferred; the bare name is what a program of Wine's host has.
        for (const fs::path& p : {fs::path(dir) / Widen(program + ".exe"), fs::path(dir) / Widen(program)}) {
            if (IsFile(p)) return p;
        }
        return {};
    }
    wchar_t found[MAX_PATH] = {};
    const DWORD n = ::SearchPathW(nullptr, Widen(program).c_str(), L".exe", MAX_PATH, found, nullptr);
    // When the buffer is too small, SearchPathW returns the size it needs, so a result of MAX_PATH
    // or more holds no path and counts as not found.
    return n > 0 && n < MAX_PATH ? fs::path(found) : fs::path();
#else
    // A folder one may enter passes the X_OK test too, so folders are ruled out separately.
    const auto executable = [](const fs::path& p) { return ::access(p.c_str(), X_OK) == 0 && !fs::is_directory(p); };
    if (const char* dir = std::getenv("RENDO_POPPLER_DIR"); dir != nullptr && *dir != '\0') {
        const fs::path p = fs::path(dir) / program;
        return executable(p) ? p : fs::path();
    }
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty entry in PATH stands for the current folder: "/usr/bin::/bin" also looks in
        // ".".
        const fs::path p = fs::path(dir.empty() ? "." : dir) / program;
        if (executable(p)) return p;
    }
    return {};
#endif
}

namespace {

// The output, or nothing after the test's failure with the reason.
std::optional<std::string> TryPoppler(const std::string& program, const std::vector<std::string>& args,
                                      const fs::path& pdf) {
    const fs::path tool = PopplerProgram(program);
    if (tool.empty()) {
        ADD_FAILURE() << MissingText(program);
        return std::nullopt;
    }
    if (!fs::is_regular_file(pdf)) {
        ADD_FAILURE() << "no PDF to read with " << program << ": " << pdf.string();
        return std::nullopt;
    }
    const TOutput r = Run(tool, args, pdf);
    // Looked at before the status, which says nothing when the program did not run.
    if (!r.Failure.empty()) {
        ADD_FAILURE() << r.Failure;
        return std::nullopt;
    }
    if (r.Status != 0) {
        ADD_FAILURE() << tool.string() << " ended with " << r.Status << " on " << pdf.string() << ": " << r.Err;
        return std::nullopt;
    }
    return r.Out;
}

}  // namespace

// A failed run and an empty output both come back as "" here; the failure itself is already on the
// test.
std::string RunPoppler(const std::string& program, const std::vector<std::string>& args, const fs::path& pdf) {
    return TryPoppler(program, args, pdf).value_or("");
}

// The first "-" makes pdftotext read the PDF from standard input, the second makes it write the
// text to standard output, where Run collects it.
std::string PdfText(const fs::path& pdf) {
    // "-eol unix": a Windows pdftotext.exe ends its lines with "\r\n" otherwise.
    return Unshared(RunPoppler("pdftotext", {"-layout", "-enc", "UTF-8", "-eol", "unix", "-", "-"}, pdf));
}

std::vector<TPdfFont> PdfFonts(const fs::path& pdf) {
    // Under two lines of heading: "name type encoding emb sub uni object ID"
    // (a type may have a blank, "CID TrueType"; a name and an encoding have
    // none), read from the right.
    const std::optional<std::string> listed = TryPoppler("pdffonts", {"-"}, pdf);
    // The reason is already reported; going on would add a second, misleading failure about a
    // missing table.
    if (!listed) return {};
    std::stringstream lines(*listed);
    std::vector<TPdfFont> fonts;
    bool table = false;
    for (std::string line; std::getline(lines, line);) {
        if (!table) {
            // Skips everything up to and including the line of dashes that closes the heading.
            table = line.rfind("---", 0) == 0;
            continue;
        }
        std::vector<std::string> words;
        std::stringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;
        // Eight is the least a font's line can have: name, one word of type, encoding, three
        // yes/no columns and the two numbers of the object ID.
        if (words.size() < 8) {
            ADD_FAILURE() << "a line of pdffonts not understood: " << line;
            continue;
        }
        TPdfFont f;
        f.Name = words.front();
        // A subset's name begins with a tag of six capitals and "+".
        if (f.Name.size() > 7 && f.Name[6] == '+') f.Name.erase(0, 7);
        // Six words follow the type. "ABCDEF+Arial CID TrueType Identity-H yes yes yes 12 0" has 9
        // words, so the encoding is word 3, the type is words 1 and 2, "CID TrueType", and word 4
        // tells whether the font is embedded.
        const std::size_t encoding = words.size() - 6;
        for (std::size_t i = 1; i < encoding; ++i) f.Type += (i > 1 ? " " : "") + words[i];
        f.Encoding = words[encoding];
        f.Embedded = words[encoding + 1] == "yes";
        fonts.push_back(f);
    }
    // Without the line of dashes the output was no font table. A table with no lines under it is
    // accepted and gives an empty list.
    if (!table) ADD_FAILURE() << "pdffonts listed no table for " << pdf.string();
    return fonts;
}

}  // namespace rendo::testing
