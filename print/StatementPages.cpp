/*
 * Turns a view of a company's financial statements into paged output on a Qt paint device, in
 * particular a PDF held in memory or written to disk. TLayout converts the parts of the view into
 * rows that know their height and how to draw themselves. PaintStatements first spreads those rows
 * over pages and then draws the pages, so the total for the footers is known before the first is
 * painted. StatementsPdf runs this on a PDF writer, and WriteStatementsPdf stores the finished
 * bytes. Fonts need a Qt GUI application, which TPaintingApplication supplies where the process
 * has none; create it before painting.
 */
#include "print/StatementPages.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ReplaceFile.h"
#include "platform/OsCalls.h"
#include "platform/SpecialFolders.h"

namespace rendo::print {
namespace {

using fileview::TFileView;
using fileview::TViewLine;
using fileview::TViewStatement;

// The painter works in tenths of a point: fonts get whole pixel sizes in
// those units, whatever the device's resolution.
constexpr double kPt = 10.0;
constexpr double kBodyPt = 9.0;
constexpr double kGridPt = 8.0;
constexpr double kTitlePt = 13.0;
constexpr double kHeaderPt = 8.5;
constexpr double kPad = 1.6 * kPt;     // above and below the text of a row
constexpr double kGap = 6.0 * kPt;     // between a label and its amount
constexpr double kSideGap = 14 * kPt;  // between the balance sheet's sides

// The size is passed along because a string_view need not end in a NUL.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Pixel sizes are whole numbers, so the tenfold unit keeps fractions of a point: 8.5 pt becomes 85
// pixels. Hinting is off so that glyphs are not fitted to a pixel grid, which could make painted
// widths differ from the measured ones.
QFont Font(double points, bool bold = false) {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(static_cast<int>(std::lround(points * kPt)));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A row of a page: its height and how it paints itself at a height y.
struct TRow {
    double Height = 0;
    // Runs long after the row was built, once the pages are laid out, so the closure must hold its
    // texts, fonts and measures by value and not refer to locals of the method that made it.
    std::function<void(QPainter&, double)> Paint;
};
// Rows that belong together under a head row, repeated on a new page (the
// equity statement's accounts).
struct TBlock {
    std::optional<TRow> Head;
    std::vector<TRow> Rows;
};
struct TStatement {
    QString Title;
    std::vector<TBlock> Blocks;
};

// Measures text against the device that is painted on later and keeps a reference to it, so the
// device must outlive the layout. The methods here draw nothing themselves: they return rows whose
// Paint is called by PaintStatements. Heights and widths must be measured with the same font and
// wrap width that Paint uses, or text would run into the next row.
class TLayout {
public:
    TLayout(QPaintDevice& device, double width) : device_(device), width_(width) {}

    double Width() const { return width_; }

    QFontMetricsF Metrics(const QFont& font) const { return QFontMetricsF(font, &device_); }

    // The height of `text` wrapped within `width`.
    double TextHeight(const QFont& font, double width, const QString& text) const {
        // An empty text still takes one line, so a row with a blank label keeps its height. Below,
        // the width is held to at least one point, and the height of 1e9 leaves the wrapping
        // unbounded downwards.
        if (text.isEmpty()) return Metrics(font).height();
        return Metrics(font)
            .boundingRect(QRectF(0, 0, std::max(width, kPt), 1e9), Qt::TextWordWrap | Qt::AlignLeft, text)
            .height();
    }
    double TextWidth(const QFont& font, const QString& text) const { return Metrics(font).horizontalAdvance(text); }

    TRow Title(const QString& title) const {
        const QFont font = Font(kTitlePt, true);
        const double h = Metrics(font).height() + 4 * kPt;
        // The row is 4 pt higher than the box of the text; the rule is drawn at the bottom of the
        // box, and the rest is the space between the rule and the first row.
        return {h + 4 * kPt, [font, title, h, w = width_](QPainter& p, double y) {
                    p.setFont(font);
                    p.drawText(QRectF(0, y, w, h), Qt::AlignLeft | Qt::AlignVCenter, title);
                    p.setPen(QPen(Qt::black, 0.8 * kPt));
                    p.drawLine(QPointF(0, y + h), QPointF(w, y + h));
                }};
    }

    // The widest amount of `lines`, as shown.
    double AmountWidth(const std::vector<TViewLine>& lines) const {
        // Nine digits with their separators are the least width, so statements with small amounts
        // do not get a cramped column. Section lines are measured in bold because LineCell paints
        // them in bold.
        double widest = TextWidth(Font(kBodyPt), QStringLiteral("000,000,000"));
        for (const TViewLine& l : lines) {
            widest = std::max(widest, TextWidth(Font(kBodyPt, l.IsSection), Q(fileview::ShownAmount(l.Amount))));
        }
        return widest;
    }

    // One line of a statement in the column [x, x + width): the label
    // indented by its depth and wrapped, the amount right-aligned.
    struct TCell {
        double Height = 0;
        std::function<void(QPainter&, double, double)> Paint;  // (y, row height)
    };
    // Measures the label and the amount once and returns a closure that paints them at a given y.
    // The amount has the height of a single line and is aligned to the top, so beside a label
    // wrapped over several lines it stands level with the first. The row height passed to the
    // closure is not used here.
    TCell LineCell(const TViewLine& l, double x, double width, double amountWidth) const {
        const QFont font = Font(kBodyPt, l.IsSection);
        // The indent is one body size (9 pt) per level: depth 2 gives 18 pt. Depths outside 0 to 6
        // are clamped, so the indent stays between 0 and 54 pt however deep the line is nested.
        const double indent = std::clamp(l.Depth, 0, 6) * kBodyPt * kPt;
        // However little the indent and the amount leave, the label keeps four body sizes (36 pt)
        // to wrap in.
        const double labelWidth = std::max(width - amountWidth - kGap - indent, 4 * kBodyPt * kPt);
        const QString label = Q(l.Label);
        const QString amount = Q(fileview::ShownAmount(l.Amount));
        const double lineHeight = Metrics(font).height();
        const double h = std::max(TextHeight(font, labelWidth, label), lineHeight);
        return {h, [=](QPainter& p, double y, double) {
                    p.setFont(font);
                    p.setPen(Qt::black);
                    p.drawText(QRectF(x + indent, y, labelWidth, h), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                               label);
                    if (!amount.isEmpty()) {
                        p.drawText(QRectF(x + width - amountWidth, y, amountWidth, lineHeight),
                                   Qt::AlignRight | Qt::AlignTop, amount);
                    }
                }};
    }

    static void RowRule(QPainter& p, double x, double y, double width) {
        p.setPen(QPen(QColor(0xbb, 0xbb, 0xbb), 0.3 * kPt));
        p.drawLine(QPointF(x, y), QPointF(x + width, y));
    }

    // Gives a single block without a head: a row for each line, then a blank row and the facts as
    // caption and value in two columns. The amount column is measured over the whole statement
    // first, so that the amounts line up from row to row.
    TStatement Statement(const TViewStatement& s) const {
        TStatement out{Q(s.Title), {TBlock{}}};
        const double amountWidth = AmountWidth(s.Lines);
        for (const TViewLine& l : s.Lines) {
            const TCell cell = LineCell(l, 0, width_, amountWidth);
            // The cell is painted kPad below the row's top and the rule lies on its lower edge,
            // which is the y where the next row begins. The added 2 * kPad must match the rule's
            // position.
            out.Blocks.back().Rows.push_back({cell.Height + 2 * kPad, [cell, w = width_](QPainter& p, double y) {
                                                  cell.Paint(p, y + kPad, cell.Height);
                                                  RowRule(p, 0, y + cell.Height + 2 * kPad, w);
                                              }});
        }
        if (!s.Facts.empty()) {
            const QFont font = Font(kBodyPt);
            const double captionWidth = width_ * 0.35;
            // A row that paints nothing, 13.5 pt high (one and a half body sizes), sets the facts
            // apart from the lines above.
            out.Blocks.back().Rows.push_back({3 * kPt * kBodyPt / 2, [](QPainter&, double) {}});
            for (const auto& [caption, value] : s.Facts) {
                const QString c = Q(caption);
                const QString v = Q(value);
                const double valueWidth = width_ - captionWidth - kGap;
                // Caption and value wrap separately, so the row takes the height of the taller
                // one.
                const double h = std::max(TextHeight(font, captionWidth, c), TextHeight(font, valueWidth, v));
                out.Blocks.back().Rows.push_back({h + 2 * kPad, [=](QPainter& p, double y) {
                                                      p.setFont(font);
                                                      p.setPen(Qt::black);
                                                      p.drawText(QRectF(0, y + kPad, captionWidth, h),
                                                                 Qt::TextWordWrap | Qt::AlignLeft, c);
                                                      p.drawText(QRectF(captionWidth + kGap, y + kPad, valueWidth, h),
                                                                 Qt::TextWordWrap | Qt::AlignLeft, v);
                                                  }});
            }
        }
        return out;
    }

    // Puts assets on the left and liabilities with net assets on the right, paired by position and
    // not by meaning: line i of one side shares a row with line i of the other. When one side is
    // shorter or absent, its half of the remaining rows stays blank.
    TStatement BalanceSheet(const TFileView& view) const {
        TStatement out{Q(fileview::viewtitle::kBalanceSheet), {TBlock{}}};
        const std::vector<TViewLine> none;
        const std::vector<TViewLine>& left = view.Assets ? view.Assets->Lines : none;
        const std::vector<TViewLine>& right = view.LiabilitiesAndNetAssets ? view.LiabilitiesAndNetAssets->Lines : none;
        const double side = (width_ - kSideGap) / 2;
        // One amount width for both sides keeps the two halves alike, even when the amounts on one
        // side are much wider.
        const double amountWidth = std::max(AmountWidth(left), AmountWidth(right));
        for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
            std::optional<TCell> a, b;
            if (i < left.size()) a = LineCell(left[i], 0, side, amountWidth);
            if (i < right.size()) b = LineCell(right[i], side + kSideGap, side, amountWidth);
            // The taller cell sets the height for both, so the two sides stay level after a label
            // wraps on one of them.
            const double h = std::max(a ? a->Height : 0.0, b ? b->Height : 0.0);
            out.Blocks.back().Rows.push_back({h + 2 * kPad, [a, b, h, side](QPainter& p, double y) {
                                                  if (a) {
                                                      a->Paint(p, y + kPad, h);
                                                      RowRule(p, 0, y + h + 2 * kPad, side);
                                                  }
                                                  if (b) {
                                                      b->Paint(p, y + kPad, h);
                                                      RowRule(p, side + kSideGap, y + h + 2 * kPad, side);
                                                  }
                                                  // The divider is drawn piece by piece over the full
                                                  // height of the row, so the pieces join into one
                                                  // line down the page, also beside a blank half and
                                                  // after a page break.
                                                  p.setPen(QPen(Qt::black, 0.5 * kPt));
                                                  const double mid = side + kSideGap / 2;
                                                  p.drawLine(QPointF(mid, y), QPointF(mid, y + h + 2 * kPad));
                                              }});
        }
        return out;
    }

    // The grid in bands of accounts that fit the width; each band its
    // heading of accounts and the rows with their labels.
    TStatement Equity(const fileview::TEquityGrid& grid) const {
        TStatement out{Q(fileview::viewtitle::kEquity), {}};
        const QFont font = Font(kGridPt);
        const QFont headFont = Font(kGridPt, true);
        const double labelWidth = std::min(150 * kPt, width_ * 0.3);
        // A column is at least 62 pt wide and grows to the widest amount plus 6 pt, since amounts
        // are painted on one line. The headings do not widen it; they wrap instead. The width is
        // shared by the bands, so their columns match.
        double columnWidth = 62 * kPt;
        for (const auto& row : grid.Cells) {
            for (const std::string& cell : row) {
                columnWidth = std::max(columnWidth, TextWidth(font, Q(fileview::ShownAmount(cell))) + 6 * kPt);
            }
        }
        // With about 510 pt of width, 150 pt go to the labels and columns of 62 pt fit 5 times.
        // Should the columns be wider than the room, a band still takes one account, which also
        // keeps the division below from dividing by zero.
        const std::size_t fits =
            std::max<std::size_t>(1, static_cast<std::size_t>((width_ - labelWidth) / columnWidth));
        // As many bands as the accounts need, the accounts shared evenly
        // among them; a grid without accounts is one band of row labels.
        const std::size_t count = grid.Columns.size();
        // Both divisions round up. For 7 accounts of which 5 fit, (7 + 4) / 5 gives 2 bands and (7
        // + 1) / 2 gives 4 per band, so the bands hold 4 and 3 accounts rather than 5 and 2.
        const std::size_t bands = std::max<std::size_t>(1, (count + fits - 1) / fits);
        const std::size_t perBand = std::max<std::size_t>(1, (count + bands - 1) / bands);
        const double cellPad = 2 * kPt;
        // The test for 0 lets a grid without accounts through once, for its row labels; perBand is
        // at least 1, so the loop then ends.
        for (std::size_t first = 0; first == 0 || first < count; first += perBand) {
            const std::size_t last = std::min(count, first + perBand);
            TBlock block;
            std::vector<QString> heads;
            double headHeight = Metrics(headFont).height();
            for (std::size_t c = first; c < last; ++c) {
                heads.push_back(Q(grid.Columns[c]));
                headHeight = std::max(headHeight, TextHeight(headFont, columnWidth - 2 * cellPad, heads.back()));
            }
            const double n = static_cast<double>(last - first);
            // Painted as the block's head, and so drawn again by PaintStatements on each page the
            // band continues on. The frame over the row labels is left without text.
            block.Head = TRow{headHeight + 2 * kPad, [=](QPainter& p, double y) {
                                  p.setFont(headFont);
                                  const QRectF all(0, y, labelWidth + n * columnWidth, headHeight + 2 * kPad);
                                  p.fillRect(all, QColor(0xee, 0xee, 0xee));
                                  p.setPen(QPen(QColor(0x99, 0x99, 0x99), 0.4 * kPt));
                                  p.drawRect(QRectF(0, y, labelWidth, all.height()));
                                  for (std::size_t i = 0; i < heads.size(); ++i) {
                                      const QRectF cell(labelWidth + static_cast<double>(i) * columnWidth, y,
                                                        columnWidth, all.height());
                                      p.setPen(QPen(QColor(0x99, 0x99, 0x99), 0.4 * kPt));
                                      p.drawRect(cell);
                                      p.setPen(Qt::black);
                                      p.drawText(cell.adjusted(cellPad, kPad, -cellPad, -kPad),
                                                 Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignVCenter, heads[i]);
                                  }
                              }};
            for (std::size_t r = 0; r < grid.Rows.size(); ++r) {
                const QString label = Q(grid.Rows[r]);
                std::vector<QString> cells;
                for (std::size_t c = first; c < last; ++c) {
                    // The row labels decide how many rows there are. A row of cells that is
                    // missing or shorter than the list of accounts gives empty boxes, so the grid
                    // stays complete.
                    const bool there = r < grid.Cells.size() && c < grid.Cells[r].size();
                    cells.push_back(there ? Q(fileview::ShownAmount(grid.Cells[r][c])) : QString());
                }
                const double h = std::max(TextHeight(font, labelWidth - 2 * cellPad, label), Metrics(font).height());
                block.Rows.push_back({h + 2 * kPad, [=](QPainter& p, double y) {
                                          p.setFont(font);
                                          const QPen line(QColor(0xbb, 0xbb, 0xbb), 0.4 * kPt);
                                          p.setPen(line);
                                          p.drawRect(QRectF(0, y, labelWidth, h + 2 * kPad));
                                          p.setPen(Qt::black);
                                          p.drawText(QRectF(cellPad, y + kPad, labelWidth - 2 * cellPad, h),
                                                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label);
                                          for (std::size_t i = 0; i < cells.size(); ++i) {
                                              const QRectF cell(labelWidth + static_cast<double>(i) * columnWidth, y,
                                                                columnWidth, h + 2 * kPad);
                                              p.setPen(line);
                                              p.drawRect(cell);
                                              p.setPen(Qt::black);
                                              p.drawText(cell.adjusted(cellPad, kPad, -cellPad, -kPad),
                                                         Qt::AlignRight | Qt::AlignTop, cells[i]);
                                          }
                                      }});
            }
            out.Blocks.push_back(std::move(block));
            // Room between the bands.
            if (last < count) out.Blocks.push_back(TBlock{std::nullopt, {TRow{8 * kPt, [](QPainter&, double) {}}}});
        }
        return out;
    }

    // Each note becomes a caption row followed by its lines, all in one block without a head, so a
    // page break can fall between any two of these rows. Captions at depth 0 are bold; the lines
    // stand one body size further in than their caption.
    TStatement Notes(const std::vector<fileview::TViewNote>& notes) const {
        TStatement out{Q(fileview::viewtitle::kNotes), {TBlock{}}};
        const double width = width_;
        const QFont font = Font(kBodyPt);
        const double amountWidth = TextWidth(font, QStringLiteral("000,000,000,000"));
        for (const fileview::TViewNote& n : notes) {
            const double indent = std::clamp(n.Depth, 0, 6) * kBodyPt * kPt;
            const QFont captionFont = Font(kBodyPt, n.Depth == 0);
            const QString caption = Q(n.Caption);
            const double ch = TextHeight(captionFont, width - indent, caption);
            out.Blocks.back().Rows.push_back({ch + 2 * kPad, [=](QPainter& p, double y) {
                                                  p.setFont(captionFont);
                                                  p.setPen(Qt::black);
                                                  p.drawText(QRectF(indent, y + kPad, width - indent, ch),
                                                             Qt::TextWordWrap | Qt::AlignLeft, caption);
                                              }});
            const double lineIndent = indent + kBodyPt * kPt;
            for (const std::string& line : n.Lines) {
                // Amounts take one line at the right edge of the page, whatever the note's depth;
                // other text wraps from the indent on.
                if (n.IsAmount) {
                    const QString amount = Q(fileview::ShownAmount(line));
                    const double h = Metrics(font).height();
                    out.Blocks.back().Rows.push_back({h + 2 * kPad, [=](QPainter& p, double y) {
                                                          p.setFont(font);
                                                          p.setPen(Qt::black);
                                                          p.drawText(
                                                              QRectF(width - amountWidth, y + kPad, amountWidth, h),
                                                              Qt::AlignRight | Qt::AlignTop, amount);
                                                      }});
                } else {
                    const QString text = Q(line);
                    const double h = TextHeight(font, width - lineIndent, text);
                    out.Blocks.back().Rows.push_back({h + 2 * kPad, [=](QPainter& p, double y) {
                                                          p.setFont(font);
                                                          p.setPen(Qt::black);
                                                          p.drawText(
                                                              QRectF(lineIndent, y + kPad, width - lineIndent, h),
                                                              Qt::TextWordWrap | Qt::AlignLeft, text);
                                                      }});
                }
            }
        }
        return out;
    }

private:
    QPaintDevice& device_;
    double width_;
};

// A row as placed on a page.
struct TPlaced {
    TRow Row;
    double Y = 0;
};

// Turns "2024-03-31" into "2024年3月31日"; going through a number drops the leading zeros. A text of
// another form, or one whose parts std::stoi rejects, comes back unchanged, so an empty date stays
// empty.
std::string JapaneseDate(const std::string& date) {
    // "yyyy-mm-dd" as the view shows a date it could read.
    if (date.size() == 10 && date[4] == '-' && date[7] == '-') {
        try {
            return std::to_string(std::stoi(date.substr(0, 4))) + "年" + std::to_string(std::stoi(date.substr(5, 2))) +
                   "月" + std::to_string(std::stoi(date.substr(8, 2))) + "日";
        } catch (const std::logic_error&) {
            return date;
        }
    }
    return date;
}

}  // namespace

QPageLayout StatementPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

std::string FiscalYearText(const TFileView& view) {
    std::string text;
    const std::string& to = view.PeriodTo;
    if (to.size() == 10 && to[4] == '-' && to[7] == '-') {
        try {
            text =
                std::to_string(std::stoi(to.substr(0, 4))) + "年" + std::to_string(std::stoi(to.substr(5, 2))) + "月期";
        } catch (const std::logic_error&) {
            text.clear();
        }
    }
    if (!view.PeriodFrom.empty() || !view.PeriodTo.empty()) {
        if (!text.empty()) text += "　";
        text += JapaneseDate(view.PeriodFrom) + "～" + JapaneseDate(view.PeriodTo);
    }
    return text;
}

// Looks for the family before loading the shipped font file from the program folder, so repeated
// calls do not register it again. Gives false when the folder, the file or the font cannot be had.
// The last check matters because a file can load and yet hold another family.
bool RegisterPageFont() {
    // Painting threads (a group run's workers) may come at once.
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    const QString family = QString::fromLatin1(kFontFamily);
    if (QFontDatabase::hasFamily(family)) return true;
    std::filesystem::path file;
    try {
        file = platform::ProgramFolder() / kShippedFontFile;
    } catch (const std::exception&) {
        return false;
    }
    if (!std::filesystem::exists(file)) return false;
    const std::string utf8 = platform::Utf8FromPath(file);
    const QString name = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (QFontDatabase::addApplicationFont(name) < 0) return false;
    return QFontDatabase::hasFamily(family);
}

// Returns the number of pages. The device needs its page layout and resolution set beforehand, as
// both are read here, and its first page is already open when painting begins.
int PaintStatements(const TFileView& view, QPagedPaintDevice& device) {
    // Without the family Qt would set the pages in whatever font it finds.
    RegisterPageFont();
    QPainter painter;
    if (!painter.begin(&device)) throw std::runtime_error("the pages cannot be painted on this device");
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps tenths of a point to device pixels: at 1200 dpi, 1200 / 72 / 10 gives about 1.67 pixels
    // per unit. The layout can thus ignore the resolution.
    painter.scale(device.logicalDpiX() / 72.0 / kPt, device.logicalDpiY() / 72.0 / kPt);
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Point);
    const double width = area.width() * kPt;
    const double height = area.height() * kPt;

