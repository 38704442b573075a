/*
 * Shows and edits two assignment lists over one page model. Enter builds that model on the
 * export's equity statement and hands it to both grid models, which keep no rows of their own and
 * read each cell from it. A double click or a key leads to Choose or Unassign, which change the
 * page model and then have the matching grid model announce the row. The check box writes to the
 * statement whenever it changes, and Leave passes its state to the shell. When the shell asks for
 * the notice, the grids are hidden and the box is disabled and writes nothing.
 */
#include "app/ui/pages/EquityPage.h"

#include <algorithm>

#include <QCheckBox>
#include <QScrollBar>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "app/AppMessages.h"
#include "app/Shell.h"
#include "app/ui/pages/JiyuuSentakuDialog.h"
#include "db/MessageService.h"
#include "controls/ui/QtText.h"
#include "controls/ui/ReadOnlyGrid.h"
#include "controls/ui/WindowColour.h"

namespace rendo::ui {
namespace {

using app::TEquityList;

// The starting width of a column; MakeGrid also works out the grid's minimum width from it.
constexpr int kColumnWidth = 200;

// The lines are broken by hand because the memo neither wraps nor scrolls. Its width is measured
// from the third line, repeated as a literal in the constructor, so a change to the text has to be
// checked against that measure.
const char* const kHowTo =
    "設定方法について:\n"
    "①設定したい項目行でﾏｳｽをﾀﾞﾌﾞ\n"
    "ﾙｸﾘｯｸすると「選択ﾀﾞｲｱﾛｸﾞ」が開\n"
    "きます。\n"
    "②「選択ﾀﾞｲｱﾛｸﾞ」のリストより\n"
    "対象項目を選んでください。\n"
    "\n"
    "\n"
    "設定した項目の削除について:\n"
    "①削除したい項目行で[Delete]\n"
    "ｷｰを押してください。";

// The notice for medical corporations, filling the page.
QWidget* MedicalNotice() {
    // Created without a parent; the page owns it once its constructor has added it to the layout.
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 12, 0, 0);
    auto* title = new QLabel(QStringLiteral("※ 注意 ※"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    QPalette red = title->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    title->setPalette(red);
    layout->addWidget(title);
    auto* body =
        new QLabel(QStringLiteral("損益計算書の 「剰余金増加額」 または 「剰余金減少額」の 科目残高が発生して\n"
                                  "いる場合は該当科目の連動は行われません。"));
    body->setWordWrap(true);
    layout->addWidget(body);
    auto* hint = new QLabel(QStringLiteral("データ連動後に、「法人税のミラトス」より残高を入力する必要があります。"));
    hint->setFont(bold);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addStretch(1);
    return panel;
}

}  // namespace

// ---- TEquityGridModel

TEquityGridModel::TEquityGridModel(TEquityList list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}

// The begin and end of the reset make the attached views drop what they knew and ask for the rows
// again. With null the grid has no rows and no titles.
void TEquityGridModel::SetPageModel(app::TEquityPageModel* model) {
    beginResetModel();
    model_ = model;
    endResetModel();
}

// Covers columns 0 and 1, the whole row, so the view reads both cells again.
void TEquityGridModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, 1)); }

int TEquityGridModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and the cells of a table have no children. Qt expects 0 for
    // them here and in columnCount.
    if (parent.isValid() || model_ == nullptr) return 0;
    return static_cast<int>(model_->RowCount(list_));
}

int TEquityGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TEquityGridModel::data(const QModelIndex& index, int role) const {
    if (model_ == nullptr || !index.isValid()) return {};
    // The tooltip repeats the cell's text, so a name that MakeGrid's eliding cuts short can still
    // be read in full.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return controls::FromUtf8(model_->Cell(list_, static_cast<std::size_t>(index.row()), index.column()));
    return {};
}

QVariant TEquityGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The titles come from the page model, so the columns have none of their own before the first
    // Enter.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || model_ == nullptr) return {};
    return controls::FromUtf8(model_->Title(list_, section));
}

// ---- TEquityPage

