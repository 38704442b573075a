/*
 * Builds the wizard's first three pages: the welcome text, the choice of the accounting data, and
 * the period with the tax setting. The data page opens a dataset through the shell and lists its
 * details. TPeriodPage::TakeDataset then loads that dataset's period into the panel, so it must
 * run after a dataset is open. Leaving the period page writes the final cells and the tax choice
 * into the caller's choices, held by reference. The pages read shell.Export without a null test,
 * so it has to be set before they are built.
 */
#include "app/ui/pages/StartPages.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/AppMessages.h"
#include "app/DataInfo.h"
#include "app/Hooks.h"
#include "app/PeriodRules.h"
#include "app/Shell.h"
#include "app/TextFormat.h"
#include "app/ui/BusyCursor.h"
#include "controls/ui/TxKikanPanel16.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "controls/ui/QtText.h"
#include "controls/ui/ReadOnlyGrid.h"
#include "controls/ui/WindowColour.h"

namespace rendo::ui {
namespace {

QVBoxLayout* PageLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return layout;
}

QLabel* WrappedLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

// A memo on a disabled panel: read-only text on the window's colour.
QPlainTextEdit* Memo() {
    auto* memo = new QPlainTextEdit;
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setTextInteractionFlags(Qt::NoTextInteraction);
    // With both scroll bars off nothing shows that a text is longer than its memo, so longer texts
    // need more stretch in the page's layout.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    controls::OnWindowColour(*memo);
    return memo;
}

// These two kinds share the period page's special handling: the panel set-up, the rules applied
// after a click, and the hint below the panel. The match is exact, including case.
bool IsEquityKind(const std::string& kind) { return kind == "HJ" || kind == "RC"; }

}  // namespace

// ---- page1

TWelcomePage::TWelcomePage(const app::TRendoShell& shell, QWidget* parent) : TWizardPage(parent) {
    auto* layout = PageLayout(this);
    memo1a_ = Memo();
    memo1b_ = Memo();
    layout->addWidget(memo1a_, 1);
    layout->addWidget(memo1b_, 3);
    const std::string& program = shell.Export->ProgramName;
    const std::string& target = shell.Export->TargetName;
    // The texts are filled in once, here. A later change of the caller state or of the names in
    // the shell does not reach the page.
    if (shell.HasCaller) {
        memo1a_->setPlainText(controls::FromUtf8(app::FillFields(app::msg::kWelcomeCaller, {program, target})));
    } else {
        memo1a_->setPlainText(controls::FromUtf8(app::FillFields(app::msg::kWelcome1, {program, target})) +
                              QLatin1Char('\n') + controls::FromUtf8(app::msg::kWelcome2));
    }
    // The six line breaks put five empty lines between the two texts.
    memo1b_->setPlainText(controls::FromUtf8(app::FillFields(app::msg::kWelcomeQuit, {program})) +
                          QStringLiteral("\n\n\n\n\n\n") + controls::FromUtf8(app::msg::kWelcomeStart));
}

QString TWelcomePage::Header() const { return QStringLiteral("連動データの作成"); }
QString TWelcomePage::Info() const { return QStringLiteral("会計データから中間ファイルを作成するウィザードです。"); }

// ---- page2

TDataPage::TDataPage(app::TRendoShell& shell, QWidget* parent) : TWizardPage(parent), shell_(shell) {
    auto* layout = PageLayout(this);
    layout->addWidget(WrappedLabel(controls::FromUtf8(app::msg::kDataPageLead)));
    btnDataSentaku_ = new QPushButton(QStringLiteral("データ選択を開く(&D)"));
    btnDataSentaku_->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(btnDataSentaku_);
    row->addStretch(1);
    layout->addLayout(row);
    listDataInfo_ = new QTableWidget(0, 2);
    listDataInfo_->setHorizontalHeaderLabels({QStringLiteral("項目"), QStringLiteral("内容")});
    controls::SetUpReadOnlyGrid(*listDataInfo_);
    listDataInfo_->setColumnWidth(0, 150);
    listDataInfo_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    listDataInfo_->horizontalHeader()->setStretchLastSection(true);
    listDataInfo_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // At most 415 pixels wide. Column 0 is fixed at 150 and the stretched last column takes what
    // remains inside the frame.
    listDataInfo_->setMaximumWidth(150 + 261 + 4);
    layout->addWidget(listDataInfo_, 1);
    layout->addWidget(
        WrappedLabel(QStringLiteral("対象のデータが正しく指定されているか確認し、[次へ]をクリックしてください。")));
    connect(btnDataSentaku_, &QPushButton::clicked, this, &TDataPage::OpenDataSelection);
}

