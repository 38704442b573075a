#pragma once
// The wizard's last page ("page5"): the closing words and the summary of
// what the finish will produce, read-only in the fixed-pitch font so that
// its values line up. The finish on this page is the form's (the shell's
// Finish under the window's rules).
#include <QStringList>

#include "app/Summary.h"
#include "app/ui/WizardPage.h"

class QTextEdit;
class QPushButton;

namespace rendo::app {
class TRendoShell;
}

namespace rendo::ui {

class TSummaryPage final : public TWizardPage {
public:
    // `choices`: the calculation page's choices (the form's).
    TSummaryPage(app::TRendoShell& shell, app::TSummaryChoices& choices, QWidget* parent = nullptr);

    QString Name() const override { return QStringLiteral("page5"); }
    QString Header() const override;
    QString Info() const override;
    // Shows the summary the output page had the shell build; started by a
    // caller (no output page) the summary is built here, from the
    // calculation page's choices, without the file block. After a finish
    // that stayed on this page, the tie-out's lines follow.
    void Enter() override;

    // Read-only; a line wider than the memo wraps, a tie-out line under its
    // own text (a hanging indent after its "不一致: "), an amount never
    // parted from its word.
    QTextEdit* SummaryMemo() const { return summary_; }
    // "プレビュー": the statements of the file the finish would write, in a
    // window beside the wizard (app/ui/pages/PreviewWindow.h).
    QPushButton* PreviewButton() const { return preview_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Render();

    app::TRendoShell& shell_;
    app::TSummaryChoices& choices_;
    QTextEdit* summary_ = nullptr;
    QPushButton* preview_ = nullptr;
    QStringList lines_;
    int firstTieOut_ = 0;
    int renderedWidth_ = -1;
};

}  // namespace rendo::ui
