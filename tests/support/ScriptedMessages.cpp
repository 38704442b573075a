/*
 * Show records each message before it picks the answer, so the list is complete whatever the
 * script says. The answer comes from the queue first, then from the entry for that text, then from
 * the kind of buttons.
 */
#include "ScriptedMessages.h"

#include <QApplication>
#include <QCursor>
#include <algorithm>

namespace rendo::testkit {

TScriptedMessages::TScriptedMessages() = default;

TScriptedMessages::TScriptedMessages(db::MsgAnswer answer) : answer_(answer) {}

TScriptedMessages::~TScriptedMessages() {
    // Leaves the service alone when another one has been installed since.
    if (&db::Messages() == this) db::SetMessageService(nullptr);
}

db::MsgAnswer TScriptedMessages::Show(std::string_view text, db::MsgIcon icon, db::MsgButtons buttons,
                                      std::string_view detail) {
    std::optional<Qt::CursorShape> cursor;
    if (const QCursor* c = QApplication::overrideCursor()) cursor = c->shape();
    shown.push_back({std::string(text), icon, buttons, std::string(detail), cursor});
    if (!answers.empty()) {
        // Every message uses up one entry, even one with a single button, so the queue must count
        // those too.
        const db::MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    if (const auto it = answerTo.find(text); it != answerTo.end()) return it->second;
    switch (buttons) {
        case db::MsgButtons::Ok: return db::MsgAnswer::Ok;
        case db::MsgButtons::Yes: return db::MsgAnswer::Yes;
        // The fixed answer applies to real choices only; the single-button kinds above ignore it.
        case db::MsgButtons::OkCancel: return answer_.value_or(db::MsgAnswer::Ok);
        default: return answer_.value_or(db::MsgAnswer::Yes);
    }
}

std::vector<std::string> TScriptedMessages::Texts() const {
    std::vector<std::string> texts;
    for (const TShownMessage& m : shown) texts.push_back(m.Text);
    return texts;
}

std::string TScriptedMessages::Last() const { return shown.empty() ? std::string() : shown.back().Text; }

int TScriptedMessages::Count(std::string_view text) const {
    return static_cast<int>(
        std::count_if(shown.begin(), shown.end(), [text](const TShownMessage& m) { return m.Text == text; }));
}

}  // namespace rendo::testkit
