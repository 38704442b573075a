/*
 * Builds the rows in display order from the dataset's record. A DATATYPE other than 1 or 2 gets no
 * name row, so the list then has three entries instead of four.
 */
#include "app/DataInfo.h"

#include "db/DateText.h"

namespace rendo::app {

std::vector<TDataInfoEntry> DataInfoEntries(const db::TACCINF& info) {
    std::vector<TDataInfoEntry> out;
    std::string kind = info.DataTypeName;
    if (!info.CodeTypeName.empty()) kind += "／" + info.CodeTypeName;
    out.emplace_back("データ区分", kind);
    if (info.DATATYPE == 1) out.emplace_back("会社名", info.SHOUGOU.Text());
    if (info.DATATYPE == 2) out.emplace_back("データ名", info.SHOUGOU.Text());
    out.emplace_back("会計年度", std::to_string(info.NENDO) + "期");
    out.emplace_back("会計期間", db::PeriodRangeText(info.KISHU, info.KIMATU));
    return out;
}

}  // namespace rendo::app
