// The window's message boxes: icon and buttons as each message states, the
// product line's captions, "\r" as the line break, the detail block, and
// the answer of the button pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>

#include "app/ui/BusyCursor.h"
#include "app/ui/Look.h"
#include "app/ui/QtMessageService.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessages.h"

namespace rendo::ui {
namespace {

using db::MsgAnswer;
using db::MsgButtons;
using db::MsgIcon;

// Joins the button captions in sorted order, because the order of buttons() is not what is tested.
// The sort goes by character code: "OK" comes before the Japanese captions, and hiragana before
// katakana, so YesNoCancel gives "いいえ(&N)|はい(&Y)|キャンセル".
QString Captions(const QMessageBox& box) {
    QStringList out;
    for (QAbstractButton* b : box.buttons()) out << b->text();
    out.sort();
    return out.join(QLatin1Char('|'));
}

struct BoxCase {
    MsgIcon icon;
    MsgButtons buttons;
    QMessageBox::Icon qtIcon;
    const char* captions;  // sorted
    const char* defaultCaption;
    const char* escapeCaption;
};

// Each row fixes one pairing of icon and button set. A box with a single button must offer it as
// default and as escape too, and YesNoDefaultNo differs from YesNo only in its default button.
TEST(QtMessageServiceTest, IconsAndButtonsAsStated) {
    const BoxCase cases[] = {
        {MsgIcon::Information, MsgButtons::Ok, QMessageBox::Information, "OK", "OK", "OK"},
        {MsgIcon::Error, MsgButtons::Ok, QMessageBox::Critical, "OK", "OK", "OK"},
        {MsgIcon::Warning, MsgButtons::Ok, QMessageBox::Warning, "OK", "OK", "OK"},
        {MsgIcon::Error, MsgButtons::Yes, QMessageBox::Critical, "はい(&Y)", "はい(&Y)", "はい(&Y)"},
        {MsgIcon::Question, MsgButtons::OkCancel, QMessageBox::Question, "OK|キャンセル", "OK", "キャンセル"},
        {MsgIcon::Information, MsgButtons::YesNo, QMessageBox::Information, "いいえ(&N)|はい(&Y)", "はい(&Y)",
         "いいえ(&N)"},
        {MsgIcon::Warning, MsgButtons::YesNoDefaultNo, QMessageBox::Warning, "いいえ(&N)|はい(&Y)", "いいえ(&N)",
         "いいえ(&N)"},
        {MsgIcon::None, MsgButtons::YesNoCancel, QMessageBox::NoIcon, "いいえ(&N)|はい(&Y)|キャンセル", "はい(&Y)",
         "キャンセル"},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.captions);
        const auto box = BuildMessageBox("本文", c.icon, c.buttons, {}, nullptr);
        EXPECT_EQ(box->icon(), c.qtIcon);
        EXPECT_EQ(Captions(*box), QString::fromUtf8(c.captions));
        // The pointer is dereferenced on the next line, so a missing default button has to end the
        // test here; the remaining rows are then not run.
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8(c.defaultCaption));
        ASSERT_NE(box->escapeButton(), nullptr);
        EXPECT_EQ(box->escapeButton()->text(), QString::fromUtf8(c.escapeCaption));
    }
}

// Each kind of break is traced once: the lone "\r" before 理由 becomes "\n", the "\r\n" after it
// becomes one "\n" and not two, and the "\r" at the very end is dropped.
TEST(QtMessageServiceTest, LineBreaksAndDetail) {
    const auto box = BuildMessageBox("中間ファイルの作成に失敗しました。\r理由\r\n二行目\r", MsgIcon::Error,
                                     MsgButtons::Ok, "共有データパス: \\\\srv\\data", nullptr);
    EXPECT_EQ(box->text(), "中間ファイルの作成に失敗しました。\n理由\n二行目");
    EXPECT_EQ(box->informativeText(), "共有データパス: \\\\srv\\data");
    // With Qt's automatic format a text that looks like markup would be rendered as such; plain
    // text shows it as written.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(BuildMessageBox("本文", MsgIcon::Error, MsgButtons::Ok, {}, nullptr)->informativeText(), "");
}

// Shows a question through the service and presses a key in the box once
// it is up.
MsgAnswer AnswerWithKey(MsgButtons buttons, int key) {
    rendo::testkit::WhenShown<QMessageBox>(
        [key](QMessageBox& box) { QTest::keyClick(&box, static_cast<Qt::Key>(key)); });
    TQtMessageService service;
    return service.Show("よろしいですか？", MsgIcon::Information, buttons);
}

// Covers the keyboard for each button set: Return takes the default button and Escape the escape
// button, which for a lone OK is that same OK. N is sent without Alt and must still pick いいえ(&N).
TEST(QtMessageServiceTest, AnswerOfTheKeyPressed) {
    struct KeyCase {
        MsgButtons buttons;
        int key;
        MsgAnswer answer;
    };
    const KeyCase cases[] = {
        {MsgButtons::YesNo, Qt::Key_Return, MsgAnswer::Yes},
        {MsgButtons::YesNo, Qt::Key_Escape, MsgAnswer::No},
        {MsgButtons::YesNo, Qt::Key_N, MsgAnswer::No},
        {MsgButtons::OkCancel, Qt::Key_Escape, MsgAnswer::Cancel},
        {MsgButtons::OkCancel, Qt::Key_Return, MsgAnswer::Ok},
        {MsgButtons::Ok, Qt::Key_Escape, MsgAnswer::Ok},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(AnswerWithKey(c.buttons, c.key), c.answer);
    }
}

