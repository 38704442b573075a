/*
 * Shows the list of datasets in a Qt dialog, keeps its keys and buttons in step with the current
 * row, and passes the choice to a session object and the other commands to the list and
 * shared-data routines. Prepare has to run before the dialog is shown: it takes the source of the
 * list, settles conditions and sort order and fills the table model through ReadList. Commands
 * then copy the current record out of the model, work on the copy and put it back with SetRow.
 * Choosing and cancelling both end in done, which hands conditions, sorting and place to the
 * session before closing.
 */
#include "datasel/ui/DataSentakuBox.h"

#include "platform/OsCalls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <filesystem>

#include "datasel/DataCheck.h"
#include "datasel/DataInfomation.h"
#include "datasel/DataListMaintenance.h"
#include "datasel/DataSentakuCheck.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/DataSyosaiInfo.h"
#include "datasel/DataselMessages.h"
#include "datasel/SentakuSession.h"
#include "datasel/ShareButtons.h"
#include "datasel/StateOwner.h"
#include "datasel/ui/DataSyosaiInfoBox.h"
#include "datasel/ui/ListRefresh.h"
#include "datasel/ui/ShareDataFlows.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "controls/ui/Dpi.h"
#include "controls/ui/FunctionKeyRow.h"
#include "controls/ui/QtText.h"
#include "controls/ui/ReadOnlyGrid.h"
#include "controls/ui/WindowColour.h"

namespace rendo::datasel::ui {
namespace {

using datasel::TDataListRec;

using datasel::kDataPlaceKey;
// The hint memo's texts.
constexpr std::string_view kHintGrid =
    "使用するデータを選択し、[F12:選択]をクリックするか、Enterキーを押してください。\r"
    "コードを入力すると、そのコードで始まるデータへ移動します。";
constexpr std::string_view kHintAutoShare =
    "チェックすると、共有データの取得と保管をデータの選択時と終了時に自動でおこないます。";
// The client colours the rows alternate between, and the grey of a row
// whose update is forbidden.
const QColor kGrey(128, 128, 128);

// The kinds for which the data-place panel is shown and Prepare reads the place from the settings;
// the others work with place 0.
bool IsServerKind(std::uint8_t kind) { return kind == db::kConnectClientServer || kind == db::kConnectTerminal; }

// Icons drawn by the program, 16 × 16 at 96 dpi.
QPixmap LockIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.6));
    // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is a half circle. The
    // rectangle's middle lies at 1.5 + 4.5 = 6, the height at which the two straight sides below
    // begin.
    p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
    p.drawLine(QPointF(4.5, 6), QPointF(4.5, 8));
    p.drawLine(QPointF(11.5, 6), QPointF(11.5, 8));
    p.setPen(QPen(QColor(120, 90, 0), 1));
    p.setBrush(QColor(230, 180, 40));
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
    p.setBrush(QColor(90, 60, 0));
    p.drawEllipse(QPointF(8, 11), 1.2, 1.2);
    return pixmap;
}

// A shared dataset: a server box; taken out to this computer with a green
// arrow out of it, kept on the server with a blue mark inside it.
QPixmap ShareIcon(bool takenOut) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 70, 90), 1));
    p.setBrush(QColor(200, 205, 220));
    p.drawRect(QRectF(1.5, 1.5, 8, 13));
    p.drawLine(QPointF(3, 5), QPointF(8, 5));
    p.drawLine(QPointF(3, 8), QPointF(8, 8));
    if (takenOut) {
        // The arrow starts at x = 7, inside the box that ends at 9.5, and is drawn after it, so
        // that it seems to come out of the box.
        QPainterPath arrow;
        arrow.moveTo(7, 9);
        arrow.lineTo(11, 9);
        arrow.lineTo(11, 6);
        arrow.lineTo(15.5, 11);
        arrow.lineTo(11, 16);
        arrow.lineTo(11, 13);
        arrow.lineTo(7, 13);
        arrow.closeSubpath();
        p.setPen(QPen(QColor(0, 110, 0), 1));
        p.setBrush(QColor(40, 170, 40));
        p.drawPath(arrow);
    } else {
        p.setPen(QPen(QColor(0, 60, 150), 1));
        p.setBrush(QColor(60, 120, 220));
        p.drawEllipse(QPointF(11.5, 11.5), 4, 4);
    }
    return pixmap;
}

// The data-folder column: a long folder loses its middle, where folders
// differ least, rather than its end, which tells them apart.
class TMiddleElideDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Changed after the base class has filled the option, and for one column alone: the grid
        // installs this delegate on the folder column.
        option->textElideMode = Qt::ElideMiddle;
    }
};

}  // namespace

