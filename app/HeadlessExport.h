#pragma once
// rendo-export: the wizard's road without a window, with the choices given
// on the command line. The options, their descriptions and the help text
// come from one table (app/ExportCommandLine.cpp; `rendo-export --help`).
// With --all or --datasets one run exports a whole group (app/GroupExport.h);
// what follows is the run of one dataset.
//
// Exit status: 0 the file was written; 1 stopped for the user to correct
// something (an information-class export error, an unassigned equity
// entry); 2 any failure (start-up refusal, logon, dataset refused, export
// failed); 64 a usage error. The output file is created or replaced only
// with status 0, and only then are the equity assignments used stored in
// the dataset (the finish under TFinishRules::Script, app/FinishStep.h).
// Before the file is written its statements are tied out (corptax/TieOut.h):
// a check that does not tie is a warning with its figures on stderr, and
// the file is written; with --strict nothing is written (an output file
// already there is left as it was) and the status is 1.
// SIGTERM, SIGHUP and SIGINT end a run with status 2: the
// dataset's state is set back to normal and the temporary files removed
// (EndOnSignal); once the output file is in place the run ends on its own
// instead, with the status of a written file. The signals are held from
// the program's first moment (rendo-export's main) to its end, so every way
// out is one of the statuses above. A later run removes what a killed run
// (kill -9) left: the temporary copies beside the output file, the
// remembered settings and the information file, the equity work file's in
// the private TEMP folder (and in a group's workers' folders in it), and
// the dataset's "in use" state when the run that set it has provably ended
// (app/DatasetState.h); --clear-state clears any other state left behind
// that the operator may clear.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/PdfOutput.h"
#include "app/PeriodArgument.h"
#include "app/ProgressService.h"

namespace rendo::app {

inline constexpr int kExitWritten = 0;
inline constexpr int kExitStopped = 1;
inline constexpr int kExitFailed = 2;
inline constexpr int kExitUsage = 64;

// The operator's data place in the server kinds, as the selection dialog
// reads it from the system settings.
inline constexpr std::string_view kDataPlaceKey = "サーバのデータの場所";

// The environment value that carries the operator's password.
inline constexpr const char* kPasswordVariable = "RENDO_OPERATOR_PASSWORD";

struct THeadlessOptions {
    std::string Dataset;                         // --dataset: the company dataset's folder
    std::string OperatorCode;                    // --operator: the code as typed at logon
    std::string Output;                          // --output: the intermediate file
    std::optional<std::string> SystemDir;        // --system-dir: folder of the system database
    std::string Host;                            // --host: empty = stand-alone
    std::optional<TPeriodArgument> Period;       // --period: cells, year, first-half or months
    std::optional<bool> TaxExcluded;             // --tax
    std::optional<std::string> AssignmentsFile;  // --assignments
    bool NoEquity = false;                       // --no-equity
    bool Quiet = false;                          // --quiet: no summary on stdout
    bool ClearState = false;                     // --clear-state: clear a state an abnormal end left
    bool Strict = false;                         // --strict: a tie-out that does not tie stops the run
    bool Preview = false;                        // --preview: the written file's statements as text
    std::string Pdf;                             // --pdf: the statements' PDF of a single run; empty: none
    std::string PdfDir;                          // --pdf-dir: a group run's PDFs; empty: none
    // A group run (app/GroupExport.h) in place of --dataset and --output:
    bool All = false;                         // --all: every dataset the selection offers
    std::optional<std::string> DatasetsFile;  // --datasets: the folders listed in a file
    std::string OutputDir;                    // --output-dir: one file per dataset
    std::optional<std::string> ReportFile;    // --report: the outcome of each dataset as CSV
    std::optional<int> Jobs;                  // --jobs: datasets exported at once (default GroupJobs())

    bool IsGroup() const { return All || DatasetsFile.has_value(); }