TEST(QtMessageServiceTest, AnswersWhileTheOwnerIsDisabled) {
    // As when an export error is reported with the progress window up.
    QWidget owner;
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    owner.setEnabled(false);
    bool boxEnabled = false;
    // A disabled box would wait forever: the failed check closes it.
    rendo::testkit::WhenShown<QMessageBox>([&boxEnabled](QMessageBox& box) {
        boxEnabled = box.isEnabled();
        ASSERT_TRUE(boxEnabled);
        for (QAbstractButton* b : box.buttons()) {
            if (b->text() == QString::fromUtf8(kButtonNo)) b->click();
        }
    });
    TQtMessageService service(&owner);
    EXPECT_EQ(service.Show("中止しますか？", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
    EXPECT_TRUE(boxEnabled);
}

// The list message box: heading, the main text in red with "\r" as its
// break, the lines in order, one OK that closes it; the default form of
// the message service gives the same as one warning with a detail block.
TEST(QtMessageServiceTest, ListMessageBoxShowsHeadingRedTextAndLines) {
    const std::vector<std::string> lines = {"【データフォルダ】", "　/d/0001", "", "【オペレータ】", "　10"};
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    const auto box = BuildListMessageBox("選択データの状態", "一行目\r二行目", lines, &owner);
    box->show();
    EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("heading"))->text(), QStringLiteral("選択データの状態"));
    const QLabel* text = box->findChild<QLabel*>(QStringLiteral("text"));
    EXPECT_EQ(text->text(), QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(Qt::red));
    const QListWidget* list = box->findChild<QListWidget*>(QStringLiteral("lines"));
    ASSERT_EQ(list->count(), static_cast<int>(lines.size()));
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->item(i)->text().toStdString(), lines[static_cast<std::size_t>(i)]);
    }
    const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("OK"));
    // Centred on its owner (up to the window frame's width).
    EXPECT_LE((box->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 8);
    buttons[0]->click();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Accepted);

    rendo::testkit::TScriptedMessages recorder;
    recorder.ShowList("見出し", "本文", {"a", "", "b"});
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].Text, "本文");
    EXPECT_EQ(recorder.shown[0].Detail, "見出し\ra\r\rb");
    EXPECT_EQ(recorder.shown[0].Icon, MsgIcon::Warning);
    EXPECT_EQ(recorder.shown[0].Buttons, MsgButtons::Ok);
}

// A box shown during a long step has the arrow, and the hourglass comes
// back once it is answered.
TEST(QtMessageServiceTest, ABoxDuringABusyStepHasTheArrow) {
    TQtMessageService service;
    const TBusyCursor busy;
    std::optional<Qt::CursorShape> during;
    rendo::testkit::WhenShown<QMessageBox>([&during](QMessageBox& box) {
        if (QApplication::overrideCursor() != nullptr) during = QApplication::overrideCursor()->shape();
        box.defaultButton()->click();
    });
    service.Show("本文", MsgIcon::Information, MsgButtons::Ok);
    EXPECT_EQ(during, Qt::ArrowCursor);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

// The boxes carry the application's title; it is given to Qt as the
// application's name, which Qt does not append to the windows' captions as
// it does a display name.
TEST(QtMessageServiceTest, TheTitleNamesTheBoxesAndIsNoDisplayName) {
    const QString before = QCoreApplication::applicationName();
    SetApplicationTitle(*qApp, QStringLiteral("連動ﾃﾞｰﾀの作成"));
    const auto box = BuildMessageBox("本文", MsgIcon::Information, MsgButtons::Ok, {}, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("連動ﾃﾞｰﾀの作成"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("連動ﾃﾞｰﾀの作成"));
    QCoreApplication::setApplicationName(before);
}

// Every line of a box is shown whole, as the message breaks it or where a
// Japanese reader breaks a long one: never inside a word ("下さ|い。"),
// never between a word and its amount ("差額 10,754,331").
TEST(QtMessageServiceTest, LinesBreakWhereAJapaneseReaderBreaksThem) {
    const std::string damage =
        "データ検証の結果、このデータは破損している恐れがあります。\r"
        "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。\r"
        "ご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。";
    const std::string tieOut =
        "中間ファイルの検算で一致しない金額があります。\r"
        "貸借対照表の貸借: 資産合計 184,571,325 ／ 負債合計＋純資産合計 173,816,994（負債合計 55,926,215、"
        "純資産合計 117,890,779）　差額 10,754,331\r\rこのまま中間ファイルを作成しますか？";
    struct Case {
        std::string text;
        std::vector<QString> whole;  // pieces that must stay on one line
    };
    const Case cases[] = {
        {damage, {QStringLiteral("戻して下さい。"), QStringLiteral("ご連絡下さい。")}},
        {tieOut,
         {QStringLiteral("差額 10,754,331"), QStringLiteral("資産合計 184,571,325"),
          QStringLiteral("純資産合計 117,890,779")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto box = BuildMessageBox(c.text, MsgIcon::Warning, MsgButtons::Ok, {}, nullptr);
        box->show();
        QApplication::processEvents();
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const QFontMetrics fm(label->font());
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            EXPECT_LE(fm.horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
        }
        for (const QString& piece : c.whole) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(piece); }))
                << piece.toStdString() << " is cut: " << label->text().toStdString();
        }
        // Nothing is lost or added but the breaks.
        QString joined = lines.join(QString());
        joined.remove(QLatin1Char(' ')).remove(QChar(0x3000));
        QString original = MessageText(c.text).trimmed();
        original.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')).remove(QChar(0x3000));
        EXPECT_EQ(joined, original);
        box->hide();
    }
}

}  // namespace
}  // namespace rendo::ui
