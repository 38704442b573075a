// ctest-labels: gui db
// The selection dialog's maintenance buttons on a realistic data list: the
// details dialog renames an entry and clears a state left behind, "更新"
// brings changed entries in step and stops on Cancel, and the shared-data
// buttons follow the current row and the automatic option.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "datasel/DataInfomation.h"
#include "datasel/DataselFixture.h"
#include "datasel/StateOwner.h"
#include "datasel/ui/DataSentakuBox.h"
#include "datasel/ui/DataSyosaiInfoBox.h"
#include "datasel/ui/ListRefresh.h"
#include "db/SystemDef.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "platform/IniFile.h"
#include "sample/SampleDataList.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessages.h"

namespace rendo::datasel::testing {
namespace {

namespace fs = std::filesystem;
using rendo::datasel::ui::TDataSentakuBox;
using rendo::testkit::TScriptedMessages;

// Answers every question with Yes and records what was shown.
using rendo::testkit::WhenShown;

// Checks here compare the dialog's own rows with what reached storage, so the helpers read each
// side separately: RowRec the model, QueryList the list database, Accdef1 the dataset's database
// and IniOf its information file.
class DataSentakuMaintenanceTest : public DataselFixture {
protected:
    void SetUp() override {
        DataselFixture::SetUp();
        // Every test changes the list: a list of its own.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        sample::SampleOptions options;
        options.operatorPassword = std::string("datasel-test-pw");
        options.groupId = kGroupNo;
        options.operatorCode = kOperatorLoginCode;
        options.operatorName = std::string(kOperatorName);
        // The test's name becomes the folder name, and names are unique within a suite, so one
        // test's changes cannot reach another's list.
        list_ = sample::BuildRealisticList(Folder() / info->name(), options);
        db::TSystemDef& sd = db::SystemDef();
        sd.LocalDataDir = list_.systemFolder.string();
        sd.DataPath = Local(1);
        // A fatal failure here makes gtest skip the test body, so no test runs against a list that
        // was not connected.
        ASSERT_TRUE(dm_->fnAccDefConnected("", true));
        ASSERT_TRUE(dm_->fnGetSysDef());
        // This object outlives a single dialog; resetting it keeps a test from starting with what
        // an earlier one in the same process left there.
        SentakuMemory() = {};
        // Registered by address, so yes_ has to outlive whatever may ask through it. As a fixture
        // member it outlasts the dialogs, which are locals of the test bodies.
        db::SetMessageService(&yes_);
    }

    // The folder name is the record number padded to four digits: 7 gives "0007" and 14 gives
    // "0014".
    std::string Local(std::int32_t rec) const {
        return (list_.systemFolder / QString::asprintf("%04d", rec).toStdString()).string();
    }

    // The list is prepared before the window is shown. The exposure check is an EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    std::unique_ptr<TDataSentakuBox> Open() {
        auto box = std::make_unique<TDataSentakuBox>(*dm_, ParseSentakuParams({"SyoriType=3"}));
        box->Prepare(rendo::datasel::ui::ListObjectSource(*dm_));
        box->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        return box;
    }

    // A folder that is not listed records a failure, leaves the current row alone and returns the
    // negative row. The failure is not fatal, so a test that goes on to use the row must assert it
    // first.
    static int MoveTo(TDataSentakuBox& box, const std::string& folder) {
        const int row = RowOfFolder(box.Model()->Rows(), folder);
        EXPECT_GE(row, 0) << folder << " among " << box.Model()->rowCount() << " rows, first "
                          << (box.Model()->rowCount() > 0 ? box.Model()->Rows()[0].LocalPath : "");
        if (row >= 0) box.Grid()->setCurrentIndex(box.Model()->index(row, 0));
        return row;
    }
    // The cast turns a negative row into a huge index, for which at() throws instead of reading
    // outside the list. The result refers into the model, so a value needed after a change has to
    // be copied.
    static const TDataListRec& RowRec(TDataSentakuBox& box, int row) {
        return box.Model()->Rows().at(static_cast<std::size_t>(row));
    }

