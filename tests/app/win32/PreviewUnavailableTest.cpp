// ctest-labels: unit
// ctest-without: file-view
// The Windows build has no file view: rendo-export --preview is refused at
// the start of the run with its reason and exit status 2, before anything is
// read or written, so a script never gets a file without the preview it asked for;
// so are --pdf and --pdf-dir (no painting there).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppMessages.h"
#include "app/HeadlessExport.h"
#include "db/MessageService.h"

namespace rendo::app {
namespace {

// Runs the headless export with options this build must refuse, and checks the exit status, the
// single message shown and the absence of output files. The message service is process-wide state
// reached through a pointer, so each run installs a Recorder of its own, calls RunHeadlessExport
// and takes the Recorder out again before checking what it holds.
class Recorder final : public db::IMessageService {
public:
    db::MsgAnswer Show(std::string_view text, db::MsgIcon icon, db::MsgButtons, std::string_view) override {
        // Copied into a string, because the view is only certain to be valid during this call and
        // the test reads the text after the run.
        shown.emplace_back(text);
        icons.push_back(icon);
        return db::MsgAnswer::Ok;
    }
    std::vector<std::string> shown;
    std::vector<db::MsgIcon> icons;
};

TEST(PreviewUnavailable, PreviewIsRefusedBeforeTheRunWithExitStatus2) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "rendo-preview-unavailable";
    // A leftover out.xml from an interrupted earlier run would fail the check at the end, so the
    // folder starts empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::vector<std::string> args = {"--dataset", (folder / "books").string(),   "--operator", "1",
                                           "--output",  (folder / "out.xml").string(), "--preview"};
    const TParsedArguments parsed = ParseExportArguments(args);
    // The parser accepts --preview; the refusal has to come from RunHeadlessExport.
    ASSERT_TRUE(parsed.Options) << parsed.Error;
    ASSERT_TRUE(parsed.Options->Preview);

    Recorder messages;
    db::SetMessageService(&messages);
    std::ostringstream summary, diagnostics;
    THeadlessEnvironment env;
    env.Summary = &summary;
    env.Diagnostics = &diagnostics;
    const int status = RunHeadlessExport(*parsed.Options, env);
    // Reset before the first check: a failing ASSERT returns at once, and the service would
    // otherwise keep pointing at the destroyed local Recorder.
    db::SetMessageService(nullptr);

    EXPECT_EQ(status, kExitFailed);
    // ASSERT rather than EXPECT, since the next lines index element 0.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], msg::kPreviewNotAvailable);
    EXPECT_EQ(messages.icons[0], db::MsgIcon::Error);
    EXPECT_EQ(summary.str(), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "out.xml"));
    std::filesystem::remove_all(folder);
}

TEST(PreviewUnavailable, PdfIsRefusedBeforeTheRunWithExitStatus2) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "rendo-pdf-unavailable";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // One run for a single dataset with --pdf, one for --all with --pdf-dir; both must end in the
    // same message.
    const std::vector<std::vector<std::string>> runs = {
        {"--dataset", (folder / "books").string(), "--operator", "1", "--output", (folder / "out.xml").string(),
         "--pdf", (folder / "out.pdf").string()},
        {"--all", "--operator", "1", "--output-dir", folder.string(), "--pdf-dir", folder.string()}};
    for (const std::vector<std::string>& args : runs) {
        const TParsedArguments parsed = ParseExportArguments(args);
        ASSERT_TRUE(parsed.Options) << parsed.Error;
        // New for each run, so the expected count of 1 is per run and not a running total.
        Recorder messages;
        db::SetMessageService(&messages);
        std::ostringstream summary, diagnostics;
        THeadlessEnvironment env;
        env.Summary = &summary;
        env.Diagnostics = &diagnostics;
        const int status = RunHeadlessExport(*parsed.Options, env);
        db::SetMessageService(nullptr);
        // The first argument, "--dataset" or "--all", tells which run failed.
        EXPECT_EQ(status, kExitFailed) << args[0];
        ASSERT_EQ(messages.shown.size(), 1u) << args[0];
        EXPECT_EQ(messages.shown[0], msg::kPdfNotAvailable);
        EXPECT_FALSE(std::filesystem::exists(folder / "out.xml"));
        EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf"));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace rendo::app
