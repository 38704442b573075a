/*
 * Turns the bytes of a Shift_JIS XML file into a TFileView and renders that view as aligned text
 * or as one HTML page. Reading by path checks the file, loads it whole and passes the bytes to the
 * other overload, which checks the declaration, decodes, parses and fills one optional per
 * statement through the tree walkers. The two renderers work from the view alone, so no XML node
 * has to outlive the read. They take the statements in the same order and share ShownAmount and
 * PeriodText. Failures found while reading are thrown as EFileViewError.
 */
#include "fileview/FileView.h"
#include "platform/SystemErrorText.h"

#include "platform/OsCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>

#include <pugixml.hpp>

#include "corptax/z5ChukihyoRendo.h"
#include "platform/Cp932.h"
#include "platform/Text.h"

namespace rendo::fileview {
namespace {

// ---------------------------------------------------------------- reading

// The encoding the declaration names, or nullopt when the bytes do not
// start with one.
std::optional<std::string> DeclaredEncoding(std::string_view bytes) {
    // The declaration has to start at the very first byte: a byte order mark or a blank before it
    // gives nullopt, as does empty input. The caller tells two outcomes apart: nullopt ends in the
    // "not XML" message, an empty string (a declaration without a usable encoding) in the "not
    // Shift_JIS" one.
    if (bytes.substr(0, 5) != "<?xml") return std::nullopt;
    const std::size_t end = bytes.find("?>");
    if (end == std::string_view::npos) return std::nullopt;
    // The search is cut at "?>", so the word "encoding" further down in the document cannot be
    // taken for the declaration's.
    const std::string_view declaration = bytes.substr(0, end);
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return std::string();
    std::size_t open = declaration.find_first_of("\"'", at);
    if (open == std::string_view::npos) return std::string();
    // The closing quote must be the same character as the opening one, so encoding="Shift_JIS" and
    // encoding='Shift_JIS' both yield Shift_JIS.
    const std::size_t close = declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos) return std::string();
    return std::string(declaration.substr(open + 1, close - open - 1));
}

bool IsElement(const pugi::xml_node& node) { return node.type() == pugi::node_element; }

// pugixml gives "" for a null node or one without text, so callers can chain child() through
// elements that may be absent and get an empty string instead of an error.
std::string Text(const pugi::xml_node& node) { return node.child_value(); }

bool IsItem(const pugi::xml_node& node) { return std::string_view(node.name()) == "Item"; }

// The element's lines: an element with a Label (or an Item) is a line, its
// children one level deeper; any other element only passes its children on.
void WalkLines(const pugi::xml_node& node, int depth, std::vector<TViewLine>& lines) {
    // Produces the lines in document order, each parent before its children. With a labelled
    // element holding an unlabelled wrapper that holds an Item, the first becomes a line at depth
    // 0, the wrapper adds nothing, and the Item lands at depth 1.
    const pugi::xml_attribute label = node.attribute("Label");
    const bool item = IsItem(node);
    int below = depth;
    if (label || item) {
        TViewLine line;
        line.Depth = depth;
        // A missing attribute reads as "", so an Item without a Label still becomes a line, with
        // an empty label.
        line.Label = label.value();
        line.IsSection = !item;
        // The amount sits in different places: an Item carries it as its text, a section as its
        // Amount attribute, which reads as empty when absent.
        line.Amount = item ? Text(node) : std::string(node.attribute("Amount").value());
        lines.push_back(std::move(line));
        below = depth + 1;
    }
    // An Item is a leaf: elements nested in it are not visited.
    if (item) return;
    for (const pugi::xml_node& c : node.children()) {
        if (IsElement(c)) WalkLines(c, below, lines);
    }
}

// Begins with the node's children, so a Label on the statement element itself does not become a
// line; the heading is the title the caller passes.
TViewStatement Statement(std::string_view title, const pugi::xml_node& node) {
    TViewStatement s;
    s.Title = title;
    for (const pugi::xml_node& c : node.children()) {
        if (IsElement(c)) WalkLines(c, 0, s.Lines);
    }
    return s;
}

std::string ShownDate(const std::string& text) {
    // Tests the shape alone, eight ASCII digits, not whether the calendar has such a day:
    // "20240331" becomes "2024-03-31", while "2024/3/31" comes back untouched.
    const bool digits =
        text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return text;
    return text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2);
}

