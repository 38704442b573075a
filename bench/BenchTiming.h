#pragma once
// What every benchmark times with: the median of its runs and the seconds
// one call takes on the steady clock.

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace rendo::bench {

// The middle value of the runs (the upper one of an even count).
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    std::forward<F>(f)();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace rendo::bench
