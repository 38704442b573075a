/*
 * Lets the user type or browse for the output file and checks the name before the wizard moves on.
 * Enter fills an empty box from the export object, Browse overwrites it with the path confirmed in
 * the save dialog, and Leave reads it back. Leave completes a bare name with the documents folder,
 * passes it to the shell, stores it in the shared choices and then checks the absolute path; the
 * first step that refuses keeps the user on the page.
 */
#include "app/ui/pages/OutputPage.h"

#include "platform/OsCalls.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/OutputGuard.h"
#include "app/Shell.h"
#include "db/SystemDef.h"

namespace rendo::ui {
namespace {

QString Text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// Both the shell and the choices are kept as references, so they must outlive the page.
TOutputPage::TOutputPage(app::TRendoShell& shell, app::TSummaryChoices& choices, QWidget* parent)
    : TWizardPage(parent), shell_(shell), choices_(choices) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* intro = new QLabel(QStringLiteral("作成する中間ファイルの名前を指定してください。"));
    intro->setObjectName(QStringLiteral("Label4a"));
    layout->addWidget(intro);
    auto* group = new QGroupBox(QStringLiteral("中間ﾌｧｲﾙ"));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(11, 11, 11, 11);
    edit_ = new QLineEdit;
    edit_->setObjectName(QStringLiteral("Edit4a"));
    browse_ = new QPushButton(QStringLiteral("参照(&R)..."));
    browse_->setObjectName(QStringLiteral("BitBtn4a"));
    // A push button in a dialog is auto-default unless told otherwise; without this, Enter in the
    // file box could open the save dialog.
    browse_->setAutoDefault(false);
    row->addWidget(edit_, 1);
    row->addWidget(browse_);
    layout->addWidget(group);
    layout->addStretch(1);
    layout->addWidget(
        new QLabel(QStringLiteral("中間ファイル名が正しく指定されているか確認し、[次へ]をクリックしてください。")));
    connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
    // The tooltip repeats the whole text, so a path longer than the box can still be read.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) { edit_->setToolTip(t); });
}

QString TOutputPage::Header() const { return QStringLiteral("中間ファイル"); }
QString TOutputPage::Info() const { return QStringLiteral("作成する中間ファイルを指定します。"); }

void TOutputPage::Enter() {
    // The name the export object holds (the remembered one, or a caller's).
    if (edit_->text().isEmpty() && shell_.Export != nullptr) edit_->setText(Text(shell_.Export->ExportFile));
    edit_->setFocus();
}

std::unique_ptr<QFileDialog> TOutputPage::BuildSaveDialog() {
    auto dialog = std::make_unique<QFileDialog>(window(), QStringLiteral("中間ﾌｧｲﾙの指定"), Text(shell_.DocumentsDir));
    // Qt's own dialog honours the label texts set below, which a native one may ignore.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({QStringLiteral("中間ﾌｧｲﾙ (*.xml *.XML)"), QStringLiteral("すべてのﾌｧｲﾙ (*)")});
    // A name confirmed without a suffix gets this one: "abc" comes back as "abc.xml".
    dialog->setDefaultSuffix(QStringLiteral("xml"));
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("保存する場所:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名(&N):"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類:"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("保存(&S)"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
    const QFileInfo current(edit_->text());
    // Only a file that already exists is preselected; otherwise the dialog just opens in the
    // documents folder.
    if (!edit_->text().isEmpty() && current.isFile()) dialog->selectFile(current.absoluteFilePath());
    return dialog;
}

void TOutputPage::Browse() {
    const std::unique_ptr<QFileDialog> dialog = BuildSaveDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    edit_->setText(dialog->selectedFiles().front());
}

bool TOutputPage::Leave() {
    namespace fs = std::filesystem;
    const std::string typed = edit_->text().toStdString();
    // The work is done on a copy, so a refusal by the shell leaves the shared choices as they
    // were. Of the fields set here only FileName is carried back.
    app::TSummaryChoices c = choices_;
    c.WithCaller = false;
    c.DocumentsDir = shell_.DocumentsDir;
    // A bare name is written where the summary shows it.
    const fs::path given = platform::PathFromUtf8(typed);
    // With the documents folder "/home/u/doc", "a.xml" becomes "/home/u/doc/a.xml", while
    // "sub/a.xml" has a parent path and stays as typed. An empty name stays empty; joined to the
    // folder it would no longer look missing to the shell.
    c.FileName = !typed.empty() && !given.has_parent_path()
                     ? platform::Utf8FromPath(platform::PathFromUtf8(shell_.DocumentsDir) / given)
                     : typed;
    std::vector<std::string> summary;
    if (!shell_.LeaveOutputPage(c, summary)) return false;
    choices_.FileName = c.FileName;
    std::error_code ec;
    // The error code overload reports a failure through ec instead of throwing, and such a failure
    // refuses the page like a failed check.
    const fs::path output = fs::absolute(c.FileName, ec);
    if (ec || !app::CheckOutputPath(output)) return false;
    const db::TSystemDef& sd = db::SystemDef();
    const fs::path executable = QCoreApplication::applicationFilePath().toStdString();
    return app::CheckOutputIsNoFileOfTheRun(
        output, app::FilesOfTheRun(executable, sd.LocalDataDir, {sd.DataPath}, std::nullopt));
}

}  // namespace rendo::ui