// Works in two passes, because the set of rows is known only after all accounts have been read.
// The first collects each account's amounts keyed by reason and occurrence; the second sizes the
// grid and puts the amounts in place.
TEquityGrid Equity(const pugi::xml_node& node) {
    TEquityGrid grid;
    // Rows: the previous closing first, the reasons as met (a reason met
    // twice for one account takes a second row), the total, the closing.
    std::vector<std::pair<std::string, int>> reasonRows;  // reason, occurrence
    struct Column {
        std::string previous, total, closing;
        std::map<std::pair<std::string, int>, std::string> changes;
    };
    std::vector<Column> columns;
    for (const pugi::xml_node& item : node.children("ChangesNetAssetsItem")) {
        Column column;
        // One name goes into grid.Columns and one entry into columns per item, so the same index
        // addresses an account in both.
        grid.Columns.push_back(Text(item.child("AccountList")));
        column.previous = Text(item.child("BalanceEndPreviousPeriod"));
        column.closing = Text(item.child("BalanceEndCurrentPeriod"));
        const pugi::xml_node during = item.child("ChangesItemsDuringPeriod");
        column.total = Text(during.child("TotalChangesItemsDuringPeriod"));
        std::map<std::string, int> seen;
        for (const pugi::xml_node& change : during.children("ChangesItem")) {
            const std::string reason = Text(change.child("Reason"));
            // The postfix increment numbers repeats within one account from 0. If account A lists
            // X, X, Y, its keys are (X,0), (X,1), (Y,0); an account B with a single X then shares
            // the row of (X,0) and leaves the second X row empty.
            const std::pair<std::string, int> key{reason, seen[reason]++};
            // The vector keeps the order in which reasons are first met, which the sorted map of
            // changes would lose. A key already present is not added again, so accounts share
            // rows.
            if (std::find(reasonRows.begin(), reasonRows.end(), key) == reasonRows.end()) reasonRows.push_back(key);
            column.changes[key] = Text(change.child("Amount"));
        }
        columns.push_back(std::move(column));
    }
    grid.Rows.emplace_back(viewtitle::kPreviousClosing);
    for (const auto& r : reasonRows) grid.Rows.push_back(r.first);
    grid.Rows.emplace_back(viewtitle::kTotalChange);
    grid.Rows.emplace_back(viewtitle::kClosing);
    // Every cell starts as an empty string, so an account that lacks a reason needs no handling of
    // its own. The grid is rectangular, one cell per column in each row, and both renderers index
    // it on that basis.
    grid.Cells.assign(grid.Rows.size(), std::vector<std::string>(columns.size()));
    for (std::size_t c = 0; c < columns.size(); ++c) {
        grid.Cells[0][c] = columns[c].previous;
        for (std::size_t r = 0; r < reasonRows.size(); ++r) {
            const auto found = columns[c].changes.find(reasonRows[r]);
            // Row 0 is the previous closing, hence the offset of 1. With three reason rows the
            // grid has six rows: reasons in 1 to 3, the total in 4, the closing in 5.
            if (found != columns[c].changes.end()) grid.Cells[1 + r][c] = found->second;
        }
        // The fixed three rows are always pushed, so counting back from the end cannot go below
        // row 1, even with no reasons at all.
        grid.Cells[grid.Rows.size() - 2][c] = columns[c].total;
        grid.Cells[grid.Rows.size() - 1][c] = columns[c].closing;
    }
    return grid;
}

