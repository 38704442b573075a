/*
 * Keeps the state of a row of sixteen cells in which a period of a financial year is picked by
 * mouse or keys. SetKikan lays out the year and resets the selection; captions, enabled cells and
 * arrow limits all follow from it. Mouse and arrow input move an anchor and a current end, from
 * which the chosen range stno_ to edno_ is taken. A drag reaches that range at MouseUp, while
 * arrows write it at once, possibly reversed until OrderRange runs.
 */
#include "controls/KikanPanelModel.h"

#include <algorithm>
#include <stdexcept>

namespace rendo::controls {
namespace {

constexpr std::int32_t kLastCell = TKikanPanelModel::kCellCount - 1;

void CheckCell(int cell) {
    if (cell < 0 || cell > kLastCell) throw std::out_of_range("period cell outside 0..15");
}

}  // namespace

std::int32_t TKikanPanelModel::CellOf(int sime, db::TDate date, db::TDate start) {
    const int months = db::MonthsBetween(sime, date, start);
    // A first entry before the year (or none, date 0) must not make the
    // whole year unusable: it counts as the first month.
    if (months < 0) return 0;
    if (months > 11) return kLastCell;
    // One extra cell follows every three months: month offset 2 stays in cell 2, 3 goes to cell 4
    // and 11 to cell 14.
    return months + months / 3;
}

void TKikanPanelModel::SetKikan(db::TDate start, db::TDate end, db::TDate firstEntry, int sime) {
    const std::int32_t endMonthCell = CellOf(sime, end, start);
    const std::int32_t firstCell = CellOf(sime, firstEntry, start);
    // A year of more than twelve months ends in cell 15 all the same.
    lastNo_ = std::min(endMonthCell + 1, kLastCell);
    endCell_ = kessan_ ? lastNo_ : endMonthCell;
    // A first entry later than the year's end is pulled back, so the starting range can't be
    // reversed.
    firstCell_ = std::min(firstCell, endCell_);
    stno_ = firstCell_;
    edno_ = kikanMove_ ? endCell_ : firstCell_;

    for (int cell = 0; cell < kCellCount; ++cell) {
        auto& caption = captions_[static_cast<std::size_t>(cell)];
        // With kessan_ off the closing cell counts as outside the year. A six-month year ends in
        // month cell 6 with lastNo_ 7, so cell 7 is open only with kessan_ on.
        const bool afterYear = kessan_ ? cell > lastNo_ : cell >= lastNo_;
        enabled_[static_cast<std::size_t>(cell)] = cell >= firstCell_ && !afterYear;
        if (afterYear) {
            // Tested before the adjustment case, because in a short year the closing cell can fall
            // on an adjustment position.
            caption.clear();
        } else if (cell == lastNo_) {
            caption = kClosingCellCaption;
        } else if (db::IsAdjustmentCell(cell)) {
            caption = kAdjustmentCellCaption;
        } else {
            // The month is named by its closing date.
            const int monthsFromStart = cell - cell / 4;
            caption = std::to_string(db::MonthEndDate(monthsFromStart, sime, start).Month());
        }
    }
    anchor_ = stno_;
    current_ = edno_;
    dragging_ = false;
    arrowUsed_ = false;
}

void TKikanPanelModel::SetStno(std::int32_t value) {
    CheckCell(value);
    stno_ = value;
}

void TKikanPanelModel::SetEdno(std::int32_t value) {
    // Too high a value is capped at the closing cell, but a negative one still throws.
    const std::int32_t edno = std::min(value, lastNo_);
    CheckCell(edno);
    edno_ = edno;
}

void TKikanPanelModel::SetKikanMove(bool value) {
    kikanMove_ = value;
    if (!value) edno_ = stno_;
}

bool TKikanPanelModel::InDisplayedRange(int cell) const {
    // During a drag the pending ends are shown; min and max are needed because either pair may be
    // reversed.
    const std::int32_t a = dragging_ ? anchor_ : stno_;
    const std::int32_t b = dragging_ ? current_ : edno_;
    return cell >= std::min(a, b) && cell <= std::max(a, b);
}

TKikanPanelModel::TCellLook TKikanPanelModel::Look(int cell) const {
    CheckCell(cell);
    if (!enabled_[static_cast<std::size_t>(cell)]) return TCellLook::Disabled;
    return InDisplayedRange(cell) ? TCellLook::Selected : TCellLook::Unselected;
}

void TKikanPanelModel::MouseDown(int cell) {
    CheckCell(cell);
    // Pressing a disabled cell drops any drag, so the next MouseUp returns false and the range
    // stays.
    if (!CellEnabled(cell)) {
        anchor_ = stno_;
        current_ = edno_;
        dragging_ = false;
        return;
    }
    anchor_ = current_ = cell;
    dragging_ = true;
}

void TKikanPanelModel::MouseMove(int cell) {
    CheckCell(cell);
    if (!dragging_ || !kikanMove_ || !CellEnabled(cell)) return;
    current_ = cell;
}

bool TKikanPanelModel::MouseUp() {
    if (!dragging_) return false;
    dragging_ = false;
    stno_ = std::min(anchor_, current_);
    edno_ = std::max(anchor_, current_);
    return true;
}

void TKikanPanelModel::ArrowLeft(bool shift) {
    if (shift) {
        if (!kikanMove_) return;
        // Only the moving end shifts, so it may pass the anchor: from 5 to 5, one step gives stno_
        // 5 and edno_ 4.
        current_ = std::max(current_ - 1, firstCell_);
    } else {
        anchor_ = std::max(anchor_ - 1, firstCell_);
        current_ = anchor_;
    }
    stno_ = anchor_;
    edno_ = current_;
    arrowUsed_ = true;
}

void TKikanPanelModel::ArrowRight(bool shift) {
    if (shift) {
        if (!kikanMove_) return;
        current_ = std::min(current_ + 1, endCell_);
    } else {
        anchor_ = std::min(anchor_ + 1, endCell_);
        current_ = anchor_;
    }
    stno_ = anchor_;
    edno_ = current_;
    arrowUsed_ = true;
}

void TKikanPanelModel::OrderRange() {
    // The anchor and current ends keep their direction, so a later Shift+arrow still moves the
    // same end.
    if (stno_ > edno_) std::swap(stno_, edno_);
}

void TKikanPanelModel::ShiftReleased() { OrderRange(); }

bool TKikanPanelModel::Enter() {
    // Whoever reads the range now must find it ordered, even while Shift is
    // still held.
    OrderRange();
    // Cleared so that a following FocusLeft doesn't report the same arrow input again.
    arrowUsed_ = false;
    return true;
}

bool TKikanPanelModel::FocusLeft() {
    OrderRange();
    const bool fire = arrowUsed_;
    arrowUsed_ = false;
    return fire;
}

}  // namespace rendo::controls
