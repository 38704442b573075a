/*
 * Collects an operator's logon input, hands it to a check supplied by the caller, and closes or
 * stays open according to the outcome. A second dialog edits the data server section of one
 * connection kind: SetKind loads it and accept() stores it, so SetKind has to run before the
 * dialog is shown. The connection kind itself is held outside both dialogs, in the db layer, and
 * the radio buttons change it as soon as they are toggled, before any logon.
 */
#include "app/ui/LogonBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "app/AppMessages.h"
#include "app/ServerSettings.h"
#include "app/TextFormat.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "controls/ui/QtText.h"
#include "controls/ui/Placement.h"

namespace rendo::ui {
namespace {

std::string S(const QString& text) { return text.toStdString(); }

// The server settings dialog's refusals: an error with a single Yes.
void Refuse(std::string_view text) { db::Messages().Show(text, db::MsgIcon::Error, db::MsgButtons::Yes); }

}  // namespace

// ---- the server settings dialog

TAppIniCreateBox::TAppIniCreateBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("データサーバーの設定"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("データサーバーを利用するための設定をおこないます。")));
    layout->addWidget(new QLabel(QStringLiteral("データサーバーの情報を入力して下さい。")));

    auto* box = new QGroupBox(QStringLiteral("データサーバー"));
    auto* form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtHostName_ = new QLineEdit;
    txtHostName_->setToolTip(QStringLiteral("接続先のコンピューター名またはIPアドレスを入力して下さい。"));
    form->addRow(QStringLiteral("コンピュータ名(&C):"), txtHostName_);
    txtDataDir_ = new QLineEdit;
    txtDataDir_->setToolTip(QStringLiteral("サーバー上のデータを置いてあるフォルダを入力して下さい。"));
    txtDataDir_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    form->addRow(QStringLiteral("データの場所(&D):"), txtDataDir_);
    txtUser_ = new QLineEdit;
    txtPassword_ = new QLineEdit;
    txtPassword_->setEchoMode(QLineEdit::Password);
    // These two have no row in the form, so the group box is made their parent by hand and owns
    // them. They carry the section's account from SetKind to accept(), which builds a whole
    // section again.
    for (QLineEdit* hidden : {txtUser_, txtPassword_}) {
        hidden->setParent(box);
        hidden->setEnabled(false);
        hidden->hide();
    }
    layout->addWidget(box);

    auto* buttons = new QDialogButtonBox;
    okBtn_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    okBtn_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TAppIniCreateBox::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TAppIniCreateBox::reject);
    layout->addWidget(buttons);
    // Taken last: the size hint covers only the widgets the layout already holds.
    setFixedSize(sizeHint());
}

// Remembers the kind for accept(), which stores under it. A read error is reported but does not
// stop the filling: the fields take whatever section came back with it.
void TAppIniCreateBox::SetKind(std::uint8_t kind) {
    kind_ = kind;
    std::string error;
    const app::TServerSection s = app::ServerSettingsOfKind(kind, error);
    if (!error.empty()) db::Messages().Show(error, db::MsgIcon::Error, db::MsgButtons::Ok);
    txtHostName_->setText(controls::FromUtf8(s.HostName));
    txtDataDir_->setText(controls::FromUtf8(s.SysDir));
    txtUser_->setText(controls::FromUtf8(s.User));
    txtPassword_->setText(controls::FromUtf8(s.Password));
    txtHostName_->setFocus();
}

// Closes the dialog only when StoreServerSettings accepts the section; otherwise the typed text
// stays for another try. The host is trimmed and lower-cased, so " DBSRV " is passed on as
// "dbsrv"; the password is not trimmed, so blanks at its ends count.
void TAppIniCreateBox::accept() {
    app::TServerSection s;
    s.HostName = S(txtHostName_->text().trimmed().toLower());
    // Folder names keep their case: another case names another folder here.
    s.SysDir = S(txtDataDir_->text().trimmed());
    s.User = S(txtUser_->text().trimmed().toUpper());
    s.Password = S(txtPassword_->text().toLower());
    const app::TServerSettingsOutcome outcome = app::StoreServerSettings(kind_, std::move(s));
    if (outcome.Accepted) {
        QDialog::accept();
        return;
    }
    if (outcome.FileError) {
        db::Messages().Show(outcome.Message, db::MsgIcon::Error, db::MsgButtons::Ok);
        return;
    }
    Refuse(outcome.Message);
    if (outcome.FocusHost) txtHostName_->setFocus();
}