    const TLayout layout(device, width);
    std::vector<TStatement> statements;
    if (view.Assets || view.LiabilitiesAndNetAssets) statements.push_back(layout.BalanceSheet(view));
    if (view.IncomeStatement) statements.push_back(layout.Statement(*view.IncomeStatement));
    if (view.CostReport) statements.push_back(layout.Statement(*view.CostReport));
    if (view.Equity) statements.push_back(layout.Equity(*view.Equity));
    if (view.Appropriation) statements.push_back(layout.Statement(*view.Appropriation));
    if (view.Notes) statements.push_back(layout.Notes(*view.Notes));

    const QFont headerFont = Font(kHeaderPt);
    const double headerHeight = layout.Metrics(headerFont).height() + 3 * kPt;
    const double top = headerHeight + 10 * kPt;
    // Rows must end above this line; below it lie one line of the header font and 8 pt for the
    // footer.
    const double bottom = height - (layout.Metrics(headerFont).height() + 8 * kPt);

    // The pages: each statement from a new page, its title (and the head of
    // the block a page break falls in) again on each further page.
    std::vector<std::vector<TPlaced>> pages;
    for (const TStatement& s : statements) {
        pages.emplace_back();
        double y = top;
        // Looks up the last page on each call, so after a page is added the rows go there. Whoever
        // adds a page must also set y back to top.
        const auto place = [&](const TRow& row) {
            pages.back().push_back({row, y});
            y += row.Height;
        };
        place(layout.Title(s.Title));
        for (const TBlock& block : s.Blocks) {
            // A head with no room for a row under it goes to the next page.
            const double first = block.Head ? block.Head->Height + (block.Rows.empty() ? 0 : block.Rows[0].Height) : 0;
            // A page holding just its title is not broken again, since a fresh page would offer no
            // more room and would leave a page with a title alone behind.
            if (block.Head && y + first > bottom && pages.back().size() > 1) {
                pages.emplace_back();
                y = top;
                place(layout.Title(s.Title + Q(kContinued)));
            }
            if (block.Head) place(*block.Head);
            for (const TRow& row : block.Rows) {
                // A row is not split. One that is too high for a page is placed on it all the
                // same, after at most one break.
                if (y + row.Height > bottom && pages.back().size() > 1) {
                    pages.emplace_back();
                    y = top;
                    place(layout.Title(s.Title + Q(kContinued)));
                    if (block.Head) place(*block.Head);
                }
                place(row);
            }
        }
    }
    // A view without statements still gives one page, with header and footer.
    if (pages.empty()) pages.emplace_back();