TViewStatement Appropriation(const pugi::xml_node& node) {
    // The heading follows the file's own title: one containing 利益 selects kAppropriation, anything
    // else, including a missing title, selects kDisposal.
    const bool profit = Text(node.child("StatementTitle")).find("利益") != std::string::npos;
    TViewStatement s;
    s.Title = profit ? viewtitle::kAppropriation : viewtitle::kDisposal;
    const std::string approved = Text(node.child("StatementAppropriationRetainedEarningsAGMApprovalDate"));
    if (!approved.empty()) s.Facts.emplace_back("承認日", approved);
    // A missing abstract is a null node with no children, so the loop simply does not run and the
    // statement has no lines.
    for (const pugi::xml_node& c :
         node.child("AppropriationUnappropriatedRetainedEarningsEndYearAbstract").children()) {
        if (IsElement(c)) WalkLines(c, 0, s.Lines);
    }
    const pugi::xml_node notes = node.child("StatementAppropriationRetainedEarningsNotesAbstract");
    const pugi::xml_node directors = notes.child("DirectorsReportAbstract");
    const std::string meeting = Text(directors.child("DirectorsReportingDate"));
    if (!meeting.empty()) s.Facts.emplace_back("社員総会", meeting);
    // Facts keep the order they are added in, which is the order shown: approval date, meeting,
    // directors, audit date, auditors. Dates are left out when empty and are shown as the file
    // writes them, without ShownDate.
    for (const pugi::xml_node& d : directors.children("Directors")) {
        s.Facts.emplace_back(Text(d.child("DirectorTitle")), Text(d.child("DirectorName")));
    }
    const pugi::xml_node auditors = notes.child("AuditorsReportAbstract");
    const std::string audit = Text(auditors.child("AuditorsReportingDate"));
    if (!audit.empty()) s.Facts.emplace_back("監査日", audit);
    for (const pugi::xml_node& a : auditors.children("Auditors")) {
        // Tests for the element, not its text: an auditor entry without AuditorName is dropped,
        // while one with an empty AuditorName still gives a row with its title.
        if (!a.child("AuditorName")) continue;
        s.Facts.emplace_back(Text(a.child("AuditorTitle")), Text(a.child("AuditorName")));
    }
    return s;
}

void WalkNotes(const pugi::xml_node& node, int depth, std::vector<TViewNote>& notes) {
    for (const pugi::xml_node& c : node.children()) {
        // Line elements are the text of the note around them and are gathered below, so they must
        // not become notes themselves.
        if (!IsElement(c) || std::string_view(c.name()) == "Line") continue;
        TViewNote note;
        note.Depth = depth;
        const corptax::TChukihyoRendoRec* known = corptax::FindChukihyoItem(c.name());
        // An element the item table does not know is still shown, under its element name, and its
        // lines count as plain text rather than amounts.
        note.Caption = known ? known->Caption : std::string(c.name());
        note.IsAmount = known && (known->ValueType == "金額" || known->ValueType == "株");
        for (const pugi::xml_node& line : c.children("Line")) {
            // One Line element can give several shown lines, so note.Lines may be longer than the
            // number of Line elements.
            for (std::string& l : corptax::SplitNoteLines(Text(line))) note.Lines.push_back(std::move(l));
        }
        // The note is stored before the recursion so that a parent precedes its children in the
        // flat list. Depth is then the one thing that records the nesting.
        notes.push_back(std::move(note));
        WalkNotes(c, depth + 1, notes);
    }
}

// ---------------------------------------------------------------- text form

std::string PadRight(const std::string& text, std::size_t width) {
    // Measured in terminal cells, not bytes: "資産" is six bytes in UTF-8 but takes four cells, so
    // padding it to 6 adds two spaces. The comparison comes first because width - w is unsigned
    // and would wrap for a text that is too wide.
    const std::size_t w = DisplayWidth(text);
    return w >= width ? text : text + std::string(width - w, ' ');
}
std::string PadLeft(const std::string& text, std::size_t width) {
    const std::size_t w = DisplayWidth(text);
    return w >= width ? text : std::string(width - w, ' ') + text;
}
// The depth must not be negative, as the cast would turn it into a huge count. The walkers start
// at 0 and only ever add 1.
std::string Indent(int depth) { return std::string(static_cast<std::size_t>(depth) * 2, ' '); }

std::string TrimRight(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Strips ASCII spaces, which is what the padding adds; a full-width space at the end of a text
    // stays.
    return line;
}

