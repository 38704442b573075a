// Renders rendo's windows with sample content to PNG files, one per window,
// so that they can be looked at as a user sees them (scripts/screenshots
// runs it under Xvfb). Usage: rendo-shots <output folder>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/AppMessages.h"
#include "app/Shell.h"
#include "app/ui/LogonBox.h"
#include "app/ui/Look.h"
#include "app/ui/QtMessageService.h"
#include "app/ui/RendoForm.h"
#include "app/ui/pages/EquityPage.h"
#include "app/ui/pages/JiyuuSentakuDialog.h"
#include "app/ui/pages/OutputPage.h"
#include "app/ui/pages/PreviewWindow.h"
#include "app/ui/pages/StartPages.h"
#include "app/ui/pages/SummaryPage.h"
#include "controls/ui/QtText.h"
#include "controls/ui/TxAnimeProgressDialog.h"
#include "controls/ui/TxKikanPanel16.h"
#include "controls/ui/TxWizard.h"
#include "corptax/TieOut.h"
#include "datasel/DataInfoLink.h"
#include "datasel/DataListRec.h"
#include "datasel/DataSentakuCheck.h"
#include "datasel/DataSyosaiInfo.h"
#include "datasel/DataselMessages.h"
#include "datasel/ui/DataSentakuBox.h"
#include "datasel/ui/DataSyosaiInfoBox.h"
#include "datasel/ui/ListRefresh.h"
#include "datasel/ui/ShareDataFlows.h"
#include "db/DataModule.h"
#include "db/SystemDef.h"
#include "platform/SpecialFolders.h"
#include "sample/SampleDataList.h"
#include "tools/SampleRoad.h"

