// The wizard's equity, output and summary pages on the sample books: what
// they show, the edits the user makes in them and the checks on Next and
// on the finish, through the shell's road.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QAbstractProxyModel>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <chrono>
#include <csignal>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <unistd.h>
#include <set>

#include "app/ExportFixture.h"
#include "PageFixture.h"
#include "support/ModalAnswer.h"
#include "app/AppMessages.h"
#include "app/GroupExport.h"
#include "app/TextFormat.h"
#include "app/ui/pages/EquityPage.h"
#include "app/ui/pages/JiyuuSentakuDialog.h"
#include "app/ui/pages/OutputPage.h"
#include "app/ui/pages/PreviewWindow.h"
#include "app/ui/pages/SummaryPage.h"
#include "fileview/FileView.h"
#include "corptax/EquityTargets.h"
#include "corptax/TieOut.h"
#include "db/SaveLocation.h"
#include "app/ui/WizardTermination.h"
#include "datasel/DataListRec.h"
#include "TestChild.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/OsCalls.h"
#include "platform/TerminationSignals.h"

namespace rendo::ui::testing {
namespace {

namespace fs = std::filesystem;
using app::TEquityList;

// An invalid QVariant turns into an empty string, so a cell without data reads as "" and the
// emptiness checks below cover it too.
std::string Utf8(const QVariant& v) { return v.toString().toStdString(); }

// Runs `act` on the choice dialog once it is shown modally.
void OnDialog(const std::function<void(TJiyuuSentakuDialog&)>& act) { rendo::testkit::WhenShown<TJiyuuSentakuDialog>(act); }

// Each test builds its pages directly on the shell, without the wizard's form, and calls Enter and
// Leave by hand where the wizard would change pages. Leave returning false stands for Next being
// refused.
class WizardPages : public PageFixture {
protected:
    // A reference to the shell's own statement, looked up on each call: a test can change it
    // before a page is entered and read what the page stored in it afterwards.
    corptax::THojinZeiKabunusiSihonHendouKeisansyo& Statement() { return *shell_->Export->EquityStatement; }
};

TEST_F(WizardPages, EquityPageShowsTheCorporationsGroupsAndReasonsWithTheirAssignments) {
    TEquityPage page(*shell_);
    page.Enter();
    EXPECT_TRUE(page.SakuseiCheck()->isEnabled());
    EXPECT_TRUE(page.SakuseiCheck()->isChecked());
    // The page is not shown in this test, so isVisible would be false whatever the page decided.
    // isHidden reads the widget's own flag and works without a window.
    EXPECT_TRUE(page.Notice()->isHidden());

    // The reasons as the dataset holds them, in their order.
    const auto reasons =
        app::testing::RunSql(road_.Dataset(tools::kSampleCorporation) + "/xracc.fdb",
                             "SELECT JIYUU FROM KES_HENDOUKEISAN WHERE JIYUU<>'' ORDER BY SORTKEY", false);
    const QAbstractItemModel* jiyuu = page.Grid(TEquityList::Jiyuu)->model();
    ASSERT_FALSE(reasons.empty());
    ASSERT_EQ(jiyuu->rowCount(), static_cast<int>(reasons.size()));
    // Column 0 holds the name and column 1 the assignment. The query selects one column, so row r
    // must equal reasons[r][0]; the row counts are asserted equal first, which keeps that index in
    // range.
    for (int r = 0; r < jiyuu->rowCount(); ++r) EXPECT_EQ(Utf8(jiyuu->index(r, 0).data()), reasons[r][0]);

    const QAbstractItemModel* kamoku = page.Grid(TEquityList::Kamoku)->model();
    ASSERT_EQ(kamoku->rowCount(), static_cast<int>(Statement().Kamoku.size()));
    ASSERT_GT(kamoku->rowCount(), 0);
    EXPECT_EQ(Utf8(kamoku->headerData(0, Qt::Horizontal)), shell_->Export->ProgramName + "　印刷名称");
    EXPECT_EQ(Utf8(jiyuu->headerData(1, Qt::Horizontal)), "法人税のミラトス　使用できる変動事由");
    // Every row starts assigned: by name or to "not assigned".
    for (const auto* grid : {kamoku, jiyuu}) {
        // A row that is "not assigned" still shows a text for it, so an empty cell means something
        // else: a row emptied with Delete, which Next refuses.
        for (int r = 0; r < grid->rowCount(); ++r) {
            SCOPED_TRACE(Utf8(grid->index(r, 0).data()));
            EXPECT_FALSE(Utf8(grid->index(r, 1).data()).empty());
        }
    }
    const auto& k = Statement().Kamoku;
    // The group is searched by name because its row depends on the books. Name and index are
    // stored separately and have to agree, so one item must carry both the assigned name and 62.
    const bool retained = std::any_of(k.begin(), k.end(), [](const auto& i) {
        return i.Name == "繰越利益剰余金" && i.WariateName == "繰越利益剰余金" && i.WariateIndex == 62;
    });
    EXPECT_TRUE(retained) << "the retained earnings group is assigned by its name";
}

TEST_F(WizardPages, MedicalCorporationSeesOnlyTheNoticeAndLeavesWithoutAssignments) {
    Walk(tools::kSampleMedical);
    TEquityPage page(*shell_);
    page.Enter();
    EXPECT_FALSE(page.Notice()->isHidden());
    EXPECT_FALSE(page.SakuseiCheck()->isEnabled());
    EXPECT_FALSE(page.SakuseiCheck()->isChecked());
    // isVisibleTo asks whether the grid would appear if the page were shown, which gives an answer
    // here although the page itself is never shown.
    EXPECT_FALSE(page.Grid(TEquityList::Kamoku)->isVisibleTo(&page));
    EXPECT_TRUE(page.Leave());
    EXPECT_TRUE(messages_.shown.empty());
    // 0 is also what Leave stores when the user clears the check box, so both ways of going
    // without the statement end in the same value.
    EXPECT_EQ(Statement().SakuseiKubun, 0);
}

TEST_F(WizardPages, DoubleClickOpensTheDialogOnTheCurrentAssignmentAndOkStoresTheChoice) {
    TEquityPage page(*shell_);
    page.show();
    page.Enter();
    QTableView* grid = page.Grid(TEquityList::Kamoku);
    const std::string before = Statement().Kamoku[0].WariateName;
    std::string preselected, caption;
    OnDialog([&](TJiyuuSentakuDialog& d) {
        caption = d.windowTitle().toStdString();
        if (QTreeWidgetItem* current = d.List()->currentItem()) preselected = current->text(0).toStdString();
        const QList<QTreeWidgetItem*> found = d.List()->findItems(QStringLiteral("任意積立金"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        d.List()->setCurrentItem(found.front());
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    // A double click as the platform delivers it: a click, then the second
    // press reported as a double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(caption, "使用できる勘定科目");
    EXPECT_EQ(preselected, before);
    EXPECT_EQ(Statement().Kamoku[0].WariateName, "任意積立金");
    EXPECT_EQ(Statement().Kamoku[0].WariateIndex, 60);
    EXPECT_EQ(Utf8(grid->model()->index(0, 1).data()), "任意積立金");
}

TEST_F(WizardPages, OkWithNothingChosenAsksAndLeavesTheRowAsItWas) {
    TEquityPage page(*shell_);
    page.show();
    page.Enter();
    const std::string before = Statement().Jiyuu[0].WariateName;
    bool stayedAfterNo = false;
    messages_.answers = {db::MsgAnswer::No, db::MsgAnswer::Yes};
    OnDialog([&](TJiyuuSentakuDialog& d) {
        d.List()->clearSelection();
        d.Confirm();  // answered No: the dialog stays
        stayedAfterNo = d.isVisible();
        d.Confirm();  // answered Yes: closed without a choice
    });
    page.Choose(TEquityList::Jiyuu, 0);
    EXPECT_TRUE(stayedAfterNo);
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[0].Text, "変動事由が選択されていません。\r画面を閉じてもよろしいですか？\r");
    EXPECT_EQ(Statement().Jiyuu[0].WariateName, before);
}

TEST_F(WizardPages, ABlankPrintedNameAsksFirstAndNoOpensNoDialog) {
    Statement().Jiyuu[0].Name = "　 ";
    TEquityPage page(*shell_);
    page.show();
    page.Enter();
    struct Case {
        db::MsgAnswer answer;
        bool opens;
    };
    for (const Case c : {Case{db::MsgAnswer::No, false}, Case{db::MsgAnswer::Yes, true}}) {
        SCOPED_TRACE(c.opens);
        messages_.shown.clear();
        messages_.answers = {c.answer};
        bool opened = false;
        if (c.opens)
            rendo::testkit::WhenShown<TJiyuuSentakuDialog>([](TJiyuuSentakuDialog& d) { d.close(); }, &opened);
        else
            rendo::testkit::NoModalShown();
        page.Choose(TEquityList::Jiyuu, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(opened, c.opens);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].Text, std::string(app::msg::kBlankPrintedName));
    }
}

TEST_F(WizardPages, DeleteEmptiesARowAndNextStopsThereWithItsName) {
    TEquityPage page(*shell_);
    page.show();
    page.Enter();
    QTableView* grid = page.Grid(TEquityList::Jiyuu);
    // The last row is emptied while those before it keep their assignments, so Leave has to check
    // the list to its end to find it.
    const int last = grid->model()->rowCount() - 1;
    grid->setCurrentIndex(grid->model()->index(last, 0));
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(Utf8(grid->model()->index(last, 1).data()), "");
    // -1 marks a row without an assignment, together with the empty text in column 1. This differs
    // from the "not assigned" entry, which is a choice with a text of its own.
    EXPECT_EQ(Statement().Jiyuu[static_cast<std::size_t>(last)].WariateIndex, -1);

    EXPECT_FALSE(page.Leave());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].Icon, db::MsgIcon::Warning);
    EXPECT_EQ(messages_.shown[0].Text, "[変動事由]リストで\"" + Statement().Jiyuu[static_cast<std::size_t>(last)].Name +
                                           "\"の割り当てが行われていません。\r\r"
                                           "全ての項目を割り当ててから[次へ]をｸﾘｯｸしてください。\r");
    // Without the statement nothing needs an assignment.
    page.SakuseiCheck()->setChecked(false);
    EXPECT_FALSE(page.Grid(TEquityList::Kamoku)->isEnabled());
    EXPECT_TRUE(page.Leave());
    EXPECT_EQ(Statement().SakuseiKubun, 0);
}

TEST_F(WizardPages, OutputPageRefusesWhatCannotTakeTheFile) {
    TOutputPage page(*shell_, choices_);
    page.Enter();
    const fs::path docs = road_.Documents();
    fs::create_directory(docs / "folder.xml");
    struct Case {
        std::string file;
        std::string message;  // the start of the one message shown
    };
    const Case cases[] = {
        {"", std::string(app::msg::kNoExportFile)},
        {(docs / "").string(), std::string(app::msg::kNoExportFile)},
        // "/rc.xml" here, C:\rc.xml on Windows.
        {db::SystemDriveRoot() + "rc.xml", app::FillFields(app::msg::kSystemDriveRoot, {db::SystemDriveRoot()})},
        {(docs / "missing" / "rc.xml").string(), std::string(app::msg::kOutputFolderMissing)},
        {(docs / "folder.xml").string(), std::string(app::msg::kOutputNotReplaceable)},
        {road_.Dataset(tools::kSampleCorporation) + "/xracc.fdb", std::string(app::msg::kOutputIsFileOfTheRun)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        messages_.shown.clear();
        page.FileBox()->setText(QString::fromStdString(c.file));
        EXPECT_FALSE(page.Leave());
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].Text.substr(0, c.message.size()), c.message);
    }
}

// A folder that refuses every write (an immutable one: the tests run as the
// superuser, whom file modes do not stop) is refused by the page with its
// name, before anything is written.
TEST_F(WizardPages, OutputPageRefusesAFolderItCannotWriteIn) {
    TOutputPage page(*shell_, choices_);
    page.Enter();
    const fs::path folder = road_.Documents() / "locked";
    fs::create_directory(folder);
    bool left = true;
    {
        const app::testing::ImmutableFile immutable(folder);
        // Windows has no immutable folder; an access list that denies
        // writing would stand for one, and Wine enforces none.
        if (!immutable.Set()) GTEST_SKIP() << "no folder here refuses this process a write: " << folder;
        // It really refuses one.
        ASSERT_FALSE(std::ofstream(folder / "probe.xml").is_open());
        messages_.shown.clear();
        page.FileBox()->setText(QString::fromStdString((folder / "rc.xml").string()));
        left = page.Leave();
    }
    EXPECT_FALSE(left);
    ASSERT_EQ(messages_.shown.size(), 1u) << ::testing::PrintToString(Texts());
    EXPECT_EQ(messages_.shown[0].Icon, db::MsgIcon::Error);
    EXPECT_EQ(messages_.shown[0].Text, app::msg::kOutputFolderReadOnly);
    EXPECT_EQ(messages_.shown[0].Detail, platform::Utf8FromPath(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(WizardPages, OutputPageTakesABareNameIntoTheDocumentsFolder) {
    TOutputPage page(*shell_, choices_);
    page.Enter();
    page.FileBox()->setText(QStringLiteral("rc.xml"));
    // The last message explains a refusal when the assertion fails. The test for an empty list is
    // needed because back() on an empty vector is undefined.
    ASSERT_TRUE(page.Leave()) << (messages_.shown.empty() ? "" : messages_.shown.back().Text);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(shell_->Export->ExportFile, (road_.Documents() / "rc.xml").string());
    const auto& lines = shell_->SummaryLines;
    // Leave alone has put the full path into the summary, with one leading blank; the summary page
    // is not involved yet.
    EXPECT_NE(std::find(lines.begin(), lines.end(), " " + (road_.Documents() / "rc.xml").string()), lines.end());
}

// The save dialog's list speaks Japanese under any system locale (the
// tests run under LANG=C): its dates as "yyyy/MM/dd HH:mm", a folder's kind
// in words; it opens on the file the box proposes.
TEST_F(WizardPages, SaveDialogListsInJapaneseAndOpensOnTheProposedFile) {
    TOutputPage page(*shell_, choices_);
    page.Enter();
    const fs::path existing = road_.Documents() / "old.xml";
    app::testing::WriteFile(existing, "x");
    fs::create_directory(road_.Documents() / "sub");
    const auto d = page.BuildSaveDialog();
    // Qt names the dialog's files with "/", the box with the system's
    // separators.
    EXPECT_EQ(d->selectedFiles(), QStringList({QDir::fromNativeSeparators(page.FileBox()->text())}));
    EXPECT_TRUE(d->testOption(QFileDialog::DontConfirmOverwrite));
    d->show();
    QAbstractItemModel* list = d->proxyModel();
    ASSERT_NE(list, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(static_cast<QAbstractProxyModel*>(list)->sourceModel());
    ASSERT_NE(files, nullptr);
    const auto row = [&](const fs::path& p) {
        return static_cast<QAbstractProxyModel*>(list)->mapFromSource(files->index(QString::fromStdString(p.string())));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(existing).isValid() && row(road_.Documents() / "sub").isValid(); }, 5000));
    const QString date = list->index(row(existing).row(), 3, row(existing).parent()).data().toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}$")).match(date).hasMatch())
        << date.toStdString();
    const QModelIndex sub = row(road_.Documents() / "sub");
    EXPECT_EQ(list->index(sub.row(), 2, sub.parent()).data().toString(), QStringLiteral("ファイル フォルダー"));
}

// The page says which product the file is for.
TEST_F(WizardPages, OutputPageNamesTheTargetProduct) {
    TOutputPage page(*shell_, choices_);
    const auto* lead = page.findChild<QLabel*>(QStringLiteral("Label4a"));
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->text().toStdString(),
              "連動先となる『" + shell_->Export->TargetName + "』で使用する中間ファイルを指定します。");
}

// The box proposes this dataset's own file (the group run's name for it) in
// the folder last written to, not the last file itself, which may be
// another company's; a folder that is gone gives the documents folder.
TEST_F(WizardPages, OutputPageProposesTheDatasetsFileInTheFolderLastUsed) {
    const db::TACCINF& a = shell_->DataModule->AccInf;
    std::set<std::string> taken;
    const std::string name = app::GroupFileName(a.SCODE1.Text(), a.SHOUGOU.Text(), taken);
    const fs::path last = road_.Folder / "last";
    fs::create_directories(last);
    struct Case {
        std::string remembered;
        fs::path folder;
    };
    const Case cases[] = {
        {platform::Utf8FromPath(last / platform::PathFromUtf8("他社.xml")), last},
        {platform::Utf8FromPath(road_.Folder / "gone" / platform::PathFromUtf8("他社.xml")), road_.Documents()},
        {"", road_.Documents()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remembered);
        shell_->Export->ExportFile = c.remembered;
        TOutputPage page(*shell_, choices_);
        page.Enter();
        EXPECT_EQ(page.FileBox()->text().toStdString(),
                  platform::Utf8FromPath(c.folder / platform::PathFromUtf8(name)));
        // A name the user typed for this dataset stays when the page is
        // shown again.
        page.FileBox()->setText(QStringLiteral("自分の名前.xml"));
        page.Enter();
        EXPECT_EQ(page.FileBox()->text(), QStringLiteral("自分の名前.xml"));
    }
}

// A name typed without a folder or with a relative one is written in the
// documents folder, with ".xml" when it has no extension; the box then
// shows the file as written.
TEST_F(WizardPages, OutputPageTakesRelativeNamesInTheDocumentsFolderAndAddsTheExtension) {
    TOutputPage page(*shell_, choices_);
    page.Enter();
    fs::create_directories(road_.Documents() / "sub");
    struct Case {
        const char* typed;
        fs::path file;
    };
    const Case cases[] = {
        {"rc", road_.Documents() / "rc.xml"},
        {"sub/rc", road_.Documents() / "sub" / "rc.xml"},
        {"rc.XML", road_.Documents() / "rc.XML"},
        {"rc.txt", road_.Documents() / "rc.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        page.FileBox()->setText(QString::fromUtf8(c.typed));
        ASSERT_TRUE(page.Leave()) << (messages_.shown.empty() ? "" : messages_.shown.back().Text);
        EXPECT_EQ(shell_->Export->ExportFile, c.file.string());
        EXPECT_EQ(page.FileBox()->text().toStdString(), c.file.string());
    }
}

// A file already at the name is replaced without a question only when it
// bears this dataset's name; any other asks, and No keeps the page.
TEST_F(WizardPages, OutputPageAsksBeforeReplacingAFileNotWrittenForThisDataset) {
    TOutputPage page(*shell_, choices_);
    page.Enter();
    const fs::path own = page.FileBox()->text().toStdString();
    const fs::path other = road_.Documents() / "他社.xml";
    app::testing::WriteFile(own, "own");
    app::testing::WriteFile(other, "other");

    ASSERT_TRUE(page.Leave());
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().Text;

    page.FileBox()->setText(QString::fromStdString(other.string()));
    messages_.answers = {db::MsgAnswer::No};
    EXPECT_FALSE(page.Leave());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].Text, "中間ファイル「" + other.string() + "」は既に存在します。\r上書きしてもよろしいですか？");
    EXPECT_EQ(messages_.shown[0].Icon, db::MsgIcon::Question);
    messages_.shown.clear();
    messages_.answers = {db::MsgAnswer::Yes};
    EXPECT_TRUE(page.Leave());
    EXPECT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(shell_->Export->ExportFile, other.string());
    EXPECT_EQ(app::testing::ReadFile(other), "other");  // nothing written before the finish
}