// ---- the model ------------------------------------------------------------

TDataListModel::TDataListModel(std::uint8_t connectKind, std::int32_t requiredMajor, std::string dataRootDir,
                               QObject* parent)
    : QAbstractTableModel(parent),
      connectKind_(connectKind),
      requiredMajor_(requiredMajor),
      dataRootDir_(std::move(dataRootDir)) {}

// A model reset makes the view forget its current row and selection without a signal about the
// row, so ReadList picks a row again afterwards.
void TDataListModel::SetRows(datasel::TDataListArray rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// A row outside the list is ignored, which covers the -1 CurrentRow gives for "no row". The whole
// row is reported as changed because its colour and icons come from the record, not just the text
// of one cell.
void TDataListModel::SetRow(int row, const TDataListRec& rec) {
    if (row < 0 || row >= rowCount()) return;
    rows_[static_cast<std::size_t>(row)] = rec;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Changes the copy of the record held by this model and nothing else; keyPressEvent looks at the
// same value to let F12 through on a damaged row.
void TDataListModel::MarkDamaged(int row) {
    if (row < 0 || row >= rowCount()) return;
    rows_[static_cast<std::size_t>(row)].DATA_STATUS = 1;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// The table is flat: Qt asks with a valid parent for the children of a cell, and there are none.
int TDataListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TDataListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : datasel::kSentakuColumnCount;
}

// Answers each role from the row's record at the time of asking. Nothing about the look is stored,
// so replacing a record and emitting dataChanged is enough to bring text, colour and icons up to
// date.
QVariant TDataListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TDataListRec& rec = rows_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole: return controls::FromUtf8(datasel::CellText(rec, column, dataRootDir_));
        case Qt::ToolTipRole:
            // The whole folder, whatever the column's width leaves of it.
            if (column == datasel::kColFolder) return controls::FromUtf8(datasel::CellText(rec, column, dataRootDir_));
            return {};
        case Qt::ForegroundRole: {
            const datasel::TRowLook look = datasel::RowLookOf(rec, connectKind_, requiredMajor_);
            // Red is tested first, so a row that is both red and grey shows red.
            if (look.Red) return QColor(Qt::red);
            if (look.Grey) return kGrey;
            return {};
        }
        case Qt::DecorationRole: {
            const datasel::TRowLook look = datasel::RowLookOf(rec, connectKind_, requiredMajor_);
            if (column == datasel::kColLock && look.LockIcon) return LockIcon();
            if (column == datasel::kColShare && look.Share != datasel::TShareIcon::None) {
                return ShareIcon(look.Share == datasel::TShareIcon::TakenOut);
            }
            return {};
        }
        case Qt::TextAlignmentRole:
            if (column == datasel::kColNo || column == datasel::kColNendo) {
                // Two flags joined by | make a Qt::Alignment, which does not turn into a QVariant
                // by itself; Qt::AlignCenter further down is a single enumerator and needs no
                // wrapping.
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            }
            if (column == datasel::kColLock || column == datasel::kColShare) return Qt::AlignCenter;
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
    }
}

QVariant TDataListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= datasel::kSentakuColumnCount) return {};
    if (role == Qt::DisplayRole)
        return controls::FromUtf8(datasel::kSentakuColumns[static_cast<std::size_t>(section)].Title);
    if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
    return {};
}

// The returned function keeps a reference to dm, which must outlive it. Each call works with a
// list object of its own, and a failed Execute gives an empty list instead of an error.
TDataListSource ListObjectSource(db::TDM& dm) {
    return [&dm](std::int32_t place, int sortKind, bool descending, const datasel::TDataListConditions& shown) {
        datasel::TDataSentakuListCtl list(dm);
        list.SetDataPlace(place);
        list.SetKeepOnly(shown);
        if (!list.Execute(0, sortKind, "", descending)) return datasel::TDataSentakuRecArray{};
        return list.TakeParents();
    };
}

// ---- the dialog -----------------------------------------------------------