namespace {

using rendo::controls::TxAnimeProgressDialog;
using rendo::controls::TxKikanPanel16;
using rendo::controls::TxWizard;
using rendo::db::TDate;


// The tie-out of the sample corporation's file when its capital account
// sits in a group the balance sheet has no line for.
std::vector<rendo::corptax::TTieOutCheck> UnbalancedTieOut() {
    namespace m = rendo::corptax::tieoutmsg;
    using rendo::corptax::TTieOutResult;
    std::vector<rendo::corptax::TTieOutCheck> checks(4);
    checks[0].Name = m::kBalanceSheet;
    checks[0].Result = TTieOutResult::NotTied;
    checks[0].Left = {std::string(m::kTotalAssets), 184571325};
    checks[0].Right = {std::string(m::kTotalLiabilities) + "＋" + std::string(m::kTotalNetAssets), 173816994};
    checks[0].Parts = {{std::string(m::kTotalLiabilities), 55926215}, {std::string(m::kTotalNetAssets), 117890779}};
    checks[1] = {std::string(m::kEquityNetIncome),  TTieOutResult::NotApplicable, {}, {}, {},
                 std::string(m::kNoEquityStatement)};
    checks[2] = {std::string(m::kUnappropriatedProfit), TTieOutResult::NotApplicable, {}, {}, {},
                 std::string(m::kNoAppropriation)};
    checks[3] = {std::string(m::kProductCost), TTieOutResult::Tied, {}, {}, {}, {}};
    return checks;
}

void Settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Answers every question with Yes (the flows' questions are not shot).
class AnswerYes final : public rendo::db::IMessageService {
public:
    rendo::db::MsgAnswer Show(std::string_view, rendo::db::MsgIcon, rendo::db::MsgButtons, std::string_view) override {
        return rendo::db::MsgAnswer::Yes;
    }
};

class Shots {
public:
    explicit Shots(QString folder) : folder_(std::move(folder)) {}

    bool Save(QWidget& w, const QString& name) {
        // Without a window manager nobody activates the window; the focus
        // frame only shows in an active one.
        QApplication::setActiveWindow(w.window());
        Settle(100);
        const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
        if (!w.grab().save(path)) {
            std::fprintf(stderr, "rendo-shots: %s could not be written\n", qPrintable(path));
            ok_ = false;
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    }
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

// The wizard holding `pages`, filling `window` at the form's size.
TxWizard* WizardWindow(QDialog& window, std::initializer_list<rendo::ui::TWizardPage*> pages) {
    window.setWindowTitle(rendo::controls::FromUtf8(rendo::app::msg::kApplicationTitle));
    window.resize(rendo::ui::FormSize(&window));
    auto* wizard = new TxWizard(&window);
    for (rendo::ui::TWizardPage* page : pages) wizard->AddPage(page, page->Name(), page->Header(), page->Info());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wizard);
    return wizard;
}

// The wizard in a window of the form's size with the real first, period
// and summary pages on the walked road's shell (its summary made): the
// first page (Back hidden), the period page with the focus on the panel,
// the last page (Next reads "finish").
void WizardShots(Shots& shots, rendo::app::TRendoShell& shell, rendo::app::TSummaryChoices& choices) {
    QDialog window;
    auto* welcome = new rendo::ui::TWelcomePage(shell);
    auto* period = new rendo::ui::TPeriodPage(shell, choices);
    auto* summary = new rendo::ui::TSummaryPage(shell, choices);
    TxWizard* wizard = WizardWindow(window, {welcome, period, summary});
    period->TakeDataset();
    welcome->Enter();
    window.show();
    wizard->NextButton()->setFocus();
    shots.Save(window, QStringLiteral("wizard-first-page"));
    wizard->ClickNext();
    period->Enter();
    period->Panel()->setFocus();
    shots.Save(window, QStringLiteral("wizard-period-page"));
    if (!period->Leave()) std::fprintf(stderr, "rendo-shots: the period page refused its choices\n");
    wizard->ClickNext();
    summary->Enter();
    shots.Save(window, QStringLiteral("wizard-last-page"));
}

// The choice dialogs of the equity page over `window`: on the change reason
// the books name freely, and on the first account.
void ChoiceDialogShots(Shots& shots, rendo::app::TRendoShell& shell, QWidget& window) {
    const auto& reasons = shell.Export->EquityStatement->Jiyuu;
    std::size_t row = 0;
    for (std::size_t i = 0; i < reasons.size(); ++i)
        if (reasons[i].Name == "その他有価証券評価差額金の増減") row = i;
    rendo::app::TEquityPageModel model(*shell.Export->EquityStatement, shell.Export->ProgramName);
    rendo::ui::TJiyuuSentakuDialog dialog(&window, model.Choices(rendo::app::TEquityList::Jiyuu, row));
    dialog.show();
    shots.Save(dialog, QStringLiteral("page9-choice-dialog"));
    dialog.hide();
    rendo::ui::TJiyuuSentakuDialog accounts(&window, model.Choices(rendo::app::TEquityList::Kamoku, 0));
    accounts.show();
    shots.Save(accounts, QStringLiteral("page9-choice-dialog-accounts"));
    accounts.hide();
}

// A finish whose file did not tie out: the warning asking whether to write
// it, then the summary page as it stays on No (top and end).
void TieOutShots(Shots& shots, rendo::app::TRendoShell& shell, QWidget& window, rendo::ui::TSummaryPage& summary) {
    shell.TieOutChecks = UnbalancedTieOut();
    {
        const std::string text =
            rendo::corptax::TieOutWarning(shell.TieOutChecks) + "\r\r" + std::string(rendo::app::msg::kTieOutAsk);
        auto box = rendo::ui::BuildMessageBox(text, rendo::db::MsgIcon::Warning, rendo::db::MsgButtons::YesNoDefaultNo,
                                              {}, &window);
        box->show();
        shots.Save(*box, QStringLiteral("message-tieout"));
        box->hide();
    }
    summary.Enter();
    shots.Save(window, QStringLiteral("page5-summary-tieout"));
    QScrollBar* bar = summary.SummaryMemo()->verticalScrollBar();
    bar->setValue(bar->maximum());
    shots.Save(window, QStringLiteral("page5-summary-tieout-end"));
    shell.TieOutChecks.clear();
}

// A file view whose equity grid is wider than the preview: ten accounts
// across, a long reason.
rendo::fileview::TFileView WideEquityView() {
    rendo::fileview::TFileView view;
    view.Company = "株式会社サンプル商事";
    rendo::fileview::TEquityGrid grid;
    for (const char* c : {"資本金", "資本準備金", "その他資本剰余金", "利益準備金", "別途積立金", "繰越利益剰余金",
                          "自己株式", "株主資本合計", "その他有価証券評価差額金", "純資産合計"})
        grid.Columns.emplace_back(c);
    grid.Rows = {"前期末残高", "剰余金の配当", "当期純利益", "純資産の部に直接計上されたその他有価証券評価差額金の増減",
                 "当期変動額合計", "当期末残高"};
    grid.Cells.assign(grid.Rows.size(), std::vector<std::string>(grid.Columns.size(), "12345678"));
    view.Equity = grid;
    return view;
}

// The summary page's preview of the file (top, scrolled half-way), and
// the wide equity grid at the preview's size: its reasons on one line, the
// grid scrolling.
void PreviewShots(Shots& shots, rendo::app::TRendoShell& shell, QWidget& window) {
    rendo::ui::TPreviewWindow* preview = rendo::ui::OpenFilePreview(shell, &window);
    if (preview == nullptr) {
        std::fprintf(stderr, "rendo-shots: the preview could not be made\n");
        return;
    }
    shots.Save(*preview, QStringLiteral("page5-preview"));
    QScrollBar* bar = preview->Browser()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    shots.Save(*preview, QStringLiteral("page5-preview-scrolled"));
    preview->close();
    rendo::ui::TPreviewWindow equity(WideEquityView(), &window);
    const rendo::ui::TPreviewPlacement place =
        rendo::ui::PlacePreview(QRect(0, 0, 1280, 800), QRect(301, 180, 677, 439), equity.size());
    equity.resize(place.Preview.size());
    equity.show();
    shots.Save(equity, QStringLiteral("page5-preview-equity"));
    equity.close();
}

// The sample corporation's road walked to the equity page, then the later
// pages in a window of the form's size: the equity page (with its choice
// dialogs, and with the statement off), the output page (with its save
// dialog), the summary, the first, period and last pages, the finish that
// did not tie out and the preview.
void CorporationPages(Shots& shots, const rendo::tools::TSampleRoad& road, const QString& executable) {
    namespace tools = rendo::tools;
    rendo::app::TRendoShell shell;
    const std::string failed = tools::WalkToEquityPage(shell, road, tools::kSampleCorporation, executable.toStdString());
    if (!failed.empty()) {
        std::fprintf(stderr, "rendo-shots: the sample road stopped at %s\n", failed.c_str());
        std::exit(1);
    }
    rendo::app::TSummaryChoices choices = tools::CalculationChoices(shell);
    QDialog window;
    auto* equity = new rendo::ui::TEquityPage(shell);
    auto* output = new rendo::ui::TOutputPage(shell, choices);
    auto* summary = new rendo::ui::TSummaryPage(shell, choices);
    TxWizard* wizard = WizardWindow(window, {equity, output, summary});
    equity->Enter();
    wizard->SetActivePage(0);
    window.show();
    equity->Grid(rendo::app::TEquityList::Kamoku)->setFocus();
    shots.Save(window, QStringLiteral("page9-equity"));
    ChoiceDialogShots(shots, shell, window);
    equity->SakuseiCheck()->setChecked(false);
    shots.Save(window, QStringLiteral("page9-equity-off"));
    equity->SakuseiCheck()->setChecked(true);

    output->Enter();
    wizard->SetActivePage(1);
    output->FileBox()->setText(QString::fromStdString((road.Documents() / "rc.xml").string()));
    output->FileBox()->setFocus();
    shots.Save(window, QStringLiteral("page4-output"));
    {
        const auto save = output->BuildSaveDialog();
        save->resize(640, 400);
        save->show();
        shots.Save(*save, QStringLiteral("page4-save-dialog"));
    }
    if (!output->Leave()) std::fprintf(stderr, "rendo-shots: the output page refused the file\n");
    summary->Enter();
    wizard->SetActivePage(2);
    wizard->NextButton()->setFocus();
    shots.Save(window, QStringLiteral("page5-summary"));
    {
        // The summary the output page has just made is the last page's.
        rendo::app::TSummaryChoices own = choices;
        WizardShots(shots, shell, own);
    }
    TieOutShots(shots, shell, window, *summary);

    // The preview is of the file without the equity statement (whose
    // reason the books leave unassigned).
    equity->SakuseiCheck()->setChecked(false);
    if (equity->Leave() && output->Leave()) {
        summary->Enter();
        PreviewShots(shots, shell, window);
    }
}

// The equity page of the sample medical corporation.
void MedicalEquityPage(Shots& shots, const rendo::tools::TSampleRoad& road, const QString& executable) {
    rendo::app::TRendoShell shell;
    if (!rendo::tools::WalkToEquityPage(shell, road, rendo::tools::kSampleMedical, executable.toStdString()).empty())
        return;
    QDialog window;
    auto* equity = new rendo::ui::TEquityPage(shell);
    WizardWindow(window, {equity});
    equity->Enter();
    window.show();
    shots.Save(window, QStringLiteral("page9-equity-medical"));
}

// The wizard's later pages on the sample books; the road runs in a folder
// of its own, removed at the end.
void SamplePages(Shots& shots, const QString& executable) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("rendo-shots-" + std::to_string(::getpid()));
    const rendo::tools::TSampleRoad road = rendo::tools::PrepareSampleRoad(folder / "road");
    CorporationPages(shots, road, executable);
    MedicalEquityPage(shots, road, executable);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// Every frame of the animation side by side, four times enlarged.
QImage AnimationFrames() {
    QMovie movie(QString::fromUtf8(rendo::controls::kProgressAnimation));
    const int count = movie.frameCount();
    const int scale = 4;
    QImage sheet(count * (32 * scale + 8) + 8, 32 * scale + 16, QImage::Format_ARGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&sheet);
    for (int i = 0; i < count; ++i) {
        movie.jumpToFrame(i);
        const QImage frame = movie.currentImage().scaled(32 * scale, 32 * scale);
        p.drawImage(8 + i * (32 * scale + 8), 8, frame);
    }
    return sheet;
}

// The real form on the sample books (RENDO_SHOTS_DATASET, the operator's
// password in RENDO_OPERATOR_PASSWORD): the logon and server settings
// dialogs, then the pages.
bool FormShots(Shots& shots, const std::string& dataset, const QString& password) {
    rendo::ui::TQtMessageService messages;
    rendo::db::SetMessageService(&messages);
    rendo::ui::TRendoForm form;
    rendo::app::TRendoShell& shell = form.Shell();
    if (!form.Build(rendo::platform::ProgramFolder() / "rendo")) return false;
    form.RunLogon = [&] {
        rendo::ui::TLogonBox box([&](const rendo::db::TLogonRequest& r) { return shell.LogonOutcome(r); },
                                 rendo::controls::FromUtf8(rendo::app::msg::kComponentName), &form);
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
        QTest::keyClick(box.Password(), Qt::Key_Return);
        shots.Save(box, QStringLiteral("logon-filled"));
        box.StandAlone()->setChecked(true);
        box.OkButton()->click();
        return box.result() == QDialog::Accepted;
    };
    form.show();
    Settle(300);
    if (!shell.LoggedOn) return false;
    shots.Save(form, QStringLiteral("form-page1"));
    form.Wizard().ClickNext();
    shots.Save(form, QStringLiteral("form-page2-empty"));
    // The data selection on the sample list: the sample dataset's row
    // chosen with F12 once the dialog shows.
    QTimer::singleShot(300, [&shots, dataset] {
        auto* box = qobject_cast<rendo::datasel::ui::TDataSentakuBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        const int row = rendo::datasel::RowOfFolder(box->Model()->Rows(), dataset);
        if (row >= 0) box->Grid()->setCurrentIndex(box->Model()->index(row, 0));
        shots.Save(*box, QStringLiteral("data-sentaku-sample"));
        QTest::keyClick(box, Qt::Key_F12);
        // Under Wine's windows platform the accepted dialog is not closed
        // (its window's close is refused); hidden, its loop ends.
        if (box->isVisible() && box->result() == QDialog::Accepted) box->hide();
    });
    form.PageOf<rendo::ui::TDataPage>()->OpenDataSelection();
    shots.Save(form, QStringLiteral("form-page2"));
    form.Wizard().ClickNext();
    shots.Save(form, QStringLiteral("form-page3"));
    form.Wizard().ClickNext();
    shots.Save(form, QStringLiteral("form-page9"));
    form.Wizard().ClickNext();
    // The page proposes the dataset's own file.
    shots.Save(form, QStringLiteral("form-page4"));
    form.Wizard().ClickNext();
    shots.Save(form, QStringLiteral("form-page5"));
    form.close();
    rendo::db::SetMessageService(nullptr);
    return true;
}

// The data selection dialog on a list of every kind of row (stand-alone
// with the sharing icons, client/server with the lock icons), and the state
// box. No database: the dialog is not closed, so nothing is written.
rendo::datasel::TDataSentakuRecArray ShotList() {
    struct Row {
        int rec;
        const char* code;
        const char* name;
        int nendo;
        const char* period;
        const char* ver;
        int major, status, updateLock, netDrive, kyoyuLock, dataLock;
    };
    const Row rows[] = {
        {1, "0001", "株式会社ミナト商事", 32, "2024/04/01 ～ 2025/03/31", "10.2.1", 10, 0, 0, 0, 0, 0},
        {2, "0002", "医療法人社団あおば会", 15, "2024/01/01 ～ 2024/12/31", "10.2.1", 10, 0, 0, 0, 0, 5},
        {3, "0003", "有限会社サクラ工業", 21, "2023/10/01 ～ 2024/09/30", "9.5.0", 9, 0, 1, 0, 0, 0},
        {4, "0004", "株式会社ヒカリ電機（破損）", 8, "2024/04/01 ～ 2025/03/31", "10.2.0", 10, 1, 0, 0, 0, 0},
        {5, "0005", "合同会社カエデ", 3, "2024/07/01 ～ 2025/06/30", "10.2.1", 10, 0, 0, 1, 1, 0},
        {6, "0006", "株式会社ツバサ物流", 12, "2024/04/01 ～ 2025/03/31", "10.2.1", 10, 0, 0, 1, 0, 0},
        {7, "", "空き領域", 1, "", "", 0, 0, 0, 1, 1, 0},
        {8, "", "", 1, "", "", 0, 0, 0, 0, 0, 0},
        {9, "0009", "一般社団法人ひまわり会", 5, "2024/04/01 ～ 2025/03/31", "10.1.0", 10, 0, 0, 0, 0, 0},
    };
    rendo::datasel::TDataSentakuRecArray list;
    for (const Row& r : rows) {
        rendo::datasel::TDataListRec e;
        e.REC = r.rec;
        e.GROUPID = rendo::db::SystemDef().GroupNo;
        e.DATACODE = r.code;
        e.ENTTEXT = e.DispName = r.name;
        e.NENDO = r.nendo;
        e.PeriodText = r.period;
        e.VER_TEXT = r.ver;
        e.VER_MAJOR = r.major;
        e.DATA_STATUS = r.status;
        e.UPDATE_LOCK = r.updateLock;
        e.NETDRIVE = r.netDrive;
        e.KYOYULOCK = r.kyoyuLock;
        e.DATALOCK = r.dataLock;
        e.PASNAME = "/srv/quorvel/data/" + std::string(4 - std::to_string(r.rec).size(), '0') + std::to_string(r.rec);
        e.LocalPath = e.PASNAME;
        list.push_back({std::move(e), 0, {}});
    }
    return list;
}

void DataSentakuShots(Shots& shots) {
    rendo::db::TSystemDef& sd = rendo::db::SystemDef();
    const std::string savedRoot = sd.DataRootDir;
    const std::string savedPath = sd.DataPath;
    sd.DataRootDir = "/srv/quorvel/data";
    sd.DataPath = "/srv/quorvel/data/0009";
    rendo::db::TDM dm;
    // Without "JyokenSet" the version is no condition, but still what a
    // locked row's version is compared with: the old version shows grey.
    const auto params = rendo::datasel::ParseSentakuParams({"SyoriType=3", "DataVerMajor=10"});
    const auto source = [](std::int32_t, int, bool, const rendo::datasel::TDataListConditions&) { return ShotList(); };
    for (const std::uint8_t kind : {rendo::db::kConnectStandalone, rendo::db::kConnectClientServer}) {
        rendo::db::SetConnectKind(kind);
        rendo::datasel::ui::TDataSentakuBox box(dm, params);
        box.Prepare(source);
        box.show();
        shots.Save(box, kind == rendo::db::kConnectStandalone ? QStringLiteral("data-sentaku")
                                                              : QStringLiteral("data-sentaku-server"));
        if (kind == rendo::db::kConnectStandalone) {
            box.Grid()->setCurrentIndex(box.Model()->index(5, 0));
            shots.Save(box, QStringLiteral("data-sentaku-stored-copy"));
        }
        box.hide();
    }
    rendo::db::SetConnectKind(rendo::db::kConnectStandalone);
    {
        // The state box of a dataset operator 12 left in use, as the
        // selection's state check shows it.
        namespace m = rendo::datasel::msg;
        rendo::datasel::TDataInfomationRec info;
        info.OPCODE = sd.GroupNo * 10000 + 12;
        info.OPERATOR = "経理 花子";
        const std::string text = std::string(m::kStateRefusedBefore) +
                                 std::string(rendo::datasel::StatusText(rendo::datasel::kStatusInUse)) +
                                 std::string(m::kStateRefusedAfter) + "\r" + std::string(m::kStateInUseHint);
        auto box = rendo::ui::BuildListMessageBox(
            m::kShareBoxHeading, text, rendo::datasel::StateBoxLines("/srv/quorvel/data/0003", info, false), nullptr);
        box->show();
        shots.Save(*box, QStringLiteral("message-state-box"));
    }
    sd.DataRootDir = savedRoot;
    sd.DataPath = savedPath;
}

// Messages of the list code while a shot is taken: written to stderr, never
// shown (a modal box would stop the run), and counted.
class TShotMessages final : public rendo::db::IMessageService {
public:
    rendo::db::MsgAnswer Show(std::string_view text, rendo::db::MsgIcon, rendo::db::MsgButtons,
                              std::string_view detail) override {
        std::fprintf(stderr, "rendo-shots: message: %.*s %.*s\n", static_cast<int>(text.size()), text.data(),
                     static_cast<int>(detail.size()), detail.data());
        ++shown;
        return rendo::db::MsgAnswer::Ok;
    }
    int shown = 0;
};

// The dialog on the realistic sample list (what "rendo-sample --list
// realistic" writes), read from its system database by the dialog's own
// source: stand-alone, where the working copies show their sharing icons,
// and on a server, where the locks show theirs. Built in a temporary folder,
// removed afterwards.
bool RealisticListShots(Shots& shots) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("rendo-shots-list-" + std::to_string(::getpid()));
    rendo::db::TSystemDef& sd = rendo::db::SystemDef();
    const rendo::db::TSystemDef saved = sd;
    TShotMessages messages;
    rendo::db::SetMessageService(&messages);
    bool ok = false;
    try {
        rendo::sample::SampleOptions options;
        options.operatorPassword = "shots-operator";
        options.operatorName = "経理 花子";
        const rendo::sample::RealisticList list = rendo::sample::BuildRealisticList(folder, options);
        sd.GroupNo = options.groupId;
        sd.LocalDataDir = list.systemFolder.string();
        sd.DataRootDir = list.systemFolder.string();
        sd.DataPath = (list.systemFolder / "0001").string();
        sd.ServerHost = "";
        sd.DbUser = "QUORVEL";
        sd.DbPassword = "embedded";
        sd.LogDir = folder.string();
        sd.ComputerName = "SHOTSPC";
        sd.OperatorCode = options.groupId * 10000 + options.operatorCode;
        sd.OperatorName = options.operatorName;
        rendo::db::SetConnectKind(rendo::db::kConnectStandalone);
        {
            rendo::db::TDM dm;
            rendo::datasel::InstallDataListLinks(dm);
            if (dm.fnAccDefConnected("", true) && dm.fnGetSysDef()) {
                const auto params = rendo::datasel::ParseSentakuParams({"SyoriType=3", "DataVerMajor=10"});
                for (const std::uint8_t kind : {rendo::db::kConnectStandalone, rendo::db::kConnectClientServer}) {
                    rendo::db::SetConnectKind(kind);
                    rendo::datasel::ui::TDataSentakuBox box(dm, params);
                    box.Prepare(rendo::datasel::ui::ListObjectSource(dm));
                    box.show();
                    shots.Save(box, kind == rendo::db::kConnectStandalone
                                        ? QStringLiteral("data-sentaku-realistic")
                                        : QStringLiteral("data-sentaku-realistic-server"));
                    box.hide();
                }
                ok = messages.shown == 0;
            } else {
                std::fprintf(stderr, "rendo-shots: the realistic list's system database could not be opened\n");
            }
            rendo::datasel::RemoveDataListLinks(dm);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rendo-shots: the realistic list: %s\n", e.what());
    }
    rendo::db::SetConnectKind(rendo::db::kConnectStandalone);
    rendo::db::SetMessageService(nullptr);
    sd = saved;
    std::error_code ec;
    fs::remove_all(folder, ec);
    return ok;
}

// The period panel alone: a year from April, entries from the fifth
// month, the range free to move; and a disabled panel.
void KikanPanelShots(Shots& shots) {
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
void ProgressShots(Shots& shots) {
    QDialog owner;
    owner.resize(rendo::ui::FormSize(&owner));
    owner.show();
    TxAnimeProgressDialog progress;
    progress.SetCaption(rendo::controls::FromUtf8(rendo::app::msg::kProgressExportCaption));
    progress.SetInfoLabel(rendo::controls::FromUtf8(rendo::app::msg::kProgressExportText));
    progress.SetCancelBtnShow(false);
    progress.ShowProgress(&owner);
    Settle(700);
    shots.Save(*progress.Handle(), QStringLiteral("progress"));
    progress.HideProgress();
    progress.SetCancelBtnShow(true);
    progress.SetCaption(rendo::controls::FromUtf8(rendo::app::msg::kProgressConnectCaption));
    progress.SetInfoLabel(rendo::controls::FromUtf8(rendo::app::msg::kProgressConnectText));
    progress.ShowProgress(&owner);
    Settle(400);
    shots.Save(*progress.Handle(), QStringLiteral("progress-cancel"));
    progress.HideProgress();
    shots.Save(AnimationFrames(), QStringLiteral("progress-frames"));
}

// The details dialog of a data-list entry: a dataset left "in use" by
// this operator (the clear box offered, the note of the installation
// that lets every operator use every dataset), and one another operator
// holds the data lock on (read-only, nothing to clear).
void DetailsDialogShots(Shots& shots) {
    rendo::datasel::TSyosaiSource source;
    source.Folder = "c:\\quorvel\\data\\0001";
    source.Entry.ENTTEXT = "見本商事（令和６年度）";
    source.Entry.SHOUGOU = "株式会社見本商事";
    source.OperatorCode = 10 * 10000 + 10;
    source.EveryDatasetAllowed = true;
    rendo::datasel::TDataInfomationRec info;
    info.STATUS = rendo::datasel::kStatusInUse;
    info.OPCODE = source.OperatorCode;
    info.CODE = "000123";
    info.DATAKBN = 1;
    info.CODEKBN = 1;
    info.SHOUGOU = "株式会社見本商事";
    info.KANA = "ミホンショウジ";
    info.NENDO = 12;
    info.KISHU = "2024/04/01";
    info.KIMATU = "2025/03/31";
    info.TANTO = rendo::db::TColumnValue::FromNumber(5);
    info.BUMON = 2;
    info.BUMONCNT = 4;
    info.SITEN = rendo::db::TColumnValue::FromNumber(1);
    info.SITENCNT = 3;
    info.SIWAKE = 1520;
    source.Info = info;
    const auto shoot = [&](const QString& name) {
        rendo::datasel::ui::TDataSyosaiInfoBox box(rendo::datasel::BuildSyosaiContent(source));
        box.show();
        shots.Save(box, name);
    };
    shoot(QStringLiteral("details-dialog"));
    source.EveryDatasetAllowed = false;
    source.Info->STATUS = rendo::datasel::kStatusDataLocked;
    source.Info->OPCODE = 10 * 10000 + 3;
    shoot(QStringLiteral("details-dialog-locked"));
    // Marked damaged by the operator's own check: the clear box with its OK.
    source.Info->STATUS = rendo::datasel::kStatusDamaged;
    source.Info->OPCODE = source.OperatorCode;
    shoot(QStringLiteral("details-dialog-damaged"));
}

// The shown window captioned `caption` (a progress window of the flows),
// once it has painted.
void SaveShownWindow(Shots& shots, std::string_view caption, const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == rendo::controls::FromUtf8(caption)) {
            Settle(300);
            shots.Save(*w, name);
        }
    }
}

// The list refresh at its third row, and the shared-data fetch.
void RefreshAndFetchShots(Shots& shots) {
    QDialog owner;
    owner.resize(rendo::ui::FormSize(&owner));
    owner.show();
    AnswerYes yes;
    rendo::datasel::ui::TRefreshSteps steps;
    steps.RowCount = 3;
    steps.RefreshRow = [&](int row) {
        if (row == 2) SaveShownWindow(shots, rendo::datasel::ui::kRefreshCaption, QStringLiteral("list-refresh-progress"));
    };
    rendo::datasel::ui::RunListRefresh(&owner, steps, &yes);
    rendo::datasel::ui::TFetchSteps fetch;
    fetch.Down = [&] {
        SaveShownWindow(shots, rendo::datasel::ui::kFetchCaption, QStringLiteral("share-fetch-progress"));
        return 1;
    };
    fetch.ShowTakenOut = [] {};
    fetch.ReleaseWorkingCopy = [] {};
    rendo::datasel::ui::FetchShared(&owner, fetch, &yes);
}

// Message boxes: a question, a warning, an error with a detail block.
void MessageBoxShots(Shots& shots) {
    using rendo::db::MsgButtons;
    using rendo::db::MsgIcon;
    struct Box {
        const char* name;
        std::string_view text;
        MsgIcon icon;
        MsgButtons buttons;
        std::string_view detail;
    };
    const Box boxes[] = {
        {"message-cancel", rendo::app::msg::kCancelQuestion, MsgIcon::Information, MsgButtons::YesNo, {}},
        {"message-connect", rendo::app::msg::kConnectFailedAsk, MsgIcon::Question, MsgButtons::OkCancel, {}},
        {"message-server-refusal", rendo::app::msg::kNoDbPassword, MsgIcon::Error, MsgButtons::Yes, {}},
        {"message-damaged", rendo::datasel::msg::kDataDamaged, MsgIcon::Error, MsgButtons::Ok, {}},
        {"message-no-data", rendo::app::msg::kNoDataSelected, MsgIcon::Warning, MsgButtons::Ok, {}},
        {"message-detail", rendo::datasel::msg::kShareUnreachable, MsgIcon::Error, MsgButtons::Ok,
         "共有データパス: \\\\server\\quorvelzaimu\\data\\D0001"},
    };
    for (const Box& b : boxes) {
        auto box = rendo::ui::BuildMessageBox(b.text, b.icon, b.buttons, b.detail, nullptr);
        box->show();
        shots.Save(*box, QString::fromUtf8(b.name));
        box->hide();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    rendo::ui::ApplyLook(app);
    rendo::ui::SetApplicationTitle(app, rendo::controls::FromUtf8(rendo::app::msg::kApplicationTitle));
    if (argc != 2) {
        std::fprintf(stderr, "usage: rendo-shots <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "rendo-shots: the folder %s could not be created\n", argv[1]);
        return 1;
    }
    Shots shots(folder);

    if (const char* dataset = std::getenv("RENDO_SHOTS_DATASET")) {
        const char* password = std::getenv("RENDO_OPERATOR_PASSWORD");
        if (!FormShots(shots, dataset, QString::fromUtf8(password != nullptr ? password : ""))) {
            std::fprintf(stderr, "rendo-shots: the form could not be started on the sample books\n");
            return 1;
        }
    }

    KikanPanelShots(shots);
    ProgressShots(shots);
    DetailsDialogShots(shots);
    RefreshAndFetchShots(shots);
    MessageBoxShots(shots);
    DataSentakuShots(shots);
    const bool realistic = RealisticListShots(shots);
    SamplePages(shots, QCoreApplication::applicationFilePath());
    return shots.Ok() && realistic ? 0 : 1;
}