QString TDataPage::Header() const { return QStringLiteral("会計データの選択"); }
QString TDataPage::Info() const { return QStringLiteral("連動元となる会計データを選択します。"); }

void TDataPage::Enter() {
    // An empty table stands for "no dataset shown yet". Otherwise the focus is left where it is.
    if (listDataInfo_->rowCount() == 0) btnDataSentaku_->setFocus();
}

void TDataPage::OpenDataSelection() {
    db::TSystemDef& sd = db::SystemDef();
    // Empty when nothing was open, so that whatever dataset is opened now counts as a change
    // further down.
    const std::string before = shell_.DataConnected ? sd.DataPath : std::string();
    const std::string parameters = app::DataSelectionParameters(*shell_.Export);
    // The lambda holds the parameters by reference, so it may run only during this call. Without
    // an installed launch hook it returns -1, which is not taken as a confirmed choice.
    const int result = shell_.ChangeDataset([&parameters] {
        const app::TProcessLaunchHook& launch = app::ProcessLaunchHook();
        return launch ? launch(std::string(app::kDataSelectionProcess), 1, parameters) : -1;
    });
    // The page shows what is open: the dataset chosen, or the one of before
    // opened again after a cancel. However the dialog was closed (a double
    // click, F12, Esc): a dataset open sends Enter on to the next page, none
    // leaves it on the button.
    if (!shell_.DataConnected || sd.DataPath.empty()) {
        listDataInfo_->setRowCount(0);
        btnDataSentaku_->setFocus(Qt::OtherFocusReason);
        return;
    }
    FillDataInfo();
    // Settings are read again after a confirmed choice, even of the same dataset, or when the path
    // differs. Cancelling with A reopened leaves both tests false and keeps the current settings.
    if (result == 1 || sd.DataPath != before) shell_.LoadRendoSettings();
    FocusNext();
}

void TDataPage::FillDataInfo() {
    const std::vector<app::TDataInfoEntry> entries = app::DataInfoEntries(shell_.DataModule->AccInf);
    // Setting the row count drops surplus rows of a previous dataset, and setItem deletes the item
    // it replaces. The table owns the new items. Enter and Leave use the row count as the sign
    // that the list is filled.
    listDataInfo_->setRowCount(static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int row = static_cast<int>(i);
        listDataInfo_->setItem(row, 0, new QTableWidgetItem(controls::FromUtf8(entries[i].first)));
        listDataInfo_->setItem(row, 1, new QTableWidgetItem(controls::FromUtf8(entries[i].second)));
    }
}

bool TDataPage::Leave() {
    // Covers a dataset that was opened without the button on this page: its details are listed
    // before the shell reads its values.
    if (listDataInfo_->rowCount() == 0 && !db::SystemDef().DataPath.empty() && shell_.DataConnected) FillDataInfo();
    // The dataset's values, and for the equity page its lists, are read
    // now: the hourglass meanwhile.
    bool left = false;
    {
        // The inner block ends the busy cursor as soon as the shell is done, before the focus is
        // moved.
        const TBusyCursor busy;
        left = shell_.LeaveDataPage();
    }
    if (!left) {
        // A refusal with a dataset still open leaves the focus alone; the button gets it when
        // there is nothing to go on with.
        if (!shell_.DataConnected) btnDataSentaku_->setFocus();
        return false;
    }
    return true;
}

// ---- page3

