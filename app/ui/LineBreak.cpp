#include "app/ui/LineBreak.h"

#include <QFontMetrics>

namespace rendo::ui {
namespace {

bool IsSpace(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000); }

bool IsCjk(QChar c) {
    const QChar::Script script = c.script();
    return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
}

// Characters a line must not start with: closing marks, small kana, the
// long-vowel mark.
bool NoLineStart(QChar c) {
    static const QString marks = QStringLiteral("。、，．・：；？！）)」』】］]｝}〕〉》ー～ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ゛゜ｧｨｩｪｫｯｬｭｮｰﾞﾟ");
    return marks.contains(c);
}

bool ClosesAPhrase(QChar c) {
    static const QString marks = QStringLiteral("。、，．：；？！）)」』】］]｝}〕〉》／");
    return marks.contains(c);
}

bool OpensAPhrase(QChar c) {
    static const QString marks = QStringLiteral("（(「『【［[｛{〔〈《");
    return marks.contains(c);
}

// How good a break between text[i - 1] and text[i] is: 3 after a closing
// mark or at a blank (never the blank before a number: "差額 10,754,331"
// stays whole), 2 where a word of kanji starts after kana (a phrase's end
// in Japanese), 1 between two other Japanese characters, 0 nowhere else.
int BreakQuality(const QString& text, qsizetype i) {
    const QChar prev = text[i - 1];
    const QChar next = text[i];
    if (NoLineStart(next) || IsSpace(next)) return 0;
    if (IsSpace(prev)) {
        const bool number = next.isDigit() || next == QLatin1Char('-') || next == QLatin1Char('+');
        return number ? 0 : 3;
    }
    if (OpensAPhrase(prev)) return 0;
    if (ClosesAPhrase(prev) || OpensAPhrase(next)) return 3;
    if (!IsCjk(prev) || !IsCjk(next)) return 0;
    if (next.script() == QChar::Script_Han && prev.script() != QChar::Script_Han) return 2;
    if (prev.script() == QChar::Script_Hiragana && next.script() == QChar::Script_Hiragana) return 0;
    return 1;
}

}  // namespace

QStringList WrapJapaneseLine(QString line, const QFontMetrics& fm, int width) {
    QStringList out;
    while (line.size() > 1 && fm.horizontalAdvance(line) > width) {
        qsizetype fit = 1;
        while (fit < line.size() && fm.horizontalAdvance(line.left(fit + 1)) <= width) ++fit;
        qsizetype cut = fit;
        int best = 0;
        for (qsizetype i = fit; i > fit / 2 && best < 3; --i) {
            const int q = i < line.size() ? BreakQuality(line, i) : 3;
            if (q > best) {
                best = q;
                cut = i;
            }
        }
        QString head = line.left(cut);
        while (!head.isEmpty() && IsSpace(head.back())) head.chop(1);
        out << head;
        line = line.mid(cut);
        while (!line.isEmpty() && IsSpace(line.front())) line.remove(0, 1);
    }
    out << line;
    return out;
}

}  // namespace rendo::ui
