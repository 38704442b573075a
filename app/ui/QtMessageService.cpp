/*
 * Turns a message's text, icon and button set into a modal Qt box and gives back the answer of the
 * button that closed it. MessageText first unifies the line breaks, then WrapJapaneseLine cuts
 * long lines, measured in the font of the label that shows them. The builders return a box unshown
 * and the service's methods run it. The answer travels as a property that AddButton sets and
 * AnswerOf reads.
 */
#include "app/ui/QtMessageService.h"

#include <QApplication>
#include <QFontMetrics>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/BusyCursor.h"
#include "app/ui/LineBreak.h"
#include "controls/ui/Dpi.h"
#include "controls/ui/QtText.h"

namespace rendo::ui {
namespace {

// The answer each button gives is kept on the button.
constexpr const char* kAnswerProperty = "rendoAnswer";

QMessageBox::Icon IconOf(db::MsgIcon icon) {
    switch (icon) {
        case db::MsgIcon::Information: return QMessageBox::Information;
        case db::MsgIcon::Warning: return QMessageBox::Warning;
        case db::MsgIcon::Error: return QMessageBox::Critical;
        case db::MsgIcon::Question: return QMessageBox::Question;
        case db::MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The buttons of a message box have to be made here: on one without the property, AnswerOf would
// read 0 and return whichever answer has that value. The box owns the button.
QPushButton* AddButton(QMessageBox& box, const char* caption, QMessageBox::ButtonRole role, db::MsgAnswer answer) {
    QPushButton* button = box.addButton(QString::fromUtf8(caption), role);
    button->setProperty(kAnswerProperty, static_cast<int>(answer));
    return button;
}

// A message's text with the lines wider than the box takes broken where a
// Japanese reader expects it, and the label set to hold the widest line
// whole, so that Qt's own wrapping (anywhere in Japanese, "下さ|い。")
// never applies.
void SetWrappedText(QMessageBox& box, const char* labelName, const QString& text) {
    // The object name is the one Qt gives its own label. If none is found, the text stays as set
    // and Qt wraps it.
    auto* label = box.findChild<QLabel*>(QString::fromLatin1(labelName));
    if (label == nullptr) return;
    const QFontMetrics fm(label->font());
    // Measured on one full-width kana: if it is 12 pixels wide, the limit is 44 * 12 = 528 pixels.
    const int width = kMessageLineChars * fm.horizontalAdvance(QChar(0x3042));
    QStringList lines;
    int widest = 0;
    // split() keeps empty parts, and WrapJapaneseLine returns an empty line as one empty line, so
    // blank lines between paragraphs survive.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        for (const QString& part : WrapJapaneseLine(line, fm, width)) {
            lines << part;
            widest = std::max(widest, fm.horizontalAdvance(part));
        }
    }
    label->setText(lines.join(QLatin1Char('\n')));
    label->setMinimumWidth(widest + 2 * label->margin() + 2);
}

}  // namespace

QString MessageText(std::string_view text) {
    QString out = controls::FromUtf8(text);
    // CR LF has to go first: replacing each "\r" before it would turn "A\r\nB" into "A\n\nB", with
    // an empty line between.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

std::unique_ptr<QMessageBox> BuildMessageBox(std::string_view text, db::MsgIcon icon, db::MsgButtons buttons,
                                             std::string_view detail, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QGuiApplication::applicationDisplayName());
    box->setIcon(IconOf(icon));
    box->setTextFormat(Qt::PlainText);
    // A trailing break ends many of the product's messages; the box would
    // show it as an empty line.
    box->setText(MessageText(text).trimmed());
    SetWrappedText(*box, "qt_msgbox_label", box->text());
    if (!detail.empty()) {
        // Qt makes the informative label when a text is set, so the wrapping, which looks that
        // label up, has to follow.
        box->setInformativeText(MessageText(detail).trimmed());
        SetWrappedText(*box, "qt_msgbox_informativelabel", box->informativeText());
    }

    // `first` is the button Enter presses, not the one added first: YesNoDefaultNo adds Yes before
    // No but points both variables at No. With three buttons Esc takes Cancel, not No.
    QPushButton* first = nullptr;
    QPushButton* escape = nullptr;
    switch (buttons) {
        case db::MsgButtons::Ok:
            first = escape = AddButton(*box, kButtonOk, QMessageBox::AcceptRole, db::MsgAnswer::Ok);
            break;
        case db::MsgButtons::Yes:
            first = escape = AddButton(*box, kButtonYes, QMessageBox::YesRole, db::MsgAnswer::Yes);
            break;
        case db::MsgButtons::OkCancel:
            first = AddButton(*box, kButtonOk, QMessageBox::AcceptRole, db::MsgAnswer::Ok);
            escape = AddButton(*box, kButtonCancel, QMessageBox::RejectRole, db::MsgAnswer::Cancel);
            break;
        case db::MsgButtons::YesNo:
            first = AddButton(*box, kButtonYes, QMessageBox::YesRole, db::MsgAnswer::Yes);
            escape = AddButton(*box, kButtonNo, QMessageBox::NoRole, db::MsgAnswer::No);
            break;
        case db::MsgButtons::YesNoDefaultNo:
            AddButton(*box, kButtonYes, QMessageBox::YesRole, db::MsgAnswer::Yes);
            first = escape = AddButton(*box, kButtonNo, QMessageBox::NoRole, db::MsgAnswer::No);
            break;
        case db::MsgButtons::YesNoCancel:
            first = AddButton(*box, kButtonYes, QMessageBox::YesRole, db::MsgAnswer::Yes);
            AddButton(*box, kButtonNo, QMessageBox::NoRole, db::MsgAnswer::No);
            escape = AddButton(*box, kButtonCancel, QMessageBox::RejectRole, db::MsgAnswer::Cancel);
            break;
    }
    box->setDefaultButton(first);
    box->setEscapeButton(escape);
    return box;
}

// A box closed without a click counts as answered by its escape button, so a lone OK still gives
// Ok and a Yes/No box gives No. Cancel is left for a box with neither.
db::MsgAnswer AnswerOf(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr) clicked = box.escapeButton();
    if (clicked == nullptr) return db::MsgAnswer::Cancel;
    return static_cast<db::MsgAnswer>(clicked->property(kAnswerProperty).toInt());
}