TPeriodPage::TPeriodPage(app::TRendoShell& shell, app::TSummaryChoices& choices, QWidget* parent)
    : TWizardPage(parent), shell_(shell), choices_(choices) {
    auto* layout = PageLayout(this);
    layout->addWidget(WrappedLabel(QStringLiteral("計算条件を指定してください。")));

    auto* group3a = new QGroupBox(QStringLiteral("計算対象期間"));
    auto* periodLayout = new QVBoxLayout(group3a);
    panel_ = new controls::TxKikanPanel16;
    panel_->SetKbdMouse(true);
    panel_->SetBackColor(QColor(0, 0, 128));
    periodLayout->addWidget(panel_, 0, Qt::AlignLeft);
    lblKikanComment_ =
        WrappedLabel(QStringLiteral("期首月～６ヶ月目までを選ぶと上期、７ヶ月目以降を選ぶと通期として処理します。"));
    lblKikanComment_->hide();
    periodLayout->addWidget(lblKikanComment_);
    layout->addWidget(group3a);

    auto* row = new QHBoxLayout;
    group3b_ = new QGroupBox(QStringLiteral("消費税計算区分"));
    auto* taxLayout = new QHBoxLayout(group3b_);
    radio3a_ = new QRadioButton(QStringLiteral("税込み(&I)"));
    radio3b_ = new QRadioButton(QStringLiteral("税抜き(&E)"));
    // A starting value; TakeDataset replaces it with the dataset's own default.
    radio3a_->setChecked(true);
    taxLayout->addWidget(radio3a_);
    taxLayout->addWidget(radio3b_);
    taxLayout->addStretch(1);
    row->addWidget(group3b_);

    group3c_ = new QGroupBox(QStringLiteral("所得種類（一般）"));
    auto* kindLayout = new QHBoxLayout(group3c_);
    auto* radio3c = new QRadioButton(QStringLiteral("営業所得用"));
    auto* radio3d = new QRadioButton(QStringLiteral("その他所得用"));
    radio3c->setChecked(true);
    kindLayout->addWidget(radio3c);
    kindLayout->addWidget(radio3d);
    group3c_->hide();
    row->addWidget(group3c_);
    layout->addLayout(row);

    groupSyotoku_ = new QGroupBox(QStringLiteral("連動対象項目"));
    auto* syotokuLayout = new QVBoxLayout(groupSyotoku_);
    syotokuLayout->addWidget(new QLabel(QStringLiteral("「給料賃金の内訳」を始めとした情報を含める")));
    groupSyotoku_->hide();
    layout->addWidget(groupSyotoku_);

    layout->addStretch(1);
    layout->addWidget(
        WrappedLabel(QStringLiteral("計算条件が正しく指定されているか確認し、[次へ]をクリックしてください。")));

    // The kind's set-up.
    const std::string& kind = shell_.Export->Kind;
    // Kinds not named here keep the set-up from above: the tax group visible and the other
    // optional groups hidden.
    if (IsEquityKind(kind)) {
        panel_->SetKikanMove(false);
    } else if (kind == "SY") {
        panel_->SetKikanMove(true);
        // This takes the choice from view, not from use: TakeDataset still sets the two buttons
        // and Leave still reads them.
        group3b_->hide();
    } else if (kind == "ST") {
        groupSyotoku_->show();
    }
    connect(panel_, &controls::TxKikanPanel16::mouseUp, this, &TPeriodPage::PanelChosen);
}

QString TPeriodPage::Header() const { return QStringLiteral("計算条件"); }
QString TPeriodPage::Info() const { return QStringLiteral("計算の対象とする期間と消費税の区分を指定します。"); }

// Needs an open dataset, as DataModule is read without a test. The panel first gets the period's
// bounds, then a selection from the first to the last data cell. A TAXDEFUH of 1 selects tax
// excluded, other values tax included. Running it again discards what the user had picked.
void TPeriodPage::TakeDataset() {
    const db::TACCINF& a = shell_.DataModule->AccInf;
    panel_->SetKikan(a.KISHU, a.KIMATU, a.KAISI, a.SIME);
    panel_->SetStno(a.DataStartCell);
    panel_->SetEdno(a.DataEndCell);
    (a.TAXDEFUH == 1 ? radio3b_ : radio3a_)->setChecked(true);
    if (IsEquityKind(shell_.Export->Kind)) lblKikanComment_->show();
}

void TPeriodPage::Enter() { panel_->setFocus(); }

void TPeriodPage::PanelChosen() {
    // Other kinds keep the selection as clicked. The panel can also be clicked before a dataset is
    // there, and then there is nothing to check against.
    if (!IsEquityKind(shell_.Export->Kind) || !shell_.DataModule) return;
    const db::TACCINF& a = shell_.DataModule->AccInf;
    const app::TPeriodChoice c =
        app::ApplyEquityPeriodRules(a.DataStartCell, a.KAISINO, panel_->Stno(), panel_->Edno());
    // The adjusted cells are put back before the notice appears, so the user reads it with the
    // resulting period in view.
    panel_->SetStno(c.Stno);
    panel_->SetEdno(c.Edno);
    if (c.MidYearNotice) db::Messages().Show(app::msg::kMidYearPanel, db::MsgIcon::Information, db::MsgButtons::Ok);
}

bool TPeriodPage::Leave() {
    std::int32_t stno = panel_->Stno();
    std::int32_t edno = panel_->Edno();
    // The shell may adjust both cells, so the panel and the choices take the values as they stand
    // after this call.
    shell_.LeavePeriodPage(stno, edno);
    panel_->SetStno(stno);
    panel_->SetEdno(edno);
    choices_.Stno = stno;
    choices_.Edno = edno;
    // The end of the data, not of the selection: with data up to cell 12 and a selection ending at
    // 6 that the shell leaves alone, Edno is 6 and LastCell 12.
    choices_.LastCell = shell_.DataModule->AccInf.DataEndCell;
    choices_.TaxIncluded = radio3a_->isChecked();
    return true;
}

}  // namespace rendo::ui