    friend bool operator==(const THeadlessOptions&, const THeadlessOptions&) = default;
};

struct TParsedArguments {
    std::optional<THeadlessOptions> Options;  // set when the arguments are usable
    bool Help = false;                        // --help was asked for
    std::string Error;                        // what is wrong, when neither
};

// Reads the arguments after the program name ("--opt value" or
// "--opt=value"; a repeated option takes its last value). Never throws
// apart from std::bad_alloc.
TParsedArguments ParseExportArguments(const std::vector<std::string>& args);

// The help text: the synopsis, one line per option, the password and the
// exit status.
std::string ExportUsage();

// What the program around the road provides.
struct THeadlessEnvironment {
    std::filesystem::path Executable;  // AppInfo.ini is read from beside it
    std::string Password;              // the operator's password
    std::ostream* Summary = nullptr;   // where the summary goes (stdout)
    // Where --preview shows the written file while the summary has stdout
    // (stderr); with --quiet the preview goes to Summary.
    std::ostream* Diagnostics = nullptr;
    IProgressService* Progress = nullptr;  // nullptr: no progress notices
    // Paints the statements' PDF (--pdf, --pdf-dir); nullptr where the
    // program has no painting, which refuses those options.
    IPdfService* Pdf = nullptr;
};

// The output file as it stood before the run: a different file there later
// (another inode, or one where there was none) is the run's written file.
struct TOutputBefore {
    bool Existed = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
};
TOutputBefore OutputBeforeRun(const std::filesystem::path& output) noexcept;

// The end on a termination signal (platform/TerminationSignals.h): the
// dataset's "in use" state of this run back to normal, the temporary files
// of `options` removed, the interruption shown; gives the exit status 2.
// When the output file is already in place (compared with `before`), only
// says so and gives platform::kCarryOn: the run ends on its own with its
// file. Runs on the watch's thread while the road may still be running.
int EndOnSignal(int signal, const THeadlessOptions& options, const TOutputBefore& before) noexcept;

class TRendoShell;

// The steps a single run and a group run share. StartAndLogOn: start-up and
// the logon with the options' server, operator and the environment's
// password; false after a refusal (shown). ExportOneDataset: the road from
// the selection of `folder` to the finish writing `output` (an absolute
// path), the summary on env.Summary when `showSummary`; gives the exit
// status. RemoveRunTemporaries: what a killed run may have left beside
// `output` and in the private TEMP folder. Throw only std::bad_alloc.
bool StartAndLogOn(TRendoShell& shell, const THeadlessOptions& options, const THeadlessEnvironment& environment);
// `pdf`: the statements' PDF the run writes after the file, refused like
// `output` when it names a file of the run (checked with the output).
int ExportOneDataset(TRendoShell& shell, const THeadlessOptions& options, const THeadlessEnvironment& environment,
                     const std::string& folder, const std::filesystem::path& output, bool showSummary,
                     const std::optional<std::filesystem::path>& pdf = std::nullopt);
// After a written file: its statements read back once (what went out), shown
// as text on `preview` (nullptr: not shown) and painted as the PDF `pdf`
// (environment.Pdf). Gives kExitWritten, or kExitFailed when the PDF could
// not be written (said why; the file stays written).
// True when the environment can paint the PDF; else says so (kPdfNotAvailable).
bool PdfAvailable(const THeadlessEnvironment& environment);
int ShowAndPrintWrittenFile(const std::filesystem::path& output, std::ostream* preview,
                            const std::optional<std::filesystem::path>& pdf, const THeadlessEnvironment& environment);
void RemoveRunTemporaries(const std::filesystem::path& output) noexcept;

// The folders of every dataset of the data list (the folder opened and the
// one registered, members too), read once a run. Nothing before the logon.
std::vector<std::string> DataListFolders(TRendoShell& shell);

// What a file the run writes (`target`: the output, the report) must not
// be: the files of the run (OutputGuard.h) for the dataset `folder` and the
// open one, every database and information file of the system folder, the
// database and information file of every dataset of the list (read only
// when `target` is there or has one of their names), the --datasets list,
// the report and the statement trace.
std::vector<std::filesystem::path> ProtectedFiles(TRendoShell& shell, const THeadlessOptions& options,
                                                  const THeadlessEnvironment& environment, const std::string& folder,
                                                  const std::filesystem::path& target);

// Walks the road and gives the exit status. Messages go through the
// process's message service. Throws only std::bad_alloc.
int RunHeadlessExport(const THeadlessOptions& options, const THeadlessEnvironment& environment);

}  // namespace rendo::app
