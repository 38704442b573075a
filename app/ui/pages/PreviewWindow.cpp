/*
 * Shows the statements of the file about to be written in a modeless window and sends them to a
 * printer or a PDF. OpenFilePreview gets the bytes from the shell, parses them into a view,
 * creates the window, places it with PlacePreview and shows it. The window keeps its own copy of
 * the view, so the HTML, the printed pages and the PDF all come from the data read at opening.
 * Saving runs from SavePdf through BuildPdfDialog to WritePdf, which checks the path before
 * anything is written.
 */
#include "app/ui/pages/PreviewWindow.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/AppMessages.h"
#include "app/OutputGuard.h"
#include "app/PdfOutput.h"
#include "app/Shell.h"
#include "controls/ui/Dpi.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "platform/OsCalls.h"
#include "platform/ReplaceFile.h"
#include "print/StatementPages.h"

namespace rendo::ui {

namespace {
QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

TPreviewWindow::TPreviewWindow(const fileview::TFileView& view, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("プレビュー - ") + Utf8(view.Company));
    setModal(false);
    // The window must live on the heap: closing it deletes it, and the pointer OpenFilePreview
    // returned is then no longer valid.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("PreviewBrowser"));
    browser_->setOpenLinks(false);
    // The equity grid's reasons keep their line: a grid wider than the
    // window scrolls instead of squeezing them to a character a line.
    browser_->document()->setDefaultStyleSheet(QStringLiteral("table.grid td.label{white-space:nowrap}"));
    // The default style sheet applies to HTML set after it, so this call has to stay below
    // setDefaultStyleSheet.
    browser_->setHtml(Utf8(fileview::FileViewHtml(view)));
    layout->addWidget(browser_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    // Close has the reject role, so the box emits rejected. reject() then also deletes the window,
    // because of WA_DeleteOnClose.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A copy, as the caller may pass a temporary (OpenFilePreview does) while Print and WritePdf
    // need the view later.
    view_ = view;
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Set once here and not in Print, which would undo the page choices made in an earlier print
    // dialog.
    printer_->setPageLayout(print::StatementPageLayout());
    printer_->setDocName(Utf8(view.Company));
    printButton_ = buttons->addButton(QStringLiteral("印刷…"), QDialogButtonBox::ActionRole);
    printButton_->setObjectName(QStringLiteral("PrintButton"));
    connect(printButton_, &QPushButton::clicked, this, &TPreviewWindow::Print);
    pdfButton_ = buttons->addButton(QStringLiteral("PDFで保存…"), QDialogButtonBox::ActionRole);
    pdfButton_->setObjectName(QStringLiteral("PdfButton"));
    connect(pdfButton_, &QPushButton::clicked, this, &TPreviewWindow::SavePdf);
    layout->addWidget(buttons);
    const double scale = controls::DpiScale(this);
    resize(controls::Scaled(760, scale), controls::Scaled(640, scale));
}

// Works in the pixels of one screen. Example: a 1920 x 1040 screen at 0,0, a 700 x 500 wizard at
// 100,100 and a wanted size of 760 x 640 give room 1212 and width 760. The wizard's right edge is
// 799, and 799 + 8 + 760 = 1567 still fits, so the preview starts at 808,100.
TPreviewPlacement PlacePreview(const QRect& available, const QRect& wizard, const QSize& wanted) {
    constexpr int kGap = 8;
    const int height = std::min(wanted.height(), available.height());
    const int room = available.width() - wizard.width() - kGap;
    // The minimum width beats the room beside the wizard, and the screen's width beats the
    // minimum.
    const int width = std::min(std::max(std::min(wanted.width(), room), kPreviewMinWidth), available.width());
    TPreviewPlacement p;
    // QRect::bottom() is top + height - 1, hence the + 1. The height was capped above, so the
    // upper bound is never below the lower one, as std::clamp requires.
    const int top = std::clamp(wizard.top(), available.top(), available.bottom() - height + 1);
    if (width <= room) {
        // Side by side: the wizard stays where it is when the preview fits
        // on its right or left, else the pair is centred.
        QPoint at = wizard.topLeft();
        int left = 0;
        if (wizard.right() + kGap + width <= available.right()) {
            left = wizard.right() + 1 + kGap;
        } else if (wizard.left() - kGap - width >= available.left()) {
            left = wizard.left() - kGap - width;
        } else {
            // With the wizard at x = 600 in the example neither side holds 760 pixels. The pair is
            // 1468 wide, so the wizard moves to 226 and the preview starts at 934.
            at.setX(available.left() + (available.width() - (wizard.width() + kGap + width)) / 2);
            left = at.x() + wizard.width() + kGap;
        }
        p.WizardTopLeft = at;
        p.Preview = QRect(left, top, width, height);
        return p;
    }
    // Too small a screen: on the side with the more room, at the edge.
    p.WizardTopLeft = wizard.topLeft();
    // On a screen 1024 wide, the 700 wide wizard at x = 100 leaves room 316, so the width becomes
    // 480. The right side has 224 free against 100, and the preview covers 544 to 1023.
    const bool right = available.right() - wizard.right() >= wizard.left() - available.left();
    const int left = right ? available.right() - width + 1 : available.left();
    p.Preview = QRect(left, top, width, height);
    return p;
}

TPreviewWindow::~TPreviewWindow() = default;

void TPreviewWindow::Print() {
    QPrintDialog dialog(printer_.get(), this);
    dialog.setWindowTitle(QStringLiteral("印刷"));
    if (dialog.exec() != QDialog::Accepted) return;
    try {
        print::PaintStatements(view_, *printer_);
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so it is caught first and passed on instead of
        // being shown as a print failure.
        throw;
    } catch (const std::exception& e) {
        db::Messages().Show(app::msg::kPrintFailed, db::MsgIcon::Error, db::MsgButtons::Ok, e.what());
    }
}

std::unique_ptr<QFileDialog> TPreviewWindow::BuildPdfDialog() {
    auto dialog = std::make_unique<QFileDialog>(this, QStringLiteral("PDFで保存"));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({QStringLiteral("PDFﾌｧｲﾙ (*.pdf *.PDF)"), QStringLiteral("すべてのﾌｧｲﾙ (*)")});
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("保存する場所:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名(&N):"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類:"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("保存(&S)"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
    // Beside the intermediate file, under the company's name.
    if (!intermediateFile_.empty()) {
        const QFileInfo file(Utf8(intermediateFile_));
        // When the folder is gone the dialog keeps its default directory. The directory is set
        // before selectFile, which gets a name without a path.
        if (file.absoluteDir().exists()) dialog->setDirectory(file.absolutePath());
    }
    dialog->selectFile(Utf8(view_.Company) + QStringLiteral(".pdf"));
    return dialog;
}

void TPreviewWindow::SavePdf() {
    const std::unique_ptr<QFileDialog> dialog = BuildPdfDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    WritePdf(dialog->selectedFiles().front());
}

bool TPreviewWindow::WritePdf(const QString& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A relative name is resolved against the process's current folder. The error code is kept and
    // tested before the path check.
    const fs::path pdf = fs::absolute(platform::PathFromUtf8(file.toStdString()), ec);
    const db::TSystemDef& sd = db::SystemDef();
    const fs::path executable = platform::PathFromUtf8(QCoreApplication::applicationFilePath().toStdString());
    std::vector<fs::path> files = app::FilesOfTheRun(executable, sd.LocalDataDir, {sd.DataPath}, std::nullopt);
    // The arguments above do not carry this name, so it is added here to keep the PDF off the
    // finish's own output.
    if (!intermediateFile_.empty()) files.push_back(platform::PathFromUtf8(intermediateFile_));
    if (ec || !app::CheckPdfPath(pdf, files)) return false;
    try {
        print::WriteStatementsPdf(view_, pdf);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        db::Messages().Show(app::msg::kPdfNotWritten, db::MsgIcon::Error, db::MsgButtons::Ok,
                            platform::Utf8FromPath(pdf) + "\r" + e.what());
        return false;
    }
    return true;
}

TPreviewWindow* OpenFilePreview(app::TRendoShell& shell, QWidget* owner) {
    std::optional<std::string> bytes;
    try {
        bytes = shell.PreviewFile();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        db::TDM::ShowErrorDetail(app::msg::kUnexpected, e.what(), db::MsgIcon::Error);
        return nullptr;
    }
    if (!bytes) return nullptr;
    try {
        // With an owner, Qt's parent ownership also frees the window; without one, closing it
        // does. Bytes that cannot be read as a file view end in the catch below, before any window
        // exists.
        auto* window = new TPreviewWindow(fileview::ReadFileView(std::string_view(*bytes)), owner);
        // Beside the wizard, so that both are read together.
        QWidget* wizard = owner != nullptr ? owner->window() : nullptr;
        const QScreen* screen = wizard != nullptr ? wizard->screen() : QGuiApplication::primaryScreen();
        if (wizard != nullptr && screen != nullptr) {
            const TPreviewPlacement p =
                PlacePreview(screen->availableGeometry(), wizard->frameGeometry(), window->size());
            wizard->move(p.WizardTopLeft);
            window->resize(p.Preview.size());
            window->move(p.Preview.topLeft());
        }
        // Copied once, before the window is shown, so that the PDF dialog and the path check have
        // it from the first click.
        if (shell.Export != nullptr) window->SetIntermediateFile(shell.Export->ExportFile);
        window->show();
        return window;
    } catch (const fileview::EFileViewError& e) {
        db::Messages().Show(e.what(), db::MsgIcon::Error, db::MsgButtons::Ok);
        return nullptr;
    }
}

}  // namespace rendo::ui
