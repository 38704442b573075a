// rendo-export's command line: one option table gives the parsing and the
// help text.

#include <CLI/CLI.hpp>

#include <functional>
#include <sstream>
#include <utility>

#include "app/HeadlessExport.h"

namespace rendo::app {
namespace {

constexpr const char* kPasswordRefusal =
    "the password is never taken from the command line; set RENDO_OPERATOR_PASSWORD";

// A validator that refuses a value with `message` (shown after the option's
// name).
std::function<void(const std::string&)> Refuse(std::function<bool(const std::string&)> good, std::string message) {
    // The closure owns the predicate and the message, because CLI11 calls it during the parse,
    // long after Refuse has returned.
    return [good = std::move(good), message = std::move(message)](const std::string& value) {
        if (!good(value)) throw CLI::ValidationError(message);
    };
}

bool NotEmpty(const std::string& value) { return !value.empty(); }

// The option table. Values land in `o`; --period and --tax are read into
// the texts given and checked as they are read.
void DescribeOptions(CLI::App& app, THeadlessOptions& o, std::string& period, std::string& tax, std::string& systemDir,
                     std::string& assignments, std::string& datasets, std::string& report, int& jobs) {
    // An option copies the parser's defaults at the moment it is added, so the defaults below have
    // to be set before the first add_option; an option added ahead of them would keep CLI11's own
    // rule for repeats.
    app.description(
        "Writes the intermediate file of one company dataset, or of every dataset of a group, as the wizard does, "
        "without a window.");
    // A repeated option takes its last value; a flag takes no value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)->disable_flag_override();
    app.get_formatter()->column_width(30);

    // Not marked as required here, since --all or --datasets can take its place; GroupRuleError
    // asks for one of the three after the parse.
    app.add_option("--dataset", o.Dataset, "the company dataset's folder (the folder that holds its xracc.fdb)")
        ->type_name("DIR")
        ->each(Refuse(NotEmpty, "needs a folder"));
    app.add_flag("--all", o.All,
                 "every dataset the data selection offers the operator (corporations and medical corporations of the "
                 "required version); one file each in --output-dir");
    // Read into a text of the caller's instead of into `o`, whose field is optional: the caller
    // fills that field when the option was given, so that absent stays distinct from given.
    app.add_option("--datasets", datasets, "a file listing dataset folders, one a line; one file each in --output-dir")
        ->type_name("FILE")
        ->each(Refuse(NotEmpty, "needs a file"));
    // Single and group runs both need the operator, so the parser itself can demand it; a missing
    // code is reported before GroupRuleError is reached.
    app.add_option("--operator", o.OperatorCode, "the operator's code, as typed at logon")
        ->type_name("CODE")
        ->required()
        ->each(Refuse(NotEmpty, "needs a code"));
    app.add_option("--output", o.Output, "the intermediate file to write (replaced only when the run succeeds)")
        ->type_name("FILE")
        ->each(Refuse(NotEmpty, "needs a file"));
    app.add_option("--output-dir", o.OutputDir,
                   "with --all or --datasets: the folder of the files, each named from the dataset code and the "
                   "company name")
        ->type_name("DIR")
        ->each(Refuse(NotEmpty, "needs a folder"));
    app.add_option("--report", report, "with --all or --datasets: the outcome of each dataset as CSV (UTF-8)")
        ->type_name("FILE")
        ->each(Refuse(NotEmpty, "needs a file"));
    // Both ends of the range are allowed: 1 and 64 pass, 0 and 65 are refused. The default named
    // in the help is not set here; without the option, the Jobs field of the options is left
    // untouched.
    app.add_option("--jobs", jobs,
                   "with --all or --datasets: the datasets exported at the same time (default: the number of "
                   "cores, at most 4)")
        ->type_name("N")
        ->check(CLI::Range(1, 64));
    app.add_option("--system-dir", systemDir,
                   "folder of the system database (xraccdef.fdb); default: the installation's server settings")
        ->type_name("DIR")
        ->each(Refuse(NotEmpty, "needs a folder"));
    // No NotEmpty check here, unlike the folder and file options, because an empty host has a
    // meaning of its own.
    app.add_option("--host", o.Host, "database server's host; empty or absent: stand-alone on this machine")
        ->type_name("HOST");
    app.add_option("--period", period,
                   "the months to calculate: FIRST-LAST period cells 0-15 (months 0-2,4-6,8-10,12-14; "
                   "adjustments 3,7,11; year-end closing 15), year, first-half, or months 2023-04..2024-03; "
                   "default: the whole year")
        ->type_name("PERIOD")
        ->each([&o](const std::string& value) {
            std::string error;
            // The result goes straight into the options, so --period needs no step after the parse
            // as --tax does. On a refusal the parser's message is the reason ParsePeriodArgument
            // put into `error`. The closure keeps a reference to `o`, which therefore has to live
            // until the parse is over.
            o.Period = ParsePeriodArgument(value, error);
            if (!o.Period) throw CLI::ValidationError(error);
        });
    // Just these two exact words pass, which lets the caller test for "excluded" and take the rest
    // as included.
    app.add_option("--tax", tax, "amounts including or excluding consumption tax; default: the dataset's setting")
        ->type_name("included|excluded")
        ->each(Refuse([](const std::string& v) { return v == "included" || v == "excluded"; }, "included or excluded"));
    app.add_option("--assignments", assignments,
                   "equity-statement assignments to use in place of those stored in the dataset")
        ->type_name("FILE")
        ->each(Refuse(NotEmpty, "needs a file"));
    app.add_flag("--no-equity", o.NoEquity, "leave the statement of changes in equity out of the file");
    app.add_flag("--quiet", o.Quiet, "print no summary on standard output");
    app.add_flag("--strict", o.Strict,
                 "when the file's statements do not tie out (total assets against liabilities and net assets, "
                 "net income, equity closings, product cost), write nothing and exit 1 instead of warning");
    app.add_flag("--preview", o.Preview,
                 "after writing, show the file's statements as text (on standard output with --quiet, "
                 "else on standard error)");
    app.add_option("--pdf", o.Pdf,
                   "with --dataset: also write the file's statements as a PDF (A4) to FILE; a PDF that cannot be "
                   "written gives exit status 2, the file staying written")
        ->type_name("FILE")
        ->each(Refuse(NotEmpty, "needs a file"));
    app.add_option("--pdf-dir", o.PdfDir,
                   "with --all or --datasets: also write each file's statements as a PDF in DIR, named as the file "
                   "with .pdf")
        ->type_name("DIR")
        ->each(Refuse(NotEmpty, "needs a folder"));
    app.add_flag("--clear-state", o.ClearState,
                 "clear a state (in use, ...) that an abnormal end left on the dataset, when nobody has it open");
    // Answered by the program before the options are read.
    app.add_flag_function(
        "--version", [](std::int64_t) {}, "print the version and exit");
    // The exit statuses here are fixed text, so a change to what the program returns has to be
    // repeated by hand.
    app.footer(
        "The operator's password comes from RENDO_OPERATOR_PASSWORD, or is asked for on the terminal;\n"
        "it is never taken from the command line.\n"
        "Before writing, the statements are tied out; a check that does not tie is a warning on\n"
        "standard error with its figures (with --strict: nothing written, exit status 1).\n"
        "Exit status: 0 written, 1 stopped for correction, 2 failed, 64 usage error; with --all or\n"
        "--datasets: 0 every file written, 1 some stopped for correction, 2 any failed.");
}

// What a single or group run needs and refuses, once the options are read;
// empty when they fit together.
std::string GroupRuleError(const THeadlessOptions& o, bool dataset, bool output, bool outputDir) {
    // Counts how many of the three sources were given: --dataset with --all makes 2 and is
    // refused. A count of 0 passes here and is caught below as a missing dataset.
    if (static_cast<int>(dataset) + static_cast<int>(o.All) + static_cast<int>(o.DatasetsFile.has_value()) > 1)
        return "--dataset, --all and --datasets exclude each other";
    // Stands before the split into single and group runs, so that giving both gets the same answer
    // in either kind.
    if (output && outputDir) return "--output and --output-dir exclude each other";
    if (!o.IsGroup()) {
        // An empty folder means the option is absent, since the parser has already refused
        // --dataset with an empty value. The same holds for the --pdf and --pdf-dir tests below.
        if (o.Dataset.empty()) return "--dataset, --all or --datasets is required";
        if (!output) return "--output is required";
        if (outputDir || o.ReportFile) return "--output-dir and --report go with --all or --datasets";
        if (o.Jobs) return "--jobs goes with --all or --datasets";
        if (!o.PdfDir.empty()) return "--pdf-dir goes with --all or --datasets (a single run takes --pdf)";
        return {};
    }
    // The pair was excluded above, so a group run that gets past this line has no --output that
    // would be silently ignored.
    if (!outputDir) return "--output-dir is required with --all or --datasets";
    // Assignments belong to one company; the preview to one file.
    if (o.AssignmentsFile) return "--assignments goes with --dataset only";
    if (o.Preview) return "--preview goes with --dataset only";
    if (!o.Pdf.empty()) return "--pdf goes with --dataset only (a group run takes --pdf-dir)";
    return {};
}

}  // namespace

// Ends in one of three ways: Help is set, Error holds a text, or Options is filled. Options comes
// last, after the parse and the rules for single and group runs have both passed, so a caller does
// not receive half-checked options.
TParsedArguments ParseExportArguments(const std::vector<std::string>& args) {
    TParsedArguments result;
    // Both spellings count: the bare word with its value in the next argument, and the form joined
    // by "=". The prefix test includes the "=", so a longer name such as --password-file is left
    // for the parser to judge.
    for (const std::string& arg : args) {
        // Refused wherever it stands, before any other complaint and without
        // repeating the value: a password on a command line is visible to
        // every user of the machine.
        if (arg == "--password" || arg.rfind("--password=", 0) == 0) {
            result.Error = kPasswordRefusal;
            return result;
        }
    }
    THeadlessOptions o;
    std::string period, tax, systemDir, assignments, datasets, report;
    // A start value for the variable the parser binds; it reaches the options solely when --jobs
    // was given.
    int jobs = 1;
    // The parser keeps references to the variables above, so they are declared first and outlive
    // it.
    CLI::App app("", "rendo-export");
    DescribeOptions(app, o, period, tax, systemDir, assignments, datasets, report, jobs);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // Fills the bound variables and runs the value checks. A refusal from Refuse or from the
        // --period closure is a ValidationError, which is a ParseError, so it ends in the second
        // handler with its text as the Error.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp also derives from ParseError, so its handler has to stand first; in the
        // other order --help would come back as an error.
        result.Help = true;
        return result;
    } catch (const CLI::ParseError& e) {
        result.Error = e.what();
        return result;
    }
    // The number of times an option was given decides, not its text, so an absent one leaves its
    // optional field empty. For example, without --tax the field stays unset and the dataset's own
    // setting can apply; reading the empty text instead would force "included".
    if (app.count("--system-dir") > 0) o.SystemDir = systemDir;
    if (app.count("--tax") > 0) o.TaxExcluded = tax == "excluded";
    if (app.count("--assignments") > 0) o.AssignmentsFile = assignments;
    if (app.count("--datasets") > 0) o.DatasetsFile = datasets;
    if (app.count("--report") > 0) o.ReportFile = report;
    if (app.count("--jobs") > 0) o.Jobs = jobs;
    // Has to follow the assignments above, because the rules read DatasetsFile, ReportFile, Jobs
    // and AssignmentsFile from the options. Presence is passed separately for the three plain
    // texts.
    result.Error =
        GroupRuleError(o, app.count("--dataset") > 0, app.count("--output") > 0, app.count("--output-dir") > 0);
    if (!result.Error.empty()) return result;
    result.Options = std::move(o);
    return result;
}

// Builds the same option table as the parse, so the help cannot differ from what is accepted.
// Nothing is parsed here; the variables exist because the table needs something to bind to.
std::string ExportUsage() {
    THeadlessOptions o;
    std::string period, tax, systemDir, assignments, datasets, report;
    int jobs = 1;
    CLI::App app("", "rendo-export");
    DescribeOptions(app, o, period, tax, systemDir, assignments, datasets, report, jobs);
    return app.help();
}

}  // namespace rendo::app
