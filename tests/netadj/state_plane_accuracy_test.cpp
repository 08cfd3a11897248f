// The grid coordinates, scale factors and convergences of all 121 zones on
// both datums, from the zone files delivered in data/, and of UTM zones of both
// hemispheres, against PROJ.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "common/record_file.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/run/state_plane.hpp"
#include "netadj/state_plane/universal_transverse_mercator.hpp"
#include "netadj/state_plane/zone_constants.hpp"
#include "tests/geodesy/csv.hpp"

namespace korval::netadj {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kArcSecondsPerRadian = 648000.0 / 3.14159265358979323846;
// Defined for the offshore band, and serving the whole state as well.
constexpr int kLouisianaOffshore = 73;

ZoneConstants DeliveredZone(Datum datum, int zone) {
  const std::string name(ZoneConstantFile(datum));
  auto file = RecordFile::Open(std::filesystem::path(KORVAL_SOURCE_DIR) / "data" / name, OpenMode::kExisting);
  EXPECT_TRUE(file) << name;
  if (!file) return Nad83TransverseMercatorZone{};
  const auto record = ReadZoneRecord(*file, datum, zone);
  EXPECT_TRUE(record) << name << " zone " << zone;
  if (!record) return Nad83TransverseMercatorZone{};
  const auto constants = MakeZoneConstants(datum, zone, *record);
  EXPECT_TRUE(constants) << name << " zone " << zone;
  return constants ? *constants : ZoneConstants{Nad83TransverseMercatorZone{}};
}

struct Departures {
  double x = 0, y = 0, scale = 0, convergence = 0;
  int points = 0;
  void Take(double dx, double dy, double dk, double dg) {
    x = std::max(x, std::fabs(dx));
    y = std::max(y, std::fabs(dy));
    scale = std::max(scale, std::fabs(dk));
    convergence = std::max(convergence, std::fabs(dg));
    ++points;
  }
};

// Points over each zone's area of use (corners, edge middles, centre, a line
// along the central meridian; Alaska zone 10 across the 180th meridian), and
// for Louisiana Offshore over its offshore band as well as the onshore state.
// Required: NAD 83 within 1 mm, NAD 27 within 0.01 ft, scale within 3e-7,
// convergence within 0.1 arc-second.
TEST(StatePlaneAccuracy, EveryZoneOnBothDatumsAgreesWithProj) {
  constexpr size_t kPointsPerArea = 18;
  const auto rows = testing::ReadNumberTable("netadj/fixtures/state_plane_proj.csv");
  std::map<std::pair<int, int>, size_t> points;
  for (const auto& r : rows) ++points[{static_cast<int>(r[0]), static_cast<int>(r[1])}];
  ASSERT_EQ(points.size(), 2u * 121u);
  for (const auto& [zone, count] : points) {
    const size_t areas = zone.second == kLouisianaOffshore ? 2 : 1;
    EXPECT_EQ(count, areas * kPointsPerArea) << "datum " << zone.first << " zone " << zone.second;
  }
  std::map<std::string, Departures> worst;
  Departures offshore;
  std::map<std::pair<int, int>, ZoneConstants> zones;
  for (const auto& r : rows) {
    const int code = static_cast<int>(r[0]);  // the datum code: 1 NAD 27, 2 NAD 83
    const Datum datum = code == 1 ? Datum::kNad27 : Datum::kNad83;
    const int pick = static_cast<int>(r[1]);
    auto found = zones.find({code, pick});
    if (found == zones.end()) found = zones.emplace(std::make_pair(code, pick), DeliveredZone(datum, pick)).first;
    const GridPosition grid = Project(found->second, r[2] * kDegree, r[3] * kDegree);
    const bool nad27 = datum == Datum::kNad27;
    const double linear = nad27 ? 0.01 : 0.001;
    const double dx = grid.x - r[4], dy = grid.y - r[5], dk = grid.scale - r[6];
    const double dg = grid.convergence * kArcSecondsPerRadian - r[7];
    const std::string where = "datum " + std::to_string(code) + " zone " + std::to_string(pick) + " at " +
                              std::to_string(r[2]) + " N " + std::to_string(r[3]) + " W";
    EXPECT_NEAR(dx, 0.0, linear) << where;
    EXPECT_NEAR(dy, 0.0, linear) << where;
    EXPECT_NEAR(dk, 0.0, 3e-7) << where;
    EXPECT_NEAR(dg, 0.0, 0.1) << where;
    const std::string kind = std::string(nad27 ? "NAD 27 " : "NAD 83 ") +
                             (IsTransverseMercatorZone(pick) ? "transverse Mercator" : "Lambert");
    worst[kind].Take(dx, dy, dk, dg);
    if (nad27 && pick == kLouisianaOffshore) offshore.Take(dx, dy, dk, dg);
  }
  std::printf("NAD 27 Louisiana Offshore     %4d points: X %.4f Y %.4f ft\n", offshore.points, offshore.x,
              offshore.y);
  for (const auto& [kind, d] : worst) {
    std::printf("%-28s %4d points: X %.4f Y %.4f %s, scale %.1e, convergence %.3f\"\n", kind.c_str(), d.points, d.x,
                d.y, kind.starts_with("NAD 27") ? "ft" : "m", d.scale, d.convergence);
  }
}

}  // namespace
}  // namespace korval::netadj

namespace korval::netadj {
namespace {

// UTM zones 1 N, 21 S, 33 N and 60 S on GRS 80 (NAD 83) and Clarke 1866
// (NAD 27), on the central meridian and up to 4 degrees off it, from the
// equator to 75 degrees: within 1 mm of PROJ, the scale within 1e-8 and the
// convergence within 0.01 arc-second.
TEST(UtmAccuracy, ZonesOfBothHemispheresAgreeWithProj) {
  const auto rows = testing::ReadNumberTable("netadj/fixtures/utm_proj.csv");
  ASSERT_EQ(rows.size(), 200u);
  for (const auto& r : rows) {
    const Datum datum = r[0] == 1 ? Datum::kNad27 : Datum::kNad83;
    const int pick = static_cast<int>(r[1]);
    const std::optional<UtmZone> zone = MakeUtmZone(datum, pick);
    ASSERT_TRUE(zone) << pick;
    const GridPosition grid = UniversalTransverseMercator(*zone, r[2] * kDegree, r[3] * kDegree);
    const std::string where = "pick " + std::to_string(pick) + " at " + std::to_string(r[2]) + " " +
                              std::to_string(r[3]) + " W";
    EXPECT_NEAR(grid.x, r[4], 0.001) << where;
    EXPECT_NEAR(grid.y, r[5], 0.001) << where;
    EXPECT_NEAR(grid.scale, r[6], 1e-8) << where;
    EXPECT_NEAR(grid.convergence * kArcSecondsPerRadian, r[7], 0.01) << where;
    // Points 4 degrees off lie in the next zone.
    const double off_meridian = std::remainder(r[3] * kDegree - zone->central_meridian, 2.0 * 3.14159265358979323846);
    if (std::fabs(off_meridian) < 3.0 * kDegree) {
      EXPECT_EQ(UtmPickOf(r[2] * kDegree, r[3] * kDegree), pick) << where;
    }
  }
  EXPECT_FALSE(MakeUtmZone(Datum::kNad83, 200));
  EXPECT_FALSE(MakeUtmZone(Datum::kNad83, 261));
  EXPECT_FALSE(MakeUtmZone(Datum::kNad83, 361));
}

}  // namespace
}  // namespace korval::netadj
