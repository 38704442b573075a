// The data selection dialog on the sample system database: the caller's
// conditions, choosing a free dataset, a dataset in use, cancelling an
// empty list, and what closing writes.
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "datasel/DataselFixture.h"
#include "app/Hooks.h"
#include "datasel/DataInfomation.h"
#include "datasel/DataselMessages.h"
#include "datasel/ui/DataSentakuBox.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"

#include <filesystem>

namespace rendo::datasel::testing {
namespace {

using ui::TDataSentakuBox;
namespace fs = std::filesystem;

// The position of "JyokenSet=1" matters: a test below erases the element at index 1 to get the
// same parameters without it.
const std::vector<std::string> kWizardParams = {"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0",
                                                "DataVerMajor=9"};

class DataSentakuBoxTest : public DataselFixture {
protected:
    // Adds the connection to the system database to the books that the base class has copied.
    // DataPath is set after fnGetSysDef, so the tests start from dataset 0 whatever the stored
    // definition holds.
    void SetUp() override {
        DataselFixture::SetUp();
        ASSERT_TRUE(dm_->fnAccDefConnected("", true));
        ASSERT_TRUE(dm_->fnGetSysDef());
        db::SystemDef().DataPath = DataFolder(0);
        // The memory outlives a dialog, so without this a test could start with what an earlier
        // one in the same process left behind.
        SentakuMemory() = {};
    }

    // Uses show and not exec: the call returns at once, and the test sends keys itself and reads
    // result() afterwards.
    std::unique_ptr<TDataSentakuBox> Open(const std::vector<std::string>& params = kWizardParams) {
        auto box = std::make_unique<TDataSentakuBox>(*dm_, ParseSentakuParams(params));
        box->Prepare(ui::ListObjectSource(*dm_));
        box->show();
        return box;
    }

    static std::vector<std::int32_t> Recs(const TDataSentakuBox& box) {
        std::vector<std::int32_t> recs;
        for (const TDataListRec& r : box.Model()->Rows()) recs.push_back(r.REC);
        return recs;
    }

