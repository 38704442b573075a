/*
 * Offers a list of names and gives the picked one back as an index into the Names of the choices.
 * The constructor fills the list and selects a starting row. The confirm button and a double click
 * both run Confirm, which records the name and the index before it accepts the dialog; the caller
 * reads them after exec.
 */
#include "app/ui/pages/JiyuuSentakuDialog.h"

#include <QHBoxLayout>
#include <QStyle>
#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/Look.h"
#include "db/MessageService.h"
#include "controls/ui/Dpi.h"
#include "controls/ui/QtText.h"

namespace rendo::ui {
namespace {}  // namespace

TJiyuuSentakuDialog::TJiyuuSentakuDialog(QWidget* owner, const app::TEquityChoices& choices)
    : QDialog(owner), choices_(choices) {
    setWindowTitle(controls::FromUtf8(choices.Caption));
    // Takes the question mark button out of the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(6);
    label_ = new QLabel(controls::FromUtf8(choices.Prompt));
    label_->setWordWrap(true);
    layout->addWidget(label_);

    list_ = new QTreeWidget;
    list_->setColumnCount(1);
    list_->setHeaderLabels({controls::FromUtf8(choices.ColumnCaption)});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Has to come before the widths are measured below, which use the list's font.
    list_->setFont(FixedPitchFont());
    // The column is 300 pixels, wider when a name needs it: no name is cut.
    int column = 300;
    const QFontMetrics fm(list_->font());
    // A name 320 pixels wide makes the column 332; names up to 288 leave it at 300.
    for (std::string_view name : choices.Names)
        column = std::max(column, fm.horizontalAdvance(controls::FromUtf8(name)) + 12);
    // The frame and a scroll bar are added to the column, so the longest name still fits when the
    // list has to scroll.
    list_->setMinimumWidth(column + 2 * list_->frameWidth() + list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    list_->setMinimumHeight(controls::Scaled(260, controls::DpiScale(this)));
    list_->header()->setStretchLastSection(true);
    for (std::string_view name : choices.Names) list_->addTopLevelItem(new QTreeWidgetItem({controls::FromUtf8(name)}));
    layout->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("確定"));
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));
    // As the default button it also answers Enter, so the preselected row can be confirmed without
    // the mouse.
    ok_->setDefault(true);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { Confirm(); });

    // The current assignment is selected, else the first name: Enter and
    // the arrow keys always start from a selected row.
    const int preselected =
        choices.Preselected >= 0 && choices.Preselected < list_->topLevelItemCount() ? choices.Preselected : 0;
    // A Preselected of -1, or one past the end, has become 0 here. With no names there is no item
    // 0, and the list opens without a selection.
    if (QTreeWidgetItem* item = list_->topLevelItem(preselected)) {
        list_->setCurrentItem(item);
        item->setSelected(true);
        list_->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
    list_->setFocus();
}

void TJiyuuSentakuDialog::Confirm() {
    // Cleared first, so a confirmation with nothing chosen leaves no earlier pick behind: the
    // index is then -1.
    selectedName_.clear();
    selectedIndex_ = -1;
    const QList<QTreeWidgetItem*> chosen = list_->selectedItems();
    if (chosen.isEmpty()) {
        const db::MsgAnswer answer =
            db::Messages().Show(choices_.NothingChosenQuestion, db::MsgIcon::Information, db::MsgButtons::YesNo);
        // Yes gives the dialog up without a choice; any other answer leaves it open for another
        // try.
        if (answer == db::MsgAnswer::Yes) reject();
        return;
    }
    selectedName_ = chosen.front()->text(0).toStdString();
    // The first target of that name: the names are unique, and a name
    // listed twice would take its first place as the assignments file does.
    for (std::size_t i = 0; i < choices_.Names.size(); ++i) {
        // With the names A, B, A and the third row chosen, the index is 0. The comparison is made
        // on the UTF-8 text read back from the row.
        if (choices_.Names[i] == selectedName_) {
            selectedIndex_ = static_cast<std::int32_t>(i);
            break;
        }
    }
    accept();
}

}  // namespace rendo::ui
