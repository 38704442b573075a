#pragma once
// The names the corporate-tax product accepts on its shareholders' equity
// change statement: its 76 accounts, its 110 change reasons, and which
// reasons each account may carry.
//
// Names are compared as exact text (no blank removal, no width folding):
// the assignments file and the statement hold them exactly as listed here.
// Parentheses in the reason names are half-width; the separators inside the
// "not assigned" entry are full-width blanks.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rendo::corptax {

inline constexpr std::size_t kTargetAccountCount = 76;
inline constexpr std::size_t kTargetReasonCount = 110;

// The last entry of each list: the item is deliberately left out.
inline constexpr std::string_view kNotAssigned = "※※　割り当てしない　※※";
inline constexpr std::int32_t kAccountNotAssigned = 75;
inline constexpr std::int32_t kReasonNotAssigned = 109;

inline constexpr std::array<std::string_view, kTargetAccountCount> TargetAccounts = {
    "資本金",  // 0
    "資本準備金",
    "国庫等補助金",
    "指定寄付金",
    "その他資本剰余金",
    "資本準備金減少額",  // 5
    "保険差益積立金",
    "資本剰余金合計",
    "利益準備金",
    "代替基金",
    "積立金",  // 10
    "自由貿易地域投資損失準備金",
    "創業中小企業投資損失準備金",
    "金属鉱業等鉱害防止準備金",
    "特定災害防止準備金",
    "特定都市鉄道整備準備金",  // 15
    "ガス熱量変更償却準備金",
    "電子計算機買戻損失準備金",
    "使用済核燃料再処理準備金",
    "原子力発電施設解体準備金",
    "異常危険準備金",  // 20
    "特別修繕準備金",
    "探鉱準備金",
    "海外探鉱準備金",
    "農用地利用集積準備金",
    "再評価積立金",  // 25
    "退職給付積立金",
    "公害防止準備金",
    "減債積立金",
    "中間配当積立金",
    "配当平均積立金",  // 30
    "事業拡張積立金",
    "偶発損失積立金",
    "自家保険積立金",
    "固定資産圧縮積立金",
    "固定資産圧縮特別勘定積立金",  // 35
    "特別償却準備金",
    "プログラム等準備金",
    "海外投資等損失準備金",
    "研究開発積立金",
    "配当積立金",  // 40
    "配当準備金",
    "配当準備積立金",
    "配当引当積立金",
    "退職給与積立金",
    "退職積立金",  // 45
    "退職手当積立金",
    "退職慰労積立金",
    "役員退職積立金",
    "圧縮記帳積立金",
    "圧縮積立金",  // 50
    "土地圧縮積立金",
    "建物圧縮積立金",
    "不動産圧縮積立金",
    "資産圧縮積立金",
    "償却資産圧縮積立金",  // 55
    "買換資産圧縮積立金",
    "買換資産積立金",
    "特別償却積立金",
    "特別積立金",
    "任意積立金",  // 60
    "別途積立金",
    "繰越利益剰余金",
    "利益剰余金合計",
    "自己株式",
    "株主資本合計",  // 65
    "その他有価証券評価差額金",
    "繰延ヘッジ損益",
    "土地再評価差額金",
    "為替換算調整勘定",
    "評価・換算差額等合計",  // 70
    "新株予約権",
    "少数株主持分",
    "基金",
    "純資産合計",
    kNotAssigned,  // 75
};

