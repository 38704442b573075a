/*
 * Holds the catalogue of the notes to the financial statements and turns a dataset's stored values
 * into note elements of the export file. LoadNotesSettings reads the template setting and, when
 * the notes are linked, has TChukihyoRendoIO load the stored rows; WriteNotes then nests them
 * under the list element and formats the values through FormatValue. Mode 0 starts from the
 * catalogue and only fills in values, while the other modes start empty and let each stored record
 * bring its missing headings along. Row order matters throughout, since WriteNotes places an
 * element by the levels of the rows before it.
 */
#include "corptax/z5ChukihyoRendo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <variant>

#include "db/AccReg.h"
#include "db/Currency.h"
#include "db/DataModule.h"
#include "db/Date.h"
#include "db/DateText.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "platform/Text.h"

namespace rendo::corptax {

namespace {

using db::Currency;
using db::TDate;

// One catalogue row as the product defines it; the tree fields follow from
// the id.
struct TCatalogueEntry {
    // A path whose parts are joined by dashes. Depth and parent are both derived from this text,
    // so changing an id moves the row, and the rows below it, in the tree.
    std::string_view Id;
    // Both the key under which a value is stored and the element name in the file. Lookups stop at
    // the first match, so a repeated key would make the later row unreachable by key.
    std::string_view XbrlKey;
    // Selects the branch in FormatValue; a type that has no branch there yields an empty text.
    std::string_view ValueType;
    // The nesting level in the file, which can be far smaller than the depth of the id:
    // ID-0-5-1-1-1-1 lies five levels below the root but has level 1, so it is written directly
    // under the list element.
    std::int32_t OutLevel;
    std::string_view Caption;
};

// clang-format off
constexpr TCatalogueEntry kCatalogue[] = {
    {"ID-0", "ListNotesNonConsolidated", "－", 0, "個別注記表"},
    {"ID-0-1", "NotesGoingConcernAssumption", "文字", 1, "継続企業の前提に関する注記"},
    {"ID-0-2", "NotesSignificantAccountingPolicy", "文字", 1, "重要な会計方針に係る事項に関する注記"},
    {"ID-0-2-1", "ValuationBasisValuationMethodAssets", "文字", 1, "資産の評価基準及び評価方法"},
    {"ID-0-2-1-1", "ValuationBasisValuationMethodMarketableSecurities", "文字", 1, "有価証券の評価基準及び評価方法"},
    {"ID-0-2-1-2", "ValuationBasisValuationMethodInventories", "文字", 1, "たな卸資産の評価基準及び評価方法"},
    {"ID-0-2-2", "DepreciationMethodFixedAssets", "文字", 1, "固定資産の減価償却の方法"},
    {"ID-0-2-3", "RecordingBasisReserves", "文字", 1, "引当金の計上基準"},
    {"ID-0-2-4", "RecordingBasisRevenueExpense", "文字", 1, "収益及び費用の計上基準"},
    {"ID-0-2-5", "OtherSignificantMattersFundamentalsPreparingFinancialStatements", "文字", 1, "その他計算書類の作成のための基本となる重要な事項"},
    {"ID-0-2-5-1", "InclusionInterestExpenseAcquisitionCost", "文字", 1, "金利の取得原価算入"},
    {"ID-0-2-5-2", "SignificantAccountingPoliciesOther", "－", 1, "その他"},
    {"ID-0-2-5-2-1", "SignificantAccountingPoliciesItemName", "文字", 2, "項目名"},
    {"ID-0-2-5-2-2", "SignificantAccountingPoliciesDescription", "文字", 2, "内容"},
    {"ID-0-2-6", "ChangesAccountingPrincipleProcedure", "文字", 1, "会計処理の原則又は手続の変更"},
    {"ID-0-2-7", "ChangesPresentation", "文字", 1, "表示方法の変更"},
    {"ID-0-3", "NoteBalanceSheet", "文字", 1, "貸借対照表に関する注記"},
    {"ID-0-3-1", "PledgedAssets", "文字", 1, "担保資産及び担保付債務"},
    {"ID-0-3-2", "AllowanceDoubtfulAccountsDeductedDirectlyAssets", "文字", 1, "資産の部から直接控除した貸倒引当金"},
    {"ID-0-3-2-1", "AllowanceDoubtfulAccountsDeductedDirectlyCurrentAssets", "金額", 1, "流動資産"},
    {"ID-0-3-2-2", "AllowanceDoubtfulAccountsDeductedDirectlyLongTermInvestments", "金額", 1, "投資その他の資産"},
    {"ID-0-3-3", "DepreciationTangibleAssets", "金額", 1, "有形固定資産の減価償却累計額"},
    {"ID-0-3-4", "AmountGuaranties", "金額", 1, "保証債務額"},
    {"ID-0-3-5", "AmountNotesReceivableDiscounted", "金額", 1, "受取手形割引高"},
    {"ID-0-3-6", "AmountNotesReceivableEndorsed", "金額", 1, "受取手形裏書譲渡高"},
    {"ID-0-3-7", "MaterialCompensationObligationDamageLitigation", "文字", 1, "重要な係争事件に係る損害賠償義務"},
    {"ID-0-3-8", "CircumstanceDoubtfulLoan", "文字", 1, "不良債権の状況"},
    {"ID-0-3-9", "DishonoredNotesNotesPayable", "金額", 1, "受取手形中の不渡手形"},
    {"ID-0-3-10", "MonetaryReceivablesPayablesAffiliates", "文字", 1, "関係会社に対する金銭債権・金銭債務"},
    {"ID-0-3-10-1", "MonetaryReceivablesPayablesAffiliatesDetails", "－", 1, "内訳"},
    {"ID-0-3-10-1-1", "MonetaryReceivablesPayablesAffiliatesAccountName", "文字", 2, "科目名"},
    {"ID-0-3-10-1-2", "MonetaryReceivablesPayablesAffiliatesAmount", "金額", 2, "金額"},
    {"ID-0-3-11", "MonetaryReceivablesPayablesDirectors", "文字", 1, "取締役等に対する金銭債権・金銭債務"},
    {"ID-0-3-11-1", "MonetaryReceivablesDirectors", "金額", 1, "金銭債権"},
    {"ID-0-3-11-2", "MonetaryPayablesDirectors", "金額", 1, "金銭債務"},
    {"ID-0-3-12", "ParentCompanySecuritiesMarketableSecurities", "金額", 1, "有価証券中の親会社株式"},
    {"ID-0-3-13", "RecoverableInventoriesEtc", "文字", 1, "回復の見込みがあるたな卸資産等"},
    {"ID-0-3-14", "SignificantOwnershipReservedAssets", "文字", 1, "重要な所有権留保資産"},
    {"ID-0-3-15", "RevaluationLandBusiness", "文字", 1, "事業用土地の再評価"},
    {"ID-0-3-16", "RevenueReserveSpecialLaw", "文字", 1, "特別法上の準備金等"},
    {"ID-0-3-17", "AdvancedDepreciation", "文字", 1, "圧縮記帳"},
    {"ID-0-3-18", "NotesReceivablesNotesPayablesMaturedAtClosingDate", "文字", 1, "期末日満期手形"},
    {"ID-0-3-18-1", "AccountingMethodNotesReceivablesNotesPayablesMaturedClosingDate", "文字", 1, "期末日満期手形の会計処理"},
    {"ID-0-3-18-2", "NotesReceivablesNotesPayablesMaturedAtClosingDateNotesReceivables", "金額", 1, "受取手形"},
    {"ID-0-3-18-3", "NotesReceivablesNotesPayablesMaturedAtClosingDateNotesPayables", "金額", 1, "支払手形"},
    {"ID-0-3-19", "AccountingMethodConsumptionTaxes", "文字", 1, "消費税及び地方消費税の会計処理"},
    {"ID-0-3-20", "OthersNotesBalanceSheet", "－", 1, "その他貸借対照表に関する注記"},
    {"ID-0-3-20-1", "OthersNotesBalanceSheetItemName", "文字", 2, "項目名"},
    {"ID-0-3-20-2", "OthersNotesBalanceSheetDescription", "文字", 2, "内容"},
    {"ID-0-4", "NoteIncomeStatement", "文字", 1, "損益計算書に関する注記"},
    {"ID-0-4-1", "TransactionsAffiliates", "文字", 1, "関係会社との取引に係るもの"},
    {"ID-0-4-1-1", "SalesAffiliates", "金額", 1, "売上高"},
    {"ID-0-4-1-2", "PurchaseAffiliates", "金額", 1, "仕入高"},
    {"ID-0-4-1-3", "OtherOperatingTransactionsAffiliates", "金額", 1, "その他の営業取引高"},
    {"ID-0-4-1-4", "NonoperatingTransactionsAffiliates", "金額", 1, "営業取引以外の取引高"},
    {"ID-0-4-2", "ValuationLossDeductedClosingInventories", "文字", 1, "期末たな卸高から控除した評価損"},
    {"ID-0-4-2-1", "ValuationLossDeductedClosingInventoriesDetails", "－", 1, "内訳"},
    {"ID-0-4-2-1-1", "ValuationLossDeductedClosingInventoriesItemName", "文字", 2, "項目名"},
    {"ID-0-4-2-1-2", "ValuationLossDeductedClosingInventoriesAmount", "金額", 2, "金額"},
    {"ID-0-4-3", "IncomeTaxesPastYear", "文字", 1, "過年度法人税等"},
    {"ID-0-4-4", "OtherNotesIncomeStatement", "－", 1, "その他の損益計算書注記項目"},
    {"ID-0-4-4-1", "OtherNotesIncomeStatementItemName", "文字", 2, "項目名"},
    {"ID-0-4-4-2", "OtherNotesIncomeStatementDescription", "文字", 2, "内容"},
    {"ID-0-5", "NotesStatementChangesNetAssets", "文字", 1, "株主資本等変動計算書に関する注記"},
    {"ID-0-5-1", "MattersTypesTotalNumberSharesIssued", "文字", 1, "発行済株式の種類及び総数に関する事項"},
    {"ID-0-5-1-1", "SharesIssued", "文字", 1, "発行済株式"},
    {"ID-0-5-1-1-1", "IssuanceNewOrdinaryShares", "文字", 1, "普通株式（発行済株式）"},
    {"ID-0-5-1-1-1-1", "NumberSharesIssuanceNewOrdinaryShares-P", "株", 1, "前期末株式数（発行済普通株式）"},
    {"ID-0-5-1-1-1-2", "NumberSharesIncreasedDuringPeriodIssuanceNewOrdinaryShares", "株", 1, "当期増加株式数（発行済普通株式）"},
    {"ID-0-5-1-1-1-3", "NumberSharesDecreasedDuringPeriodIssuanceNewOrdinaryShares", "株", 1, "当期減少株式数（発行済普通株式）"},
    {"ID-0-5-1-1-1-4", "NumberSharesIssuanceNewOrdinaryShares", "株", 1, "当期末株式数（発行済普通株式）"},
    {"ID-0-5-1-1-1-5", "RemarksIssuanceNewOrdinaryShares", "文字", 1, "摘要（発行済普通株式）"},
    {"ID-0-5-1-1-2", "IssuanceNewPreferenceShares", "文字", 1, "優先株式（発行済株式）"},
    {"ID-0-5-1-1-2-1", "NumberSharesEndPreviousPeriodIssuanceNewPreferenceShares-P", "株", 1, "前期末株式数（発行済優先株式）"},
    {"ID-0-5-1-1-2-2", "NumberSharesIncreasedDuringPeriodIssuanceNewPreferenceShares", "株", 1, "当期増加株式数（発行済優先株式）"},
    {"ID-0-5-1-1-2-3", "NumberSharesDecreasedDuringPeriodIssuanceNewPreferenceShares", "株", 1, "当期減少株式数（発行済優先株式）"},
    {"ID-0-5-1-1-2-4", "NumberSharesEndPreviousPeriodIssuanceNewPreferenceShares", "株", 1, "当期末株式数（発行済優先株式）"},
    {"ID-0-5-1-1-2-5", "RemarksIssuanceNewPreferenceShares", "文字", 1, "摘要（発行済優先株式）"},
    {"ID-0-5-1-1-3", "TotalSharesIssued", "文字", 1, "合計（発行済株式）"},
    {"ID-0-5-1-1-3-1", "NumberSharesEndPreviousPeriodTotalSharesIssued-P", "株", 1, "前期末株式数（発行済株式）"},
    {"ID-0-5-1-1-3-2", "NumberSharesIncreasedDuringPeriodTotalSharesIssued", "株", 1, "当期増加株式数（発行済株式）"},
    {"ID-0-5-1-1-3-3", "NumberSharesDecreasedDuringPeriodTotalSharesIssued", "株", 1, "当期減少株式数（発行済株式）"},
    {"ID-0-5-1-1-3-4", "NumberSharesEndPreviousPeriodTotalSharesIssued", "株", 1, "当期末株式数（発行済株式）"},
    {"ID-0-5-1-1-3-5", "RemarksTotalSharesIssued", "文字", 1, "摘要（発行済株式）"},
    {"ID-0-5-2", "MattersTypesTotalNumberTreasuryStock", "文字", 1, "自己株式の種類及び株式数に関する事項"},
    {"ID-0-5-2-1", "TreasuryStockTypesTotalNumber", "文字", 1, "自己株式（種類及び株式数）"},
    {"ID-0-5-2-1-1", "TreasuryOrdinaryShares", "文字", 1, "普通株式（自己株式）"},
    {"ID-0-5-2-1-1-1", "NumberSharesTreasuryOrdinaryShares-P", "株", 1, "前期末株式数（自己株式）"},
    {"ID-0-5-2-1-1-2", "NumberSharesIncreasedDuringPeriodTreasuryOrdinaryShares", "株", 1, "当期増加株式数（自己株式）"},
    {"ID-0-5-2-1-1-3", "NumberSharesDecreasedDuringPeriodTreasuryOrdinaryShares", "株", 1, "当期減少株式数（自己株式）"},
    {"ID-0-5-2-1-1-4", "NumberSharesTreasuryOrdinaryShares", "株", 1, "当期末株式数（自己株式）"},
    {"ID-0-5-2-1-1-5", "RemarksTreasuryOrdinaryShares", "文字", 1, "摘要（自己株式）"},
    {"ID-0-5-2-1-2", "TotalTreasuryOrdinaryShares", "文字", 1, "合計"},
    {"ID-0-5-2-1-2-1", "NumberSharesTotalTreasuryOrdinaryShares-P", "株", 1, "前期末株式数"},
    {"ID-0-5-2-1-2-2", "NumberSharesIncreasedDuringPeriodTotalTreasuryOrdinaryShares", "株", 1, "当期増加株式数"},
    {"ID-0-5-2-1-2-3", "NumberSharesDecreasedDuringPeriodTotalTreasuryOrdinaryShares", "株", 1, "当期減少株式数"},
    {"ID-0-5-2-1-2-4", "NumberSharesTotalTreasuryOrdinaryShares", "株", 1, "当期末株式数"},
    {"ID-0-5-2-1-2-5", "RemarksTotalTreasuryOrdinaryShares", "文字", 1, "摘要"},
    {"ID-0-5-3", "MattersSubscriptionRightsSharesTreasurySubscriptionRightsShares", "文字", 1, "新株予約権及び自己新株予約権に関する事項"},
    {"ID-0-5-3-1", "BreakdownSubscriptionRightsShares", "－", 1, "新株予約権の内訳"},
    {"ID-0-5-3-1-1", "TypeStocksPurposeSubscriptionRightsShares", "文字", 2, "新株予約権の目的となる株式の種類"},
    {"ID-0-5-3-1-2", "NumberSharesPurposeSubscriptionRightsShares", "文字", 2, "新株予約権の目的となる株式の数"},
    {"ID-0-5-3-1-2-1", "NumberSharesEndPreviousPeriodSubscriptionRightsShares-P", "株", 2, "前期末株式数"},
    {"ID-0-5-3-1-2-2", "NumberSharesIncreasedDuringPeriodSubscriptionRightsShares", "株", 2, "当期増加株式数"},
    {"ID-0-5-3-1-2-3", "NumberSharesDecreasedDuringPeriodSubscriptionRightsShares", "株", 2, "当期減少株式数"},
    {"ID-0-5-3-1-2-4", "NumberSharesEndPreviousPeriodSubscriptionRightsShares", "株", 2, "当期末株式数"},
    {"ID-0-5-3-1-3", "SubscriptionRightsSharesBalanceEndCurrentPeriod", "金額", 2, "期末残高（新株予約権）"},
    {"ID-0-5-3-1-4", "RemarksSubscriptionRightsShares", "文字", 2, "摘要"},
    {"ID-0-5-3-2", "MattersTreasurySubscriptionRightsShares", "文字", 1, "自己新株予約権に関する事項"},
    {"ID-0-5-3-2-1", "TypeStocksPurposeTreasurySubscriptionRightsShares", "文字", 1, "新株予約権の目的となる株式の種類"},
    {"ID-0-5-3-2-2", "NumberSharesPurposeTreasurySubscriptionRightsShares", "株", 1, "新株予約権の目的となる株式の数"},
    {"ID-0-5-3-2-3", "TreasurySubscriptionRightsSharesBalanceEndCurrentPeriod", "金額", 1, "新株予約権の当期末残高"},
    {"ID-0-5-4", "MattersDividends", "文字", 1, "配当に関する事項"},
    {"ID-0-5-4-1", "InCaseCashDividend", "文字", 1, "配当財産が金銭の場合"},
    {"ID-0-5-4-1-1", "ItemsCashDividendTypeStocks", "－", 1, "金銭配当の株式の種類別内訳"},
    {"ID-0-5-4-1-1-1", "TypeStocksCashDividend", "文字", 1, "株式の種類"},
    {"ID-0-5-4-1-1-2", "ResolutionCashDividend", "文字", 1, "決議"},
    {"ID-0-5-4-1-1-3", "TotalDividendCashDividend", "金額", 1, "配当金の総額"},
    {"ID-0-5-4-1-1-4", "DividendsPerShareCashDividend", "金額", 1, "1株当たり配当額"},
    {"ID-0-5-4-1-1-5", "RecordDateCashDividend", "日付", 1, "基準日"},
    {"ID-0-5-4-1-1-6", "EffectiveDateCashDividend", "日付", 1, "効力発生日"},
    {"ID-0-5-4-2", "InCasePropertyDividend", "文字", 1, "配当財産が金銭以外の場合"},
    {"ID-0-5-4-2-1", "ItemsPropertyDividendTypeStocks", "－", 1, "非金銭配当の株式の種類別内訳"},
    {"ID-0-5-4-2-1-1", "TypeStocksPropertyDividend", "文字", 1, "株式の種類"},
    {"ID-0-5-4-2-1-2", "ResolutionPropertyDividend", "文字", 1, "決議"},
    {"ID-0-5-4-2-1-3", "TypeDividendProperty", "文字", 1, "配当財産の種類"},
    {"ID-0-5-4-2-1-4", "BookValueDividendProperty", "金額", 1, "配当財産の帳簿価額"},
    {"ID-0-5-4-2-1-5", "DividendsPerSharePropertyDividend", "金額", 1, "1株当たり配当額"},
    {"ID-0-5-4-2-1-6", "RecordDatePropertyDividend", "日付", 1, "基準日"},
    {"ID-0-5-4-2-1-7", "EffectiveDatePropertyDividend", "日付", 1, "効力発生日"},
    {"ID-0-5-4-3", "DividendsWhichEffectiveDatesAreAfterPeriodDividendsWhichRecordDatesArePeriod", "文字", 1, "基準日が当期に属する配当のうち、配当の効力発生日が翌期となるもの"},
    {"ID-0-5-4-3-2", "FundsDividendAfterPeriod", "文字", 1, "配当の原資"},
    {"ID-0-5-4-3-3", "InCaseCashDividendAfterPeriod", "文字", 1, "配当財産が金銭の場合"},
    {"ID-0-5-4-3-3-1", "ItemsCashDividendAfterPeriodTypeStocks", "－", 1, "株式の種類別内訳"},
    {"ID-0-5-4-3-3-1-1", "TypeStocksCashDividendAfterPeriod", "文字", 1, "株式の種類"},
    {"ID-0-5-4-3-3-1-2", "ResolutionCashDividendAfterPeriod", "文字", 1, "決議"},
    {"ID-0-5-4-3-3-1-3", "TotalDividendCashDividendAfterPeriod", "金額", 1, "配当金の総額"},
    {"ID-0-5-4-3-3-1-4", "DividendsPerShareCashDividendAfterPeriod", "金額", 1, "1株当たり配当額"},
    {"ID-0-5-4-3-3-1-5", "RecordDateCashDividendAfterPeriod", "日付", 1, "基準日"},
    {"ID-0-5-4-3-3-1-6", "EffectiveDateCashDividendAfterPeriod", "日付", 1, "効力発生日"},
    {"ID-0-5-4-3-4", "InCasePropertyDividendAfterPeriod", "文字", 1, "配当財産が金銭以外の場合"},
    {"ID-0-5-4-3-4-1", "ItemsPropertyDividendAfterPeriodTypeStocks", "－", 1, "非金銭配当の株式の種類別内訳"},
    {"ID-0-5-4-3-4-1-1", "TypeStocksPropertyDividendAfterPeriod", "文字", 1, "株式の種類"},
    {"ID-0-5-4-3-4-1-2", "ResolutionPropertyDividendAfterPeriod", "文字", 1, "決議"},
    {"ID-0-5-4-3-4-1-3", "TypeDividendPropertyAfterPeriod", "文字", 1, "配当財産の種類"},
    {"ID-0-5-4-3-4-1-4", "BookValueDividendPropertyAfterPeriod", "金額", 1, "配当財産の帳簿価額"},
    {"ID-0-5-4-3-4-1-5", "DividendsPerSharePropertyDividendAfterPeriod", "金額", 1, "1株当たり配当額"},
    {"ID-0-5-4-3-4-1-6", "RecordDatePropertyDividendAfterPeriod", "日付", 1, "基準日"},
    {"ID-0-5-4-3-4-1-7", "EffectiveDatePropertyDividendAfterPeriod", "日付", 1, "効力発生日"},
    {"ID-0-6", "NotesTaxEffectAccounting", "文字", 1, "税効果会計に関する注記"},
    {"ID-0-6-1", "MajorCauseDeferredTaxAssets", "文字", 1, "繰延税金資産の発生の主な原因"},
    {"ID-0-6-2", "MajorCauseDeferredTaxLiabilities", "文字", 1, "繰延税金負債の発生の主な原因"},
    {"ID-0-7", "NotesFixedAssetsUsingFinanceLease", "文字", 1, "リースにより使用する固定資産に関する注記"},
    {"ID-0-7-1", "EquivalentValueAcquisitionValueEndPeriod", "文字", 1, "事業年度の末日における取得原価相当額"},
    {"ID-0-7-2", "EquivalentValueAccumulatedDepreciationEndPeriod", "文字", 1, "事業年度の末日における減価償却累計額相当額"},
    {"ID-0-7-3", "EquivalentValueUnexpiredLeasePaymentEndPeriod", "文字", 1, "事業年度の末日における未経過リース料相当額"},
    {"ID-0-7-4", "OtherSignificantMattersLeasedAssets", "文字", 1, "その他リース物件に係る重要な事項"},
    {"ID-0-8", "NotesRelatedPartyTransactions", "文字", 1, "関連当事者との取引に関する注記"},
    {"ID-0-8-1", "BreakdownRelatedPartyTransactions", "－", 1, "関連当事者との取引の内訳"},
    {"ID-0-8-1-1", "NameRelatedParty", "文字", 2, "関連当事者の名称又は氏名"},
    {"ID-0-8-1-2", "RatioVotingRightsOwnedCompanyTotalVotingRightsOwnedAllShareholdersRelatedParty", "割合", 2, "関連当事者の総株主の議決権の総数に占める会社が有する議決権の数の割合"},
    {"ID-0-8-1-3", "RatioVotingRightsOwnedRelatedPartyTotalVotingRightsOwnedAllShareholdersCompany", "割合", 2, "会社の総株主の議決権の総数に占める関連当事者が有する議決権の数の割合"},
    {"ID-0-8-1-4", "RelationshipCompanyRelatedParty", "文字", 2, "会社と関連当事者との関係"},
    {"ID-0-8-1-5", "DetailsTransactions", "文字", 2, "取引の内容"},
    {"ID-0-8-1-6", "TransactionAmountTransactionType", "文字", 2, "取引の種類別の取引金額"},
    {"ID-0-8-1-6-1", "ItemsTransactions", "－", 2, "取引内訳"},
    {"ID-0-8-1-6-1-1", "TransactionType", "文字", 3, "取引の種類"},
    {"ID-0-8-1-6-1-2", "TransactionAmount", "金額", 3, "取引金額"},
    {"ID-0-8-1-7", "TransactionTermsDecisionPolicyTransactionTerms", "文字", 2, "取引条件及び取引条件の決定方針"},
    {"ID-0-8-1-8", "EndingBalancesMajorItemsReceivablesPayablesTransactions", "文字", 2, "取引により発生した債権又は債務に係る主な項目別の当該事業年度の末日における残高"},
    {"ID-0-8-1-9", "ChangesTransactionTerms", "文字", 2, "取引条件の変更"},
    {"ID-0-9", "NotesPerShareInformation", "文字", 1, "1株当たり情報に関する注記"},
    {"ID-0-9-1", "NetAssetsPerShare", "金額", 1, "1株当たりの純資産額"},
    {"ID-0-9-2", "NetIncomeNetLossPerShare", "金額", 1, "1株当たりの当期純利益金額又は当期純損失金額"},
    {"ID-0-10", "NotesMaterialSubsequentEvents", "文字", 1, "重要な後発事象に関する注記"},
    {"ID-0-11", "NotesConsolidatedDividendRestrictionsAppliedCompany", "文字", 1, "連結配当規制適用会社に関する注記"},
    {"ID-0-12", "ItemsOtherNotes", "－", 1, "その他の注記"},
    {"ID-0-12-1", "ItemNameOtherNotes", "文字", 2, "項目名"},
    {"ID-0-12-2", "ItemDescriptionOtherNotes", "文字", 2, "内容"},
};
// clang-format on

static_assert(std::size(kCatalogue) == 179);

// Expands the constant table into full rows, keeping the table's order. Values stay empty here;
// they are filled only in the copies that a TChukihyoRendoIO holds.
TChukihyoRendoList BuildCatalogue() {
    TChukihyoRendoList rows;
    rows.reserve(std::size(kCatalogue));
    std::int32_t seq = 0;
    for (const TCatalogueEntry& e : kCatalogue) {
        TChukihyoRendoRec r;
        // Id 0 marks a row that belongs to every set, whichever one is loaded.
        r.RendoId = 0;
        // The root is the first entry and so gets number 0, by which Load leaves it out of the
        // display.
        r.SeqNo = seq++;
        // ID-0-2-1 has three dashes, which gives depth 2 and the parent ID-0-2. The root ID-0 has
        // one dash, which gives depth 0 and an empty parent, and that ends the upward walks in
        // AddWithParents.
        r.Depth = static_cast<std::int32_t>(std::count(e.Id.begin(), e.Id.end(), '-')) - 1;
        const std::size_t cut = e.Id.rfind('-');
        r.ParentId = r.Depth > 0 ? std::string(e.Id.substr(0, cut)) : std::string();
        r.OutLevel = e.OutLevel;
        r.Id = e.Id;
        r.Caption = e.Caption;
        r.XbrlKey = e.XbrlKey;
        r.ValueType = e.ValueType;
        rows.push_back(std::move(r));
    }
    return rows;
}

// Returns a pointer into the static catalogue, or null for an unknown id. The root's empty
// ParentId matches no row, so a loop that climbs from parent to parent ends with null after the
// root.
const TChukihyoRendoRec* FindById(std::string_view id) {
    const TChukihyoRendoList& cat = ChukihyoCatalogue();
    const auto it = std::find_if(cat.begin(), cat.end(), [&](const TChukihyoRendoRec& r) { return r.Id == id; });
    return it == cat.end() ? nullptr : &*it;
}

// A stored number in the C locale's form (the product writes them so).
std::optional<double> ParseDouble(std::string_view text) {
    text = platform::Trim(text);
    // std::from_chars takes a leading minus but no plus, so "+12.5" could not be read without this
    // step.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must have been consumed: "12abc" is refused although 12 was read from it. The
    // finiteness test is needed because from_chars also accepts "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A stored number as a whole number, rounded half away from zero; 0 for a
// text that is not a number. Decimal texts go through the exact amount
// type; only what it cannot hold (exponents, magnitudes beyond its range)
// goes through floating point.
std::string WholeNumberText(std::string_view value, bool thousands) {
    if (const std::optional<Currency> c = Currency::Parse(platform::Trim(value))) {
        return db::FormatCurrency(*c, thousands ? db::AmountForm::Grouped : db::AmountForm::Plain);
    }
    const std::optional<double> d = ParseDouble(value);
    if (!d) return "0";
    // The largest double has 309 digits before the decimal point, so the digits, a sign and the
    // terminator fit.
    char buf[400];
    // The explicit rounding takes halves away from zero. Left to the format alone, 2.5 would
    // become 2 in the usual rounding mode, which prefers the even neighbour; here it becomes 3.
    std::snprintf(buf, sizeof buf, "%.0f", std::round(*d));
    std::string digits = buf;
    // A value such as -4E-1 rounds to negative zero, which prints with its sign.
    if (digits == "-0") digits = "0";
    return thousands ? platform::GroupThousands(digits) : digits;
}

// The product's general floating-point form: up to 15 significant digits,
// no trailing zeros, an exponent only for very small or large values.
std::string GeneralFloatText(double value) {
    // Catches negative zero as well, since it compares equal to 0, so no "-0" can come out.
    if (value == 0) return "0";
    char buf[64];
    // Fifteen digits drop the noise of binary fractions: 0.30000000000000004 comes out as 0.3.
    std::snprintf(buf, sizeof buf, "%.15G", value);
    std::string text = buf;
    std::string exponent;
    // The exponent is cut off first so that number and exponent can each be shortened without
    // touching the other.
    if (const std::size_t e = text.find('E'); e != std::string::npos) {
        exponent = text.substr(e + 1);
        text.erase(e);
    }
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (!exponent.empty()) {
        std::string sign;
        // Shortens the exponent: a plus sign and leading zeros go, a minus sign stays. 1E+20
        // becomes 1E20 and 1E-05 becomes 1E-5. The loop below stops before the last digit, so the
        // exponent can't end up empty.
        std::size_t i = 0;
        if (exponent[i] == '+' || exponent[i] == '-') {
            if (exponent[i] == '-') sign = "-";
            ++i;
        }
        while (i + 1 < exponent.size() && exponent[i] == '0') ++i;
        text += "E" + sign + exponent.substr(i);
    }
    return text;
}

// A stored date-time value (days since 1899-12-30, the fraction being the
// time of day) as its calendar date; a value that is not a number, or
// outside the years 1..9999, is day 0.
TDate StoredDate(std::string_view value) {
    const std::optional<double> d = ParseDouble(value);
    if (!d) return TDate{};
    // The limits are computed once, on the first call, and kept as doubles so that they can be
    // compared before any conversion to an integer.
    static const double first = TDate(1, 1, 1).Serial();
    static const double last = TDate(9999, 12, 31).Serial();
    // Truncates toward zero instead of rounding down, because the fraction is only the time of
    // day. 45292.75 is day 45292, and -1.25, before the base date, is day -1 and not day -2.
    const double day = std::trunc(*d);
    // Must come before the cast below: converting a double that does not fit into 32 bits is
    // undefined behaviour.
    if (day < first || day > last) return TDate{};
    return TDate::FromSerial(static_cast<std::int32_t>(day));
}

// Pads with zeros, so 5 April 2009 gives 2009-04-05. StoredDate lets no year beyond 9999 through,
// so the text has ten characters and the buffer is large enough.
std::string IsoDateText(TDate date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", date.Year(), date.Month(), date.Day());
    return buf;
}

}  // namespace

// Built on the first call and shared from then on. FindById and FindChukihyoItem hand out pointers
// into this list, so it must not be changed after it is built.
const TChukihyoRendoList& ChukihyoCatalogue() {
    static const TChukihyoRendoList catalogue = BuildCatalogue();
    return catalogue;
}

// An exact match on the key; null when the catalogue has no such item. ReadRows relies on the null
// to pass over stored records that are not in the catalogue.
const TChukihyoRendoRec* FindChukihyoItem(std::string_view key) {
    const TChukihyoRendoList& cat = ChukihyoCatalogue();
    const auto it = std::find_if(cat.begin(), cat.end(), [&](const TChukihyoRendoRec& r) { return r.XbrlKey == key; });
    return it == cat.end() ? nullptr : &*it;
}

TChukihyoRendoIO::TChukihyoRendoIO(db::TDM& dm) : TChukihyoRendoIO(dm.IBDatabaseDAT, dm.IBTransactionDAT) {}

// Only the addresses are kept, so the database and the transaction must outlive this object.
TChukihyoRendoIO::TChukihyoRendoIO(db::fb::TIBDatabase& database, db::fb::TIBTransaction& transaction)
    : database_(&database), transaction_(&transaction) {}

// Starts over with the given set and mode, which FormatValue and AddWithParents go by later. On
// failure it returns false, LastError holds the exception, and whatever was read before the
// failure stays in the rows, so a caller has to look at the result before using them.
bool TChukihyoRendoIO::Load(std::uint8_t rendoId, std::uint8_t mode) {
    rendoId_ = rendoId;
    mode_ = mode;
    rows_.clear();
    // Has to be emptied together with the rows. A key left from an earlier load would make
    // AddWithParents take the first record of a heading already held for a repeat and lose its
    // value.
    storedKeys_.clear();
    const TChukihyoRendoList& cat = ChukihyoCatalogue();
    // BuildCatalogue gives every row id 0, so the whole catalogue passes at present, whatever set
    // is asked for.
    const auto inSet = [&](const TChukihyoRendoRec& r) { return r.RendoId == 0 || r.RendoId == rendoId_; };
    if (mode_ == 0) {
        // The display keeps every item but the table's own root.
        for (const TChukihyoRendoRec& r : cat) {
            if (inSet(r) && r.SeqNo != 0) rows_.push_back(r);
        }
    } else {
        // AddWithParents holds a key at most once, so the size of the set is the upper limit and
        // the inserts need no further allocation of the list.
        rows_.reserve(static_cast<std::size_t>(std::count_if(cat.begin(), cat.end(), inSet)));
    }
    return ReadRows();
}

// Fetches the stored records of the set and merges them into the rows. Mode 0 fills rows that are
// already there; the other modes add a row for each known record, along with its headings.
bool TChukihyoRendoIO::ReadRows() {
    // Reset first, so that LastError speaks of this reading only.
    lastError_ = nullptr;
    try {
        // The reading ends its own transaction whichever way it went.
        db::fb::TIBTransactionGuard guard(*transaction_, db::fb::TGuardOnFailure::Commit);
        // Declared after the guard and therefore destroyed before it, so on an exception the query
        // is gone by the time the guard ends the transaction.
        db::fb::TIBSQL q(*database_, *transaction_);
        q.SetSQL(chukihyo::kSelectRows);
        q.ParamByName("FRENDO_ID").AsInteger(rendoId_);
        q.ExecQuery();
        while (!q.Eof()) {
            const std::string key = q.FieldByName("FXBRL_KEY").AsString();
            if (mode_ == 0) {
                // For a key that is not held this is the row count, so such a record is passed
                // over, as is one for the root, which Load left out. If a key is stored twice, the
                // later record overwrites the earlier one here, unlike in AddWithParents.
                const std::size_t i = IndexOfKey(key);
                if (i < rows_.size()) rows_[i].Value = q.FieldByName("FVALUE").AsString();
            } else if (const TChukihyoRendoRec* item = FindChukihyoItem(key);
                       item != nullptr && (item->RendoId == 0 || item->RendoId == rendoId_)) {
                // A copy, because the value belongs to this load and the shared catalogue must
                // stay without values.
                TChukihyoRendoRec row = *item;
                row.Value = q.FieldByName("FVALUE").AsString();
                AddWithParents(row);
            }
            q.Next();
        }
        q.Close();
        // Inside the try, so that an exception from the commit is also kept in lastError_ and
        // reported as false.
        guard.Commit();
        return true;
    } catch (...) {
        // Keeps the exception itself, so that LoadNotesSettings can rethrow it with its original
        // type.
        lastError_ = std::current_exception();
    }
    return false;
}

// Returns the row count when the key is not held, so callers compare the result with the size
// before using it. It searches anew on each call, since inserts shift the positions.
std::size_t TChukihyoRendoIO::IndexOfKey(std::string_view key) const {
    const auto it =
        std::find_if(rows_.begin(), rows_.end(), [&](const TChukihyoRendoRec& r) { return r.XbrlKey == key; });
    return static_cast<std::size_t>(it - rows_.begin());
}

// The position after the last row that the file nests below the heading
// at `headingIndex`: the rows that follow it at a deeper level.
std::size_t TChukihyoRendoIO::BlockEnd(std::size_t headingIndex) const {
    // An equal level closes the block. With the levels 1, 2, 2, 3, 1 the block of index 0 ends at
    // 4, that of index 1 at 2 and that of index 2 at 4.
    const std::int32_t level = rows_[headingIndex].OutLevel;
    std::size_t i = headingIndex + 1;
    while (i < rows_.size() && rows_[i].OutLevel > level) ++i;
    return i;
}

void TChukihyoRendoIO::AddWithParents(const TChukihyoRendoRec& row) {
    // The chain, nearest first. The file nests an element under the last
    // element written one level up, so an item of level 2 or 3 needs every
    // heading above it up to one of level 1 (a detail under a level-2
    // heading, such as the share counts of 新株予約権の内訳, has two of
    // them). The other modes keep the whole path to the root.
    std::vector<TChukihyoRendoRec> chain{row};
    const bool fileMode = rendoId_ == 1 && mode_ == 2;
    // Used outside file mode only: as many parents are taken as the row is deep. ID-0-3-1 has
    // depth 2, so ID-0-3 and ID-0 are added.
    std::int32_t ancestors = row.Depth;
    for (const TChukihyoRendoRec* cur = &row; !cur->ParentId.empty();) {
        // In file mode the climb ends once a heading of level 1 is in the chain. ID-0-8-1-6-1-1, a
        // level 3 item, brings ID-0-8-1-6-1 and ID-0-8-1-6, both level 2, and ID-0-8-1 at level 1,
        // but not ID-0-8.
        if (fileMode ? cur->OutLevel <= 1 : ancestors-- <= 0) break;
        const TChukihyoRendoRec* parent = FindById(cur->ParentId);
        if (parent == nullptr) break;
        chain.push_back(*parent);
        cur = parent;
    }

    // Runs from the outermost heading down to the row itself, so that a heading is already in
    // place when the item below it looks for its position.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // Only the last link is the record that was read; those before it are catalogue copies
        // without a value.
        const bool stored = it == chain.rend() - 1;
        if (const std::size_t held = IndexOfKey(it->XbrlKey); held < rows_.size()) {
            // The row held first is kept. A heading that came along with an
            // earlier detail was not a stored record, though: the record of
            // its own that follows gives it its value rather than being lost.
            if (stored && storedKeys_.insert(it->XbrlKey).second) rows_[held].Value = it->Value;
            // Of two records with the same key the first one counts: the second finds its key in
            // storedKeys_ and changes nothing.
            continue;
        }
        // Headings that are merely brought along are not entered here, which is how a later record
        // of their own can still give them their value.
        if (stored) storedKeys_.insert(it->XbrlKey);
        // The end of the list is the default, so rows of level 0 and 1 stand in the order in which
        // they arrive.
        std::size_t at = rows_.size();
        if (it->OutLevel >= 2) {
            // Behind whatever its heading already holds, so that rows read
            // out of catalogue order still land under their own heading.
            for (const TChukihyoRendoRec* up = FindById(it->ParentId); up != nullptr; up = FindById(up->ParentId)) {
                // Headings on the item's own level are climbed over. ID-0-8-1-6-1 and its parent
                // ID-0-8-1-6 are both level 2, so the search goes on to ID-0-8-1 at level 1.
                if (up->OutLevel != it->OutLevel - 1) continue;
                // With A (level 1), a1 (level 2) and B (level 1) held, another detail of A goes in
                // at index 2, before B. Appended at the end, it would be written as a child of B.
                if (const std::size_t h = IndexOfKey(up->XbrlKey); h < rows_.size()) at = BlockEnd(h);
                // Only the nearest heading one level up counts; if it is not held, the item stays
                // at the end.
                break;
            }
        }
        // Moves the later rows, so a position found before this line no longer holds; each pass of
        // the loop looks its positions up afresh.
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), *it);
    }
}

