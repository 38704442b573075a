/*
 * Turns the open dataset's balances into the DATA subtree of the export. SetDataNode prepares a
 * short-lived builder from the exporter's fields, loads the balances into it and calls MakeData,
 * which collects the statements in memory before it adds elements to the document. Builders report
 * through the shared MakeResult, so their order matters. The net-assets reading outlives the
 * builder, because TieOutOf needs it later to check the written tree.
 */
#include "corptax/hj21.h"

#include <stdexcept>

#include "balance/DatasetBalanceSource.h"
#include "db/DataModule.h"
#include "export/DataExportError.h"

namespace rendo::corptax {

THojinZeiDataMake::THojinZeiDataMake(db::TDM& dm) : NotesIO(std::make_unique<TChukihyoRendoIO>(dm)), dm_(dm) {}

THojinZeiDataMake::~THojinZeiDataMake() = default;

void THojinZeiDataMake::MakeBalanceSheet() {
    // WorkItems is scratch space shared with the income statement and cost report builders, so the
    // sorted result must be stored before the next one runs.
    CollectBalanceSheetItems(Balances, SortList, DataType, WorkItems);
    BalanceSheetItems = SortItemsById(WorkItems);
    MakeResult = kMakeDone;
}

void THojinZeiDataMake::MakeIncomeStatement() {
    CollectIncomeStatementItems(Balances, SortList, DataType, WorkItems);
    IncomeStatementItems = SortItemsById(WorkItems);
    MakeResult = kMakeDone;
}

void THojinZeiDataMake::MakeCostReport() {
    CollectCostReportItems(Balances, SortList, DataType, WorkItems);
    CostReportItems = SortItemsById(WorkItems);
    MakeResult = kMakeDone;
}

void THojinZeiDataMake::MakeEquityStatement() {
    // The statement reads the assignments the wizard stored, not the
    // exporter's object, and takes SakuseiKubun from them as well.
    MakeResult = corptax::MakeEquityStatement(dm_, *this, EquitySettingsFile(), SakuseiKubun, EquityItems);
}

void THojinZeiDataMake::MakeAppropriation() {
    Appropriation = corptax::MakeAppropriation(dm_, Balances);
    MakeResult = kMakeDone;
}

void THojinZeiDataMake::LoadNotesSettings() {
    NotesTemplate = corptax::LoadNotesSettings(dm_, *NotesIO);
    MakeResult = kMakeDone;
}

std::int32_t THojinZeiDataMake::MakeData(exp::TXmlSaveDoc& doc) {
    MakeResult = kMakeRunning;
    MakeBalanceSheet();
    MakeIncomeStatement();
    switch (DataType) {
        case kDataTypeCorporation:
            MakeCostReport();
            if (SakuseiKubun == 1) {
                MakeEquityStatement();
                // Must return before LoadNotesSettings, which sets MakeResult to 1 and would hide
                // the 9.
                if (MakeResult == kMakeEquityFailed) return kMakeEquityFailed;
            }
            LoadNotesSettings();
            break;
        case kDataTypeMedical: MakeAppropriation(); break;
        default: break;
    }

    // A statement that cannot be written whole stops the export before
    // any part of DATA exists.
    CheckItemPlacement(BalanceSheetItems);
    CheckItemPlacement(IncomeStatementItems);
    CheckItemPlacement(CostReportItems);

    const exp::TXmlNode data = doc.AddElement(exp::TXmlNode{}, "DATA");
    WriteItems(doc, data, doc.AddElement(data, "BalanceSheet"), BalanceSheetItems);
    WriteItems(doc, data, doc.AddElement(data, "IncomeStatement"), IncomeStatementItems);
    // Only corporations fill CostReportItems; for DataType 2 or 3 the list stays empty and the
    // element is written without items.
    WriteItems(doc, data, doc.AddElement(data, "ScheduleCostGoodsManufactured"), CostReportItems);
    if (DataType == kDataTypeCorporation) {
        if (SakuseiKubun == 1) WriteEquityStatement(doc, data, EquityItems);
        if (IsNotesTemplateLinked(NotesTemplate)) WriteNotes(doc, data, *NotesIO);
    }
    if (DataType == kDataTypeMedical) WriteAppropriation(doc, data, Appropriation);
    // On this path the value is 1, set by the last builder that ran; for DataType 2 that is
    // MakeIncomeStatement.
    return MakeResult;
}

std::unique_ptr<balance::IZaimuDataSource> OpenDatasetBalanceSource(db::TDM& dm) {
    return std::make_unique<balance::TDatasetBalanceSource>(dm);
}

THojinZeiDataExport::~THojinZeiDataExport() = default;

void THojinZeiDataExport::CreateEquityStatement() {
    // A second call keeps the existing object, and with it the choices already made.
    if (!EquityStatement) EquityStatement = std::make_unique<THojinZeiKabunusiSihonHendouKeisansyo>();
}

void THojinZeiDataExport::FreeEquityStatement() noexcept { EquityStatement.reset(); }

void THojinZeiDataExport::SetDataNode(exp::TXmlSaveDoc& doc) {
    // Needed for every DataType, even those without an equity statement, because SakuseiKubun is
    // read from the object unconditionally below.
    if (!EquityStatement) {
        throw std::logic_error("the equity statement object must be created before the export");
    }
    db::TDM& dm = db::DM();
    // Owned here, so it goes on every path out of this call.
    const auto make = std::make_unique<THojinZeiDataMake>(dm);
    make->DataType = DataType;
    make->TaxMode = TaxExcluded;
    make->JigyouMask = DataType == kDataTypeMedical ? 16 : 0;
    make->SakuseiKubun = EquityStatement->SakuseiKubun;
    make->StartNo = CalcStart;
    make->EndNo = CalcEnd;
    make->LastNo = LastCell;

    try {
        // Thrown inside the try, so the caller receives the aggregate error with its user message,
        // not this logic_error.
        if (!BalanceSource) throw std::logic_error("no balance source has been set for the export");
        const std::unique_ptr<balance::IZaimuDataSource> source = BalanceSource(dm);
        if (!source) throw std::logic_error("the balance source could not be opened");
        make->LoadZaimuData(*source);
    } catch (...) {
        // The engine has reported what went wrong in its own way; the user
        // is told here only that the statements could not be computed.
        throw exp::EDataExportError(std::string(hj21msg::kAggregateFailed), "", exp::kExportErrAggregate);
    }

    // Cleared first so that a failed or throwing MakeData does not leave the reading of an earlier
    // export behind.
    NetAssets = {};
    if (make->MakeData(doc) == kMakeEquityFailed) {
        throw exp::EDataExportError(std::string(hj21msg::kEquityMismatch), "", exp::kExportErrEquity);
    }
    // Taken while the builder still exists, since its items and balances go when this call
    // returns.
    NetAssets = NetAssetsReadingOf(make->BalanceSheetItems, make->Balances, DataType);
}

std::vector<TTieOutCheck> THojinZeiDataExport::TieOutOf(const exp::TXmlSaveDoc& doc) const {
    const exp::TXmlElement* root = doc.RootElement();
    // The flags match the NetAssets Items by position, so `doc` must be the one the latest
    // SetDataNode call filled.
    return TieOut({root ? root->Child("DATA") : nullptr, NetAssets.Subtotals, NetAssets.Unappropriated});
}

}  // namespace rendo::corptax
