#pragma once
// The summary page's preview: the statements of the file the finish would
// write, built in memory (nothing is saved), in a window of its own beside
// the wizard, as the HTML form of the file view (fileview/FileView.h).
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>
#include <string>

#include "fileview/FileView.h"

class QFileDialog;
class QPrinter;
class QPushButton;
class QTextBrowser;

namespace rendo::app {
class TRendoShell;
}

namespace rendo::ui {

class TPreviewWindow final : public QDialog {
public:
    TPreviewWindow(const fileview::TFileView& view, QWidget* parent = nullptr);
    ~TPreviewWindow() override;
    QTextBrowser* Browser() const { return browser_; }

    // "印刷…": the platform's print dialog, then the statements' pages
    // (print/StatementPages.h) on the printer chosen. The printer keeps the
    // choices from one print to the next (A4 portrait at first).
    QPushButton* PrintButton() const { return printButton_; }
    QPrinter& Printer() const { return *printer_; }
    void Print();
    // "PDFで保存…": a save dialog, then WritePdf.
    QPushButton* PdfButton() const { return pdfButton_; }
    std::unique_ptr<QFileDialog> BuildPdfDialog();
    void SavePdf();
    // The pages as a PDF at `file`: the place checked as the output file's
    // (never a file of the run, nor the intermediate file the finish will
    // write), the file written whole. False when refused or not written (the
    // message shown).
    bool WritePdf(const QString& file);
    // The intermediate file the wizard's finish writes (empty: none).
    void SetIntermediateFile(const std::string& file) { intermediateFile_ = file; }

private:
    QTextBrowser* browser_ = nullptr;
    fileview::TFileView view_;
    std::unique_ptr<QPrinter> printer_;
    QPushButton* printButton_ = nullptr;
    QPushButton* pdfButton_ = nullptr;
    std::string intermediateFile_;
};

// Where the preview goes beside the wizard on the screen's `available`
// area: the wizard's frame `wizard` (moved when both do not fit as they
// stand) and the preview's frame. The preview is `wanted` wide at most and
// never narrower than kPreviewMinWidth; when the screen cannot hold both
// side by side the preview covers as little of the wizard as it can.
inline constexpr int kPreviewMinWidth = 480;
struct TPreviewPlacement {
    QPoint WizardTopLeft;
    QRect Preview;
};
TPreviewPlacement PlacePreview(const QRect& available, const QRect& wizard, const QSize& wanted);

// Builds the file through the shell (its export errors shown as the finish
// shows them) and opens the preview window, modeless, owned by `owner`;
// returns it, or nullptr when there is nothing to show (the reason shown).
TPreviewWindow* OpenFilePreview(app::TRendoShell& shell, QWidget* owner);

}  // namespace rendo::ui