// Hands out a copy, which stays usable after the next Load replaces the rows. An index past the
// end gives no value.
std::optional<TChukihyoRendoRec> TChukihyoRendoIO::GetRow(std::size_t index) const {
    if (index >= rows_.size()) return std::nullopt;
    return rows_[index];
}

// The form depends on the mode of the last Load: mode 2 gives the bare value for the file, modes 0
// and 1 the display form with grouped digits and units. The stored value itself is not changed.
std::string TChukihyoRendoIO::FormatValue(const TChukihyoRendoRec& row) const {
    // The test for an empty value comes first because the number branches would otherwise turn a
    // missing value into 0.
    if (row.Value.empty() || mode_ > 2) return {};
    const bool file = mode_ == 2;
    const std::string_view type = row.ValueType;
    if (type == chukihyo::kTypeText) return row.Value;
    if (type == chukihyo::kTypeAmount) {
        // Fractions are rounded off in both forms: 1234567.5 is written to the file as 1234568.
        return file ? WholeNumberText(row.Value, false)
                    : WholeNumberText(row.Value, true) + std::string(chukihyo::kUnitYen);
    }
    if (type == chukihyo::kTypeShares) {
        return file ? WholeNumberText(row.Value, false)
                    : WholeNumberText(row.Value, true) + std::string(chukihyo::kUnitShares);
    }
    if (type == chukihyo::kTypeDate) {
        // A value that can't be read as a date arrives as day 0 and is formatted like any other
        // day.
        const TDate date = StoredDate(row.Value);
        return file ? IsoDateText(date) : db::DateKanjiText(chukihyo::kDisplayDateFormat, 1, date);
    }
    if (type == chukihyo::kTypeRatio) {
        // Unlike amounts and share counts, a ratio keeps its decimals: "33.50" becomes 33.5. A
        // text that is not a number counts as 0, as in WholeNumberText.
        const std::string text = GeneralFloatText(ParseDouble(row.Value).value_or(0.0));
        return file ? text : text + std::string(chukihyo::kUnitPercent);
    }
    // For such a row WriteNotes writes the element without a line, even if a value is stored.
    return {};
}

