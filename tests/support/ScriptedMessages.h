#pragma once
// The message service of the widget tests: it records every message the
// program shows, with the program's cursor at that moment, and answers
// from a script. A test installs it as the process's service
// (db::SetMessageService) or hands it to the step it drives; one still
// installed when it goes is taken out.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <Qt>

#include "db/MessageService.h"

namespace rendo::testkit {

struct TShownMessage {
    std::string Text;
    db::MsgIcon Icon = db::MsgIcon::None;
    db::MsgButtons Buttons = db::MsgButtons::Ok;
    std::string Detail;
    // The program's cursor while the message was shown (none: the normal).
    std::optional<Qt::CursorShape> Cursor;
};

class TScriptedMessages final : public db::IMessageService {
public:
    // Every question answered with its positive button (OK for the OK
    // kinds, Yes for the others) unless the script says otherwise.
    TScriptedMessages();
    // Every question answered with `answer`; a message with a single button
    // (OK or Yes) still gets that button.
    explicit TScriptedMessages(db::MsgAnswer answer);
    ~TScriptedMessages() override;
    TScriptedMessages(const TScriptedMessages&) = delete;
    TScriptedMessages& operator=(const TScriptedMessages&) = delete;

    db::MsgAnswer Show(std::string_view text, db::MsgIcon icon, db::MsgButtons buttons,
                       std::string_view detail) override;

    // The texts shown so far, in order; the last one ("" when none).
    std::vector<std::string> Texts() const;
    std::string Last() const;
    // How often `text` was shown.
    int Count(std::string_view text) const;

    std::vector<TShownMessage> shown;
    // The answers to the next questions, first come first used (before
    // `answerTo` and the fixed answer).
    std::deque<db::MsgAnswer> answers;
    // The answer to every showing of a given text.
    std::map<std::string, db::MsgAnswer, std::less<>> answerTo;

private:
    std::optional<db::MsgAnswer> answer_;
};

}  // namespace rendo::testkit