TDataSentakuBox::TDataSentakuBox(db::TDM& dm, datasel::TDataSentakuParams params, QWidget* parent)
    : QDialog(parent),
      dm_(dm),
      params_(std::move(params)),
      connectKind_(db::ConnectKind()),
      session_(dm, connectKind_) {
    setObjectName(QStringLiteral("TDataSentakuBox"));
    setWindowTitle(controls::FromUtf8(connectKind_ == db::kConnectClientServer ? datasel::kSentakuCaptionServer
                                                                               : datasel::kSentakuCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildWidgets();
    // Ends a typed code: each key restarts the second, and once it runs out the next key begins a
    // new code.
    incSearchTimer_.setSingleShot(true);
    incSearchTimer_.setInterval(1000);
    connect(&incSearchTimer_, &QTimer::timeout, this, [this] { incSearch_.clear(); });
}

TDataSentakuBox::~TDataSentakuBox() = default;

// Finds the button by its object name, so the names given in BuildWidgets must match those asked
// for here; the result is null when there is no such button.
QPushButton* TDataSentakuBox::ToolButton(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

void TDataSentakuBox::BuildWidgets() {
    const double scale = controls::DpiScale(this);
    const auto px = [scale](int pixels) { return controls::Scaled(pixels, scale); };
    resize(px(992), px(564));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(6), px(6), px(6), px(6));

    // The tool buttons and the data place.
    auto* tools = new QHBoxLayout;
    const auto toolButton = [&](const char* name, const char* caption, bool enabled) {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QString::fromUtf8(name));
        b->setEnabled(enabled);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them.
        b->setAutoDefault(false);
        // Reached with Tab and with its Alt key (the caption's mnemonic).
        b->setFocusPolicy(Qt::StrongFocus);
        b->setMinimumWidth(px(80));
        tools->addWidget(b);
        return b;
    };
    const bool standalone = connectKind_ == db::kConnectStandalone;
    QPushButton* up = toolButton("btnKyoyuDataUp", "共有保管(&U)", false);
    QPushButton* down = toolButton("btnKyoyuDataDown", "共有取得(&D)", false);
    // The shared-data buttons exist in all kinds but are shown in the standalone kind alone. They
    // start disabled, and RefreshKeys enables them by the current row.
    up->setVisible(standalone);
    down->setVisible(standalone);
    // Searching belongs to the product's own data management: off in the
    // selection for another program.
    toolButton("btnSearchCancel", "検索解除", false);
    toolButton("btnSearch", "検索", params_.SyoriType != datasel::kSyoriTypeForProgram);
    QPushButton* info = toolButton("btnDataInfo", "情報(&I)", true);
    QPushButton* update = toolButton("btnListUpdate", "更新(&R)", true);
    tools->addStretch(1);
    pnlDataMan_ = new QWidget;
    pnlDataMan_->setObjectName(QStringLiteral("pnlDataMan"));
    auto* place = new QHBoxLayout(pnlDataMan_);
    place->setContentsMargins(0, 0, 0, 0);
    place->addWidget(new QLabel(QStringLiteral("データの場所:")));
    cmbDataMan_ = new QComboBox;
    cmbDataMan_->setObjectName(QStringLiteral("cmbDataMan"));
    cmbDataMan_->setMinimumWidth(px(160));
    place->addWidget(cmbDataMan_);
    auto* placeButton = new QPushButton(QStringLiteral("設定"));
    placeButton->setObjectName(QStringLiteral("btnDataMan"));
    placeButton->setAutoDefault(false);
    placeButton->setEnabled(false);  // the data-place dialog serves the product's own management
    place->addWidget(placeButton);
    pnlDataMan_->setVisible(IsServerKind(connectKind_));
    tools->addWidget(pnlDataMan_);
    // The buttons were made without a parent. Adding their row to the dialog's layout makes them
    // children of the dialog, which the findChild in ToolButton depends on.
    layout->addLayout(tools);
    connect(info, &QPushButton::clicked, this, &TDataSentakuBox::DataInfoClick);
    connect(update, &QPushButton::clicked, this, &TDataSentakuBox::ListUpdateClick);
    connect(down, &QPushButton::clicked, this, &TDataSentakuBox::KyoyuDataDownClick);
    connect(up, &QPushButton::clicked, this, &TDataSentakuBox::KyoyuDataUpClick);

    // The grid.
    const std::int32_t required =
        params_.VersionRule == datasel::TVersionRule::Major ? datasel::WholeNumberOr0(params_.VersionText) : 0;
    // The major version comes from the caller's text under the Major rule alone; with another rule
    // the model is given 0. The model passes it on when it works out a row's look.
    model_ = new TDataListModel(connectKind_, required, db::SystemDef().DataRootDir, this);
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("PerfectGrid1"));
    grid_->setModel(model_);
    controls::SetUpReadOnlyGrid(*grid_);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + px(6));
    // Clicks on the header must be delivered for SortByColumn. Qt's own sorting stays out of it: a
    // click reads the list again from its source in the new order.
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setIconSize(QSize(px(16), px(16)));
    for (int c = 0; c < datasel::kSentakuColumnCount; ++c) {
        grid_->setColumnWidth(c, px(datasel::kSentakuColumns[static_cast<std::size_t>(c)].Width));
        // A hidden column stays in the model, so the column constants keep their meaning in every
        // connection kind.
        grid_->setColumnHidden(c, !datasel::ColumnShown(c, connectKind_));
    }
    // The filter sees keys before the table does; the table would otherwise use Enter and letters
    // for its own activation and search.
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) Choose();
    });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TDataSentakuBox::SortByColumn);
    // The selection model connected here is the one setModel created, so this has to come after
    // setModel; another model would bring another selection model and lose the connection.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { RefreshKeys(); });
    // setItemDelegateForColumn does not take ownership, so the grid is made the delegate's parent
    // to have it deleted with the grid.
    grid_->setItemDelegateForColumn(datasel::kColFolder, new TMiddleElideDelegate(grid_));
    layout->addWidget(grid_, 1);

    cboxKyoyuDataAuto_ = new QCheckBox(QStringLiteral("共有データの取得と保管を自動化する(&A)"));
    cboxKyoyuDataAuto_->setObjectName(QStringLiteral("cboxKyoyuDataAuto"));
    cboxKyoyuDataAuto_->setVisible(standalone);
    cboxKyoyuDataAuto_->setToolTip(controls::FromUtf8(kHintAutoShare));
    // clicked is sent for the user's own action and not by setChecked, so showing the stored
    // option does not store it again. The keys are refreshed because F12 and the shared-data
    // buttons depend on the option.
    connect(cboxKyoyuDataAuto_, &QCheckBox::clicked, this, [this](bool on) {
        session_.SetAutoShare(on);
        RefreshKeys();
    });
    layout->addWidget(cboxKyoyuDataAuto_);

    // The hint memo and the function keys.
    hintArea_ = new QPlainTextEdit;
    hintArea_->setObjectName(QStringLiteral("HintArea"));
    hintArea_->setReadOnly(true);
    hintArea_->setFocusPolicy(Qt::NoFocus);
    hintArea_->setFixedHeight(fontMetrics().height() * 2 + px(12));
    hintArea_->setPlainText(controls::FromUtf8(kHintGrid).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    controls::OnWindowColour(*hintArea_);
    layout->addWidget(hintArea_);

    // ESC, F1 ... F8 and F12, spaced after ESC and F4, F12 at the right end.
    std::vector<controls::TFunctionKey> fkeys;
    for (std::size_t k = 0; k < datasel::kFunctionKeyCount; ++k) {
        // Between ESC and F12 the index is the key's number: k = 3 gives the caption F3 and
        // Qt::Key_F1 + 3 - 1, which is Qt::Key_F3.
        fkeys.push_back(k == datasel::kKeyEsc   ? controls::TFunctionKey{QStringLiteral("ESC"), Qt::Key_Escape}
                        : k == datasel::kKeyF12 ? controls::TFunctionKey{QStringLiteral("F12"), Qt::Key_F12}
                                                : controls::TFunctionKey{QStringLiteral("F%1").arg(k),
                                                                         Qt::Key_F1 + static_cast<int>(k) - 1});
    }
    controls::TFunctionKeySpacing spacing;
    spacing.Spacing = px(2);
    spacing.MinimumWidth = px(80);
    spacing.GapsAfter = {{datasel::kKeyEsc, px(12)}, {4, px(12)}};
    spacing.StretchAfter = 8;
    keys_ = std::make_unique<controls::TFunctionKeyRow>(fkeys, spacing);
    connect(keys_->Button(datasel::kKeyEsc), &QPushButton::clicked, this, &TDataSentakuBox::EscClick);
    connect(keys_->Button(datasel::kKeyF12), &QPushButton::clicked, this, [this] {
        // The caption serves as the key's state: RefreshKeys writes it, and KeyHasFunction tells
        // from it whether the key does anything.
        if (datasel::KeyHasFunction(keys_->Button(datasel::kKeyF12)->text().toStdString())) Choose();
    });
    layout->addLayout(keys_->Layout());
    // Tab goes from the list through the tool buttons the selection keeps,
    // the data place and the automatic option back to the list (hidden and
    // disabled ones are passed over).
    QWidget* const order[] = {grid_, info, update, down, up, cmbDataMan_, cboxKyoyuDataAuto_};
    // Each call links one pair, so the seven widgets need six calls. They must all be in the
    // dialog by now, as Qt links only widgets of the same window.
    for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    // Comes last because RefreshKeys uses the key row and the model without testing for them.
    RefreshKeys();
}