    // Moves to the row of `folder` and presses F12.
    static void ChooseFolder(TDataSentakuBox& box, const std::string& folder) {
        const int row = RowOfFolder(box.Model()->Rows(), folder);
        // A failed ASSERT leaves this helper alone, not the test that called it; the key is then
        // not pressed and the caller's own checks fail too.
        ASSERT_GE(row, 0) << folder;
        box.Grid()->setCurrentIndex(box.Model()->index(row, 0));
        QTest::keyClick(box.Grid(), Qt::Key_F12);
    }
};

TEST_F(DataSentakuBoxTest, CallersConditionsShowOnlyMatchingRows) {
    // Next to the sample's own entries: one of each kind the wizard's
    // conditions (corporations of major version 9) must leave out or keep.
    // clang-format off
    const char* rows[] = {
        "(101, 10000, '/x/0101', '法人九', 1, 0, 9, 1, '9.1.0')",
        "(102, 10000, '/x/0102', '医療九', 3, 0, 9, 0, '9.0.0')",
        "(103, 10000, '/x/0103', '個人九', 2, 1, 9, 1, '9.1.0')",
        "(104, 10000, '/x/0104', '法人八', 1, 0, 8, 5, '8.5.0')",
        "(105, 10000, '/x/0105', '法人十', 1, 0, 10, 0, '10.0.0')",
        "(106, 20000, '/x/0106', '他組九', 1, 0, 9, 1, '9.1.0')",
    };
    // clang-format on
    for (const char* row : rows) {
        // Of these rows, 101 and 102 must stay. 103 falls out by its data type 2, 104 and 105 by
        // major versions 8 and 10, and 106 by its group 20000.
        ExecSystem(std::string("INSERT INTO DATALIST (REC, GROUPID, PASNAME, ENTTEXT, DATATYPE, CODETYPE, "
                               "VER_MAJOR, VER_MINOR1, VER_TEXT) VALUES ") +
                   row);
    }
    // The sample's own matching entries are asked for and not written down here; REC<100 keeps the
    // rows inserted above out of the answer.
    const auto sampleRecs = QuerySystem(
        "SELECT REC FROM DATALIST WHERE GROUPID=10000 AND REC<100 AND DATATYPE IN (1,3) AND VER_MAJOR=9 ORDER BY REC");
    std::vector<std::int32_t> expected;
    for (const auto& r : sampleRecs) expected.push_back(std::stoi(r.at(0)));
    expected.push_back(101);
    expected.push_back(102);

    auto box = Open();
    // Comparing vectors checks the order as well: sample entries by REC, then 101 and 102.
    EXPECT_EQ(Recs(*box), expected);
    // Without "JyokenSet" the caller's conditions are not used, nor are
    // they remembered from the last use.
    box->reject();
    std::vector<std::string> free = kWizardParams;
    // Takes out "JyokenSet=1" and leaves the other conditions in place, so a full list shows that
    // they are ignored without it.
    free.erase(free.begin() + 1);
    auto all = Open(free);
    // Counts 101 to 105 too, but not 106, which belongs to the other group.
    const auto group = QuerySystem("SELECT COUNT(*) FROM DATALIST WHERE GROUPID=10000");
    EXPECT_EQ(all->Model()->rowCount(), std::stoi(group.at(0).at(0)));
}

TEST_F(DataSentakuBoxTest, F12OnAFreeDatasetReturnsItsFolder) {
    db::SystemDef().DataPath.clear();
    auto box = Open();
    ASSERT_GT(box->Model()->rowCount(), 0);
    ChooseFolder(*box, DataFolder(0));
    EXPECT_EQ(box->result(), QDialog::Accepted);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(db::SystemDef().DataPath, DataFolder(0));
    const TDataListRec* rec = box->Model()->RecAt(RowOfFolder(box->Model()->Rows(), DataFolder(0)));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(db::SystemDef().SelectedListPath, rec->PASNAME);
}

TEST_F(DataSentakuBoxTest, ADatasetInUseShowsTheStateBoxAndReturnsNothing) {
    TDataInfomation info(*dm_);
    // The state goes into the dataset's information before the dialog opens.
    info.SetDataStatus(DataFolder(0), kStatusInUse);
    db::SystemDef().DataPath.clear();
    auto box = Open();
    // Whatever opening the dialog showed is dropped, so the count of one below belongs to the
    // choice.
    messages_.shown.clear();
    ChooseFolder(*box, DataFolder(0));
    EXPECT_TRUE(box->isVisible());
    EXPECT_NE(box->result(), QDialog::Accepted);
    EXPECT_EQ(db::SystemDef().DataPath, "");
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text,
              "このデータは使用中のため処理が行えません。\r"
              "前回、異常終了した場合は情報ボタンを押してデータの状態をクリアして下さい。");
    const std::string& detail = messages_.shown[0].detail;
    // rfind with position 0 can match at the very start and nowhere else, so this tests a prefix.
    // The operator appears as 10, the login code, although SystemDef holds 10000 * 10000 + 10 =
    // 100000010.
    EXPECT_EQ(
        detail.rfind("選択データの状態\r【データフォルダ】\r　" + DataFolder(0) + "\r\r【オペレータ】\r　10\r", 0), 0u)
        << detail;
    EXPECT_NE(detail.find("【オペレータ名】\r　" + std::string(kOperatorName)), std::string::npos) << detail;
}

// An "in use" set by a run of this program: while that run still works on
// the dataset (here this very process) it is refused as any user's; when
// the run has ended without closing the dataset (killed) the state is
// cleared with a notice, as rendo-export clears it, and the dataset is
// chosen.
TEST_F(DataSentakuBoxTest, AnInUseLeftByAnEndedRunIsClearedAndOneOfARunningRunRefused) {
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "ended" : "running");
        ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(0), true));
        dm_->AccDatDisconnect(DataFolder(0), false, false);
        const fs::path file = fs::path(DataFolder(0)) / "xracc.ini";
        if (ended) {
            platform::TIniFile ini(file);
            ini.WriteString("RENDOOWNER", "PID", "4194303");
            ini.UpdateFile();
        }
        TDataInfomationRec rec;
        TDataInfomation(*dm_).ReadIniFile("", DataFolder(0), rec);
        ASSERT_EQ(rec.STATUS, kStatusInUse);
        db::SystemDef().DataPath.clear();
        messages_.shown.clear();
        auto box = Open();
        ChooseFolder(*box, DataFolder(0));
        ASSERT_EQ(messages_.shown.size(), 1u);
        const std::string& detail = messages_.shown[0].detail;
        EXPECT_EQ(detail.rfind("選択データの状態\r【データフォルダ】\r　" + DataFolder(0) + "\r", 0), 0u) << detail;
        TDataInfomation(*dm_).ReadIniFile("", DataFolder(0), rec);
        if (ended) {
            EXPECT_EQ(messages_.shown[0].text, "前回の異常終了で残ったデータの状態（使用中）をクリアしました。");
            EXPECT_EQ(messages_.shown[0].icon, db::MsgIcon::Information);
            EXPECT_EQ(box->result(), QDialog::Accepted);
            EXPECT_EQ(db::SystemDef().DataPath, DataFolder(0));
            EXPECT_EQ(rec.STATUS, kStatusNormal);
            EXPECT_EQ(platform::TIniFile(file).SectionExists("RENDOOWNER"), false);
        } else {
            EXPECT_EQ(messages_.shown[0].text.rfind("このデータは使用中のため処理が行えません。", 0), 0u)
                << messages_.shown[0].text;
            EXPECT_NE(box->result(), QDialog::Accepted);
            EXPECT_EQ(db::SystemDef().DataPath, "");
            EXPECT_EQ(rec.STATUS, kStatusInUse);
        }
    }
}

