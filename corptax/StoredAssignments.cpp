/*
 * Limits what enters the dataset as equity-statement assignments: one function refuses an
 * oversized file by its size alone, the other rebuilds a text from the entries it recognises. They
 * do not call each other, so a caller that wants the limit applied has to run the size check
 * before KnownAssignmentsText reads the file. Keys are compared without regard to ASCII case,
 * target names exactly.
 */
#include "corptax/StoredAssignments.h"

#include "platform/OsCalls.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "corptax/EquityMessages.h"
#include "corptax/EquityTargets.h"
#include "corptax/HojinZeiKabunusiSihonHendouKeisansyo.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

namespace rendo::corptax {
namespace {

// A key equal to the bare prefix does not count, since no entry name would follow it.
bool StartsWithKey(std::string_view key, std::string_view prefix) {
    return key.size() > prefix.size() && platform::EqualsIgnoringAsciiCase(key.substr(0, prefix.size()), prefix);
}

template <typename Names>
bool IsTargetName(const Names& names, std::string_view value) {
    return std::find(names.begin(), names.end(), value) != names.end();
}

bool IsEntry(const std::vector<THojinZeiWariateItem>& rows, std::string_view key) {
    return std::any_of(rows.begin(), rows.end(),
                       [key](const THojinZeiWariateItem& r) { return platform::EqualsIgnoringAsciiCase(r.Key, key); });
}

}  // namespace

void CheckAssignmentsFileSize(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // On an error the returned size is the largest possible value, so ec has to be tested first;
    // such a file passes. A file of exactly the limit passes too.
    if (ec || size <= kMaxAssignmentsFileBytes) return;
    throw EAssignmentsFileTooLarge(std::string(equitymsg::kAssignmentsTooLarge1) + std::to_string(size) +
                                   std::string(equitymsg::kAssignmentsTooLarge2) +
                                   std::to_string(kMaxAssignmentsFileBytes) +
                                   std::string(equitymsg::kAssignmentsTooLarge3) + platform::Utf8FromPath(file));
}

std::string KnownAssignmentsText(const std::filesystem::path& file,
                                 const THojinZeiKabunusiSihonHendouKeisansyo* statement) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    const platform::TIniFile ini(file);
    // A statement with both lists empty filters like no statement at all. With just one list
    // filled, the keys of the empty one are all dropped.
    const bool byEntry = statement != nullptr && !(statement->Kamoku.empty() && statement->Jiyuu.empty());
    std::string lines;
    for (const auto& [key, value] : ini.ReadSectionValues(equitymsg::kSection)) {
        bool keep = platform::EqualsIgnoringAsciiCase(key, equitymsg::kKeySakuseiKubun);
        if (StartsWithKey(key, equitymsg::kKeyKamokuPrefix)) {
            keep = IsTargetName(TargetAccounts, value) &&
                   (!byEntry || IsEntry(statement->Kamoku, key.substr(equitymsg::kKeyKamokuPrefix.size())));
        } else if (StartsWithKey(key, equitymsg::kKeyJiyuuPrefix)) {
            keep = IsTargetName(TargetReasons, value) &&
                   (!byEntry || IsEntry(statement->Jiyuu, key.substr(equitymsg::kKeyJiyuuPrefix.size())));
        }
        if (keep) lines += key + "=" + value + "\r\n";
    }
    // Without this, a file with nothing to keep would give a bare section header instead of an
    // empty text.
    if (lines.empty()) return {};
    return "[" + std::string(equitymsg::kSection) + "]\r\n" + lines;
}

}  // namespace rendo::corptax
