#pragma once
// Texts of the exporter base class: the export errors it raises or that its
// exporters raise, and the reports of its settings file.

#include <string_view>

namespace rendo::exp::msg {

// Export errors: message (first line) and, where there is one, the place
// (second line).
inline constexpr std::string_view kAggregateFailed = "決算書の集計処理に失敗しました。";
inline constexpr std::string_view kEmptyPrintName = "決算書項目で空の印刷名称が存在します。";
inline constexpr std::string_view kUnknownPrefix = "業務Prefixが条件に加えられていません。";
inline constexpr std::string_view kUnknownPrefixWhere = "SetBasicNode(BASICﾉｰﾄﾞを作成)";

// The remembered settings (Miratos.ini) could not be read at start-up or
// written at the end; the file's path and the reason follow as the detail.
inline constexpr std::string_view kSettingsReadFailed =
    "連動設定ファイルを読み込めませんでした。\r前回の設定を使わずに続行します。";
inline constexpr std::string_view kSettingsWriteFailed =
    "連動設定ファイルに書き込めませんでした。\r今回の設定は保存されていません。";

// The record of installed products could not be read; the product's name
// and version are then unknown.
inline constexpr std::string_view kProductRecordUnreadable = "インストール製品の情報を読み込めませんでした。";

}  // namespace rendo::exp::msg
