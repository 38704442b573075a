#pragma once
// The wizard form: the window of rendo. It owns the road (app::TRendoShell,
// with the export object and the data module), the notebook (TxWizard) and
// the pages the export's kind keeps. On its first showing the operator logs
// on; Next asks the shown page before it is left, the last page's Next is
// the finish; Cancel, Esc and the close box end the wizard with result 1.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app/Shell.h"
#include "app/Summary.h"
#include "app/ui/QtProgressService.h"
#include "app/ui/WizardPage.h"
#include "controls/ui/TxWizard.h"

namespace rendo::ui {

// The form's size at 96 dpi, and on the screen `w` shows on (the primary
// screen's when null) by the windows' DPI rule (controls/ui/Dpi.h).
inline constexpr int kFormWidth = 677;
inline constexpr int kFormHeight = 439;
QSize FormSize(const QWidget* w);

class TRendoForm : public QWidget {
    Q_OBJECT

public:
    explicit TRendoForm(QWidget* parent = nullptr);
    ~TRendoForm() override;

    app::TRendoShell& Shell() { return shell_; }
    controls::TxWizard& Wizard() { return *wizard_; }

    // The pages a kind keeps, in their order; with a caller the output
    // file page ("page4") is not among them.
    static std::vector<QString> KeptPages(std::string_view kind, bool hasCaller);

    // The wizard as rendo starts it: Start, then the six pages in the kind's
    // order (the form keeps those its kind has). False when a start-up step
    // refused (its message shown).
    bool Build(const std::filesystem::path& executable);
    // The start-up before the pages: the shell's FormCreate on
    // `executable`, Prepare, the shell's InitApplication, and the data
    // page's launcher with the data selection process on the shell's data
    // module (taken back when the form goes).
    bool Start(const std::filesystem::path& executable);
    // The wizard's pages, in the kind's order.
    void AddWizardPages();

    // After the shell's FormCreate: the caption and the pages the export's
    // kind keeps.
    void Prepare();
    // Adds `page` when the kind keeps it (false: the page is dropped).
    // Pages are added in the kind's order; one out of order is a
    // programming error (std::logic_error).
    bool AddPage(std::unique_ptr<TWizardPage> page);
    TWizardPage* Page(const QString& name) const;
    // The page of type P (nullptr: the kind does not keep it).
    template <class P>
    P* PageOf() const {
        for (int i = 0; i < wizard_->PageCount(); ++i)
            if (auto* page = dynamic_cast<P*>(wizard_->Page(i))) return page;
        return nullptr;
    }

    // The choices of the calculation page, for the pages after it.
    app::TSummaryChoices Choices;

    // Run on the first showing: true when the operator logged on. By
    // default the logon dialog (tests may answer it themselves).
    std::function<bool()> RunLogon;

    // The form was closed (the wizard ended): ResultCode is final.
    bool Ended() const { return ended_; }

signals:
    void ended(int resultCode);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool DefaultLogon();
    void FirstShow();
    bool NextClicking(int page);
    void NextClick(bool finalState);
    void PageShown(int index);
    void End();

    TQtProgressService progress_;
    app::TRendoShell shell_;
    controls::TxWizard* wizard_ = nullptr;
    std::vector<QString> kept_;
    bool firstShown_ = false;
    bool ending_ = false;
    bool ended_ = false;
    bool started_ = false;
    bool registered_ = false;
};

}  // namespace rendo::ui