std::unique_ptr<QDialog> BuildListMessageBox(std::string_view heading, std::string_view text,
                                             const std::vector<std::string>& lines, QWidget* parent) {
    auto box = std::make_unique<QDialog>(parent);
    box->setWindowTitle(QGuiApplication::applicationDisplayName());
    box->setObjectName(QStringLiteral("ListMessageBox"));
    auto* layout = new QVBoxLayout(box.get());
    auto* head = new QLabel(MessageText(heading).trimmed());
    head->setObjectName(QStringLiteral("heading"));
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    layout->addWidget(head);
    auto* main = new QLabel;
    main->setObjectName(QStringLiteral("text"));
    main->setTextFormat(Qt::PlainText);
    // Broken as the boxes' lines are, each shown whole.
    {
        const QFontMetrics fm(main->font());
        // Hides the parameter of the same name until the block ends; the list below needs the
        // parameter again.
        QStringList lines;
        for (const QString& line : MessageText(text).trimmed().split(QLatin1Char('\n')))
            lines << WrapJapaneseLine(line, fm, kMessageLineChars * fm.horizontalAdvance(QChar(0x3042)));
        main->setText(lines.join(QLatin1Char('\n')));
    }
    QPalette red = main->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    main->setPalette(red);
    layout->addWidget(main);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("lines"));
    // Neither selectable nor focusable, so the keyboard stays with OK.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    for (const std::string& line : lines) list->addItem(MessageText(line));
    // Comes after the items, as the height is taken from row 0, with one row to spare: three lines
    // of 18 pixels give 18 * 4 + 4 = 76. Without lines sizeHintForRow(0) is -1 and the minimum
    // height is 3.
    list->setMinimumSize(controls::Scaled(420, controls::DpiScale(box.get())), list->sizeHintForRow(0) * static_cast<int>(lines.size() + 1) + 4);
    layout->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QString::fromUtf8(kButtonOk), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, box.get(), &QDialog::accept);
    buttons->setCenterButtons(true);
    layout->addWidget(buttons);
    // The size must be settled before the move, which subtracts the box's own centre: a 400 by 200
    // box has it at (199, 99), so in an area centred on (500, 400) the corner lands on (301, 301).
    box->adjustSize();
    const QRect area = parent ? parent->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
    box->move(area.center() - box->rect().center());
    ok->setFocus();
    return box;
}

// The QPointer turns null when the owner is destroyed, so later messages fall back to the active
// window.
TQtMessageService::TQtMessageService(QWidget* owner) : owner_(owner) {}

// Blocks until the box is closed. With neither an owner nor an active window the parent is null
// and the box stands alone.
db::MsgAnswer TQtMessageService::Show(std::string_view text, db::MsgIcon icon, db::MsgButtons buttons,
                                      std::string_view detail) {
    QWidget* parent = owner_ ? owner_.data() : QApplication::activeWindow();
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(text, icon, buttons, detail, parent);
    // Named, so that it lasts through exec() to the end of the function; an unnamed temporary
    // would be gone before the box opens.
    const TArrowCursor arrow;
    box->exec();
    return AnswerOf(*box);
}

void TQtMessageService::ShowList(std::string_view heading, std::string_view text,
                                 const std::vector<std::string>& lines) {
    QWidget* parent = owner_ ? owner_.data() : QApplication::activeWindow();
    const std::unique_ptr<QDialog> box = BuildListMessageBox(heading, text, lines, parent);
    const TArrowCursor arrow;
    box->exec();
}

}  // namespace rendo::ui
