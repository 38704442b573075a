/*
 * Works out the two shared-data buttons from one list entry, starting with both off and turning on
 * at most one of them.
 */
#include "datasel/ShareButtons.h"

#include "datasel/DataselMessages.h"
#include "platform/SjisText.h"

namespace rendo::datasel {

bool IsSlotName(const std::string& name) {
    const std::string trimmed = platform::TrimZen(name);
    return trimmed.empty() || trimmed == msg::kFreeSlotName || trimmed == msg::kNewSlotName;
}

TShareButtons ShareButtonsFor(const TDataListRec* entry, std::uint8_t connectKind, bool autoShareOption) {
    TShareButtons b;
    if (entry == nullptr || connectKind != 0 || autoShareOption) return b;
    if (entry->NETDRIVE == 0) {
        b.Fetch = platform::TrimZen(entry->ENTTEXT).empty();
    } else if (entry->NETDRIVE == 1 && !IsSlotName(entry->ENTTEXT)) {
        b.Fetch = entry->KYOYULOCK == 0;
        b.Store = entry->KYOYULOCK == 1;
    }
    // Comes last to override the branch above: KYOYULOCK 1 with DATA_STATUS 1 leaves both buttons
    // off.
    if (entry->DATA_STATUS == 1) b.Store = false;
    return b;
}

}  // namespace rendo::datasel
