#include "app/ui/pages/PreviewWindow.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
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
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("PreviewBrowser"));
    browser_->setOpenLinks(false);
    // The equity grid's reasons keep their line: a grid wider than the
    // window scrolls instead of squeezing them to a character a line.
    browser_->document()->setDefaultStyleSheet(QStringLiteral("table.grid td.label{white-space:nowrap}"));
    browser_->setHtml(Utf8(corptax::FileViewHtml(view)));
    layout->addWidget(browser_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(760, 640);
}

TPreviewPlacement PlacePreview(const QRect& available, const QRect& wizard, const QSize& wanted) {
    constexpr int kGap = 8;
    const int height = std::min(wanted.height(), available.height());
    const int room = available.width() - wizard.width() - kGap;
    const int width = std::min(std::max(std::min(wanted.width(), room), kPreviewMinWidth), available.width());
    TPreviewPlacement p;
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
            at.setX(available.left() + (available.width() - (wizard.width() + kGap + width)) / 2);
            left = at.x() + wizard.width() + kGap;
        }
        p.WizardTopLeft = at;
        p.Preview = QRect(left, top, width, height);
        return p;
    }
    // Too small a screen: on the side with the more room, at the edge.
    p.WizardTopLeft = wizard.topLeft();
    const bool right = available.right() - wizard.right() >= wizard.left() - available.left();
    const int left = right ? available.right() - width + 1 : available.left();
    p.Preview = QRect(left, top, width, height);
    return p;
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
        window->show();
        return window;
    } catch (const corptax::EFileViewError& e) {
        db::Messages().Show(e.what(), db::MsgIcon::Error, db::MsgButtons::Ok);
        return nullptr;
    }
}

}  // namespace rendo::ui