inline constexpr std::array<std::string_view, kTargetReasonCount> TargetReasons = {
    "新株の発行",  // 0
    "新株の発行(新株予約権の行使)",
    "剰余金(その他資本剰余金)の配当",
    "剰余金の配当",
    "剰余金の配当(適用初年度)",
    "自己株式の取得",  // 5
    "自己株式の処分",
    "自己株式の消却",
    "当期純利益",
    "合併による増加",
    "会社分割による増加",  // 10
    "株式交換による増加",
    "株式移転による増加",
    "分割型の会社分割による減少",
    "資本金から準備金への振替",
    "資本金から剰余金への振替",  // 15
    "準備金から資本金への振替",
    "準備金から剰余金への振替",
    "減資",
    "欠損填補",
    "資本準備金の取崩",  // 20
    "役員賞与",
    "利益処分",
    "利益準備金の積立",
    "利益準備金の取崩",
    "配当平均積立金の積立",  // 25
    "配当平均積立金の取崩",
    "固定資産圧縮積立金の積立",
    "固定資産圧縮積立金の取崩",
    "固定資産圧縮積立金の積立(適用初年度)",
    "固定資産圧縮積立金の取崩(適用初年度)",  // 30
    "固定資産圧縮特別勘定積立金の積立",
    "固定資産圧縮特別勘定積立金の取崩",
    "特別償却準備金の積立",
    "特別償却準備金の取崩",
    "特別償却準備金の積立(適用初年度)",  // 35
    "特別償却準備金の取崩(適用初年度)",
    "プログラム等準備金の取崩",
    "海外投資等損失準備金の積立",
    "海外投資等損失準備金の取崩",
    "研究開発積立金の積立",  // 40
    "研究開発積立金の取崩",
    "配当積立金の積立",
    "配当積立金の取崩",
    "配当準備金の積立",
    "配当準備金の取崩",  // 45
    "配当準備積立金の積立",
    "配当準備積立金の取崩",
    "配当引当積立金の積立",
    "配当引当積立金の取崩",
    "退職給与積立金の積立",  // 50
    "退職給与積立金の取崩",
    "退職積立金の積立",
    "退職積立金の取崩",
    "退職手当積立金の積立",
    "退職手当積立金の取崩",  // 55
    "退職慰労積立金の積立",
    "退職慰労積立金の取崩",
    "役員退職積立金の積立",
    "役員退職積立金の取崩",
    "圧縮記帳積立金の積立",  // 60
    "圧縮記帳積立金の取崩",
    "圧縮積立金の積立",
    "圧縮積立金の取崩",
    "土地圧縮積立金の積立",
    "土地圧縮積立金の取崩",  // 65
    "建物圧縮積立金の積立",
    "建物圧縮積立金の取崩",
    "不動産圧縮積立金の積立",
    "不動産圧縮積立金の取崩",
    "資産圧縮積立金の積立",  // 70
    "資産圧縮積立金の取崩",
    "償却資産圧縮積立金の積立",
    "償却資産圧縮積立金の取崩",
    "買換資産圧縮積立金の積立",
    "買換資産圧縮積立金の取崩",  // 75
    "買換資産積立金の積立",
    "買換資産積立金の取崩",
    "特別償却積立金の積立",
    "特別償却積立金の取崩",
    "特別積立金の積立",  // 80
    "特別積立金の取崩",
    "任意積立金の積立",
    "任意積立金の取崩",
    "別途積立金の積立",
    "別途積立金の取崩",  // 85
    "土地再評価差額金の取崩",
    "その他有価証券の売却による増減",
    "その他有価証券の減損処理による増減",
    "純資産の部に直接計上されたその他有価証券評価差額金の増減",
    "連結子会社の増資による持分の増減",  // 90
    "ヘッジ対象の損益認識による増減",
    "ヘッジ会計の終了による増減",
    "純資産の部に直接計上された繰延ヘッジ損益の増減",
    "在外連結子会社等の株式の売却による増減",
    "連結範囲の変動に伴う為替換算調整勘定の増減",  // 95
    "純資産の部に直接計上された為替換算調整勘定の増減",
    "新株予約権の発行",
    "新株予約権の取得",
    "新株予約権の行使",
    "新株予約権の失効",  // 100
    "自己新株予約権の消却",
    "自己新株予約権の処分",
    "連結子会社の増加による少数株主持分の増減",
    "連結子会社の減少による少数株主持分の増減",
    "連結子会社株式の取得による持分の増減",  // 105
    "連結子会社株式の売却による持分の増減",
    "少数株主利益",
    "株主資本以外の項目の当期変動額(純額)",
    kNotAssigned,  // 109
};

// The index of the first entry equal to `name`, or nullopt. Never throw.
std::optional<std::int32_t> TargetAccountIndex(std::string_view name) noexcept;
std::optional<std::int32_t> TargetReasonIndex(std::string_view name) noexcept;

// The account's name for an index, or the "not assigned" entry for an
// index outside the list (−1 included). Never throw.
std::string_view TargetAccountName(std::int32_t index) noexcept;
std::string_view TargetReasonName(std::int32_t index) noexcept;

// True for the target accounts that take no change reasons: the statutory
// reserves and funds the target product books without a movement analysis,
// and the "not assigned" entry. Never throws.
bool IsFreeAccount(std::string_view accountName) noexcept;

// Whether the target product accepts `reasonName` as a change of
// `accountName`: always for a free account; otherwise exactly for the pairs
// of its table. A name that is not in the lists is never valid (except as a
// free account). Never throws.
bool IsValidReason(std::string_view accountName, std::string_view reasonName) noexcept;

// For the reserve movements (reasons 25–85, "<reserve>の積立…" and
// "<reserve>の取崩…"): the index of the reserve account the reason moves,
// derived from the reason's name; nullopt for any other reason. Never throws.
std::optional<std::int32_t> ReserveAccountOfReason(std::int32_t reasonIndex) noexcept;

}  // namespace rendo::corptax
