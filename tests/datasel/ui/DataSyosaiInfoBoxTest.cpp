// ctest-labels: gui db
// The details dialog of a data-list entry: the values of a sample dataset,
// the empty-name question, the 40-byte name, the read-only form and the keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "datasel/DataInfomation.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/ui/DataSyosaiInfoBox.h"
#include "datasel/DataselFixture.h"
#include "support/ScriptedMessages.h"
#include "platform/SjisText.h"

namespace rendo::datasel::ui {
namespace {

using datasel::testing::DataselFixture;
using rendo::testkit::TScriptedMessages;

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString LabelText(const QDialog& d, const char* name) {
    const auto* l = d.findChild<QLabel*>(QString::fromLatin1(name));
    // A wrong object name shows up in the failed comparison as text and not as a crash on a null
    // pointer.
    return l != nullptr ? l->text() : QStringLiteral("<no label %1>").arg(QString::fromLatin1(name));
}

// Types each character as a key press carrying its text, as a keyboard
// with Japanese input committed character by character does.
void Type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// The input method committing a converted word at once.
void Commit(QWidget* w, const QString& text) {
    // The whole word arrives in one event and not as key presses, so a length limit has to hold on
    // this way in as well as on the one Type uses.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// For the test that reads real databases; the tests further down use made-up content and need
// neither books nor a data module.
class DataSyosaiInfoBoxOnSample : public DataselFixture {};

TEST_F(DataSyosaiInfoBoxOnSample, ShowsTheDatasetsInformation) {
    ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    // Three journal entries, and the dataset opened and closed once as this
    // program does, which describes it in its information file.
    for (int rec = 1; rec <= 3; ++rec) ExecCompany("INSERT INTO SIWAKE (REC) VALUES (" + std::to_string(rec) + ")");
    ASSERT_TRUE(dm_->fnAccDatConnected("", DataFolder(0), true));
    dm_->AccDatDisconnect(DataFolder(0), true, false);
    TDataListRec entry;
    entry.PASNAME = DataFolder(0);
    ASSERT_TRUE(TDataSentakuListCtl(*dm_).GetDataListRecord(TDataSentakuListCtl::TFind::ByPath, entry, true));
    TSyosaiSource source = LoadSyosaiSource(*dm_, entry);
    ASSERT_TRUE(source.Info.has_value());
    TDataInfomationRec info = *source.Info;
    ASSERT_FALSE(info.SHOUGOU.empty());
    EXPECT_EQ(source.OperatorCode, datasel::testing::kOperatorCode);
    EXPECT_EQ(source.Folder, DataFolder(0));

    TDataSyosaiInfoBox box(BuildSyosaiContent(source));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("データの詳細情報"));
    EXPECT_EQ(LabelText(box, "lblShougou"), Q(info.SHOUGOU));
    EXPECT_EQ(LabelText(box, "lblCode"), Q(info.CODE.empty() ? "設定なし" : info.CODE));
    EXPECT_EQ(LabelText(box, "lblDataKbn"), Q(DataKindText(info.DATAKBN, info.CODEKBN)));
    EXPECT_NE(LabelText(box, "lblDataKbn"), QStringLiteral("設定なし"));
    EXPECT_EQ(LabelText(box, "lblNendo"), QStringLiteral("%1期").arg(info.NENDO));
    EXPECT_EQ(LabelText(box, "lblKikan"), Q(info.KISHU + " ～ " + info.KIMATU));
    // The journal entries the books hold, and the folder as it is spelled.
    const std::string entries = QueryCompany("SELECT COUNT(*) FROM SIWAKE").at(0).at(0);
    ASSERT_EQ(entries, "3");
    EXPECT_EQ(LabelText(box, "lblSiwake"), Q(entries + "件"));
    EXPECT_EQ(LabelText(box, "lblDataStatus"), QStringLiteral("－"));
    EXPECT_EQ(box.findChild<QPlainTextEdit*>(QStringLiteral("memDataFolder"))->toPlainText(), Q(DataFolder(0)));
    EXPECT_EQ(box.ListNameEdit()->text(), Q(source.Entry.ENTTEXT.empty() ? info.SHOUGOU : source.Entry.ENTTEXT));
    EXPECT_TRUE(box.ListNameEdit()->isEnabled());
    EXPECT_FALSE(box.StatusClearBox()->isVisible());
    EXPECT_TRUE(box.OkButton()->isVisible());
    EXPECT_EQ(box.FunctionKey(7)->text(), QStringLiteral("F7:再構築"));
    // The clear box appears once the dataset is left "in use" by this operator.
    ASSERT_NO_THROW(TDataInfomation(*dm_).SetDataStatus(DataFolder(0), kStatusInUse));
    source = LoadSyosaiSource(*dm_, entry);
    TDataSyosaiInfoBox inUse(BuildSyosaiContent(source));
    inUse.show();
    EXPECT_TRUE(inUse.StatusClearBox()->isVisible());
    EXPECT_EQ(LabelText(inUse, "lblDataStatus"), QStringLiteral("使用中"));

    // A folder without its database: nothing is read, nothing can be done.
    entry.LocalPath = (Folder() / "gone").string();
    const TSyosaiSource gone = LoadSyosaiSource(*dm_, entry);
    EXPECT_FALSE(gone.Info.has_value());
    EXPECT_FALSE(BuildSyosaiContent(gone).OkVisible);
}

// Content for a free dataset that may be edited. The folder is just a text here, and the list name
// differs from the company name so that a test can tell which one it got.
TSyosaiContent EditableContent() {
    TSyosaiSource s;
    s.Folder = "/books/data/0001";
    s.Entry.ENTTEXT = "見本";
    s.Entry.SHOUGOU = "株式会社見本商事";
    TDataInfomationRec i;
    i.SHOUGOU = "株式会社見本商事";
    s.Info = i;
    return BuildSyosaiContent(s);
}

TEST(DataSyosaiInfoBox, EmptyNameAsksAndYesFillsTheCompanyName) {
    TScriptedMessages yes(db::MsgAnswer::Yes);
    TDataSyosaiInfoBox box(EditableContent(), nullptr, &yes);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.ListNameEdit()->setText(QStringLiteral("　 "));
    QTest::mouseClick(box.OkButton(), Qt::LeftButton);
    ASSERT_EQ(yes.shown.size(), 1u);
    EXPECT_EQ(yes.shown[0].Text, "データリスト名が入力されていません。会社名を設定しますか？");
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.ListNameEdit()->text(), QStringLiteral("株式会社見本商事"));
    box.UpdateLockBox()->setChecked(true);
    QTest::mouseClick(box.OkButton(), Qt::LeftButton);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(box.Result().ListName, "株式会社見本商事");
    EXPECT_TRUE(box.Result().UpdateLock);
    EXPECT_FALSE(box.Result().ClearState);