// A statement's lines, label and amount columns aligned, each padded to the
// same width.
std::vector<std::string> LineColumn(const std::vector<TViewLine>& lines) {
    // Needs a first pass for the widths. The indent counts towards the label column, and amounts
    // are measured after grouping, since "1234567" takes 7 cells but "1,234,567" takes 9.
    std::size_t labelWidth = 0, amountWidth = 0;
    for (const TViewLine& l : lines) {
        labelWidth = std::max(labelWidth, DisplayWidth(Indent(l.Depth) + l.Label));
        amountWidth = std::max(amountWidth, DisplayWidth(ShownAmount(l.Amount)));
    }
    std::vector<std::string> out;
    for (const TViewLine& l : lines) {
        out.push_back(PadRight(Indent(l.Depth) + l.Label, labelWidth) + "  " +
                      PadLeft(ShownAmount(l.Amount), amountWidth));
    }
    return out;
}

// The leading line feed leaves a blank line between this heading and whatever was written before
// it.
void Heading(std::ostringstream& out, std::string_view title) { out << "\n【" << title << "】\n"; }

void Facts(std::ostringstream& out, const TViewStatement& s) {
    if (s.Facts.empty()) return;
    std::size_t width = 0;
    for (const auto& f : s.Facts) width = std::max(width, DisplayWidth(f.first));
    out << "\n";
    for (const auto& f : s.Facts) out << TrimRight(PadRight(f.first, width) + "  " + f.second) << "\n";
}

void TextStatement(std::ostringstream& out, const TViewStatement& s) {
    Heading(out, s.Title);
    for (const std::string& line : LineColumn(s.Lines)) out << TrimRight(line) << "\n";
    Facts(out, s);
}

void TextBalanceSheet(std::ostringstream& out, const TFileView& view) {
    Heading(out, viewtitle::kBalanceSheet);
    const std::vector<std::string> left = view.Assets ? LineColumn(view.Assets->Lines) : std::vector<std::string>{};
    const std::vector<std::string> right =
        view.LiabilitiesAndNetAssets ? LineColumn(view.LiabilitiesAndNetAssets->Lines) : std::vector<std::string>{};
    // LineColumn pads all its rows to one width, so the first row stands for them all. Trimming
    // inside LineColumn would break this and shift the separator.
    const std::size_t leftWidth = left.empty() ? 0 : DisplayWidth(left.front());
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        // The shorter side is filled up: with 3 lines on the left and 5 on the right, the last two
        // rows start with leftWidth spaces so that the bar stays in its column.
        const std::string l = i < left.size() ? left[i] : std::string(leftWidth, ' ');
        const std::string r = i < right.size() ? right[i] : std::string();
        out << TrimRight(l + " | " + r) << "\n";
    }
}

void TextEquity(std::ostringstream& out, const TEquityGrid& grid) {
    Heading(out, viewtitle::kEquity);
    std::size_t rowWidth = 0;
    for (const std::string& r : grid.Rows) rowWidth = std::max(rowWidth, DisplayWidth(r));
    std::vector<std::size_t> widths;
    for (std::size_t c = 0; c < grid.Columns.size(); ++c) {
        std::size_t w = DisplayWidth(grid.Columns[c]);
        // row[c] is not range-checked, so each row of Cells must have as many entries as Columns;
        // Equity builds it so.
        for (const auto& row : grid.Cells) w = std::max(w, DisplayWidth(ShownAmount(row[c])));
        widths.push_back(w);
    }
    std::string header = std::string(rowWidth, ' ');
    for (std::size_t c = 0; c < grid.Columns.size(); ++c) header += "  " + PadLeft(grid.Columns[c], widths[c]);
    out << TrimRight(header) << "\n";
    for (std::size_t r = 0; r < grid.Rows.size(); ++r) {
        std::string line = PadRight(grid.Rows[r], rowWidth);
        for (std::size_t c = 0; c < grid.Columns.size(); ++c) {
            line += "  " + PadLeft(ShownAmount(grid.Cells[r][c]), widths[c]);
        }
        out << TrimRight(line) << "\n";
    }
}

