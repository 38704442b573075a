#pragma once
// The wizard's pages on the sample books inside the test process: every
// test gets its own copy of the books and folders, a shell walked up to the
// equity page on the corporation's dataset (or another one), and a message
// service that records every message and answers from a script.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>

#include <Qt>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "app/ui/tools/SampleRoad.h"
#include "db/MessageService.h"

namespace rendo::ui::testing {

struct TShownMessage {
    std::string Text;
    db::MsgIcon Icon;
    // The program's cursor while the message was shown (none: the normal).
    std::optional<Qt::CursorShape> Cursor;
};

class ScriptedMessages final : public db::IMessageService {
public:
    db::MsgAnswer Show(std::string_view text, db::MsgIcon icon, db::MsgButtons buttons,
                       std::string_view detail) override;
    std::vector<TShownMessage> shown;
    // The answers to the next questions; without one a question gets Yes
    // (OK for OK/Cancel).
    std::deque<db::MsgAnswer> answers;
};

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override { Walk(tools::kSampleCorporation); }
    void TearDown() override;

    // A new road on dataset `n` (the shell of an earlier one closed).
    void Walk(std::size_t n);
    // The texts shown so far, in order.
    std::vector<std::string> Texts() const;

    tools::TSampleRoad road_;
    ScriptedMessages messages_;
    std::unique_ptr<app::TRendoShell> shell_;
    // The calculation page's choices as it is left untouched.
    app::TSummaryChoices choices_;
};

}  // namespace rendo::ui::testing
