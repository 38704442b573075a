/*
 * Shows and edits the equity statement's two assignment lists directly, holding no copy of the
 * rows, so an edit is at once visible in Cell and in the statement itself. Choices offers the
 * target names in table order, and the index picked there goes back to Assign with the same list
 * and row. Assign and Clear change the name and the index together, which keeps the pair in step.
 * Rows are reached through at(), so a bad row throws std::out_of_range.
 */
#include "app/EquityPageModel.h"

#include <stdexcept>

#include "app/AppMessages.h"
#include "corptax/EquityTargets.h"
#include "db/SjisText.h"
#include "platform/SjisText.h"

namespace rendo::app {
namespace {

std::string Word(TEquityList list) { return list == TEquityList::Kamoku ? "勘定科目" : "変動事由"; }

}  // namespace

TEquityPageModel::TEquityPageModel(corptax::THojinZeiKabunusiSihonHendouKeisansyo& statement, std::string programName)
    : statement_(statement), programName_(std::move(programName)) {}

// A const method can return modifiable rows because statement_ is a reference: the model's
// constness does not reach the statement.
std::vector<corptax::THojinZeiWariateItem>& TEquityPageModel::Rows(TEquityList list) const {
    return list == TEquityList::Kamoku ? statement_.Kamoku : statement_.Jiyuu;
}

std::size_t TEquityPageModel::RowCount(TEquityList list) const { return Rows(list).size(); }

std::string TEquityPageModel::Title(TEquityList list, int column) const {
    if (column == 0) return programName_ + (list == TEquityList::Kamoku ? "　印刷名称" : "　変動事由");
    return "法人税のミラトス　使用できる" + Word(list);
}

std::string TEquityPageModel::Cell(TEquityList list, std::size_t row, int column) const {
    const corptax::THojinZeiWariateItem& item = Rows(list).at(row);
    return column == 0 ? item.Name : item.WariateName;
}

bool TEquityPageModel::AsksBeforeChoosing(TEquityList list, std::size_t row) const {
    // A name that TrimZen reduces to nothing counts as blank too, not just an empty one.
    return platform::TrimZen(Rows(list).at(row).Name).empty();
}

TEquityChoices TEquityPageModel::Choices(TEquityList list, std::size_t row) const {
    const corptax::THojinZeiWariateItem& item = Rows(list).at(row);
    TEquityChoices c;
    const std::string word = Word(list);
    c.Caption = "使用できる" + word;
    c.Prompt = "[" + item.Name + "]欄に割り当てる" + word + "を選択してください。";
    c.ColumnCaption = word;
    if (list == TEquityList::Kamoku)
        c.Names.assign(corptax::TargetAccounts.begin(), corptax::TargetAccounts.end());
    else
        c.Names.assign(corptax::TargetReasons.begin(), corptax::TargetReasons.end());
    // The match goes by name, not by the stored WariateIndex. A name that is not among the targets
    // leaves Preselected at -1.
    if (!item.WariateName.empty()) {
        for (std::size_t i = 0; i < c.Names.size(); ++i) {
            if (c.Names[i] == item.WariateName) {
                c.Preselected = static_cast<std::int32_t>(i);
                break;
            }
        }
    }
    c.NothingChosenQuestion = word + std::string(msg::kNothingChosenTail);
    return c;
}

void TEquityPageModel::Assign(TEquityList list, std::size_t row, std::int32_t index) {
    corptax::THojinZeiWariateItem& item = Rows(list).at(row);
    const std::size_t count =
        list == TEquityList::Kamoku ? corptax::TargetAccounts.size() : corptax::TargetReasons.size();
    // Both row and index are checked before the item is touched, so a throw leaves the old
    // assignment whole.
    if (index < 0 || static_cast<std::size_t>(index) >= count) throw std::out_of_range("target index");
    const std::string_view name = list == TEquityList::Kamoku ? corptax::TargetAccounts[static_cast<std::size_t>(index)]
                                                              : corptax::TargetReasons[static_cast<std::size_t>(index)];
    item.WariateName = std::string(name);
    item.WariateIndex = index;
}

void TEquityPageModel::Clear(TEquityList list, std::size_t row) {
    corptax::THojinZeiWariateItem& item = Rows(list).at(row);
    item.WariateName.clear();
    item.WariateIndex = -1;
}

}  // namespace rendo::app
