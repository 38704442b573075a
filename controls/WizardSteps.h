#pragma once
// The page navigation of the wizard notebook without a window: which page
// is shown, whether Back is visible and whether Next reads "finish". Next
// asks the page first (a veto keeps everything as it is); on the last page
// it does not move and reports the finish instead.

#include <functional>

namespace rendo::controls {

class TWizardSteps {
public:
    // What a press of Next did.
    enum class TNextResult {
        Refused,   // the page vetoed leaving it: nothing changed
        Moved,     // the next page is shown
        Finished,  // on the last page: the caller finishes the wizard
    };

    // `pageCount` ≥ 0; the first page is shown.
    explicit TWizardSteps(int pageCount = 0);

    int PageCount() const { return pageCount_; }
    int PageIndex() const { return pageIndex_; }
    bool OnLastPage() const { return pageCount_ <= 1 || pageIndex_ == pageCount_ - 1; }
    bool BackVisible() const { return backVisible_; }
    // Next reads as the finish button.
    bool NextIsFinish() const { return nextIsFinish_; }

    // `allowLeave` is asked with the page about to be left; an empty
    // function allows every change.
    TNextResult Next(const std::function<bool(int page)>& allowLeave);
    // One page back without asking; true when the page changed.
    bool Back();
    // Shows page `index` directly (Back visible from the second page on).
    // Throws std::out_of_range for an index outside the pages.
    void GoTo(int index);
    // A page was removed from the notebook: the same page stays shown when
    // it still exists, else its successor (or the new last page).
    // Throws std::out_of_range for an index outside the pages.
    void PageRemoved(int index);
    // A page was added at the end.
    void PageAdded();

private:
    void Refresh();

    int pageCount_ = 0;
    int pageIndex_ = 0;
    bool backVisible_ = false;
    bool nextIsFinish_ = false;
};

}  // namespace rendo::controls