// The state check fails (the information file cannot be read: a folder
// stands in its place) on a damaged dataset: the damage check runs under
// the installation's setting, so that with the setting off nothing is
// validated or marked and the row is only refused.
TEST_F(DataSentakuBoxTest, AFailingStateCheckRunsTheDamageCheckUnderItsSetting) {
    DamageDataset(0);
    fs::create_directories(IniOf(0));
    for (const std::int32_t setting : {0, 1}) {
        SCOPED_TRACE(setting);
        dm_->SysDefRec.Settings["データ破損チェック区"] = db::TRegValue{setting};
        db::SystemDef().DataPath.clear();
        messages_.shown.clear();
        auto box = Open();
        ChooseFolder(*box, DataFolder(0));
        EXPECT_NE(box->result(), QDialog::Accepted);
        EXPECT_EQ(db::SystemDef().DataPath, "");
        const int row = RowOfFolder(box->Model()->Rows(), DataFolder(0));
        ASSERT_GE(row, 0);
        const std::string marked = setting == 1 ? "1" : "0";
        EXPECT_EQ(std::to_string(box->Model()->RecAt(row)->DATA_STATUS), marked);
        EXPECT_EQ(QuerySystem("SELECT COALESCE(DATA_STATUS, 0) FROM DATALIST WHERE REC=1").at(0).at(0), marked);
        std::string texts;
        for (const auto& m : messages_.shown) texts += m.text + "|";
        // The damage message comes only from a check that ran.
        EXPECT_EQ(texts.find(std::string(msg::kDataDamaged)) != std::string::npos, setting == 1) << texts;
    }
}

// A row marked damaged cannot be chosen; F12 and Enter say why and the
// dialog stays.
TEST_F(DataSentakuBoxTest, F12AndEnterOnADamagedRowSayWhyNothingIsChosen) {
    ExecSystem("UPDATE DATALIST SET DATA_STATUS=1 WHERE REC=1");
    for (const Qt::Key key : {Qt::Key_F12, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        db::SystemDef().DataPath.clear();
        auto box = Open();
        const int row = RowOfFolder(box->Model()->Rows(), DataFolder(0));
        ASSERT_GE(row, 0);
        box->Grid()->setCurrentIndex(box->Model()->index(row, 0));
        EXPECT_EQ(box->FunctionKey(kKeyF12)->text(), QStringLiteral("F12:"));
        messages_.shown.clear();
        QTest::keyClick(box->Grid(), key);
        EXPECT_TRUE(box->isVisible());
        EXPECT_NE(box->result(), QDialog::Accepted);
        EXPECT_EQ(db::SystemDef().DataPath, "");
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].text, msg::kDamagedNotChosen);
        EXPECT_EQ(messages_.shown[0].icon, db::MsgIcon::Warning);
    }
}

// Keyboard only: Tab goes from the list to 情報 and 更新 (and on to the
// automatic option), each tool button has its Alt key; the data-folder
// column tells its whole text as a tooltip.
TEST_F(DataSentakuBoxTest, ToolButtonsAreInTheTabOrderWithTheirKeysAndTheFolderHasItsTooltip) {
    auto box = Open();
    box->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
    box->Grid()->setFocus();
    const struct {
        const char* name;
        Qt::Key key;
    } buttons[] = {{"btnDataInfo", Qt::Key_I},
                   {"btnListUpdate", Qt::Key_R},
                   {"btnKyoyuDataDown", Qt::Key_D},
                   {"btnKyoyuDataUp", Qt::Key_U}};
    for (const auto& b : buttons) {
        QPushButton* button = box->ToolButton(QString::fromUtf8(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->shortcut(), QKeySequence(Qt::ALT | b.key)) << b.name;
        EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0) << b.name;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(box->ToolButton(QStringLiteral("btnDataInfo"))));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(box->ToolButton(QStringLiteral("btnListUpdate"))));
    // The shared-data buttons are off on this row: the automatic option is next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(box->AutoShareBox()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(box->Grid()));

    const int row = RowOfFolder(box->Model()->Rows(), DataFolder(0));
    ASSERT_GE(row, 0);
    const QModelIndex folder = box->Model()->index(row, kColFolder);
    EXPECT_EQ(box->Model()->data(folder, Qt::ToolTipRole).toString(), box->Model()->data(folder).toString());
    EXPECT_FALSE(box->Model()->data(folder).toString().isEmpty());
    EXPECT_NE(box->Grid()->itemDelegateForColumn(kColFolder), nullptr);
}

