#include "common/chi_square.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korval {
namespace {

constexpr double kEpsilon = 1.0e-16;
constexpr int kMostTerms = 100000;

// exp(-x + a ln x - ln Gamma(a)), the common factor of the series and the
// continued fraction, in logarithms so that large a does not overflow.
double Prefactor(double a, double x) { return std::exp(-x + a * std::log(x) - std::lgamma(a)); }

// P(a, x) by its power series; converges quickly for x < a + 1.
double SeriesP(double a, double x) {
  double term = 1.0 / a;
  double sum = term;
  for (int n = 1; n < kMostTerms; ++n) {
    term *= x / (a + n);
    sum += term;
    if (std::abs(term) < std::abs(sum) * kEpsilon) break;
  }
  return sum * Prefactor(a, x);
}

// Q(a, x) = 1 - P(a, x) by its continued fraction (modified Lentz); converges
// quickly for x > a + 1.
double ContinuedFractionQ(double a, double x) {
  constexpr double kTiny = 1.0e-300;
  double b = x + 1.0 - a;
  double c = 1.0 / kTiny;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i < kMostTerms; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::abs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::abs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    if (std::abs(step - 1.0) < kEpsilon) break;
  }
  return Prefactor(a, x) * h;
}

// The distribution function minus the target, computed on the side where it
// keeps its digits: P itself below the mean, 1 - Q above it.
double Excess(double probability, double a, double x) {
  if (x <= 0.0) return -probability;
  if (x < a + 1.0) return SeriesP(a, x) - probability;
  return (1.0 - probability) - ContinuedFractionQ(a, x);
}

// The chi-square density at q for d = 2a degrees of freedom.
double Density(double a, double q) {
  const double x = q / 2.0;
  return 0.5 * std::exp((a - 1.0) * std::log(x) - x - std::lgamma(a));
}

}  // namespace

double RegularizedGammaP(double a, double x) {
  if (x <= 0.0) return 0.0;
  if (x < a + 1.0) return SeriesP(a, x);
  return 1.0 - ContinuedFractionQ(a, x);
}

double ChiSquareQuantile(double probability, double dof) {
  const double a = dof / 2.0;
  // Bracket the quantile: 0 below, and an upper end doubled until the
  // distribution function passes the probability there.
  double low = 0.0;
  double high = dof + 10.0 * std::sqrt(2.0 * dof) + 10.0;
  while (Excess(probability, a, high / 2.0) < 0.0) {
    low = high;
    high *= 2.0;
  }
  // Newton steps from the mean, each kept inside the bracket (a step that
  // would leave it bisects instead); the bracket shrinks with every step.
  double q = std::clamp(dof, low, high);
  for (int i = 0; i < 200; ++i) {
    const double excess = Excess(probability, a, q / 2.0);
    if (excess == 0.0) return q;
    if (excess < 0.0) low = q;
    else high = q;
    const double density = Density(a, q);
    double next = density > 0.0 ? q - excess / density : std::numeric_limits<double>::quiet_NaN();
    if (!(next > low && next < high)) next = (low + high) / 2.0;
    if (std::abs(next - q) <= 1.0e-14 * q || high - low <= 1.0e-14 * high) return next;
    q = next;
  }
  return q;
}

std::optional<SigmaInterval> SigmaZeroInterval(long long dof, double level) {
  if (dof < 1) return std::nullopt;
  const double d = static_cast<double>(dof);
  return SigmaInterval{std::sqrt(ChiSquareQuantile(level / 2.0, d) / d),
                       std::sqrt(ChiSquareQuantile(1.0 - level / 2.0, d) / d)};
}

}  // namespace korval
