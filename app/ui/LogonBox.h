#pragma once
// The logon dialog ("ログイン") shown when the wizard first appears, and the
// server settings dialog ("データサーバーの設定") it opens. The logon dialog
// collects the operator's input and acts on the road's logon check
// (app::TRendoShell::LogonOutcome); every message is the check's own.

#include <QDialog>
#include <cstdint>
#include <functional>

#include "db/LogonCheck.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace rendo::ui {

// Where the data server is, for one connection kind: the computer (host
// name or address) and the folder of the system database on it. The
// database account of the section is kept as read. OK checks the input,
// takes it into the system settings and writes the kind's section of the
// server settings file.
class TAppIniCreateBox : public QDialog {
    Q_OBJECT

public:
    explicit TAppIniCreateBox(QWidget* parent = nullptr);
    // The connection kind whose section is edited: 1 client/server, 2
    // terminal server (0 stand-alone clears the host). Reads the section.
    void SetKind(std::uint8_t kind);

    QLineEdit* HostName() const { return txtHostName_; }
    QLineEdit* DataDir() const { return txtDataDir_; }
    QPushButton* OkButton() const { return okBtn_; }

public slots:
    void accept() override;

private:
    std::uint8_t kind_ = 1;
    QLineEdit* txtHostName_ = nullptr;
    QLineEdit* txtDataDir_ = nullptr;
    QLineEdit* txtUser_ = nullptr;      // hidden, as read
    QLineEdit* txtPassword_ = nullptr;  // hidden, as read
    QPushButton* okBtn_ = nullptr;
};

class TLogonBox : public QDialog {
    Q_OBJECT

public:
    using TLogon = std::function<db::TLogonOutcome(const db::TLogonRequest&)>;

    // `logon` runs the check; `componentName` is the framework's display
    // name the top label names.
    TLogonBox(TLogon logon, const QString& componentName, QWidget* parent = nullptr);

    // The dialog's result when it was closed: accepted after a logon;
    // rejected by the user (Cancel, Esc, the close box) or after a failed
    // logon.
    bool GroupCase() const { return groupCase_; }

    QLineEdit* OpCode() const { return txtOpCode_; }
    QLineEdit* Password() const { return txtPassword_; }
    QLineEdit* GroupId() const { return txtGroupID_; }
    QRadioButton* StandAlone() const { return btnSA_; }
    QRadioButton* ClientServer() const { return btnCS_; }
    QPushButton* ServerSettings() const { return btnServerSettei_; }
    QPushButton* OkButton() const { return okBtn_; }
    QPushButton* CancelButton() const { return cancelBtn_; }
    QGroupBox* ConnectionBox() const { return connectBox_; }

    // The server settings dialog's factory (tests answer it); by default
    // the dialog is shown modally over this one.
    std::function<void(TAppIniCreateBox&)> ShowServerSettings;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void ConnectionChanged();
    void OpenServerSettings();
    void TryLogon();

private:
    TLogon logon_;
    bool groupCase_ = false;
    bool shown_ = false;
    QLineEdit* txtOpCode_ = nullptr;
    QLineEdit* txtPassword_ = nullptr;
    QLineEdit* txtGroupID_ = nullptr;
    QLabel* lblGroupID_ = nullptr;
    QGroupBox* connectBox_ = nullptr;
    QRadioButton* btnSA_ = nullptr;
    QRadioButton* btnCS_ = nullptr;
    QPushButton* btnServerSettei_ = nullptr;
    QPushButton* okBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
};

}  // namespace rendo::ui
