/*
 * Builds a page-by-page wizard from a header band, a page stack and a button row, and turns clicks
 * and keys into signals for the form around it. The step object holds the current position; the
 * page stack and the lists of names, headers and explanations are parallel and share one index. A
 * change of position or of the set of pages is followed by ShowStep, which carries the position
 * over to the widgets. Signals go out after that, so that their handlers find the new page in
 * place.
 */
#include "controls/ui/TxWizard.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "db/MessageService.h"

namespace rendo::controls {
namespace {

constexpr int kMargin = 11;
constexpr int kSpacing = 6;

QFrame* Separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

TxWizard::TxWizard(QWidget* parent)
    : QWidget(parent),
      nextCap_(QString::fromUtf8(kNextButtonCap)),
      nextFinCap_(QString::fromUtf8(kNextButtonFinCap)),
      backCap_(QString::fromUtf8(kBackButtonCap)) {
    setObjectName(QStringLiteral("Wizard"));

    // The header band: the page's title in bold over its explanation, on
    // the base colour like the product line's wizards.
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("HeaderBand"));
    // Without auto-fill the Base role below would have no visible effect, since a plain child
    // widget lets its parent's background show through.
    band->setAutoFillBackground(true);
    band->setBackgroundRole(QPalette::Base);
    header_ = new QLabel(band);
    header_->setObjectName(QStringLiteral("LblHeader"));
    QFont bold = header_->font();
    bold.setBold(true);
    header_->setFont(bold);
    info_ = new QLabel(band);
    info_->setObjectName(QStringLiteral("LblInfo"));
    // Sets the explanation in under the title: its text starts 22 pixels from the band's edge
    // (margin 11 plus indent 11), the title's at 11.
    info_->setIndent(kMargin);
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    bandLayout->setSpacing(kSpacing);
    bandLayout->addWidget(header_);
    bandLayout->addWidget(info_);

    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("Pages"));

    back_ = new QPushButton(backCap_, this);
    back_->setObjectName(QStringLiteral("Button1"));
    next_ = new QPushButton(nextCap_, this);
    next_->setObjectName(QStringLiteral("Button2"));
    next_->setDefault(true);
    cancel_ = new QPushButton(QString::fromUtf8(kCancelButtonCap), this);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    // Back keeps its place while hidden, so that Next never jumps.
    QSizePolicy keep = back_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    back_->setSizePolicy(keep);
    // Hidden here explicitly, because ShowStep does nothing until the first page is added.
    back_->hide();
    connect(back_, &QPushButton::clicked, this, &TxWizard::ClickBack);
    connect(next_, &QPushButton::clicked, this, &TxWizard::ClickNext);
    connect(cancel_, &QPushButton::clicked, this, &TxWizard::ClickCancel);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    buttons->setSpacing(kSpacing);
    buttons->addStretch(1);
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    buttons->addSpacing(kMargin);
    buttons->addWidget(cancel_);

    auto* pageLayout = new QVBoxLayout;
    // No bottom margin: the gap above the lower separator comes from the spacing added to the
    // outer layout.
    pageLayout->setContentsMargins(kMargin, kMargin, kMargin, 0);
    pageLayout->addWidget(stack_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band);
    layout->addWidget(Separator(this));
    layout->addLayout(pageLayout, 1);
    layout->addSpacing(kMargin);
    layout->addWidget(Separator(this));
    layout->addLayout(buttons);
}

// The page and its three texts are appended together, so that the stack's index fits the lists
// too. ShowStep then refreshes the buttons, as a page that was the last may now have one after it.
int TxWizard::AddPage(QWidget* page, const QString& name, const QString& header, const QString& info) {
    page->setObjectName(name);
    const int index = stack_->addWidget(page);
    names_.push_back(name);
    headerCaption_.push_back(header);
    infoCaption_.push_back(info);
    steps_.PageAdded();
    ShowStep();
    return index;
}

bool TxWizard::RemovePage(const QString& name) {
    const int index = IndexOf(name);
    if (index < 0) return false;
    QWidget* page = stack_->widget(index);
    // removeWidget only takes the page out of the stack and leaves it alive, hence the delete;
    // pointers to the page that a caller kept dangle afterwards.
    stack_->removeWidget(page);
    delete page;
    names_.erase(names_.begin() + index);
    headerCaption_.removeAt(index);
    infoCaption_.removeAt(index);
    steps_.PageRemoved(index);
    ShowStep();
    return true;
}

