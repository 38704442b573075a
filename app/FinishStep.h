#pragma once
// The finish of the wizard's last page in its order, apart from the shell's
// objects: the page's assignments into the work file, the progress notice,
// the intermediate file written, the assignments stored back into the
// dataset, the result. The window and rendo-export share it; they differ in
// two rules, chosen by TFinishRules:
//
//   outcome of the export      Wizard                        Script
//   written                    saved, closes, result 0       saved, result 0
//   export error code 6 / 16   saved, stays open, result 1   not saved, result 1
//   any other code             saved, closes, result 2       not saved, result 2
//   unexpected exception       not saved, stays open,        not saved, result 2
//                              result unchanged
//
// ("saved": SaveRendoSettings runs). The wizard stores the page's choices
// whatever became of the export, and an exception it did not expect leaves
// it open, so that the user can correct and finish again. A script changes
// the dataset's stored assignments only together with a written file, so
// that a run that stopped leaves the next run where this one started, and
// it must end with a result whatever happens.

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace rendo::app {

class IProgressService;

enum class TFinishRules { Wizard, Script };

// Thrown by a WriteFile that leaves the file unwritten because its tie-out
// did not tie (the warning has been shown): the finish counts the export
// as stopped for a correction.
class ETieOutStopped : public std::runtime_error {
public:
    ETieOutStopped() : std::runtime_error("the intermediate file was not written: its tie-out did not tie") {}
};

// The steps the finish runs, given by the shell (TRendoShell::Finish) or by
// a test.
struct TFinishSteps {
    // The page's assignments into the work file; empty for kinds without the
    // equity page. Throws on failure.
    std::function<void()> WriteAssignments;
    // Writes the intermediate file. Throws exp::EDataExportError for a
    // failure the export reports, ETieOutStopped for a file its tie-out
    // kept back; anything else counts as unexpected.
    std::function<void()> WriteFile;
    // The work file's assignments into the dataset (SaveRendoSettings, which
    // shows its own failure); empty for kinds without the equity page.
    std::function<bool()> SaveSettings;
};

struct TFinishOutcome {
    // kMakeWritten, kMakeStopped, kMakeFailed, or kMakeInterrupted when an
    // unexpected exception left the wizard open (wizard rules only).
    int Make = 0;
    // The wizard closes and reports ResultCode (written or failed).
    bool CloseWizard = false;
};

// Runs the finish with `steps` under `rules`; every message goes through
// the message service, the export's progress notice through `progress` and
// is hidden on every way out. `resultCode` is set as the table above says
// (left alone when the wizard stays open after an unexpected exception).
// Without `hasCaller` a written file is announced. Throws only
// std::bad_alloc.
TFinishOutcome RunFinish(TFinishRules rules, const TFinishSteps& steps, IProgressService& progress, bool hasCaller,
                         std::int32_t& resultCode);

// The export of the finish: `writeFile`, and an export error shown (codes 6
// and 16 as information, any other as an error) with the progress notice
// hidden first. Returns kMakeWritten, kMakeStopped (also for
// ETieOutStopped, whose warning has been shown) or kMakeFailed. Throws
// whatever `writeFile` throws apart from exp::EDataExportError and
// ETieOutStopped.
int MakeIntermediateFile(const std::function<void()>& writeFile, IProgressService& progress);

}  // namespace rendo::app
