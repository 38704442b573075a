// The wizard form on sample books: the pages each kind keeps, the logon
// dialog over the road's logon check, the server settings dialog, and the
// start through the logon to the data page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "FormFixture.h"
#include "app/ExportFixture.h"
#include "app/AppMessages.h"
#include "app/Hooks.h"
#include "app/ServerSettings.h"
#include "app/TextFormat.h"
#include "app/ui/LogonBox.h"
#include "app/ui/RendoForm.h"
#include "app/ui/pages/EquityPage.h"
#include "app/ui/pages/OutputPage.h"
#include "app/ui/pages/StartPages.h"
#include "app/ui/pages/SummaryPage.h"
#include "controls/ui/TxKikanPanel16.h"
#include "db/DataModuleMessages.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"
#include "support/ModalAnswer.h"

namespace rendo::ui {
namespace {

// Drives the wizard form and its dialogs in process, mostly by filling real widgets and clicking
// them, then checks widget state, the recorded messages and the global system settings. The page
// table is tested alone through a static call; the other tests share a fixture whose Build or
// Start has to run before form_ is used. LogonBox ties a dialog to the form's own logon check and
// Type fills it, so the logon tests differ only in what they enter and expect. The last two tests
// add pages by hand and walk the wizard, with the shell carrying the results from page to page.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

struct KindCase {
    const char* kind;
    bool caller;
    // The page names expected, in order, parted by single blanks.
    const char* pages;
};

TEST(RendoFormPagesTest, PagesKeptPerKindAndCaller) {
    // A caller costs a kind its page4: "RC" keeps six pages alone and five when called. The "_G"
    // kinds here have no page9, and "UG_G" has page10 where "RC" has page9.
    const KindCase cases[] = {
        {"RC", false, "page1 page2 page3 page9 page4 page5"},
        {"RC", true, "page1 page2 page3 page9 page5"},
        {"HJ", false, "page1 page2 page3 page9 page4 page5"},
        {"RC_G", false, "page1 page2 page4 page5"},
        {"RC_G", true, "page1 page2 page5"},
        {"UG_G", false, "page1 page2 page3 page10 page4 page5"},
        {"SY", false, "page1 page2 page3 page4 page5"},
        {"ST", true, "page1 page2 page3 page5"},
    };
    for (const KindCase& c : cases) {
        // Joined into one string, the names are checked for both membership and order by a single
        // comparison.
        QStringList names;
        for (const QString& n : TRendoForm::KeptPages(c.kind, c.caller)) names << n;
        EXPECT_EQ(names.join(QLatin1Char(' ')).toStdString(), c.pages) << c.kind << " caller " << c.caller;
    }
}

// The form's road on a copy of the sample books, in this process.
class RendoFormTest : public testing::FormFixture {
protected:
    // The check goes through form_ each time it is called, so the form has to exist before the box
    // is used and outlive its last OK. The test owns the box.
    std::unique_ptr<TLogonBox> LogonBox() {
        auto box = std::make_unique<TLogonBox>(
            [this](const db::TLogonRequest& r) { return form_->Shell().LogonOutcome(r); }, Q(app::msg::kComponentName));
        box->show();
        // QApplication::focusWidget() answers only for the active window, and show() alone need
        // not make the box active; the focus checks depend on this.
        QApplication::setActiveWindow(box.get());
        return box;
    }
    // Sets the texts without key events, so the focus stays where it is. setText replaces what was
    // there, which lets one box serve several cases in a row.
    void Type(TLogonBox& box, const QString& code, const QString& password) {
        box.OpCode()->setText(code);
        box.Password()->setText(password);
    }
    QString Password() const { return Q(app::testing::kOperatorPassword); }
};

// The form built as rendo builds it: the kind's pages in the kind's order,
// each found by its type; the data selection process is there to launch
// and goes with the form.
TEST_F(RendoFormTest, BuildAddsTheKindsPagesAndTheDataSelectionProcess) {
    Build();
    const controls::TxWizard& wizard = form_->Wizard();
    QStringList names;
    for (int i = 0; i < wizard.PageCount(); ++i) names << wizard.Page(i)->objectName();
    QStringList kept;
    // False, as this form is built without a caller; with one, the list would lack page4.
    for (const QString& n : TRendoForm::KeptPages(form_->Shell().Export->Kind, false)) kept << n;
    EXPECT_EQ(names, kept);
    ASSERT_NE(form_->PageOf<TWelcomePage>(), nullptr);
    EXPECT_EQ(form_->PageOf<TDataPage>(), form_->Page(QStringLiteral("page2")));
    EXPECT_EQ(form_->PageOf<TPeriodPage>(), form_->Page(QStringLiteral("page3")));
    EXPECT_EQ(form_->PageOf<TEquityPage>(), form_->Page(QStringLiteral("page9")));
    EXPECT_EQ(form_->PageOf<TOutputPage>(), form_->Page(QStringLiteral("page4")));
    EXPECT_EQ(form_->PageOf<TSummaryPage>(), form_->Page(QStringLiteral("page5")));
    // A name already taken is refused, so the false result shows that the form registered its own
    // process. The empty factory given here is not taken up.
    EXPECT_FALSE(
        app::RegisterProcess(std::string(app::kDataSelectionProcess), [] { return std::unique_ptr<app::IProcess>(); }));
    // Destroying the form has to take back both its registration and the launch hook. The same
    // call that was refused above now succeeds, which proves that the name is free again.
    form_.reset();
    EXPECT_TRUE(
        app::RegisterProcess(std::string(app::kDataSelectionProcess), [] { return std::unique_ptr<app::IProcess>(); }));
    EXPECT_FALSE(app::ProcessLaunchHook());
}

TEST_F(RendoFormTest, LogonSucceedsOnTheSampleSystemDatabase) {
    Start();
    auto box = LogonBox();
    Type(*box, QStringLiteral("10"), Password());
    QTest::mouseClick(box->OkButton(), Qt::LeftButton);
    EXPECT_EQ(box->result(), QDialog::Accepted) << messages_.Last();
    EXPECT_TRUE(form_->Shell().LoggedOn);
    // The logon also leaves the operator's code in the global settings, as the number 10 for the
    // text "10".
    EXPECT_EQ(db::SystemDef().RawOperatorCode, 10);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(RendoFormTest, RefusedLogonKeepsTheDialogOpenWithTheCheckMessage) {
    Start();
    auto box = LogonBox();
    struct Case {
        const char* code;
        const char* password;
    };
    // A right code with a wrong password, other codes, a text that is no number and empty fields
    // all get the same message, so the user is not told which part was wrong.
    const Case cases[] = {{"10", "wrong"}, {"9", "x"}, {"0", "x"}, {"abc", "x"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Cleared for each case, or Last() could pass on the message of the case before.
        messages_.shown.clear();
        Type(*box, QString::fromUtf8(c.code), QString::fromUtf8(c.password));
        // The focus is put on the password first; only then does finding it on the code field
        // afterwards show that the refusal moved it.
        box->Password()->setFocus();
        QTest::mouseClick(box->OkButton(), Qt::LeftButton);
        EXPECT_TRUE(box->isVisible());
        // Rejected is also a QDialog's initial result, so it means "not accepted" here; that the
        // box was not closed is shown by isVisible().
        EXPECT_EQ(box->result(), QDialog::Rejected);
        EXPECT_EQ(messages_.Last(), db::msg::kLogonWrongCode);
        EXPECT_EQ(QApplication::focusWidget(), box->OpCode());
        EXPECT_FALSE(form_->Shell().LoggedOn);
    }
}

TEST_F(RendoFormTest, ClientServerWithoutHostPointsToTheServerSettings) {
    Start();
    auto box = LogonBox();
    box->ClientServer()->setChecked(true);
    // The code and password are the ones that succeed stand-alone, so the refusal can only come
    // from the connection kind.
    Type(*box, QStringLiteral("10"), Password());
    QTest::mouseClick(box->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(box->isVisible());
    // The message is two texts joined: the missing host, then the hint for client/server.
    EXPECT_EQ(messages_.Last(), std::string(db::msg::kLogonNoHost) + db::msg::kLogonHintClientServer);
    EXPECT_FALSE(form_->Shell().LoggedOn);
}

TEST_F(RendoFormTest, FocusAndButtonRules) {
    Start();
    auto box = LogonBox();
    // Lets the events posted by show() and the activation run before the focus is read.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), box->OpCode());
    EXPECT_TRUE(box->StandAlone()->isChecked());  // CONNECT 0 at first start
    EXPECT_FALSE(box->ServerSettings()->isEnabled());
    box->ClientServer()->setChecked(true);
    EXPECT_TRUE(box->ServerSettings()->isEnabled());
    // The choice reaches the global settings as soon as the radio button changes, without OK being
    // pressed.
    EXPECT_EQ(db::ConnectKind(), db::kConnectClientServer);
    box->StandAlone()->setChecked(true);
    EXPECT_FALSE(box->ServerSettings()->isEnabled());
    EXPECT_TRUE(box->OkButton()->isDefault());
    EXPECT_EQ(box->Password()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box->OpCode()->maxLength(), 9);
    EXPECT_FALSE(box->GroupId()->isVisible());
    // The connection kinds' captions read as the product's, the mnemonic
    // letter underlined inside them.
    EXPECT_EQ(box->StandAlone()->text(), QStringLiteral("スタンドアロン(&S)"));
    EXPECT_EQ(box->ClientServer()->text(), QStringLiteral("クライアント(&C/S)"));

    // Enter moves on: from the code to the password, from the password to
    // OK; no logon is tried on the way.
    QTest::keyClick(box->OpCode(), Qt::Key_Return);
    // OK is the default button, and a QDialog clicks it on Enter unless the field takes the key
    // first. Focus on the password, with the box still open and no message, shows that the field
    // took it.
    EXPECT_EQ(QApplication::focusWidget(), box->Password());
    QTest::keyClick(box->Password(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box->OkButton());
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(messages_.shown.empty());

    // A logon in client/server is remembered: the next dialog preselects it.
    platform::TIniFile ini(db::SystemDef().ServerIniFile);
    // Written straight to the file, with no logon run. CONNECT 0 preselected stand-alone above; 1
    // has to preselect client/server in a box made after the file is updated.
    ini.WriteString("APPLICATION", "CONNECT", "1");
    ini.UpdateFile();
    auto again = LogonBox();
    EXPECT_TRUE(again->ClientServer()->isChecked());
    EXPECT_TRUE(again->ServerSettings()->isEnabled());
}

TEST_F(RendoFormTest, ServerSettingsChecksAndWritesTheKindsSection) {
    Start();
    const std::string file = db::SystemDef().ServerIniFile;
    struct Case {
        std::uint8_t kind;
        const char* host;
        const char* user;      // the section's, kept as read
        const char* password;  // the section's
        std::string_view refusal;
    };
    // Each row lacks exactly one thing, so the refusal points to it. The two blanks of the first
    // row count as no host, and kinds 1 and 2 have their own text for that.
    const Case cases[] = {
        {1, "  ", "QUORVEL", "pw", app::msg::kNoHostClientServer},
        {2, "", "QUORVEL", "pw", app::msg::kNoHostTerminal},
        {1, "dbhost", "", "pw", app::msg::kNoDbUser},
        {1, "dbhost", "QUORVEL", "", app::msg::kNoDbPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        app::TServerSection section;
        section.User = c.user;
        section.Password = c.password;
        // The section is in the file before the box is made, because the test enters only the host
        // by hand.
        app::WriteServerSection(file, app::ServerSectionOfKind(c.kind), section);
        messages_.shown.clear();
        TAppIniCreateBox box;
        box.SetKind(c.kind);
        box.show();
        box.HostName()->setText(QString::fromUtf8(c.host));
        QTest::mouseClick(box.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(messages_.Last(), c.refusal);
        // Each refusal is an error with a single Yes.
        EXPECT_EQ(messages_.shown.back().Icon, db::MsgIcon::Error);
        EXPECT_EQ(messages_.shown.back().Buttons, db::MsgButtons::Yes);
    }

    app::TServerSection section;
    section.User = "quorvel";
    section.Password = "Secret";
    // Set beforehand to show that saving keeps a flag the test never touches in the box.
    section.Group = true;
    app::WriteServerSection(file, "SERVER", section);
    TAppIniCreateBox box;
    box.SetKind(1);
    box.show();
    box.HostName()->setText(QStringLiteral(" DBHost "));
    box.DataDir()->setText(QStringLiteral("/srv/Quorvel/data"));
    QTest::mouseClick(box.OkButton(), Qt::LeftButton);
    EXPECT_EQ(box.result(), QDialog::Accepted) << messages_.Last();
    const app::TServerSection written = app::ReadServerSection(file, "SERVER");
    // What is saved is normalised: " DBHost " is trimmed and lowered to "dbhost", "quorvel" raised
    // to "QUORVEL", "Secret" lowered to "secret". The folder keeps its case.
    EXPECT_EQ(written.HostName, "dbhost");
    EXPECT_EQ(written.SysDir, "/srv/Quorvel/data");
    EXPECT_EQ(written.User, "QUORVEL");
    EXPECT_EQ(written.Password, "secret");
    EXPECT_TRUE(written.Group);
    EXPECT_FALSE(written.GoGlobal);
    // The accepted host is in the running program's settings too, not just in the file.
    EXPECT_EQ(db::SystemDef().ServerHost, "dbhost");
    EXPECT_EQ(app::ReadServerSection(file, "LOCAL").SysDir, SystemFolder());  // the other kinds stay
}

// A data selection that confirms the folder it was given, as the data
// selection dialog leaves the user's choice in the system settings.
class ChoosingProcess final : public app::IProcess {
public:
    // params is not owned; the vector has to outlive the process.
    explicit ChoosingProcess(std::string folder, std::vector<std::string>* params)
        : folder_(std::move(folder)), params_(params) {}
    // Leaves the folder in the global settings and returns 1, which the data page takes as a
    // confirmed choice.
    int RunProcess(bool) override {
        db::SystemDef().DataPath = folder_;
        return 1;
    }
    // Copied out to the test's vector, so the test can check them without holding the process.
    void SetProcessParams(const std::vector<std::string>& params) override { *params_ = params; }

private:
    std::string folder_;
    std::vector<std::string>* params_;
};

TEST_F(RendoFormTest, StartLogonWelcomeThenDataPage) {
    Start();
    TRendoForm& form = *form_;
    app::TRendoShell& shell = form.Shell();
    EXPECT_TRUE(form.AddPage(std::make_unique<TWelcomePage>(shell)));
    EXPECT_TRUE(form.AddPage(std::make_unique<TDataPage>(shell)));
    EXPECT_TRUE(form.AddPage(std::make_unique<TPeriodPage>(shell, form.Choices)));
    EXPECT_EQ(form.size(), QSize(kFormWidth, kFormHeight));

    // The logon dialog comes up over the shown form; the operator logs on.
    bool answered = false;
    // Armed before show(), since a modal dialog has to be answered from inside its own event loop.
    rendo::testkit::WhenShown<TLogonBox>(
        [&](TLogonBox& box) {
            Type(box, QStringLiteral("10"), Password());
            QTest::mouseClick(box.OkButton(), Qt::LeftButton);
        },
        &answered);
    form.show();
    // The dialog may come up only once events run, so the test waits, for five seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
    ASSERT_TRUE(shell.LoggedOn) << messages_.Last();
    EXPECT_EQ(form.Wizard().ActivePageName(), QStringLiteral("page1"));
    auto* welcome = form.PageOf<TWelcomePage>();
    EXPECT_TRUE(welcome->Memo1b()->toPlainText().endsWith(Q(app::msg::kWelcomeStart)));
    EXPECT_FALSE(form.Wizard().BackButton()->isVisible());

    form.Wizard().ClickNext();
    ASSERT_EQ(form.Wizard().ActivePageName(), QStringLiteral("page2"));
    auto* data = form.PageOf<TDataPage>();
    // The form's own focus child is asked for, which does not depend on the form being the active
    // window.
    EXPECT_EQ(form.focusWidget(), data->DataButton());

    // Nothing chosen: the page stays.
    form.Wizard().ClickNext();
    EXPECT_EQ(form.Wizard().ActivePageName(), QStringLiteral("page2"));
    EXPECT_EQ(messages_.Last(), app::msg::kNoDataSelected);

    // No data selection process is there to launch: the launcher says so,
    // nothing is listed.
    app::UnregisterProcess(std::string(app::kDataSelectionProcess));
    QTest::mouseClick(data->DataButton(), Qt::LeftButton);
    EXPECT_EQ(messages_.Last(), app::msg::kNoProcessInterface);
    EXPECT_EQ(data->DataInfo()->rowCount(), 0);

    // A selection that confirms the corporation: the dataset is opened and
    // listed, and the calculation page takes its period.
    std::vector<std::string> params;
    // The name had to be unregistered first, as a taken one is refused. The factory holds params
    // by reference, so it may run only while this test's locals live.
    app::RegisterProcess(std::string(app::kDataSelectionProcess), [&] {
        return std::make_unique<ChoosingProcess>(Dataset(app::testing::kCorporation), &params);
    });
    // The two refusals above are still recorded; without this the check for no messages would
    // fail.
    messages_.shown.clear();
    QTest::mouseClick(data->DataButton(), Qt::LeftButton);
    EXPECT_TRUE(messages_.shown.empty()) << messages_.Last();
    // The whole list is compared, so the order and spelling of the parameters count as well as
    // their values.
    EXPECT_EQ(params, (std::vector<std::string>{"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0",
                                                "DataVerMajor=" + shell.Export->DataVerMajor, "FormStyle=2"}));
    // Stops the test on a wrong count, as item() gives null for a cell that is not there.
    ASSERT_EQ(data->DataInfo()->rowCount(), 4);
    EXPECT_EQ(data->DataInfo()->item(0, 0)->text(), QStringLiteral("データ区分"));
    EXPECT_EQ(data->DataInfo()->item(1, 0)->text(), QStringLiteral("会社名"));
    // The name comes from the opened dataset, so a match shows that it was read and not merely
    // that its path was set.
    EXPECT_EQ(data->DataInfo()->item(1, 1)->text().toStdString(), shell.DataModule->AccInf.SHOUGOU.Text());
    EXPECT_TRUE(data->DataInfo()->item(2, 1)->text().endsWith(QStringLiteral("期")));

    form.Wizard().ClickNext();
    ASSERT_EQ(form.Wizard().ActivePageName(), QStringLiteral("page3"));
    auto* period = form.PageOf<TPeriodPage>();
    const db::TACCINF& a = shell.DataModule->AccInf;
    EXPECT_EQ(period->Panel()->Stno(), a.DataStartCell);
    EXPECT_EQ(period->Panel()->Edno(), a.DataEndCell);
    EXPECT_FALSE(period->Panel()->KikanMove());
    // Only the value 1 checks the box; any other leaves it unchecked.
    EXPECT_EQ(period->TaxExcluded()->isChecked(), a.TAXDEFUH == 1);
    EXPECT_TRUE(period->KikanComment()->isVisible());
    EXPECT_EQ(shell.Export->KomonsakiName, a.SHOUGOU.Text());
}

TEST_F(RendoFormTest, CancelConfirmedEndsWithResultOneAndCallerDropsTheOutputPage) {
    Start(/*caller=*/true);
    TRendoForm& form = *form_;
    app::TRendoShell& shell = form.Shell();
    form.AddPage(std::make_unique<TWelcomePage>(shell));
    // Pages the kind does not keep are dropped; out of order is refused.
    class Named final : public TWizardPage {
    public:
        // A page with nothing but its name, which is all that AddPage's choice and order need
        // here.
        explicit Named(QString name) : name_(std::move(name)) {}
        QString Name() const override { return name_; }
        QString Header() const override { return name_; }
        QString Info() const override { return name_; }

    private:
        QString name_;
    };
    // page4 is dropped because there is a caller, page10 because the kind has none. Both are a
    // plain false, not an error.
    EXPECT_FALSE(form.AddPage(std::make_unique<Named>(QStringLiteral("page4"))));
    EXPECT_FALSE(form.AddPage(std::make_unique<Named>(QStringLiteral("page10"))));
    EXPECT_TRUE(form.AddPage(std::make_unique<Named>(QStringLiteral("page5"))));
    // page2 is a page the kind keeps, but page5 is already in, so adding it would break the order;
    // that is thrown, unlike a dropped page.
    EXPECT_THROW(form.AddPage(std::make_unique<Named>(QStringLiteral("page2"))), std::logic_error);
    // Only page1 and page5 are in; the dropped and refused pages leave nothing behind.
    EXPECT_EQ(form.Wizard().PageCount(), 2);
    auto* welcome = form.PageOf<TWelcomePage>();
    EXPECT_EQ(welcome->Memo1a()->toPlainText().toStdString(),
              app::FillFields(app::msg::kWelcomeCaller, {shell.Export->ProgramName, shell.Export->TargetName}));

    // Stands in for the logon dialog and has to be set before show(), or a modal box would wait
    // for an answer.
    form.RunLogon = [] { return true; };
    form.show();
    QApplication::processEvents();
    form.Wizard().ClickCancel();  // the recorder answers Yes
    EXPECT_EQ(messages_.Last(), app::msg::kCancelQuestion);
    EXPECT_TRUE(form.Ended());
    EXPECT_EQ(shell.ResultCode, app::kResultCancelled);
}

}  // namespace
}  // namespace rendo::ui
