// The wizard's whole road as the user walks it, on a copy of the sample
// books: the logon dialog, the data selection dialog launched from the data
// page, the period and tax, the equity page with a reason reassigned through
// its dialog, the output file, the summary and the finish. The file written
// is the one rendo-export writes with the same choices; a cancelled road
// ends with 1, a failed export with 2; a file that cannot be saved keeps
// the wizard open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "PageFixture.h"
#include "app/AppMessages.h"
#include "app/ExportFixture.h"
#include "app/Hooks.h"
#include "app/ui/LogonBox.h"
#include "app/ui/RendoForm.h"
#include "app/ui/pages/EquityPage.h"
#include "app/ui/pages/JiyuuSentakuDialog.h"
#include "app/ui/pages/OutputPage.h"
#include "app/ui/pages/StartPages.h"
#include "app/ui/pages/SummaryPage.h"
#include "controls/ui/TxKikanPanel16.h"
#include "corptax/HojinZeiKabunusiSihonHendouKeisansyo.h"
#include "corptax/hj21.h"
#include "datasel/DataSentakuRules.h"
#include "datasel/ui/DataSentakuBox.h"
#include "datasel/ui/DataSyosaiInfoBox.h"
#include "datasel/ui/ListRefresh.h"
#include "db/MessageService.h"
#include "export/XMLSaveDoc.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"

namespace rendo::ui {
namespace {

namespace fs = std::filesystem;
using app::testing::ExportFixture;
using app::testing::ReadFile;

// The reason of the sample corporation that the target product has no name
// for, and the name the user gives it.
constexpr std::string_view kReason = "その他有価証券評価差額金の増減";
constexpr std::string_view kTarget = "純資産の部に直接計上されたその他有価証券評価差額金の増減";

// Runs `act` on the modal window of type T as soon as it is shown (asked
// every 20 ms); a failure when none comes within five seconds. `done` is
// set once `act` ran.
template <typename T>
void WhenShown(std::function<void(T&)> act, bool* done) {
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [act = std::move(act), done, poll](int left) {
        if (auto* w = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            act(*w);
            *done = true;
            *poll = nullptr;  // breaks the cycle
            return;
        }
        if (left == 0) {
            ADD_FAILURE() << "the expected dialog was not shown";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(20, [poll, left] {
            if (*poll) (*poll)(left - 1);
        });
    };
    QTimer::singleShot(0, [poll] { (*poll)(250); });
}

class WizardRoadTest : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        for (const char* name : {"RENDO_COMMON_APPDATA", "XDG_DOCUMENTS_DIR", "TEMP", "XDG_RUNTIME_DIR"})
            ::setenv(name, env_.at(name).c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        db::ResetSystemDef();
        db::SetMessageService(&messages_);
    }
    void TearDown() override {
        form_.reset();
        app::UnregisterProcess(std::string(app::kDataSelectionProcess));
        app::ProcessLaunchHook() = nullptr;
        db::SetMessageService(nullptr);
        ExportFixture::TearDown();
    }

    // The form as rendo builds it: every page, the real data selection
    // process, the server settings naming the books' system database; shown,
    // and the logon dialog filled and confirmed.
    void StartAndLogOn() {
        form_ = std::make_unique<TRendoForm>();
        app::TRendoShell& shell = form_->Shell();
        ASSERT_TRUE(shell.FormCreate(fs::path(RENDO_BINARY_DIR) / "bin" / "rendo")) << Last();
        form_->Prepare();
        ASSERT_TRUE(shell.InitApplication()) << Last();
        platform::TIniFile ini(db::SystemDef().ServerIniFile);
        ini.WriteString("LOCAL", "SYSDIR", SystemFolder());
        ini.UpdateFile();
        app::ProcessLaunchHook() = app::ShellProcessLaunch;
        ASSERT_TRUE(RegisterDataSentakuProcess([&shell] { return shell.DataModule.get(); }));
        form_->AddPage(std::make_unique<TWelcomePage>(shell));
        form_->AddPage(std::make_unique<TDataPage>(shell));
        form_->AddPage(std::make_unique<TPeriodPage>(shell, form_->Choices));
        form_->AddPage(std::make_unique<TEquityPage>(shell));
        form_->AddPage(std::make_unique<TOutputPage>(shell, form_->Choices));
        form_->AddPage(std::make_unique<TSummaryPage>(shell, form_->Choices));

        bool answered = false;
        WhenShown<TLogonBox>(
            [](TLogonBox& box) {
                box.OpCode()->setText(QStringLiteral("10"));
                box.Password()->setText(
                    QString::fromUtf8(app::testing::kOperatorPassword.data(),
                                      static_cast<qsizetype>(app::testing::kOperatorPassword.size())));
                QTest::mouseClick(box.OkButton(), Qt::LeftButton);
            },
            &answered);
        form_->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 6000));
        ASSERT_TRUE(shell.LoggedOn) << Last();
        ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page1"));
    }

