#pragma once
// The list refresh behind the selection dialog's "更新": after the
// question, every row of the data list is brought in step with its dataset
// folder, one row after the other, under the progress window with a Cancel
// button. The row refresh itself is the caller's (the list maintenance of
// the selection layer); this runs the question, the progress and the
// cancel around it.

#include <QString>
#include <functional>

class QWidget;

namespace rendo::db {
class IMessageService;
}

namespace rendo::datasel::ui {

inline constexpr const char* kRefreshQuestion = "データリストの更新をおこないます。\rよろしいですか？";
inline constexpr const char* kRefreshCaption = "更新中";
inline constexpr const char* kRefreshText = "データリストの更新中…";

// The progress text shown before row `row` (0-based): "データリスト（n行目）の更新中…".
QString RefreshRowText(int row);

enum class TRefreshRun {
    Declined,   // "No" to the question: nothing done
    Completed,  // every row refreshed
    Cancelled,  // the user pressed Cancel: the rows after the current one were left
};

struct TRefreshSteps {
    int RowCount = 0;
    // Before the rows (server kinds renumber the list and redraw the grid);
    // may be empty.
    std::function<void()> BeforeRows;
    // Refreshes row `row` (0-based).
    std::function<void(int row)> RefreshRow;
};

// Asks the question through `messages` (db::Messages() when null); with
// Yes shows the progress window over `owner` and refreshes the rows until
// the last one or Cancel. The window closes also when a step throws (the
// exception travels on).
TRefreshRun RunListRefresh(QWidget* owner, const TRefreshSteps& steps, db::IMessageService* messages = nullptr);

}  // namespace rendo::datasel::ui