// Fills the dialog for one use and has to run before it is shown, since showEvent looks for the
// opening dataset in the rows read here.
void TDataSentakuBox::Prepare(TDataListSource source) {
    source_ = std::move(source);
    // The data place: the operator's setting in the server kinds, else 0.
    dataPlace_ = IsServerKind(connectKind_) ? dm_.SysDefRec.SettingInt(kDataPlaceKey) : 0;
    // Emptied first, so that preparing the dialog again does not add a second entry.
    cmbDataMan_->clear();
    cmbDataMan_->addItem(QString::number(dataPlace_), dataPlace_);

    // The conditions: remembered, replaced by the caller's when passed.
    datasel::TSentakuMemory& memory = datasel::SentakuMemory();
    // Two copies on purpose: conditions_ takes the caller's changes and rules this list, while
    // searchConditions_ keeps what was remembered and is what FormClose hands back. The caller's
    // conditions thus do not replace the remembered ones.
    searchConditions_ = memory.Conditions;
    conditions_ = memory.Conditions;
    if (params_.JyokenSet) datasel::ApplyCallerConditions(params_, conditions_);
    // Set after the caller's conditions so that the group in force and the full list kind win over
    // whatever was passed.
    conditions_.GroupId = db::SystemDef().GroupNo;
    conditions_.ListKind = datasel::TListKind::All;
    sortColumn_ = memory.SortColumn;
    descending_ = memory.Descending;
    ReadList();

    // The automatic shared-data option, without its handler.
    const QSignalBlocker block(cboxKyoyuDataAuto_);
    cboxKyoyuDataAuto_->setChecked(dm_.SysDefRec.AutoShareData());
    // Needed even though a new current row refreshes the keys by itself: with an empty list no row
    // becomes current, and the option set just above sends no signal.
    RefreshKeys();
}

