#include "app/ui/pages/OutputPage.h"

#include "platform/OsCalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QSplitter>
#include <QTreeView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/AppMessages.h"
#include "app/OutputFileRules.h"
#include "app/OutputGuard.h"
#include "app/TextFormat.h"
#include "app/Shell.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "controls/ui/Dpi.h"
#include "controls/ui/QtText.h"

namespace rendo::ui {
namespace {


// The save dialog's list in Japanese whatever the system's locale (Qt's
// file list formats its dates and sizes with the system's, in English
// under LANG=C): dates "yyyy/MM/dd HH:mm", sizes in KB and MB, the kind of
// a folder and of a file in words of the product line.
class TJapaneseFileList final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || !index.isValid() || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        const QLocale japanese(QLocale::Japanese, QLocale::Japan);
        switch (index.column()) {
            case 1:
                return info.isDir() ? QString() : japanese.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
            case 2:
                if (info.isDir()) return QStringLiteral("ファイル フォルダー");
                return info.suffix().isEmpty() ? QStringLiteral("ファイル")
                                               : info.suffix().toUpper() + QStringLiteral(" ファイル");
            case 3: return japanese.toString(info.lastModified(), QStringLiteral("yyyy/MM/dd HH:mm"));
            default: return QIdentityProxyModel::data(index, role);
        }
    }
};

}  // namespace

TOutputPage::TOutputPage(app::TRendoShell& shell, app::TSummaryChoices& choices, QWidget* parent)
    : TWizardPage(parent), shell_(shell), choices_(choices) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Without a caller (the only road with this page): which product the
    // file is for.
    auto* intro = new QLabel(controls::FromUtf8(app::FillFields(app::msg::kOutputPageLead,
                                                  {shell_.Export != nullptr ? shell_.Export->TargetName : ""})));
    intro->setWordWrap(true);
    intro->setObjectName(QStringLiteral("Label4a"));
    layout->addWidget(intro);
    auto* group = new QGroupBox(QStringLiteral("中間ﾌｧｲﾙ"));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(11, 11, 11, 11);
    edit_ = new QLineEdit;
    edit_->setObjectName(QStringLiteral("Edit4a"));
    browse_ = new QPushButton(QStringLiteral("参照(&R)..."));
    browse_->setObjectName(QStringLiteral("BitBtn4a"));
    browse_->setAutoDefault(false);
    row->addWidget(edit_, 1);
    row->addWidget(browse_);
    layout->addWidget(group);
    layout->addStretch(1);
    layout->addWidget(
        new QLabel(QStringLiteral("中間ファイル名が正しく指定されているか確認し、[次へ]をクリックしてください。")));
    connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) { edit_->setToolTip(t); });
    edit_->installEventFilter(this);
}

bool TOutputPage::eventFilter(QObject* watched, QEvent* event) {
    // Alt with a letter is a mnemonic (one of the wizard's buttons, or
    // none on this page), never text: Qt would type the letter into the
    // box. AltGr (Ctrl+Alt) still types its characters.
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const Qt::KeyboardModifiers mods = static_cast<QKeyEvent*>(event)->modifiers();
        if ((mods & Qt::AltModifier) != 0 && (mods & Qt::ControlModifier) == 0) return true;
    }
    return TWizardPage::eventFilter(watched, event);
}

QString TOutputPage::Header() const { return QStringLiteral("中間ファイル"); }
QString TOutputPage::Info() const { return QStringLiteral("作成する中間ファイルを指定します。"); }

void TOutputPage::Enter() {
    // A dataset's own file is proposed: the name the group run gives it, in
    // the folder last written to (this session's box, else the remembered
    // file's). A name the user gave for this dataset stays.
    const std::string dataset = db::SystemDef().DataPath;
    if (shell_.Export != nullptr && shell_.DataModule != nullptr && dataset != proposedFor_) {
        const db::TACCINF& a = shell_.DataModule->AccInf;
        const std::string last = edit_->text().isEmpty() ? shell_.Export->ExportFile : edit_->text().toStdString();
        edit_->setText(
            controls::FromUtf8(app::ProposedExportFile(last, shell_.DocumentsDir, a.SCODE1.Text(), a.SHOUGOU.Text())));
        proposedFor_ = dataset;
    }
    edit_->setFocus();
}