    TScriptedMessages no(db::MsgAnswer::No);
    TDataSyosaiInfoBox kept(EditableContent(), nullptr, &no);
    kept.show();
    kept.ListNameEdit()->clear();
    QTest::mouseClick(kept.OkButton(), Qt::LeftButton);
    EXPECT_EQ(no.shown.size(), 1u);
    EXPECT_TRUE(kept.isVisible());
    EXPECT_EQ(kept.ListNameEdit()->text(), QString());
}

TEST(DataSyosaiInfoBox, FortyByteNameCannotGrow) {
    TDataSyosaiInfoBox box(EditableContent());
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The limit counts Shift_JIS bytes and not characters: a kana takes two, an ASCII letter or
    // half-width katakana one. The 17 kana committed first make 34.
    QLineEdit* edit = box.ListNameEdit();
    edit->clear();
    edit->setFocus();
    Commit(edit, QStringLiteral("あいうえおかきくけこさしすせそたち"));  // 34 bytes
    Type(edit, QStringLiteral("つて"));                                  // 38
    QTest::keyClicks(edit, QStringLiteral("a"));                         // 39
    Type(edit, QStringLiteral("と"));                                    // would be 41
    Commit(edit, QStringLiteral("と"));
    // At 39 bytes a two-byte character does not fit by either way in; it is refused whole, and
    // what was there stays unchanged.
    EXPECT_EQ(edit->text(), QStringLiteral("あいうえおかきくけこさしすせそたちつてa"));
    Type(edit, QStringLiteral("ｱ"));  // half-width: 40
    QTest::keyClicks(edit, QStringLiteral("b"));
    // The half-width character filled the last byte, so even a one-byte letter is now refused.
    EXPECT_EQ(edit->text(), QStringLiteral("あいうえおかきくけこさしすせそたちつてaｱ"));
    EXPECT_EQ(platform::LengthB(edit->text().toStdString()), 40);
    // Room again after a deletion.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // The two deletions remove the half-width character and the "a", which brings the name back to
    // 38 bytes; one more kana makes exactly 40.
    QTest::keyClick(edit, Qt::Key_Backspace);
    Type(edit, QStringLiteral("と"));
    EXPECT_EQ(edit->text(), QStringLiteral("あいうえおかきくけこさしすせそたちつてと"));
}

TEST(DataSyosaiInfoBox, ReadOnlyWorkingCopyHidesOkAndLocksTheFields) {
    TSyosaiSource s;
    s.Folder = "/books/data/0002";
    s.Entry.ENTTEXT = "共有";
    s.Entry.SHOUGOU = "共有商事";
    s.Entry.NETDRIVE = 1;  // working copy not taken out
    // An empty record still counts as information that was read, so the locked form comes from
    // NETDRIVE and not from a dataset that could not be opened.
    s.Info = TDataInfomationRec{};
    TDataSyosaiInfoBox box(BuildSyosaiContent(s));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_FALSE(box.ListNameEdit()->isEnabled());
    EXPECT_FALSE(box.UpdateLockBox()->isEnabled());
    EXPECT_FALSE(box.OkButton()->isVisible());
    EXPECT_TRUE(box.FunctionKey(7)->text().isEmpty());
    // Esc closes it without a result.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_EQ(box.result(), QDialog::Rejected);
}

// The function-key row: F1 ... F7 by those names, none taking the focus,
// all without a function until a rebuild is given to F7; their keys do not
// close the dialog.
TEST(DataSyosaiInfoBox, FunctionKeyRowIsF1ToF7) {
    TDataSyosaiInfoBox box(EditableContent());
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    for (int n = 1; n <= 7; ++n) {
        QPushButton* b = box.FunctionKey(n);
        EXPECT_EQ(b->objectName(), QStringLiteral("F%1").arg(n));
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(b->isEnabled());
        QTest::keyClick(&box, static_cast<Qt::Key>(Qt::Key_F1 + n - 1));
    }
    EXPECT_TRUE(box.isVisible());
    EXPECT_FALSE(box.Rebuilt());
}

TEST(DataSyosaiInfoBox, F7RunsTheRebuildWhenOneIsGiven) {
    TDataSyosaiInfoBox box(EditableContent());
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // Until a rebuild is given there is nothing for F7 to run, and the key stays disabled.
    EXPECT_FALSE(box.FunctionKey(7)->isEnabled());
    int runs = 0;
    box.SetRebuild([&] {
        ++runs;
        // Returning true reports success, which Rebuilt() then passes on to the caller of the
        // dialog.
        return true;
    });
    QTest::keyClick(&box, Qt::Key_F7);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(box.Rebuilt());
}

}  // namespace
}  // namespace rendo::datasel::ui
