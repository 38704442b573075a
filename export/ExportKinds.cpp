/*
 * Holds one fixed row per export kind and answers lookups by kind code. FindExportKind does the
 * searching; SettingsSection, WizardPages and KindSetup call it and each supply their own fallback
 * when it returns nullptr. The table is constexpr with static storage, so the pointers, spans and
 * views handed out stay valid for the whole run and nothing needs freeing.
 */
#include "export/ExportKinds.h"

#include <algorithm>

namespace rendo::exp {
namespace {

constexpr std::array<std::string_view, 6> kPagesEquity = {"page1", "page2", "page3", "page9", "page4", "page5"};
// Four pages only: the two empty strings fill the fixed array of six, and WizardPages skips them.
constexpr std::array<std::string_view, 6> kPagesOverview = {"page1", "page2", "page4", "page5", "", ""};
constexpr std::array<std::string_view, 6> kPagesOverviewDetail = {"page1",  "page2", "page3",
                                                                  "page10", "page4", "page5"};
constexpr std::array<std::string_view, 6> kPagesPlain = {"page1", "page2", "page3", "page4", "page5", ""};

constexpr std::array<TExportKind, 9> kKinds = {{
    {"HJ", "法人税", "HOJINZEI", kPagesEquity, TKindSetup::EquityStatement},
    {"HJ_G", "法人税（事業概況説明書）", "HOJINZEI_G", kPagesOverview, TKindSetup::None},
    {"SY", "消費税", "SYOUHIZEI", kPagesPlain, TKindSetup::ConsumptionTax},
    {"UG", "勘定科目内訳明細書", "UTIWAKESYO", kPagesPlain, TKindSetup::None},
    {"UG_G", "事業概況説明書", "GAIKYOUSYO", kPagesOverviewDetail, TKindSetup::None},
    {"ST", "所得税", "SYOTOKUZEI", kPagesPlain, TKindSetup::IncomeTax},
    {"ST_G", "所得税（概況）", "SYOTOKUZEI_G", kPagesOverview, TKindSetup::None},
    {"RC", "連結納税", "RENKETUNOUZEI", kPagesEquity, TKindSetup::EquityStatement},
    {"RC_G", "連結納税（概況）", "RENKETUNOUZEI_G", kPagesOverview, TKindSetup::None},
}};

}  // namespace

std::span<const TExportKind> ExportKinds() noexcept { return kKinds; }

const TExportKind* FindExportKind(std::string_view code) noexcept {
    const auto it = std::find_if(kKinds.begin(), kKinds.end(), [code](const TExportKind& k) { return k.Code == code; });
    // Points into the table itself, not at a copy, so callers may keep it.
    return it == kKinds.end() ? nullptr : &*it;
}

std::string_view SettingsSection(std::string_view code) noexcept {
    const TExportKind* kind = FindExportKind(code);
    return kind == nullptr ? std::string_view{} : kind->Section;
}

std::vector<std::string> WizardPages(std::string_view code, bool withCaller) {
    const TExportKind* kind = FindExportKind(code);
    // Bound by reference to one of two static arrays, so an unknown code needs no special path
    // below.
    const std::array<std::string_view, 6>& pages = kind == nullptr ? kPagesPlain : kind->Pages;
    std::vector<std::string> out;
    for (const std::string_view page : pages) {
        // Skips padding and, with a caller, page4: "RC" then gives page1, page2, page3, page9,
        // page5.
        if (page.empty() || (withCaller && page == "page4")) continue;
        out.emplace_back(page);
    }
    return out;
}

TKindSetup KindSetup(std::string_view code) noexcept {
    const TExportKind* kind = FindExportKind(code);
    return kind == nullptr ? TKindSetup::None : kind->Setup;
}

}  // namespace rendo::exp
