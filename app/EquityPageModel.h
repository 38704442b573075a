#pragma once
// What the equity page shows and what its edits do, without a window: the
// two grids over the equity statement's lists (the company's equity groups
// and change reasons with the target names assigned to them), the choice
// dialog's list and texts, and the edits (an assignment chosen in the
// dialog, an assignment removed with Delete). The page's widgets only show
// this model; the check on leaving the page is the shell's
// (TRendoShell::LeaveEquityPage).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corptax/HojinZeiKabunusiSihonHendouKeisansyo.h"

namespace rendo::app {

// The two grids of the page: the equity groups and the change reasons.
enum class TEquityList { Kamoku, Jiyuu };

// What the choice dialog shows for one row.
struct TEquityChoices {
    std::string Caption;        // the window title
    std::string Prompt;         // the line above the list, naming the row
    std::string ColumnCaption;  // the list's one column
    // The target names in their order; a name's index here is its
    // WariateIndex.
    std::vector<std::string_view> Names;
    // The row of the name assigned now, −1 when none.
    std::int32_t Preselected = -1;
    // The kind's word for the question when OK is pressed with nothing chosen.
    std::string NothingChosenQuestion;
};

class TEquityPageModel {
public:
    // `statement` is the export object's, edited in place; `programName` is
    // the accounting product's name shown in the title of the first column.
    TEquityPageModel(corptax::THojinZeiKabunusiSihonHendouKeisansyo& statement, std::string programName);

    std::size_t RowCount(TEquityList list) const;
    // Column 0: the printed name; column 1: the assigned target name.
    std::string Title(TEquityList list, int column) const;
    std::string Cell(TEquityList list, std::size_t row, int column) const;

    // A row whose printed name is blank asks before the dialog opens.
    bool AsksBeforeChoosing(TEquityList list, std::size_t row) const;
    TEquityChoices Choices(TEquityList list, std::size_t row) const;
    // The dialog's result for `row`: the target name at `index` of the
    // list's target names. Throws std::out_of_range for a row or an index
    // outside the lists.
    void Assign(TEquityList list, std::size_t row, std::int32_t index);
    // Delete on a row: the row has no assignment any more.
    void Clear(TEquityList list, std::size_t row);

private:
    std::vector<corptax::THojinZeiWariateItem>& Rows(TEquityList list) const;

    corptax::THojinZeiKabunusiSihonHendouKeisansyo& statement_;
    std::string programName_;
};

}  // namespace rendo::app