// Treats CR, LF and the pair CR LF each as one line end and keeps blank lines in between:
// "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string> SplitNoteLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Steps over the LF of a pair, which would otherwise end a second, empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Only text after the last line end is added, so "a\n" gives the single line "a" and an empty
    // text gives no lines at all.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

bool IsNotesTemplateLinked(std::string_view notesTemplate) { return notesTemplate == chukihyo::kTemplateLinked; }

std::string LoadNotesSettings(db::TDM& dm, TChukihyoRendoIO& io) {
    const db::TRegValue value =
        db::GetAccReg(dm, chukihyo::kSettingsGroup, chukihyo::kTemplateItem, chukihyo::kSettingType, "");
    std::string notesTemplate;
    // A setting that holds something other than text leaves the template empty instead of causing
    // an error.
    if (const auto* text = std::get_if<std::string>(&value)) notesTemplate = *text;
    // Set 1 in mode 2 is exactly the pair that AddWithParents takes for the file, and mode 2 also
    // makes FormatValue leave out units. Load reports a failure only through its result, so the
    // exception is rethrown here; otherwise the export would go on with incomplete notes.
    if (IsNotesTemplateLinked(notesTemplate) && !io.Load(1, 2)) {
        std::rethrow_exception(io.LastError());
    }
    return notesTemplate;
}

