#pragma once
// The texts of the shareholders' equity change statement: the settings
// file's names, the messages of the list loading and of the pair check.
// "\r" is the line break of a message.

#include <string_view>

namespace rendo::corptax::equitymsg {

// The work file that carries the assignments from the wizard to the export,
// and its section and keys.
inline constexpr std::string_view kSettingsFileName = "MiratosRendo.ini";
inline constexpr std::string_view kSection = "HJ_株主資本等変動計算書";
inline constexpr std::string_view kKeySakuseiKubun = "SakuseiKubun";
inline constexpr std::string_view kKeyKamokuPrefix = "HJ21_Kamoku_";
inline constexpr std::string_view kKeyJiyuuPrefix = "HJ21_Jiyuu_";

// An assignments file above the size limit: the size, the limit, the file.
inline constexpr std::string_view kAssignmentsTooLarge1 = "割り当て設定ファイルが大きすぎます。（";
inline constexpr std::string_view kAssignmentsTooLarge2 = " バイト、上限 ";
inline constexpr std::string_view kAssignmentsTooLarge3 =
    " バイト）\r株主資本等変動計算書の割り当て設定ファイルを指定して下さい。\r";

// Failures of LoadKamokuList / LoadJiyuuList: the caption, the error's own
// text, then kLoadErrorTail.
inline constexpr std::string_view kDatabaseError = "ﾃﾞｰﾀﾍﾞｰｽ ｴﾗｰ\r";
inline constexpr std::string_view kOtherError = "例外エラー\r";
inline constexpr std::string_view kLoadErrorTail = "\r\r";

// The warning for the first account/reason pair the target product would
// refuse, followed by the three lines below.
inline constexpr std::string_view kPairWarning =
    "株主資本等変動計算書の[勘定科目]または[変動事由]の割り当てが正しく行われていません。\r"
    "（法人税のミラトスでは、勘定科目ごとに使用できる変動事由は制限されています。）\r\r"
    "割り当て設定を見直して下さい。\r\r\r"
    "[エラー割り当て項目の情報 (財務 → ミラトス)]\r";
// "勘定科目: <source> → <target>\r変動事由: <source> → <target>\r金額: <amount> 円"
inline constexpr std::string_view kPairAccount = "勘定科目: ";
inline constexpr std::string_view kPairReason = "変動事由: ";
inline constexpr std::string_view kPairArrow = " → ";
inline constexpr std::string_view kPairAmount = "金額: ";
inline constexpr std::string_view kPairYen = " 円";

// Change reasons printed under any of these names mean the period's net
// result; the target product knows them only by the first.
inline constexpr std::string_view kNetIncome = "当期純利益";
inline constexpr std::string_view kNetIncomeAliases[] = {"当期純利益", "当期純損失", "当期純利益金額",
                                                         "当期純損失金額"};

}  // namespace rendo::corptax::equitymsg