    const QString company = Q(view.Company);
    const QString fiscal = Q(FiscalYearText(view));
    const int count = static_cast<int>(pages.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !device.newPage()) throw std::runtime_error("a new page cannot be started");
        painter.setFont(headerFont);
        painter.setPen(Qt::black);
        const QRectF head(0, 0, width, headerHeight - 3 * kPt);
        painter.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, company);
        painter.drawText(head, Qt::AlignRight | Qt::AlignVCenter, fiscal);
        painter.setPen(QPen(QColor(0x66, 0x66, 0x66), 0.4 * kPt));
        painter.drawLine(QPointF(0, headerHeight), QPointF(width, headerHeight));
        for (const TPlaced& placed : pages[static_cast<std::size_t>(i)]) {
            // Rows change the font and the pen; restoring keeps such changes from reaching the
            // next row.
            painter.save();
            placed.Row.Paint(painter, placed.Y);
            painter.restore();
        }
        painter.setFont(headerFont);
        painter.setPen(Qt::black);
        // "n / m" about the middle, the blanks wide enough that a reader of
        // the PDF's text finds them.
        const QRectF foot(0, bottom, width, height - bottom);
        // The three parts are placed separately so that the slash stays in the middle whatever the
        // number of digits: the page number ends 6 pt before it and the total starts 6 pt after
        // it.
        const double gap = 6 * kPt;
        const double slash = layout.TextWidth(headerFont, QStringLiteral("/"));
        painter.drawText(foot.adjusted(0, 0, -(width / 2 + slash / 2 + gap), 0), Qt::AlignRight | Qt::AlignBottom,
                         QString::number(i + 1));
        painter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("/"));
        painter.drawText(foot.adjusted(width / 2 + slash / 2 + gap, 0, 0, 0), Qt::AlignLeft | Qt::AlignBottom,
                         QString::number(count));
    }
    painter.end();
    return count;
}

