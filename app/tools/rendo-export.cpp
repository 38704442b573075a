// rendo-export: writes the intermediate file without a window. The options
// are listed by --help (app/ExportCommandLine.cpp); the exit status is in
// app/HeadlessExport.h.

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/AppMessages.h"
#include "app/HeadlessExport.h"
#include "db/MessageService.h"
#include "platform/SpecialFolders.h"
#include "platform/TerminationSignals.h"

namespace {

using rendo::app::IProgressService;

// The wizard's progress texts as one line on a terminal, cleared again when
// the step ends; nothing when stderr goes to a file or a pipe.
class TTerminalProgress final : public IProgressService {
public:
    void Show(std::string_view, std::string_view text) noexcept override {
        std::fprintf(stderr, "\r%.*s", static_cast<int>(text.size()), text.data());
        std::fflush(stderr);
        shown_ = true;
    }
    void Hide() noexcept override {
        if (!shown_) return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        shown_ = false;
    }

private:
    bool shown_ = false;
};

// Reads a line from the terminal without echoing it.
std::optional<std::string> AskPassword() {
    if (::isatty(STDIN_FILENO) == 0) return std::nullopt;
    const std::string prompt(rendo::app::msg::kPasswordPrompt);
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    termios old{};
    const bool canHide = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (canHide) {
        termios quiet = old;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (canHide) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    if (!read) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const rendo::app::TParsedArguments parsed = rendo::app::ParseExportArguments(args);
    if (parsed.Help) {
        std::cout << rendo::app::ExportUsage();
        return 0;
    }
    if (!parsed.Options) {
        std::cerr << "rendo-export: " << parsed.Error << "\n(rendo-export --help lists the options)\n";
        return rendo::app::kExitUsage;
    }

    // Before any other thread starts (the database client starts its own).
    const rendo::app::THeadlessOptions& options = *parsed.Options;
    std::optional<rendo::platform::TTerminationWatch> watch;
    const rendo::app::TOutputBefore before = rendo::app::OutputBeforeRun(options.Output);
    try {
        watch.emplace([&options, before](int signal) { return rendo::app::EndOnSignal(signal, options, before); });
    } catch (const std::exception& e) {
        std::cerr << "rendo-export: " << e.what() << "\n";
        return rendo::app::kExitFailed;
    }

    rendo::app::THeadlessEnvironment env;
    if (const char* password = std::getenv(rendo::app::kPasswordVariable)) {
        env.Password = password;
    } else if (std::optional<std::string> typed = AskPassword()) {
        env.Password = std::move(*typed);
    } else {
        rendo::db::Messages().Show(rendo::app::msg::kNoPassword, rendo::db::MsgIcon::Error, rendo::db::MsgButtons::Ok);
        return rendo::app::kExitUsage;
    }

    try {
        env.Executable = rendo::platform::ProgramFolder() / "rendo-export";
    } catch (const std::exception& e) {
        std::cerr << "rendo-export: " << e.what() << "\n";
        return rendo::app::kExitFailed;
    }
    TTerminalProgress progress;
    env.Progress = ::isatty(STDERR_FILENO) != 0 ? &progress : nullptr;
    env.Summary = &std::cout;
    env.Diagnostics = &std::cerr;
    return rendo::app::RunHeadlessExport(*parsed.Options, env);
}
