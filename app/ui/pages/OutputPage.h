#pragma once
// The wizard's output page ("page4", only without a caller): the name of
// the intermediate file, typed or chosen in a save dialog ("参照"). Next
// hands it to the shell (a name is needed, not directly in the system
// drive's root), then checks the place as rendo-export does (an existing
// folder that takes a new file, at the name nothing or a regular file, none
// of the files the run reads or writes); the summary for the last page is
// built then. The page proposes the dataset's own file (app/
// OutputFileRules.h); a name without a folder or with a relative one is
// written in the documents folder, where the summary shows it, ".xml"
// added when it has no extension; a file at the name that was not written
// for this dataset is replaced only when the user says so.
#include <QFileDialog>
#include <memory>
#include <string>

#include "app/Summary.h"
#include "app/ui/WizardPage.h"

class QLineEdit;
class QPushButton;

namespace rendo::app {
class TRendoShell;
}

namespace rendo::ui {

class TOutputPage final : public TWizardPage {
public:
    // `choices`: the calculation page's choices (the form's), which the
    // summary reads with the file name.
    TOutputPage(app::TRendoShell& shell, app::TSummaryChoices& choices, QWidget* parent = nullptr);

    QString Name() const override { return QStringLiteral("page4"); }
    QString Header() const override;
    QString Info() const override;
    void Enter() override;
    bool Leave() override;

    QLineEdit* FileBox() const { return edit_; }
    QPushButton* BrowseButton() const { return browse_; }

    // The save dialog "参照" opens, set up from the file box (not shown).
    std::unique_ptr<QFileDialog> BuildSaveDialog();
    // "参照": the dialog shown; a confirmed path goes into the file box.
    void Browse();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    app::TRendoShell& shell_;
    app::TSummaryChoices& choices_;
    QLineEdit* edit_ = nullptr;
    QPushButton* browse_ = nullptr;
    // The dataset folder the box's name was proposed for.
    std::string proposedFor_;
};

}  // namespace rendo::ui
