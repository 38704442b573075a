/*
 * Builds and runs a modal details form for one dataset: a management group and a basic-data group
 * filled from a TSyosaiContent, with a hint memo and a key row below. The constructor wires every
 * signal, and hints travel as widget properties that the event filter copies into the memo on
 * focus or mouse entry. OK hands the edited name and the two check boxes to DecideSyosaiOk, which
 * either sends the user back with a question or yields the result kept for the caller. F7 runs a
 * callback that is given separately through SetRebuild, so it does nothing until that call. The
 * dialog stores nothing itself; the caller reads Result() and Rebuilt() after it closes.
 */
#include "datasel/ui/DataSyosaiInfoBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "db/MessageService.h"
#include "platform/SjisText.h"
#include "controls/ui/Dpi.h"
#include "controls/ui/QtText.h"

namespace rendo::datasel::ui {

namespace {

// The dynamic property that SetHint writes and eventFilter reads; both must use the same key, or
// the memo never changes.
const char* const kHintProperty = "rendoHint";

// The hints of the controls, shown in the hint memo.
constexpr const char* kHintFolder = "データが保存されているフォルダです。";
constexpr const char* kHintStatus = "データの現在の状態です。";
// The \r is a line break in the stored text; SetHint turns it into \n for the memo.
constexpr const char* kHintClear =
    "異常終了などによって残ったデータの状態をクリアします。\r"
    "他のコンピュータでデータを使用していないことを確認してからチェックを付けて下さい。";
constexpr const char* kHintLock =
    "チェックを付けると、更新が必要な古いバージョンのデータは、各製品のデータ選択画面で選択できなくなります"
    "（灰色で表示されます）。";
constexpr const char* kHintListName = "データリストに表示する名前です。全角20文字（半角40文字）まで入力できます。";
constexpr const char* kHintOk = "設定した内容を保存して画面を閉じます。";
constexpr const char* kHintCancel = "設定した内容を保存せずに画面を閉じます。";

QLabel* Caption(const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A sunken, read-only field. The minimum height comes from the font plus 6 pixels, so an empty
// value still shows a full-height box, and the text can be selected with the mouse for copying.
QLabel* Value(const std::string& text) {
    auto* l = new QLabel(controls::FromUtf8(text));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumHeight(l->fontMetrics().height() + 6);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

}  // namespace

// Answers Invalid, not Intermediate, for a text that is too long, so the line edit refuses the
// keystroke at once. With a limit of 40, twenty double-byte characters (40 bytes) pass and one
// more (42) is refused. An empty text is Acceptable here; the empty name is dealt with on OK.
QValidator::State TByteLengthValidator::validate(QString& input, int&) const {
    return platform::LengthB(input.toStdString()) <= bytes_ ? Acceptable : Invalid;
}

// The body must read content_, because the parameter has been moved from. Widgets are created
// without a parent and come under the dialog when their layouts are joined to the main layout near
// the end.
TDataSyosaiInfoBox::TDataSyosaiInfoBox(TSyosaiContent content, QWidget* parent, db::IMessageService* messages)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      content_(std::move(content)),
      messages_(messages) {
    setObjectName(QStringLiteral("TDataSyosaiInfoBox"));
    setWindowTitle(controls::FromUtf8(syosai::kCaption));

    // 管理情報
    auto* kanri = new QGroupBox(QStringLiteral("管理情報"));
    auto* kg = new QGridLayout(kanri);
    auto* folder = new QPlainTextEdit(controls::FromUtf8(content_.Folder));
    folder->setObjectName(QStringLiteral("memDataFolder"));
    folder->setReadOnly(true);
    folder->setFixedHeight(folder->fontMetrics().lineSpacing() * 3 + 10);
    SetHint(folder, kHintFolder);
    kg->addWidget(Caption("データフォルダ:"), 0, 0, Qt::AlignRight | Qt::AlignTop);
    kg->addWidget(folder, 0, 1);
    auto* status = Value(content_.StatusText);
    status->setObjectName(QStringLiteral("lblDataStatus"));
    SetHint(status, kHintStatus);
    kg->addWidget(Caption("データの状態:"), 1, 0);
    kg->addWidget(status, 1, 1);
    cboxStatusClear_ = new QCheckBox(QStringLiteral("データの状態をクリアする"));
    cboxStatusClear_->setObjectName(QStringLiteral("cboxStatusClear"));
    QPalette red = cboxStatusClear_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    red.setColor(QPalette::ButtonText, Qt::red);
    cboxStatusClear_->setPalette(red);
    // When clearing is not offered the box stays hidden and unchecked, so OK passes false for it.
    cboxStatusClear_->setVisible(content_.ClearOffered);
    SetHint(cboxStatusClear_, kHintClear);
    kg->addWidget(cboxStatusClear_, 2, 1);
    cboxDataUpdateLock_ = new QCheckBox(QStringLiteral("禁止する"));
    cboxDataUpdateLock_->setObjectName(QStringLiteral("cboxDataUpdateLock"));
    cboxDataUpdateLock_->setChecked(content_.UpdateLock);
    // Read-only content still shows the lock state, but it cannot be toggled; OK then passes the
    // original value on.
    cboxDataUpdateLock_->setEnabled(!content_.ReadOnly);
    SetHint(cboxDataUpdateLock_, kHintLock);
    kg->addWidget(Caption("データの更新:"), 3, 0);
    kg->addWidget(cboxDataUpdateLock_, 3, 1);

    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("pnlDataSeigen"));
    auto* nl = new QHBoxLayout(note);
    nl->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel;
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    lblDataSeigenMessage_ = new QLabel(controls::FromUtf8(syosai::kEveryDatasetNote));
    lblDataSeigenMessage_->setObjectName(QStringLiteral("lblDataSeigenMessage"));
    lblDataSeigenMessage_->setWordWrap(true);
    QFont bold = lblDataSeigenMessage_->font();
    bold.setBold(true);
    lblDataSeigenMessage_->setFont(bold);
    QPalette blue = lblDataSeigenMessage_->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblDataSeigenMessage_->setPalette(blue);
    nl->addWidget(icon);
    nl->addWidget(lblDataSeigenMessage_, 1);
    // Hiding the panel takes icon and text away together.
    note->setVisible(content_.ShowEveryDatasetNote);
    kg->addWidget(note, 4, 0, 1, 2);
    // The empty row 5 takes the spare height, keeping the rows above at their natural size.
    kg->setRowStretch(5, 1);
    kg->setColumnStretch(1, 1);

    // 基本情報
    auto* kihon = new QGroupBox(QStringLiteral("基本情報"));
    auto* bg = new QGridLayout(kihon);
    txtListName_ = new QLineEdit(controls::FromUtf8(content_.ListName));
    txtListName_->setObjectName(QStringLiteral("txtListName"));
    // The line edit is the validator's parent and deletes it.
    txtListName_->setValidator(new TByteLengthValidator(syosai::kListNameBytes, txtListName_));
    // Japanese input on: the edit takes the input method's text.
    txtListName_->setAttribute(Qt::WA_InputMethodEnabled, true);
    txtListName_->setReadOnly(content_.ReadOnly);
    // Disabling goes beyond read-only: the initial focus at the end of the constructor is chosen
    // by isEnabled().
    txtListName_->setEnabled(!content_.ReadOnly);
    SetHint(txtListName_, kHintListName);
    // One line of the basic-data grid. A null value marks the place of the editable list name;
    // otherwise value points into content_ and is only read while the grid is built.
    struct Row {
        const char* caption;
        const std::string* value;
        const char* name;
    };
    const Row rows[] = {
        {"コード:", &content_.Code, "lblCode"},
        {"データ区分:", &content_.DataKind, "lblDataKbn"},
        {"会社名:", &content_.CompanyName, "lblShougou"},
        {"フリガナ:", &content_.Kana, "lblKana"},
        {"データリスト名:", nullptr, nullptr},
        {"会計年度:", &content_.Nendo, "lblNendo"},
        {"会計期間:", &content_.Period, "lblKikan"},
        {"担当者コード:", &content_.Tanto, "lblTanto"},
        {"部門管理:", &content_.Bumon, "lblBumon"},
        {"本支店管理:", &content_.Siten, "lblSiten"},
        {"仕訳件数:", &content_.Siwake, "lblSiwake"},
    };
    int r = 0;
    for (const Row& row : rows) {
        bg->addWidget(Caption(row.caption), r, 0);
        if (row.value == nullptr) {
            bg->addWidget(txtListName_, r, 1);
        } else {
            QLabel* v = Value(*row.value);
            v->setObjectName(QString::fromLatin1(row.name));
            bg->addWidget(v, r, 1);
        }
        ++r;
    }
    bg->setColumnStretch(1, 1);

    auto* groups = new QHBoxLayout;
    groups->addWidget(kanri, 1);
    groups->addWidget(kihon, 1);

    // The bottom panel: hint memo, function keys, OK / キャンセル.
    hintArea_ = new QPlainTextEdit;
    hintArea_->setObjectName(QStringLiteral("HintArea"));
    hintArea_->setReadOnly(true);
    // Without focus the memo stays out of the tab order, and a click on it does not take the focus
    // from the field being edited.
    hintArea_->setFocusPolicy(Qt::NoFocus);
    hintArea_->setFixedHeight(hintArea_->fontMetrics().lineSpacing() * 3 + 10);
    std::vector<controls::TFunctionKey> fkeys;
    // Qt numbers the function keys consecutively, so n = 7 gives Qt::Key_F1 + 6, which is
    // Qt::Key_F7.
    for (int n = 1; n <= 7; ++n) fkeys.push_back({QStringLiteral("F%1").arg(n), Qt::Key_F1 + n - 1});
    controls::TFunctionKeySpacing spacing;
    spacing.Stretch = 1;
    fkeys_ = std::make_unique<controls::TFunctionKeyRow>(fkeys, spacing);
    // FunctionKey(n) reads fkeys_, so the row must exist before this loop. The lambda takes n by
    // value, since the loop variable is gone when a button is clicked.
    for (int n = 1; n <= 7; ++n) {
        connect(FunctionKey(n), &QPushButton::clicked, this, [this, n] { F1Click(n); });
    }
    // Only the caption is set here; SetRebuild decides whether the key is enabled.
    if (content_.RebuildOffered) FunctionKey(7)->setText(controls::FromUtf8(syosai::kRebuildCaption));
    QHBoxLayout* keys = fkeys_->Layout();
    keys->addSpacing(16);
    btnOK_ = new QPushButton(QStringLiteral("OK"));
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setVisible(content_.OkVisible);
    // Exactly one of OK and Cancel is made the default button, so Enter in a form without OK
    // closes it as Cancel does.
    btnOK_->setDefault(content_.OkVisible);
    SetHint(btnOK_, kHintOk);
    btnCancel_ = new QPushButton(QStringLiteral("キャンセル"));
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setDefault(!content_.OkVisible);
    SetHint(btnCancel_, kHintCancel);
    connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // Rejecting leaves result_ untouched, so the caller must take Result() only after an accepted
    // close.
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    keys->addWidget(btnOK_);
    keys->addWidget(btnCancel_);

    auto* main = new QVBoxLayout(this);
    main->addLayout(groups, 1);
    main->addWidget(hintArea_);
    main->addLayout(keys);

    const double scale = controls::DpiScale(parent);
    setFixedSize(controls::Scaled(kSyosaiWidth, scale), controls::Scaled(kSyosaiHeight, scale));

    // Focus starts in the name when it can be edited, otherwise on the button that is the default.
    if (txtListName_->isEnabled()) {
        txtListName_->setFocus();
    } else {
        (content_.OkVisible ? btnOK_ : btnCancel_)->setFocus();
    }
}

// Enables F7 only when the content offers the rebuild and the callback is not empty; passing an
// empty function disables the key again.
void TDataSyosaiInfoBox::SetRebuild(std::function<bool()> rebuild) {
    rebuild_ = std::move(rebuild);
    FunctionKey(7)->setEnabled(content_.RebuildOffered && rebuild_ != nullptr);
}

// Stores the hint on the widget and makes the dialog its event filter; both are needed for the
// memo to follow the widget.
void TDataSyosaiInfoBox::SetHint(QWidget* widget, const char* hint) {
    widget->setProperty(kHintProperty, QString::fromUtf8(hint).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    widget->installEventFilter(this);
}

// Only observes: the event goes on to the base class, so the widget still handles its focus and
// mouse entry. The last hint stays in the memo until another hinted widget is reached.
bool TDataSyosaiInfoBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::Enter) {
        const QVariant hint = watched->property(kHintProperty);
        if (hint.isValid()) hintArea_->setPlainText(hint.toString());
    }
    return QDialog::eventFilter(watched, event);
}

// The key row gets the first try. Keys it does not take go to QDialog, which handles Esc and
// Enter.
void TDataSyosaiInfoBox::keyPressEvent(QKeyEvent* event) {
    if (fkeys_->Press(event->key())) return;
    QDialog::keyPressEvent(event);
}

// Serves all seven buttons, though only 7 has an action. The test of rebuild_ must come before the
// call, since calling an empty std::function throws. Once set, rebuilt_ stays true, even if a
// later rebuild returns false or the dialog is cancelled.
void TDataSyosaiInfoBox::F1Click(int n) {
    if (n == 7 && content_.RebuildOffered && rebuild_ && rebuild_()) rebuilt_ = true;
}

void TDataSyosaiInfoBox::btnOKClick() {
    // A click signal can also come from code while the button is hidden; without OK on screen
    // nothing may be accepted.
    if (!btnOK_->isVisible()) return;
    const TSyosaiOk ok = DecideSyosaiOk(content_, txtListName_->text().toStdString(), cboxStatusClear_->isChecked(),
                                        cboxDataUpdateLock_->isChecked());
    // Either answer keeps the dialog open with result_ unchanged. Yes fills in the company's name,
    // which the user can still edit, and a further OK is needed to accept it.
    if (ok.AskForCompanyName) {
        db::IMessageService& m = messages_ != nullptr ? *messages_ : db::Messages();
        if (m.Show(syosai::kNoListName, db::MsgIcon::Question, db::MsgButtons::YesNo) == db::MsgAnswer::Yes) {
            txtListName_->setText(controls::FromUtf8(content_.CompanyForName));
        }
        txtListName_->setFocus();
        return;
    }
    // The result is stored before accept(), which ends the dialog and lets the caller read it.
    result_ = ok.Result;
    accept();
}

}  // namespace rendo::datasel::ui
