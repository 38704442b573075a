#pragma once
// The message service of the window: a message box with the icon and the
// buttons each message states, "\r" as its line break, the detail block
// below the text, and the product line's Japanese button captions.

#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "db/MessageService.h"

class QDialog;
class QMessageBox;
class QWidget;

namespace rendo::ui {

inline constexpr const char* kButtonOk = "OK";
inline constexpr const char* kButtonCancel = "キャンセル";
inline constexpr const char* kButtonYes = "はい(&Y)";
inline constexpr const char* kButtonNo = "いいえ(&N)";

// The widest line of a message box, in full-width characters: a longer line
// is broken at a closing mark, a blank or a phrase's end.
inline constexpr int kMessageLineChars = 44;

// A message's text as the box shows it: "\r" (and CR LF) become line breaks.
QString MessageText(std::string_view text);

// The box for one message, not yet shown: the first button is the default
// (No in a YesNoDefaultNo box),
// Esc gives Cancel or No (OK or Yes in a box with that button alone). Its title is the
// application's display name.
std::unique_ptr<QMessageBox> BuildMessageBox(std::string_view text, db::MsgIcon icon, db::MsgButtons buttons,
                                             std::string_view detail, QWidget* parent);
// The answer of a box built by BuildMessageBox after it was closed.
db::MsgAnswer AnswerOf(const QMessageBox& box);

// The list message box, not yet shown: the heading above, the main text in
// red, the lines in a read-only list below and a single OK, centred on its
// parent (the screen without one). Its title is the application's display
// name.
std::unique_ptr<QDialog> BuildListMessageBox(std::string_view heading, std::string_view text,
                                             const std::vector<std::string>& lines, QWidget* parent);

class TQtMessageService final : public db::IMessageService {
public:
    // `owner`: the window the boxes are centred on; nullptr: the active one.
    explicit TQtMessageService(QWidget* owner = nullptr);
    db::MsgAnswer Show(std::string_view text, db::MsgIcon icon, db::MsgButtons buttons,
                       std::string_view detail = {}) override;
    void ShowList(std::string_view heading, std::string_view text, const std::vector<std::string>& lines) override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace rendo::ui
