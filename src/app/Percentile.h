#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The value below which a share `p` (0 to 1) of `values` lies, by the nearest rank; 0 for none.
// The frame timings' median and 99th percentile, in the window and in the browser.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t index =
        std::min(values.size() - 1, std::size_t(std::ceil(p * double(values.size()))) - 1);
    return values[index];
}