void TextNotes(std::ostringstream& out, const std::vector<TViewNote>& notes) {
    Heading(out, viewtitle::kNotes);
    for (const TViewNote& n : notes) {
        out << Indent(n.Depth) << n.Caption << "\n";
        for (const std::string& l : n.Lines) {
            // Lines go one level deeper than their caption. Grouping applies to amount notes
            // alone, so that a number in running text keeps its form.
            out << TrimRight(Indent(n.Depth + 1) + (n.IsAmount ? ShownAmount(l) : l)) << "\n";
        }
    }
}

// ---------------------------------------------------------------- HTML form

std::string Escape(std::string_view text) {
    std::string out;
    // Going byte by byte is enough for UTF-8, because the bytes of a multi-byte character are all
    // above the ASCII range and fall through to the default. Each input character is replaced
    // once, so the "&" of an entity just written is not escaped again.
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// The class names here are tied to the strings the Html functions write, so a rename has to be
// made on both sides. The padding of .d1 to .d4 wins over that of td because a class selector
// outranks an element selector. In print each statement starts a page except the first, which
// stays under the company name and period.
constexpr std::string_view kStyle =
    "body{font-family:\"Noto Sans CJK JP\",\"IPAexGothic\",\"Meiryo\",sans-serif;font-size:10.5pt;"
    "color:#222;margin:1.5em}\n"
    "h1{font-size:14pt;margin:0}\n"
    ".period{margin:.2em 0 1em 0}\n"
    "h2{font-size:12pt;border-bottom:1px solid #666;padding-bottom:.2em}\n"
    "table{border-collapse:collapse;margin-bottom:1em}\n"
    "td,th{padding:.15em .6em;vertical-align:top}\n"
    "th{font-weight:normal;background:#eee;border-bottom:1px solid #999}\n"
    "td.amount,th.account{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}\n"
    "td.section{font-weight:bold}\n"
    "td.sep{border-left:1px solid #999;padding:0}\n"
    ".d1{padding-left:1.6em}.d2{padding-left:2.8em}.d3{padding-left:4em}.d4{padding-left:5.2em}\n"
    "table.grid td,table.grid th{border:1px solid #bbb;font-size:9pt}\n"
    ".note{margin:.3em 0}.note .line{margin-left:1.2em;white-space:pre-wrap}\n"
    "@page{size:A4;margin:15mm}\n"
    "@media print{body{margin:0}section.statement{break-before:page;page-break-before:always}"
    "section.statement:first-of-type{break-before:auto;page-break-before:auto}"
    "tr{break-inside:avoid;page-break-inside:avoid}}\n";

// The style sheet stops at d4, so deeper levels share its indent: depth 7 gives "d4". d0 has no
// rule and keeps the normal padding. The text form has no such limit.
std::string DepthClass(int depth) { return "d" + std::to_string(std::clamp(depth, 0, 4)); }

std::string LabelCell(const TViewLine& l) {
    return "<td class=\"label " + DepthClass(l.Depth) + (l.IsSection ? " section" : "") + "\">" + Escape(l.Label) +
           "</td>";
}
std::string AmountCell(const std::string& amount) {
    return "<td class=\"amount\">" + Escape(ShownAmount(amount)) + "</td>";
}
std::string RowClass(const TViewLine& l) { return l.IsSection ? "section" : "item"; }

void HtmlFacts(std::ostringstream& out, const TViewStatement& s) {
    if (s.Facts.empty()) return;
    out << "<table class=\"facts\">\n";
    for (const auto& f : s.Facts) {
        out << "<tr><td class=\"label\">" << Escape(f.first) << "</td><td>" << Escape(f.second) << "</td></tr>\n";
    }
    out << "</table>\n";
}

void HtmlStatement(std::ostringstream& out, std::string_view id, const TViewStatement& s) {
    // The id is written without escaping, so it must be a plain literal, as the callers below
    // pass. The title is escaped.
    out << "<section class=\"statement\" id=\"" << id << "\">\n<h2>" << Escape(s.Title) << "</h2>\n<table>\n";
    for (const TViewLine& l : s.Lines) {
        out << "<tr class=\"" << RowClass(l) << "\">" << LabelCell(l) << AmountCell(l.Amount) << "</tr>\n";
    }
    out << "</table>\n";
    HtmlFacts(out, s);
    out << "</section>\n";
}

void HtmlBalanceSheet(std::ostringstream& out, const TFileView& view) {
    out << "<section class=\"statement\" id=\"balance-sheet\">\n<h2>" << viewtitle::kBalanceSheet << "</h2>\n<table>\n";
    // An empty list for an absent side lets both references bind to existing vectors without a
    // copy; it has to live as long as they do.
    const std::vector<TViewLine> none;
    const std::vector<TViewLine>& left = view.Assets ? view.Assets->Lines : none;
    const std::vector<TViewLine>& right = view.LiabilitiesAndNetAssets ? view.LiabilitiesAndNetAssets->Lines : none;
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        out << "<tr>";
        if (i < left.size()) {
            out << LabelCell(left[i]) << AmountCell(left[i].Amount);
        } else {
            // Two empty cells stand in for label and amount, keeping five cells in every row; with
            // fewer, the right side would slide under the left.
            out << "<td></td><td></td>";
        }
        out << "<td class=\"sep\"></td>";
        if (i < right.size()) {
            out << LabelCell(right[i]) << AmountCell(right[i].Amount);
        } else {
            out << "<td></td><td></td>";
        }
        out << "</tr>\n";
    }
    out << "</table>\n</section>\n";
}

