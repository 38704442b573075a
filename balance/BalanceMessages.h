#pragma once
// The balance engine's own texts: captions of its error reports and the
// words it puts into statement names.

#include <string_view>

namespace rendo::balance::msg {

// Captions of the database error reports.
inline constexpr std::string_view kLoadCaption = "試算表読込";
inline constexpr std::string_view kTotalNameCaption = "合計名称読込";
inline constexpr std::string_view kCalcWhere = "pcBalanceSheet_Calcu";

// A load that could not read the dataset; the export reports it as a failed
// computation.
inline constexpr std::string_view kLoadFailed = "試算表の読込に失敗しました。";

// Decoration of summary names.
inline constexpr std::string_view kHeadOpen = "【";
inline constexpr std::string_view kHeadClose = "】";
inline constexpr std::string_view kSubOpen = "（";
inline constexpr std::string_view kSubClose = "）";
inline constexpr std::string_view kOther = "その他";
inline constexpr std::string_view kAmountSuffix = "金額";

// Medical layout.
inline constexpr std::string_view kIgyou = "医業";
inline constexpr std::string_view kJigyou = "事業";
inline constexpr std::string_view kRinji = "臨時";
inline constexpr std::string_view kTokubetsu = "特別";
inline constexpr std::string_view kOtherJigyouRevenueTotal = "その他事業収益合計";
inline constexpr std::string_view kCapital = "資本金";
inline constexpr std::string_view kFund = "基金";
inline constexpr std::string_view kFundTotal = "基金合計";
inline constexpr std::string_view kNetAssetsTotal = "純資産の部合計";
inline constexpr std::string_view kLiabilitiesNetAssetsTotal = "負債純資産の部合計";

}  // namespace rendo::balance::msg
