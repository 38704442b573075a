#include "PageFixture.h"

#include <QCoreApplication>

#include "platform/OsCalls.h"
#include "support/ProcessFolder.h"

namespace rendo::ui::testing {
namespace fs = std::filesystem;
namespace {

// The books' template and every test's folder go when the program ends.
const rendo::testkit::TProcessFolder kProcess("app-ui");

}  // namespace

void PageFixture::Walk(std::size_t n) {
    shell_.reset();
    db::SetMessageService(&messages_);
    const fs::path folder = kProcess.Path() / rendo::testkit::CurrentTestFolderName();
    road_ = tools::PrepareSampleRoad(folder);
    shell_ = std::make_unique<app::TRendoShell>();
    const std::string failed =
        tools::WalkToEquityPage(*shell_, road_, n, QCoreApplication::applicationFilePath().toStdString());
    ASSERT_EQ(failed, "") << messages_.Last();
#ifdef _WIN32
    // The documents folder on Windows is the user's known folder, which no
    // variable of the process's environment moves (XDG_DOCUMENTS_DIR does on
    // POSIX): the road's own stands in for it, so that no test writes into
    // the user's documents.
    shell_->DocumentsDir = platform::Utf8FromPath(road_.Documents());
#endif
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

}  // namespace rendo::ui::testing
