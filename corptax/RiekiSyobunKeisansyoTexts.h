/*
 * Supplies the fixed texts of the profit-appropriation statement as compile-time string views,
 * from the settings keys and their defaults to the labels and element names of the exported tree.
 * Keys come as profit and loss pairs or as arrays whose order is the line order of the statement.
 * The views point at string literals, so they stay valid for the whole run and have no owner. A
 * changed key reads a different setting, while a changed label or element name alters the exported
 * document.
 */
#pragma once
// Texts of the profit-appropriation statement: the settings it reads (keys
// exactly as the accounting product stores them; "＋", "－", "￥" and the
// digits are full-width), the labels it writes and its element names.

#include <array>
#include <string_view>

namespace rendo::corptax::riekisyobun {

// Facility-statement settings (SISETREG, facility code empty). Every key is
// a format text whose "%d" is the facility index, 0 here.
inline constexpr std::string_view kSisetCode = "";
inline constexpr std::string_view kSisetGroup = "施設別決算書";
// With facility index 0 this becomes "タイトル＋(0)"; the sign before the parenthesis is what separates
// the profit setting from the loss one.
inline constexpr std::string_view kTitleProfitKey = "タイトル＋(%d)";
inline constexpr std::string_view kTitleLossKey = "タイトル－(%d)";
// The default profit title contains kProfitWord and the default loss title does not, so untouched
// settings already tell the two kinds apart.
inline constexpr std::string_view kTitleProfitDefault = "利益処分（案）";
inline constexpr std::string_view kTitleLossDefault = "損失金処理（案）";
inline constexpr std::string_view kKindProfitKey = "利益金処分＋(%d)";
inline constexpr std::string_view kKindLossKey = "利益金処分－(%d)";
inline constexpr std::string_view kKindProfitDefault = "【利益処分額】";
inline constexpr std::string_view kKindLossDefault = "【損失金処理額】";
// Amount and label of a line are separate settings whose keys differ by the "￥" alone. Index i
// belongs to line i + 1 of ReserveReversalList, because entry 0 of that list is the total.
inline constexpr std::array<std::string_view, 3> kReserveAmountKeys = {"積立金取崩１￥(%d)", "積立金取崩２￥(%d)",
                                                                       "積立金取崩３￥(%d)"};
inline constexpr std::array<std::string_view, 3> kReserveLabelKeys = {"積立金取崩１(%d)", "積立金取崩２(%d)",
                                                                      "積立金取崩３(%d)"};
// Seven keys, matching entries 1..7 of DeficitList and of AppropriationList. The stem is shared
// with kKindProfitKey, so the digit or sign after it decides which setting is meant.
inline constexpr std::array<std::string_view, 7> kLineAmountKeys = {
    "利益金処分１￥(%d)", "利益金処分２￥(%d)", "利益金処分３￥(%d)", "利益金処分４￥(%d)",
    "利益金処分５￥(%d)", "利益金処分６￥(%d)", "利益金処分７￥(%d)"};
inline constexpr std::array<std::string_view, 7> kLineLabelKeys = {
    "利益金処分１(%d)", "利益金処分２(%d)", "利益金処分３(%d)", "利益金処分４(%d)",
    "利益金処分５(%d)", "利益金処分６(%d)", "利益金処分７(%d)"};

// Statement settings (ACCREG).
inline constexpr std::string_view kAccRegGroup = "決算書";
inline constexpr std::string_view kMeetingYear = "総会年";
inline constexpr std::string_view kMeetingMonth = "総会月";
inline constexpr std::string_view kMeetingDay = "総会日";
inline constexpr std::string_view kAuditYear = "監査年";
inline constexpr std::string_view kAuditMonth = "監査月";
inline constexpr std::string_view kAuditDay = "監査日";
// Zero is a whole number but no valid month or day, so SettingsDate turns untouched defaults into
// date 0.
inline constexpr std::string_view kDateDefault = "0";
// Six keys for the seven entries of Directors; the last entry has no setting behind it.
inline constexpr std::array<std::string_view, 6> kDirectorKeys = {"理事１", "理事２", "理事３",
                                                                  "理事４", "理事５", "理事６"};
inline constexpr std::array<std::string_view, 2> kAuditorKeys = {"監査１", "監査２"};

inline constexpr std::string_view kTypeText = "文字";
inline constexpr std::string_view kTypeAmount = "金額";

// The word that marks a profit title and a profit kind.
inline constexpr std::string_view kProfitWord = "利益";
inline constexpr std::string_view kTitleProfit = "利益";
inline constexpr std::string_view kTitleLoss = "損失";

inline constexpr std::string_view kLabelUnappropriated = "当期未処分利益";
inline constexpr std::string_view kLabelDeficit = "損失処理額";
inline constexpr std::string_view kLabelReserveReversal = "任意積立金取崩額";
inline constexpr std::string_view kLabelAppropriation = "利益処分額";

// The meeting and audit years are years of this era (Heisei: 1988 + year).
inline constexpr int kEraBaseYear = 1988;

// Elements and attributes.
inline constexpr std::string_view kElStatement = "StatementAppropriationRetainedEarnings";
inline constexpr std::string_view kElTitle = "StatementTitle";
inline constexpr std::string_view kElApprovalDate = "StatementAppropriationRetainedEarningsAGMApprovalDate";
inline constexpr std::string_view kElAbstract = "AppropriationUnappropriatedRetainedEarningsEndYearAbstract";
// TieOut.cpp finds the statement, the abstract above and this element by its own literals. If this
// name changed only here, the amount would read as 0 there and be compared with the net income as
// such.
inline constexpr std::string_view kElUnappropriated = "UnappropriatedRetainedEarningsEndYear";
inline constexpr std::string_view kElDeficit = "DispositionDeficit";
inline constexpr std::string_view kElReserveReversal = "ReversalVoluntaryReserve";
inline constexpr std::string_view kElAppropriations = "Appropriations";
inline constexpr std::string_view kElItem = "Item";
inline constexpr std::string_view kElNotes = "StatementAppropriationRetainedEarningsNotesAbstract";
inline constexpr std::string_view kElDirectorsReport = "DirectorsReportAbstract";
inline constexpr std::string_view kElDirectorsDate = "DirectorsReportingDate";
inline constexpr std::string_view kElDirectors = "Directors";
inline constexpr std::string_view kElDirectorTitle = "DirectorTitle";
inline constexpr std::string_view kElDirectorName = "DirectorName";
inline constexpr std::string_view kElAuditorsReport = "AuditorsReportAbstract";
inline constexpr std::string_view kElAuditorsDate = "AuditorsReportingDate";
inline constexpr std::string_view kElAuditors = "Auditors";
inline constexpr std::string_view kElAuditorTitle = "AuditorTitle";
inline constexpr std::string_view kElAuditorName = "AuditorName";
inline constexpr std::string_view kAttrLabel = "Label";
inline constexpr std::string_view kAttrAmount = "Amount";

}  // namespace rendo::corptax::riekisyobun
