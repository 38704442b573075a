/*
 * Builds the memo text and, in the same pass, writes the page choices into the export object, so a
 * call changes what the later export uses. Source, company, year and period lines come first; then
 * the kind decides whether the calculation cells come from the dataset's range or from the
 * choices. The file block and the restrictions follow. Some lines are built from fields set just
 * before, so assignments must stay ahead of the text that reads them.
 */
#include "app/Summary.h"

#include <string_view>

#include "app/AppMessages.h"
#include "app/TextFormat.h"
#include "db/DateText.h"
#include "db/DateUtil.h"
#include "platform/OsCalls.h"

namespace rendo::app {
namespace {

// Whole-string match: a kind missing here takes the calculation-page branch in BuildSummary.
bool IsOverviewKind(std::string_view kind) { return kind == "HJ_G" || kind == "ST_G" || kind == "RC_G"; }

// A folder in the name, by the system's separators ("\\" and "/" on
// Windows, a drive's "Z:" too).
bool HasFolderPart(std::string_view path) { return platform::PathFromUtf8(path).has_parent_path(); }

}  // namespace

std::string CalcPeriodText(const exp::TComDataExport& e, std::int32_t stno, std::int32_t edno, std::int32_t lastCell) {
    constexpr int kEraName = 1;
    const db::TDate first = db::MonthEndDate(db::MonthOfCell(stno) - 1, e.Sime, e.Kishu);
    std::string period = db::DateKanjiText("yyyy年m月", kEraName, first);
    // A one-cell range shows its month once, without the join.
    if (stno != edno) {
        // A year that ends early has its last cell on the closing
        // adjustment after its last month, which belongs to that month.
        const int endMonth =
            (lastCell != 15 && lastCell == edno) ? db::MonthOfCell(edno - 1) - 1 : db::MonthOfCell(edno) - 1;
        // With lastCell 8, edno 8 takes the month of cell 7, as edno 7 does; with lastCell 15,
        // edno always keeps its own cell's month.
        period += std::string(msg::kSumRangeJoin) +
                  db::DateKanjiText("yy年m月", kEraName, db::MonthEndDate(endMonth, e.Sime, e.Kishu));
    }
    return period;
}

std::vector<std::string> BuildSummary(exp::TComDataExport& e, const TSummaryChoices& c, std::int32_t dataStartCell,
                                      std::int32_t dataEndCell) {
    constexpr int kEraName = 1;
    std::vector<std::string> lines;
    lines.emplace_back(msg::kSumSource);
    lines.push_back(FillFields(msg::kSumCompany, {e.KomonsakiName}));
    lines.push_back(e.Nendo <= 0 ? FillFields(msg::kSumNendoText, {"-"})
                                 : FillFields(msg::kSumNendo, {std::to_string(e.Nendo)}));
    lines.push_back(FillFields(msg::kSumPeriod, {db::DateKanjiText("yyyy年m月d日", kEraName, e.Kishu),
                                                 db::DateKanjiText("yyyy年m月d日", kEraName, e.Kimatu)}));

    if (IsOverviewKind(e.Kind)) {
        e.CalcStart = dataStartCell;
        e.CalcEnd = dataEndCell;
        e.LastCell = dataEndCell;
    } else {
        // Stored before CalcPeriodText runs, so if that throws, the export object already holds
        // the new cells.
        e.CalcStart = c.Stno;
        e.CalcEnd = c.Edno;
        e.LastCell = c.LastCell;
        e.TaxExcluded = c.TaxIncluded ? 0 : 1;
        lines.emplace_back();
        lines.emplace_back(msg::kSumConditions);
        lines.push_back(std::string(msg::kSumCalcPeriod) + CalcPeriodText(e, c.Stno, c.Edno, c.LastCell));
        // For "SY" the flag is still set above; only its line is left out.
        if (e.Kind != "SY") lines.emplace_back(e.TaxExcluded == 1 ? msg::kSumTaxExcluded : msg::kSumTaxIncluded);
    }

    if (!c.WithCaller) {
        e.ExportFile = c.FileName;
        lines.emplace_back();
        lines.emplace_back(msg::kSumFile);
        // Only the display gains the folder: ExportFile itself stays the bare name.
        lines.push_back(HasFolderPart(e.ExportFile)
                            ? " " + e.ExportFile
                            : " " + platform::Utf8FromPath(platform::PathFromUtf8(c.DocumentsDir) /
                                                           platform::PathFromUtf8(e.ExportFile)));
    }

    if (e.Kind == "HJ" || e.Kind == "RC") {
        lines.emplace_back();
        lines.emplace_back(msg::kSumRestrictions);
        lines.emplace_back(msg::kSumRestrictionRC1);
        lines.emplace_back(msg::kSumRestrictionRC2);
    }
    return lines;
}

}  // namespace rendo::app
