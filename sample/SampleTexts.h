/*
 * Holds the sample texts as compile-time string views over literals, so reading one allocates
 * nothing and the text lives as long as the program. `inline` gives each constant a single
 * definition however many sources include the header. Some are display texts, such as names and
 * addresses; others act as keys, such as setting items and account names, where one changed
 * character makes a lookup miss. size() counts bytes rather than characters: in UTF-8, 現金 has size
 * 6.
 */
#pragma once
// The Japanese texts the sample books are filled with, in one place: names
// the accounting product's users would type, the settings keys the program
// reads, and the fixed account names it looks up.

#include <string_view>

namespace rendo::sample::texts {

// Operator and office.
inline constexpr std::string_view kOperatorName = "管理者";
// INI-style text: KEY=value lines separated by CR LF, with no line break after the last one. A
// further key needs its own \r\n in front.
inline constexpr std::string_view kOfficeIni =
    "NAME=サンプル会計事務所\r\nJYUSHO=東京都千代田区丸の内１－１－１\r\nTEL=03-0000-0000";

// Eras, newest first: name, sign.
inline constexpr std::string_view kReiwa = "令和";
inline constexpr std::string_view kHeisei = "平成";
inline constexpr std::string_view kShowa = "昭和";
inline constexpr std::string_view kTaisho = "大正";
inline constexpr std::string_view kMeiji = "明治";

// Companies.
inline constexpr std::string_view kCorpName = "株式会社サンプル商事";
// The kana reading spells out the legal form too, so it has to change together with the full name
// above it.
inline constexpr std::string_view kCorpKana = "カブシキガイシャサンプルショウジ";
// The full name without its leading legal form 株式会社; the medical list name drops 医療法人社団 in the
// same way.
inline constexpr std::string_view kCorpListName = "サンプル商事";
inline constexpr std::string_view kMedicalName = "医療法人社団サンプル会";
inline constexpr std::string_view kMedicalKana = "イリョウホウジンシャダンサンプルカイ";
inline constexpr std::string_view kMedicalListName = "サンプル会";
inline constexpr std::string_view kIndividualName = "サンプル商店";
inline constexpr std::string_view kIndividualKana = "サンプルショウテン";
// Equal to the full name, because a sole proprietor's trade name has no legal form to drop.
inline constexpr std::string_view kIndividualListName = "サンプル商店";
inline constexpr std::string_view kRealEstateName = "サンプル不動産";
inline constexpr std::string_view kRealEstateKana = "サンプルフドウサン";
inline constexpr std::string_view kFarmName = "サンプル農園";
inline constexpr std::string_view kFarmKana = "サンプルノウエン";
// Family and given name are separated by a full-width space, here and in the kana, so splitting on
// an ASCII blank would not part them.
inline constexpr std::string_view kOwnerName = "山田　太郎";
inline constexpr std::string_view kOwnerKana = "ヤマダ　タロウ";
inline constexpr std::string_view kOwnerBusiness = "小売業";
inline constexpr std::string_view kAddress1 = "東京都千代田区丸の内１－１－１";
inline constexpr std::string_view kAddress2 = "サンプルビル３階";

// Officer titles: corporation and medical corporation.
inline constexpr std::string_view kPresident = "代表取締役";
inline constexpr std::string_view kDirector = "取締役";
inline constexpr std::string_view kAuditor = "監査役";
inline constexpr std::string_view kChairman = "理事長";
inline constexpr std::string_view kBoardMember = "理事";
inline constexpr std::string_view kSupervisor = "監事";

// Cost report heading words.
inline constexpr std::string_view kGenkaWords[6] = {"材料費", "労務費", "経費", "製造原価", "期首仕掛品", "期末仕掛品"};

// Departments and facilities.
inline constexpr std::string_view kNoDepartment = "共通";
inline constexpr std::string_view kSalesDepartment = "営業部";
inline constexpr std::string_view kAdminDepartment = "管理部";
inline constexpr std::string_view kWholeCompany = "全社";
inline constexpr std::string_view kHospital = "サンプル病院";

// Settings store: groups, items and type names.
inline constexpr std::string_view kTypeInteger = "整数";
inline constexpr std::string_view kTypeText = "文字";
inline constexpr std::string_view kTypeDate = "日付";
inline constexpr std::string_view kTypeAmount = "金額";
inline constexpr std::string_view kGroupBasic = "基本設定";
// The items of group 基本設定 that the program reads when it opens a
// dataset, with the values of the sample companies.
struct Setting {
    // All three members have the same type and are filled by position, so swapped values in an
    // entry would still compile.
    std::string_view item, type, text;
};
// Numbers are held as text as well; the type name beside them tells how to read it. The account,
// sub-account and department codes are each 3 digits long. The 個別原価 entries belong together: its
// use flag is 0 and its code length is 0.
inline constexpr Setting kBasicSettings[] = {
    {"過去明細取り込み", kTypeInteger, "0"},   {"合算データ区分", kTypeInteger, "0"},
    {"合算データ数", kTypeInteger, "0"},       {"一括税抜処理", kTypeInteger, "0"},
    {"科目コード桁数", kTypeInteger, "3"},     {"補助コード桁数", kTypeInteger, "3"},
    {"部門コード桁数", kTypeInteger, "3"},     {"印刷用期間使用区分", kTypeInteger, "0"},
    {"印刷用期間（期首）", kTypeDate, ""},     {"印刷用期間（期末）", kTypeDate, ""},
    {"個別原価使用区分", kTypeInteger, "0"},   {"個別原価別名", kTypeText, "個別原価"},
    {"個別原価コード桁数", kTypeInteger, "0"},
};
inline constexpr std::string_view kGroupStatements = "法人決算書";
// A medical corporation with a fund: 法人概要 / 基金 = 有.
inline constexpr std::string_view kGroupOutline = "法人概要";
inline constexpr std::string_view kFundItem = "基金";
inline constexpr std::string_view kFundYes = "有";
inline constexpr std::string_view kNotesTemplate = "個別注記表テンプレート";
inline constexpr std::string_view kNotesTemplateLinked = "ミラトス連動";

// Fixed account names (looked up in ACCDEF2).
inline constexpr std::string_view kCash = "現金";
inline constexpr std::string_view kNotesReceivable = "受取手形";
inline constexpr std::string_view kNotesDiscounted = "割引手形";
inline constexpr std::string_view kNotesEndorsed = "裏書手形";
// Tax on purchases goes to this account and tax on sales to the next one. In the tax-exclusive
// view, a sale of 1,100 yen including 100 tax leaves 1,000 on the sales account and puts 100 on
// 仮受消費税.
inline constexpr std::string_view kProvisionalTaxPaid = "仮払消費税";
inline constexpr std::string_view kProvisionalTaxReceived = "仮受消費税";
inline constexpr std::string_view kCapital = "資本金";
inline constexpr std::string_view kRetainedEarnings = "繰越利益剰余金";
inline constexpr std::string_view kPriorRetainedProfit = "前期繰越利益";
// Stands in as the other side when a compound entry is split into lines of one debit and one
// credit. A debit of 300 against credits of 200 and 100 becomes three lines: 300 credited to 諸口,
// then 200 and 100 debited to it, which leaves it at zero.
inline constexpr std::string_view kSundry = "諸口";
inline constexpr std::string_view kOwnerDrawings = "事業主貸";
inline constexpr std::string_view kOwnerContributions = "事業主借";
// A sole proprietor's books carry this account where a corporation's have 資本金.
inline constexpr std::string_view kOwnerCapital = "元入金";
inline constexpr std::string_view kSalaries = "給料";
inline constexpr std::string_view kBonuses = "賞与";
inline constexpr std::string_view kBonusProvision = "賞与引当金繰入額";
inline constexpr std::string_view kRetirementCost = "退職給付費用";

// Change reasons of the equity statement.
inline constexpr std::string_view kReasonNewShares = "新株の発行";
inline constexpr std::string_view kReasonDividend = "剰余金の配当";
inline constexpr std::string_view kReasonTreasuryShares = "自己株式の取得";
inline constexpr std::string_view kReasonNetIncome = "当期純利益";
inline constexpr std::string_view kReasonLegalReserve = "利益準備金の積立";
inline constexpr std::string_view kReasonGeneralReserve = "別途積立金の積立";
inline constexpr std::string_view kReasonValuation = "その他有価証券評価差額金の増減";
inline constexpr std::string_view kReasonWarrants = "新株予約権の発行";

// Journal descriptions.
inline constexpr std::string_view kTextOpening = "期首振替";
inline constexpr std::string_view kTextSales = "売上計上";
inline constexpr std::string_view kTextPurchase = "仕入計上";
inline constexpr std::string_view kTextPayment = "支払";
inline constexpr std::string_view kTextReceipt = "入金";
inline constexpr std::string_view kTextTransfer = "振替";
inline constexpr std::string_view kTextAdjustment = "決算整理";
inline constexpr std::string_view kTextTaxSettlement = "消費税精算";
inline constexpr std::string_view kTextCorporateTax = "法人税等計上";
inline constexpr std::string_view kTextInventory = "棚卸振替";
// Same wording as kReasonDividend, but a separate constant: this one describes a journal line, the
// other a change of equity, so either can be reworded alone.
inline constexpr std::string_view kTextDividend = "剰余金の配当";
inline constexpr std::string_view kTextCompound = "複合仕訳";

// Notes table values.
inline constexpr std::string_view kNoteGoingConcern = "該当事項はありません。";
inline constexpr std::string_view kNoteOtherName = "保証債務";
// Two lines in one value, separated by CR LF; the blank before the amount is full-width.
inline constexpr std::string_view kNoteOtherText = "取引先の借入金に対する保証\r\n保証額　1,000,000円";

}  // namespace rendo::sample::texts
