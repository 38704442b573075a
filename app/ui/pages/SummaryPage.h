#pragma once
// The wizard's last page ("page5"): the closing words and the summary of
// what the finish will produce, read-only in the fixed-pitch font so that
// its values line up. Finish on this page runs the shell's finish under the
// window's rules; the wizard closes when the finish says so.
#include "app/ui/WizardPage.h"

class QPlainTextEdit;

namespace rendo::app {
class TRendoShell;
}

namespace rendo::ui {

class TSummaryPage final : public TWizardPage {
public:
    explicit TSummaryPage(app::TRendoShell& shell, QWidget* parent = nullptr);

    QString Name() const override { return QStringLiteral("page5"); }
    QString Header() const override;
    QString Info() const override;
    // Shows the summary the shell built last.
    void Enter() override;
    // The finish: true when the wizard closes (the file was written, or the
    // export failed for good), false when it stays open on this page.
    bool Leave() override;

    QPlainTextEdit* SummaryMemo() const { return summary_; }

private:
    app::TRendoShell& shell_;
    QPlainTextEdit* summary_ = nullptr;
};

}  // namespace rendo::ui
