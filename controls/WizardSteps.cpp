/*
 * Keeps a page index and a page count together with two button flags derived from them. Each
 * change of index or count ends in Refresh, so the flags always match the page shown.
 */
#include "controls/WizardSteps.h"

#include <stdexcept>

namespace rendo::controls {

TWizardSteps::TWizardSteps(int pageCount) : pageCount_(pageCount < 0 ? 0 : pageCount) { Refresh(); }

void TWizardSteps::Refresh() {
    nextIsFinish_ = OnLastPage();
    backVisible_ = pageIndex_ > 0;
}

TWizardSteps::TNextResult TWizardSteps::Next(const std::function<bool(int page)>& allowLeave) {
    if (allowLeave && !allowLeave(pageIndex_)) return TNextResult::Refused;
    if (OnLastPage()) {
        nextIsFinish_ = true;
        return TNextResult::Finished;
    }
    ++pageIndex_;
    Refresh();
    return TNextResult::Moved;
}

bool TWizardSteps::Back() {
    if (pageIndex_ == 0) {
        backVisible_ = false;
        return false;
    }
    --pageIndex_;
    Refresh();
    return true;
}

void TWizardSteps::GoTo(int index) {
    if (index < 0 || index >= pageCount_) throw std::out_of_range("wizard page outside the notebook");
    pageIndex_ = index;
    Refresh();
}

void TWizardSteps::PageRemoved(int index) {
    if (index < 0 || index >= pageCount_) throw std::out_of_range("wizard page outside the notebook");
    --pageCount_;
    // Of pages 0–4 with page 3 shown, removing 1 moves the index to 2, the same page; removing 3
    // keeps index 3, now the former page 4. Removing a sole page gives -1, which the next line
    // lifts to 0.
    if (index < pageIndex_ || pageIndex_ >= pageCount_) --pageIndex_;
    if (pageIndex_ < 0) pageIndex_ = 0;
    Refresh();
}

void TWizardSteps::PageAdded() {
    ++pageCount_;
    Refresh();
}

}  // namespace rendo::controls
