// Quantiles of the chi-square distribution, and the interval they give for the
// standard error of unit weight.
#pragma once

#include <optional>

namespace korval {

// The regularized lower incomplete gamma function P(a, x), a > 0, x >= 0: the
// chi-square distribution function of d degrees of freedom at q is P(d/2, q/2).
double RegularizedGammaP(double a, double x);

// The value q with P(chi-square of `dof` degrees of freedom <= q) = `probability`;
// dof > 0, 0 < probability < 1. Relative accuracy near 1e-12 for any degrees of
// freedom up to a few million.
double ChiSquareQuantile(double probability, double dof);

// The two-sided interval on sigma0 at a significance level: sqrt(q(level/2)/d)
// and sqrt(q(1 - level/2)/d). A sigma0 inside it passes the chi-square test.
struct SigmaInterval {
  double low = 0.0;
  double high = 0.0;
};

// Two-sided at 5 %.
inline constexpr double kSignificanceLevel = 0.05;

// Nothing for a network without redundancy (dof below 1).
std::optional<SigmaInterval> SigmaZeroInterval(long long dof, double level = kSignificanceLevel);

}  // namespace korval
