// Renders rendo's windows with sample content to PNG files, one per window,
// so that they can be looked at as a user sees them (scripts/screenshots
// runs it under Xvfb). Usage: rendo-shots <output folder>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTest>
#include <QTextStream>
#include <QVBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/AppMessages.h"
#include "app/Hooks.h"
#include "app/ui/LogonBox.h"
#include "app/ui/RendoForm.h"
#include "app/ui/pages/StartPages.h"
#include "db/SystemDef.h"
#include "platform/SpecialFolders.h"
#include "app/Shell.h"
#include "app/ui/pages/EquityPage.h"
#include "app/ui/pages/JiyuuSentakuDialog.h"
#include "app/ui/pages/OutputPage.h"
#include "app/ui/pages/PreviewWindow.h"
#include "app/ui/pages/SummaryPage.h"
#include "app/ui/tools/SampleRoad.h"
#include "app/ui/Look.h"
#include "app/ui/QtMessageService.h"
#include "controls/ui/TxAnimeProgressDialog.h"
#include "controls/ui/TxKikanPanel16.h"
#include "controls/ui/TxWizard.h"

namespace {

using rendo::controls::TxAnimeProgressDialog;
using rendo::controls::TxKikanPanel16;
using rendo::controls::TxWizard;
using rendo::db::TDate;

// The length goes along because a string_view need not end in a zero byte.
QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Waits by running the event loop instead of sleeping, so that showing, layout, painting and
// timers go on meanwhile. One pass works through events for at most 20 ms before the clock is read
// again, so the wait can last a little longer than asked.
void Settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Writes the pictures into one folder and prints the path of each one written. A failed save sets
// ok_ to false and nothing sets it back, so the callers may ignore the result of Save and go on
// with the next picture; main reads Ok() once at the end for the exit code.
class Shots {
public:
    explicit Shots(QString folder) : folder_(std::move(folder)) {}