// Reads from the source in the current order and narrows the result by the conditions; without a
// source the list is empty. The first row becomes current, and callers that want another row move
// there afterwards.
void TDataSentakuBox::ReadList() {
    const int sortKind = datasel::SortKindOfColumn(sortColumn_);
    datasel::TDataSentakuRecArray all =
        source_ ? source_(dataPlace_, sortKind, descending_, conditions_) : datasel::TDataSentakuRecArray{};
    model_->SetRows(datasel::SelectDataList(std::move(all), conditions_, 0, false));
    // An empty list disables the grid, and CurrentRow then reports -1, so the commands find no
    // record to work on.
    grid_->setEnabled(model_->rowCount() > 0);
    grid_->horizontalHeader()->setSortIndicatorShown(true);
    grid_->horizontalHeader()->setSortIndicator(datasel::ColumnOfSortKind(sortKind),
                                                descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, datasel::kColNo));
}

void TDataSentakuBox::SortByColumn(int column) {
    const int kindColumn = datasel::ColumnOfSortKind(datasel::SortKindOfColumn(column));
    // A second click on the sorted column turns the order round, another column starts ascending.
    // With column A ascending, clicking A gives descending, clicking A again ascending, and
    // clicking B ascending. Columns are compared after mapping them to their sort kind and back,
    // so two columns with one kind count as the same.
    descending_ = kindColumn == datasel::ColumnOfSortKind(datasel::SortKindOfColumn(sortColumn_)) && !descending_;
    sortColumn_ = kindColumn;
    const TDataListRec* current = CurrentRec();
    // The folder is copied because ReadList replaces the rows that current points into. It serves
    // to find the same dataset at its new place; if it is not found, the first row stays current.
    const std::string folder = current ? current->LocalPath : std::string();
    ReadList();
    const int row = datasel::RowOfFolder(model_->Rows(), folder);
    if (row >= 0) grid_->setCurrentIndex(model_->index(row, datasel::kColNo));
    RefreshKeys();
}

int TDataSentakuBox::CurrentRow() const {
    const QModelIndex index = grid_->currentIndex();
    return index.isValid() && grid_->isEnabled() ? index.row() : -1;
}

// The pointer leads into the model's rows and is good only until they are replaced; callers that
// go on to change the list or open a dialog copy the record first. They take null to mean that no
// row is current.
const TDataListRec* TDataSentakuBox::CurrentRec() const {
    const int row = CurrentRow();
    return model_->RecAt(row);
}

