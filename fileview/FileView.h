#pragma once
// The statements of an intermediate file as a reader expects them, read from
// the file's bytes (not from the engine): the balance sheet as assets beside
// liabilities and net assets, the income statement, the cost report, the
// equity statement as its grid (accounts across, the previous closing, the
// reasons, the total change and the closing down), the appropriation and the
// notes. Headings and lines come from the file's own labels; the notes'
// headings are the captions of their items. Nothing is computed: the view
// shows the amounts the file holds, each once, and no totals of its own.
//
// Two forms: text for a terminal (columns aligned by display cells, a
// full-width character taking two) and one self-contained HTML page (inline
// styles, A4 print, a page break before each statement).
//
// Amounts are shown as the file writes them (a leading "-" for a negative)
// with a "," between groups of three digits; a text that is not a whole
// number is shown as it stands.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include "platform/Text.h"

namespace rendo::fileview {

// Messages of the view (the path or the parser's reason follow them).
namespace viewmsg {
inline constexpr std::string_view kNoFile = "ファイルが見つかりません。";
inline constexpr std::string_view kUnreadable = "ファイルを読み込めません。";
inline constexpr std::string_view kNotXml = "中間ファイルではありません（XMLとして読めません）。";
inline constexpr std::string_view kNotShiftJis = "中間ファイルではありません（文字コードがShift_JISではありません）。";
inline constexpr std::string_view kNoReport = "中間ファイルではありません（REPORT要素がありません）。";
inline constexpr std::string_view kBadBytes = "中間ファイルに文字として読めないバイトがあります。";
inline constexpr std::string_view kNotAFile = "通常のファイルではありません。";
inline constexpr std::string_view kTooLarge = "中間ファイルとしては大きすぎます（256MBまで）。";
}  // namespace viewmsg

// A file that cannot be shown: missing, unreadable or not an intermediate
// file. what() is the message for the user.
class EFileViewError : public std::runtime_error {
public:
    enum class TFault {
        NotFound,         // no file at the path
        Unreadable,       // a folder, no permission, a failed read
        NotIntermediate,  // read, but not an intermediate file
    };
    EFileViewError(TFault fault, const std::string& message) : std::runtime_error(message), fault_(fault) {}
    TFault Fault() const noexcept { return fault_; }

private:
    TFault fault_;
};

// One line of a statement: a section (its amount may be absent) or an item.
struct TViewLine {
    int Depth = 0;           // 0: directly under the statement's heading
    std::string Label;       // the file's label
    std::string Amount;      // the file's text; empty: no amount
    bool IsSection = false;  // a heading of lines below it
};

// The lines of one statement, or of one side of the balance sheet.
struct TViewStatement {
    std::string Title;
    std::vector<TViewLine> Lines;
    // Further facts of the statement, as caption and value (the
    // appropriation's dates and officers).
    std::vector<std::pair<std::string, std::string>> Facts;
};

// The equity statement: Cells[row][column], empty where the file has no
// amount. Columns are the accounts in file order; rows the previous
// closing, each reason (in the order first met), the total change and the
// closing.
struct TEquityGrid {
    std::vector<std::string> Columns;
    std::vector<std::string> Rows;
    std::vector<std::vector<std::string>> Cells;
};

// One note: its caption, its depth under the notes' heading and its lines.
struct TViewNote {
    int Depth = 0;
    std::string Caption;
    std::vector<std::string> Lines;
    bool IsAmount = false;  // the lines are amounts (grouped when shown)
};

struct TFileView {
    std::string Company;     // BASIC/KOMONSAKINAME
    std::string PeriodFrom;  // "yyyy-mm-dd" when the file's yyyymmdd is one, else as written
    std::string PeriodTo;
    // Each is present when the file holds the statement's element.
    std::optional<TViewStatement> Assets;                   // 資産の部
    std::optional<TViewStatement> LiabilitiesAndNetAssets;  // 負債の部 and 純資産の部
    std::optional<TViewStatement> IncomeStatement;
    std::optional<TViewStatement> CostReport;
    std::optional<TEquityGrid> Equity;
    std::optional<TViewStatement> Appropriation;
    std::optional<std::vector<TViewNote>> Notes;
};

// The statements' headings, as the text and the HTML show them.
namespace viewtitle {
inline constexpr std::string_view kBalanceSheet = "貸借対照表";
inline constexpr std::string_view kIncomeStatement = "損益計算書";
inline constexpr std::string_view kCostReport = "製造原価報告書";
inline constexpr std::string_view kEquity = "株主資本等変動計算書";
inline constexpr std::string_view kAppropriation = "利益処分計算書";
inline constexpr std::string_view kDisposal = "損失処理計算書";
inline constexpr std::string_view kNotes = "個別注記表";
inline constexpr std::string_view kPreviousClosing = "前期末残高";
inline constexpr std::string_view kTotalChange = "当期変動額合計";
inline constexpr std::string_view kClosing = "当期末残高";
}  // namespace viewtitle

// Reads the file's bytes as the writer writes them: an XML declaration
// naming Shift_JIS, the bytes CP932, the root REPORT. Throws
// EFileViewError.
TFileView ReadFileView(std::string_view bytes);
// The largest file ReadFileView(path) reads: an intermediate file of the
// largest books is a few megabytes.
inline constexpr std::uintmax_t kMaxFileBytes = 256U * 1024U * 1024U;
// Reads the file at `path`: only a regular file (a symbolic link is
// followed), at most kMaxFileBytes. Throws EFileViewError naming the path.
TFileView ReadFileView(const std::filesystem::path& path);

// The columns a terminal gives the text (platform/Text.h).
using platform::DisplayWidth;

// An amount as shown: "-1234567" → "-1,234,567"; anything that is not a
// whole number as it stands.
std::string ShownAmount(std::string_view amount);

// The text form (UTF-8, LF line ends).
std::string FileViewText(const TFileView& view);
// The HTML form (UTF-8, one self-contained page).
std::string FileViewHtml(const TFileView& view);

}  // namespace rendo::fileview
