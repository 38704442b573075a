// The wizard's whole road as the user walks it, on a copy of the sample
// books: the logon dialog, the data selection dialog launched from the data
// page, the period and tax, the equity page with a reason reassigned through
// its dialog, the output file, the summary and the finish. The file written
// is the one rendo-export writes with the same choices; a cancelled road
// ends with 1, a failed export with 2; a file that cannot be saved keeps
// the wizard open.
#include "WizardRoadFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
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
#include "db/MessageService.h"
#include "export/XMLSaveDoc.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"

namespace rendo::ui {
namespace {

namespace fs = std::filesystem;
using app::testing::ReadFile;
using datasel::ui::TDataSentakuBox;
using road::kReason;
using road::kTarget;
using road::WhenShown;
using road::WizardRoadTest;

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
    EXPECT_EQ(messages_.shown[0].Text,
              std::string(app::msg::kDataVersionAsk1) + "9.0.0" + std::string(app::msg::kDataVersionAsk2));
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
    ASSERT_NO_FATAL_FAILURE(RefreshDetailsAndEscapeOnTheCorporation());
    // The refresh's question only.
    EXPECT_EQ(Texts(), std::vector<std::string>({std::string(datasel::ui::kRefreshQuestion)}));
    EXPECT_TRUE(form_->Shell().DataConnected);
    EXPECT_EQ(db::SystemDef().DataPath, Dataset(app::testing::kCorporation));
    EXPECT_EQ(StatusOf(app::testing::kCorporation), 2);
    ASSERT_NO_FATAL_FAILURE(OnFromTheCorporationToTheOutputPage());
}

// The dataset changed twice, back to the first and then to the same one
// again: after each choice the dataset chosen is the one in use, every
// other is free, each information file keeps its own company, and the road
// goes on from page 2; when the wizard ends nothing is left in use.
TEST_F(WizardRoadTest, ChangingTheDatasetTwiceAndToTheSameOneKeepsEachInformationFileItsOwn) {
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_NO_FATAL_FAILURE(SelectCorporation());
    const std::string corporationName = ShougouOf(app::testing::kCorporation);
    const std::string medicalName = sample::ProfileOf(sample::CompanyKind::MedicalCorporation).shougou;
    const std::size_t choices[] = {app::testing::kMedical, app::testing::kCorporation, app::testing::kCorporation};
    for (const std::size_t chosen : choices) {
        SCOPED_TRACE(Dataset(chosen));
        Wizard().ClickBack();
        messages_.shown.clear();
        ASSERT_TRUE(OnSelection([&](TDataSentakuBox& box) { ChooseRow(box, Dataset(chosen)); }));
        EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(Texts());
        EXPECT_EQ(db::SystemDef().DataPath, Dataset(chosen));
        const std::size_t other =
            chosen == app::testing::kMedical ? app::testing::kCorporation : app::testing::kMedical;
        EXPECT_EQ(StatusOf(chosen), 2);
        EXPECT_EQ(StatusOf(other), 1);
        EXPECT_EQ(ShougouOf(app::testing::kCorporation), corporationName);
        EXPECT_EQ(ShougouOf(app::testing::kMedical), medicalName);
        Wizard().ClickNext();
        ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page3")) << Last();
    }
    form_.reset();
    EXPECT_EQ(StatusOf(app::testing::kCorporation), 1);
    EXPECT_EQ(StatusOf(app::testing::kMedical), 1);
    EXPECT_EQ(ShougouOf(app::testing::kCorporation), corporationName);
    EXPECT_EQ(ShougouOf(app::testing::kMedical), medicalName);
}

// Records every box in `shown`; the refusal question gets `answer`, every
// other box OK.
class TAnswerTheQuestion final : public db::IMessageService {
public:
    TAnswerTheQuestion(testing::ScriptedMessages& record, db::MsgAnswer answer) : record_(record), answer_(answer) {}
    db::MsgAnswer Show(std::string_view text, db::MsgIcon icon, db::MsgButtons buttons,
                       std::string_view detail) override {
        record_.Show(text, icon, buttons, detail);
        if (text == app::msg::kConnectFailedAsk) {
            ++asked;
            return answer_;
        }
        return db::MsgAnswer::Ok;
    }
    int asked = 0;

private:
    testing::ScriptedMessages& record_;
    db::MsgAnswer answer_;
};

// A dataset whose books cannot be read, chosen in the real selection
// dialog with another dataset open: the question whether to choose another
// answered OK opens the dialog again, where the corporation is chosen and
// the road goes on; answered Cancel the selection ends with nothing chosen.
// Neither leaves a dataset in use.
TEST_F(WizardRoadTest, TheConnectionRefusalQuestionAnsweredBothWaysInTheRealDialog) {
    // Its database opens, but holds no description of the company.
    ExecCompany(app::testing::kMedical, "DELETE FROM ACCDEF1");
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_NO_FATAL_FAILURE(SelectCorporation());
    const auto questions = [&] {
        std::size_t n = 0;
        for (const std::string& t : Texts()) n += t.find("別のデータを選択しますか？") != std::string::npos ? 1 : 0;
        return n;
    };
    for (const db::MsgAnswer answer : {db::MsgAnswer::Ok, db::MsgAnswer::Cancel}) {
        const bool ok = answer == db::MsgAnswer::Ok;
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Wizard().ClickBack();
        messages_.shown.clear();
        // The question gets `answer`, every other box its OK.
        messages_.answers.clear();
        TAnswerTheQuestion answering(messages_, answer);
        db::SetMessageService(&answering);
        bool reopened = false;
        // The dialog opened again: another window than the first. The timer
        // goes with the round, so that no poll outlives the locals it uses
        // (with Cancel no dialog comes, and a poll left running would fire
        // in the next test).
        int tries = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* again = dynamic_cast<TDataSentakuBox*>(QApplication::activeModalWidget());
            if (again != nullptr && !again->property("firstRound").toBool()) {
                poll.stop();
                reopened = true;
                ChooseRow(*again, Dataset(app::testing::kCorporation));
            } else if (++tries >= 250) {
                poll.stop();
                if (QWidget* other = QApplication::activeModalWidget()) other->close();
            }
        });
        ASSERT_TRUE(OnSelection([&](TDataSentakuBox& box) {
            box.setProperty("firstRound", true);
            poll.start();
            ChooseRow(box, Dataset(app::testing::kMedical));
        }));
        poll.stop();
        db::SetMessageService(&messages_);
        EXPECT_EQ(questions(), 1u) << ::testing::PrintToString(Texts());
        EXPECT_EQ(answering.asked, 1);
        EXPECT_EQ(reopened, ok);
        EXPECT_NE(StatusOf(app::testing::kMedical), 2);
        if (ok) {
            EXPECT_EQ(db::SystemDef().DataPath, Dataset(app::testing::kCorporation));
            EXPECT_EQ(StatusOf(app::testing::kCorporation), 2);
            Wizard().ClickNext();
            ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page3")) << Last();
        } else {
            EXPECT_EQ(db::SystemDef().DataPath, "");
            EXPECT_EQ(StatusOf(app::testing::kCorporation), 1);
            EXPECT_FALSE(form_->Shell().DataConnected);
            Wizard().ClickNext();
            EXPECT_EQ(Wizard().ActivePageName(), QStringLiteral("page2")) << Last();
        }
    }
    form_.reset();
    EXPECT_EQ(StatusOf(app::testing::kCorporation), 1);
}