// ---- the logon dialog

TLogonBox::TLogonBox(TLogon logon, const QString& componentName, QWidget* parent)
    : QDialog(parent), logon_(std::move(logon)) {
    setWindowTitle(QStringLiteral("ログイン"));
    const db::TSystemDef& sd = db::SystemDef();
    // Fixed for the dialog's life: it decides the lead text, the group row, the first focus and
    // whether TryLogon sends a group.
    groupCase_ = db::ConnectKind() == db::kConnectTerminal && sd.GroupFlag != 0;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(6);

    // Top panel: the icon and the lead.
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* lead = new QVBoxLayout;
    lead->addWidget(new QLabel(QStringLiteral("%1 を利用するには、").arg(componentName)));
    lead->addWidget(new QLabel(groupCase_ ? QStringLiteral("グループ、オペレータコードとパスワードを入力して下さい。")
                                          : QStringLiteral("オペレータコードとパスワードを入力して下さい。")));
    top->addLayout(lead, 1);
    layout->addLayout(top);

    auto* inputs = new QGroupBox;
    auto* form = new QFormLayout(inputs);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtGroupID_ = new QLineEdit;
    txtGroupID_->setMaxLength(16);
    txtGroupID_->setEchoMode(QLineEdit::Password);
    lblGroupID_ = new QLabel(QStringLiteral("グループ(&G):"));
    lblGroupID_->setBuddy(txtGroupID_);
    if (groupCase_) form->addRow(lblGroupID_, txtGroupID_);
    txtOpCode_ = new QLineEdit;
    txtOpCode_->setMaxLength(9);
    txtOpCode_->setToolTip(QStringLiteral("オペレータコードを入力します。"));
    form->addRow(QStringLiteral("オペレータコード(&O):"), txtOpCode_);
    txtPassword_ = new QLineEdit;
    txtPassword_->setMaxLength(16);
    txtPassword_->setEchoMode(QLineEdit::Password);
    txtPassword_->setToolTip(QStringLiteral("パスワードを入力します。"));
    form->addRow(QStringLiteral("パスワード(&P):"), txtPassword_);
    // Without the group case the field and its label never enter the form, so they are parented
    // and hidden by hand. GroupId() thus returns a real widget in both cases.
    if (!groupCase_) {
        txtGroupID_->setParent(inputs);
        txtGroupID_->hide();
        lblGroupID_->setParent(inputs);
        lblGroupID_->hide();
    }
    layout->addWidget(inputs);

    connectBox_ = new QGroupBox(QStringLiteral("接続方法"));
    auto* connectLayout = new QHBoxLayout(connectBox_);
    btnSA_ = new QRadioButton(QStringLiteral("スタンドアロン(&S)"));
    btnSA_->setToolTip(QStringLiteral("このコンピュータで管理しているデータを処理します。"));
    btnCS_ = new QRadioButton(QStringLiteral("クライアント(&C/S)"));
    btnCS_->setToolTip(QStringLiteral("ネットワークに接続して、サーバーで管理しているデータを処理します。"));
    btnServerSettei_ = new QPushButton(QStringLiteral("サーバー設定(&V)"));
    btnServerSettei_->setToolTip(QStringLiteral("データサーバーの情報を設定します。"));
    // An auto-default button becomes the default one while it has the focus, and Enter would then
    // open the settings; with this off, Enter still goes to OK.
    btnServerSettei_->setAutoDefault(false);
    connectLayout->addWidget(btnSA_);
    connectLayout->addWidget(btnCS_);
    connectLayout->addStretch(1);
    connectLayout->addWidget(btnServerSettei_);
    layout->addWidget(connectBox_);

    auto* buttons = new QDialogButtonBox;
    // ActionRole makes the button box emit neither accepted nor rejected, so a click runs TryLogon
    // alone and the dialog can stay open for a retry.
    okBtn_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::ActionRole);
    cancelBtn_ = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    okBtn_->setDefault(true);
    cancelBtn_->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(okBtn_, &QPushButton::clicked, this, &TLogonBox::TryLogon);
    connect(buttons, &QDialogButtonBox::rejected, this, &TLogonBox::reject);

    // The kind chosen at the last logon.
    (app::LastLogonWasClientServer() ? btnCS_ : btnSA_)->setChecked(true);
    if (db::ConnectKind() == db::kConnectTerminal || db::OemVariant() == 2) {
        connectBox_->hide();
        btnSA_->setChecked(true);
    }
    // Connected after the preset above, so that building the dialog does not change the connection
    // kind. One signal is enough: the buttons exclude each other, so a change to either toggles
    // btnSA_.
    connect(btnSA_, &QRadioButton::toggled, this, &TLogonBox::ConnectionChanged);
    connect(btnServerSettei_, &QPushButton::clicked, this, &TLogonBox::OpenServerSettings);
    txtOpCode_->installEventFilter(this);
    txtPassword_->installEventFilter(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(sizeHint());

    ShowServerSettings = [this](TAppIniCreateBox& box) { box.exec(); };
}

