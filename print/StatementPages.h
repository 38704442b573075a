#pragma once
// The statements of an intermediate file on paper: the pages a printer
// prints and the PDF that rendo-view --pdf, rendo-export --pdf and the
// preview window's "PDFで保存…" write. They are painted from the file view
// (fileview/FileView.h), the model the preview and rendo-view's text show:
// every amount of the file once, in its statement, and nothing computed.
//
// The pages: A4 portrait (a printer's own paper when its dialog chose
// another), each statement starting on a new page; a header with the
// company, the fiscal year and its period; "n / m" in the footer; amounts
// right-aligned with "," between groups of three digits; the balance
// sheet's assets beside its liabilities and net assets; the equity
// statement's accounts across in bands that fit the width, the row labels
// repeated. A statement longer than a page goes on with its title and
// "（続き）". The text is set in IPAexGothic, embedded in the PDF.

#include <QPageLayout>

#include <QByteArray>
#include <filesystem>

#include "fileview/FileView.h"

class QPagedPaintDevice;

namespace rendo::print {

// The font family of the pages.
inline constexpr const char* kFontFamily = "IPAexGothic";
// Its file as the programs ship it, below their folder (the Windows build,
// where a system seldom has the font installed).
inline constexpr const char* kShippedFontFile = "lib/fonts/ipaexg.ttf";

// Makes the pages' font known to the application's font database: when the
// system has no family kFontFamily, the file shipped beside the programs
// (kShippedFontFile) is added as an application font. True when the family
// is there afterwards. Needs a QGuiApplication; PaintStatements calls it,
// and so does the wizard at its start (the windows' last fallback is the
// same font).
bool RegisterPageFont();
// The continuation mark after a statement's title on its further pages.
inline constexpr std::string_view kContinued = "（続き）";

// A4 portrait with margins of 15 mm.
QPageLayout StatementPageLayout();

// The header's right-hand text: the fiscal year (named by its closing month,
// "2024年3月期") and its period ("2023年4月1日～2024年3月31日"); dates that
// are not "yyyy-mm-dd" as the file writes them.
std::string FiscalYearText(const fileview::TFileView& view);

// Paints the statements on `device` from its current page on, in the
// device's page layout; gives the number of pages. Needs a QGuiApplication
// (TPaintingApplication where there is none).
int PaintStatements(const fileview::TFileView& view, QPagedPaintDevice& device);

// The statements as a PDF document (A4, fonts embedded).
QByteArray StatementsPdf(const fileview::TFileView& view);

// Writes StatementsPdf(view) at `pdf` whole or not at all (the program's
// replace-file primitive: a temporary beside it, synced, renamed). Throws
// platform::EReplaceFileError; the old file is untouched then.
void WriteStatementsPdf(const fileview::TFileView& view, const std::filesystem::path& pdf);

// A program without a window (rendo-view, rendo-export) paints its pages in
// a QGuiApplication on the offscreen platform, which needs no display; one
// is made when the process has none, for as long as this object lives.
class TPaintingApplication {
public:
    TPaintingApplication();
    ~TPaintingApplication();
    TPaintingApplication(const TPaintingApplication&) = delete;
    TPaintingApplication& operator=(const TPaintingApplication&) = delete;

private:
    struct TState;
    TState* state_ = nullptr;
};

}  // namespace rendo::print
