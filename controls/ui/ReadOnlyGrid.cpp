/*
 * Sets options of the view itself, so it can run before a model is attached; columns and their
 * widths stay with the caller.
 */
#include "controls/ui/ReadOnlyGrid.h"

#include <QHeaderView>
#include <QTableView>

namespace rendo::controls {

void SetUpReadOnlyGrid(QTableView& view) {
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setTabKeyNavigation(false);
    view.setAlternatingRowColors(true);
    view.verticalHeader()->hide();
}

}  // namespace rendo::controls
