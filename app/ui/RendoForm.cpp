/*
 * Runs the wizard from start-up to its result code. Build calls Start, which sets up the shell
 * and, through Prepare, the list of kept pages; AddWizardPages then offers the pages to that list.
 * The first show event queues the logon, and from there the notebook's callbacks drive the form:
 * NextClicking before a page is left, PageShown to fill a page, NextClick for the finish. The ways
 * out meet in closeEvent, which closes the shell's connections and emits ended once with
 * ResultCode.
 */
#include "app/ui/RendoForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "app/AppMessages.h"
#include "app/ui/BusyCursor.h"
#include "app/ui/LogonBox.h"
#include "app/Hooks.h"
#include "app/ui/DataSelectionProcess.h"
#include "app/ui/pages/EquityPage.h"
#include "app/ui/pages/OutputPage.h"
#include "app/ui/pages/StartPages.h"
#include "app/ui/pages/SummaryPage.h"
#include "controls/ui/Dpi.h"
#include "controls/ui/QtText.h"
#include "controls/ui/Placement.h"

namespace rendo::ui {

QSize FormSize(const QWidget* w) {
    const double scale = controls::DpiScale(w);
    return {controls::Scaled(kFormWidth, scale), controls::Scaled(kFormHeight, scale)};
}

// The shell is built on progress_, so the header must keep progress_ declared before shell_:
// members are initialised in that order and destroyed in the reverse.
TRendoForm::TRendoForm(QWidget* parent) : QWidget(parent), progress_(this), shell_(progress_) {
    setWindowTitle(controls::FromUtf8(app::msg::kApplicationTitle));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(FormSize(this));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    wizard_ = new controls::TxWizard(this);
    wizard_->SetCancelQuestion(controls::FromUtf8(app::msg::kCancelQuestion));
    layout->addWidget(wizard_);
    wizard_->SetOnNextClicking([this](int page) { return NextClicking(page); });
    connect(wizard_, &controls::TxWizard::nextClick, this, &TRendoForm::NextClick);
    connect(wizard_, &controls::TxWizard::pageShown, this, &TRendoForm::PageShown);
    connect(wizard_, &controls::TxWizard::cancelConfirmed, this, [this] {
        // Set before End, because End marks the close as the form's own and closeEvent then leaves
        // ResultCode as it is.
        shell_.ResultCode = app::kResultCancelled;
        End();
    });
    RunLogon = [this] { return DefaultLogon(); };
}

TRendoForm::~TRendoForm() {
    // The pages go before the road they show.
    delete wizard_;
    wizard_ = nullptr;
    // Each flag is set in Start at its own step, so a start-up that stopped halfway is undone just
    // as far as it got.
    if (started_) app::ProcessLaunchHook() = nullptr;
    if (registered_) app::UnregisterProcess(std::string(app::kDataSelectionProcess));
}

// The order matters: Prepare reads shell_.Export and throws when FormCreate has not filled it. A
// refusal by FormCreate returns before Prepare; one by InitApplication comes when kept_ and
// Choices are already set.
bool TRendoForm::Start(const std::filesystem::path& executable) {
    app::ProcessLaunchHook() = app::ShellProcessLaunch;
    started_ = true;
    // The callback asks for the data module at each call instead of keeping the pointer now, since
    // FormCreate has not run yet.
    registered_ = RegisterDataSentakuProcess([this] { return shell_.DataModule.get(); });
    if (!shell_.FormCreate(executable)) return false;
    Prepare();
    return shell_.InitApplication();
}

// The sequence here has to agree with every list in KeptPages, or AddPage throws. All the pages
// are built first; one the kind does not keep is destroyed inside AddPage.
void TRendoForm::AddWizardPages() {
    AddPage(std::make_unique<TWelcomePage>(shell_));
    AddPage(std::make_unique<TDataPage>(shell_));
    AddPage(std::make_unique<TPeriodPage>(shell_, Choices));
    AddPage(std::make_unique<TEquityPage>(shell_));
    AddPage(std::make_unique<TOutputPage>(shell_, Choices));
    AddPage(std::make_unique<TSummaryPage>(shell_, Choices));
}

bool TRendoForm::Build(const std::filesystem::path& executable) {
    if (!Start(executable)) return false;
    AddWizardPages();
    return true;
}

// The kind is compared exactly, and an unknown or empty one gets the five pages of the last
// branch. HJ with a caller gives page1, page2, page3, page9, page5.
std::vector<QString> TRendoForm::KeptPages(std::string_view kind, bool hasCaller) {
    std::vector<QString> pages;
    if (kind == "HJ" || kind == "RC") {
        pages = {"page1", "page2", "page3", "page9", "page4", "page5"};
    } else if (kind == "HJ_G" || kind == "ST_G" || kind == "RC_G") {
        pages = {"page1", "page2", "page4", "page5"};
    } else if (kind == "UG_G") {
        pages = {"page1", "page2", "page3", "page10", "page4", "page5"};
    } else {
        pages = {"page1", "page2", "page3", "page4", "page5"};
    }
    if (hasCaller) pages.erase(std::remove(pages.begin(), pages.end(), QStringLiteral("page4")), pages.end());
    return pages;
}

void TRendoForm::Prepare() {
    if (!shell_.Export) throw std::logic_error("TRendoForm::Prepare before FormCreate");
    setWindowTitle(controls::FromUtf8(shell_.Export->Title));
    kept_ = KeptPages(shell_.Export->Kind, shell_.HasCaller);
    Choices.WithCaller = shell_.HasCaller;
    Choices.DocumentsDir = shell_.DocumentsDir;
    Choices.FileName = shell_.Export->ExportFile;
}

bool TRendoForm::AddPage(std::unique_ptr<TWizardPage> page) {
    const QString name = page->Name();
    const auto at = std::find(kept_.begin(), kept_.end(), name);
    if (at == kept_.end()) return false;
    const int count = wizard_->PageCount();
    if (count > 0) {
        // The page added last must stand before the new one in kept_. For HJ, page9 is at index 3
        // and page4 at index 4, so page9 after page4 throws. The same page twice throws too, as
        // the two positions are equal.
        const auto last = std::find(kept_.begin(), kept_.end(), wizard_->Page(count - 1)->objectName());
        if (last >= at) throw std::logic_error("wizard page " + name.toStdString() + " added out of order");
    }
    // The texts are read ahead of the call: function arguments have no fixed order of evaluation,
    // and page is null once release() has run.
    const QString header = page->Header();
    const QString info = page->Info();
    wizard_->AddPage(page.release(), name, header, info);
    return true;
}

TWizardPage* TRendoForm::Page(const QString& name) const {
    const int index = wizard_->IndexOf(name);
    // The cast holds as long as pages enter the notebook through AddPage, which takes nothing but
    // a TWizardPage.
    return index < 0 ? nullptr : static_cast<TWizardPage*>(wizard_->Page(index));
}

void TRendoForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event whenever the window is shown again; only the first one centres the
    // form and starts the logon.
    if (firstShown_) return;
    firstShown_ = true;
    controls::CentreOnScreen(*this, screen());
    // The logon comes once the form is up.
    QTimer::singleShot(0, this, &TRendoForm::FirstShow);
}

