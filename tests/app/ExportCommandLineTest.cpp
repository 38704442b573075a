// rendo-export's command line: each option read into the run's choices,
// "--opt=value", the help, the refused password and the usage errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/HeadlessExport.h"

namespace rendo::app {
namespace {

// The three options every run needs, then `more`.
std::vector<std::string> Required(std::vector<std::string> more = {}) {
    // `more` goes last, so an option in it that repeats one of these three comes later on the
    // command line and can override it.
    std::vector<std::string> args = {"--dataset", "books/0001", "--operator", "10", "--output", "out/rc.xml"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// What parsing Required() must give. The three values are the same as there and have to be changed
// together; every other field keeps the default of THeadlessOptions.
THeadlessOptions RequiredOptions() {
    THeadlessOptions o;
    o.Dataset = "books/0001";
    o.OperatorCode = "10";
    o.Output = "out/rc.xml";
    return o;
}

// Uses the program's own period parser, so the cases below check that --period hands its text on
// and stores the result, not which cells or months the text means. Text the parser refuses throws,
// which fails the test with the parser's message.
TPeriodArgument Period(std::string_view text) {
    std::string error;
    const std::optional<TPeriodArgument> p = ParsePeriodArgument(text, error);
    if (!p) throw std::logic_error(error);
    return *p;
}

// `expect` sets just the fields in which the case differs from RequiredOptions(). An empty one
// therefore says that the arguments leave the defaults as they are, as an empty --host must.
struct Accepted {
    const char* name;
    std::vector<std::string> args;
    std::function<void(THeadlessOptions&)> expect;  // applied to RequiredOptions()
};

// Each case compares the whole options object, so an option that also changes a field it has no
// business with fails as well as one that is not read.
TEST(ExportCommandLineTest, EachOptionIsRead) {
    const Accepted cases[] = {
        {"the required three", Required(), [](THeadlessOptions&) {}},
        {"--opt=value",
         {"--dataset=books/0001", "--operator=10", "--output=out/rc.xml", "--period=4-7"},
         [](THeadlessOptions& o) { o.Period = Period("4-7"); }},
        {"order is free",
         {"--output", "out/rc.xml", "--quiet", "--operator", "10", "--dataset", "books/0001"},
         [](THeadlessOptions& o) { o.Quiet = true; }},
        {"--system-dir", Required({"--system-dir", "/srv/data"}),
         [](THeadlessOptions& o) { o.SystemDir = "/srv/data"; }},
        {"--host", Required({"--host", "db1/3051"}), [](THeadlessOptions& o) { o.Host = "db1/3051"; }},
        {"--host empty is stand-alone", Required({"--host", ""}), [](THeadlessOptions&) {}},
        {"--period cells", Required({"--period", "0-15"}), [](THeadlessOptions& o) { o.Period = Period("0-15"); }},
        {"--period year", Required({"--period", "year"}), [](THeadlessOptions& o) { o.Period = Period("year"); }},
        {"--period months", Required({"--period", "2023-04..2024-03"}),
         [](THeadlessOptions& o) { o.Period = Period("2023-04..2024-03"); }},
        {"--tax included", Required({"--tax", "included"}), [](THeadlessOptions& o) { o.TaxExcluded = false; }},
        {"--tax excluded", Required({"--tax=excluded"}), [](THeadlessOptions& o) { o.TaxExcluded = true; }},
        {"--assignments", Required({"--assignments", "a.ini"}),
         [](THeadlessOptions& o) { o.AssignmentsFile = "a.ini"; }},
        {"the flags", Required({"--no-equity", "--quiet", "--clear-state", "--strict"}),
         [](THeadlessOptions& o) {
             o.NoEquity = true;
             o.Quiet = true;
             o.ClearState = true;
             o.Strict = true;
         }},
        {"a repeated option takes the last value",
         Required({"--output", "other.xml", "--period", "0-3", "--period", "4-7"}),
         [](THeadlessOptions& o) {
             // Required() has already given --output as out/rc.xml, and the case gives --period
             // twice; other.xml and 4-7 stand last and win.
             o.Output = "other.xml";
             o.Period = Period("4-7");
         }},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        const TParsedArguments parsed = ParseExportArguments(c.args);
        // Has to stop the test here, since the comparison below dereferences Options.
        ASSERT_TRUE(parsed.Options.has_value()) << parsed.Error;
        EXPECT_FALSE(parsed.Help);
        THeadlessOptions expected = RequiredOptions();
        c.expect(expected);
        EXPECT_TRUE(*parsed.Options == expected);
    }
}

// A refused command line leaves Options empty and is not taken for a request for help; the error
// must contain the given part, so the rest of its wording may change freely.
TEST(ExportCommandLineTest, UsageErrorsSayWhatIsWrong) {
    struct Refused {
        const char* name;
        std::vector<std::string> args;
        const char* message;  // a part of the error
    };
    // Several cases sit just past what EachOptionIsRead accepts: 0-16 goes one cell beyond the
    // accepted 0-15, and --host with nothing after it is refused although --host with an empty
    // value is allowed. An empty value is no such choice for --dataset, --output or --system-dir.
    const Refused cases[] = {
        {"nothing", {}, "--operator is required"},
        {"no dataset", {"--operator", "10", "--output", "o.xml"}, "--dataset, --all or --datasets is required"},
        {"no operator", {"--dataset", "d", "--output", "o.xml"}, "--operator is required"},
        {"no output", {"--dataset", "d", "--operator", "10"}, "--output is required"},
        {"unknown option", Required({"--verbose"}), "--verbose"},
        {"stray argument", Required({"extra"}), "extra"},
        {"value missing at the end", Required({"--host"}), "--host"},
        {"empty dataset", {"--dataset", "", "--operator", "10", "--output", "o.xml"}, "--dataset: needs a folder"},
        {"empty output", {"--dataset", "d", "--operator", "10", "--output="}, "--output"},
        {"empty system folder", Required({"--system-dir", ""}), "--system-dir: needs a folder"},
        {"tax word", Required({"--tax", "net"}), "--tax: included or excluded"},
        {"period backwards", Required({"--period", "9-3"}), "FIRST must not be after LAST"},
        {"period beyond cell 15", Required({"--period", "0-16"}), "cells 0 to 15"},
        {"period word", Required({"--period", "half"}), "first-half"},
        {"months backwards", Required({"--period", "2024-03..2023-04"}), "last month must not be before the first"},
        {"flag with a value", Required({"--quiet=yes"}), "quiet"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        const TParsedArguments parsed = ParseExportArguments(c.args);
        EXPECT_FALSE(parsed.Options.has_value());
        EXPECT_FALSE(parsed.Help);
        EXPECT_NE(parsed.Error.find(c.message), std::string::npos) << parsed.Error;
    }
}

// Refused wherever it stands and before any other complaint, and the value
// is never repeated in the message.
TEST(ExportCommandLineTest, PasswordIsNeverTakenFromTheCommandLine) {
    // Both spellings are tried, then the option without a value, without the required options, and
    // ahead of an unknown option. The last two command lines have other errors too, yet the
    // message must be the one about the password.
    const std::vector<std::string> cases[] = {
        Required({"--password", "s3cret"}),
        Required({"--password=s3cret"}),
        Required({"--password"}),
        {"--password", "s3cret"},
        {"--dataset", "d", "--password=s3cret", "--bogus"},
    };
    for (const std::vector<std::string>& args : cases) {
        const TParsedArguments parsed = ParseExportArguments(args);
        EXPECT_FALSE(parsed.Options.has_value());
        EXPECT_NE(parsed.Error.find("never taken from the command line"), std::string::npos) << parsed.Error;
        EXPECT_NE(parsed.Error.find("RENDO_OPERATOR_PASSWORD"), std::string::npos) << parsed.Error;
        // The error may end up on a screen or in a log, so it must not contain the value given.
        EXPECT_EQ(parsed.Error.find("s3cret"), std::string::npos) << parsed.Error;
    }
}

TEST(ExportCommandLineTest, HelpIsAskedForEvenWithoutTheRequiredOptions) {
    // The last command line is complete and would be a valid run without --help; help still wins,
    // and with Options empty there is nothing for a caller to export.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--dataset", "d", "--help"}, Required({"--help"})}) {
        const TParsedArguments parsed = ParseExportArguments(args);
        EXPECT_TRUE(parsed.Help);
        EXPECT_FALSE(parsed.Options.has_value());
    }
}

// The help comes from the same table: every option with a description, the
// period forms, where the password comes from and the exit status.
TEST(ExportCommandLineTest, HelpDescribesEveryOption) {
    const std::string usage = ExportUsage();
    // Each entry is an option together with the placeholder for its value, so the help must show
    // both in this form. A new option has to be added here by hand to be checked.
    for (const char* option :
         {"--dataset DIR", "--operator CODE", "--output FILE", "--system-dir DIR", "--host HOST", "--period PERIOD",
          "--tax included|excluded", "--assignments FILE", "--no-equity", "--quiet", "--clear-state", "--strict",
          "--all", "--datasets FILE", "--output-dir DIR", "--report FILE", "--jobs N"}) {
        const auto at = usage.find(option);
        ASSERT_NE(at, std::string::npos) << option << "\n" << usage;
        // Cuts from the option to the end of its line. On a last line without a line break find
        // returns npos, and substr then stops at the end of the text.
        const std::string line = usage.substr(at, usage.find('\n', at) - at);
        // More than 30 characters must follow the option, padding included: for "--jobs N", 8
        // characters long, the line has to be longer than 38.
        EXPECT_GT(line.size(), std::string(option).size() + 30) << "no description: " << line;
    }
    for (const char* text : {"0-15", "first-half", "2023-04..2024-03", "RENDO_OPERATOR_PASSWORD", "64"})
        EXPECT_NE(usage.find(text), std::string::npos) << text << "\n" << usage;
    // The help must not offer the refused option. The variable RENDO_OPERATOR_PASSWORD does not
    // trip this check, being in capitals and without the dashes.
    EXPECT_EQ(usage.find("--password"), std::string::npos) << usage;
}

}  // namespace
}  // namespace rendo::app
