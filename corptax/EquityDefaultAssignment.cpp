/*
 * Gives entries that still have no target a starting one by exact name match, after the lists are
 * loaded and the stored choices read. Accounts and reasons go through the same matching template,
 * with their own target table, not-assigned index and form of the printed name.
 */
#include "corptax/EquityDefaultAssignment.h"

#include <algorithm>

#include "corptax/EquityMessages.h"
#include "corptax/EquityTargets.h"
#include "export/MojiBunkatu.h"

namespace rendo::corptax {
namespace {

// An entry counts as assigned as soon as it carries a name; the page shows
// "not assigned" as a choice the user made.
template <typename Names>
void AssignDefault(THojinZeiWariateItem& item, const Names& targets, std::int32_t notAssigned,
                   const std::string& matchName) {
    // Only the name decides: an index standing beside a blank name is overwritten below.
    if (!exp::RemoveSpaces(item.WariateName).empty()) return;
    // Set before the search, so that without a match name and index still agree.
    item.WariateName = std::string(kNotAssigned);
    item.WariateIndex = notAssigned;
    const auto it = std::find(targets.begin(), targets.end(), matchName);
    if (it != targets.end()) {
        item.WariateName = std::string(*it);
        // The position in the target table, from 0: a match on the third target stores 2.
        item.WariateIndex = static_cast<std::int32_t>(it - targets.begin());
    }
}

}  // namespace

std::string NormalizedReasonName(std::string_view printedName) {
    std::string name = exp::RemoveSpaces(printedName);
    // Whole names are compared after the blanks are gone, so "当期 純損失" becomes 当期純利益, while a
    // longer text containing it stays as it is.
    for (const std::string_view alias : equitymsg::kNetIncomeAliases) {
        if (name == alias) return std::string(equitymsg::kNetIncome);
    }
    return name;
}

void ApplyDefaultAssignments(THojinZeiKabunusiSihonHendouKeisansyo& statement) {
    for (THojinZeiWariateItem& item : statement.Kamoku) {
        AssignDefault(item, TargetAccounts, kAccountNotAssigned, exp::RemoveSpaces(item.Name));
    }
    for (THojinZeiWariateItem& item : statement.Jiyuu) {
        AssignDefault(item, TargetReasons, kReasonNotAssigned, NormalizedReasonName(item.Name));
    }
}

bool PrepareEquityAssignments(db::TDM& dm, THojinZeiKabunusiSihonHendouKeisansyo& statement,
                              const std::filesystem::path& settingsFile) {
    // A failed account list skips the reason list too, and no assignments or defaults are applied.
    if (!statement.LoadKamokuList(dm) || !statement.LoadJiyuuList(dm)) return false;
    statement.ReadAssignments(settingsFile);
    ApplyDefaultAssignments(statement);
    return true;
}

}  // namespace rendo::corptax
