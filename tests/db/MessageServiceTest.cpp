// ctest-labels: unit
#include "db/MessageService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rendo::db {
namespace {

// Without a front end nobody can answer: questions take the choice that
// changes nothing, and every message reaches stderr with its line breaks.
TEST(MessageServiceTest, DefaultWritesToStderrAndAnswersNegatively) {
    struct Case {
        MsgButtons buttons;
        MsgAnswer answer;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {MsgButtons::Ok, MsgAnswer::Ok},
        {MsgButtons::Yes, MsgAnswer::Yes},
        {MsgButtons::OkCancel, MsgAnswer::Cancel},
        {MsgButtons::YesNo, MsgAnswer::No},
        {MsgButtons::YesNoCancel, MsgAnswer::No},
        {MsgButtons::YesNoDefaultNo, MsgAnswer::No},
    };
    // clang-format on
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        // The text holds a bare carriage return and a CR LF pair, and the detail is passed apart.
        // Both breaks must come out as one line feed, with no blank line from the pair, and the
        // detail must follow on a line of its own.
        const MsgAnswer answer =
            Messages().Show("一行目\r二行目\r\n三行目", MsgIcon::Question, c.buttons, "ErrCode<335544344>");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer);
        EXPECT_NE(err.find("一行目\n二行目\n三行目\nErrCode<335544344>\n"), std::string::npos) << err;
        EXPECT_EQ(err.find('\r'), std::string::npos);
    }
}

// Its Yes differs from the No that the default gives for YesNo, so the answer alone tells which
// service handled the question.
class Scripted final : public IMessageService {
public:
    MsgAnswer Show(std::string_view, MsgIcon, MsgButtons, std::string_view) override {
        ++calls;
        return MsgAnswer::Yes;
    }
    int calls = 0;
};

TEST(MessageServiceTest, InstalledServiceIsUsedUntilRemoved) {
    Scripted scripted;
    // The installed pointer refers to a local object, so it must be taken back before this test
    // ends.
    SetMessageService(&scripted);
    EXPECT_EQ(Messages().Show("続行しますか？", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::Yes);
    EXPECT_EQ(scripted.calls, 1);
    SetMessageService(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Messages().Show("続行しますか？", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
    testing::internal::GetCapturedStderr();
    // The count still stands at one, so the second question did not reach the removed service.
    EXPECT_EQ(scripted.calls, 1);
}

}  // namespace
}  // namespace rendo::db