std::unique_ptr<QFileDialog> TOutputPage::BuildSaveDialog() {
    auto dialog = std::make_unique<QFileDialog>(window(), QStringLiteral("中間ﾌｧｲﾙの指定"), controls::FromUtf8(shell_.DocumentsDir));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({QStringLiteral("中間ﾌｧｲﾙ (*.xml *.XML)"), QStringLiteral("すべてのﾌｧｲﾙ (*)")});
    dialog->setDefaultSuffix(QStringLiteral("xml"));
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("保存する場所:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名(&N):"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類:"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("保存(&S)"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
    // The page asks before a file is replaced (Next), not the dialog too.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setProxyModel(new TJapaneseFileList(dialog.get()));
    const double scale = controls::DpiScale(dialog.get());
    dialog->resize(controls::Scaled(720, scale), controls::Scaled(440, scale));
    // Every column wide enough for what it shows: the places' names, a
    // date, a size, a kind.
    const QFontMetrics fm(dialog->font());
    if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({fm.horizontalAdvance(QStringLiteral("コンピュータ")) + 60, 560});
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->resizeSection(1, fm.horizontalAdvance(QStringLiteral("999.9 MB")) + 24);
        header->resizeSection(2, fm.horizontalAdvance(QStringLiteral("ファイル フォルダー")) + 24);
        header->resizeSection(3, fm.horizontalAdvance(QStringLiteral("2000/00/00 00:00")) + 24);
    }
    // A file named in the box (the proposal, or the user's) is where the
    // dialog opens, when its folder is there.
    const QFileInfo current(edit_->text());
    if (!edit_->text().isEmpty() && (current.isFile() || (current.isAbsolute() && current.dir().exists())))
        dialog->selectFile(current.absoluteFilePath());
    return dialog;
}

void TOutputPage::Browse() {
    const std::unique_ptr<QFileDialog> dialog = BuildSaveDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    // Qt names files with "/"; the box shows the system's own separators.
    edit_->setText(QDir::toNativeSeparators(dialog->selectedFiles().front()));
}

bool TOutputPage::Leave() {
    namespace fs = std::filesystem;
    const std::string typed = edit_->text().trimmed().toStdString();
    app::TSummaryChoices c = choices_;
    c.WithCaller = false;
    c.DocumentsDir = shell_.DocumentsDir;
    // A name without a folder, or with a relative one, is written where the
    // summary shows it: in the documents folder, whatever the process's
    // current folder.
    c.FileName = app::ResolvedExportFile(typed, shell_.DocumentsDir);
    std::vector<std::string> summary;
    if (!shell_.LeaveOutputPage(c, summary)) return false;
    choices_.FileName = c.FileName;
    const fs::path output = platform::PathFromUtf8(c.FileName);
    if (!app::CheckOutputPath(output)) return false;
    const db::TSystemDef& sd = db::SystemDef();
    const fs::path executable = QCoreApplication::applicationFilePath().toStdString();
    if (!app::CheckOutputIsNoFileOfTheRun(
            output, app::FilesOfTheRun(executable, sd.LocalDataDir, {sd.DataPath}, std::nullopt)))
        return false;
    if (shell_.DataModule != nullptr) {
        const db::TACCINF& a = shell_.DataModule->AccInf;
        if (app::AsksBeforeReplacing(output, a.SCODE1.Text(), a.SHOUGOU.Text()) &&
            db::Messages().Show(app::FillFields(app::msg::kOutputReplaceAsk, {c.FileName}), db::MsgIcon::Question,
                                db::MsgButtons::YesNoDefaultNo) != db::MsgAnswer::Yes) {
            edit_->setFocus();
            return false;
        }
    }
    // The box shows the file as it will be written.
    edit_->setText(controls::FromUtf8(c.FileName));
    return true;
}

}  // namespace rendo::ui
