// The preview window's "印刷…" and "PDFで保存…": the print dialog driven to
// a printer that writes a PDF, the save dialog to a file; the pages read
// back with pdftotext; a PDF place that names a file of the run refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>

#include "support/ModalAnswer.h"
#include "PageFixture.h"
#include "PdfText.h"
#include "app/AppMessages.h"
#include "app/ui/pages/PreviewWindow.h"
#include "db/MessageService.h"
#include "platform/ReplaceFile.h"

namespace rendo::ui::testing {
namespace {

namespace fs = std::filesystem;
using rendo::testing::PdfText;

fileview::TFileView SmallView() {
    fileview::TFileView v;
    v.Company = "株式会社印刷テスト";
    v.PeriodFrom = "2023-04-01";
    v.PeriodTo = "2024-03-31";
    v.Assets =
        fileview::TViewStatement{"資産の部", {{0, "資産の部", "", true}, {1, "現金及び預金", "1234567", false}}, {}};
    v.LiabilitiesAndNetAssets =
        fileview::TViewStatement{"負債の部", {{0, "負債の部", "", true}, {1, "買掛金", "-7654321", false}}, {}};
    v.IncomeStatement = fileview::TViewStatement{"損益計算書", {{0, "売上高", "98765432", true}}, {}};
    return v;
}

// The kit's answer to a modal dialog, on a pointer as these tests use it.
template <typename T>
void WhenModal(std::function<void(T*)> act) {
    rendo::testkit::WhenShown<T>([act = std::move(act)](T& dialog) { act(&dialog); });
}

class PreviewPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder a test: CTest runs them side by side.
        // Absolute, as the save dialog names its folder (on Windows "/…" is
        // relative to the drive).
        folder_ = fs::absolute(fs::path(RENDO_TEST_TMP)) /
                  ("preview-print-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        db::SetMessageService(&messages_);
    }
    void TearDown() override {
        db::SetMessageService(nullptr);
        fs::remove_all(folder_);
    }
    fs::path folder_;
    ScriptedMessages messages_;
};

// "印刷…" opens the print dialog on a printer of A4 portrait; accepted with
// the printer set to write a PDF, the statements' pages come out.
TEST_F(PreviewPrintTest, PrintButtonPrintsThePagesOnThePrinterChosen) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows the print dialog is the system's (PrintDlgEx), not a Qt widget the test can accept";
#endif
    TPreviewWindow window(SmallView());
    window.show();
    ASSERT_NE(window.PrintButton(), nullptr);
    EXPECT_EQ(window.PrintButton()->text(), QStringLiteral("印刷…"));
    EXPECT_EQ(window.Printer().pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(window.Printer().pageLayout().orientation(), QPageLayout::Portrait);

    // The dialog starts from the window's printer: printing to a file,
    // the PDF there.
    const fs::path pdf = folder_ / "printed.pdf";
    window.Printer().setOutputFormat(QPrinter::PdfFormat);
    window.Printer().setOutputFileName(QString::fromStdString(pdf.string()));
    bool opened = false;
    WhenModal<QPrintDialog>([&](QPrintDialog* dialog) {
        opened = true;
        EXPECT_EQ(dialog->printer(), &window.Printer());
        dialog->accept();
    });
    QTest::mouseClick(window.PrintButton(), Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(messages_.shown.empty());
    ASSERT_TRUE(fs::is_regular_file(pdf));
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("1,234,567"), std::string::npos) << text;
    EXPECT_NE(text.find("-7,654,321"), std::string::npos) << text;
    EXPECT_NE(text.find("98,765,432"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << "a page for each statement";

    // Cancelled: nothing printed.
    fs::remove(pdf);
    WhenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    QTest::mouseClick(window.PrintButton(), Qt::LeftButton);
    EXPECT_FALSE(fs::exists(pdf));
}

// "PDFで保存…": the save dialog, then the PDF written whole in place of an
// old one; a place that is a folder is refused with its message.
TEST_F(PreviewPrintTest, PdfButtonSavesThePages) {
    TPreviewWindow window(SmallView());
    window.show();
    ASSERT_NE(window.PdfButton(), nullptr);
    EXPECT_EQ(window.PdfButton()->text(), QStringLiteral("PDFで保存…"));
    const fs::path pdf = folder_ / "saved.pdf";
    platform::ReplaceFile(pdf, "old");
    // The dialog starts beside the intermediate file.
    window.SetIntermediateFile((folder_ / "rc.xml").string());
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), folder_);
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("pdf"));
        // The company's name is offered; the user types another.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("株式会社印刷テスト.pdf"));
        name->setText(QStringLiteral("saved"));
        // The question whether to replace the old file, answered yes.
        WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(window.PdfButton(), Qt::LeftButton);
    EXPECT_TRUE(messages_.shown.empty());
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("98,765,432"), std::string::npos) << text;
    const std::vector<rendo::testing::TPdfFont> fonts = rendo::testing::PdfFonts(pdf);
    ASSERT_FALSE(fonts.empty());
    for (const rendo::testing::TPdfFont& f : fonts) EXPECT_TRUE(f.Embedded) << f.Name << " is not embedded";
    for (const auto& e : fs::directory_iterator(folder_)) {
        EXPECT_EQ(e.path().extension(), ".pdf") << "a temporary left: " << e.path();
    }

    // Never the intermediate file the finish will write.
    const fs::path xml = folder_ / "rc.xml";
    window.SetIntermediateFile(xml.string());
    EXPECT_FALSE(window.WritePdf(QString::fromStdString(xml.string())));
    ASSERT_EQ(messages_.shown.size(), 1U);
    EXPECT_EQ(messages_.shown[0].Text.rfind(std::string(app::msg::kPdfIsFileOfTheRun), 0), 0U)
        << messages_.shown[0].Text;
    EXPECT_FALSE(fs::exists(xml));
    messages_.shown.clear();

    fs::create_directory(folder_ / "a-folder.pdf");
    EXPECT_FALSE(window.WritePdf(QString::fromStdString((folder_ / "a-folder.pdf").string())));
    ASSERT_EQ(messages_.shown.size(), 1U);
    EXPECT_EQ(messages_.shown[0].Text.rfind(std::string(app::msg::kPdfNotReplaceable), 0), 0U)
        << messages_.shown[0].Text;
}

}  // namespace
}  // namespace rendo::ui::testing
