#pragma once
// Whether a written shareholders' equity change statement adds up, read
// back from the file as the target product reads it: on every line the
// balance brought forward plus the change is the closing balance, and a
// change listed by reasons is the sum of its reasons (empty amounts count
// as 0). The column of changes then sums to the change of the lines'
// balances.

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace rendo::corptax {

// One text per line that does not add up, naming the line and its amounts;
// empty when every line does (also when there is no statement). `report`
// is the REPORT element.
inline std::vector<std::string> EquityLinesNotAddingUp(const pugi::xml_node& report) {
    const auto amount = [](const pugi::xml_node& node) {
        const std::string text = node.text().get();
        return text.empty() ? 0LL : std::stoll(text);
    };
    std::vector<std::string> faults;
    const pugi::xml_node statement = report.child("DATA").child("StatementChangesNetAssets");
    for (const pugi::xml_node& item : statement.children("ChangesNetAssetsItem")) {
        const std::string account = item.child("AccountList").text().get();
        const pugi::xml_node changes = item.child("ChangesItemsDuringPeriod");
        const long long previous = amount(item.child("BalanceEndPreviousPeriod"));
        const long long total = amount(changes.child("TotalChangesItemsDuringPeriod"));
        const long long current = amount(item.child("BalanceEndCurrentPeriod"));
        if (previous + total != current) {
            faults.push_back(account + ": " + std::to_string(previous) + " + " + std::to_string(total) +
                             " != " + std::to_string(current));
        }
        if (!changes.child("ChangesItem")) continue;
        long long reasons = 0;
        for (const pugi::xml_node& change : changes.children("ChangesItem")) reasons += amount(change.child("Amount"));
        if (reasons != total) {
            faults.push_back(account + ": the reasons sum to " + std::to_string(reasons) + ", the change is " +
                             std::to_string(total));
        }
    }
    return faults;
}

}  // namespace rendo::corptax
