/*
 * Fills a read-only memo with the summary lines and, below them, the lines that tell how the
 * statements tied out, and offers a button for the file's preview. Enter collects the text in
 * lines_ and notes in firstTieOut_ where the second part starts; Render turns both into the
 * laid-out memo. A filter on the memo's viewport runs Render again when the width changes, so
 * Render starts afresh from these members and can be repeated without Enter.
 */
#include "app/ui/pages/SummaryPage.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Shell.h"
#include "app/ui/LineBreak.h"
#include "app/ui/Look.h"
#include "app/ui/pages/PreviewWindow.h"
#include "db/MessageService.h"
#include "controls/ui/QtText.h"

#include <algorithm>
#include <stdexcept>

namespace rendo::ui {

TSummaryPage::TSummaryPage(app::TRendoShell& shell, app::TSummaryChoices& choices, QWidget* parent)
    : TWizardPage(parent), shell_(shell), choices_(choices) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* closing =
        new QLabel(QStringLiteral("以上で設定が完了しました。\n"
                                  "内容を確認し、よろしければ[完了]をクリックしてください。"));
    closing->setObjectName(QStringLiteral("Memo5a"));
    layout->addWidget(closing);
    summary_ = new QTextEdit;
    summary_->setAcceptRichText(false);
    summary_->setTabChangesFocus(true);
    summary_->setObjectName(QStringLiteral("Memo5b"));
    summary_->setReadOnly(true);
    summary_->setFont(FixedPitchFont());
    // Kept on even for a short text, so that the memo's inner width does not depend on its
    // contents: Render measures that width and then changes the contents.
    summary_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    summary_->setLineWrapMode(QTextEdit::WidgetWidth);
    summary_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(summary_, 1);
    summary_->viewport()->installEventFilter(this);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    preview_ = new QPushButton(QStringLiteral("プレビュー"));
    preview_->setObjectName(QStringLiteral("btnPreview"));
    preview_->setAutoDefault(false);
    connect(preview_, &QPushButton::clicked, this, [this] { OpenFilePreview(shell_, window()); });
    row->addWidget(preview_);
    layout->addLayout(row);
}

QString TSummaryPage::Header() const { return QStringLiteral("設定内容の確認"); }
QString TSummaryPage::Info() const { return QStringLiteral("設定した内容を確認してください。"); }

void TSummaryPage::Enter() {
    if (shell_.HasCaller) {
        // A copy, so that the two fields set here do not reach the form's own choices.
        app::TSummaryChoices c = choices_;
        c.WithCaller = true;
        c.DocumentsDir = shell_.DocumentsDir;
        try {
            shell_.SummaryLines = app::BuildSummary(*shell_.Export, c, shell_.DataModule->AccInf.DataStartCell,
                                                    shell_.DataModule->AccInf.DataEndCell);
        } catch (const std::bad_alloc&) {
            // bad_alloc is a std::exception too; without this clause first, running out of memory
            // would be shown as an unusable dataset.
            throw;
        } catch (const std::exception& e) {
            // Cells or dates outside their ranges: the dataset is unusable
            // for the finish, and the memo says nothing wrong.
            shell_.SummaryLines.clear();
            db::Messages().Show(e.what(), db::MsgIcon::Error, db::MsgButtons::Ok);
        }
    }
    lines_.clear();
    for (const std::string& line : shell_.SummaryLines)
        lines_ << controls::FromUtf8(line);
    // After a finish that kept the file back: how its statements tied out,
    // as a block of its own.
    const std::vector<std::string> tieOut = corptax::TieOutSummary(shell_.TieOutChecks);
    if (!tieOut.empty()) lines_ << QString();
    // With 10 summary lines the blank one has index 10 and this becomes 11, the block number
    // Render looks up; that holds while no line contains a newline of its own. Without tie-out
    // lines it points past the last line.
    firstTieOut_ = static_cast<int>(lines_.size());
    for (const std::string& line : tieOut) lines_ << controls::FromUtf8(line);
    Render();
}

void TSummaryPage::Render() {
    summary_->setPlainText(lines_.join(QLatin1Char('\n')));
    // A tie-out line wider than the memo goes on under its own text, not
    // under its "不一致: ", broken where a reader breaks it (Qt's own
    // wrapping would part a word or an amount from its word) and wrapped
    // again whenever the memo's width changes.
    const QFontMetrics fm(summary_->font());
    // A viewport of 600 with a document margin of 4 leaves 600 - 8 - 4 = 588.
    const int width = summary_->viewport()->width() - 2 * static_cast<int>(summary_->document()->documentMargin()) - 4;
    if (width <= 0) return;
    QTextBlock block = summary_->document()->findBlockByNumber(firstTieOut_);
    while (block.isValid()) {
        const QTextBlock next = block.next();
        const QString text = block.text();
        const qsizetype colon = text.indexOf(QStringLiteral(": "));
        if (colon >= 0) {
            const QString head = text.left(colon + 2);
            const int indent = fm.horizontalAdvance(head);
            // For a width of 588 and a head of 70 the text gets 518; at a width of 100 it gets 70
            // instead of 30, so a narrow memo does not squeeze it below the head's own width.
            const QStringList parts = WrapJapaneseLine(text.mid(colon + 2), fm, std::max(width - indent, indent));
            QTextCursor cursor(block);
            QTextBlockFormat format = block.blockFormat();
            format.setLeftMargin(indent);
            format.setTextIndent(-indent);
            cursor.setBlockFormat(format);
            if (parts.size() > 1) {
                cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                // A line separator stays within the block; a newline would start a new one, whose
                // first line would again be pulled left by the negative indent.
                cursor.insertText(head + parts.join(QChar(QChar::LineSeparator)));
            }
        }
        block = next;
    }
}

bool TSummaryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == summary_->viewport() && event->type() == QEvent::Resize && !lines_.isEmpty()) {
        const int width = summary_->viewport()->width();
        // A change of height alone moves no line break. The start value of -1 lets the first
        // resize with text through.
        if (width != renderedWidth_) {
            renderedWidth_ = width;
            Render();
        }
    }
    return TWizardPage::eventFilter(watched, event);
}

}  // namespace rendo::ui