// Alt with a letter is a mnemonic, not text: Alt+F (完了 on the last page)
// types nothing into the file name.
TEST_F(WizardPages, AltWithALetterTypesNothingIntoTheFileName) {
    TOutputPage page(*shell_, choices_);
    page.show();
    page.Enter();
    page.FileBox()->setText(QStringLiteral("rc.xml"));
    QTest::keyClick(page.FileBox(), Qt::Key_F, Qt::AltModifier);
    QTest::keyClick(page.FileBox(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(page.FileBox()->text(), QStringLiteral("rc.xml"));
    QTest::keyClick(page.FileBox(), Qt::Key_F);
    EXPECT_EQ(page.FileBox()->text(), QStringLiteral("rc.xmlf"));
}

// Tab and Shift+Tab leave the equity grids for the next control (the grid
// keeps no Tab of its own): the keyboard reaches every control in order.
TEST_F(WizardPages, TabLeavesTheEquityGrids) {
    TEquityPage page(*shell_);
    QLineEdit after;  // stands for the wizard's buttons after the page
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(&page);
    layout->addWidget(&after);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    page.Enter();
    QTableView* kamoku = page.Grid(TEquityList::Kamoku);
    QTableView* jiyuu = page.Grid(TEquityList::Jiyuu);
    kamoku->setFocus();
    QTest::keyClick(kamoku, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), jiyuu);
    QTest::keyClick(jiyuu, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &after);
    jiyuu->setFocus();
    QTest::keyClick(jiyuu, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), kamoku);
    QTest::keyClick(kamoku, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), page.SakuseiCheck());
    layout->removeWidget(&page);
    layout->removeWidget(&after);
    page.setParent(nullptr);
    after.setParent(nullptr);
}

