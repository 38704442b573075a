#pragma once
// The progress service of the window: the progress dialog with rendo's
// animation, no Cancel button, over the owner window.

#include <QPointer>
#include <memory>

#include "app/ProgressService.h"
#include "controls/ui/TxAnimeProgressDialog.h"

class QWidget;

namespace rendo::ui {

class TBusyCursor;

// While the dialog shows, the program has the wait cursor.
class TQtProgressService final : public app::IProgressService {
public:
    explicit TQtProgressService(QWidget* owner);
    ~TQtProgressService() override;
    void Show(std::string_view caption, std::string_view text) noexcept override;
    void Hide() noexcept override;
    const controls::TxAnimeProgressDialog& Dialog() const { return dialog_; }

private:
    QPointer<QWidget> owner_;
    controls::TxAnimeProgressDialog dialog_;
    std::unique_ptr<TBusyCursor> busy_;
};

}  // namespace rendo::ui
