#include "league/BradleyTerry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace league {

namespace {

// Natural-log strengths to Elo points.
const double eloPerUnit = 400.0 / std::log(10.0);

using Matrix = std::vector<std::vector<double>>;

// The inverse of a symmetric positive definite matrix by Gauss-Jordan elimination with partial
// pivoting (a handful of players: size is no concern); false when it is singular.
bool Invert(Matrix a, Matrix& inverse) {
    const std::size_t n = a.size();
    inverse.assign(n, std::vector<double>(n, 0));
    for (std::size_t i = 0; i < n; ++i)
        inverse[i][i] = 1;
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < n; ++row) {
            if (std::abs(a[row][col]) > std::abs(a[pivot][col])) pivot = row;
        }
        if (std::abs(a[pivot][col]) < 1e-300) return false;
        std::swap(a[pivot], a[col]);
        std::swap(inverse[pivot], inverse[col]);
        const double scale = 1 / a[col][col];
        for (std::size_t k = 0; k < n; ++k) {
            a[col][k] *= scale;
            inverse[col][k] *= scale;
        }
        for (std::size_t row = 0; row < n; ++row) {
            if (row == col || a[row][col] == 0) continue;
            const double factor = a[row][col];
            for (std::size_t k = 0; k < n; ++k) {
                a[row][k] -= factor * a[col][k];
                inverse[row][k] -= factor * inverse[col][k];
            }
        }
    }
    return true;
}

double Logistic(double x) {
    return 1 / (1 + std::exp(-x));
}

}  // namespace

double BradleyTerry::Expected(double difference) {
    return Logistic(difference / eloPerUnit);
}

BradleyTerry::Fit BradleyTerry::Estimate(const Table& table, double priorDraws) {
    const std::size_t n = table.score.size();
    Fit fit;
    fit.rating.assign(n, 0);
    fit.deviation.assign(n, 0);
    if (n == 0) return fit;
    // Scores and games with the prior's draws, on every pair that played.
    Matrix score(n, std::vector<double>(n, 0)), games = score;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j || table.games[i][j] <= 0) continue;
            score[i][j] = table.score[i][j] + priorDraws / 2;
            games[i][j] = table.games[i][j] + priorDraws;
        }
    }
    // Newton's method on the log-likelihood in natural units, the strengths kept at an average
    // of 0: the likelihood does not change when all of them move together, so the step solves
    // the information matrix with that direction made definite (adding u u^T, u = 1/sqrt(n)).
    std::vector<double> theta(n, 0);
    const double share = 1.0 / double(n);
    Matrix information;
    auto curvature = [&] {
        information.assign(n, std::vector<double>(n, 0));
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                if (i == j || games[i][j] <= 0) continue;
                const double p = Logistic(theta[i] - theta[j]);
                const double w = games[i][j] * p * (1 - p);
                information[i][i] += w;
                information[i][j] -= w;
            }
        }
    };
    constexpr int maxSteps = 200;
    for (int step = 0; step < maxSteps; ++step) {
        std::vector<double> gradient(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                if (i == j || games[i][j] <= 0) continue;
                gradient[i] += score[i][j] - games[i][j] * Logistic(theta[i] - theta[j]);
            }
        }
        curvature();
        Matrix definite = information, inverse;
        for (auto& row : definite) {
            for (double& value : row)
                value += share;
        }
        if (!Invert(definite, inverse)) break;
        double largest = 0;
        std::vector<double> change(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j)
                change[i] += inverse[i][j] * gradient[j];
            largest = std::max(largest, std::abs(change[i]));
        }
        // Long steps are cut short: far from the fit the curvature misleads.
        const double limit = 2.0;
        const double scale = largest > limit ? limit / largest : 1.0;
        double mean = 0;
        for (std::size_t i = 0; i < n; ++i) {
            theta[i] += scale * change[i];
            mean += theta[i] * share;
        }
        for (double& t : theta)
            t -= mean;
        if (largest < 1e-12) {
            fit.converged = true;
            break;
        }
        // Strengths this far apart mean a chance of a win below 1e-13: no finite fit.
        if (std::any_of(theta.begin(), theta.end(), [](double t) { return std::abs(t) > 30; }))
            break;
    }
    curvature();
    // The covariance of strengths that average 0: the pseudo-inverse of the information,
    // (I + u u^T)^-1 - u u^T.
    Matrix definite = information, inverse;
    for (auto& row : definite) {
        for (double& value : row)
            value += share;
    }
    const bool invertible = Invert(definite, inverse);
    for (std::size_t i = 0; i < n; ++i) {
        fit.rating[i] = theta[i] * eloPerUnit;
        const double variance = invertible ? inverse[i][i] - share : 0;
        fit.deviation[i] = std::sqrt(std::max(variance, 0.0)) * eloPerUnit;
    }
    if (!invertible) fit.converged = false;
    return fit;
}

}  // namespace league