// Works out captions and button states afresh from the current row, the grid and the automatic
// option. It keeps no state of its own, so it can be called after any change, and has to be called
// after one that moves no row.
void TDataSentakuBox::RefreshKeys() {
    const bool f12 = datasel::F12HasFunction(CurrentRec(), grid_ && grid_->isEnabled(), connectKind_,
                                             cboxKyoyuDataAuto_ && cboxKyoyuDataAuto_->isChecked());
    const datasel::TFunctionKeyCaptions captions = datasel::FunctionKeyCaptions(f12);
    for (std::size_t k = 0; k < keys_->Size(); ++k) {
        keys_->Button(k)->setText(controls::FromUtf8(captions[k]));
        keys_->Button(k)->setEnabled(datasel::KeyHasFunction(captions[k]));
    }
    // The shared-data buttons follow the current row and the automatic option.
    const TDataListRec* rec = CurrentRec();
    datasel::TShareButtons share =
        datasel::ShareButtonsFor(rec, connectKind_, cboxKyoyuDataAuto_ && cboxKyoyuDataAuto_->isChecked());
    // Fetching into an unnamed plain slot needs the shared-data selection
    // dialog (a share folder on a server drive to choose), which this
    // program does not have: the fetch stays off for a plain folder.
    if (rec != nullptr && rec->NETDRIVE != 1) share.Fetch = false;
    if (QPushButton* down = ToolButton(QStringLiteral("btnKyoyuDataDown"))) down->setEnabled(share.Fetch);
    if (QPushButton* up = ToolButton(QStringLiteral("btnKyoyuDataUp"))) up->setEnabled(share.Store);
}

void TDataSentakuBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; the user's row and the window's position must survive those.
    if (event->spontaneous()) return;
    // The opening dataset's row, with up to six rows above it in view.
    openingPath_ = db::SystemDef().DataPath;
    openingRow_ = datasel::RowOfFolder(model_->Rows(), openingPath_);
    if (openingRow_ >= 0) {
        grid_->setCurrentIndex(model_->index(openingRow_, datasel::kColNo));
        // Scrolling follows setCurrentIndex, which scrolls too, just far enough to show the row;
        // in the other order it could undo this position.
        grid_->scrollTo(model_->index(datasel::TopRowFor(openingRow_), datasel::kColNo),
                        QAbstractItemView::PositionAtTop);
    }
    // Qt places a dialog over its parent; without one it is centred here on the usable part of the
    // screen.
    if (const QScreen* screen = this->screen(); screen != nullptr && parentWidget() == nullptr) {
        move(screen->availableGeometry().center() - rect().center());
    }
    grid_->setFocus();
    RefreshKeys();
}

void TDataSentakuBox::keyPressEvent(QKeyEvent* event) {
    // F12 without its function on a damaged row still says why.
    if (event->key() == Qt::Key_F12 && !keys_->Button(datasel::kKeyF12)->isEnabled()) {
        const datasel::TDataListRec* rec = CurrentRec();
        if (rec != nullptr && rec->DATA_STATUS == 1) {
            Choose();
            return;
        }
    }
    // ESC cancels, F12 chooses; F1 ... F8 have no function in the selection
    // for another program.
    if (keys_->Press(event->key())) return;
    QDialog::keyPressEvent(event);
}

bool TDataSentakuBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter is used up even without a current row, so it does not travel on to the dialog
            // and its buttons.
            if (CurrentRec() != nullptr) Choose();
            return true;
        }
        const QString text = key->text();
        // Keys with Ctrl or Alt are left alone so that shortcuts and the buttons' Alt keys still
        // work; space is left to the grid.
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() &&
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
            IncrementalSearch(text);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Typing "1" and "2" within a second looks for "1" and then "12"; a "3" after a longer pause looks
// for "3" alone. Without a match the current row stays, and the typed text is kept until the timer
// clears it.
void TDataSentakuBox::IncrementalSearch(const QString& typed) {
    incSearch_ += typed;
    incSearchTimer_.start();
    const int row = datasel::RowOfCode(model_->Rows(), incSearch_.toStdString());
    if (row >= 0) grid_->setCurrentIndex(model_->index(row, grid_->currentIndex().column()));
}