    // Page 2's button opens the data selection dialog; the corporation's
    // row is chosen with F12. Ends on page 3.
    void SelectCorporation() {
        Wizard().ClickNext();
        ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page2"));
        auto* data = static_cast<TDataPage*>(form_->Page(QStringLiteral("page2")));
        bool chosen = false;
        const std::string folder = Dataset(app::testing::kCorporation);
        WhenShown<TDataSentakuBox>(
            [folder](TDataSentakuBox& box) {
                const int row = datasel::RowOfFolder(box.Model()->Rows(), folder);
                ASSERT_GE(row, 0) << folder;
                box.Grid()->setCurrentIndex(box.Model()->index(row, 0));
                QTest::keyClick(box.Grid(), Qt::Key_F12);
            },
            &chosen);
        QTest::mouseClick(data->DataButton(), Qt::LeftButton);
        ASSERT_TRUE(chosen);
        ASSERT_EQ(data->DataInfo()->rowCount(), 4) << Last();
        Wizard().ClickNext();
        ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page3")) << Last();
    }

    // Page 2's button pressed with `act` run on the selection dialog as soon
    // as it shows; false when no dialog came.
    bool OnSelection(std::function<void(TDataSentakuBox&)> act) {
        auto* data = static_cast<TDataPage*>(form_->Page(QStringLiteral("page2")));
        bool shown = false;
        WhenShown<TDataSentakuBox>(std::move(act), &shown);
        QTest::mouseClick(data->DataButton(), Qt::LeftButton);
        return shown;
    }
    // F12 on the row of `folder` in the selection dialog.
    static void ChooseRow(TDataSentakuBox& box, const std::string& folder) {
        const int row = datasel::RowOfFolder(box.Model()->Rows(), folder);
        ASSERT_GE(row, 0) << folder;
        box.Grid()->setCurrentIndex(box.Model()->index(row, 0));
        QTest::keyClick(box.Grid(), Qt::Key_F12);
    }
    // The state and company name the information file of dataset `n` holds.
    std::int32_t StatusOf(std::size_t n) const {
        return platform::TIniFile(fs::path(Dataset(n)) / "xracc.ini").ReadInteger("DATASTS", "STATUS", 1);
    }
    std::string ShougouOf(std::size_t n) const {
        return platform::TIniFile(fs::path(Dataset(n)) / "xracc.ini").ReadString("DATAINFO", "SHOUGOU");
    }
    TDataPage* DataPage() { return static_cast<TDataPage*>(form_->Page(QStringLiteral("page2"))); }
    std::string DataInfoText() {
        std::string text;
        QTableWidget* list = DataPage()->DataInfo();
        for (int r = 0; r < list->rowCount(); ++r) text += list->item(r, 1)->text().toStdString() + "\n";
        return text;
    }

    // Page 3: the first half-year and the tax treatment opposite to the
    // dataset's. Ends on page 9.
    void ChoosePeriodAndTax() {
        auto* period = static_cast<TPeriodPage*>(form_->Page(QStringLiteral("page3")));
        period->Panel()->SetEdno(7);
        taxExcluded_ = !period->TaxExcluded()->isChecked();
        QTest::mouseClick(taxExcluded_ ? period->TaxExcluded() : period->TaxIncluded(), Qt::LeftButton);
        Wizard().ClickNext();
        ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page9")) << Last();
        EXPECT_EQ(form_->Choices.Stno, 0);  // the cells rendo-export is given below
        EXPECT_EQ(form_->Choices.Edno, 7);
    }

