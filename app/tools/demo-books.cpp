// rendo-demo-books: lays out a work folder in which rendo-export runs as on
// an installed machine, for the demo and the end-to-end tests.
//
//   rendo-demo-books --out DIR [--kind corp|medical|individual]... [--size small|large]
//                    [--server HOST[/PORT]] [--user NAME]
//
// DIR receives
//   books/data/xraccdef.fdb, books/data/0001/xracc.fdb ...   the sample books
//   appdata/registry.ini                                the installed accounting product
// and the folders are printed, one per line: the system folder, then each
// dataset. The operator is code 10 of group 10000; the operator's password is
// read from RENDO_OPERATOR_PASSWORD (the same value rendo-export takes), so
// it never appears on a command line. With --server the books are created
// by that server (the database user's password from RENDO_SAMPLE_DB_PASSWORD).
//
// Exit status: 0 written, 1 failed, 2 wrong usage. An existing DIR/books is
// refused: nothing is overwritten.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "db/fb/EIBError.h"
#include "platform/ReplaceFile.h"
#include "sample/SampleBooks.h"

namespace {

using rendo::sample::CompanyKind;

int Usage(std::string_view problem) {
    std::cerr << "rendo-demo-books: " << problem << "\n"
              << "usage: rendo-demo-books --out DIR [--kind corp|medical|individual]... [--size small|large]\n"
              << "       [--server HOST[/PORT]] [--user NAME]\n"
              << "The operator's password comes from RENDO_OPERATOR_PASSWORD.\n";
    return 2;
}

// The installed accounting product as the installed-product record holds it.
constexpr std::string_view kRegistry =
    "[SOFTWARE\\NORVETA\\QUORVELZAIMU09]\r\n"
    "Product=クオーベル財務\r\n"
    "Version=9.1.0\r\n";

}  // namespace

int main(int argc, char** argv) {
    rendo::sample::SampleOptions options;
    options.books = rendo::sample::BooksSize::Small;
    std::filesystem::path out;
    std::vector<CompanyKind> kinds;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--out" && value) {
            out = argv[++i];
        } else if (arg == "--kind" && value) {
            const auto kind = rendo::sample::ParseCompanyKind(argv[++i]);
            if (!kind) return Usage("--kind is corp, medical or individual");
            kinds.push_back(*kind);
        } else if (arg == "--size" && value) {
            const auto size = rendo::sample::ParseBooksSize(argv[++i]);
            if (!size) return Usage("--size is small or large");
            options.books = *size;
        } else if (arg == "--server" && value) {
            options.server = argv[++i];
        } else if (arg == "--user" && value) {
            options.user = argv[++i];
        } else {
            return Usage("unknown or incomplete argument " + std::string(arg));
        }
    }
    if (out.empty()) return Usage("--out is required");
    if (kinds.empty()) kinds.push_back(CompanyKind::Corporation);
    const char* password = std::getenv("RENDO_OPERATOR_PASSWORD");
    if (password == nullptr || *password == '\0') return Usage("RENDO_OPERATOR_PASSWORD is not set");
    options.operatorPassword = std::string(password);
    if (!options.server.empty()) {
        if (const char* db = std::getenv("RENDO_SAMPLE_DB_PASSWORD")) options.password = db;
    }

    try {
        const std::filesystem::path appData = std::filesystem::absolute(out) / "appdata";
        std::filesystem::create_directories(appData);
        rendo::platform::ReplaceFile(appData / "registry.ini", kRegistry);
        const rendo::sample::SampleBooks books =
            rendo::sample::BuildSampleBooks(std::filesystem::absolute(out) / "books", kinds, options);
        std::cout << books.systemFolder.string() << "\n";
        for (const auto& d : books.datasets) std::cout << d.folder.string() << "\n";
        return 0;
    } catch (const rendo::db::fb::EIBError& e) {
        std::string text = e.Message();
        for (char& c : text)
            if (c == '\r') c = '\n';
        std::cerr << "rendo-demo-books: database error " << e.IBErrorCode() << ":\n" << text << "\n";
    } catch (const std::exception& e) {
        std::cerr << "rendo-demo-books: " << e.what() << "\n";
    }
    return 1;
}