    std::vector<std::vector<std::string>> QueryList(std::string_view sql) {
        return Query((list_.systemFolder / "xraccdef.fdb").string(), sql);
    }
    std::string Accdef1(std::int32_t rec, const char* column) {
        const auto rows = Query((fs::path(Local(rec)) / "xracc.fdb").string(),
                                std::string("SELECT ") + column + " FROM ACCDEF1 WHERE REC=1");
        return rows.empty() ? std::string("<none>") : rows.at(0).at(0);
    }
    // Changes the company name inside a dataset, as the accounting product would.
    static void SetCompanyName(const std::string& folder, const std::string& name) {
        // Works through a connection of its own, committed and closed before returning, so the
        // dialog under test has no part in the change and its list entry stays out of step until a
        // refresh.
        db::fb::TIBDatabase database;
        database.SetDatabaseName((fs::path(folder) / "xracc.fdb").string());
        database.Params() = {"user_name=QUORVEL", "password=embedded", "lc_ctype=SJIS_0208"};
        database.Open();
        db::fb::TIBTransaction tr(database, db::fb::TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        db::fb::TIBSQL q(database, tr);
        q.SetSQL("UPDATE ACCDEF1 SET SHOUGOU=:SHOUGOU WHERE REC=1");
        q.ParamByName("SHOUGOU").AsString(name);
        q.ExecQuery();
        q.Close();
        tr.Commit();
        database.Close();
    }
    static platform::TIniFile IniOf(const std::string& folder) {
        return platform::TIniFile(TDataInfomation::IniFileName(folder));
    }

    sample::RealisticList list_;
    TScriptedMessages yes_;
};

TEST_F(DataSentakuMaintenanceTest, TheDetailsDialogRenamesAnEntry) {
    auto box = Open();
    const int row = MoveTo(*box, Local(1));
    ASSERT_GE(row, 0);
    // Twelve full-width characters, 24 bytes in Shift-JIS, so the name field's 40-byte limit does
    // not cut it.
    const std::string rename = "新しい名前の会社（本社）";
    bool ran = false;
    // Registered before the click, because the checks after click() rely on the dialog having been
    // answered by then. The ran flag catches a dialog that never opened.
    WhenShown<datasel::ui::TDataSyosaiInfoBox>(
        [&](datasel::ui::TDataSyosaiInfoBox& d) {
            EXPECT_TRUE(d.ListNameEdit()->isEnabled());
            d.ListNameEdit()->setText(QString::fromStdString(rename));
            QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        },
        &ran);
    box->ToolButton(QStringLiteral("btnDataInfo"))->click();
    ASSERT_TRUE(ran);
    // The new name has to arrive in the dataset, the list database, the information file, the row
    // record and the displayed cell; a name missing from one of them would leave the list out of
    // step.
    EXPECT_EQ(Accdef1(1, "ENTTEXT"), rename);
    const auto entry = QueryList("SELECT ENTTEXT FROM DATALIST WHERE REC=1 AND GROUPID=10000");
    ASSERT_EQ(entry.size(), 1u);
    EXPECT_EQ(entry[0][0], rename);
    EXPECT_EQ(IniOf(Local(1)).ReadString("DATAINFO", "DATALISTNAME"), rename);
    EXPECT_EQ(RowRec(*box, row).ENTTEXT, rename);
    EXPECT_EQ(box->Model()->data(box->Model()->index(row, kColName)).toString().toStdString(), rename);

    // Cancel stores nothing.
    WhenShown<datasel::ui::TDataSyosaiInfoBox>(
        [](datasel::ui::TDataSyosaiInfoBox& d) {
            d.ListNameEdit()->setText(QStringLiteral("取り消す名前"));
            QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
        },
        &ran);
    box->ToolButton(QStringLiteral("btnDataInfo"))->click();
    // Compared with the name stored by the first half of the test, not with the sample's original
    // one.
    EXPECT_EQ(Accdef1(1, "ENTTEXT"), rename);
    EXPECT_EQ(RowRec(*box, row).ENTTEXT, rename);
}

TEST_F(DataSentakuMaintenanceTest, ClearingAStateLeftBehindLetsTheNextChoiceSucceed) {
    const std::string folder = Local(11);
    // The dataset in use as an abnormal end of this operator's run left it
    // (a state of another operator is not offered for clearing).
    {
        platform::TIniFile ini = IniOf(folder);
        // Guards the starting point: 2 is the in-use state, which clearing turns into 1 further
        // down.
        ASSERT_EQ(ini.ReadInteger("DATASTS", "STATUS", 0), 2);
        ini.WriteInteger("DATASTS", "OPCODE", kOperatorCode);
        // Written out before the dialog opens, since the dialog does not share this object.
        ini.UpdateFile();
    }
    const std::string nameBefore = Accdef1(11, "ENTTEXT");
    auto box = Open();
    const int row = MoveTo(*box, folder);
    ASSERT_GE(row, 0);
    // F12 first: the state box tells the state and nothing is chosen.
    QTest::keyClick(box->Grid(), Qt::Key_F12);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(IniOf(folder).ReadInteger("DATASTS", "STATUS", 0), 2);

    bool ran = false;
    WhenShown<datasel::ui::TDataSyosaiInfoBox>(
        [](datasel::ui::TDataSyosaiInfoBox& d) {
            // isVisibleTo asks whether the box would show along with its dialog, so the answer
            // does not depend on the dialog being on screen already.
            if (!d.StatusClearBox()->isVisibleTo(&d)) {
                ADD_FAILURE() << "the clear box is not offered";
                // The dialog must be closed on this path too; returning with it open would leave
                // the click below waiting.
                d.reject();
                return;
            }
            // Entered together with the clear tick to show that clearing wins and this name is
            // dropped.
            d.ListNameEdit()->setText(QStringLiteral("使われない名前"));
            d.StatusClearBox()->setChecked(true);
            QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        },
        &ran);
    box->ToolButton(QStringLiteral("btnDataInfo"))->click();
    ASSERT_TRUE(ran);
    EXPECT_EQ(IniOf(folder).ReadInteger("DATASTS", "STATUS", 0), 1);
    EXPECT_EQ(IniOf(folder).ReadString("DATASTS", "OPCODE"), "");
    // The state was not free: the name stays.
    EXPECT_EQ(Accdef1(11, "ENTTEXT"), nameBefore);
    // The open list must follow as well, because the next F12 acts on this same dialog without
    // reloading it.
    EXPECT_EQ(RowRec(*box, row).DATALOCK, 0);

    QTest::keyClick(box->Grid(), Qt::Key_F12);
    EXPECT_EQ(box->result(), QDialog::Accepted);
    // SetUp pointed DataPath at record 1, so this value can only come from the choice just made.
    EXPECT_EQ(db::SystemDef().DataPath, folder);
    dm_->AccDatDisconnect(folder, true, false);
}

TEST_F(DataSentakuMaintenanceTest, RefreshUpdatesChangedEntriesAndStopsOnCancel) {
    {
        // Cancel pressed while the row of the later changed entry is next:
        // the earlier one is brought in step, the later one is not.
        auto box = Open();
        const int first = RowOfFolder(box->Model()->Rows(), Local(2));
        const int second = RowOfFolder(box->Model()->Rows(), Local(5));
        ASSERT_GE(first, 0);
        // The order matters: with record 5 above record 2, cancelling at its row would stop the
        // run before record 2 was updated.
        ASSERT_GT(second, first);
        const std::string secondBefore = RowRec(*box, second).SHOUGOU;
        SetCompanyName(Local(2), "株式会社改名第一");
        SetCompanyName(Local(5), "改名第二医院");
        // Matching the progress text of this row ties the cancel to a position in the list and not
        // to timing.
        const QString cancelAt = ui::RefreshRowText(second);
        QTimer watch;
        // With interval 0 the timer fires on each pass of the event loop, so it gets its turn
        // while the refresh inside click() processes events.
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // The progress window belongs to the refresh and the test holds no pointer to it, so
            // it is looked for among the top-level windows by its label.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* label = w->findChild<QLabel*>(QStringLiteral("InfoLabel"));
                if (w->isVisible() && label != nullptr && label->text() == cancelAt) {
                    for (QPushButton* b : w->findChildren<QPushButton*>()) {
                        if (b->isVisible()) b->click();
                    }
                    watch.stop();
                }
            }
        });
        watch.start();
        box->ToolButton(QStringLiteral("btnListUpdate"))->click();
        // Needed when the text never matched; otherwise the watch would go on pressing buttons in
        // later windows.
        watch.stop();
        ASSERT_FALSE(yes_.shown.empty());
        EXPECT_EQ(yes_.shown.back().Text, ui::kRefreshQuestion);
        EXPECT_EQ(RowRec(*box, first).SHOUGOU, "株式会社改名第一");
        EXPECT_EQ(RowRec(*box, second).SHOUGOU, secondBefore);
        EXPECT_EQ(QueryList("SELECT SHOUGOU FROM DATALIST WHERE REC=2 AND GROUPID=10000").at(0).at(0),
                  "株式会社改名第一");
        EXPECT_EQ(QueryList("SELECT SHOUGOU FROM DATALIST WHERE REC=5 AND GROUPID=10000").at(0).at(0), secondBefore);
        box->reject();
    }
    // Run to the end: the later one follows too.
    auto box = Open();
    box->ToolButton(QStringLiteral("btnListUpdate"))->click();
    // Looked up again, because this is a new dialog with rows of its own.
    const int second = RowOfFolder(box->Model()->Rows(), Local(5));
    EXPECT_EQ(RowRec(*box, second).SHOUGOU, "改名第二医院");
    EXPECT_EQ(QueryList("SELECT SHOUGOU FROM DATALIST WHERE REC=5 AND GROUPID=10000").at(0).at(0), "改名第二医院");
    EXPECT_TRUE(box->FunctionKey(kKeyF12)->isEnabled());
}