void HtmlEquity(std::ostringstream& out, const TEquityGrid& grid) {
    out << "<section class=\"statement\" id=\"equity\">\n<h2>" << viewtitle::kEquity
        << "</h2>\n<table class=\"grid\">\n<tr><th></th>";
    for (const std::string& c : grid.Columns) out << "<th class=\"account\">" << Escape(c) << "</th>";
    out << "</tr>\n";
    for (std::size_t r = 0; r < grid.Rows.size(); ++r) {
        out << "<tr><td class=\"label\">" << Escape(grid.Rows[r]) << "</td>";
        for (const std::string& cell : grid.Cells[r]) out << AmountCell(cell);
        out << "</tr>\n";
    }
    out << "</table>\n</section>\n";
}

void HtmlNotes(std::ostringstream& out, const std::vector<TViewNote>& notes) {
    out << "<section class=\"statement\" id=\"notes\">\n<h2>" << viewtitle::kNotes << "</h2>\n";
    for (const TViewNote& n : notes) {
        // The notes are written as sibling blocks, not nested ones; the depth class alone shows
        // which note belongs under which.
        out << "<div class=\"note " << DepthClass(n.Depth) << "\"><div class=\"caption\">" << Escape(n.Caption)
            << "</div>";
        for (const std::string& l : n.Lines) {
            if (n.IsAmount) {
                out << "<div class=\"line amount\">" << Escape(ShownAmount(l)) << "</div>";
            } else {
                out << "<div class=\"line\">" << Escape(l) << "</div>";
            }
        }
        out << "</div>\n";
    }
    out << "</section>\n";
}

std::string PeriodText(const TFileView& view) {
    // With one end missing the mark is still written, next to the end that is known. When both are
    // missing the text form leaves the line out, while the HTML form keeps an empty paragraph.
    if (view.PeriodFrom.empty() && view.PeriodTo.empty()) return {};
    return view.PeriodFrom + " ～ " + view.PeriodTo;
}

}  // namespace

// ---------------------------------------------------------------- public