// The choice dialog opens with a name selected: the current assignment, or
// the first name when the row has none; Enter takes it.
TEST(JiyuuSentakuDialogTest, OpensOnTheAssignmentOrTheFirstNameAndEnterTakesIt) {
    app::TEquityChoices c;
    c.Caption = "使用できる勘定科目";
    c.ColumnCaption = "勘定科目";
    c.Names = {"資本金", "資本準備金", "利益準備金"};
    c.NothingChosenQuestion = "勘定科目が選択されていません。\r画面を閉じてもよろしいですか？\r";
    struct Case {
        std::int32_t preselected;
        int selected;
    };
    for (const Case k : {Case{-1, 0}, Case{2, 2}}) {
        SCOPED_TRACE(k.preselected);
        c.Preselected = k.preselected;
        TJiyuuSentakuDialog d(nullptr, c);
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        const QList<QTreeWidgetItem*> selected = d.List()->selectedItems();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(d.List()->indexOfTopLevelItem(selected.front()), k.selected);
        QTest::keyClick(d.List(), Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.SelectedIndex(), k.selected);
    }
}

TEST_F(WizardPages, SaveDialogStartsInTheDocumentsFolderOnTheNamedFile) {
    TOutputPage page(*shell_, choices_);
    page.Enter();
    page.FileBox()->setText(QString());
    {
        const auto d = page.BuildSaveDialog();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("中間ﾌｧｲﾙの指定"));
        EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d->defaultSuffix(), QStringLiteral("xml"));
        EXPECT_EQ(d->nameFilters(),
                  QStringList({QStringLiteral("中間ﾌｧｲﾙ (*.xml *.XML)"), QStringLiteral("すべてのﾌｧｲﾙ (*)")}));
        EXPECT_EQ(fs::path(d->directory().absolutePath().toStdString()), road_.Documents());
    }
    const fs::path existing = road_.Documents() / "old.xml";
    app::testing::WriteFile(existing, "x");
    page.FileBox()->setText(QString::fromStdString(existing.string()));
    rendo::testkit::NextFileName(QStringLiteral("chosen.xml"));
    {
        const auto d = page.BuildSaveDialog();
        EXPECT_EQ(d->selectedFiles(),
                  QStringList({QDir::fromNativeSeparators(QString::fromStdString(existing.string()))}));
    }
    QTest::mouseClick(page.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(page.FileBox()->text().toStdString(), (road_.Documents() / "chosen.xml").string());
}