int TxWizard::IndexOf(const QString& name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

QString TxWizard::ActivePageName() const {
    // An empty wizard has no valid index, so the list must not be read then.
    return names_.empty() ? QString() : names_[static_cast<std::size_t>(steps_.PageIndex())];
}

// Gives nullptr for an index outside the stack.
QWidget* TxWizard::Page(int index) const { return stack_->widget(index); }

// Emits pageShown even when the page was already showing, and leaves the focus where it is, unlike
// Next and Back.
void TxWizard::SetActivePage(int index) {
    steps_.GoTo(index);
    ShowStep();
    emit pageShown(index);
}

void TxWizard::SetNextButtonCap(const QString& value) {
    nextCap_ = value;
    ShowStep();
}

void TxWizard::SetNextButtonFinCap(const QString& value) {
    nextFinCap_ = value;
    ShowStep();
}

void TxWizard::SetBackButtonCap(const QString& value) {
    backCap_ = value;
    back_->setText(value);
}

void TxWizard::ShowStep() {
    if (names_.empty()) return;
    const int index = steps_.PageIndex();
    stack_->setCurrentIndex(index);
    header_->setText(headerCaption_.value(index));
    info_->setText(infoCaption_.value(index));
    back_->setVisible(steps_.BackVisible());
    next_->setText(steps_.NextIsFinish() ? nextFinCap_ : nextCap_);
}

// With three pages, an accepted Next on page 1 emits pageShown(2) and then nextClick(false); the
// following one emits nextClick(true) alone and page 2 stays. A refusal changes nothing and emits
// nothing.
void TxWizard::ClickNext() {
    if (names_.empty()) return;
    const TWizardSteps::TNextResult result = steps_.Next(onNextClicking_);
    if (result == TWizardSteps::TNextResult::Refused) return;
    ShowStep();
    const bool finalState = result == TWizardSteps::TNextResult::Finished;
    if (!finalState) {
        FocusFirstField();
        emit pageShown(steps_.PageIndex());
    }
    emit nextClick(finalState);
}

void TxWizard::FocusFirstField() {
    // The first field of the shown page takes the focus, as in a dialog
    // page; on a page without one Next has it, so that Enter goes on (the
    // focus never stays on a field of the page left, nor on Back).
    QWidget* page = stack_->currentWidget();
    // The focus chain is a ring through the whole window, so the walk ends at the first widget
    // outside the page. isVisibleTo also holds while the wizard itself is not on screen yet.
    for (QWidget* w = page->nextInFocusChain(); w != page && page->isAncestorOf(w); w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled() && w->isVisibleTo(page)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    next_->setFocus(Qt::OtherFocusReason);
}

void TxWizard::ClickBack() {
    // Nothing to go back to: the display is refreshed, but no signal is sent.
    if (!steps_.Back()) {
        ShowStep();
        return;
    }
    ShowStep();
    FocusFirstField();
    emit pageShown(steps_.PageIndex());
    emit backClick();
}

// Does not close or reset anything itself; the form acts on cancelConfirmed.
void TxWizard::ClickCancel() {
    if (!cancelQuestion_.isEmpty()) {
        const db::MsgAnswer answer =
            db::Messages().Show(cancelQuestion_.toStdString(), db::MsgIcon::Information, db::MsgButtons::YesNo);
        if (answer != db::MsgAnswer::Yes) return;
    }
    emit cancelConfirmed();
}

void TxWizard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // Returning without passing the event on leaves it accepted, so a surrounding dialog does
        // not also close on Esc.
        case Qt::Key_Escape: ClickCancel(); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // As in a dialog: a button with the focus is pressed, otherwise
            // the default button Next.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget());
                button != nullptr && button->isVisible() && button->isEnabled()) {
                // click() takes the same path as the mouse, so the connected slots run for Enter
                // too.
                button->click();
            } else if (next_->isVisible() && next_->isEnabled()) {
                next_->click();
            }
            return;
        default: QWidget::keyPressEvent(event);
    }
}

}  // namespace rendo::controls
