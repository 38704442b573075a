#pragma once
// Helpers of the framework beside the text helpers (platform/SjisText.h):
// scaling to the display, comma messages and the sort-code order.

#include "db/MessageService.h"
#include "platform/SjisText.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rendo::db {

// value × designDpi / currentDpi rounded half away from zero; unchanged when
// the two are equal or either is not positive. currentDpi 0 means the
// display's dpi as the front end set it with SetDisplayDpi (96 until then).
int ScaleToDpi(int value, int designDpi, int currentDpi = 0);
void SetDisplayDpi(int dpi);
int DisplayDpi();

// Shows the comma-separated parts of the text, each followed by the line
// break "\r", with an OK button, through Messages(). Every part is shown,
// however many there are. Passes on whatever the installed service throws.
void ShowCommaMessage(std::string_view text, MsgIcon icon);

// The bytes SortCodeItems compares for a code: its CP932 form.
std::string SortCodeKey(std::string_view sortCode);

// The permutation that SortCodeItems applies: positions low..high of `keys`
// (CP932 bytes) in the order the quicksort leaves them. Throws
// std::out_of_range when low..high is not inside `keys`.
std::vector<std::size_t> SortCodeOrder(const std::vector<std::string>& cp932Keys, int low, int high);

// Sorts items[low..high] ascending by their `SortCode`, comparing the CP932
// bytes of the codes as unsigned bytes. The quicksort takes the middle
// element's code as pivot and scans from both ends, swapping (Hoare); the
// order in which equal codes end up is part of the output (statement rows
// with the same code are printed in that order), so this exact algorithm is
// kept, not merely any sort. Nothing happens for
// low ≥ high. Throws std::out_of_range when low..high is not inside items.
template <typename Item>
void SortCodeItems(std::vector<Item>& items, int low, int high) {
    if (low >= high) return;
    if (low < 0 || static_cast<std::size_t>(high) >= items.size()) {
        throw std::out_of_range("SortCodeItems: range outside the list");
    }
    std::vector<std::string> keys(items.size());
    for (int i = low; i <= high; ++i) {
        keys[static_cast<std::size_t>(i)] = SortCodeKey(items[static_cast<std::size_t>(i)].SortCode);
    }
    const std::vector<std::size_t> order = SortCodeOrder(keys, low, high);
    std::vector<Item> sorted;
    sorted.reserve(order.size());
    for (const std::size_t i : order) sorted.push_back(std::move(items[i]));
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        items[static_cast<std::size_t>(low) + k] = std::move(sorted[k]);
    }
}

}  // namespace rendo::db