TEquityPage::TEquityPage(app::TRendoShell& shell, QWidget* parent) : TWizardPage(parent), shell_(shell) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    sakusei_ = new QCheckBox(QStringLiteral("株主資本等変動計算書を作成する"));
    sakusei_->setChecked(true);
    layout->addWidget(sakusei_);

    // Holds what gives way to the notice. SakuseiChanged enables and disables its direct children,
    // so a control placed here follows the check box without further code.
    content_ = new QWidget;
    auto* grid = new QGridLayout(content_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(11);
    grid->setVerticalSpacing(2);
    auto* intro =
        new QLabel(QStringLiteral("株主資本等変動計算書で使用する勘定科目と変動事由の割り当てを設定します。"));
    intro->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(intro, 0, 0, 1, 2);
    auto* kamokuLabel = new QLabel(QStringLiteral("[勘定科目]"));
    kamokuLabel->setObjectName(QStringLiteral("Label2"));
    grid->addWidget(kamokuLabel, 1, 0);
    kamokuModel_ = new TEquityGridModel(TEquityList::Kamoku, this);
    kamoku_ = MakeGrid(kamokuModel_);
    kamoku_->setObjectName(QStringLiteral("KamokuList9a"));
    grid->addWidget(kamoku_, 2, 0);
    auto* jiyuuLabel = new QLabel(QStringLiteral("[変動事由]"));
    jiyuuLabel->setObjectName(QStringLiteral("Label3"));
    grid->addWidget(jiyuuLabel, 3, 0);
    jiyuuModel_ = new TEquityGridModel(TEquityList::Jiyuu, this);
    jiyuu_ = MakeGrid(jiyuuModel_);
    jiyuu_->setObjectName(QStringLiteral("KamokuList9b"));
    grid->addWidget(jiyuu_, 4, 0);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(4, 1);

    auto* howTo = new QPlainTextEdit(QString::fromUtf8(kHowTo));
    howTo->setObjectName(QStringLiteral("Memo1"));
    howTo->setReadOnly(true);
    howTo->setFocusPolicy(Qt::NoFocus);
    howTo->setLineWrapMode(QPlainTextEdit::NoWrap);
    howTo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    howTo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette blue = howTo->palette();
    blue.setColor(QPalette::Active, QPalette::Text, Qt::blue);
    blue.setColor(QPalette::Inactive, QPalette::Text, Qt::blue);
    howTo->setPalette(blue);
    controls::OnWindowColour(*howTo);
    const QFontMetrics fm(howTo->font());
    howTo->setFixedWidth(fm.horizontalAdvance(QStringLiteral("ﾙｸﾘｯｸすると「選択ﾀﾞｲｱﾛｸﾞ」が開")) + 16);
    // Spans grid rows 1 to 4, beside both captions and both lists; the introduction in row 0 runs
    // over the two columns.
    grid->addWidget(howTo, 1, 1, 4, 1);
    layout->addWidget(content_, 1);

    notice_ = MedicalNotice();
    notice_->setObjectName(QStringLiteral("pnlHojinIryou"));
    // The page starts in its normal form; Enter decides at each showing which of the two is seen.
    notice_->hide();
    layout->addWidget(notice_, 1);

    auto* closing = new QLabel(
        QStringLiteral("勘定科目、変動事由が正しく割り当てられているか確認し、[次へ]をクリックしてください。"));
    closing->setObjectName(QStringLiteral("Label4"));
    layout->addWidget(closing);
    closing_ = closing;

    connect(sakusei_, &QCheckBox::toggled, this, [this] { SakuseiChanged(); });
    connect(kamoku_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { Choose(TEquityList::Kamoku, i.row()); });
    connect(jiyuu_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { Choose(TEquityList::Jiyuu, i.row()); });
    setTabOrder(sakusei_, kamoku_);
    setTabOrder(kamoku_, jiyuu_);
}

TEquityPage::~TEquityPage() {
    // The views may still ask their models while the page's children go.
    kamokuModel_->SetPageModel(nullptr);
    jiyuuModel_->SetPageModel(nullptr);
}

QString TEquityPage::Header() const { return QStringLiteral("株主資本等変動計算書"); }
QString TEquityPage::Info() const { return QStringLiteral("勘定科目と変動事由の割り当てを設定します。"); }

QTableView* TEquityPage::MakeGrid(TEquityGridModel* model) {
    auto* view = new QTableView;
    view->setModel(model);
    controls::SetUpReadOnlyGrid(*view);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A font 12 pixels high gives rows of 18, one of 20 gives 24.
    const int rowHeight = std::max(18, view->fontMetrics().height() + 4);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    view->horizontalHeader()->setStretchLastSection(true);
    // Two columns of 200 make 400 pixels; the scroll bar, which is permanently shown, and the
    // frame come on top, so neither column has to shrink below its starting width.
    view->setMinimumWidth(2 * kColumnWidth + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth());
    // Leaves room for the header and three rows, however little height the layout has to share
    // out.
    view->setMinimumHeight(view->horizontalHeader()->sizeHint().height() + 3 * rowHeight + 2 * view->frameWidth());
    // Lets the page's eventFilter see the keys before the view handles them.
    view->installEventFilter(this);
    return view;
}

