#pragma once
// The tie-out of an intermediate file: before the file is written, the
// statements under DATA are checked against each other, as a reader of the
// file would add them up, from the tree about to be written (the amounts of
// its elements and attributes, not the figures the statements were built
// from):
//
//   balance sheet      total assets = total liabilities + net assets
//   net income         the income statement's NetIncome = the equity
//                      statement's changes for the reason 当期純利益
//                      (corporations writing that statement)
//   unappropriated     the appropriation's 当期未処分利益 = the balance
//   profit             sheet's (medical corporations): the profit brought
//                      forward and the period's net income, so not the
//                      income statement's net income unless nothing is
//                      brought forward
//   equity closings    every line's BalanceEndCurrentPeriod = the
//                      balance-sheet line of the same name (自己株式, a
//                      deduction, stands there negated)
//   product cost       the cost report's closing Item (the cost of goods
//                      manufactured) = the income statement's line of the
//                      same name
//
// A check whose statement the file does not hold (an individual's empty
// statements, no equity statement, no appropriation, no product cost) is
// "not applicable", and so is a line the other statement names differently
// (an equity line of a target account no balance-sheet line is called, a
// product cost the income statement names otherwise): never passed. When
// the statements hold no amount at all (books without amounts), no check
// passes either: the ones whose zeros agree are not applicable too.
//
// Totals of assets and liabilities are the amounts of their sections
// (CurrentAssets, NoncurrentAssets, DeferredAssets; CurrentLiabilities,
// NoncurrentLiabilities, ReservesUnderTheSpecialLaws2). Net assets carry no
// total in the file: they are the sum of the net-assets lines that are not
// parts of another line counted. A line reads only as its label and amount,
// so which lines are parts, and which show the unappropriated profit, comes
// with the tree (TTieOutInput); the builder knows them by the rows of its
// layout (corptax/NetAssetsReading.h).
//
//   const auto checks = TieOut({doc.RootElement()->Child("DATA"), subtotals, unappropriated});
//   if (AnyNotTied(checks)) ... TieOutWarning(checks) ...

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/XMLSaveDoc.h"

namespace rendo::corptax {

namespace tieoutmsg {
inline constexpr std::string_view kBalanceSheet = "貸借対照表の貸借";
inline constexpr std::string_view kEquityNetIncome = "当期純利益（損益計算書と株主資本等変動計算書）";
inline constexpr std::string_view kUnappropriatedProfit = "当期未処分利益（利益処分計算書と貸借対照表）";
inline constexpr std::string_view kEquityClosing = "当期末残高（株主資本等変動計算書と貸借対照表）";
inline constexpr std::string_view kProductCost = "当期製品製造原価（製造原価報告書と損益計算書）";

inline constexpr std::string_view kTotalAssets = "資産合計";
inline constexpr std::string_view kTotalLiabilities = "負債合計";
inline constexpr std::string_view kTotalNetAssets = "純資産合計";
inline constexpr std::string_view kIncomeStatementNetIncome = "損益計算書の当期純利益";
inline constexpr std::string_view kEquityReasonNetIncome = "株主資本等変動計算書の当期純利益";
inline constexpr std::string_view kUnappropriated = "利益処分計算書の当期未処分利益";
inline constexpr std::string_view kBalanceSheetUnappropriated = "貸借対照表の当期未処分利益";
inline constexpr std::string_view kEquityClosingOf = "株主資本等変動計算書の当期末残高";
inline constexpr std::string_view kBalanceSheetLine = "貸借対照表";
inline constexpr std::string_view kDeducted = "、控除額";
inline constexpr std::string_view kCostReportLine = "製造原価報告書";
inline constexpr std::string_view kIncomeStatementLine = "損益計算書";

inline constexpr std::string_view kNoBalanceSheet = "貸借対照表がありません";
inline constexpr std::string_view kNoEquityStatement = "株主資本等変動計算書がありません";
inline constexpr std::string_view kNoAppropriation = "利益処分計算書がありません";
inline constexpr std::string_view kNoProductCost = "製造原価報告書に当期製品製造原価がありません";
inline constexpr std::string_view kNoSuchLine = "同じ名前の行がありません";
inline constexpr std::string_view kNotAnAmount = "金額として読めない値があります";
inline constexpr std::string_view kNoAmounts = "決算書に金額がありません";
inline constexpr std::string_view kSubtotalsUnknown = "純資産の部の行と小計の区分が合いません";

inline constexpr std::string_view kWarningHead = "中間ファイルの検算で一致しない金額があります。";
inline constexpr std::string_view kDifference = "差額";
inline constexpr std::string_view kTied = "一致";
inline constexpr std::string_view kNotTied = "不一致";
inline constexpr std::string_view kNotApplicable = "対象外";
inline constexpr std::string_view kSummaryHead = "【検算】";
inline constexpr std::string_view kCount = "件";
}  // namespace tieoutmsg

// The reason of the equity statement whose changes are the period's net
// income, and the one account shown there as a positive deduction.
inline constexpr std::string_view kNetIncomeReason = "当期純利益";
inline constexpr std::string_view kTreasuryStockAccount = "自己株式";

enum class TTieOutResult { Tied, NotTied, NotApplicable };

// One amount a check shows: what it is and its value.
struct TTieOutFigure {
    std::string Name;
    std::int64_t Amount = 0;
    friend bool operator==(const TTieOutFigure&, const TTieOutFigure&) = default;
};

// One check: its name, its result, the two sides it compares (Left and
// Right, each a figure) and, where a side is a sum, the figures it is made
// of (Parts). Note says why a check is not applicable or could not be read.
struct TTieOutCheck {
    std::string Name;
    TTieOutResult Result = TTieOutResult::NotApplicable;
    TTieOutFigure Left;
    TTieOutFigure Right;
    std::vector<TTieOutFigure> Parts;
    std::string Note;
};

struct TTieOutInput {
    // The DATA element about to be written (null: nothing to check).
    const exp::TXmlElement* Data = nullptr;
    // For each Item under BalanceSheet/NetAssets, in document order: true
    // when it is a part of another line counted (a subtotal).
    std::vector<bool> NetAssetsSubtotals;
    // For each such Item, in document order: its share (+1, -1 or 0) in the
    // unappropriated profit the balance sheet shows (medical corporations;
    // empty otherwise).
    std::vector<std::int32_t> NetAssetsUnappropriated;
};

// Every check, in the order of the table above (one equity-closing check
// per line of the equity statement). Never throws apart from
// std::bad_alloc.
std::vector<TTieOutCheck> TieOut(const TTieOutInput& input);

bool AnyNotTied(const std::vector<TTieOutCheck>& checks) noexcept;

// The warning for the checks that are not tied: the head line, then one
// line per such check with its figures ("\r" between lines). Empty when
// every check is tied or not applicable. Throws only std::bad_alloc.
std::string TieOutWarning(const std::vector<TTieOutCheck>& checks);

// The lines of a summary: the heading "【検算】", " 一致 n件、不一致 n件、
// 対象外 n件", then each check not tied with its figures and each not
// applicable with its reason.
// Empty when there are no checks. Throws only std::bad_alloc.
std::vector<std::string> TieOutSummary(const std::vector<TTieOutCheck>& checks);

}  // namespace rendo::corptax
