#include "db/MessageService.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace rendo::db {
namespace {

// Labels of the stderr form of a message: the icon as a word in front, and
// the answer given in the user's stead after a question.
constexpr std::string_view kLabelError = "エラー: ";
constexpr std::string_view kLabelWarning = "警告: ";
constexpr std::string_view kLabelInformation = "情報: ";
constexpr std::string_view kLabelQuestion = "確認: ";
constexpr std::string_view kAnswerCancel = "→ キャンセル (自動応答)";
constexpr std::string_view kAnswerNo = "→ いいえ (自動応答)";

// "\r" is the line break of a message; CR LF and LF count as one break too.
void AppendLines(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
}

std::string_view LabelOf(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Error: return kLabelError;
        case MsgIcon::Warning: return kLabelWarning;
        case MsgIcon::Information: return kLabelInformation;
        case MsgIcon::Question: return kLabelQuestion;
        case MsgIcon::None: break;
    }
    return {};
}

class StderrMessageService final : public IMessageService {
public:
    MsgAnswer Show(std::string_view text, MsgIcon icon, MsgButtons buttons, std::string_view detail) override {
        std::string out;
        const MsgAnswer answer = StderrForm(out, text, icon, buttons, detail);
        // One write, so that messages of several threads do not interleave.
        std::fwrite(out.data(), 1, out.size(), stderr);
        std::fflush(stderr);
        return answer;
    }
};

StderrMessageService g_default;
std::atomic<IMessageService*> g_service{&g_default};

thread_local IMessageService* t_service = nullptr;

}  // namespace

// Without anybody to ask, a question gets the answer that changes nothing.
MsgAnswer StderrForm(std::string& out, std::string_view text, MsgIcon icon, MsgButtons buttons,
                     std::string_view detail) {
    out += LabelOf(icon);
    AppendLines(out, text);
    if (!detail.empty()) AppendLines(out, detail);
    MsgAnswer answer = MsgAnswer::Ok;
    switch (buttons) {
        case MsgButtons::Ok: break;
        case MsgButtons::Yes: answer = MsgAnswer::Yes; break;
        case MsgButtons::OkCancel:
            answer = MsgAnswer::Cancel;
            out += kAnswerCancel;
            out += '\n';
            break;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
        case MsgButtons::YesNoDefaultNo:
            answer = MsgAnswer::No;
            out += kAnswerNo;
            out += '\n';
            break;
    }
    return answer;
}

TThreadMessages::TThreadMessages(IMessageService& service) : previous_(t_service) { t_service = &service; }
TThreadMessages::~TThreadMessages() { t_service = previous_; }

void IMessageService::ShowList(std::string_view heading, std::string_view text, const std::vector<std::string>& lines) {
    std::string detail(heading);
    for (const std::string& line : lines) detail += "\r" + line;
    Show(text, MsgIcon::Warning, MsgButtons::Ok, detail);
}

IMessageService& Messages() { return t_service != nullptr ? *t_service : *g_service.load(); }

void SetMessageService(IMessageService* service) { g_service.store(service != nullptr ? service : &g_default); }

}  // namespace rendo::db
