// rendo-export: writes the intermediate file without a window. The options
// are listed by --help (app/ExportCommandLine.cpp); the exit status is in
// app/HeadlessExport.h.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/AppMessages.h"
#include "platform/OsCalls.h"
#include "app/HeadlessExport.h"
#include "db/MessageService.h"
#include "db/fb/ClientLibrary.h"
#include "platform/SpecialFolders.h"
#include "platform/TerminationSignals.h"
#ifdef RENDO_WITH_PDF_MODULE
#include "app/PdfModule.h"
#endif

namespace {

// Reads a line from the terminal without echoing it.
std::optional<std::string> AskPassword() {
    if (!rendo::platform::StdinIsTerminal()) return std::nullopt;
    const std::string prompt(rendo::app::msg::kPasswordPrompt);
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    std::optional<std::string> read = rendo::platform::ReadLineUnechoed();
    if (!read) return std::nullopt;
    std::string& line = *read;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A stop request from the program's first moment on is held for the watch
// (made first in main), so that every way out ends with a status of the
// program's own, never by the signal.
const bool kSignalsHeld = (rendo::platform::BlockTerminationSignals(), true);

// What the end on a signal needs to know of the run, once it is known.
struct TSignalContext {
    rendo::app::THeadlessOptions Options;
    rendo::app::TOutputBefore Before;
};

}  // namespace

int main(int argc, char** argv) {
    (void)kSignalsHeld;
    // Before any other thread starts (the database client starts its own).
    // Until the options are read a signal ends the run with status 2, when
    // nothing has been touched yet.
    const TSignalContext none;
    TSignalContext known;
    std::atomic<const TSignalContext*> context{&none};
    std::optional<rendo::platform::TTerminationWatch> watch;
    try {
        watch.emplace([&context](int signal) {
            const TSignalContext* c = context.load();
            return rendo::app::EndOnSignal(signal, c->Options, c->Before);
        });
    } catch (const std::exception& e) {
        std::cerr << "rendo-export: " << e.what() << "\n";
        return rendo::app::kExitFailed;
    }

    // Folder and file names arrive whole whatever the system's code page.
    const std::vector<std::string> all = rendo::platform::Utf8Arguments(argc, argv);
    const std::vector<std::string> args(all.begin() + 1, all.end());
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "rendo-export " << RENDO_VERSION << "\n";
        return 0;
    }
    const rendo::app::TParsedArguments parsed = rendo::app::ParseExportArguments(args);
    if (parsed.Help) {
        std::cout << rendo::app::ExportUsage();
        return 0;
    }
    if (!parsed.Options) {
        std::cerr << "rendo-export: " << parsed.Error << "\n(rendo-export --help lists the options)\n";
        return rendo::app::kExitUsage;
    }

    rendo::app::THeadlessEnvironment env;
#ifdef RENDO_WITH_PDF_MODULE
    // --pdf and --pdf-dir: the pages painted as the preview window prints
    // them, by the module beside the program, loaded now (after the watch:
    // the painting's threads, if any, leave the signals to it), before
    // anything is read or written. Without them the module is never touched.
    std::optional<rendo::app::TPdfModule> pdf;
    if (!parsed.Options->Pdf.empty() || !parsed.Options->PdfDir.empty()) {
        try {
            pdf.emplace(rendo::platform::ProgramFolder());
        } catch (const std::exception& e) {
            rendo::db::Messages().Show(e.what(), rendo::db::MsgIcon::Error, rendo::db::MsgButtons::Ok);
            return rendo::app::kExitFailed;
        }
        env.Pdf = &*pdf;
    }
#endif

    // The Firebird client is loaded at run time on Windows: without it
    // nothing can be read, and nothing has been touched yet.
    try {
        rendo::db::fb::ClientLibrary();
    } catch (const rendo::db::fb::EClientLibraryMissing& e) {
        rendo::db::Messages().Show(e.what(), rendo::db::MsgIcon::Error, rendo::db::MsgButtons::Ok);
        return rendo::app::kExitFailed;
    }

    known.Options = *parsed.Options;
    known.Before = rendo::app::OutputBeforeRun(rendo::platform::PathFromUtf8(known.Options.Output));
    context.store(&known);

    if (std::optional<std::string> password = rendo::platform::EnvironmentVariable(rendo::app::kPasswordVariable)) {
        env.Password = std::move(*password);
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
    // Nothing when stderr goes to a file or a pipe.
    rendo::app::TTerminalProgress progress(stderr);
    env.Progress = rendo::platform::StderrIsTerminal() ? &progress : nullptr;
    env.Summary = &std::cout;
    env.Diagnostics = &std::cerr;
    return rendo::app::RunHeadlessExport(*parsed.Options, env);
}
