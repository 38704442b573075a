/*
 * Asks for consent, then drives the caller's row step over rows 0 to RowCount - 1 under a progress
 * window; cancelling takes effect only between rows, because the flag is polled and a running row
 * step is not interrupted.
 */
#include "datasel/ui/ListRefresh.h"

#include "controls/ui/TxAnimeProgressDialog.h"
#include "db/MessageService.h"

namespace rendo::datasel::ui {

namespace {

// Closes the progress window on every way out.
struct HideOnExit {
    controls::TxAnimeProgressDialog& progress;
    ~HideOnExit() { progress.HideProgress(); }
};

}  // namespace

QString RefreshRowText(int row) { return QStringLiteral("データリスト（%1行目）の更新中…").arg(row + 1); }

TRefreshRun RunListRefresh(QWidget* owner, const TRefreshSteps& steps, db::IMessageService* messages) {
    db::IMessageService& m = messages != nullptr ? *messages : db::Messages();
    if (m.Show(kRefreshQuestion, db::MsgIcon::Question, db::MsgButtons::YesNo) != db::MsgAnswer::Yes) {
        return TRefreshRun::Declined;
    }
    controls::TxAnimeProgressDialog progress;
    progress.SetCaption(QString::fromUtf8(kRefreshCaption));
    progress.SetInfoLabel(QString::fromUtf8(kRefreshText));
    progress.SetAnimeFile(QString::fromUtf8(controls::kProgressAnimation));
    progress.SetCancelBtnShow(true);
    progress.ShowProgress(owner);
    // Declared after the window object, so it is destroyed first and hides a window that still
    // exists.
    HideOnExit hide{progress};
    if (steps.BeforeRows) steps.BeforeRows();
    for (int row = 0; row < steps.RowCount; ++row) {
        if (progress.Cancelled()) return TRefreshRun::Cancelled;
        // Setting the text repaints the window and lets a Cancel click in.
        progress.SetInfoLabel(RefreshRowText(row));
        // A click taken in by the text change stops the run before this row's refresh starts.
        if (progress.Cancelled()) return TRefreshRun::Cancelled;
        steps.RefreshRow(row);
    }
    return TRefreshRun::Completed;
}

}  // namespace rendo::datasel::ui
