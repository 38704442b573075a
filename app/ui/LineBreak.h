#pragma once
// Lines of Japanese text broken where a reader breaks them: Qt breaks
// between any two Japanese characters ("下さ|い。", "負債合|計"), and after a
// blank before an amount ("差額| 10,754,331").

#include <QString>
#include <QStringList>

class QFontMetrics;

namespace rendo::ui {

// `line` cut into lines no wider than `width` pixels in `fm`, each cut at
// the best place in the second half of what fits: after a closing mark or
// at a blank (never the blank before a number), else where a word of kanji
// starts after kana, else between two other Japanese characters (never
// inside a run of kana, never before a small kana or a closing mark), else
// where the width ends. The blanks at a cut go.
QStringList WrapJapaneseLine(QString line, const QFontMetrics& fm, int width);

}  // namespace rendo::ui
