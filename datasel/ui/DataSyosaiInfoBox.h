#pragma once
// The details dialog of a data-list entry ("データの詳細情報"): what the
// dataset is and what state it is in, the list name to change (at most 40
// bytes as the list keeps it), the update lock, and the box that clears a
// state an abnormal end left behind. It shows a TSyosaiContent
// (datasel/DataSyosaiInfo.h) and, on OK, holds the TSyosaiResult the
// selection dialog stores.
//
// Keys: F1 ... F7 press the function-key buttons, Esc cancels. F7 carries
// "F7:再構築" when the content offers it; it works only when a rebuild was
// given (SetRebuild).

#include <QDialog>
#include <QValidator>
#include <functional>
#include <memory>

#include "controls/ui/FunctionKeyRow.h"
#include "datasel/DataSyosaiInfo.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rendo::db {
class IMessageService;
}

namespace rendo::datasel::ui {

// The client size at 96 dpi; the dialog scales it to the screen.
inline constexpr int kSyosaiWidth = 932;
inline constexpr int kSyosaiHeight = 457;

// Accepts a text of at most `bytes` CP932 bytes (double-byte characters
// count two).
class TByteLengthValidator : public QValidator {
public:
    TByteLengthValidator(int bytes, QObject* parent) : QValidator(parent), bytes_(bytes) {}
    State validate(QString& input, int& pos) const override;

private:
    int bytes_;
};

class TDataSyosaiInfoBox : public QDialog {
    Q_OBJECT

public:
    // `messages` asks the empty-name question (db::Messages() when null).
    explicit TDataSyosaiInfoBox(TSyosaiContent content, QWidget* parent = nullptr,
                                db::IMessageService* messages = nullptr);

    // The rebuild of the dataset file behind F7; true when it was rebuilt.
    void SetRebuild(std::function<bool()> rebuild);
    // After the dialog closed with OK.
    const TSyosaiResult& Result() const { return result_; }
    bool Rebuilt() const { return rebuilt_; }

    const TSyosaiContent& Content() const { return content_; }
    QLineEdit* ListNameEdit() const { return txtListName_; }
    QCheckBox* StatusClearBox() const { return cboxStatusClear_; }
    QCheckBox* UpdateLockBox() const { return cboxDataUpdateLock_; }
    QPushButton* OkButton() const { return btnOK_; }
    QPushButton* CancelButton() const { return btnCancel_; }
    QPushButton* FunctionKey(int n) const { return fkeys_->Button(static_cast<std::size_t>(n - 1)); }  // 1..7
    QPlainTextEdit* HintArea() const { return hintArea_; }
    QLabel* NoteLabel() const { return lblDataSeigenMessage_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnOKClick();
    void F1Click(int n);
    void SetHint(QWidget* widget, const char* hint);

    TSyosaiContent content_;
    db::IMessageService* messages_;
    std::function<bool()> rebuild_;
    TSyosaiResult result_;
    bool rebuilt_ = false;
    QLineEdit* txtListName_ = nullptr;
    QCheckBox* cboxStatusClear_ = nullptr;
    QCheckBox* cboxDataUpdateLock_ = nullptr;
    QLabel* lblDataSeigenMessage_ = nullptr;
    QPlainTextEdit* hintArea_ = nullptr;
    std::unique_ptr<controls::TFunctionKeyRow> fkeys_;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

}  // namespace rendo::datasel::ui