// Placing and focusing happen at the first show only; a later show keeps the place the user moved
// the dialog to. The settings button gets its first state here, as the preset ran before
// ConnectionChanged was connected.
void TLogonBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    controls::CentreOnScreen(*this, screen() != nullptr ? screen() : QGuiApplication::primaryScreen());
    btnServerSettei_->setEnabled(btnCS_->isChecked());
    (groupCase_ ? txtGroupID_ : txtOpCode_)->setFocus();
}

// Return walks from the operator code to the password and on to the OK button, where one more
// Return starts the logon. Returning true swallows the key; passed on, it would press the default
// button straight from the operator code.
bool TLogonBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (watched == txtPassword_) {
                okBtn_->setFocus();
                return true;
            }
            if (watched == txtOpCode_) {
                txtPassword_->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The radio buttons never replace a terminal connection. Any other kind changes at once, and this
// dialog does not put it back on Cancel.
void TLogonBox::ConnectionChanged() {
    if (db::ConnectKind() != db::kConnectTerminal)
        db::SetConnectKind(btnCS_->isChecked() ? db::kConnectClientServer : db::kConnectStandalone);
    btnServerSettei_->setEnabled(btnCS_->isChecked());
}

// Any kind but terminal edits the client/server section, stand-alone included. The box lives on
// this stack frame, so a function put into ShowServerSettings must be done with it when it
// returns.
void TLogonBox::OpenServerSettings() {
    TAppIniCreateBox box(this);
    box.SetKind(db::ConnectKind() == db::kConnectTerminal ? db::kConnectTerminal : db::kConnectClientServer);
    ShowServerSettings(box);
}

// Sends the texts as typed, without trimming, and turns the outcome into the dialog's result:
// LoggedOn accepts, Failed closes as rejected, Retry and Unanswered leave the dialog open with its
// input intact.
void TLogonBox::TryLogon() {
    db::TLogonRequest request;
    // isHidden() asks about the box's own state; isVisible() would also be false whenever the
    // dialog itself is not on screen.
    request.ClientServer = btnCS_->isChecked() && !connectBox_->isHidden();
    request.OpCodeText = S(txtOpCode_->text());
    request.Password = S(txtPassword_->text());
    request.GroupIdText = groupCase_ ? S(txtGroupID_->text()) : std::string();
    const db::TLogonOutcome outcome = logon_(request);
    switch (outcome.Result) {
        case db::TLogonResult::LoggedOn: accept(); return;
        case db::TLogonResult::Failed: reject(); return;
        case db::TLogonResult::Retry:
        case db::TLogonResult::Unanswered: break;
    }
    // With the whole code selected, the next character typed replaces it.
    if (outcome.FocusOperatorCode) {
        txtOpCode_->setFocus();
        txtOpCode_->selectAll();
    }
}

}  // namespace rendo::ui