bool TRendoForm::DefaultLogon() {
    TLogonBox box([this](const db::TLogonRequest& r) { return shell_.LogonOutcome(r); },
                  controls::FromUtf8(app::msg::kComponentName), this);
    // Closed without a logon, by the operator or after a failure: the
    // program ends with the result it started with (failed); only the
    // wizard's own Cancel and the close box report a cancel to the caller.
    return box.exec() == QDialog::Accepted;
}

void TRendoForm::FirstShow() {
    shell_.ComponentName = std::string(app::msg::kComponentName);
    if (!RunLogon()) {
        End();
        return;
    }
    // Fills the active page now that the logon has succeeded. A form started without pages has
    // nothing to fill.
    if (wizard_->PageCount() > 0) PageShown(wizard_->ActivePage());
}

bool TRendoForm::NextClicking(int page) {
    auto* shown = static_cast<TWizardPage*>(wizard_->Page(page));
    if (shown == nullptr) return true;
    if (!shown->Leave()) return false;
    // Once the data page has agreed to be left, the period page takes over the dataset. It is
    // looked up by type, so a kind without that page skips the step.
    if (dynamic_cast<TDataPage*>(shown) != nullptr) {
        if (auto* period = PageOf<TPeriodPage>()) period->TakeDataset();
    }
    return true;
}

void TRendoForm::NextClick(bool finalState) {
    // The finish belongs to the summary page; a kind's last page of
    // another name finishes nothing.
    if (!finalState || dynamic_cast<TSummaryPage*>(wizard_->Page(wizard_->ActivePage())) == nullptr) return;
    app::TFinishOutcome outcome;
    {
        // The inner block limits the wait cursor to Finish: it is gone before the form closes or
        // the page is filled again.
        const TBusyCursor busy;
        outcome = shell_.Finish(app::TFinishRules::Wizard);
    }
    if (outcome.CloseWizard) {
        End();
        return;
    }
    // The page stays: it shows how the file tied out.
    PageShown(wizard_->ActivePage());
}

void TRendoForm::PageShown(int index) {
    // Enter goes on from every page: the focus is on Next (完了 on the
    // last) unless the page puts it on a field it needs first.
    wizard_->NextButton()->setFocus(Qt::OtherFocusReason);
    if (auto* page = static_cast<TWizardPage*>(wizard_->Page(index))) page->Enter();
}

void TRendoForm::End() {
    ending_ = true;
    close();
}

void TRendoForm::closeEvent(QCloseEvent* event) {
    // The close box: the wizard was cancelled.
    if (!ending_) shell_.ResultCode = app::kResultCancelled;
    shell_.CloseConnections();
    event->accept();
    // The flag is set before the signal, so a slot that closes the form once more does not cause a
    // second ended.
    if (!ended_) {
        ended_ = true;
        emit ended(shell_.ResultCode);
    }
}

}  // namespace rendo::ui
