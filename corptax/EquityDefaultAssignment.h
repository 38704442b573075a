#pragma once
// The assignments the equity page starts from, and the headless export
// alike: what a careful user would pick without looking, so that a company
// whose printed names are already the target product's names needs no
// editing.

#include <filesystem>
#include <string>
#include <string_view>

#include "corptax/HojinZeiKabunusiSihonHendouKeisansyo.h"

namespace rendo::corptax {

// Every entry whose assigned name is empty (blanks aside) gets the target
// entry whose name equals its printed name without blanks, or
// "※※　割り当てしない　※※" when none does; a change reason printed as
// 当期純利益, 当期純損失, 当期純利益金額 or 当期純損失金額 is matched as
// 当期純利益. Entries that already carry a name are left alone. Throws only
// std::bad_alloc.
void ApplyDefaultAssignments(THojinZeiKabunusiSihonHendouKeisansyo& statement);

// The name a change reason is matched by: its text without blanks, with the
// net-result names folded into 当期純利益. Throws only std::bad_alloc.
std::string NormalizedReasonName(std::string_view printedName);

// What the equity page shows when it opens, without the page: the groups
// and reasons read from the dataset, the assignments stored in
// `settingsFile`, then the defaults above. The wizard's page and the
// headless export both start here. False when a list could not be read
// (the failure has been shown). Throws platform::EIniFileError when an
// existing settings file cannot be read, std::bad_alloc.
bool PrepareEquityAssignments(db::TDM& dm, THojinZeiKabunusiSihonHendouKeisansyo& statement,
                              const std::filesystem::path& settingsFile);

}  // namespace rendo::corptax
