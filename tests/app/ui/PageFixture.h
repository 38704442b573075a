#pragma once
// The wizard's pages on the sample books inside the test process: every
// test gets its own copy of the books and folders, a shell walked up to the
// equity page on the corporation's dataset (or another one), and a message
// service that records every message and answers from a script.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "tools/SampleRoad.h"
#include "db/MessageService.h"
#include "support/ScriptedMessages.h"

namespace rendo::ui::testing {

using rendo::testkit::TShownMessage;
// The wizard's tests answer every question with Yes (OK for OK/Cancel)
// unless their script says otherwise.
using ScriptedMessages = rendo::testkit::TScriptedMessages;

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override { Walk(tools::kSampleCorporation); }
    void TearDown() override;

    // A new road on dataset `n` (the shell of an earlier one closed).
    void Walk(std::size_t n);
    // The texts shown so far, in order.
    std::vector<std::string> Texts() const { return messages_.Texts(); }

    tools::TSampleRoad road_;
    ScriptedMessages messages_;
    std::unique_ptr<app::TRendoShell> shell_;
    // The calculation page's choices as it is left untouched.
    app::TSummaryChoices choices_;
};

}  // namespace rendo::ui::testing