// The pages from the equity page to the finish, in the wizard's order.
class WizardFinish : public WizardPages {
protected:
    // The order matters: leaving the equity page settles the assignments, leaving the output page
    // stores the file and fills the summary lines, and entering the summary page shows them. The
    // pages belong to the test, so it can go back to one after a refused finish.
    void ToSummary(TEquityPage& equity, TOutputPage& output, TSummaryPage& summary) {
        equity.Enter();
        ASSERT_TRUE(equity.Leave());
        output.Enter();
        output.FileBox()->setText(QString::fromStdString(File().string()));
        ASSERT_TRUE(output.Leave());
        summary.Enter();
    }
    fs::path File() const { return road_.Documents() / "rc.xml"; }
    // The form's finish on the summary page: true when the wizard closes.
    bool Finish() { return shell_->Finish(app::TFinishRules::Wizard).CloseWizard; }
};

TEST_F(WizardFinish, SummaryPageShowsTheRoadsSummaryInAFontWhoseColumnsLineUp) {
    TEquityPage equity(*shell_);
    TOutputPage output(*shell_, choices_);
    TSummaryPage summary(*shell_, choices_);
    ToSummary(equity, output, summary);
    const std::vector<std::string>& lines = shell_->SummaryLines;
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "【連動元情報】");
    EXPECT_EQ(lines[1], " 会社名        : " + shell_->Export->KomonsakiName);
    EXPECT_NE(std::find(lines.begin(), lines.end(), " " + File().string()), lines.end());
    const QStringList shown = summary.SummaryMemo()->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(shown.size(), static_cast<qsizetype>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(shown[static_cast<qsizetype>(i)].toStdString(), lines[i]);
    EXPECT_TRUE(summary.SummaryMemo()->isReadOnly());
    EXPECT_TRUE(summary.SummaryMemo()->tabChangesFocus());
    EXPECT_EQ(summary.SummaryMemo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The labels are padded with half-width blanks to line up under the
    // full-width ones.
    const QFontMetrics fm(summary.SummaryMemo()->font());
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("  ")), fm.horizontalAdvance(QStringLiteral("会")));
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral(" :")), fm.horizontalAdvance(QStringLiteral("名")));
}