TEST_F(DataSentakuMaintenanceTest, SharedButtonsFollowTheCurrentRowAndTheAutomaticOption) {
    auto box = Open();
    QPushButton* up = box->ToolButton(QStringLiteral("btnKyoyuDataUp"));
    QPushButton* down = box->ToolButton(QStringLiteral("btnKyoyuDataDown"));
    struct Case {
        std::int32_t rec;
        bool fetch, store;
    };
    // REC 7 taken out, 8 stored back, 1 a plain dataset, 14 a free working-copy slot.
    const Case cases[] = {{7, false, true}, {8, true, false}, {1, false, false}, {14, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("REC " + std::to_string(c.rec));
        ASSERT_GE(MoveTo(*box, Local(c.rec)), 0);
        EXPECT_EQ(down->isEnabled(), c.fetch);
        EXPECT_EQ(up->isEnabled(), c.store);
    }
    // The automatic option turns both off, whatever the row.
    MoveTo(*box, Local(7));
    // click() emits clicked as a user's press does; setChecked() would emit only toggled.
    box->AutoShareBox()->click();
    ASSERT_TRUE(box->AutoShareBox()->isChecked());
    EXPECT_FALSE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    // Record 8 would normally enable fetching, so this shows that moving to another row does not
    // override the option.
    MoveTo(*box, Local(8));
    EXPECT_FALSE(down->isEnabled());
    box->AutoShareBox()->click();
    // The state comes from the row that is current now. Record 7, current when the option was
    // ticked, would leave this button off.
    EXPECT_TRUE(down->isEnabled());
}

TEST_F(DataSentakuMaintenanceTest, StoringAndFetchingASharedDatasetTurnsTheButtons) {
    auto box = Open();
    QPushButton* up = box->ToolButton(QStringLiteral("btnKyoyuDataUp"));
    QPushButton* down = box->ToolButton(QStringLiteral("btnKyoyuDataDown"));
    const int row = MoveTo(*box, Local(7));
    ASSERT_GE(row, 0);
    ASSERT_TRUE(up->isEnabled());
    up->click();
    // Storing changes KYOYULOCK from 1 to 0 and fetching sets it back. The buttons have to swap
    // each time although the current row never moves.
    EXPECT_EQ(RowRec(*box, row).KYOYULOCK, 0);
    EXPECT_EQ(QueryList("SELECT KYOYULOCK FROM DATALIST WHERE REC=7 AND GROUPID=10000").at(0).at(0), "0");
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    down->click();
    EXPECT_EQ(RowRec(*box, row).KYOYULOCK, 1);
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
}

}  // namespace
}  // namespace rendo::datasel::testing
