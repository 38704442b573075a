#pragma once
// The product line's read-only grids: whole rows selected one at a time,
// nothing edited in place, alternate row colours, no row header, and Tab
// and Shift+Tab leaving the grid for the next control (the arrow keys move
// between the rows).

class QTableView;

namespace rendo::controls {

void SetUpReadOnlyGrid(QTableView& view);

}  // namespace rendo::controls
