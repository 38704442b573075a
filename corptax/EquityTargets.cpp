/*
 * Decides which change reasons each equity account may carry, working on positions in the two name
 * lists of the header. The public functions turn names into indices and back, and the private ones
 * apply the rules to indices. Reserve movements get their account from the reason's own text,
 * while the other reasons go through a table of ranges. Free accounts bypass both. Everything is
 * constant data and pure functions, so calls may come in any order.
 */
#include "corptax/EquityTargets.h"

#include <algorithm>
#include <cstddef>

namespace rendo::corptax {
namespace {

// Linear search that serves both lists although their sizes differ. It must stay constexpr,
// because the static_assert below runs it at compile time.
constexpr std::optional<std::int32_t> IndexIn(const auto& list, std::string_view name) noexcept {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == name) return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

// Reasons firstReason..lastReason allow the listed accounts.
struct PairRule {
    std::int32_t firstReason;
    std::int32_t lastReason;
    std::array<std::int32_t, 9> accounts;
    // Slots past count are zero-filled, and 0 is a real account (資本金), so a loop over the whole
    // array would wrongly allow it.
    std::size_t count;
};

// The reasons outside the reserve movements, with the accounts each may
// move. Reason 109 ("not assigned") is in no rule: it fits no account that
// takes reasons.
constexpr PairRule kRules[] = {
    {0, 0, {0, 1, 7, 65, 74}, 5},
    {1, 1, {0, 1, 7, 65, 71, 74}, 6},
    {2, 2, {4, 7, 65, 71, 74}, 5},
    {3, 3, {8, 62, 63, 65, 72, 74}, 6},
    {4, 4, {62, 63, 65, 74}, 4},
    {5, 5, {64, 65, 74}, 3},
    {6, 7, {4, 7, 62, 63, 64, 65, 74}, 7},
    {8, 8, {62, 63, 65, 74}, 4},
    {9, 13, {0, 1, 4, 7, 8, 62, 63, 65, 74}, 9},
    {14, 14, {0, 1, 7, 65, 74}, 5},
    {15, 15, {0, 4, 7, 65, 74}, 5},
    {16, 16, {0, 1, 7, 65, 74}, 5},
    {17, 17, {1, 4, 7, 65, 74}, 5},
    {18, 18, {0, 4, 7, 62, 63, 65, 74}, 7},
    {19, 19, {1, 4, 7, 62, 63, 65, 74}, 7},
    {20, 20, {1, 4, 7, 65, 74}, 5},
    {21, 21, {62, 63, 65, 74}, 4},
    {22, 22, {61, 62, 63, 65, 74}, 5},
    {23, 24, {8, 62, 63, 65, 74}, 5},
    {86, 86, {62, 63, 65, 68, 70, 74}, 6},
    {87, 87, {66, 70, 72, 74}, 4},
    {88, 88, {66, 70, 74}, 3},
    {89, 90, {66, 70, 72, 74}, 4},
    {91, 93, {67, 70, 74}, 3},
    {94, 96, {69, 70, 74}, 3},
    {97, 102, {71, 74}, 2},
    {103, 107, {72, 74}, 2},
    {108, 108, {66, 67, 68, 69, 70, 71, 72, 74}, 8},
};

constexpr std::int32_t kFirstReserveReason = 25;
constexpr std::int32_t kLastReserveReason = 85;
constexpr std::int32_t kRetainedEarnings = 62;  // 繰越利益剰余金

// The reserve named before "の積立" or "の取崩" in the reason.
constexpr std::optional<std::int32_t> ReserveOf(std::int32_t reason) noexcept {
    // The range test must come first: reason 20 (資本準備金の取崩) has the same wording, but its accounts
    // are listed in kRules, which has its gap exactly at 25 to 85.
    if (reason < kFirstReserveReason || reason > kLastReserveReason) return std::nullopt;
    const std::string_view name = TargetReasons[static_cast<std::size_t>(reason)];
    // npos is the largest value, so min picks whichever marker was found. Reason 29,
    // 固定資産圧縮積立金の積立(適用初年度), is cut to 固定資産圧縮積立金 and gives account 34; the suffix plays no part.
    const std::size_t end = std::min(name.find("の積立"), name.find("の取崩"));
    if (end == std::string_view::npos) return std::nullopt;
    return IndexIn(TargetAccounts, name.substr(0, end));
}

constexpr bool EveryReserveReasonNamesAnAccount() {
    for (std::int32_t r = kFirstReserveReason; r <= kLastReserveReason; ++r) {
        if (!ReserveOf(r)) return false;
    }
    return true;
}
// A renamed reason or account must not silently leave a reserve movement
// without its account.
static_assert(EveryReserveReasonNamesAnAccount());

constexpr bool IsFreeIndex(std::int32_t a) noexcept {
    return a == 2 || a == 3 || a == 5 || a == 6 || a == 9 || a == 10 || (a >= 11 && a <= 29) || a == 31 || a == 32 ||
           a == 33 || a == 73 || a == kAccountNotAssigned;
}

constexpr bool Allowed(std::int32_t account, std::int32_t reason) noexcept {
    // A reserve movement has two sides, the reserve and retained earnings: reason 84 fits accounts
    // 61 and 62 and no other.
    if (const auto reserve = ReserveOf(reason)) return account == *reserve || account == kRetainedEarnings;
    for (const PairRule& rule : kRules) {
        if (reason < rule.firstReason || reason > rule.lastReason) continue;
        for (std::size_t i = 0; i < rule.count; ++i) {
            if (rule.accounts[i] == account) return true;
        }
        // Ranges do not overlap, so the first rule that covers the reason settles the answer.
        return false;
    }
    return false;
}

}  // namespace

std::optional<std::int32_t> TargetAccountIndex(std::string_view name) noexcept { return IndexIn(TargetAccounts, name); }

std::optional<std::int32_t> TargetReasonIndex(std::string_view name) noexcept { return IndexIn(TargetReasons, name); }

std::string_view TargetAccountName(std::int32_t index) noexcept {
    if (index < 0 || static_cast<std::size_t>(index) >= TargetAccounts.size()) return kNotAssigned;
    return TargetAccounts[static_cast<std::size_t>(index)];
}

std::string_view TargetReasonName(std::int32_t index) noexcept {
    if (index < 0 || static_cast<std::size_t>(index) >= TargetReasons.size()) return kNotAssigned;
    return TargetReasons[static_cast<std::size_t>(index)];
}

bool IsFreeAccount(std::string_view accountName) noexcept {
    const auto account = TargetAccountIndex(accountName);
    return account && IsFreeIndex(*account);
}

bool IsValidReason(std::string_view accountName, std::string_view reasonName) noexcept {
    const auto account = TargetAccountIndex(accountName);
    if (!account) return false;
    // Tested before the reason is looked up, so a free account accepts even a reason text that is
    // not in the list.
    if (IsFreeIndex(*account)) return true;
    const auto reason = TargetReasonIndex(reasonName);
    return reason && Allowed(*account, *reason);
}

std::optional<std::int32_t> ReserveAccountOfReason(std::int32_t reasonIndex) noexcept { return ReserveOf(reasonIndex); }

}  // namespace rendo::corptax