QByteArray StatementsPdf(const TFileView& view) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in a scope of its own so that it is gone before the buffer it writes to
        // is closed. Layout and resolution are set before PaintStatements, which takes its scale
        // and page area from them.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(StatementPageLayout());
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("rendo"));
        writer.setTitle(Q(view.Company));
        PaintStatements(view, writer);
    }
    buffer.close();
    return bytes;
}

void WriteStatementsPdf(const TFileView& view, const std::filesystem::path& pdf) {
    // The PDF is complete in memory before the file is touched, so an exception while painting
    // leaves an existing file as it was.
    const QByteArray bytes = StatementsPdf(view);
    platform::ReplaceFile(pdf, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Qt keeps references to the argument count and the argument array, so they must live as long as
// the application. App is declared last and is therefore destroyed first. Argv points into the
// arrays of the same object, which is why the state must not be copied or moved.
struct TPaintingApplication::TState {
    int Argc = 3;
    char Name[6] = "rendo";
    char Option[10] = "-platform";
    char Platform[10] = "offscreen";
    char* Argv[4] = {Name, Option, Platform, nullptr};
    std::optional<QGuiApplication> App;
};

namespace {
QtMessageHandler previousHandler = nullptr;
// A program without a window has no runtime folder of a session, and needs
// none: Qt's notice of it is no news for the user of rendo-view.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.contains(QLatin1String("XDG_RUNTIME_DIR"))) return;
    if (previousHandler != nullptr) previousHandler(type, context, text);
}
}  // namespace

TPaintingApplication::TPaintingApplication() {
    // With an application already running nothing is created or installed; the destructor takes a
    // null state_ to mean that there is nothing to undo.
    if (QCoreApplication::instance() != nullptr) return;
    state_ = new TState;
    // Installed before the application is constructed, so that messages raised during its start
    // pass through the filter.
    previousHandler = qInstallMessageHandler(QuietHandler);
    state_->App.emplace(state_->Argc, state_->Argv);
}

TPaintingApplication::~TPaintingApplication() {
    if (state_ == nullptr) return;
    // The application goes first, while the filter is still in place; then the earlier handler is
    // put back.
    delete state_;
    qInstallMessageHandler(previousHandler);
}

}  // namespace rendo::print