    // The reason's row on page 9 given the target's name through the
    // choice dialog (Enter on the row, the name chosen, OK).
    void ReassignTheReason() {
        auto* equity = static_cast<TEquityPage*>(form_->Page(QStringLiteral("page9")));
        const auto& reasons = form_->Shell().Export->EquityStatement->Jiyuu;
        const auto row = std::find_if(reasons.begin(), reasons.end(), [](const auto& j) { return j.Name == kReason; });
        ASSERT_NE(row, reasons.end());
        bool picked = false;
        WhenShown<TJiyuuSentakuDialog>(
            [](TJiyuuSentakuDialog& d) {
                const QList<QTreeWidgetItem*> found =
                    d.List()->findItems(QString::fromUtf8(kTarget.data(), kTarget.size()), Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                d.List()->setCurrentItem(found.front());
                QTest::mouseClick(d.OkButton(), Qt::LeftButton);
            },
            &picked);
        QTableView* grid = equity->Grid(app::TEquityList::Jiyuu);
        grid->setCurrentIndex(grid->model()->index(static_cast<int>(row - reasons.begin()), 0));
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_TRUE(picked);
        EXPECT_EQ(row->WariateName, kTarget);
    }

    // Page 4 with `file`, on to the summary page.
    void ChooseOutput(const fs::path& file) {
        ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page4"));
        auto* output = static_cast<TOutputPage*>(form_->Page(QStringLiteral("page4")));
        output->FileBox()->setText(QString::fromStdString(file.string()));
        Wizard().ClickNext();
        ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page5")) << Last();
    }

    // The finish (Next on the summary page).
    void Finish() { Wizard().ClickNext(); }

    controls::TxWizard& Wizard() { return form_->Wizard(); }
    std::string Last() const { return messages_.shown.empty() ? std::string() : messages_.shown.back().Text; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : messages_.shown) texts.push_back(m.Text);
        return texts;
    }
    fs::path WizardFile() const { return Folder() / "wizard" / "rc.xml"; }

    testing::ScriptedMessages messages_;
    std::unique_ptr<TRendoForm> form_;
    bool taxExcluded_ = false;
};