// A tie-out line wider than the memo wraps inside it, its continuation
// under its own text after "不一致: ", each amount on the line of its word.
TEST_F(WizardFinish, ATieOutLineWiderThanTheMemoWrapsUnderItsOwnText) {
    namespace m = corptax::tieoutmsg;
    corptax::TTieOutCheck check;
    check.Name = m::kBalanceSheet;
    check.Result = corptax::TTieOutResult::NotTied;
    check.Left = {std::string(m::kTotalAssets), 184571325};
    check.Right = {std::string(m::kTotalLiabilities) + "＋" + std::string(m::kTotalNetAssets), 173816994};
    check.Parts = {{std::string(m::kTotalLiabilities), 55926215}, {std::string(m::kTotalNetAssets), 117890779}};
    shell_->TieOutChecks = {check};
    TSummaryPage summary(*shell_, choices_);
    summary.resize(655, 300);  // the page's size in the form
    summary.show();
    summary.Enter();
    QApplication::processEvents();
    const QTextDocument* doc = summary.SummaryMemo()->document();
    QTextBlock line;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.text().startsWith(QStringLiteral("  不一致: "))) line = b;
    }
    ASSERT_TRUE(line.isValid());
    const QTextLayout* layout = line.layout();
    ASSERT_GT(layout->lineCount(), 1) << "the line is expected wider than the memo";
    const qreal indent = QFontMetricsF(summary.SummaryMemo()->font()).horizontalAdvance(QStringLiteral("  不一致: "));
    const qreal viewport = summary.SummaryMemo()->viewport()->width();
    std::vector<QString> shown;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine l = layout->lineAt(i);
        EXPECT_LE(l.x() + l.naturalTextWidth(), viewport) << "line " << i;
        // Words stay whole: a line ends after a mark, a blank or an amount.
        const QString end = line.text().mid(l.textStart(), l.textLength()).trimmed();
        if (i + 1 < layout->lineCount()) {
            EXPECT_TRUE(end.back().isDigit() || QStringLiteral("）、／").contains(end.back())) << end.toStdString();
        }
        if (i > 0) {
            EXPECT_NEAR(l.x(), layout->lineAt(0).x() + indent, 1.0) << "line " << i;
        }
        shown.push_back(line.text().mid(l.textStart(), l.textLength()));
    }
    for (const char* piece : {"差額 10,754,331", "資産合計 184,571,325", "純資産合計 117,890,779"}) {
        const QString p = QString::fromUtf8(piece);
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& l) { return l.contains(p); }))
            << piece << " is cut";
    }
}