// The function-key row: ESC, F1 ... F8 and F12 by those names, none taking
// the focus; F1 ... F8 carry no function and their keys do nothing, F12
// chooses and ESC cancels.
TEST_F(DataSentakuBoxTest, FunctionKeyRowIsEscF1ToF8AndF12) {
    auto box = Open();
    const char* names[] = {"ESC", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F12"};
    const char* captions[] = {"ESC:ｷｬﾝｾﾙ", "F1:", "F2:", "F3:", "F4:", "F5:", "F6:", "F7:", "F8:", "F12:選択"};
    for (std::size_t k = 0; k < kFunctionKeyCount; ++k) {
        QPushButton* b = box->FunctionKey(k);
        EXPECT_EQ(b->objectName(), QString::fromLatin1(names[k]));
        EXPECT_EQ(b->text(), QString::fromUtf8(captions[k]));
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(b->isEnabled(), k == kKeyEsc || k == kKeyF12) << names[k];
    }
    for (int key = Qt::Key_F1; key <= Qt::Key_F8; ++key) QTest::keyClick(box.get(), static_cast<Qt::Key>(key));
    EXPECT_TRUE(box->isVisible());
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Rejected);
}

TEST_F(DataSentakuBoxTest, EscOnAnEmptyListCancelsAndKeepsDataPath) {
    ExecSystem("DELETE FROM CHILD_DATALIST");
    ExecSystem("DELETE FROM DATALIST");
    const std::string before = db::SystemDef().DataPath;
    auto box = Open();
    EXPECT_EQ(box->Model()->rowCount(), 0);
    EXPECT_FALSE(box->Grid()->isEnabled());
    EXPECT_EQ(box->FunctionKey(kKeyF12)->text(), QStringLiteral("F12:"));
    // With no row to choose, F12 must neither close the dialog nor change DataPath. Escape is then
    // sent to the dialog itself because the grid is disabled.
    QTest::keyClick(box->Grid(), Qt::Key_F12);
    EXPECT_TRUE(box->isVisible());
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Rejected);
    EXPECT_EQ(db::SystemDef().DataPath, before);
}

TEST_F(DataSentakuBoxTest, ClosingWritesTheSystemDefinition) {
    // Cancelled with a previous dataset that no longer holds a database:
    // the dialog closes, DataPath stays, and the definition is written.
    const std::string gone = (Folder() / "gone").string();
    // The folder is named but not created, so closing finds no database in it.
    db::SystemDef().DataPath = gone;
    auto box = Open();
    // Cleared after opening, so the single message checked below comes from closing.
    messages_.shown.clear();
    box->EscClick();
    EXPECT_EQ(box->result(), QDialog::Rejected);
    EXPECT_EQ(db::SystemDef().DataPath, gone);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "このフォルダには財務データがありません。\r");
    // Read over a separate connection, so the row shows the new folder only if the dialog's change
    // was committed.
    const auto rows = QuerySystem("SELECT DATADIR FROM SYSDEF WHERE OPCODE=" + std::to_string(kOperatorCode));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(0), gone);
}

TEST_F(DataSentakuBoxTest, TypedCodeMovesToItsRow) {
    // clang-format off
    const char* rows[] = {
        "(201, 10000, '/x/0201', 'い', 1, 9, 'K100')",
        "(202, 10000, '/x/0202', 'ろ', 1, 9, 'K200')",
        "(203, 10000, '/x/0203', 'は', 1, 9, 'K210')",
    };
    // clang-format on
    for (const char* row : rows) {
        ExecSystem(std::string("INSERT INTO DATALIST (REC, GROUPID, PASNAME, ENTTEXT, DATATYPE, VER_MAJOR, "
                               "DATACODE) VALUES ") +
                   row);
    }
    auto box = Open();
    const auto recAt = [&] {
        const TDataListRec* rec = box->Model()->RecAt(box->Grid()->currentIndex());
        return rec != nullptr ? rec->REC : -1;
    };
    QTest::keyClicks(box->Grid(), QStringLiteral("k2"));
    EXPECT_EQ(recAt(), 202);
    QTest::keyClicks(box->Grid(), QStringLiteral("1"));
    EXPECT_EQ(recAt(), 203);
}

}  // namespace
}  // namespace rendo::datasel::testing
