// ctest-labels: unit
// The finish of the last page with scripted steps and services, under the
// wizard's and rendo-export's rules: whether the assignments go back into
// the dataset, whether the wizard closes, the result, the messages.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppMessages.h"
#include "app/FinishStep.h"
#include "app/ProgressService.h"
#include "app/Shell.h"
#include "db/MessageService.h"
#include "export/DataExportError.h"
#include "export/XMLSaveDoc.h"

namespace rendo::app {
namespace {

// Drives RunFinish with fakes in place of the real steps and services, so every outcome can be
// provoked without a dataset or a window. Each table row names a rule set and the point of
// failure; the scripted steps log their names and throw what the row asks for, while the two
// recorders catch messages and the progress notice. The test then compares call order, closing,
// outcome, result code and messages with the row. The message service is a pointer shared by the
// whole program, so it is set before RunFinish and reset to null before the local recorder is
// destroyed.
class Recorder final : public db::IMessageService {
public:
    db::MsgAnswer Show(std::string_view text, db::MsgIcon icon, db::MsgButtons, std::string_view) override {
        shown.push_back(std::string(icon == db::MsgIcon::Information ? "I "
                                    : icon == db::MsgIcon::Error     ? "E "
                                                                     : "? ") +
                        std::string(text.substr(0, text.find('\r'))));
        return db::MsgAnswer::Ok;
    }
    std::vector<std::string> shown;
};

class Progress final : public IProgressService {
public:
    void Show(std::string_view, std::string_view) noexcept override {
        showing = true;
        ++shows;
    }
    void Hide() noexcept override { showing = false; }
    bool showing = false;
    // Counts calls and is not lowered by Hide, so a test can still tell that the notice appeared
    // after it has gone.
    int shows = 0;
};

// What the scripted steps do.
enum class Step {
    Written,
    EquityMismatch,     // export error code 6
    Reserved,           // export error code 16
    AggregateFailed,    // export error code 1
    Unexpected,         // an exception the export does not report itself
    FileNotWritable,    // the writer cannot save the file
    AssignmentsFailed,  // the work file cannot be written before the export
    TieOutStopped,      // the tie-out kept the file back (its warning shown by the check)
};

// The first three fields are the input, the rest what RunFinish must produce.
struct Case {
    const char* name;
    TFinishRules rules;
    Step step;
    // Whether SaveSettings must be called.
    bool saved;
    bool closes;
    std::int32_t result;  // ResultCode afterwards; it is kResultCancelled before
    int make;
    // Compared whole and in order, so an extra, missing or swapped message fails the case.
    std::vector<std::string> shown;
};

const std::string kDone = "I 中間ファイルが作成されました。";
const std::string kFailed = "E 中間ファイルの作成に失敗しました。";
const std::string kUnexpected = "E 予期しないエラーが発生しました。";

// The two rule sets differ in the failing rows. After codes 6, 16 and 1 and after a tie-out stop
// the wizard still saves the settings; the script saves them only for a written file. An
// unexpected error leaves the wizard open with the result unchanged, but ends the script with
// kResultFailed and a second message, kFailed.
TEST(FinishStepTest, OrderAndResultByRules) {
    constexpr auto W = TFinishRules::Wizard;
    constexpr auto S = TFinishRules::Script;
    const Case cases[] = {
        {"wizard, written", W, Step::Written, true, true, kResultWritten, kMakeWritten, {kDone}},
        {"wizard, code 6", W, Step::EquityMismatch, true, false, kResultCancelled, kMakeStopped, {"I mismatch"}},
        {"wizard, code 16", W, Step::Reserved, true, false, kResultCancelled, kMakeStopped, {"I reserved"}},
        {"wizard, tie-out kept the file back", W, Step::TieOutStopped, true, false, kResultCancelled, kMakeStopped, {}},
        {"wizard, code 1", W, Step::AggregateFailed, true, true, kResultFailed, kMakeFailed, {"E aggregate", kFailed}},
        {"wizard, unexpected", W, Step::Unexpected, false, false, kResultCancelled, kMakeInterrupted, {kUnexpected}},
        {"wizard, file not writable",
         W,
         Step::FileNotWritable,
         false,
         false,
         kResultCancelled,
         kMakeInterrupted,
         {"E cannot save"}},
        {"wizard, work file not writable",
         W,
         Step::AssignmentsFailed,
         false,
         false,
         kResultCancelled,
         kMakeInterrupted,
         {kUnexpected}},
        {"script, written", S, Step::Written, true, true, kResultWritten, kMakeWritten, {kDone}},
        {"script, code 6", S, Step::EquityMismatch, false, false, kResultCancelled, kMakeStopped, {"I mismatch"}},
        {"script, code 16", S, Step::Reserved, false, false, kResultCancelled, kMakeStopped, {"I reserved"}},
        {"script, tie-out kept the file back",
         S,
         Step::TieOutStopped,
         false,
         false,
         kResultCancelled,
         kMakeStopped,
         {}},
        {"script, code 1", S, Step::AggregateFailed, false, true, kResultFailed, kMakeFailed, {"E aggregate", kFailed}},
        {"script, unexpected", S, Step::Unexpected, false, true, kResultFailed, kMakeFailed, {kUnexpected, kFailed}},
        {"script, file not writable",
         S,
         Step::FileNotWritable,
         false,
         true,
         kResultFailed,
         kMakeFailed,
         {"E cannot save", kFailed}},
        {"script, work file not writable",
         S,
         Step::AssignmentsFailed,
         false,
         true,
         kResultFailed,
         kMakeFailed,
         {kUnexpected, kFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder messages;
        db::SetMessageService(&messages);
        Progress progress;
        std::vector<std::string> order;
        TFinishSteps steps;
        steps.WriteAssignments = [&] {
            // Logged before the throw, so a failed attempt counts as a call too.
            order.push_back("assignments");
            if (c.step == Step::AssignmentsFailed) throw std::runtime_error("work file");
        };
        steps.WriteFile = [&] {
            order.push_back("file");
            EXPECT_TRUE(progress.showing) << "the export runs under its progress notice";
            switch (c.step) {
                case Step::EquityMismatch: throw exp::EDataExportError("mismatch", "", exp::kExportErrEquity);
                case Step::Reserved: throw exp::EDataExportError("reserved", "", exp::kExportErrReserved);
                case Step::AggregateFailed: throw exp::EDataExportError("aggregate", "", exp::kExportErrAggregate);
                case Step::Unexpected: throw std::logic_error("broken");
                case Step::FileNotWritable: throw exp::EXmlSaveDocError("cannot save");
                // Carries no text, and the rows for it expect no message from RunFinish either.
                case Step::TieOutStopped: throw ETieOutStopped();
                // Only Written should end here: if RunFinish went on after AssignmentsFailed, the
                // extra "file" in the log would fail the order check.
                default: break;
            }
        };
        steps.SaveSettings = [&] {
            order.push_back("settings");
            return true;
        };
        std::int32_t resultCode = kResultCancelled;

        // The false says that no caller started the wizard, which is why the written rows expect
        // kDone.
        const TFinishOutcome outcome = RunFinish(c.rules, steps, progress, false, resultCode);
        db::SetMessageService(nullptr);

        // Code 6 gives assignments, file, settings for the wizard, but assignments, file for the
        // script. Comparing the whole list also catches a step run twice.
        std::vector<std::string> expectedOrder = {"assignments"};
        if (c.step != Step::AssignmentsFailed) expectedOrder.push_back("file");
        if (c.saved) expectedOrder.push_back("settings");
        EXPECT_EQ(order, expectedOrder);
        EXPECT_EQ(outcome.CloseWizard, c.closes);
        EXPECT_EQ(outcome.Make, c.make);
        EXPECT_EQ(resultCode, c.result);
        EXPECT_EQ(messages.shown, c.shown);
        EXPECT_FALSE(progress.showing) << "the progress notice is hidden on every way out";
    }
}

// A program that started the wizard is told the result; the user is not.
TEST(FinishStepTest, WithACallerTheWrittenFileIsNotAnnounced) {
    Recorder messages;
    db::SetMessageService(&messages);
    Progress progress;
    TFinishSteps steps;
    // The other two steps stay unset, so this also requires RunFinish to cope without them.
    steps.WriteFile = [] {};
    // Starts from a value other than the expected one, so the check below proves that RunFinish
    // assigned it.
    std::int32_t resultCode = kResultFailed;
    const TFinishOutcome outcome = RunFinish(TFinishRules::Wizard, steps, progress, true, resultCode);
    db::SetMessageService(nullptr);
    EXPECT_EQ(outcome.Make, kMakeWritten);
    EXPECT_TRUE(outcome.CloseWizard);
    EXPECT_EQ(resultCode, kResultWritten);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(progress.shows, 1);
}

}  // namespace
}  // namespace rendo::app