// "プレビュー" opens the statements of the file the finish would write,
// beside the page and without writing it; the finish then writes the file
// the preview showed.
TEST_F(WizardFinish, PreviewButtonShowsTheFileBeforeTheFinishWritesIt) {
    TEquityPage equity(*shell_);
    TOutputPage output(*shell_, choices_);
    TSummaryPage summary(*shell_, choices_);
    ToSummary(equity, output, summary);
    summary.show();
    ASSERT_NE(summary.PreviewButton(), nullptr);
    EXPECT_EQ(summary.PreviewButton()->text(), QStringLiteral("プレビュー"));

    // The books' equity statement has a reason the target refuses: the
    // preview stops as the finish would, with its message, and opens
    // nothing.
    QTest::mouseClick(summary.PreviewButton(), Qt::LeftButton);
    EXPECT_EQ(summary.findChild<TPreviewWindow*>(), nullptr);
    // The pair that fails, then the stop (as the finish shows them).
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_NE(messages_.shown[0].Text.find("その他有価証券評価差額金"), std::string::npos) << messages_.shown[0].Text;
    EXPECT_EQ(messages_.shown[1].Icon, db::MsgIcon::Information);
    messages_.shown.clear();

    // Without the equity statement the file can be made.
    equity.Enter();
    equity.SakuseiCheck()->setChecked(false);
    ASSERT_TRUE(equity.Leave());
    ASSERT_TRUE(output.Leave());
    summary.Enter();
    QTest::mouseClick(summary.PreviewButton(), Qt::LeftButton);
    EXPECT_EQ(messages_.shown.size(), 0u);
    TPreviewWindow* preview = summary.findChild<TPreviewWindow*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    EXPECT_FALSE(fs::exists(File())) << "the preview wrote the file";
    const QString shown = preview->Browser()->toPlainText();
    EXPECT_TRUE(shown.contains(QString::fromStdString(shell_->Export->KomonsakiName))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("貸借対照表"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("損益計算書"))) << shown.toStdString();

    ASSERT_TRUE(Finish());
    QTextBrowser written;
    written.setHtml(QString::fromStdString(fileview::FileViewHtml(fileview::ReadFileView(File()))));
    EXPECT_EQ(shown, written.toPlainText());
    preview->close();
}

