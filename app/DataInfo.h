#pragma once
// The data page's information list of the open dataset: its data kind, the
// company's name, the fiscal term and the period, as "key" and "value".

#include <string>
#include <utility>
#include <vector>

#include "db/DataModule.h"

namespace rendo::app {

using TDataInfoEntry = std::pair<std::string, std::string>;

// "データ区分" (data type / code type), "会社名" (corporations) or "データ
// 名" (individuals) with the company's name, "会計年度" and "会計期間".
std::vector<TDataInfoEntry> DataInfoEntries(const db::TACCINF& info);

}  // namespace rendo::app
