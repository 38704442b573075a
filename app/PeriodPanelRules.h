#pragma once
// The calculation page's answer to a choice on the period panel, for the
// kinds with the equity statement ("HJ", "RC"): the panel's range is
// corrected by the period rules (PeriodRules.h) and written back to it.

#include <cstdint>

#include "controls/KikanPanelModel.h"

namespace rendo::app {

// A panel whose start may not move starts at `dataStartCell`; then the
// equity kinds' rules set the range. True when the user is to be told that
// the whole year was taken (books started within the year).
// Throws std::out_of_range for cells outside 0..15.
bool ApplyEquityPeriodRules(controls::TKikanPanelModel& panel, std::int32_t dataStartCell, std::int32_t kaisiNo);

}  // namespace rendo::app