TFileView ReadFileView(std::string_view bytes) {
    const std::optional<std::string> encoding = DeclaredEncoding(bytes);
    if (!encoding) throw EFileViewError(EFileViewError::TFault::NotIntermediate, std::string(viewmsg::kNotXml));
    // The name is compared without regard to ASCII case, so "shift_jis" passes, but other names
    // such as "UTF-8" or "Windows-31J" are refused before any decoding.
    if (!platform::EqualsIgnoringAsciiCase(*encoding, "Shift_JIS")) {
        throw EFileViewError(EFileViewError::TFault::NotIntermediate, std::string(viewmsg::kNotShiftJis));
    }
    // Decoding comes before parsing because load_string applies no conversion and expects UTF-8;
    // the encoding still named in the declaration has no effect there.
    const platform::DecodeResult decoded = platform::DecodeCp932(bytes);
    // A single undecodable byte rejects the whole file, so no amount or label is shown with
    // characters replaced.
    if (decoded.invalidBytes != 0)
        throw EFileViewError(EFileViewError::TFault::NotIntermediate, std::string(viewmsg::kBadBytes));
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(decoded.text.c_str(), pugi::parse_default);
    if (!parsed) {
        // The offset counts bytes of the decoded UTF-8 text, not of the file: a kanji is two bytes
        // in CP932 and three in UTF-8, so the two positions drift apart after Japanese text.
        throw EFileViewError(
            EFileViewError::TFault::NotIntermediate,
            std::string(viewmsg::kNotXml) + "\n" + parsed.description() + " (" + std::to_string(parsed.offset) + ")");
    }
    const pugi::xml_node report = doc.document_element();
    if (std::string_view(report.name()) != "REPORT")
        throw EFileViewError(EFileViewError::TFault::NotIntermediate, std::string(viewmsg::kNoReport));

    TFileView view;
    // A missing BASIC element is not an error; company and period then stay empty.
    const pugi::xml_node basic = report.child("BASIC");
    view.Company = Text(basic.child("KOMONSAKINAME"));
    view.PeriodFrom = ShownDate(Text(basic.child("JIGYOUNENDOFROM")));
    view.PeriodTo = ShownDate(Text(basic.child("JIGYOUNENDOTO")));

    const pugi::xml_node data = report.child("DATA");
    if (const pugi::xml_node bs = data.child("BalanceSheet")) {
        // Both sides are created together, so a balance sheet holding just one of them still gives
        // the other as an empty statement.
        view.Assets.emplace();
        view.LiabilitiesAndNetAssets.emplace();
        for (const pugi::xml_node& c : bs.children()) {
            if (!IsElement(c)) continue;
            // Everything that is not named Assets goes to the right side, appended in file order.
            // The walk starts at the child itself, so its own Label is the first line, at depth 0.
            TViewStatement& side =
                std::string_view(c.name()) == "Assets" ? *view.Assets : *view.LiabilitiesAndNetAssets;
            WalkLines(c, 0, side.Lines);
        }
    }
    // A null node converts to false, so the optional stays empty when the element is absent. An
    // element that is present but empty sets it, and its heading is shown without lines.
    if (const pugi::xml_node is = data.child("IncomeStatement")) {
        view.IncomeStatement = Statement(viewtitle::kIncomeStatement, is);
    }
    if (const pugi::xml_node cost = data.child("ScheduleCostGoodsManufactured")) {
        view.CostReport = Statement(viewtitle::kCostReport, cost);
    }
    if (const pugi::xml_node equity = data.child("StatementChangesNetAssets")) view.Equity = Equity(equity);
    if (const pugi::xml_node appropriation = data.child("StatementAppropriationRetainedEarnings")) {
        view.Appropriation = Appropriation(appropriation);
    }
    if (const pugi::xml_node notes = data.child("ListNotesNonConsolidated")) {
        view.Notes.emplace();
        WalkNotes(notes, 0, *view.Notes);
    }
    return view;
}

