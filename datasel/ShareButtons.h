#pragma once
// Which of the selection dialog's shared-data buttons ("共有取得" fetches a
// shared dataset into its local working copy, "共有保管" stores it back) can
// be pressed for the current row. Redone whenever the current row changes.

#include <cstdint>

#include "datasel/DataListRec.h"

namespace rendo::datasel {

struct TShareButtons {
    bool Fetch = false;  // "共有取得"
    bool Store = false;  // "共有保管"
};

// `entry` is the current row's entry, nullptr when the list has no row.
// The buttons exist in stand-alone kind only (`connectKind` 0); with the
// automatic shared-data option on both stay disabled. A plain folder can
// fetch only into an unnamed slot and never store; a named working copy
// (neither "空き領域" nor "新しい領域") fetches when it is not taken out and
// stores when it is. A row marked damaged cannot store.
TShareButtons ShareButtonsFor(const TDataListRec* entry, std::uint8_t connectKind, bool autoShareOption);

// A name that stands for a slot without a dataset ("", "空き領域", "新しい領域").
bool IsSlotName(const std::string& name);

}  // namespace rendo::datasel