// Needs shell_.Export with its equity statement in place. The page model is made anew at each
// showing, so the grids start from the statement as it stands then.
void TEquityPage::Enter() {
    corptax::THojinZeiKabunusiSihonHendouKeisansyo& statement = *shell_.Export->EquityStatement;
    model_ = std::make_unique<app::TEquityPageModel>(statement, shell_.Export->ProgramName);
    kamokuModel_->SetPageModel(model_.get());
    jiyuuModel_->SetPageModel(model_.get());
    const bool notice = shell_.EquityPageIsNotice();
    content_->setVisible(!notice);
    closing_->setVisible(!notice);
    notice_->setVisible(notice);
    // Without the block, setChecked would run SakuseiChanged through the toggled signal. The
    // direct call below is needed in any case, since toggled is not sent when the state stays the
    // same.
    const QSignalBlocker block(sakusei_);
    sakusei_->setEnabled(!notice);
    // Only a SakuseiKubun of 1 ticks the box, and under the notice it is unticked whatever the
    // value.
    sakusei_->setChecked(!notice && statement.SakuseiKubun == 1);
    SakuseiChanged();
    // The first row becomes the current one, so that Enter and Delete have a row to work on at
    // once. An empty grid keeps no current row.
    if (!notice) {
        for (QTableView* view : {kamoku_, jiyuu_})
            if (view->model()->rowCount() > 0) view->setCurrentIndex(view->model()->index(0, 0));
    }
}

// Under the notice the box is disabled, and the statement then keeps its SakuseiKubun although the
// box shows unticked. Otherwise the value becomes 1 or 0 to match the box.
void TEquityPage::SakuseiChanged() {
    const bool on = sakusei_->isChecked();
    for (QWidget* w : content_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->setEnabled(on);
    // Back and forth between the pages keeps the box as the user left it.
    if (sakusei_->isEnabled()) shell_.Export->EquityStatement->SakuseiKubun = on ? 1 : 0;
}

bool TEquityPage::Leave() { return shell_.LeaveEquityPage(sakusei_->isChecked()); }

// Nothing is changed when the question is not answered with Yes, when the dialog is not accepted,
// or when it gives no index.
void TEquityPage::Choose(TEquityList list, int row) {
    if (model_ == nullptr || row < 0 || static_cast<std::size_t>(row) >= model_->RowCount(list)) return;
    const auto r = static_cast<std::size_t>(row);
    if (model_->AsksBeforeChoosing(list, r) && db::Messages().Show(app::msg::kBlankPrintedName, db::MsgIcon::Question,
                                                                   db::MsgButtons::YesNo) != db::MsgAnswer::Yes)
        return;
    TJiyuuSentakuDialog dialog(window(), model_->Choices(list, r));
    if (dialog.exec() != QDialog::Accepted || dialog.SelectedIndex() < 0) return;
    // The index counts within the list that Choices returned for this same list and row, so Assign
    // has to be given the same pair.
    model_->Assign(list, r, dialog.SelectedIndex());
    (list == TEquityList::Kamoku ? kamokuModel_ : jiyuuModel_)->RowChanged(row);
}

// A row out of range is ignored, among them the -1 that eventFilter passes when the grid has no
// current row.
void TEquityPage::Unassign(TEquityList list, int row) {
    if (model_ == nullptr || row < 0 || static_cast<std::size_t>(row) >= model_->RowCount(list)) return;
    model_->Clear(list, static_cast<std::size_t>(row));
    (list == TEquityList::Kamoku ? kamokuModel_ : jiyuuModel_)->RowChanged(row);
}

bool TEquityPage::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == kamoku_ || watched == jiyuu_) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const TEquityList list = watched == kamoku_ ? TEquityList::Kamoku : TEquityList::Jiyuu;
        const int row = static_cast<QTableView*>(watched)->currentIndex().row();
        // Enter on the numeric keypad arrives with the keypad modifier. Masking it out lets that
        // key count as unmodified, while Ctrl, Shift or Alt still rule a key out.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Delete is used up even when no row is current. Enter without a current row goes on to
        // the base class and the view.
        if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
            Unassign(list, row);
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier && row >= 0) {
            Choose(list, row);
            return true;
        }
    }
    return TWizardPage::eventFilter(watched, event);
}

}  // namespace rendo::ui
