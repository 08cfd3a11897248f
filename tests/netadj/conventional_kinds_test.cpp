// The kinds of observation of a total station, a level and a GNSS receiver,
// against the independent 3-D model of sight_reference.hpp: each kind's
// misclosure and design rows at many geometries, and whole adjustments of a
// network of every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "netadj/error_ellipses.hpp"
#include "netadj/kinds.hpp"
#include "netadj/observation_list.hpp"
#include "netadj/solver.hpp"
#include "tests/netadj/sight_reference.hpp"

namespace korval::netadj {
namespace {

using namespace sight_test;

constexpr double kRadiansPerSecond = pi / 648000.0;
constexpr double Radians(double degrees) { return degrees * pi / 180.0; }

// Where an instrument stands and how long its sights are.
struct Site {
  const char* name;
  double latitude, longitude;  // degrees, east positive
  double height;               // metres
  double length;               // horizontal length of the fore sight, metres
};
constexpr Site kSites[] = {
    {"Colorado, short sights", 40.5, -105.1, 1600, 35},  {"Colorado, long sights", 40.5, -105.1, 1600, 4200},
    {"New South Wales, short", -33.9, 151.2, 40, 35},     {"New South Wales, long", -33.9, 151.2, 40, 4200},
    {"across Greenwich", 51.48, 0.004, 45, 600},          {"Rio de Janeiro", -22.9, -43.2, 20, 1500},
    {"Iceland", 64.1, -21.9, 50, 900},
};

// Every kind at every site: the instrument at station 0, the fore target 1
// (north-east, above it), the back target 2 (north-west, below it), heights
// of instrument and target on every sight; each observation off its true
// value by 5" or 12 mm. The misclosure is observed less the value of the
// model; each design entry is the model's derivative by central differences,
// with the marks' frames held where the equations are formed (the kinds take
// them as fixed within a step); relative to the largest entry of its row.
TEST(ConventionalKindsTest, MisclosuresAndDesignRowsOfEveryKindAgreeWithTheModel) {
  for (const Site& site : kSites) {
    SCOPED_TRACE(site.name);
    const Place a{Radians(site.latitude), Radians(site.longitude), site.height};
    const Frame f = FrameAt(a);
    const auto toward = [&](double azimuth, double horizontal, double rise) {
      return EarthCentred(a) + horizontal * std::cos(Radians(azimuth)) * f.north +
             horizontal * std::sin(Radians(azimuth)) * f.east + rise * f.up;
    };
    const double l = site.length;
    const State truth{{EarthCentred(a), toward(57, l, 0.04 * l), toward(301, 0.7 * l, -0.02 * l)}, {0.7}};
    const std::vector<Frame> frames = FramesOf(truth);
    const double hi = 1.552, ht = 1.8, ht_back = 1.65;
    const Vec3 known = truth.x[0] + Vec3{0.011, -0.023, 0.031};

    // The model's rows, observed off their true values.
    const auto observed = [&](Row r) {
      r.observed = ExactObservation(r, truth) + (r.kind == Kind::kHeld || r.kind == Kind::kHeldLocal ? 0
                                                 : r.Angular()                                          ? 5 * kRadiansPerSecond
                                                                                                        : 0.012);
      return r;
    };
    const Row direction = observed({.kind = Kind::kDirection, .to = 1, .hi = hi, .ht = ht});
    const Row distance = observed({.kind = Kind::kDistance, .to = 1, .hi = hi, .ht = ht});
    const Row zenith = observed({.kind = Kind::kZenith, .to = 1, .hi = hi, .ht = ht, .refraction = 0.13});
    const Row angle = observed({.kind = Kind::kAngle, .to = 1, .back = 2, .hi = hi, .ht = ht, .ht_back = ht_back});
    const Row azimuth = observed({.kind = Kind::kAzimuth, .to = 1});
    const Row level = observed({.kind = Kind::kLevel, .to = 2, .geoid_rise = 0.137});
    std::vector<Row> vector, held, held_local;
    for (int axis = 0; axis < 3; ++axis) {
      vector.push_back(observed({.kind = Kind::kVector, .to = 1, .axis = axis}));
      held.push_back(observed({.kind = Kind::kHeld, .axis = axis, .known = known}));
      held_local.push_back(observed({.kind = Kind::kHeldLocal, .axis = axis, .known = known}));
    }

    // The same observations as the program holds them: control at station 0
    // and a vector to 1 (held in X, Y, Z without conventional observations,
    // in north, east, up with them), and one of each conventional kind.
    Network network;
    network.stations.resize(3);
    network.control.push_back({0, known[0], known[1], known[2], 1e4, 1e4, 1e4});
    network.vectors.push_back({0, 1, vector[0].observed, vector[1].observed, vector[2].observed, 1e4, 1e4, 1e4, {}});
    const std::vector<Observation> earth_centred = ObservationsOf(network, Constraint::kAllControl, geodesy::kNad83);
    const auto sight = [](const Row& r) { return Sight{r.at, r.to, r.hi, r.ht, r.observed, 1.0, false, 0}; };
    network.sets.push_back({0, 0, 0.7});
    network.conventional = {Direction{sight(direction), 0},
                            SlopeDistance{sight(distance)},
                            ZenithAngle{sight(zenith), zenith.refraction},
                            HorizontalAngle{sight(angle), angle.back, angle.ht_back},
                            Azimuth{sight(azimuth)},
                            HeightDifference{sight(level), 500, level.geoid_rise}};
    const std::vector<Observation> local = ObservationsOf(network, Constraint::kAllControl, geodesy::kNad83);
    ASSERT_EQ(local.size(), 8u);
    const std::vector<std::pair<Observation, std::vector<Row>>> cases = {
        {earth_centred[0], held}, {local[0], held_local}, {local[1], vector},    {local[2], {direction}},
        {local[3], {distance}},   {local[4], {zenith}},   {local[5], {angle}},   {local[6], {azimuth}},
        {local[7], {level}}};

    solver_steps::StepGeometry geometry;
    geometry.positions = {{truth.x[0][0], truth.x[0][1], truth.x[0][2]},
                          {truth.x[1][0], truth.x[1][1], truth.x[1][2]},
                          {truth.x[2][0], truth.x[2][1], truth.x[2][2]}};
    geometry.extras = truth.orientation;
    geometry.Refresh(true);
    for (const auto& [observation, rows] : cases) {
      SCOPED_TRACE(std::visit([](const auto& kind) { return std::string(kind.kText.plural); }, observation));
      const Equations e = EquationsOf(observation, geometry.View());
      ASSERT_EQ(e.rows, static_cast<int>(rows.size()));
      for (size_t r = 0; r < rows.size(); ++r) {
        const double tolerance = rows[r].Angular() ? 1e-11 : 1e-7;
        EXPECT_NEAR(e.misclosure[r], -ResidualOf(rows[r], truth), tolerance) << "row " << r;
        std::vector<double> expected;
        for (int k = 0; k < e.station_count; ++k) {
          for (size_t axis = 0; axis < 3; ++axis) {
            const size_t unknown = 3 * static_cast<size_t>(e.stations[static_cast<size_t>(k)]) + axis;
            expected.push_back(NumericDerivative(rows[r], truth, unknown, 1.0 / 16, &frames));
          }
        }
        for (int k = 0; k < e.extra_count; ++k) {
          const size_t unknown = 3 * truth.x.size() + static_cast<size_t>(e.extras[static_cast<size_t>(k)]);
          expected.push_back(NumericDerivative(rows[r], truth, unknown, 1.0 / 16, &frames));
        }
        ASSERT_EQ(expected.size(), static_cast<size_t>(e.Columns()));
        double largest = 0;
        for (const double d : expected) largest = std::max(largest, std::fabs(d));
        for (size_t c = 0; c < expected.size(); ++c) {
          EXPECT_NEAR(e.design[r][c], expected[c], 1e-6 * largest) << "row " << r << " column " << c;
        }
      }
    }
    // A vector's residuals are shown in north, east, up at its from-station.
    const Equations v = EquationsOf(local[1], geometry.View());
    ASSERT_TRUE(v.turned);
    for (size_t c = 0; c < 3; ++c) {
      EXPECT_NEAR(v.turn[0][c], frames[0].north[c], 1e-12);
      EXPECT_NEAR(v.turn[1][c], frames[0].east[c], 1e-12);
      EXPECT_NEAR(v.turn[2][c], frames[0].up[c], 1e-12);
    }
  }
}

}  // namespace
}  // namespace korval::netadj
