#include "PageFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <unistd.h>

namespace rendo::ui::testing {
namespace fs = std::filesystem;
namespace {

fs::path ProcessFolder() { return fs::path(RENDO_TEST_TMP) / ("app-ui-" + std::to_string(::getpid())); }

// The books' template and every test's folder go when the program ends.
class FolderCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(ProcessFolder(), ec);
    }
};
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new FolderCleanup);

}  // namespace

db::MsgAnswer ScriptedMessages::Show(std::string_view text, db::MsgIcon icon, db::MsgButtons buttons,
                                     std::string_view) {
    std::optional<Qt::CursorShape> cursor;
    if (const QCursor* c = QApplication::overrideCursor()) cursor = c->shape();
    shown.push_back({std::string(text), icon, cursor});
    if (!answers.empty()) {
        const db::MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    switch (buttons) {
        case db::MsgButtons::Ok:
        case db::MsgButtons::OkCancel: return db::MsgAnswer::Ok;
        default: return db::MsgAnswer::Yes;
    }
}

void PageFixture::Walk(std::size_t n) {
    shell_.reset();
    db::SetMessageService(&messages_);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path folder = ProcessFolder() / (std::string(info->test_suite_name()) + "." + info->name());
    road_ = tools::PrepareSampleRoad(folder);
    shell_ = std::make_unique<app::TRendoShell>();
    const std::string failed =
        tools::WalkToEquityPage(*shell_, road_, n, QCoreApplication::applicationFilePath().toStdString());
    ASSERT_EQ(failed, "") << (messages_.shown.empty() ? std::string() : messages_.shown.back().Text);
    choices_ = tools::CalculationChoices(*shell_);
    messages_.shown.clear();
}

void PageFixture::TearDown() {
    shell_.reset();
    db::SetMessageService(nullptr);
    if (!HasFailure()) {
        std::error_code ec;
        fs::remove_all(road_.Folder, ec);
    }
}

std::vector<std::string> PageFixture::Texts() const {
    std::vector<std::string> texts;
    for (const TShownMessage& m : messages_.shown) texts.push_back(m.Text);
    return texts;
}

}  // namespace rendo::ui::testing