void TDataSentakuBox::Choose() {
    const int row = CurrentRow();
    const TDataListRec* rec = CurrentRec();
    if (rec == nullptr) {
        datasel::ResetDamagedDataFlag();
        return;
    }
    // A copy, because the session and the question below run while the model's rows could change
    // under the pointer.
    const TDataListRec chosen = *rec;
    datasel::TChooseOutcome outcome = session_.Choose(chosen, grid_->isEnabled(), cboxKyoyuDataAuto_->isChecked());
    // The question is settled before the switch: any answer but Yes leaves the dialog open as it
    // was, and Yes puts the outcome of the creation in place of the first one. The switch then
    // judges whichever outcome is final.
    if (outcome.Kind == datasel::TChooseKind::AskCreate) {
        if (db::Messages().Show(outcome.Message, outcome.Icon, db::MsgButtons::YesNo) != db::MsgAnswer::Yes) return;
        outcome = session_.CreateAndChoose(chosen);
    }
    switch (outcome.Kind) {
        case datasel::TChooseKind::Refused:
            db::Messages().Show(outcome.Message, outcome.Icon, db::MsgButtons::Ok);
            return;
        case datasel::TChooseKind::MarkDamaged:
            model_->MarkDamaged(row);
            // The mark changes the row's record but not the current row, so no signal refreshes
            // the keys.
            RefreshKeys();
            return;
        case datasel::TChooseKind::Chosen: done(QDialog::Accepted); return;
        // A further request to create is not asked again; the dialog just stays open.
        case datasel::TChooseKind::AskCreate:
        case datasel::TChooseKind::Stay: return;
    }
}

void TDataSentakuBox::EscClick() {
    if (!datasel::KeyHasFunction(keys_->Button(datasel::kKeyEsc)->text().toStdString())) return;
    done(QDialog::Rejected);
}

void TDataSentakuBox::done(int result) {
    // CloseQuery may show a message, and another request to close can arrive while it is open. The
    // flag drops that second request, so the session is closed once; it is cleared at the end so
    // that the dialog can be used again.
    if (closing_) return;
    closing_ = true;
    // The cancel step is limited to the selection for another program and runs before FormClose,
    // while the session has not yet been closed.
    if (result != QDialog::Accepted && params_.SyoriType == datasel::kSyoriTypeForProgram) CloseQuery();
    FormClose();
    QDialog::done(result);
    closing_ = false;
}

void TDataSentakuBox::CloseQuery() {
    const std::string_view told = session_.Cancelled(openingPath_);
    // An empty text means that there is nothing to tell the user.
    if (!told.empty()) db::Messages().Show(told, db::MsgIcon::Information, db::MsgButtons::Ok);
}

void TDataSentakuBox::FormClose() { session_.Close(searchConditions_, sortColumn_, descending_, dataPlace_); }

// ---- the list maintenance ---------------------------------------------------

namespace {

std::unique_ptr<datasel::TDataSentakuListCtl> ListObject(db::TDM& dm, std::int32_t place) {
    auto list = std::make_unique<datasel::TDataSentakuListCtl>(dm);
    list->SetDataPlace(place);
    return list;
}

// For these two GASSAN values the members' records are read into the entry before a command works
// on it.
bool IsCombined(const TDataListRec& rec) { return rec.GASSAN == 1 || rec.GASSAN == 2; }

// What a maintenance step threw, told in the system's words.
void TellFailure(const std::exception& e) { db::Messages().Show(e.what(), db::MsgIcon::Error, db::MsgButtons::Ok); }

}  // namespace

bool TDataSentakuBox::GridReady() {
    if (grid_->isEnabled() && CurrentRec() != nullptr) return true;
    db::Messages().Show(datasel::syosai::kGridNotReady, db::MsgIcon::Information, db::MsgButtons::Ok);
    return false;
}

// Builds a working copy apart from the model, so a command can change it freely; the grid shows
// nothing of it until SetRow. Without a current row the entry keeps its default values.
datasel::TDataSentakuRec TDataSentakuBox::CurrentEntry(datasel::TDataSentakuListCtl& list) const {
    datasel::TDataSentakuRec entry;
    if (const TDataListRec* rec = CurrentRec()) entry.Rec = *rec;
    if (IsCombined(entry.Rec)) list.GetDataListChildRecord(entry);
    return entry;
}

// The entry is both input and result: the list routine brings it up to date, and its record then
// replaces the one in the grid.
void TDataSentakuBox::RefreshRow(datasel::TDataSentakuListCtl& list, int row, datasel::TDataSentakuRec& entry) {
    datasel::RefreshDataListRow(dm_, list, entry);
    model_->SetRow(row, entry.Rec);
}

