#pragma once
// The export kinds the framework knows: for each kind code its target, its
// section of Miratos.ini, the wizard pages it keeps and the set-up the
// wizard gives it at start-up. Everything that differs by kind is decided
// here, so a new kind is one row of this table.
//
// The exporter of this program has kind "RC"; the base class serves every
// row.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rendo::exp {

// What the wizard sets up for a kind once the pages are in place.
enum class TKindSetup {
    None,
    // The equity-statement page: the period panel repainted, the period
    // fixed (no moving), the statement's check box on (kinds "HJ", "RC").
    EquityStatement,
    // The period may move; the tax-rate group is hidden (kind "SY").
    ConsumptionTax,
    // The income-tax group shown and the detail statements unchecked (kind "ST").
    IncomeTax,
};

struct TExportKind {
    std::string_view Code;     // "RC"
    std::string_view Target;   // the target, as the product line names the kind
    std::string_view Section;  // the section of Miratos.ini
    // Wizard pages in order when there is no caller (a caller also drops
    // "page4"); unused entries are empty.
    std::array<std::string_view, 6> Pages;
    TKindSetup Setup;
};

// Every kind, in the order the product line lists them.
std::span<const TExportKind> ExportKinds() noexcept;

// The row of `code` (exact, case-sensitive, as the product line compares
// it), or nullptr for a code outside the table. Never throws.
const TExportKind* FindExportKind(std::string_view code) noexcept;

// The Miratos.ini section of `code`; empty for a code outside the table.
// Never throws.
std::string_view SettingsSection(std::string_view code) noexcept;

// The wizard pages of `code` in order: its row's pages, or page1 … page5
// for a code outside the table; without "page4" when `withCaller`.
// Throws only std::bad_alloc.
std::vector<std::string> WizardPages(std::string_view code, bool withCaller);

// The set-up of `code`; None for a code outside the table. Never throws.
TKindSetup KindSetup(std::string_view code) noexcept;

}  // namespace rendo::exp