// A row left without a name stops page 9 with the row named; the wizard
// stays there until the row is named again.
TEST_F(WizardRoadTest, AnUnassignedReasonKeepsTheWizardOnTheEquityPage) {
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_NO_FATAL_FAILURE(SelectCorporation());
    ASSERT_NO_FATAL_FAILURE(ChoosePeriodAndTax());
    auto* equity = form_->PageOf<TEquityPage>();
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

// Enter goes on from every page as a person drives the wizard with the
// keyboard: Next is the default button and has the focus (the data button
// only while no dataset is chosen), after the selection dialog however it
// was closed, back on the data page with a dataset, and on a medical
// corporation's equity page, where nothing else can take it.
class WizardKeysTest : public WizardRoadTest {
protected:
    // The dataset's row chosen in the selection dialog by `how` (a double
    // click or F12); ends on page 2 with the dataset listed.
    void Choose(std::size_t dataset, bool doubleClick) {
        auto* data = form_->PageOf<TDataPage>();
        bool chosen = false;
        const std::string folder = Dataset(dataset);
        WhenShown<TDataSentakuBox>(
            [folder, doubleClick](TDataSentakuBox& box) {
                const int row = datasel::RowOfFolder(box.Model()->Rows(), folder);
                ASSERT_GE(row, 0) << folder;
                box.Grid()->setCurrentIndex(box.Model()->index(row, 0));
                if (doubleClick) {
                    const QRect cell = box.Grid()->visualRect(box.Model()->index(row, 1));
                    QTest::mouseClick(box.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
                    QTest::mouseDClick(box.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
                } else {
                    QTest::keyClick(box.Grid(), Qt::Key_F12);
                }
            },
            &chosen);
        data->DataButton()->setFocus();
        QTest::keyClick(data->DataButton(), Qt::Key_Space);
        ASSERT_TRUE(chosen);
        ASSERT_GT(data->DataInfo()->rowCount(), 0) << Last();
    }
    // Enter as the keyboard gives it to the control with the focus.
    void Enter() {
        QWidget* focus = form_->focusWidget();
        ASSERT_NE(focus, nullptr) << "no control has the focus";
        QTest::keyClick(focus, Qt::Key_Return);
    }
    void ExpectNextFocused() {
        EXPECT_TRUE(Wizard().NextButton()->isDefault());
        EXPECT_EQ(form_->focusWidget(), Wizard().NextButton())
            << (form_->focusWidget() ? form_->focusWidget()->metaObject()->className() : "nothing");
    }
};

TEST_F(WizardKeysTest, EnterGoesOnAfterTheSelectionAndBackOnTheDataPage) {
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ExpectNextFocused();
    Enter();
    ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page2"));
    auto* data = form_->PageOf<TDataPage>();
    EXPECT_EQ(form_->focusWidget(), data->DataButton());

    for (const bool doubleClick : {true, false}) {
        SCOPED_TRACE(doubleClick ? "double click" : "F12");
        ASSERT_NO_FATAL_FAILURE(Choose(app::testing::kCorporation, doubleClick));
        ExpectNextFocused();
    }
    // Tab leaves the dataset's list for the next control.
    data->DataInfo()->setFocus();
    QTest::keyClick(data->DataInfo(), Qt::Key_Tab);
    EXPECT_NE(form_->focusWidget(), data->DataInfo());
    Wizard().NextButton()->setFocus();
    Enter();
    ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page3")) << Last();

    // Back on the data page with a dataset: Enter goes on again, it does not
    // open the selection (a dialog that came would be closed as a failure).
    Wizard().BackButton()->setFocus();
    QTest::keyClick(Wizard().BackButton(), Qt::Key_Space);
    ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page2"));
    ExpectNextFocused();
    rendo::testkit::NoModalShown();
    Enter();
    EXPECT_EQ(Wizard().ActivePageName(), QStringLiteral("page3")) << Last();
}

TEST_F(WizardKeysTest, EnterGoesOnFromAMedicalCorporationsEquityPage) {
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    Wizard().ClickNext();
    ASSERT_NO_FATAL_FAILURE(Choose(app::testing::kMedical, true));
    Enter();
    ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page3")) << Last();
    Wizard().ClickNext();
    ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page9")) << Last();
    auto* equity = form_->PageOf<TEquityPage>();
    ASSERT_FALSE(equity->SakuseiCheck()->isEnabled());
    ExpectNextFocused();
    Enter();
    EXPECT_EQ(Wizard().ActivePageName(), QStringLiteral("page4")) << Last();
    // The output page's box has the focus; Enter in it goes on as Next.
    auto* output = form_->PageOf<TOutputPage>();
    EXPECT_EQ(form_->focusWidget(), output->FileBox());
    EXPECT_TRUE(Wizard().NextButton()->isDefault());
    output->FileBox()->setText(QString::fromStdString(WizardFile().string()));
    fs::create_directories(WizardFile().parent_path());
    Enter();
    ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page5")) << Last();
    EXPECT_EQ(Wizard().NextButton()->text(), QStringLiteral("完了(&F)"));
    ExpectNextFocused();
}

// The long steps run under the hourglass: Next on the data page (the
// dataset's values and lists read) and the finish; the cursor is the
// normal one again afterwards.
TEST_F(WizardKeysTest, TheLongStepsShowTheHourglass) {
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    Wizard().ClickNext();
    messages_.shown.clear();
    Wizard().ClickNext();  // nothing chosen: the page's refusal
    ASSERT_EQ(Texts(), std::vector<std::string>({std::string(app::msg::kNoDataSelected)}));
    EXPECT_EQ(messages_.shown[0].Cursor, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    ASSERT_NO_FATAL_FAILURE(Choose(app::testing::kMedical, false));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Wizard().ClickNext();
    Wizard().ClickNext();
    Wizard().ClickNext();
    auto* output = form_->PageOf<TOutputPage>();
    fs::create_directories(WizardFile().parent_path());
    output->FileBox()->setText(QString::fromStdString(WizardFile().string()));
    Wizard().ClickNext();
    ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page5")) << Last();
    messages_.shown.clear();
    Finish();
    ASSERT_TRUE(form_->Ended()) << Last();
    ASSERT_FALSE(messages_.shown.empty());
    for (const auto& m : messages_.shown) EXPECT_EQ(m.Cursor, Qt::WaitCursor) << m.Text;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace rendo::ui
