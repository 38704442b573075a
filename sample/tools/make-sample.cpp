// rendo-make-sample: writes the sample books into a folder.
//
//   rendo-make-sample --out DIR [--kind corp|medical|individual|realestate|agriculture]...
//                     [--books none|small|large] [--seed N] [--kaisino M] [--months N]
//                     [--group N] [--operator N] [--user NAME] [--server HOST[/PORT]]
//                     [--no-gengo] [--older-version] [--password-stdin]
//
// --books fills the datasets with a chart, summary rows and a year's journal
// (default none: the bare datasets); --seed chooses the books, --kaisino the
// month at which data entry began, --months the length of the fiscal year.
// DIR/data receives xraccdef.fdb and one dataset per --kind (default: corp)
// in DIR/data/0001, 0002, ... The operator's password is read from the first
// line of standard input with --password-stdin, else from the environment
// variable RENDO_SAMPLE_PASSWORD; it never goes on the command line, where
// other users could see it. With --server, the database user's password
// comes from RENDO_SAMPLE_DB_PASSWORD.
//
// Exit status: 0 written, 1 failed (the reason on stderr), 2 wrong usage.

#include <charconv>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "db/fb/EIBError.h"
#include "sample/SampleBooks.h"

namespace {

using rendo::sample::CompanyKind;

int Usage(std::string_view problem) {
    std::cerr << "rendo-make-sample: " << problem << "\n"
              << "usage: rendo-make-sample --out DIR [--kind corp|medical|individual|realestate|agriculture]...\n"
              << "       [--books none|small|large] [--seed N] [--kaisino M] [--months N]\n"
              << "       [--group N] [--operator N] [--user NAME] [--server HOST[/PORT]]\n"
              << "       [--no-gengo] [--older-version] [--password-stdin]\n"
              << "The operator password comes from stdin (--password-stdin) or RENDO_SAMPLE_PASSWORD.\n";
    return 2;
}

bool ParseInt(std::string_view text, std::int32_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    rendo::sample::SampleOptions options;
    std::string out;
    std::vector<CompanyKind> kinds;
    bool passwordFromStdin = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--out") {
            const char* v = value();
            if (!v) return Usage("--out needs a folder");
            out = v;
        } else if (arg == "--kind") {
            const char* v = value();
            const auto kind = v ? rendo::sample::ParseCompanyKind(v) : std::nullopt;
            if (!kind) return Usage("--kind is corp, medical, individual, realestate or agriculture");
            kinds.push_back(*kind);
        } else if (arg == "--books") {
            const char* v = value();
            const auto size = v ? rendo::sample::ParseBooksSize(v) : std::nullopt;
            if (!size) return Usage("--books is none, small or large");
            options.books = *size;
        } else if (arg == "--seed") {
            const char* v = value();
            std::int32_t seed = 0;
            if (!v || !ParseInt(v, seed) || seed < 0) return Usage("--seed needs a number");
            options.seed = static_cast<std::uint64_t>(seed);
        } else if (arg == "--kaisino") {
            const char* v = value();
            if (!v || !ParseInt(v, options.kaisiNo)) return Usage("--kaisino needs a month 1..12");
        } else if (arg == "--months") {
            const char* v = value();
            if (!v || !ParseInt(v, options.fiscalMonths)) return Usage("--months needs a number 1..12");
        } else if (arg == "--group") {
            const char* v = value();
            if (!v || !ParseInt(v, options.groupId)) return Usage("--group needs a number");
        } else if (arg == "--operator") {
            const char* v = value();
            if (!v || !ParseInt(v, options.operatorCode)) return Usage("--operator needs a number");
        } else if (arg == "--user") {
            const char* v = value();
            if (!v) return Usage("--user needs a name");
            options.user = v;
        } else if (arg == "--server") {
            const char* v = value();
            if (!v) return Usage("--server needs a host");
            options.server = v;
        } else if (arg == "--no-gengo") {
            options.withGengo = false;
        } else if (arg == "--older-version") {
            options.olderDataVersion = true;
        } else if (arg == "--password-stdin") {
            passwordFromStdin = true;
        } else {
            return Usage("unknown argument " + std::string(arg));
        }
    }
    if (out.empty()) return Usage("--out is required");
    if (kinds.empty()) kinds.push_back(CompanyKind::Corporation);

    if (passwordFromStdin) {
        std::string line;
        if (!std::getline(std::cin, line)) return Usage("no password on standard input");
        if (!line.empty() && line.back() == '\r') line.pop_back();
        options.operatorPassword = line;
    } else if (const char* env = std::getenv("RENDO_SAMPLE_PASSWORD")) {
        options.operatorPassword = env;
    } else {
        return Usage("no operator password given");
    }
    if (!options.server.empty()) {
        if (const char* env = std::getenv("RENDO_SAMPLE_DB_PASSWORD")) options.password = env;
    }

    try {
        const rendo::sample::SampleBooks books = rendo::sample::BuildSampleBooks(out, kinds, options);
        std::cout << (books.systemFolder / rendo::sample::kSystemDatabaseFile).string() << "\n";
        for (const auto& d : books.datasets)
            std::cout << (d.folder / rendo::sample::kCompanyDatabaseFile).string() << "\n";
        return 0;
    } catch (const rendo::db::fb::EIBError& e) {
        // The layer separates message lines with "\r"; a terminal wants "\n".
        std::string text = e.Message();
        for (char& c : text)
            if (c == '\r') c = '\n';
        std::cerr << "rendo-make-sample: database error " << e.IBErrorCode() << ":\n" << text << "\n";
    } catch (const std::exception& e) {
        std::cerr << "rendo-make-sample: " << e.what() << "\n";
    }
    return 1;
}
