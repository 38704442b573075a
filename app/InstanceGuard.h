#pragma once
// The single-instance guard of start-up: the accounting product and its
// tools must not run at the same time as this program, and only one copy of
// this program (the wizard or rendo-export) runs at a time.

#include <optional>
#include <string_view>

#include "platform/InstanceLock.h"

namespace rendo::app {

inline constexpr std::string_view kAccountingLock = "MARVONA000";
inline constexpr std::string_view kAccountingToolsLock = "MARVONA_TOOLS";
inline constexpr std::string_view kOwnLock = "MIRATOS_RENDO";

// Checks the two locks of the accounting product and takes this program's
// own. A refusal is shown (information, OK) and gives nothing; so does a
// lock that cannot be checked or taken (error, with the reason as detail).
// Hold the result for the life of the process. Throws only std::bad_alloc.
std::optional<platform::TInstanceLock> AcquireInstanceGuard();

}  // namespace rendo::app