exp::TXmlNode WriteNotes(exp::TXmlSaveDoc& doc, const exp::TXmlNode& data, const TChukihyoRendoIO& io) {
    // Created before any row is looked at, so linked notes without a stored record still give this
    // element, empty.
    const exp::TXmlNode list = doc.AddElement(data, chukihyo::kRootElement);
    // slot[n]: where an element of level n goes.
    std::array<exp::TXmlNode, 5> slot{};
    slot[0] = data;
    // This slot is not overwritten later: a row of level n fills slot n + 1, and n is at least 1.
    // The search for a filled slot below therefore stops here at the latest and does not reach
    // DATA.
    slot[1] = list;
    for (const TChukihyoRendoRec& row : io.Rows()) {
        if (row.OutLevel <= 0) continue;  // the root is `list` itself
        // Levels beyond 3 are treated as 3, which keeps level + 1 inside the five slots.
        const std::size_t level = static_cast<std::size_t>(std::min(row.OutLevel, 3));
        // Never under the report root: a level without a heading written
        // above it falls back to the nearest level that has one.
        std::size_t under = level;
        while (slot[under].IsNil()) --under;
        // For the levels 1, 2, 3, 3 the first row goes under the list, the second under the first,
        // and both level 3 rows under the second, since a level 3 row fills slot 4 and leaves slot
        // 3 alone.
        const exp::TXmlNode element = doc.AddElement(slot[under], row.XbrlKey);
        slot[level + 1] = element;
        // Forgets the deeper elements of the previous heading. Without this, a level 3 row that
        // follows a new level 1 row directly would land under a level 2 element of the heading
        // before; with slot 3 cleared, it goes under the new one.
        for (std::size_t deeper = level + 2; deeper < slot.size(); ++deeper) slot[deeper] = exp::TXmlNode{};

        // Headings brought along by a detail have no value and stay as plain containers.
        if (row.Value.empty()) continue;
        const std::string text = io.FormatValue(row);
        const std::vector<std::string> lines = SplitNoteLines(text);
        if (row.ValueType == chukihyo::kTypeText) {
            // A text note gets one line element for each of its lines, blank ones included.
            for (const std::string& line : lines) doc.AddTextElement(element, chukihyo::kLineElement, line);
        } else if (!text.empty()) {
            // Other types go into a single line element, in which each line, the last one too,
            // ends with CR LF: the amount 1234 is written as "1234\r\n".
            std::string joined;
            for (const std::string& line : lines) joined += line + "\r\n";
            doc.AddTextElement(element, chukihyo::kLineElement, joined);
        }
    }
    return list;
}

}  // namespace rendo::corptax
