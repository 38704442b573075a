#pragma once
// The settings summary of the last wizard page: a plain-text memo of what
// the finish will produce, built from the export object and the choices of
// the pages. Building it also copies those choices into the export object,
// as the wizard does when the user leaves the last page before the summary.

#include <cstdint>
#include <string>
#include <vector>

#include "export/ComDataExp.h"

namespace rendo::app {

// The choices of the pages the summary reads.
struct TSummaryChoices {
    std::int32_t Stno = 0;       // the period panel's first cell
    std::int32_t Edno = 0;       // its last cell
    std::int32_t LastCell = 15;  // its last usable cell
    bool TaxIncluded = true;     // "税込み" checked
    bool WithCaller = false;     // started by another program: no file block
    std::string FileName;        // the file name box
    std::string DocumentsDir;    // where a bare file name is shown
};

// The memo's lines (an empty string is a blank line) for the kinds with a
// calculation page ("HJ", "RC" and the others without their own blocks) and
// the overview kinds ("HJ_G", "ST_G", "RC_G", whose period is the dataset's
// whole range). Sets CalcStart, CalcEnd, LastCell, TaxExcluded and, without
// a caller, ExportFile of `exporter`.
// Throws std::out_of_range for cells outside 0..15, std::invalid_argument
// when a period date leaves the years 1..9999.
// The calculation period of cells `stno`..`edno` as the summary shows it
// ("2023年 4月 ～ 23年 9月"), for the fiscal year of `exporter` (Kishu, Sime)
// whose last usable cell is `lastCell`.
// Throws as BuildSummary.
std::string CalcPeriodText(const exp::TComDataExport& exporter, std::int32_t stno, std::int32_t edno,
                           std::int32_t lastCell);

std::vector<std::string> BuildSummary(exp::TComDataExport& exporter, const TSummaryChoices& choices,
                                      std::int32_t dataStartCell, std::int32_t dataEndCell);

}  // namespace rendo::app
