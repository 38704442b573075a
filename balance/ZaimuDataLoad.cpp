#include "balance/ZaimuDataLoad.h"

#include <stdexcept>
#include <string>

#include "balance/AccountConstants.h"
#include "balance/MbTrialBalanceCalc.h"
#include "balance/MbTrialBalanceLoad.h"
#include "balance/TrialBalanceCalc.h"
#include "balance/TrialBalanceLoad.h"

namespace rendo::balance {

namespace {

void CheckCell(const char* what, std::int32_t cell) {
    if (cell < 0 || cell > 15) {
        throw std::invalid_argument(std::string(what) + " cell " + std::to_string(cell) + " outside 0..15");
    }
}

}  // namespace

TPeriodRange MapPeriodRange(std::int32_t startNo, std::int32_t endNo, std::int32_t lastNo, std::int32_t kaisiNo) {
    CheckCell("start", startNo);
    CheckCell("end", endNo);
    CheckCell("last", lastNo);
    TPeriodRange r{startNo, endNo};
    // Books begun within the year hold their earlier months as balances
    // only, so the range always starts at the year's beginning.
    if (kaisiNo > 1) r.StartNo = 0;
    if (lastNo != 15 && lastNo == r.EndNo) r.EndNo = 15;
    if (r.EndNo < 15) {
        r.StartNo = 0;
        r.EndNo = 7;
    }
    return r;
}

std::int32_t LoadBalanceData(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList, std::int32_t taxMode,
                             std::int32_t /*jigyouMask*/, IZaimuDataSource& source) {
    const TBalanceDataInfo& info = source.DataInfo();
    if (info.MedicalMode) {
        return LoadMbTrialBalance(balances, sortList, source.ReadMbTrialBalanceRows(taxMode), info);
    }
    return LoadTrialBalance(balances, sortList, source.ReadTrialBalanceRows(taxMode), info);
}

void CalcBalanceData(std::vector<TBALANCE>& balances, std::int32_t a, std::int32_t e, std::int32_t rangeKind,
                     std::int32_t jigyouMask, IZaimuDataSource& source) {
    const TBalanceDataInfo& info = source.DataInfo();
    const std::unique_ptr<ITotalNameLookup> names = source.OpenTotalNames();
    if (info.MedicalMode) {
        CalcMbTrialBalance(balances, false, rangeKind, a, e, jigyouMask, info, *names);
    } else {
        CalcTrialBalance(balances, false, rangeKind, a, e, info, *names);
    }
}

void TZaimuDataLoad::LoadZaimuData(IZaimuDataSource& source) {
    const TBalanceDataInfo& info = source.DataInfo();
    if (AccountConstants().Medical != info.MedicalMode) {
        // The statements read the summary rows through the constants in
        // force; a table of the other layout would put every total in the
        // wrong place.
        throw std::logic_error("account constants are not set up for this dataset");
    }
    AccountCount = GetAccountCount();
    Balances.clear();
    SortList.clear();
    Balances.resize(static_cast<std::size_t>(AccountCount));
    SortList.resize(static_cast<std::size_t>(AccountCount));
    RangeKind = kRangeExplicit;
    const TPeriodRange range = MapPeriodRange(StartNo, EndNo, LastNo, info.KAISINO);
    StartNo = range.StartNo;
    EndNo = range.EndNo;
    LoadBalanceData(Balances, SortList, TaxMode, JigyouMask, source);
    // A dataset with more items than the layout's rows has grown the table.
    AccountCount = static_cast<std::int32_t>(Balances.size());
    CalcBalanceData(Balances, StartNo + 1, EndNo + 1, RangeKind, JigyouMask, source);
}

}  // namespace rendo::balance
