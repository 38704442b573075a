#pragma once
// One page of the wizard form. The form owns the notebook (controls'
// TxWizard) and the road (app::TRendoShell); a page shows its part of the
// road's state and hands the user's choices back to it. Pages never move
// the notebook themselves: the form asks the shown page before Next leaves
// it and tells a page when it is about to be shown.
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "controls/ui/TxWizard.h"

namespace rendo::ui {

class TWizardPage : public QWidget {
public:
    using QWidget::QWidget;

    // The page's name in the form ("page1", "page2", … "page9", "page5"):
    // the form finds and removes pages by it.
    virtual QString Name() const = 0;
    // The header band's bold title and its one line of explanation.
    virtual QString Header() const = 0;
    virtual QString Info() const = 0;

    // The page is about to be shown: fill it from the road's state. The
    // focus is on Next before; a page that wants it on a field of its own
    // moves it.
    virtual void Enter() {}
    // Next was pressed on the page. Checks the page and hands its choices
    // to the road; false keeps the page, after the page has told the user
    // why. On the summary page the form runs the finish once this agrees.
    virtual bool Leave() { return true; }

protected:
    // The focus on the wizard's Next (完了 on the last page), so that
    // Enter goes on; nothing when the page is not in a wizard.
    void FocusNext() {
        for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
            if (auto* wizard = qobject_cast<controls::TxWizard*>(w)) {
                wizard->NextButton()->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
};

}  // namespace rendo::ui
