/*
 * Builds the export file's bytes through the shell, parses them into a file view and shows its
 * HTML in a modeless window. OpenFilePreview returns nullptr both when the shell yields no bytes
 * and when building or parsing fails with a handled error.
 */
#include "app/ui/pages/PreviewWindow.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <new>
#include <optional>
#include <string>

#include "app/AppMessages.h"
#include "app/Shell.h"
#include "db/DataModule.h"
#include "db/MessageService.h"

namespace rendo::ui {

namespace {
QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

TPreviewWindow::TPreviewWindow(const corptax::TFileView& view, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("プレビュー - ") + Utf8(view.Company));
    setModal(false);
    // The window deletes itself once closed, so the pointer OpenFilePreview returns is good only
    // until then.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("PreviewBrowser"));
    // A click on a link must not replace the preview with another document.
    browser_->setOpenLinks(false);
    browser_->setHtml(Utf8(corptax::FileViewHtml(view)));
    layout->addWidget(browser_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(760, 640);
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
        auto* window = new TPreviewWindow(corptax::ReadFileView(std::string_view(*bytes)), owner);
        window->show();
        return window;
    } catch (const corptax::EFileViewError& e) {
        db::Messages().Show(e.what(), db::MsgIcon::Error, db::MsgButtons::Ok);
        return nullptr;
    }
}

}  // namespace rendo::ui
