// rendo-view: the statements of an intermediate file, as aligned text on
// standard output or (--html OUT) as one HTML page with print styles; OUT
// is written new or replaces an earlier page; the file shown, or any other
// file at that name (the books, another intermediate file), is refused.
// --pdf OUT writes its pages as a PDF (print/StatementPages.h).
// Exit status: 0 shown or written; 1 no file at that name, or a file that is
// not an intermediate file; 2 the file cannot be read or the page cannot be
// written; 64 a usage error.

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppMessages.h"
#include "app/HeadlessExport.h"
#include "app/OutputGuard.h"
#ifdef RENDO_WITH_PDF
#include "app/PdfOutput.h"
#include "db/MessageService.h"
#include "print/StatementPages.h"
#endif
#include "fileview/FileView.h"
#include "platform/OsCalls.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"

int main(int argc, char** argv) {
    std::string file;
    std::string html;
    CLI::App app("Shows the statements of an intermediate file: text on standard output, or one HTML page.",
                 "rendo-view");
    // Options are "--" ones on every system: on Windows CLI11 would take a
    // FILE written "/folder/rc.xml" (a path from the drive's root) for a
    // "/option".
    app.allow_windows_style_options(false);
    app.add_option("FILE", file, "the intermediate file")->required()->type_name("FILE");
    app.add_option("--html", html, "write the statements as one HTML page to OUT instead (new, or an earlier page replaced)")->type_name("OUT");
#ifdef RENDO_WITH_PDF
    std::string pdf;
    app.add_option("--pdf", pdf, "write the statements' pages (A4) as a PDF to OUT instead")->type_name("OUT");
#endif
    app.set_version_flag("--version", std::string("rendo-view ") + RENDO_VERSION, "print the version and exit");
    app.footer(
        "Exit status: 0 shown, 1 no such file or not an intermediate file, 2 the file cannot be read or the page "
        "not written, 64 usage error.");
    try {
        // UTF-8 whatever the system's code page; CLI11 takes them last first.
        const std::vector<std::string> args = rendo::platform::Utf8Arguments(argc, argv);
        app.parse(std::vector<std::string>(args.rbegin(), args.rend() - 1));
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "rendo-view: " << e.what() << "\n(rendo-view --help lists the options)\n";
        return rendo::app::kExitUsage;
    }
    if (app.count("--html") > 0 && html.empty()) {
        std::cerr << "rendo-view: --html needs a file\n";
        return rendo::app::kExitUsage;
    }

#ifdef RENDO_WITH_PDF
    if (app.count("--pdf") > 0 && pdf.empty()) {
        std::cerr << "rendo-view: --pdf needs a file\n";
        return rendo::app::kExitUsage;
    }
    // Never the file shown (nor an --html page of the same name).
    std::filesystem::path pdfPath;
    if (!pdf.empty()) {
        std::error_code ec;
        pdfPath = std::filesystem::absolute(rendo::platform::PathFromUtf8(pdf), ec);
        std::vector<std::filesystem::path> others{rendo::platform::PathFromUtf8(file)};
        if (!html.empty()) others.push_back(rendo::platform::PathFromUtf8(html));
        if (ec || !rendo::app::CheckPdfPath(pdfPath, others)) return rendo::app::kExitFailed;
        // As the page: rendo-view does not know where the books are, so the
        // PDF replaces only an earlier PDF (or an empty file).
        if (std::filesystem::is_regular_file(pdfPath, ec) && std::filesystem::file_size(pdfPath, ec) > 0) {
            std::ifstream in(pdfPath, std::ios::binary);
            std::string start(5, '\0');
            in.read(start.data(), static_cast<std::streamsize>(start.size()));
            start.resize(static_cast<std::size_t>(in.gcount()));
            if (start != "%PDF-") {
                rendo::db::Messages().Show(rendo::app::msg::kPdfOverAnotherFile, rendo::db::MsgIcon::Error,
                                           rendo::db::MsgButtons::Ok, rendo::platform::Utf8FromPath(pdfPath));
                return rendo::app::kExitFailed;
            }
        }
    }
#endif
    rendo::fileview::TFileView view;
    try {
        view = rendo::fileview::ReadFileView(rendo::platform::PathFromUtf8(file));
    } catch (const rendo::fileview::EFileViewError& e) {
        std::cerr << "rendo-view: " << e.what() << "\n";
        // A wrong name or a file of another kind is the user's to correct.
        return e.Fault() == rendo::fileview::EFileViewError::TFault::Unreadable ? rendo::app::kExitFailed
                                                                               : rendo::app::kExitStopped;
    }
#ifdef RENDO_WITH_PDF
    if (!pdfPath.empty()) {
        try {
            const rendo::print::TPaintingApplication painting;
            rendo::print::WriteStatementsPdf(view, pdfPath);
        } catch (const std::exception& e) {
            rendo::db::Messages().Show(rendo::app::msg::kPdfNotWritten, rendo::db::MsgIcon::Error,
                                       rendo::db::MsgButtons::Ok,
                                       rendo::platform::Utf8FromPath(pdfPath) + "\r" + e.what());
            return rendo::app::kExitFailed;
        }
        if (html.empty()) return rendo::app::kExitWritten;
    }
#endif
    if (html.empty()) {
        std::cout << rendo::fileview::FileViewText(view);
        std::cout.flush();
        return std::cout ? rendo::app::kExitWritten : rendo::app::kExitFailed;
    }
    // The page replaces only a page: never the file shown, nor anything
    // else that stands at the name (the books, another intermediate file).
    const std::filesystem::path page = rendo::platform::PathFromUtf8(html);
    const std::filesystem::path input = rendo::platform::PathFromUtf8(file);
    const auto refuse = [&](std::string_view why) {
        std::cerr << "rendo-view: " << rendo::app::msg::kPageNotWritten << "\n"
                  << rendo::platform::Utf8FromPath(page) << "\n"
                  << why << "\n";
        return rendo::app::kExitFailed;
    };
    if (rendo::app::SameFileAmong(page, {input})) return refuse(rendo::app::msg::kPageIsTheFileShown);
    // Nor at a name the books take, even where none is yet.
    const std::string extension = rendo::platform::AsciiUpper(rendo::platform::Utf8FromPath(page.extension()));
    if (extension == ".FDB" || extension == ".INI") return refuse(rendo::app::msg::kPageAtTheBooksName);
    std::error_code ec;
    if (std::filesystem::is_regular_file(page, ec) && std::filesystem::file_size(page, ec) > 0) {
        std::ifstream in(page, std::ios::binary);
        std::string start(15, '\0');
        in.read(start.data(), static_cast<std::streamsize>(start.size()));
        start.resize(static_cast<std::size_t>(in.gcount()));
        if (start != "<!DOCTYPE html>") return refuse(rendo::app::msg::kPageOverAnotherFile);
    }
    try {
        rendo::platform::ReplaceFile(page, rendo::fileview::FileViewHtml(view));
    } catch (const rendo::platform::EReplaceFileError& e) {
        std::cerr << "rendo-view: " << rendo::app::msg::kPageNotWritten << "\n"
                  << rendo::platform::Utf8FromPath(e.Path()) << "\n"
                  << e.what() << "\n";
        return rendo::app::kExitFailed;
    }
    return rendo::app::kExitWritten;
}
