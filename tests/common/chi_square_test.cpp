// Chi-square quantiles and the interval they give for sigma0, against values
// computed independently at 40 digits (mpmath's regularized incomplete gamma
// function and root finder) and against the published table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/chi_square.hpp"

namespace korval {
namespace {

struct Reference {
  double dof;
  double lower;  // 2.5 % point
  double upper;  // 97.5 % point
  double sigma_low;
  double sigma_high;
};

const Reference kReferences[] = {
    {1, 0.000982069117175256, 5.02388618731489, 0.0313379820214, 2.2414027276},
    {2, 0.0506356159685798, 7.37775890822787, 0.159115706278, 1.92064558264},
    {3, 0.215795282623898, 9.34840360449615, 0.268200971055, 1.76525763979},
    {4, 0.48441855708793, 11.1432867818778, 0.348000918493, 1.66907809747},
    {5, 0.831211613486662, 12.83250199403, 0.407728246136, 1.60203008674},
    {10, 3.24697278023684, 20.4831773508074, 0.569822145958, 1.43119451336},
    {30, 16.7907722655666, 46.9792422436712, 0.748125931145, 1.25138912472},
    {31, 17.5387385814755, 48.231889594452, 0.752174022878, 1.24734414107},
    {78, 55.465624978873, 104.315937838519, 0.84326612415, 1.15645311986},
    {81, 57.9984165273994, 107.783409665335, 0.846185460565, 1.15354210092},
    {100, 74.2219274749237, 129.561197185837, 0.861521488269, 1.13824952091},
    {250, 208.097798145, 295.688628178786, 0.912354751497, 1.08754517732},
    {1000, 914.257153799259, 1089.53091277491, 0.956167952715, 1.04380597468},
    {5000, 4805.90473086225, 5197.8837719238, 0.98039836096, 1.01959636837},
    {10000, 9724.7183773898, 10279.0701798876, 0.986139867229, 1.01385749393},
    {50000, 49382.101443275, 50621.6871575898, 0.993801805626, 1.00619766604},
};

TEST(ChiSquare, QuantilesAgreeWithIndependentValuesToTwelveDigits) {
  for (const Reference& r : kReferences) {
    EXPECT_NEAR(ChiSquareQuantile(0.025, r.dof) / r.lower, 1.0, 1e-11) << r.dof;
    EXPECT_NEAR(ChiSquareQuantile(0.975, r.dof) / r.upper, 1.0, 1e-11) << r.dof;
  }
}

TEST(ChiSquare, SigmaZeroIntervalIsTheRootOfTheQuantileOverTheDegreesOfFreedom) {
  for (const Reference& r : kReferences) {
    const auto interval = SigmaZeroInterval(static_cast<long long>(r.dof));
    ASSERT_TRUE(interval.has_value());
    EXPECT_NEAR(interval->low, r.sigma_low, 1e-10) << r.dof;
    EXPECT_NEAR(interval->high, r.sigma_high, 1e-10) << r.dof;
  }
  EXPECT_FALSE(SigmaZeroInterval(0).has_value());
  EXPECT_FALSE(SigmaZeroInterval(-3).has_value());
}

TEST(ChiSquare, LowerPointsMatchThePublishedTableOfTheReport) {
  // The report's table: the 2.5 % point for 1 to 30 degrees of freedom, as
  // printed; each agrees to half a unit of its last printed digit.
  const char* const table[] = {"0.000982", "0.0506", "0.216",  "0.484",  "0.831",  "1.237",  "1.69",   "2.18",
                               "2.7",      "3.247",  "3.816",  "4.404",  "5.009",  "5.629",  "6.262",  "6.908",
                               "7.564",    "8.231",  "8.907",  "9.591",  "10.283", "10.982", "11.689", "12.401",
                               "13.12",    "13.844", "14.573", "15.308", "16.047", "16.791"};
  for (int d = 1; d <= 30; ++d) {
    const std::string printed = table[d - 1];
    const auto decimals = static_cast<int>(printed.size() - printed.find('.') - 1);
    EXPECT_NEAR(ChiSquareQuantile(0.025, d), std::stod(printed), 0.5 * std::pow(10.0, -decimals)) << d;
  }
}

TEST(ChiSquare, BeyondFortyThreeDegreesTheTrueIntervalLiesInsideTheTables) {
  // Reports written before the exact bounds took the row of 30 for any
  // larger DOF: 0.748 and 1.208 on sigma0, the upper one from the 95 % point.
  // The true 97.5 % bound falls below it at 44 degrees of freedom (1.2103272
  // at 43, 1.2079421 at 44).
  EXPECT_NEAR(SigmaZeroInterval(43)->high, 1.2103272, 1e-7);
  EXPECT_NEAR(SigmaZeroInterval(44)->high, 1.2079421, 1e-7);
  for (long long dof = 31; dof <= 43; ++dof) EXPECT_GT(SigmaZeroInterval(dof)->high, 1.208) << dof;
  for (const long long dof : {44LL, 78LL, 200LL, 3000LL, 29697LL}) {
    const auto interval = SigmaZeroInterval(dof);
    ASSERT_TRUE(interval.has_value());
    EXPECT_GT(interval->low, 0.748) << dof;
    EXPECT_LT(interval->high, 1.208) << dof;
    EXPECT_LT(interval->low, 1.0);
    EXPECT_GT(interval->high, 1.0);
  }
}

TEST(ChiSquare, RegularizedGammaAgreesWithClosedForms) {
  for (const double x : {0.001, 0.3, 1.0, 2.5, 7.0, 30.0}) {
    EXPECT_NEAR(RegularizedGammaP(1.0, x), 1.0 - std::exp(-x), 1e-14) << x;          // 2 DOF
    EXPECT_NEAR(RegularizedGammaP(0.5, x), std::erf(std::sqrt(x)), 1e-14) << x;      // 1 DOF
  }
  EXPECT_EQ(RegularizedGammaP(3.0, 0.0), 0.0);
}

TEST(ChiSquare, QuantileInvertsTheDistributionOverTheWholeRange) {
  for (const double dof : {1.0, 7.0, 64.0, 999.0, 250000.0}) {
    for (const double p : {0.001, 0.025, 0.5, 0.975, 0.999}) {
      const double q = ChiSquareQuantile(p, dof);
      EXPECT_TRUE(std::isfinite(q));
      EXPECT_NEAR(RegularizedGammaP(dof / 2.0, q / 2.0), p, 1e-11) << dof << " " << p;
    }
  }
}

}  // namespace
}  // namespace korval
