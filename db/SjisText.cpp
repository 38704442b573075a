#include "db/SjisText.h"

#include "platform/Cp932.h"

#include <atomic>
#include <cstdlib>
#include <utility>

namespace rendo::db {
namespace {

std::atomic<int> g_displayDpi{96};

}  // namespace

int ScaleToDpi(int value, int designDpi, int currentDpi) {
    const int current = currentDpi == 0 ? DisplayDpi() : currentDpi;
    if (designDpi == current || designDpi <= 0 || current <= 0) return value;
    const long long product = static_cast<long long>(value) * designDpi;
    const long long magnitude = (std::llabs(product) * 2 + current) / (2LL * current);
    return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

void SetDisplayDpi(int dpi) { g_displayDpi.store(dpi > 0 ? dpi : 96); }

int DisplayDpi() { return g_displayDpi.load(); }

void ShowCommaMessage(std::string_view text, MsgIcon icon) {
    std::string message;
    message.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == ',') {
            message += '\r';
        } else {
            message += c;
        }
    }
    message += '\r';
    Messages().Show(message, icon, MsgButtons::Ok);
}

std::string SortCodeKey(std::string_view sortCode) { return platform::EncodeCp932(sortCode).bytes; }

std::vector<std::size_t> SortCodeOrder(const std::vector<std::string>& cp932Keys, int low, int high) {
    if (low >= high) {
        if (low == high && low >= 0 && static_cast<std::size_t>(low) < cp932Keys.size()) {
            return {static_cast<std::size_t>(low)};
        }
        return {};
    }
    if (low < 0 || static_cast<std::size_t>(high) >= cp932Keys.size()) {
        throw std::out_of_range("SortCodeOrder: range outside the keys");
    }
    std::vector<std::size_t> idx(cp932Keys.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    const auto key = [&](int at) -> std::string_view { return cp932Keys[idx[static_cast<std::size_t>(at)]]; };

    // The partition of the product: pivot value from the middle, i scans up
    // while below it, j down while above it, swap and step both while i ≤ j.
    // The two parts are independent, so the smaller one is sorted by
    // recursion and the larger by the loop; the result is the same as
    // recursing on both, with the stack bounded by log n.
    struct Sorter {
        std::vector<std::size_t>& idx;
        decltype(key)& keyAt;
        void Run(int lo, int hi) {
            while (lo < hi) {
                int i = lo;
                int j = hi;
                const std::string_view pivot = keyAt((lo + hi) / 2);
                do {
                    while (keyAt(i) < pivot) ++i;
                    while (keyAt(j) > pivot) --j;
                    if (i <= j) {
                        std::swap(idx[static_cast<std::size_t>(i)], idx[static_cast<std::size_t>(j)]);
                        ++i;
                        --j;
                    }
                } while (i <= j);
                if (j - lo < hi - i) {
                    if (lo < j) Run(lo, j);
                    lo = i;
                } else {
                    if (i < hi) Run(i, hi);
                    hi = j;
                }
            }
        }
    };
    Sorter{idx, key}.Run(low, high);
    return {idx.begin() + low, idx.begin() + high + 1};
}

}  // namespace rendo::db
