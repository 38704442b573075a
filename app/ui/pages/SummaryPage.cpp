#include "app/ui/pages/SummaryPage.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/Shell.h"
#include "app/ui/Look.h"

namespace rendo::ui {

TSummaryPage::TSummaryPage(app::TRendoShell& shell, QWidget* parent) : TWizardPage(parent), shell_(shell) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* closing = new QLabel(QStringLiteral("以上で設定が完了しました。\n"
                                              "内容を確認し、よろしければ[完了]をクリックしてください。"));
    closing->setObjectName(QStringLiteral("Memo5a"));
    layout->addWidget(closing);
    summary_ = new QPlainTextEdit;
    summary_->setObjectName(QStringLiteral("Memo5b"));
    summary_->setReadOnly(true);
    summary_->setFont(FixedPitchFont());
    summary_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    summary_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(summary_, 1);
}

QString TSummaryPage::Header() const { return QStringLiteral("設定内容の確認"); }
QString TSummaryPage::Info() const { return QStringLiteral("設定した内容を確認してください。"); }

void TSummaryPage::Enter() {
    QStringList lines;
    for (const std::string& line : shell_.SummaryLines)
        lines << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    summary_->setPlainText(lines.join(QLatin1Char('\n')));
}

bool TSummaryPage::Leave() { return shell_.Finish(app::TFinishRules::Wizard).CloseWizard; }

}  // namespace rendo::ui
