#pragma once
// The items of the three financial statements of the intermediate file:
// balance sheet (BalanceSheet), income statement (IncomeStatement) and the
// statement of manufacturing cost (ScheduleCostGoodsManufactured).
//
// Each statement is built from the computed balance rows in statement
// order: every row's group code picks, from a fixed table per statement and
// kind of dataset, whether the row becomes an Item, a section element (with
// a Label and usually an Amount) or nothing. The entries carry an id; the
// list sorted by id is the output order, and the writer nests each entry
// under the section of the level above that was written last before it.
//
//   THojinZeiItemList work;
//   CollectBalanceSheetItems(balances, sortList, dataType, work);  // may throw code 2
//   const THojinZeiItemList items = SortItemsById(work);
//   WriteItems(doc, data, doc.AddElement(data, "BalanceSheet"), items);
//
// Only corporation data (DataType 1) and medical-corporation data
// (DataType 3) produce entries; the cost report is built for corporation
// data only. Every other dataset still gets the empty-print-name check.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "balance/Balance.h"
#include "db/Currency.h"
#include "export/DataExportError.h"
#include "export/XMLSaveDoc.h"

namespace rendo::corptax {

// Texts of the statement items: messages and the labels the statements
// write themselves.
namespace itemmsg {
inline constexpr std::string_view kEmptyPrintName = "決算書項目で空の印刷名称が存在します。";
// An item whose section is not in its statement (the second line names it).
inline constexpr std::string_view kNoSection = "決算書項目を書き出す区分が決算書にありません。";

inline constexpr std::string_view kCurrentAssets = "流動資産";
inline constexpr std::string_view kNoncurrentAssets = "固定資産";
inline constexpr std::string_view kPropertyPlantAndEquipment = "有形固定資産";
inline constexpr std::string_view kIntangibleAssets = "無形固定資産";
inline constexpr std::string_view kInvestmentsAndOtherAssets = "投資その他の資産";
inline constexpr std::string_view kDeferredAssets = "繰延資産";
inline constexpr std::string_view kCurrentLiabilities = "流動負債";
inline constexpr std::string_view kNoncurrentLiabilities = "固定負債";
inline constexpr std::string_view kReservesUnderTheSpecialLaws = "特別法上の引当金";
inline constexpr std::string_view kAssets = "資産の部";
inline constexpr std::string_view kLiabilities = "負債の部";
inline constexpr std::string_view kNetAssets = "純資産の部";

inline constexpr std::string_view kNetSales = "売上高";
inline constexpr std::string_view kCostOfSales = "売上原価";
inline constexpr std::string_view kGrossProfit = "売上総利益";
inline constexpr std::string_view kSellingGeneralAndAdministrativeExpenses = "販売費及び一般管理費";
inline constexpr std::string_view kOperatingIncome = "営業利益";
inline constexpr std::string_view kNonOperatingIncome = "営業外収益";
inline constexpr std::string_view kNonOperatingExpenses = "営業外費用";
inline constexpr std::string_view kOrdinaryIncome = "経常利益";
inline constexpr std::string_view kExtraordinaryIncome = "特別利益";
inline constexpr std::string_view kExtraordinaryLoss = "特別損失";
inline constexpr std::string_view kIncomeBeforeIncomeTaxes = "税引前当期利益";
inline constexpr std::string_view kIncomeTaxes = "法人税等";
inline constexpr std::string_view kNetIncome = "当期純利益";

inline constexpr std::string_view kMaterialCost = "材料費";
inline constexpr std::string_view kLaborCost = "労務費";
inline constexpr std::string_view kSubcontractCost = "外注費";
inline constexpr std::string_view kOverheadExpenses = "経費";
inline constexpr std::string_view kWorkProcessBeginningInventories = "期首仕掛品たな卸高";
inline constexpr std::string_view kWorkProcessClosingInventories = "期末仕掛品たな卸高";
}  // namespace itemmsg

// An export stopped because an item has no section to be written under.
inline constexpr std::int32_t kExportErrItemSection = 3;

inline constexpr std::string_view kItemElement = "Item";

// The id of the balance sheet's net-assets section.
inline constexpr std::string_view kNetAssetsSectionId = "3100000";

// One entry of a statement.
struct THojinZeiItemValue {
    std::string Id;           // sort key: decides the output order
    std::int32_t Level = 0;   // 0..3; 0 lies directly under the statement element
    bool IsItem = false;      // an Item text element; false: a section element
    std::string ElementName;  // "Item" or the section's element name
    std::string Label;        // the Label attribute, spaces removed
    std::string Amount;       // "#" text: whole number, "-" when negative, "" for zero
    // The id of the section an entry of level > 0 belongs under; empty for
    // level 0. It lets the sort and the writer keep an item under its own
    // section (see SortItemsById and WriteItems).
    std::string SectionId;
    // The balance row an Item was made from (0 for sections): which line
    // of the layout it is, for the tie-out's reading of the net assets
    // (corptax/NetAssetsReading.h). The file does not carry it.
    std::int32_t RowNo = 0;
};
using THojinZeiItemList = std::vector<THojinZeiItemValue>;

// Which sign rule AddAccountItem applies.
enum class TStatementKind { BalanceSheet, IncomeStatement, CostReport };

// The amount as the statements write it: FormatCurrency "#". Never throws
// apart from std::bad_alloc.
std::string FormatItemAmount(db::Currency amount);

// `name` without any "【" and "】". Throws only std::bad_alloc.
std::string StripBrackets(std::string_view name);

// The id of a balance row: corporation data "%4s%.4d" (group code padded
// to four on the left, MSTREC with at least four digits), medical data
// "%4s%.3d0". Throws only std::bad_alloc.
std::string ItemId(std::int32_t dataType, const balance::TBALANCE& row);

// Appends an Item for `row` unless its ClosingBalance is 0. The amount is
// the closing balance, reversed for the balance sheet when the row's
// TAISHAKU is 2 or 4, and for the income statement and cost report when
// `reverseWhenDebit` is set and TAISHAKU is 1 or 3. A summary row
// (`summaryRow`) is never reversed: its closing balance is already the
// natural sum of its group, whatever nature the row happens to carry.
// Throws db::ECurrencyOverflow.
void AddAccountItem(THojinZeiItemList& list, TStatementKind kind, std::int32_t level, std::string id,
                    const balance::TBALANCE& row, std::string_view label, bool reverseWhenDebit, bool summaryRow,
                    std::string sectionId);

// Appends an entry as given (label without spaces, amount formatted),
// except an Item whose amount is 0. Throws only std::bad_alloc.
void AddTotalItem(THojinZeiItemList& list, std::int32_t level, std::string id, std::string_view elementName,
                  std::string_view label, db::Currency amount, bool isItem, std::string sectionId = {});

// The entries of one statement, appended to `work` in SortList order (the
// work list is emptied first). The balance sheet first names its section
// rows and clears the group codes of SumRow01..SumRow03 in `balances`, as
// the income statement and cost report expect after it. Rows outside the
// statement's part of SortList are not read; a row of that part without a
// print name but with an amount stops the export.
// Throws exp::EDataExportError code 2 for such a row, std::out_of_range
// for a SortList entry outside `balances`, db::ECurrencyOverflow.
void CollectBalanceSheetItems(std::vector<balance::TBALANCE>& balances, const std::vector<balance::TQSORT>& sortList,
                              std::int32_t dataType, THojinZeiItemList& work);
void CollectIncomeStatementItems(const std::vector<balance::TBALANCE>& balances,
                                 const std::vector<balance::TQSORT>& sortList, std::int32_t dataType,
                                 THojinZeiItemList& work);
void CollectCostReportItems(const std::vector<balance::TBALANCE>& balances,
                            const std::vector<balance::TQSORT>& sortList, std::int32_t dataType,
                            THojinZeiItemList& work);

// The entries ordered by id as text, entries of equal ids in the order they
// were added. An item whose id sorts before the id of its own section
// (possible on the balance sheet when a statement item's MSTREC is small)
// would otherwise come before that section and end up under whichever
// section of that level was written earlier, or under none: it takes its
// place directly after its section instead, ahead of the section's other
// members, the items so moved keeping their id order among themselves.
// Throws only std::bad_alloc.
THojinZeiItemList SortItemsById(const THojinZeiItemList& work);

// Writes `list` under `statement` (a child of `data`). Parent slots: slot 0
// is `data`, slot 1 the statement element; an Item of level L goes under
// slot 1 + L, a section of level L under slot 1 + L and becomes slot 2 + L.
// An entry with a SectionId is written only under the element written last
// for that id, and only when that element is the one its slot holds: an
// entry whose section is missing from the statement (or that would land
// under another section) stops the export rather than appear in the wrong
// place. Nothing is written then for that entry or the ones after it.
// Throws exp::EDataExportError code kExportErrItemSection for such an
// entry, std::invalid_argument for a level outside 0..3,
// exp::EXmlSaveDocError.
void WriteItems(exp::TXmlSaveDoc& doc, const exp::TXmlNode& data, const exp::TXmlNode& statement,
                const THojinZeiItemList& list);

// The check WriteItems makes before it writes anything, on its own: lets
// the caller refuse a statement before any part of the file exists.
// Throws as WriteItems, without the writer's errors.
void CheckItemPlacement(const THojinZeiItemList& list);

}  // namespace rendo::corptax
