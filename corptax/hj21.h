#pragma once
// The corporate-tax exporter and its content builder: everything the
// intermediate file holds under DATA.
//
//   THojinZeiDataExport exporter(appInfo, exeName, exportFile, callerParam);
//   exporter.CreateEquityStatement();          // right after construction
//   ...                                        // the wizard fills the fields
//   exporter.WriteExportFile(file);            // REPORT, SYSTEM, BASIC, then SetDataNode
//   exporter.FreeEquityStatement();
//
// SetDataNode builds one THojinZeiDataMake for the call: it loads and
// computes the balance table of the open dataset, builds the statements
// and writes, only when every statement could be built, this subtree:
//
//   DATA
//     BalanceSheet                            (every file, maybe empty)
//     IncomeStatement                         (every file)
//     ScheduleCostGoodsManufactured           (every file; items for corporations only)
//     StatementChangesNetAssets               (corporation asking for the statement)
//     ListNotesNonConsolidated                (corporation whose notes are linked)
//     StatementAppropriationRetainedEarnings  (medical corporation)
//
// The chief header of the corporate-tax layer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "balance/BalanceSource.h"
#include "balance/ZaimuDataLoad.h"
#include "corptax/EquityStatement.h"
#include "corptax/HojinZeiItemValue.h"
#include "corptax/HojinZeiKabunusiSihonHendouKeisansyo.h"
#include "corptax/NetAssetsReading.h"
#include "corptax/RiekiSyobunKeisansyo.h"
#include "corptax/TieOut.h"
#include "corptax/z5ChukihyoRendo.h"
#include "export/ComDataExp.h"
#include "export/XMLSaveDoc.h"

namespace rendo::db {
class TDM;
}

namespace rendo::corptax {

namespace hj21msg {
inline constexpr std::string_view kAggregateFailed = "決算書の集計処理に失敗しました。";
inline constexpr std::string_view kEquityMismatch =
    "株主資本等変動計算書に項目の不整合がありました。\r"
    "ウィザード画面の[戻る]ボタンで設定ページに戻り、不整合項目を見直して下さい。\r\r"
    "見直さずに終了するには、ウィザード画面の[キャンセル]ボタンを押してください。";
}  // namespace hj21msg

// MakeResult values.
inline constexpr std::int32_t kMakeDone = 1;
inline constexpr std::int32_t kMakeRunning = 3;
inline constexpr std::int32_t kMakeEquityFailed = 9;

// DataType values.
inline constexpr std::int32_t kDataTypeCorporation = 1;
inline constexpr std::int32_t kDataTypeIndividual = 2;
inline constexpr std::int32_t kDataTypeMedical = 3;

// The builder of one export's content. It works on the dataset open in
// the data module it is given.
class THojinZeiDataMake : public balance::TZaimuDataLoad {
public:
    // Throws only std::bad_alloc.
    explicit THojinZeiDataMake(db::TDM& dm);
    ~THojinZeiDataMake() override;

    std::int32_t MakeResult = 0;    // 3 while running, 1 done, 9 the equity statement failed its check
    std::int32_t DataType = 0;      // 1 corporation, 2 individual, 3 medical corporation
    std::int32_t SakuseiKubun = 0;  // 1: write the equity change statement
    THojinZeiItemList WorkItems;    // the statement being built, unsorted
    THojinZeiItemList BalanceSheetItems;
    THojinZeiItemList IncomeStatementItems;
    THojinZeiItemList CostReportItems;
    std::vector<THojinZeiKabunusiSisanItemValue> EquityItems;
    TRiekiSyobunKeisansyoItemValue Appropriation;  // medical corporations
    std::string NotesTemplate;                     // the dataset's notes template setting
    std::unique_ptr<TChukihyoRendoIO> NotesIO;

    // Builds every statement of DataType and then writes DATA as the
    // header of this file shows. Returns MakeResult: 1, or 9 when the
    // equity statement failed its check (the user has seen the warning;
    // nothing has been written to `doc`). When a builder throws, nothing
    // has been written either.
    // Throws exp::EDataExportError code 2 (a row with an amount but no
    // print name) and code kExportErrItemSection (an item without its
    // section), and whatever the equity statement, the appropriation and
    // the notes throw (db::fb::EIBError, platform::EPlatformError,
    // platform::EIniFileError), exp::EXmlSaveDocError, db::ECurrencyOverflow.
    std::int32_t MakeData(exp::TXmlSaveDoc& doc);

    // The builders. Each sets MakeResult to 1 when it finishes normally
    // (MakeEquityStatement: to 1 or 9). They throw as MakeData.
    void MakeBalanceSheet();
    void MakeIncomeStatement();
    void MakeCostReport();
    void MakeEquityStatement();
    void MakeAppropriation();
    void LoadNotesSettings();

private:
    db::TDM& dm_;
};

// Opens the balance engine's view of the dataset open in `dm`.
using TBalanceSourceFactory = std::function<std::unique_ptr<balance::IZaimuDataSource>(db::TDM& dm)>;

// The usual one: the engine's reader of the dataset open in `dm`, whose
// basic information has been read. Throws db::fb::EIBError.
std::unique_ptr<balance::IZaimuDataSource> OpenDatasetBalanceSource(db::TDM& dm);

class THojinZeiDataExport : public exp::TComDataExport {
public:
    // As TComDataExport. The equity statement object is not created here.
    using exp::TComDataExport::TComDataExport;
    ~THojinZeiDataExport() override;

    // The user's choices for the equity change statement while the wizard
    // runs. Owned; created by CreateEquityStatement.
    std::unique_ptr<THojinZeiKabunusiSihonHendouKeisansyo> EquityStatement;

    // How SetDataNode reads the balances of the open dataset.
    TBalanceSourceFactory BalanceSource = OpenDatasetBalanceSource;

    // Creates EquityStatement unless it exists (nothing is loaded). Throws
    // only std::bad_alloc.
    void CreateEquityStatement();
    // Frees EquityStatement. Never throws.
    void FreeEquityStatement() noexcept;

    // The content under REPORT, on the process's data module: a builder
    // prepared from this exporter's fields, the balances loaded, the
    // statements built and written.
    // Throws exp::EDataExportError: code 1 "決算書の集計処理に失敗しました。"
    // whatever made the load fail (also a missing BalanceSource), code 6
    // when the equity statement failed its check (no DATA written), and
    // what MakeData throws; std::logic_error when EquityStatement has not
    // been created or there is no data module.
    void SetDataNode(exp::TXmlSaveDoc& doc) override;

    // Set by SetDataNode: how the Items it wrote under the balance sheet's
    // NetAssets add up (corptax/NetAssetsReading.h).
    TNetAssetsReading NetAssets;

    // The tie-out of the tree SetDataNode wrote into `doc` (corptax/TieOut.h).
    // Throws only std::bad_alloc.
    std::vector<TTieOutCheck> TieOutOf(const exp::TXmlSaveDoc& doc) const;
};


}  // namespace rendo::corptax