// The whole road: the finish first stops on the reason the target has no
// name for and keeps the wizard on the summary page; back on the equity
// page the reason is reassigned and the same finish writes the file, byte
// for byte the one rendo-export writes with the same period, tax and
// assignment.
TEST_F(WizardRoadTest, WholeRoadWritesTheFileRendoExportWritesWithTheSameChoices) {
    // The medical corporation's books are of a data version this program
    // cannot process.
    ExecCompany(app::testing::kMedical, "UPDATE ACCVERSION SET MAJOR=8 WHERE REC=1");
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_NO_FATAL_FAILURE(SelectCorporation());

    // Back on page 2 the selection opens again and the medical corporation
    // is chosen: the version question, answered OK, opens the dialog once
    // more, in which the corporation is chosen again.
    Wizard().ClickBack();
    ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page2"));
    messages_.shown.clear();
    int rounds = 0;
    const std::string medical = Dataset(app::testing::kMedical);
    const std::string corporation = Dataset(app::testing::kCorporation);
    std::function<void(TDataSentakuBox&)> second = [&](TDataSentakuBox& box) {
        ++rounds;
        ChooseRow(box, corporation);
    };
    bool reopened = false;
    ASSERT_TRUE(OnSelection([&](TDataSentakuBox& box) {
        ++rounds;
        WhenShown<TDataSentakuBox>(second, &reopened);
        ChooseRow(box, medical);
    }));
    EXPECT_TRUE(reopened);
    EXPECT_EQ(rounds, 2);
    ASSERT_EQ(messages_.shown.size(), 1u) << ::testing::PrintToString(Texts());
    EXPECT_EQ(messages_.shown[0].Text, std::string(app::msg::kDataVersionAsk1) + "9.0.0" +
                                           std::string(app::msg::kDataVersionAsk2));
    EXPECT_EQ(db::SystemDef().DataPath, corporation);
    EXPECT_EQ(StatusOf(app::testing::kMedical), 1);
    EXPECT_EQ(StatusOf(app::testing::kCorporation), 2);
    ASSERT_EQ(DataPage()->DataInfo()->rowCount(), 4);
    Wizard().ClickNext();
    ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page3")) << Last();
    ASSERT_NO_FATAL_FAILURE(ChoosePeriodAndTax());
    Wizard().ClickNext();  // page 9 left as the books have it
    fs::create_directories(WizardFile().parent_path());
    ASSERT_NO_FATAL_FAILURE(ChooseOutput(WizardFile()));
    messages_.shown.clear();

    Finish();
    ASSERT_EQ(messages_.shown.size(), 2u) << ::testing::PrintToString(Texts());
    EXPECT_EQ(messages_.shown[0].Icon, db::MsgIcon::Warning);
    EXPECT_EQ(messages_.shown[0].Text.rfind(
                  "株主資本等変動計算書の[勘定科目]または[変動事由]の割り当てが正しく行われていません。", 0),
              0u)
        << messages_.shown[0].Text;
    EXPECT_NE(messages_.shown[0].Text.find("変動事由: " + std::string(kReason) + " → ※※　割り当てしない　※※"),
              std::string::npos)
        << messages_.shown[0].Text;
    EXPECT_EQ(messages_.shown[1].Icon, db::MsgIcon::Information);
    EXPECT_FALSE(form_->Ended());
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(Wizard().ActivePageName(), QStringLiteral("page5"));
    EXPECT_EQ(form_->Shell().ResultCode, app::kResultCancelled);
    EXPECT_FALSE(fs::exists(WizardFile()));

    // Back to the equity page, the reason reassigned, forward again.
    Wizard().ClickBack();
    Wizard().ClickBack();
    ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page9"));
    ASSERT_NO_FATAL_FAILURE(ReassignTheReason());
    Wizard().ClickNext();
    ASSERT_NO_FATAL_FAILURE(ChooseOutput(WizardFile()));
    messages_.shown.clear();
    Finish();
    EXPECT_EQ(Texts(), std::vector<std::string>({std::string(app::msg::kExportDone)}));
    EXPECT_TRUE(form_->Ended());
    EXPECT_EQ(form_->Shell().ResultCode, app::kResultWritten);
    ASSERT_TRUE(fs::is_regular_file(WizardFile()));
    const std::string written = ReadFile(WizardFile());

    // rendo-export with the same choices, as a separate program on the same
    // books.
    form_.reset();
    const app::testing::TRunResult r =
        Export(app::testing::kCorporation, {"--period", "0-7", "--tax", taxExcluded_ ? "excluded" : "included",
                                            "--assignments", GoodAssignments().string(), "--quiet"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    const std::string reference = ReadFile(Output());
    EXPECT_EQ(written.size(), reference.size());
    EXPECT_TRUE(written == reference) << "the wizard's file differs from rendo-export's";
}

// Another dataset chosen on page 2: the first is closed before the
// selection opens (its information file says normal while the dialog
// shows), each information file keeps its own company, and when the wizard
// ends neither is left in use.
TEST_F(WizardRoadTest, ChangingTheDatasetClosesTheFirstBeforeTheSelectionOpens) {
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_NO_FATAL_FAILURE(SelectCorporation());
    const std::string corporationName = ShougouOf(app::testing::kCorporation);
    ASSERT_EQ(StatusOf(app::testing::kCorporation), 2);
    Wizard().ClickBack();
    messages_.shown.clear();
    std::int32_t whileOpen = -1;
    bool heldOpen = true;
    ASSERT_TRUE(OnSelection([&](TDataSentakuBox& box) {
        whileOpen = StatusOf(app::testing::kCorporation);
        heldOpen = form_->Shell().DataConnected || form_->Shell().DataModule->IBDatabaseDAT.Connected();
        ChooseRow(box, Dataset(app::testing::kMedical));
    }));
    EXPECT_EQ(whileOpen, 1);
    EXPECT_FALSE(heldOpen);
    EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(Texts());
    EXPECT_EQ(db::SystemDef().DataPath, Dataset(app::testing::kMedical));
    EXPECT_EQ(StatusOf(app::testing::kCorporation), 1);
    EXPECT_EQ(StatusOf(app::testing::kMedical), 2);
    EXPECT_EQ(ShougouOf(app::testing::kCorporation), corporationName);
    const std::string medicalName = sample::ProfileOf(sample::CompanyKind::MedicalCorporation).shougou;
    EXPECT_EQ(ShougouOf(app::testing::kMedical), medicalName);
    // The page describes the medical corporation (no company name line for it).
    EXPECT_EQ(DataInfoText().find(corporationName), std::string::npos) << DataInfoText();
    EXPECT_NE(DataInfoText().find("医療法人"), std::string::npos) << DataInfoText();
    Wizard().ClickNext();
    EXPECT_EQ(Wizard().ActivePageName(), QStringLiteral("page3")) << Last();

    form_.reset();
    EXPECT_EQ(StatusOf(app::testing::kCorporation), 1);
    EXPECT_EQ(StatusOf(app::testing::kMedical), 1);
    EXPECT_EQ(ShougouOf(app::testing::kMedical), medicalName);
}

// The corporation's folder is the working copy of a shared dataset, taken
// out to this computer, and the operator has the shared data fetched and
// stored automatically: changing to another dataset stores the copy back
// before the selection opens.
TEST_F(WizardRoadTest, ChangingTheDatasetStoresTheSharedCopyOfTheFirstBack) {
    const fs::path share = Folder() / "nas" / "0001";
    ExecSystem("UPDATE DATALIST SET PASNAME='" + share.string() + "', NETDRIVE=1, KYOYULOCK=1 WHERE REC=1");
    ExecSystem("UPDATE OR INSERT INTO SYSDEF (OPCODE, Reserve4) VALUES (100000010, 1) MATCHING (OPCODE)");
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_NO_FATAL_FAILURE(SelectCorporation());
    ASSERT_FALSE(fs::exists(share / "xracc.fdb"));
    Wizard().ClickBack();
    messages_.shown.clear();
    bool stored = false;
    std::vector<std::vector<std::string>> lockWhileOpen;
    ASSERT_TRUE(OnSelection([&](TDataSentakuBox& box) {
        stored = fs::exists(share / "xracc.fdb");
        lockWhileOpen = QuerySystem("SELECT NETDRIVE, KYOYULOCK FROM DATALIST WHERE REC=1");
        ChooseRow(box, Dataset(app::testing::kMedical));
    }));
    EXPECT_TRUE(stored);
    EXPECT_EQ(lockWhileOpen, (std::vector<std::vector<std::string>>{{"1", "0"}}));
    EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(Texts());
    EXPECT_EQ(db::SystemDef().DataPath, Dataset(app::testing::kMedical));
    const std::string ini = ReadFile(share / "xracc.ini");
    EXPECT_NE(ini.find("STATUS=1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("SHARE_STATUS=1\r\n"), std::string::npos) << ini;
    EXPECT_EQ(StatusOf(app::testing::kCorporation), 1);
}

// The selection's list refresh, its details dialog confirmed and its ESC,
// with a dataset chosen: nothing asks about the dataset of before, the
// dataset is open again afterwards and the road goes on from page 2.
TEST_F(WizardRoadTest, RefreshDetailsAndEscInTheSelectionKeepTheChosenDatasetUsable) {
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_NO_FATAL_FAILURE(SelectCorporation());
    Wizard().ClickBack();
    messages_.shown.clear();
    bool detailsShown = false;
    ASSERT_TRUE(OnSelection([&](TDataSentakuBox& box) {
        const int row = datasel::RowOfFolder(box.Model()->Rows(), Dataset(app::testing::kCorporation));
        ASSERT_GE(row, 0);
        box.Grid()->setCurrentIndex(box.Model()->index(row, 0));
        box.ToolButton(QStringLiteral("btnListUpdate"))->click();
        box.Grid()->setCurrentIndex(box.Model()->index(row, 0));
        WhenShown<datasel::ui::TDataSyosaiInfoBox>(
            [](datasel::ui::TDataSyosaiInfoBox& info) { QTest::mouseClick(info.OkButton(), Qt::LeftButton); },
            &detailsShown);
        box.ToolButton(QStringLiteral("btnDataInfo"))->click();
        QTest::keyClick(box.Grid(), Qt::Key_Escape);
    }));
    EXPECT_TRUE(detailsShown);
    // The refresh's question only.
    EXPECT_EQ(Texts(), std::vector<std::string>({std::string(datasel::ui::kRefreshQuestion)}));
    EXPECT_TRUE(form_->Shell().DataConnected);
    EXPECT_EQ(db::SystemDef().DataPath, Dataset(app::testing::kCorporation));
    EXPECT_EQ(StatusOf(app::testing::kCorporation), 2);
    ASSERT_EQ(DataPage()->DataInfo()->rowCount(), 4);
    Wizard().ClickNext();
    ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page3")) << Last();
    ASSERT_NO_FATAL_FAILURE(ChoosePeriodAndTax());
    ASSERT_NO_FATAL_FAILURE(ReassignTheReason());
    Wizard().ClickNext();
    EXPECT_EQ(Wizard().ActivePageName(), QStringLiteral("page4")) << Last();
}

// A row left without a name stops page 9 with the row named; the wizard
// stays there until the row is named again.
TEST_F(WizardRoadTest, AnUnassignedReasonKeepsTheWizardOnTheEquityPage) {
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_NO_FATAL_FAILURE(SelectCorporation());
    ASSERT_NO_FATAL_FAILURE(ChoosePeriodAndTax());
    auto* equity = static_cast<TEquityPage*>(form_->Page(QStringLiteral("page9")));
    const auto& reasons = form_->Shell().Export->EquityStatement->Jiyuu;
    const auto row = std::find_if(reasons.begin(), reasons.end(), [](const auto& j) { return j.Name == kReason; });
    ASSERT_NE(row, reasons.end());
    QTableView* grid = equity->Grid(app::TEquityList::Jiyuu);
    grid->setCurrentIndex(grid->model()->index(static_cast<int>(row - reasons.begin()), 0));
    QTest::keyClick(grid, Qt::Key_Delete);
    messages_.shown.clear();

    Wizard().ClickNext();
    EXPECT_EQ(Wizard().ActivePageName(), QStringLiteral("page9"));
    ASSERT_EQ(messages_.shown.size(), 1u) << ::testing::PrintToString(Texts());
    EXPECT_EQ(messages_.shown[0].Icon, db::MsgIcon::Warning);
    EXPECT_EQ(messages_.shown[0].Text.rfind(
                  "[変動事由]リストで\"" + std::string(kReason) + "\"の割り当てが行われていません。", 0),
              0u)
        << messages_.shown[0].Text;

    ASSERT_NO_FATAL_FAILURE(ReassignTheReason());
    Wizard().ClickNext();
    EXPECT_EQ(Wizard().ActivePageName(), QStringLiteral("page4")) << Last();
}

// Cancel asks first: No keeps the road where it is, Yes ends it with 1.
TEST_F(WizardRoadTest, CancelConfirmedEndsTheRoadWithOne) {
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_NO_FATAL_FAILURE(SelectCorporation());
    messages_.shown.clear();
    messages_.answers = {db::MsgAnswer::No};
    Wizard().ClickCancel();
    EXPECT_EQ(Last(), app::msg::kCancelQuestion);
    EXPECT_FALSE(form_->Ended());
    EXPECT_EQ(Wizard().ActivePageName(), QStringLiteral("page3"));

    messages_.answers = {db::MsgAnswer::Yes};
    Wizard().ClickCancel();
    EXPECT_TRUE(form_->Ended());
    EXPECT_EQ(form_->Shell().ResultCode, app::kResultCancelled);
}

// Books whose summary line of the balance sheet points outside the balance
// table: the road to the summary page is open, the statements cannot be
// computed, and the finish reports the failure, writes nothing and ends the
// road with 2.
TEST_F(WizardRoadTest, AFailedExportEndsTheRoadWithTwo) {
    app::testing::RunSql(Dataset(app::testing::kCorporation) + "/xracc.fdb",
                         "UPDATE ACCTOTALNAME SET ARRAYNUM=-5 WHERE KGROUP='1120'", true);
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_NO_FATAL_FAILURE(SelectCorporation());
    ASSERT_NO_FATAL_FAILURE(ChoosePeriodAndTax());
    ASSERT_NO_FATAL_FAILURE(ReassignTheReason());
    Wizard().ClickNext();
    fs::create_directories(WizardFile().parent_path());
    ASSERT_NO_FATAL_FAILURE(ChooseOutput(WizardFile()));
    messages_.shown.clear();

    Finish();
    ASSERT_EQ(messages_.shown.size(), 2u) << ::testing::PrintToString(Texts());
    EXPECT_EQ(messages_.shown[0].Text.rfind(corptax::hj21msg::kAggregateFailed, 0), 0u) << messages_.shown[0].Text;
    EXPECT_EQ(messages_.shown.back().Text, app::msg::kExportFailed) << ::testing::PrintToString(Texts());
    EXPECT_EQ(messages_.shown.back().Icon, db::MsgIcon::Error);
    EXPECT_TRUE(form_->Ended());
    EXPECT_EQ(form_->Shell().ResultCode, app::kResultFailed);
    EXPECT_FALSE(fs::exists(WizardFile()));
}

// The output folder taken away after page 4 (a file stands in its place):
// the file cannot be saved, which the finish does not expect; it says why,
// keeps the wizard open on the summary page with the result untouched, and
// a writable folder chosen on page 4 then takes the file.
TEST_F(WizardRoadTest, AFileThatCannotBeSavedKeepsTheWizardOpenForAnotherFolder) {
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_NO_FATAL_FAILURE(SelectCorporation());
    ASSERT_NO_FATAL_FAILURE(ChoosePeriodAndTax());
    ASSERT_NO_FATAL_FAILURE(ReassignTheReason());
    Wizard().ClickNext();
    fs::create_directories(WizardFile().parent_path());
    ASSERT_NO_FATAL_FAILURE(ChooseOutput(WizardFile()));
    fs::remove_all(WizardFile().parent_path());
    app::testing::WriteFile(WizardFile().parent_path(), "not a folder");
    const std::int32_t before = form_->Shell().ResultCode;
    messages_.shown.clear();

    Finish();
    ASSERT_EQ(messages_.shown.size(), 1u) << ::testing::PrintToString(Texts());
    EXPECT_EQ(messages_.shown[0].Text.rfind(std::string(exp::xmlmsg::kSaveFailed) + "\r" + WizardFile().string(), 0),
              0u)
        << messages_.shown[0].Text;
    EXPECT_FALSE(form_->Ended());
    EXPECT_EQ(Wizard().ActivePageName(), QStringLiteral("page5"));
    EXPECT_EQ(form_->Shell().ResultCode, before);
    EXPECT_EQ(ReadFile(WizardFile().parent_path()), "not a folder");

    Wizard().ClickBack();
    const fs::path elsewhere = Folder() / "elsewhere.xml";
    ASSERT_NO_FATAL_FAILURE(ChooseOutput(elsewhere));
    messages_.shown.clear();
    Finish();
    EXPECT_EQ(Texts(), std::vector<std::string>({std::string(app::msg::kExportDone)}));
    EXPECT_TRUE(form_->Ended());
    EXPECT_EQ(form_->Shell().ResultCode, app::kResultWritten);
    EXPECT_TRUE(fs::is_regular_file(elsewhere));
}

}  // namespace
}  // namespace rendo::ui
