#pragma once
// The summary page's preview: the statements of the file the finish would
// write, built in memory (nothing is saved), in a window of its own beside
// the wizard, as the HTML form of the file view (corptax/FileView.h).
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "corptax/FileView.h"

class QTextBrowser;

namespace rendo::app {
class TRendoShell;
}

namespace rendo::ui {

class TPreviewWindow final : public QDialog {
public:
    TPreviewWindow(const corptax::TFileView& view, QWidget* parent = nullptr);
    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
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
