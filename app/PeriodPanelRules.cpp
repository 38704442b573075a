/*
 * Has the period rules correct the panel's range and writes both ends back.
 */
#include "app/PeriodPanelRules.h"

#include "app/PeriodRules.h"

namespace rendo::app {

bool ApplyEquityPeriodRules(controls::TKikanPanelModel& panel, std::int32_t dataStartCell, std::int32_t kaisiNo) {
    // Comes before Stno() is read; an old start would raise the notice needlessly.
    if (!panel.KikanMove()) panel.SetStno(dataStartCell);
    const TPeriodChoice choice = ApplyEquityPeriodRules(dataStartCell, kaisiNo, panel.Stno(), panel.Edno());
    panel.SetStno(choice.Stno);
    panel.SetEdno(choice.Edno);
    return choice.MidYearNotice;
}

}  // namespace rendo::app
