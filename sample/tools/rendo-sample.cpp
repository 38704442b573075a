// rendo-sample: writes the sample books into a folder, for the demo, the
// end-to-end runs and trying the programs out. `rendo-sample --help` lists
// the options.
//
// OUT/data receives the system database xraccdef.fdb and one dataset per
// --kind (default: corp) in OUT/data/0001, 0002, ...; the folders are
// printed, one per line: the system folder, then each dataset. With
// --product-record DIR, DIR/registry.ini records the installed accounting
// product as an installation leaves it, so that rendo-export runs as on an
// installed machine (with RENDO_COMMON_APPDATA=DIR). An existing database
// is refused: nothing is overwritten.
//
// --list realistic writes, instead of one dataset per --kind, a data list
// as a user's installation shows it (sample/SampleDataList.h), with the
// shared server's folders in OUT/share; --list-entries N writes only the
// system database with N data-list rows and no dataset folders.
//
// The operator's password is read from the first line of standard input
// with --password-stdin, else from RENDO_OPERATOR_PASSWORD (the value
// rendo-export takes); it never goes on the command line, where other users
// could see it. With --server, the database user's password comes from
// RENDO_SAMPLE_DB_PASSWORD.
//
// Exit status: 0 written, 1 failed (the reason on stderr), 2 wrong usage.

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "db/fb/EIBError.h"
#include "platform/OsCalls.h"
#include "platform/ReplaceFile.h"
#include "sample/SampleBooks.h"
#include "sample/SampleDataList.h"

