// rendo: the wizard. Without an argument the user also chooses the output
// file; with one argument "window,message,parameter,file" another program
// started it and learns the result (app/ui/CallerNotice.h). The exit status
// is the result code: 0 written, 1 cancelled, 2 failed or refused.

#include <QApplication>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/AppMessages.h"
#include "app/Caller.h"
#include "app/InstanceGuard.h"
#include "app/ui/CallerNotice.h"
#include "app/ui/Look.h"
#include "app/ui/QtMessageService.h"
#include "app/ui/RendoForm.h"
#include "app/ui/WizardTermination.h"
#include "db/MessageService.h"
#include "platform/SpecialFolders.h"
#include "print/StatementPages.h"
#include "platform/TerminationSignals.h"

namespace {

using rendo::app::kResultFailed;

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Sends the end message to a caller on every way out once the start
// message went: the caller enables itself again.
// The end on a termination signal runs on the watch's thread: one lock
// for both ends.
class TCallerEnd {
public:
    void Arm(const rendo::app::TCallerArgument& caller) {
        const std::lock_guard lock(mutex_);
        notice_.emplace(caller);
        notice_->Started();
    }
    void End(std::int32_t result) {
        const std::lock_guard lock(mutex_);
        if (notice_) notice_->Ended(result);
    }
    ~TCallerEnd() { End(kResultFailed); }

private:
    std::mutex mutex_;
    std::optional<rendo::ui::TCallerNotice> notice_;
};

}  // namespace

int main(int argc, char** argv) {
    // A logout or a shutdown ends the wizard as it ends rendo-export: the
    // dataset's state back to normal, 2 to the caller. Watched before any
    // other thread starts (Qt's, the database client's), so that every
    // thread leaves the signals to the watch.
    TCallerEnd callerEnd;
    std::optional<rendo::platform::TTerminationWatch> watch;
    try {
        watch.emplace([&callerEnd](int signal) {
            return rendo::ui::EndWizardOnSignal(signal, [&callerEnd](std::int32_t result) { callerEnd.End(result); });
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rendo: %s\n", e.what());
    }

    // Answered without a window (and without a display).
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("rendo %s\n", RENDO_VERSION);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::printf(
            "Usage: rendo [CALLER]\n"
            "The wizard that writes the intermediate file of one company dataset, page by page.\n\n"
            "Without an argument the user also chooses the output file. CALLER is\n"
            "\"window,message,parameter,file\" when another program starts the wizard and\n"
            "learns its result.\n\n"
            "Options:\n"
            "  --help     print this help and exit\n"
            "  --version  print the version and exit\n\n"
            "Exit status: 0 written, 1 cancelled, 2 failed or refused.\n");
        return 0;
    }
    QApplication app(argc, argv);
    // The pages' font from beside the programs where the system has none
    // (Windows), before the look chooses the windows' font among those.
    rendo::print::RegisterPageFont();
    rendo::ui::ApplyLook(app);
    rendo::ui::SetApplicationTitle(app, Q(rendo::app::msg::kApplicationTitle));
    rendo::ui::TQtMessageService messages;
    rendo::db::SetMessageService(&messages);
    struct TRestore {
        ~TRestore() { rendo::db::SetMessageService(nullptr); }
    } restore;
    const auto error = [](std::string_view text) {
        rendo::db::Messages().Show(text, rendo::db::MsgIcon::Error, rendo::db::MsgButtons::Ok);
        return kResultFailed;
    };

    // The command line: nothing, or the caller's one argument.
    const QStringList args = QApplication::arguments();
    if (args.size() > 2) return error(rendo::app::msg::kBadArguments);
    std::optional<rendo::app::TCallerArgument> caller;
    if (args.size() == 2) {
        caller = rendo::app::ParseCallerArgument(args[1].toStdString());
        if (!caller) return error(rendo::app::msg::kBadArguments);
    }

    const std::optional<rendo::platform::TInstanceLock> guard = rendo::app::AcquireInstanceGuard();
    if (!guard) return kResultFailed;

    if (caller) callerEnd.Arm(*caller);

    auto form = std::make_unique<rendo::ui::TRendoForm>();
    rendo::app::TRendoShell& shell = form->Shell();
    if (caller) {
        shell.HasCaller = true;
        shell.CallerParam = caller->Param;
        shell.CallerExportFile = caller->ExportFile;
    }
    std::filesystem::path executable;
    try {
        executable = rendo::platform::ProgramFolder() / "rendo";
    } catch (const std::exception& e) {
        return error(e.what());
    }
    if (!form->Build(executable)) return kResultFailed;

    form->show();
    app.exec();
    const std::int32_t result = shell.ResultCode;
    form.reset();  // closes what is open, writes Miratos.ini
    callerEnd.End(result);
    return result;
}
