/*
 * Runs the closing steps of an export in a fixed order: store the assignments, write the file
 * under a progress notice, save the settings, then turn the outcome into messages, a result code
 * and a decision to close. MakeIntermediateFile turns the errors a writer is expected to throw
 * into kMake codes, and RunFinish handles the rest, which is where the two rule sets part.
 */
#include "app/FinishStep.h"

#include <exception>
#include <new>
#include <string>

#include "app/AppMessages.h"
#include "app/ProgressService.h"
#include "app/Shell.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "export/DataExportError.h"
#include "export/XMLSaveDoc.h"

namespace rendo::app {
namespace {

// An exception the finish did not expect, as the application's error
// handler presents it. A file that could not be written (folder missing or
// read-only, disk full) is told in the writer's own words.
void ShowUnexpected(const std::exception& e) {
    // The writer's error arrives here as a plain std::exception, so its dynamic type decides which
    // of the two presentations is used.
    if (dynamic_cast<const exp::EXmlSaveDocError*>(&e) != nullptr) {
        db::Messages().Show(e.what(), db::MsgIcon::Error, db::MsgButtons::Ok);
        return;
    }
    db::TDM::ShowErrorDetail(msg::kUnexpected, e.what(), db::MsgIcon::Error);
}

}  // namespace

int MakeIntermediateFile(const std::function<void()>& writeFile, IProgressService& progress) {
    try {
        writeFile();
        return kMakeWritten;
    } catch (const ETieOutStopped&) {
        // ETieOutStopped is a std::runtime_error. Without this handler it would reach the
        // std::exception handler in RunFinish and count as unexpected.
        progress.Hide();
        return kMakeStopped;
    } catch (const exp::EDataExportError& e) {
        progress.Hide();
        const std::string text = e.Message() + "\r" + e.Where() + "\r";
        if (e.IsInformation()) {
            db::Messages().Show(text, db::MsgIcon::Information, db::MsgButtons::Ok);
            return kMakeStopped;
        }
        db::Messages().Show(text, db::MsgIcon::Error, db::MsgButtons::Ok);
        return kMakeFailed;
    }
}

TFinishOutcome RunFinish(TFinishRules rules, const TFinishSteps& steps, IProgressService& progress, bool hasCaller,
                         std::int32_t& resultCode) {
    const auto interrupted = [&](const std::exception& e) {
        progress.Hide();
        ShowUnexpected(e);
        // Returns before resultCode is touched, so the caller keeps the value it passed in.
        if (rules == TFinishRules::Wizard) return TFinishOutcome{kMakeInterrupted, false};
        db::Messages().Show(msg::kExportFailed, db::MsgIcon::Error, db::MsgButtons::Ok);
        resultCode = kResultFailed;
        return TFinishOutcome{kMakeFailed, true};
    };

    try {
        if (steps.WriteAssignments) steps.WriteAssignments();
    } catch (const std::bad_alloc&) {
        // Must stand before std::exception, its base class, which would otherwise turn running out
        // of memory into an ordinary outcome.
        throw;
    } catch (const std::exception& e) {
        return interrupted(e);
    }
    int result = kMakeFailed;
    {
        // The block bounds the notice: the scope object is destroyed before the switch below puts
        // up its closing message.
        TProgressScope scope(progress, msg::kProgressExportCaption, msg::kProgressExportText);
        try {
            result = MakeIntermediateFile(steps.WriteFile, progress);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            return interrupted(e);
        }
        // A failure here has been shown; the file stands as written.
        if (steps.SaveSettings && (rules == TFinishRules::Wizard || result == kMakeWritten)) steps.SaveSettings();
    }
    switch (result) {
        case kMakeWritten:
            if (!hasCaller) db::Messages().Show(msg::kExportDone, db::MsgIcon::Information, db::MsgButtons::Ok);
            resultCode = kResultWritten;
            return {result, true};
        case kMakeStopped: resultCode = kResultCancelled; return {result, false};
        default:
            // Comes as a second message, after the error text MakeIntermediateFile has already
            // shown.
            db::Messages().Show(msg::kExportFailed, db::MsgIcon::Error, db::MsgButtons::Ok);
            resultCode = kResultFailed;
            return {kMakeFailed, true};
    }
}

}  // namespace rendo::app