namespace {

using rendo::sample::CompanyKind;

constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr const char* kPasswordVariable = "RENDO_OPERATOR_PASSWORD";

// The installed accounting product as the installed-product record holds it.
constexpr std::string_view kProductRecord =
    "[SOFTWARE\\NORVETA\\QUORVELZAIMU09]\r\n"
    "Product=クオーベル財務\r\n"
    "Version=9.1.0\r\n";

int UsageError(std::string_view problem) {
    std::cerr << "rendo-sample: " << problem << "\n(rendo-sample --help lists the options)\n";
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    rendo::sample::SampleOptions options;
    std::string outText;
    std::string productRecordText;
    std::vector<std::string> kindNames;
    std::string booksName = "small";
    bool passwordFromStdin = false;

    CLI::App app("Writes the sample books of the accounting product into a folder.", "rendo-sample");
    app.get_formatter()->column_width(34);
    app.add_option("--out", outText, "folder to write into: the books go to OUT/data")->type_name("DIR")->required();
    app.add_option("--kind", kindNames, "a company dataset to make, once per dataset, in order (default: one corp)")
        ->type_name("corp|medical|individual|realestate|agriculture")
        ->check([](const std::string& v) {
            return rendo::sample::ParseCompanyKind(v) ? std::string()
                                                      : "corp, medical, individual, realestate or agriculture";
        });
    app.add_option("--books", booksName,
                   "how much the datasets hold: none = settings only, small = a year's journal, "
                   "large = the benchmarks' size (default: small)")
        ->type_name("none|small|large")
        ->check([](const std::string& v) {
            return rendo::sample::ParseBooksSize(v) ? std::string() : "none, small or large";
        });
    app.add_option("--seed", options.seed, "the same seed always gives the same books (default: 1)")->type_name("N");
    app.add_option("--kaisino", options.kaisiNo,
                   "month of the fiscal year, 1-12, at which data entry began (KAISINO; default: 1)")
        ->type_name("M")
        ->check(CLI::Range(1, 12).description(""));
    app.add_option("--months", options.fiscalMonths, "length of the fiscal year in months, 1-12 (default: 12)")
        ->type_name("N")
        ->check(CLI::Range(1, 12).description(""));
    app.add_flag("--medical-reserves", options.medicalReserves,
                 "the medical corporation with a reserve and its profit brought forward in the unappropriated "
                 "profit, the balance sheet showing 利益剰余金合計");
    app.add_option("--group", options.groupId, "user group of the operator and the data list (default: 10000)")
        ->type_name("N")
        ->check(CLI::Range(0, 99999).description(""));
    app.add_option("--operator", options.operatorCode,
                   "the operator's logon code, 1-9999; the logon dialog takes 10 and above (default: 10)")
        ->type_name("CODE")
        ->check(CLI::Range(1, 9999).description(""));
    app.add_option("--user", options.user, "SQL user that creates and owns the databases (default: QUORVEL)")
        ->type_name("NAME");
    app.add_option("--server", options.server,
                   "database server that creates the books, HOST or HOST/PORT (default: the embedded engine)")
        ->type_name("HOST[/PORT]");
    app.add_option("--product-record", productRecordText,
                   "also write DIR/registry.ini, the installed accounting product's record")
        ->type_name("DIR");
    std::string listName;
    app.add_option("--list", listName,
                   "realistic: a data list of 65 entries in every state, with their folders, "
                   "instead of the --kind datasets")
        ->type_name("realistic")
        ->check([](const std::string& v) { return v == "realistic" ? std::string() : "realistic"; });
    std::int32_t listEntries = 0;
    app.add_option("--list-entries", listEntries,
                   "only the system database, with N data-list rows and no dataset folders (for measuring)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000).description(""));
    bool noGengo = false;
    app.add_flag("--no-gengo", noGengo, "leave the era table empty, so that the built-in eras are used");
    app.add_flag("--older-version", options.olderDataVersion,
                 "make the datasets in data version 6.2.0, without the columns of later versions");
    app.add_flag("--password-stdin", passwordFromStdin,
                 "read the operator's password from the first line of standard input");
    app.footer(
        "The operator's password comes from standard input (--password-stdin) or RENDO_OPERATOR_PASSWORD;\n"
        "with --server the database user's password from RENDO_SAMPLE_DB_PASSWORD.\n"
        "Prints the system folder, then each dataset's folder. Exit status: 0 written, 1 failed, 2 usage error.");
    try {
        // UTF-8 whatever the system's code page; CLI11 takes them last first.
        const std::vector<std::string> args = rendo::platform::Utf8Arguments(argc, argv);
        app.parse(std::vector<std::string>(args.rbegin(), args.rend() - 1));
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return kExitWritten;
    } catch (const CLI::ParseError& e) {
        return UsageError(e.what());
    }

    const std::filesystem::path out = rendo::platform::PathFromUtf8(outText);
    const std::filesystem::path productRecord = rendo::platform::PathFromUtf8(productRecordText);
    if (!listName.empty() + (listEntries > 0) + !kindNames.empty() > 1)
        return UsageError("--list, --list-entries and --kind exclude each other");
    std::vector<CompanyKind> kinds;
    for (const std::string& name : kindNames) kinds.push_back(*rendo::sample::ParseCompanyKind(name));
    if (kinds.empty()) kinds.push_back(CompanyKind::Corporation);
    options.books = *rendo::sample::ParseBooksSize(booksName);
    options.withGengo = !noGengo;

    if (passwordFromStdin) {
        std::string line;
        if (!std::getline(std::cin, line)) return UsageError("no password on standard input");
        if (!line.empty() && line.back() == '\r') line.pop_back();
        options.operatorPassword = line;
    } else if (const char* password = std::getenv(kPasswordVariable); password != nullptr && *password != '\0') {
        options.operatorPassword = std::string(password);
    } else {
        return UsageError("no operator password: set RENDO_OPERATOR_PASSWORD or use --password-stdin");
    }
    if (!options.server.empty()) {
        if (const char* db = std::getenv("RENDO_SAMPLE_DB_PASSWORD")) options.password = db;
    }

    try {
        if (!productRecord.empty()) {
            std::filesystem::create_directories(productRecord);
            rendo::platform::ReplaceFile(productRecord / "registry.ini", kProductRecord);
        }
        if (listEntries > 0) {
            // The rows name their folders by full path, as the other books do.
            const std::filesystem::path system =
                (options.server.empty() ? std::filesystem::absolute(out) : out) / "data";
            rendo::sample::BuildListEntries(system, listEntries, options);
            std::cout << rendo::platform::Utf8FromPath(system) << "\n";
            return kExitWritten;
        }
        if (!listName.empty()) {
            const rendo::sample::RealisticList list = rendo::sample::BuildRealisticList(out, options);
            std::cout << rendo::platform::Utf8FromPath(list.systemFolder) << "\n";
            for (const auto& d : list.databases) std::cout << rendo::platform::Utf8FromPath(d.folder) << "\n";
            return kExitWritten;
        }
        const rendo::sample::SampleBooks books = rendo::sample::BuildSampleBooks(out, kinds, options);
        std::cout << rendo::platform::Utf8FromPath(books.systemFolder) << "\n";
        for (const auto& d : books.datasets) std::cout << rendo::platform::Utf8FromPath(d.folder) << "\n";
        return kExitWritten;
    } catch (const rendo::db::fb::EIBError& e) {
        // The layer separates message lines with "\r"; a terminal wants "\n".
        std::string text = e.Message();
        for (char& c : text)
            if (c == '\r') c = '\n';
        std::cerr << "rendo-sample: database error " << e.IBErrorCode() << ":\n" << text << "\n";
    } catch (const std::exception& e) {
        std::cerr << "rendo-sample: " << e.what() << "\n";
    }
    return kExitFailed;
}
