#include "league/SignTest.h"

#include <algorithm>
#include <cmath>

namespace league {

double SignTestPValue(int wins, int losses) {
    wins = std::max(wins, 0);
    losses = std::max(losses, 0);
    const int n = wins + losses;
    if (n == 0 || wins == 0) return 1;
    // The sum of C(n, k) / 2^n for k from `wins` to n, in logarithms so that long leagues do not
    // overflow.
    const double logHalfPower = double(n) * std::log(0.5);
    const double logN = std::lgamma(double(n) + 1);
    double sum = 0;
    for (int k = wins; k <= n; ++k) {
        const double logTerm =
            logN - std::lgamma(double(k) + 1) - std::lgamma(double(n - k) + 1) + logHalfPower;
        sum += std::exp(logTerm);
    }
    return std::min(sum, 1.0);
}

}  // namespace league