void TDataSentakuBox::DataInfoClick() {
    if (!GridReady()) return;
    // Fixed before the details box opens, so the result goes back to the row the command began
    // with.
    const int row = CurrentRow();
    const auto list = ListObject(dm_, dataPlace_);
    datasel::TDataSentakuRec entry = CurrentEntry(*list);
    try {
        bool markedDamaged = false;
        datasel::TSyosaiContent content = session_.Describe(*list, entry, markedDamaged);
        if (markedDamaged) {
            // Shown at once, since cancelling the box returns without reaching the update at the
            // end.
            model_->SetRow(row, entry.Rec);
            RefreshKeys();
        }
        datasel::ui::TDataSyosaiInfoBox box(std::move(content), this);
        if (box.exec() != QDialog::Accepted) return;
        session_.StoreDetails(*list, entry.Rec, box.Result());
    } catch (const std::exception& e) {
        TellFailure(e);
    }
    // Also reached after a failure: the row then shows whatever the entry's record holds at that
    // point.
    model_->SetRow(row, entry.Rec);
    RefreshKeys();
}

void TDataSentakuBox::ListUpdateClick() {
    if (!grid_->isEnabled()) {
        db::Messages().Show(datasel::syosai::kGridNotReady, db::MsgIcon::Information, db::MsgButtons::Ok);
        return;
    }
    const auto list = ListObject(dm_, dataPlace_);
    datasel::TDataSentakuRecArray entries;
    entries.reserve(model_->Rows().size());
    // The entries follow the order of the rows, so entry i belongs to row i; both steps below rely
    // on this when they write back.
    for (const TDataListRec& rec : model_->Rows()) {
        datasel::TDataSentakuRec entry;
        entry.Rec = rec;
        if (IsCombined(rec)) list->GetDataListChildRecord(entry);
        entries.push_back(std::move(entry));
    }
    datasel::ui::TRefreshSteps steps;
    steps.RowCount = static_cast<int>(entries.size());
    if (connectKind_ != db::kConnectStandalone) {
        // The server kinds renumber the list and read every row again by
        // its folder before the rows: the list refresh stopped before its
        // first row does exactly that.
        steps.BeforeRows = [&] {
            datasel::RefreshDataList(dm_, *list, entries, [](std::size_t) { return false; });
            for (std::size_t i = 0; i < entries.size(); ++i) model_->SetRow(static_cast<int>(i), entries[i].Rec);
        };
    }
    // The steps refer to the list object and the entries by reference, so both have to stay alive
    // while the refresh runs.
    steps.RefreshRow = [&](int row) { RefreshRow(*list, row, entries[static_cast<std::size_t>(row)]); };
    try {
        datasel::ui::RunListRefresh(this, steps);
    } catch (const std::exception& e) {
        TellFailure(e);
    }
    activateWindow();
    RefreshKeys();
}

void TDataSentakuBox::KyoyuDataDownClick() {
    const int row = CurrentRow();
    const TDataListRec* rec = CurrentRec();
    // A plain folder would be fetched into through the shared-data
    // selection dialog, which this program lacks (the button stays off).
    if (rec == nullptr || rec->NETDRIVE != 1) return;
    // The list object, the entry and info are locals that the fetch steps work on, so they are
    // made before the flow starts and last until it returns.
    const auto list = ListObject(dm_, dataPlace_);
    datasel::TDataSentakuRec entry = CurrentEntry(*list);
    datasel::TDataInfomation info(dm_);
    try {
        datasel::ui::FetchShared(
            this, datasel::ui::FetchStepsFor(*list, info, entry, [&] { RefreshRow(*list, row, entry); }));
    } catch (const std::exception& e) {
        TellFailure(e);
    }
    // Sets the row again after success and failure alike, so that changes made to the entry since
    // the last refresh are not lost from view.
    model_->SetRow(row, entry.Rec);
    RefreshKeys();
}

void TDataSentakuBox::KyoyuDataUpClick() {
    const int row = CurrentRow();
    if (CurrentRec() == nullptr) return;
    const auto list = ListObject(dm_, dataPlace_);
    datasel::TDataSentakuRec entry = CurrentEntry(*list);
    try {
        // Unlike the fetch, the callback here does not read the row again: it shows the entry's
        // record as the store steps have left it.
        datasel::ui::StoreShared(
            this, datasel::ui::StoreStepsFor(dm_, *list, entry, [&] { model_->SetRow(row, entry.Rec); }));
    } catch (const std::exception& e) {
        TellFailure(e);
    }
    model_->SetRow(row, entry.Rec);
    RefreshKeys();
}

}  // namespace rendo::datasel::ui