TFileView ReadFileView(const std::filesystem::path& path) {
    // Builds the error and leaves the throw to the caller, so each check below reads as a throw
    // with its own reason.
    const auto unreadable = [&path](const std::string& reason) {
        return EFileViewError(EFileViewError::TFault::Unreadable,
                              std::string(viewmsg::kUnreadable) + "\n" + platform::Utf8FromPath(path) + "\n" + reason);
    };
    std::error_code ec;
    // The overload with ec reports failures without throwing, which would otherwise leave here as
    // something other than an EFileViewError.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // A device's name (NUL, CON, …, in any folder on Windows) is no file.
    if (platform::IsDeviceName(path)) throw unreadable(std::string(viewmsg::kNotAFile));
    // Tested before ec, since ec can be set for a missing file too and the fault would then be
    // Unreadable instead of NotFound.
    if (status.type() == std::filesystem::file_type::not_found) {
        throw EFileViewError(EFileViewError::TFault::NotFound,
                             std::string(viewmsg::kNoFile) + "\n" + platform::Utf8FromPath(path));
    }
    if (ec) throw unreadable(platform::SystemErrorText(ec));
    // Never opened unless it is a file: a FIFO or a device would make the
    // read wait or never end.
    if (status.type() != std::filesystem::file_type::regular) throw unreadable(std::string(viewmsg::kNotAFile));
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw unreadable(platform::SystemErrorText(ec));
    // Checked before the content is loaded, because the whole file goes into memory. The limit
    // itself, 268,435,456 bytes, is still accepted; one byte more is refused.
    if (size > kMaxFileBytes) {
        throw EFileViewError(EFileViewError::TFault::NotIntermediate,
                             std::string(viewmsg::kTooLarge) + "\n" + platform::Utf8FromPath(path));
    }
    // Binary mode hands over the bytes unchanged; text mode on Windows would translate line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw unreadable(platform::SystemErrorText(errno));
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw unreadable(platform::SystemErrorText(errno));
    try {
        // The explicit string_view picks the overload for bytes: a std::string converts to a path
        // just as well, and the call would be ambiguous.
        return ReadFileView(std::string_view(bytes));
    } catch (const EFileViewError& e) {
        // The overload for bytes does not know the path, so it is added here. The fault is carried
        // over, letting callers still tell the cases apart.
        throw EFileViewError(e.Fault(), std::string(e.what()) + "\n" + platform::Utf8FromPath(path));
    }
}

std::string ShownAmount(std::string_view amount) {
    // Takes off at most one leading minus for the test, while the grouping below gets the amount
    // with its sign. A lone "-" or an empty text leaves no digits and is returned as it is, as are
    // "+5" and "1234.5".
    const std::string_view digits = amount.substr(!amount.empty() && amount.front() == '-' ? 1 : 0);
    const bool whole =
        !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    return whole ? platform::GroupThousands(amount) : std::string(amount);
}

std::string FileViewText(const TFileView& view) {
    std::ostringstream out;
    out << view.Company << "\n";
    if (const std::string period = PeriodText(view); !period.empty()) out << period << "\n";
    // Reading sets both sides together, but a view filled in by hand may have just one, and the
    // balance sheet functions accept that.
    if (view.Assets || view.LiabilitiesAndNetAssets) TextBalanceSheet(out, view);
    if (view.IncomeStatement) TextStatement(out, *view.IncomeStatement);
    if (view.CostReport) TextStatement(out, *view.CostReport);
    if (view.Equity) TextEquity(out, *view.Equity);
    if (view.Appropriation) TextStatement(out, *view.Appropriation);
    if (view.Notes) TextNotes(out, *view.Notes);
    return out.str();
}

std::string FileViewHtml(const TFileView& view) {
    std::ostringstream out;
    // The page declares UTF-8, so the view's strings must be in that encoding. Text from the file
    // passes through Escape, whereas the style sheet goes in raw because its quotes and braces
    // have to reach the browser unchanged.
    out << "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" << Escape(view.Company)
        << "</title>\n<style>\n"
        << kStyle << "</style>\n</head>\n<body>\n<h1>" << Escape(view.Company) << "</h1>\n<p class=\"period\">"
        << Escape(PeriodText(view)) << "</p>\n";
    if (view.Assets || view.LiabilitiesAndNetAssets) HtmlBalanceSheet(out, view);
    if (view.IncomeStatement) HtmlStatement(out, "income-statement", *view.IncomeStatement);
    if (view.CostReport) HtmlStatement(out, "cost-report", *view.CostReport);
    if (view.Equity) HtmlEquity(out, *view.Equity);
    if (view.Appropriation) HtmlStatement(out, "appropriation", *view.Appropriation);
    if (view.Notes) HtmlNotes(out, *view.Notes);
    out << "</body>\n</html>\n";
    return out.str();
}

}  // namespace rendo::fileview