TEST_F(WizardFinish, StartedByACallerTheSummaryPageBuildsTheSummaryWithoutTheFileBlock) {
    // Set before Enter, and without visiting the equity or output page: the summary page itself
    // has to build the lines that leaving the output page gives otherwise.
    shell_->HasCaller = true;
    const std::string callersFile = shell_->Export->ExportFile;
    TSummaryPage summary(*shell_, choices_);
    summary.Enter();
    const QString memo = summary.SummaryMemo()->toPlainText();
    EXPECT_TRUE(memo.startsWith(QStringLiteral("【連動元情報】"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("【計算条件】")));
    EXPECT_FALSE(memo.contains(QStringLiteral("【中間ﾌｧｲﾙ】")));
    EXPECT_EQ(shell_->Export->ExportFile, callersFile);
    // The end of the period comes from the choices as well, so entering the page has also carried
    // them over into the export.
    EXPECT_EQ(shell_->Export->CalcEnd, choices_.Edno);
}

// The sample corporation's books change a reason the target product has no
// name for: left at "not assigned" on a valuation account, the finish stops
// on the failing pair and stays on the summary page; assigning the reason
// through the dialog on the equity page lets the same finish write the file.
TEST_F(WizardFinish, AFailingPairKeepsTheSummaryPageUntilTheReasonIsReassignedThroughTheDialog) {
    TEquityPage equity(*shell_);
    TOutputPage output(*shell_, choices_);
    TSummaryPage summary(*shell_, choices_);
    ToSummary(equity, output, summary);

    EXPECT_FALSE(Finish());
    EXPECT_EQ(shell_->ResultCode, app::kResultCancelled);
    EXPECT_FALSE(fs::exists(File()));
    ASSERT_EQ(messages_.shown.size(), 2u);
    const std::string& pair = messages_.shown[0].Text;
    EXPECT_EQ(messages_.shown[0].Icon, db::MsgIcon::Warning);
    EXPECT_EQ(pair.rfind("株主資本等変動計算書の[勘定科目]または[変動事由]の割り当てが正しく行われていません。", 0),
              0u);
    const std::string reason = "その他有価証券評価差額金の増減";
    EXPECT_NE(pair.find("変動事由: " + reason + " → ※※　割り当てしない　※※"), std::string::npos) << pair;
    EXPECT_EQ(messages_.shown[1].Icon, db::MsgIcon::Information);
    messages_.shown.clear();

    // Back on the equity page: the reason's row gets its target name.
    equity.show();
    equity.Enter();
    const auto& reasons = Statement().Jiyuu;
    const auto row = std::find_if(reasons.begin(), reasons.end(), [&](const auto& j) { return j.Name == reason; });
    ASSERT_NE(row, reasons.end());
    const std::string target = "純資産の部に直接計上されたその他有価証券評価差額金の増減";
    OnDialog([&](TJiyuuSentakuDialog& d) {
        const QList<QTreeWidgetItem*> found = d.List()->findItems(QString::fromStdString(target), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        d.List()->setCurrentItem(found.front());
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    QTableView* grid = equity.Grid(TEquityList::Jiyuu);
    grid->setCurrentIndex(grid->model()->index(static_cast<int>(row - reasons.begin()), 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(row->WariateName, target);
    ASSERT_TRUE(equity.Leave());
    ASSERT_TRUE(output.Leave());
    summary.Enter();

    EXPECT_TRUE(Finish());
    EXPECT_EQ(shell_->ResultCode, app::kResultWritten);
    EXPECT_TRUE(fs::is_regular_file(File()));
    EXPECT_EQ(Texts(), std::vector<std::string>({std::string(app::msg::kExportDone)}));
    // The choice reached the work file the export read.
    const std::string stored = platform::ToUtf8(app::testing::ReadFile(corptax::EquitySettingsFile()));
    EXPECT_NE(stored.find("=" + target), std::string::npos);
}

// Books whose capital account sits in a group the balance sheet has no
// line for give a file that does not balance: the finish warns with the
// figures and asks. No keeps the file back and the wizard on the summary
// page, which then shows how the file tied out; Yes writes it.
TEST_F(WizardFinish, AFileThatDoesNotTieOutIsWrittenOnlyWhenTheUserSaysSo) {
    // The accounts are moved before any page is entered, so the whole run works on the changed
    // groups.
    app::testing::RunSql(road_.Dataset(tools::kSampleCorporation) + "/xracc.fdb",
                         "UPDATE KAMOKUMST SET GROUPM1 = '3170' WHERE GROUPM1 = '3100'", true);
    TEquityPage equity(*shell_);
    TOutputPage output(*shell_, choices_);
    TSummaryPage summary(*shell_, choices_);
    equity.Enter();
    // With the statement switched on, the finish would stop at the reason the target refuses and
    // never reach the comparison of the figures. ToSummary leaves it on, so the steps are written
    // out here.
    equity.SakuseiCheck()->setChecked(false);
    ASSERT_TRUE(equity.Leave());
    output.Enter();
    output.FileBox()->setText(QString::fromStdString(File().string()));
    ASSERT_TRUE(output.Leave());
    summary.Enter();
    // Taken before the finish, as the position where the added block must begin. With 20 summary
    // lines, indexes 0 to 19 are the summary, 20 is the blank line, 21 the heading and 23 the
    // first mismatch.
    const std::size_t summaryLines = shell_->SummaryLines.size();

    messages_.answers.push_back(db::MsgAnswer::No);
    EXPECT_FALSE(Finish());
    EXPECT_EQ(shell_->ResultCode, app::kResultCancelled);
    EXPECT_FALSE(fs::exists(File()));
    ASSERT_EQ(messages_.shown.size(), 1u) << ::testing::PrintToString(Texts());
    // A copy, because the list of messages is cleared before the second finish, whose warning is
    // compared with this one.
    const std::string warning = messages_.shown[0].Text;
    EXPECT_EQ(messages_.shown[0].Icon, db::MsgIcon::Warning);
    EXPECT_EQ(warning.rfind(corptax::tieoutmsg::kWarningHead, 0), 0u) << warning;
    // The leading carriage return makes sure the name starts a line of its own in the message and
    // is not merely mentioned within another.
    EXPECT_NE(warning.find("\r" + std::string(corptax::tieoutmsg::kBalanceSheet) + ": "), std::string::npos) << warning;
    EXPECT_NE(warning.find(app::msg::kTieOutAsk), std::string::npos) << warning;

    // The page shown again: the summary, a blank line, then the tie-out.
    summary.Enter();
    const QStringList shown = summary.SummaryMemo()->toPlainText().split(QLatin1Char('\n'));
    // The highest index read below is summaryLines + 3, so the text needs at least one line more
    // than that.
    ASSERT_GT(shown.size(), static_cast<qsizetype>(summaryLines + 3));
    EXPECT_EQ(shown[static_cast<qsizetype>(summaryLines)], QString());
    EXPECT_EQ(shown[static_cast<qsizetype>(summaryLines) + 1], QStringLiteral("【検算】"));
    EXPECT_TRUE(shown[static_cast<qsizetype>(summaryLines) + 3].startsWith(
        QStringLiteral("  不一致: ") +
        QString::fromUtf8(corptax::tieoutmsg::kBalanceSheet.data(),
                          static_cast<qsizetype>(corptax::tieoutmsg::kBalanceSheet.size()))))
        << shown[static_cast<qsizetype>(summaryLines) + 3].toStdString();

    messages_.shown.clear();
    // Nothing but the answer has changed, so the second finish must raise the same warning,
    // figures included, before it writes the file and reports that it is done.
    messages_.answers.push_back(db::MsgAnswer::Yes);
    EXPECT_TRUE(Finish());
    EXPECT_EQ(shell_->ResultCode, app::kResultWritten);
    EXPECT_TRUE(fs::is_regular_file(File()));
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[0].Text, warning);
    EXPECT_EQ(messages_.shown[1].Text, app::msg::kExportDone);
}

// The preview sits beside the wizard: where it stands when there is room,
// both centred side by side when the screen holds them, at the edge with
// the more room (covering as little of the wizard as it can) when not.
TEST(PreviewPlacementTest, BesideTheWizard) {
    const QRect screen(0, 0, 1280, 800);
    const QSize wanted(760, 640);
    struct Case {
        QRect wizard;
        QPoint wizardAt;
        QRect preview;
    };
    const Case cases[] = {
        // Centred on a 1280 wide screen: the pair is centred instead.
        {QRect(301, 180, 677, 439), QPoint(0, 180), QRect(685, 160, 595, 640)},
        // At the left edge: the preview on its right, as wide as wanted.
        {QRect(0, 100, 677, 439), QPoint(0, 100), QRect(685, 100, 595, 640)},
    };
    for (const Case& c : cases) {
        const TPreviewPlacement p = PlacePreview(screen, c.wizard, wanted);
        const QRect wizard(p.WizardTopLeft, c.wizard.size());
        EXPECT_EQ(p.WizardTopLeft, c.wizardAt);
        EXPECT_EQ(p.Preview, c.preview);
        EXPECT_FALSE(wizard.intersects(p.Preview));
        EXPECT_TRUE(screen.contains(wizard));
        EXPECT_TRUE(screen.contains(p.Preview));
        EXPECT_GE(p.Preview.width(), kPreviewMinWidth);
    }
    // A wide screen: the wizard stays, the preview as wanted on its right.
    const QRect wide(0, 0, 1920, 1080);
    const QRect wizard(100, 320, 677, 439);
    const TPreviewPlacement p = PlacePreview(wide, wizard, wanted);
    EXPECT_EQ(p.WizardTopLeft, wizard.topLeft());
    EXPECT_EQ(p.Preview.size(), wanted);
    EXPECT_EQ(p.Preview.left(), wizard.right() + 1 + 8);
    // A screen too small for both: the preview at the edge with more room.
    const QRect small(0, 0, 1024, 768);
    const TPreviewPlacement q = PlacePreview(small, QRect(400, 100, 677, 439), wanted);
    EXPECT_EQ(q.Preview.left(), 0);
    EXPECT_GE(q.Preview.width(), kPreviewMinWidth);
}

// The equity grid keeps its reasons on one line at the preview's size: a
// wide grid scrolls instead.
TEST(PreviewWindowTest, TheEquityGridKeepsItsReasonsOnOneLine) {
    fileview::TFileView view;
    view.Company = "株式会社テスト";
    fileview::TEquityGrid grid;
    for (const char* c : {"資本金", "資本準備金", "その他資本剰余金", "利益準備金", "別途積立金", "繰越利益剰余金",
                          "自己株式", "株主資本合計", "その他有価証券評価差額金", "評価・換算差額等合計", "純資産合計"})
        grid.Columns.emplace_back(c);
    const std::string reason = "純資産の部に直接計上されたその他有価証券評価差額金の増減";
    grid.Rows = {"前期末残高", reason, "当期変動額合計", "当期末残高"};
    grid.Cells.assign(grid.Rows.size(), std::vector<std::string>(grid.Columns.size(), "123456789"));
    view.Equity = grid;
    TPreviewWindow window(view);
    window.show();
    QApplication::processEvents();
    const QTextDocument* doc = window.Browser()->document();
    bool found = false;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.text() != QString::fromStdString(reason)) continue;
        found = true;
        ASSERT_NE(b.layout(), nullptr);
        EXPECT_EQ(b.layout()->lineCount(), 1);
    }
    EXPECT_TRUE(found);
}

#ifndef _WIN32
// POSIX signals: on Windows a logout or shutdown reaches a program as a
// console control event, which rendo.exe, a window program without a
// console, does not get this way (the Windows build leaves these two out).

// A logout (SIGTERM) ends the wizard as it ends rendo-export: the dataset
// the wizard opened, and so set "in use", is normal again, the caller is
// told 2 and the program ends with 2. The wizard's road runs in a second
// process, which the signal ends.
TEST(WizardTerminationTest, ASignalEndsTheWizardWithTheDatasetNormalAndTwoToTheCaller) {
    if (const std::optional<std::vector<std::string>> args = test::TestChildArguments()) {
        const fs::path folder = args->at(0);
        // Before the database client starts its threads, as rendo does.
        platform::TTerminationWatch watch([folder](int signal) {
            return EndWizardOnSignal(signal, [folder](std::int32_t result) { std::ofstream(folder / "caller") << result; });
        });
        const tools::TSampleRoad road = tools::PrepareSampleRoad(folder / "road");
        app::TRendoShell shell;
        ASSERT_EQ(tools::WalkToEquityPage(shell, road, tools::kSampleCorporation,
                                          QCoreApplication::applicationFilePath().toStdString()),
                  "");
        const std::string dataset = road.Dataset(tools::kSampleCorporation);
        std::ofstream(folder / "dataset") << dataset;
        std::ofstream(folder / "before")
            << platform::TIniFile(dataset + "/xracc.ini").ReadInteger("DATASTS", "STATUS", 0);
        ::kill(::getpid(), SIGTERM);
        std::this_thread::sleep_for(std::chrono::seconds(20));
        FAIL() << "the signal did not end the wizard";
    }
    const fs::path folder = fs::path(RENDO_TEST_TMP) / ("wizard-signal-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const int status = test::RunTestChild(
        "WizardTerminationTest.ASignalEndsTheWizardWithTheDatasetNormalAndTwoToTheCaller", {folder.string()});
    EXPECT_EQ(status, app::kResultFailed);
    EXPECT_EQ(app::testing::ReadFile(folder / "caller"), "2");
    EXPECT_EQ(app::testing::ReadFile(folder / "before"), std::to_string(datasel::kStatusInUse));
    const std::string dataset = app::testing::ReadFile(folder / "dataset");
    ASSERT_FALSE(dataset.empty());
    EXPECT_EQ(platform::TIniFile(dataset + "/xracc.ini").ReadInteger("DATASTS", "STATUS", 0),
              datasel::kStatusNormal);
    if (!::testing::Test::HasFailure()) fs::remove_all(folder);
}

// rendo itself ends so on a signal: here while it waits for the logon.
TEST(WizardTerminationTest, RendoEndsWithTwoOnASignal) {
    const fs::path folder = fs::path(RENDO_TEST_TMP) / ("rendo-signal-" + std::to_string(::getpid()));
    const tools::TSampleRoad road = tools::PrepareSampleRoad(folder);
    std::map<std::string, std::string> env;
    for (const char* name : {"RENDO_COMMON_APPDATA", "XDG_DOCUMENTS_DIR", "TEMP", "XDG_RUNTIME_DIR", "PATH", "HOME"}) {
        if (const char* value = std::getenv(name)) env[name] = value;
    }
    env["QT_QPA_PLATFORM"] = "offscreen";
    // The instance lock is taken once the program is up and watching.
    const fs::path lock = road.Folder / "run" / "MIRATOS_RENDO.lock";
    const app::testing::TRunResult r = app::testing::RunProgramSignalled(
        fs::path(RENDO_BINARY_DIR) / "bin" / "rendo", {}, env, 60, [&lock] { return fs::exists(lock); }, SIGTERM);
    EXPECT_EQ(r.ExitStatus, app::kResultFailed) << r.Stderr;
    EXPECT_NE(r.Stderr.find("終了の要求(SIGTERM)を受けたため、連動データの作成ウィザードを終了しました。"),
              std::string::npos)
        << r.Stderr;
    if (!::testing::Test::HasFailure()) fs::remove_all(folder);
}
#endif

}  // namespace
}  // namespace rendo::ui::testing
