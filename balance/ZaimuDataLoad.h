#pragma once
// The owner of the balance table for one export: the chosen period, the
// tax treatment, the rows and their statement order. The corporate-tax
// content builder derives from it, fills the period and tax fields, calls
// LoadZaimuData and then reads Balances in SortList order.

#include <cstdint>
#include <vector>

#include "balance/Balance.h"
#include "balance/BalanceSource.h"

namespace rendo::balance {

// The cells actually computed for a chosen period.
struct TPeriodRange {
    std::int32_t StartNo = 0;
    std::int32_t EndNo = 0;
};

// Maps the chosen start and end cells (0..15) of a fiscal year whose last
// cell is lastNo to the cells that the load computes: the start moves to
// the year's first cell when data entry began after the first month; the
// closing cell of a short year counts as the year-end closing; any end
// before the year-end gives the first half-year with its adjustment cell.
// Throws std::invalid_argument for a cell outside 0..15.
TPeriodRange MapPeriodRange(std::int32_t startNo, std::int32_t endNo, std::int32_t lastNo, std::int32_t kaisiNo);

// The load of the dataset's kind: the general or the medical one. Returns
// the last row used. Throws as LoadTrialBalance / LoadMbTrialBalance and
// whatever the source throws.
std::int32_t LoadBalanceData(std::vector<TBALANCE>& balances, std::vector<TQSORT>& sortList, std::int32_t taxMode,
                             std::int32_t jigyouMask, IZaimuDataSource& source);

// The computation of the dataset's kind over the periods a..e. Throws as
// CalcTrialBalance / CalcMbTrialBalance and whatever the source throws.
void CalcBalanceData(std::vector<TBALANCE>& balances, std::int32_t a, std::int32_t e, std::int32_t rangeKind,
                     std::int32_t jigyouMask, IZaimuDataSource& source);

class TZaimuDataLoad {
public:
    TZaimuDataLoad() = default;
    virtual ~TZaimuDataLoad() = default;
    TZaimuDataLoad(const TZaimuDataLoad&) = delete;
    TZaimuDataLoad& operator=(const TZaimuDataLoad&) = delete;

    // Sizes the table afresh, maps the period (StartNo and EndNo are
    // rewritten), loads the dataset and computes the range. Precondition:
    // StartNo, EndNo, LastNo, TaxMode and JigyouMask are set, and
    // SetupAccountConstants has run for this dataset.
    // Throws std::logic_error when the constants in force belong to the
    // other kind of dataset, and whatever the load and the computation
    // throw (the export reports any failure as a failed computation).
    void LoadZaimuData(IZaimuDataSource& source);

    std::int32_t StartNo = 0;
    std::int32_t EndNo = 0;
    std::int32_t LastNo = 15;
    std::int32_t TaxMode = 0;  // 1 tax-exclusive, 0 tax-inclusive
    std::int32_t RangeKind = 0;
    std::int32_t JigyouMask = 0;  // 16 for medical-corporation data
    std::int32_t AccountCount = 0;
    std::vector<TQSORT> SortList;
    std::vector<TBALANCE> Balances;
};

}  // namespace rendo::balance
