// The data selection dialog as the wizard launches it, on the sample road:
// the process shows the dialog on the shell's data module and returns 1
// with the chosen folder in DataPath; without a data module it is refused.
#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "app/ui/DataSelectionProcess.h"
#include "datasel/DataSentakuRules.h"
#include "datasel/DataselMessages.h"
#include "datasel/ui/DataSentakuBox.h"
#include "db/SystemDef.h"
#include "support/ModalAnswer.h"

namespace rendo::ui::testing {
namespace {

const std::vector<std::string> kWizardParams = {"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0",
                                                "DataVerMajor=9"};

using DataSelectionProcess = PageFixture;
using datasel::ui::TDataSentakuBox;

TEST_F(DataSelectionProcess, ReturnsOneAfterAChoice) {
    db::SystemDef().DataPath.clear();
    TDataSentakuProcess process([this] { return shell_->DataModule.get(); });
    process.SetProcessParams(kWizardParams);
    const std::string folder = road_.Dataset(tools::kSampleMedical);
    bool pressed = false;
    rendo::testkit::WhenShown<TDataSentakuBox>(
        [&](TDataSentakuBox& box) {
            const int row = datasel::RowOfFolder(box.Model()->Rows(), folder);
            ASSERT_GE(row, 0) << folder;
            box.Grid()->setCurrentIndex(box.Model()->index(row, 0));
            QTest::keyClick(box.Grid(), Qt::Key_F12);
        },
        &pressed);
    EXPECT_EQ(process.RunProcess(true), 1) << Texts().size();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(db::SystemDef().DataPath, folder);
}

TEST_F(DataSelectionProcess, WithoutADataModuleItIsRefused) {
    TDataSentakuProcess process([] { return nullptr; });
    process.SetProcessParams(kWizardParams);
    EXPECT_EQ(process.RunProcess(true), -1);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], std::string(datasel::kSentakuCaption) + std::string(datasel::msg::kFormInitFailed));
}

}  // namespace
}  // namespace rendo::ui::testing