    bool Save(QWidget& w, const QString& name) {
        // Without a window manager nobody activates the window; the focus
        // frame only shows in an active one.
        QApplication::setActiveWindow(w.window());
        // Callers save right after show(); this gives the window time to be laid out and to take
        // its focus before it is grabbed.
        Settle(100);
        const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
        // grab() has the widget paint itself and its children into a pixmap, so another window
        // lying over it does not get into the picture, and neither does a window frame.
        if (!w.grab().save(path)) {
            std::fprintf(stderr, "rendo-shots: %s could not be written\n", qPrintable(path));
            ok_ = false;
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    }
    // For a picture that is already painted: there is no window to activate or to wait for.
    bool Save(const QImage& image, const QString& name) {
        const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
        if (!image.save(path)) {
            ok_ = false;
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    }
    bool Ok() const { return ok_; }

private:
    QString folder_;
    bool ok_ = true;
};

// Page 3 of the wizard as the form will lay it out: the period group with
// the panel, the tax group.
QWidget* PeriodPage(TxKikanPanel16** panelOut) {
    // The widgets below are made without a parent and get one when a layout takes them, so whoever
    // owns the page owns them all. The panel handed out through panelOut is borrowed and lives
    // only as long as the page.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("計算条件を指定してください。")));
    auto* group = new QGroupBox(QStringLiteral("計算対象期間"));
    auto* panel = new TxKikanPanel16;
    panel->SetKikanMove(false);
    panel->SetKikan(TDate(2024, 4, 1), TDate(2025, 3, 31), TDate(2024, 4, 1), 99);
    panel->SetStno(0);
    panel->SetEdno(7);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(panel, 0, Qt::AlignLeft);
    auto* comment =
        new QLabel(QStringLiteral("期首月～６ヶ月目までを選ぶと上期、７ヶ月目以降を選ぶと通期として処理します。"));
    groupLayout->addWidget(comment);
    layout->addWidget(group);
    auto* tax = new QGroupBox(QStringLiteral("消費税計算区分"));
    auto* taxLayout = new QVBoxLayout(tax);
    auto* incl = new QRadioButton(QStringLiteral("税込み"));
    incl->setChecked(true);
    taxLayout->addWidget(incl);
    taxLayout->addWidget(new QRadioButton(QStringLiteral("税抜き")));
    layout->addWidget(tax);
    // The stretch takes up the spare height, which keeps the closing words at the bottom edge of
    // the page.
    layout->addStretch(1);
    layout->addWidget(
        new QLabel(QStringLiteral("計算条件が正しく指定されているか確認し、[次へ]をクリックしてください。")));
    *panelOut = panel;
    return page;
}

QWidget* WelcomePage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* memo = new QPlainTextEdit;
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setPlainText(
        QStringLiteral("『クオーベル財務』から『連結納税のミラトス』へデータを連動させるための\n"
                       "中間ファイルを作成します。\n\n"
                       "『クオーベル財務』が起動している場合は終了してください。\n\n\n\n\n"
                       "作成を始めるには[次へ]をクリックしてください。"));
    // Without focus the memo shows no caret or focus frame, and its text looks like a part of the
    // page.
    memo->setFocusPolicy(Qt::NoFocus);
    QPalette pal = memo->palette();
    // A text field is filled with the Base colour; giving it the window's colour lets the memo
    // blend into the page behind it.
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    memo->setPalette(pal);
    layout->addWidget(memo);
    return page;
}

// The wizard in a window of the form's size, on the page given.
std::unique_ptr<QDialog> WizardWindow(TxWizard** wizardOut, TxKikanPanel16** panelOut) {
    // The window owns the wizard and, through it, the pages. The two pointers handed out are
    // therefore valid only while the returned window lives.
    auto window = std::make_unique<QDialog>();
    window->setWindowTitle(Utf8(rendo::app::msg::kApplicationTitle));
    window->resize(677, 439);
    auto* wizard = new TxWizard(window.get());
    wizard->AddPage(WelcomePage(), QStringLiteral("page1"), QStringLiteral("ようこそ"),
                    QStringLiteral("連動データの作成を始めます。"));
    wizard->AddPage(PeriodPage(panelOut), QStringLiteral("page3"), QStringLiteral("計算条件"),
                    QStringLiteral("計算の対象とする期間と消費税の区分を指定します。"));
    // An empty page is enough here: it is there so that the wizard has a last page to show its
    // buttons on.
    wizard->AddPage(new QWidget, QStringLiteral("page5"), QStringLiteral("設定内容の確認"),
                    QStringLiteral("設定した内容を確認してください。"));
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wizard);
    *wizardOut = wizard;
    return window;
}

// The wizard's later pages on the sample books, each in a window of the
// form's size: the equity page (with the choice dialog over it), the output
// page (with its save dialog) and the summary; the equity page of a medical
// corporation. The road runs in a folder of its own, removed at the end.
void SamplePages(Shots& shots, const QString& executable) {
    namespace fs = std::filesystem;
    namespace tools = rendo::ui::tools;
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("rendo-shots-" + std::to_string(::getpid()));
    const tools::TSampleRoad road = tools::PrepareSampleRoad(folder / "road");
    {
        // The block ends the life of the shell and its window before the folder with the books is
        // removed below. The shell is declared ahead of the window because the pages keep a
        // reference to it and have to go first.
        rendo::app::TRendoShell shell;
        // The walk answers with an empty string when it got through, otherwise with the step it
        // stopped at. Without the books there is nothing to put on the pages, so the run ends
        // there.
        const std::string failed =
            tools::WalkToEquityPage(shell, road, tools::kSampleCorporation, executable.toStdString());
        if (!failed.empty()) {
            std::fprintf(stderr, "rendo-shots: the sample road stopped at %s\n", failed.c_str());
            std::exit(1);
        }
        QDialog window;
        window.setWindowTitle(Utf8(rendo::app::msg::kApplicationTitle));
        window.resize(677, 439);
        auto* wizard = new TxWizard(&window);
        auto* equity = new rendo::ui::TEquityPage(shell);
        // One object for both pages: what the output page works with is also what the summary page
        // refers to.
        rendo::app::TSummaryChoices choices = tools::CalculationChoices(shell);
        auto* output = new rendo::ui::TOutputPage(shell, choices);
        auto* summary = new rendo::ui::TSummaryPage(shell, choices);
        // The order of this list gives the numbers used with SetActivePage below: 0 equity, 1
        // output, 2 summary.
        for (rendo::ui::TWizardPage* page : std::initializer_list<rendo::ui::TWizardPage*>{equity, output, summary})
            wizard->AddPage(page, page->Name(), page->Header(), page->Info());
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(wizard);
        // There is no form around this wizard, so the tool calls Enter and Leave itself, in the
        // order in which a user would come through the pages. A page is entered before it is made
        // active, so that it is filled when it appears.
        equity->Enter();
        wizard->SetActivePage(0);
        window.show();
        QTableView* grid = equity->Grid(rendo::app::TEquityList::Kamoku);
        grid->setFocus();
        shots.Save(window, QStringLiteral("page9-equity"));

        // The choice dialog on the change reason the books name freely.
        const auto& reasons = shell.Export->EquityStatement->Jiyuu;
        // If no reason bears this name, row stays 0 and the dialog is opened on the first one; if
        // several do, the last one counts.
        std::size_t row = 0;
        for (std::size_t i = 0; i < reasons.size(); ++i)
            if (reasons[i].Name == "その他有価証券評価差額金の増減") row = i;
        // A model of its own on the shell's statement supplies the choices, so the dialogs can be
        // built directly, without going through a cell of the grid.
        rendo::app::TEquityPageModel model(*shell.Export->EquityStatement, shell.Export->ProgramName);
        rendo::ui::TJiyuuSentakuDialog dialog(&window, model.Choices(rendo::app::TEquityList::Jiyuu, row));
        // show() and not exec(): a modal loop would wait for an answer that nobody is there to
        // give.
        dialog.show();
        shots.Save(dialog, QStringLiteral("page9-choice-dialog"));
        dialog.hide();
        rendo::ui::TJiyuuSentakuDialog accounts(&window, model.Choices(rendo::app::TEquityList::Kamoku, 0));
        accounts.show();
        shots.Save(accounts, QStringLiteral("page9-choice-dialog-accounts"));
        accounts.hide();

        equity->SakuseiCheck()->setChecked(false);
        shots.Save(window, QStringLiteral("page9-equity-off"));
        // Checked again after the picture, because the output and summary pages that follow are to
        // be shown with the equity statement included.
        equity->SakuseiCheck()->setChecked(true);

        output->Enter();
        wizard->SetActivePage(1);
        output->FileBox()->setText(QString::fromStdString((road.Documents() / "rc.xml").string()));
        output->FileBox()->setFocus();
        shots.Save(window, QStringLiteral("page4-output"));
        {
            // Built and shown here without being run, so that the tool goes on by itself. The
            // dialog is gone at the end of the block, before the output page is left.
            const auto save = output->BuildSaveDialog();
            save->resize(640, 400);
            save->show();
            shots.Save(*save, QStringLiteral("page4-save-dialog"));
        }
        // Leaving the output page has to come before entering the summary page, which without a
        // caller only shows the lines the shell already holds. A refusal is reported and the
        // picture is taken all the same.
        if (!output->Leave()) std::fprintf(stderr, "rendo-shots: the output page refused the file\n");
        summary->Enter();
        wizard->SetActivePage(2);
        wizard->NextButton()->setFocus();
        shots.Save(window, QStringLiteral("page5-summary"));

        // The preview of the summary page, of the file without the equity
        // statement (whose reason the books leave unassigned).
        equity->SakuseiCheck()->setChecked(false);
        // Both pages have to be left again for the changed check mark to reach the file. The
        // output page is left only if the equity page agreed, and the summary is then entered anew
        // so that it shows the lines of this second pass.
        if (equity->Leave() && output->Leave()) {
            summary->Enter();
            if (rendo::ui::TPreviewWindow* preview = rendo::ui::OpenFilePreview(shell, &window)) {
                shots.Save(*preview, QStringLiteral("page5-preview"));
                // Half of the range: with a maximum of 1200 the view goes to 600. The range
                // depends on the laid-out text, so this comes after the first picture, whose
                // saving has let the layout settle.
                preview->Browser()->verticalScrollBar()->setValue(preview->Browser()->verticalScrollBar()->maximum() / 2);
                shots.Save(*preview, QStringLiteral("page5-preview-scrolled"));
                preview->close();
            } else {
                std::fprintf(stderr, "rendo-shots: the preview could not be made\n");
            }
        }
    }
    {
        // A fresh shell for the second corporation, so that nothing of the first one's books is
        // carried over. If this walk stops, its picture is left out and the run goes on.
        rendo::app::TRendoShell shell;
        if (tools::WalkToEquityPage(shell, road, tools::kSampleMedical, executable.toStdString()).empty()) {
            QDialog window;
            window.resize(677, 439);
            auto* wizard = new TxWizard(&window);
            auto* equity = new rendo::ui::TEquityPage(shell);
            wizard->AddPage(equity, equity->Name(), equity->Header(), equity->Info());
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(wizard);
            equity->Enter();
            window.show();
            shots.Save(window, QStringLiteral("page9-equity-medical"));
        }
    }
    std::error_code ec;
    // With the error code the call reports a failure instead of throwing; a folder that cannot be
    // removed does not change the outcome of the run.
    fs::remove_all(folder, ec);
}

// Every frame of the animation side by side, four times enlarged.
QImage AnimationFrames() {
    QMovie movie(QString::fromUtf8(rendo::controls::kProgressAnimation));
    const int count = movie.frameCount();
    const int scale = 4;
    // Each frame takes 32 * 4 = 128 pixels and a gap of 8, with one more gap at the left. Ten
    // frames give a sheet of 10 * 136 + 8 = 1368 by 144, and the frame with index 2 starts at 8 +
    // 2 * 136 = 280.
    QImage sheet(count * (32 * scale + 8) + 8, 32 * scale + 16, QImage::Format_ARGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&sheet);
    for (int i = 0; i < count; ++i) {
        // The movie is never started; jumping to each frame makes the sheet independent of the
        // animation's timing.
        movie.jumpToFrame(i);
        // scaled() does not smooth unless told to, so each pixel becomes a clear square of four by
        // four.
        const QImage frame = movie.currentImage().scaled(32 * scale, 32 * scale);
        p.drawImage(8 + i * (32 * scale + 8), 8, frame);
    }
    return sheet;
}

// The data selection as the screenshots need it: the sample company's
// books, chosen at once.
class SampleChoice final : public rendo::app::IProcess {
public:
    explicit SampleChoice(std::string folder) : folder_(std::move(folder)) {}
    // Opens no window: it puts the folder into the system definition shared by the whole program
    // and returns at once, so that the data page gets its dataset without a user.
    int RunProcess(bool) override {
        rendo::db::SystemDef().DataPath = folder_;
        return 1;
    }
    // The folder came with the constructor, so the launcher's parameters are not needed.
    void SetProcessParams(const std::vector<std::string>&) override {}

private:
    std::string folder_;
};

// The real form on the sample books (RENDO_SHOTS_DATASET, the operator's
// password in RENDO_OPERATOR_PASSWORD): the logon and server settings
// dialogs, then the pages.
bool FormShots(Shots& shots, const std::string& dataset, const QString& password) {
    // The service is installed by its address, so it is declared before the form and outlives it.
    rendo::ui::TQtMessageService messages;
    rendo::db::SetMessageService(&messages);
    rendo::ui::TRendoForm form;
    rendo::app::TRendoShell& shell = form.Shell();
    // The steps build on one another: the shell is created, the form prepared, the application
    // initialised, and only then do the pages come in. If the shell cannot do its part, the
    // function gives up before a window is shown.
    if (!shell.FormCreate(rendo::platform::ProgramFolder() / "rendo")) return false;
    form.Prepare();
    if (!shell.InitApplication()) return false;
    form.AddPage(std::make_unique<rendo::ui::TWelcomePage>(shell));
    form.AddPage(std::make_unique<rendo::ui::TDataPage>(shell));
    // The period page writes its choices into form.Choices when it is left; the output and summary
    // pages are given the same object and so work with what was chosen there.
    form.AddPage(std::make_unique<rendo::ui::TPeriodPage>(shell, form.Choices));
    form.AddPage(std::make_unique<rendo::ui::TEquityPage>(shell));
    form.AddPage(std::make_unique<rendo::ui::TOutputPage>(shell, form.Choices));
    form.AddPage(std::make_unique<rendo::ui::TSummaryPage>(shell, form.Choices));
    rendo::app::ProcessLaunchHook() = rendo::app::ShellProcessLaunch;
    // Registered under the data selection's own name, so the button on the data page leads to
    // SampleChoice by the usual way. The lambda keeps its own copy of the folder and does not
    // depend on the argument's lifetime.
    rendo::app::RegisterProcess(std::string(rendo::app::kDataSelectionProcess),
                                [dataset] { return std::make_unique<SampleChoice>(dataset); });
    // Set before form.show(), because the logon has to be over by the time LoggedOn is read
    // further down. The box is only shown, not run modally, so the function can fill it in and
    // take pictures between the steps.
    form.RunLogon = [&] {
        rendo::ui::TLogonBox box([&](const rendo::db::TLogonRequest& r) { return shell.LogonOutcome(r); },
                                 Utf8(rendo::app::msg::kComponentName), &form);
        box.show();
        shots.Save(box, QStringLiteral("logon"));
        {
            rendo::ui::TAppIniCreateBox server(&box);
            server.SetKind(rendo::db::kConnectClientServer);
            server.show();
            shots.Save(server, QStringLiteral("server-settings"));
        }
        box.ClientServer()->setChecked(true);
        box.OpCode()->setText(QStringLiteral("10"));
        box.Password()->setText(password);
        box.Password()->setFocus();
        // Sent as a real key press, so that the box treats it as if a user had typed it in the
        // password field.
        QTest::keyClick(box.Password(), Qt::Key_Return);
        shots.Save(box, QStringLiteral("logon-filled"));
        // The client/server choice was only for the picture; the logon itself is made with the
        // stand-alone one.
        box.StandAlone()->setChecked(true);
        box.OkButton()->click();
        // click() runs the directly connected slots before it returns, so the result can be read
        // at once. It is Accepted only if the box was closed by accepting it.
        return box.result() == QDialog::Accepted;
    };
    form.show();
    Settle(300);
    if (!shell.LoggedOn) return false;
    shots.Save(form, QStringLiteral("form-page1"));
    form.Wizard().ClickNext();
    shots.Save(form, QStringLiteral("form-page2-empty"));
    // The cast relies on the TDataPage added above under this name. The dataset is chosen before
    // the next click, since the pages after this one are filled from it.
    static_cast<rendo::ui::TDataPage*>(form.Page(QStringLiteral("page2")))->OpenDataSelection();
    shots.Save(form, QStringLiteral("form-page2"));
    form.Wizard().ClickNext();
    shots.Save(form, QStringLiteral("form-page3"));
    form.Wizard().ClickNext();
    shots.Save(form, QStringLiteral("form-page9"));
    form.Wizard().ClickNext();
    auto* output = static_cast<rendo::ui::TOutputPage*>(form.Page(QStringLiteral("page4")));
    // The file name is entered before the next click, because leaving this page needs a file to
    // write to.
    output->FileBox()->setText(QString::fromStdString(shell.DocumentsDir + "/rc.xml"));
    shots.Save(form, QStringLiteral("form-page4"));
    form.Wizard().ClickNext();
    shots.Save(form, QStringLiteral("form-page5"));
    form.close();
    // Both were set for this form only. They are cleared here, before the message service they
    // refer to goes out of scope with the function.
    rendo::app::ProcessLaunchHook() = nullptr;
    rendo::db::SetMessageService(nullptr);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Applied before any window is made, so that all of them are built with the same look.
    rendo::ui::ApplyLook(app);
    app.setApplicationDisplayName(Utf8(rendo::app::msg::kApplicationTitle));
    // Counted after QApplication has taken its own options out of argv: "rendo-shots -platform
    // offscreen out" starts with four entries and has two left here.
    if (argc != 2) {
        std::fprintf(stderr, "usage: rendo-shots <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the folder is already there, so a run can write over the pictures
    // of an earlier one.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "rendo-shots: the folder %s could not be created\n", argv[1]);
        return 1;
    }
    Shots shots(folder);

    // The real form needs a dataset to log on to, so its pictures are made only when the variable
    // is set; the others do not depend on it.
    if (const char* dataset = std::getenv("RENDO_SHOTS_DATASET")) {
        const char* password = std::getenv("RENDO_OPERATOR_PASSWORD");
        if (!FormShots(shots, dataset, QString::fromUtf8(password != nullptr ? password : ""))) {
            std::fprintf(stderr, "rendo-shots: the form could not be started on the sample books\n");
            return 1;
        }
    }

    // The wizard: first page (Back hidden), the period page with the focus
    // on the panel, the last page (Next reads "finish").
    {
        TxWizard* wizard = nullptr;
        TxKikanPanel16* panel = nullptr;
        auto window = WizardWindow(&wizard, &panel);
        window->show();
        // The focus is placed by hand so that the picture shows the focus frame on a known button.
        wizard->NextButton()->setFocus();
        shots.Save(*window, QStringLiteral("wizard-first-page"));
        wizard->ClickNext();
        panel->setFocus();
        shots.Save(*window, QStringLiteral("wizard-period-page"));
        wizard->ClickNext();
        shots.Save(*window, QStringLiteral("wizard-last-page"));
    }

    // The period panel alone: a year from April, entries from the fifth
    // month, the range free to move; and a disabled panel.
    {
        QWidget holder;
        auto* layout = new QVBoxLayout(&holder);
        layout->setContentsMargins(11, 11, 11, 11);
        auto* free = new TxKikanPanel16;
        free->SetKikan(TDate(2024, 4, 1), TDate(2025, 3, 31), TDate(2024, 8, 1), 99);
        free->SetEdno(10);
        auto* off = new TxKikanPanel16;
        off->SetKikan(TDate(2024, 1, 1), TDate(2024, 12, 31), TDate(2024, 1, 1), 20);
        off->SetEdno(7);
        off->setEnabled(false);
        auto* shortYear = new TxKikanPanel16;
        // April to December makes the nine months the label names: a business year shorter than
        // twelve months.
        shortYear->SetKikan(TDate(2024, 4, 1), TDate(2024, 12, 31), TDate(2024, 4, 1), 99);
        layout->addWidget(new QLabel(QStringLiteral("4月始まり・8月から入力・範囲移動可")));
        layout->addWidget(free);
        layout->addWidget(new QLabel(QStringLiteral("無効 (上期)")));
        layout->addWidget(off);
        layout->addWidget(new QLabel(QStringLiteral("9ヶ月の決算期")));
        layout->addWidget(shortYear);
        holder.show();
        shots.Save(holder, QStringLiteral("kikan-panel"));
    }

    // The progress window over its owner, without and with Cancel.
    {
        QDialog owner;
        owner.resize(677, 439);
        owner.show();
        TxAnimeProgressDialog progress;
        progress.SetCaption(QStringLiteral("連動データの作成中"));
        progress.SetInfoLabel(QStringLiteral("連動データの作成中です…"));
        progress.SetCancelBtnShow(false);
        progress.ShowProgress(&owner);
        // Long enough for the window to appear and for the animation to run on a little before the
        // picture is taken.
        Settle(700);
        shots.Save(*progress.Handle(), QStringLiteral("progress"));
        progress.HideProgress();
        // The same object is used a second time; its button and texts are changed while it is
        // hidden and show when it comes up again.
        progress.SetCancelBtnShow(true);
        progress.SetCaption(QStringLiteral("接続中"));
        progress.SetInfoLabel(QStringLiteral("会計データに接続中です…"));
        progress.ShowProgress(&owner);
        Settle(400);
        shots.Save(*progress.Handle(), QStringLiteral("progress-cancel"));
        progress.HideProgress();
        shots.Save(AnimationFrames(), QStringLiteral("progress-frames"));
    }

    // Message boxes: a question, a warning, an error with a detail block.
    {
        using rendo::db::MsgButtons;
        using rendo::db::MsgIcon;
        // The texts are only viewed, not copied, which is enough here because they are literals
        // and constants that last as long as the program. An empty detail stands for a box without
        // a detail block.
        struct Box {
            const char* name;
            std::string_view text;
            MsgIcon icon;
            MsgButtons buttons;
            std::string_view detail;
        };
        const Box boxes[] = {
            {"message-cancel",
             "[キャンセル]ボタンが押されました。\r連動データの作成ウィザードを終了してもよろしいですか？\r",
             MsgIcon::Information,
             MsgButtons::YesNo,
             {}},
            {"message-connect", rendo::app::msg::kConnectFailedAsk, MsgIcon::Question, MsgButtons::OkCancel, {}},
            {"message-no-data",
             "会計データの選択が行われていません。\r「データ選択を開く」ボタンを押して選択して下さい。",
             MsgIcon::Warning,
             MsgButtons::Ok,
             {}},
            {"message-detail",
             "共有サーバーが起動していない、接続が切断されている または "
             "共有サーバー上のデータ領域が削除された可能性があります。",
             MsgIcon::Error, MsgButtons::Ok, "共有データパス: \\\\server\\quorvelzaimu\\data\\D0001"},
        };
        for (const Box& b : boxes) {
            auto box = rendo::ui::BuildMessageBox(b.text, b.icon, b.buttons, b.detail, nullptr);
            box->show();
            shots.Save(*box, QString::fromUtf8(b.name));
            // Hidden before the next one is built, so that only one box is open at a time.
            box->hide();
        }
    }
    // Comes last because it can end the process itself when the sample road stops; the pictures
    // made before are written by then.
    SamplePages(shots, QCoreApplication::applicationFilePath());
    // One failed save anywhere in the run is enough for an exit code of 1, even though the
    // pictures after it were still made.
    return shots.Ok() ? 0 : 1;
}
