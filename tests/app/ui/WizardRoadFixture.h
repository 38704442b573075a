#pragma once
// The wizard's road as the user walks it, on a copy of the sample books:
// the form as rendo builds it with the real data selection process, the
// logon dialog filled and confirmed, and the steps of each page.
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
#include <optional>
#include <string>

#include "FormFixture.h"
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
#include "support/ModalAnswer.h"

namespace rendo::ui::road {

namespace fs = std::filesystem;
using app::testing::ExportFixture;
using app::testing::ReadFile;

// The reason of the sample corporation that the target product has no name
// for, and the name the user gives it.
inline constexpr std::string_view kReason = "その他有価証券評価差額金の増減";
inline constexpr std::string_view kTarget = "純資産の部に直接計上されたその他有価証券評価差額金の増減";

using datasel::ui::TDataSentakuBox;
using rendo::testkit::WhenShown;

class WizardRoadTest : public testing::FormFixture {
protected:
    // The form as rendo builds it: every page, the real data selection
    // process, the server settings naming the books' system database; shown,
    // and the logon dialog filled and confirmed.
    // With `server` the logon is the client/server kind's on the server
    // settings' SERVER section, which names the server and its account.
    void StartAndLogOn(const std::optional<TServer>& server = std::nullopt) {
        ASSERT_NO_FATAL_FAILURE(Build(server));
        app::TRendoShell& shell = form_->Shell();

        bool answered = false;
        WhenShown<TLogonBox>(
            [clientServer = server.has_value()](TLogonBox& box) {
                if (clientServer) box.ClientServer()->setChecked(true);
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
        auto* data = form_->PageOf<TDataPage>();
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
        auto* data = form_->PageOf<TDataPage>();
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
    // On the selection dialog: 更新 (Yes), 情報 on the row of `folder`
    // confirmed with OK (`detailsShown` set), then ESC.
    std::function<void(TDataSentakuBox&)> RefreshInfoAndEscape(const std::string& folder, bool* detailsShown) {
        return [folder, detailsShown](TDataSentakuBox& box) {
            const int row = datasel::RowOfFolder(box.Model()->Rows(), folder);
            ASSERT_GE(row, 0);
            box.Grid()->setCurrentIndex(box.Model()->index(row, 0));
            box.ToolButton(QStringLiteral("btnListUpdate"))->click();
            box.Grid()->setCurrentIndex(box.Model()->index(row, 0));
            WhenShown<datasel::ui::TDataSyosaiInfoBox>(
                [](datasel::ui::TDataSyosaiInfoBox& info) { QTest::mouseClick(info.OkButton(), Qt::LeftButton); },
                detailsShown);
            box.ToolButton(QStringLiteral("btnDataInfo"))->click();
            QTest::keyClick(box.Grid(), Qt::Key_Escape);
        };
    }
    // Back on page 2 with the corporation chosen: the selection opened
    // again, 更新 (Yes), 情報 → OK and ESC on the corporation's row; the
    // details dialog came.
    void RefreshDetailsAndEscapeOnTheCorporation() {
        Wizard().ClickBack();
        messages_.shown.clear();
        bool detailsShown = false;
        ASSERT_TRUE(OnSelection(RefreshInfoAndEscape(Dataset(app::testing::kCorporation), &detailsShown)));
        EXPECT_TRUE(detailsShown);
    }
    // Page 2 with the corporation's information on to page 4: the period
    // and tax, the reason reassigned on page 9.
    void OnFromTheCorporationToTheOutputPage() {
        ASSERT_EQ(DataPage()->DataInfo()->rowCount(), 4);
        Wizard().ClickNext();
        ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page3")) << Last();
        ASSERT_NO_FATAL_FAILURE(ChoosePeriodAndTax());
        ASSERT_NO_FATAL_FAILURE(ReassignTheReason());
        Wizard().ClickNext();
        EXPECT_EQ(Wizard().ActivePageName(), QStringLiteral("page4")) << Last();
    }
    // The state and company name the information file of dataset `n` holds.
    std::int32_t StatusOf(std::size_t n) const {
        return platform::TIniFile(fs::path(Dataset(n)) / "xracc.ini").ReadInteger("DATASTS", "STATUS", 1);
    }
    std::string ShougouOf(std::size_t n) const {
        return platform::TIniFile(fs::path(Dataset(n)) / "xracc.ini").ReadString("DATAINFO", "SHOUGOU");
    }
    TDataPage* DataPage() { return form_->PageOf<TDataPage>(); }
    std::string DataInfoText() {
        std::string text;
        QTableWidget* list = DataPage()->DataInfo();
        for (int r = 0; r < list->rowCount(); ++r) text += list->item(r, 1)->text().toStdString() + "\n";
        return text;
    }

    // Page 3: the first half-year and the tax treatment opposite to the
    // dataset's. Ends on page 9.
    void ChoosePeriodAndTax() {
        auto* period = form_->PageOf<TPeriodPage>();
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
        auto* equity = form_->PageOf<TEquityPage>();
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
        auto* output = form_->PageOf<TOutputPage>();
        output->FileBox()->setText(QString::fromStdString(file.string()));
        Wizard().ClickNext();
        ASSERT_EQ(Wizard().ActivePageName(), QStringLiteral("page5")) << Last();
    }

    // The finish (Next on the summary page).
    void Finish() { Wizard().ClickNext(); }

    controls::TxWizard& Wizard() { return form_->Wizard(); }
    fs::path WizardFile() const { return Folder() / "wizard" / "rc.xml"; }

    bool taxExcluded_ = false;
};

}  // namespace rendo::ui::road
