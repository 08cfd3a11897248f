// A network of total-station, level and GNSS work laid out in metres east,
// north and up of a centre, its observations computed from the true
// positions by the independent model of sight_reference.hpp: the tables of
// the program (Network) and the model's rows of the same observations, for
// the tests of the starting positions and of the solver.
#pragma once

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "geodesy/ellipsoid.hpp"
#include "netadj/model/network.hpp"
#include "tests/netadj/sight_reference.hpp"

namespace korval::netadj::plot {

using sight_test::Kind;
using sight_test::Row;
using sight_test::Vec3;
using sight_test::operator+;
using sight_test::operator-;
using sight_test::operator*;

inline constexpr double kSecond = sight_test::pi / 648000.0;
inline constexpr double kDirectionSigma = 2 * kSecond, kAngleSigma = 3 * kSecond, kZenithSigma = 5 * kSecond;
inline constexpr double kDistanceSigma = 0.003, kLevelSigma = 0.002, kVectorSigma = 0.005;

class Plot {
 public:
  explicit Plot(double latitude = 45.9, double longitude = -66.6, double height = 40)
      : centre_{latitude * sight_test::pi / 180, longitude * sight_test::pi / 180, height},
        frame_(sight_test::FrameAt(centre_)) {}

  // A station east, north and up of the centre (metres).
  int Station(const std::string& name, double east, double north, double up) {
    netadj::Station station;
    station.name = name;
    station.name.resize(8, ' ');
    network.stations.push_back(station);
    truth.x.push_back(sight_test::EarthCentred(centre_) + east * frame_.east + north * frame_.north + up * frame_.up);
    return static_cast<int>(network.stations.size()) - 1;
  }

  // Its control record at the truth moved `east`, `north`, `up` metres,
  // held by `sigma` in each.
  void Control(int s, double sigma, double east = 0, double north = 0, double up = 0) {
    const Vec3 at = truth.x[static_cast<size_t>(s)] + east * frame_.east + north * frame_.north + up * frame_.up;
    ControlPoint c;
    c.station = s;
    c.cx = at[0];
    c.cy = at[1];
    c.cz = at[2];
    c.wx = c.wy = c.wz = WeightOf(sigma);
    network.control.push_back(c);
    for (int axis = 0; axis < 3; ++axis) {
      Row r{.kind = Kind::kHeldLocal, .at = s, .axis = axis, .known = at};
      r.observed = sight_test::ExactObservation(r, truth);
      r.sigma = sigma;
      rows.push_back(r);
    }
  }

  int Set(int at) {
    network.sets.push_back({at, NextLine(), true});
    truth.orientation.push_back(0.4 + 1.3 * static_cast<double>(truth.orientation.size()));
    return static_cast<int>(network.sets.size()) - 1;
  }

  void Direction(int set, int to, double blunder = 0) {
    const int at = network.sets[static_cast<size_t>(set)].at;
    const Row r = Observe({.kind = Kind::kDirection, .at = at, .to = to, .set = set, .hi = 1.5, .ht = 1.6}, kDirectionSigma,
                          blunder);
    network.conventional.emplace_back(netadj::Direction{SightOf(r), set});
  }
  void Distance(int from, int to, double blunder = 0) {
    const Row r = Observe({.kind = Kind::kDistance, .at = from, .to = to, .hi = 1.5, .ht = 1.6}, kDistanceSigma, blunder);
    network.conventional.emplace_back(SlopeDistance{SightOf(r)});
  }
  void Zenith(int from, int to) {
    const Row r = Observe({.kind = Kind::kZenith, .at = from, .to = to, .hi = 1.5, .ht = 1.6}, kZenithSigma, 0);
    network.conventional.emplace_back(ZenithAngle{SightOf(r), 0.0});
  }
  // A direction with its slope distance and zenith angle (a DM record).
  void Shot(int set, int to) {
    Direction(set, to);
    const int at = network.sets[static_cast<size_t>(set)].at;
    Distance(at, to);
    Zenith(at, to);
  }
  void Angle(int at, int back, int fore) {
    const Row r = Observe(
        {.kind = Kind::kAngle, .at = at, .to = fore, .back = back, .hi = 1.5, .ht = 1.6, .ht_back = 1.6}, kAngleSigma, 0);
    network.conventional.emplace_back(HorizontalAngle{SightOf(r), back, 1.6});
  }
  void Azimuth(int from, int to) {
    const Row r = Observe({.kind = Kind::kAzimuth, .at = from, .to = to}, kDirectionSigma, 0);
    network.conventional.emplace_back(netadj::Azimuth{SightOf(r)});
  }
  void Level(int from, int to) {
    const Row r = Observe({.kind = Kind::kLevel, .at = from, .to = to}, kLevelSigma, 0);
    network.conventional.emplace_back(HeightDifference{SightOf(r), 500.0, 0.0});
  }
  void Vector(int from, int to) {
    netadj::Vector v;
    v.from = from;
    v.to = to;
    const Vec3 d = truth.x[static_cast<size_t>(to)] - truth.x[static_cast<size_t>(from)];
    v.dx = d[0];
    v.dy = d[1];
    v.dz = d[2];
    v.wx = v.wy = v.wz = WeightOf(kVectorSigma);
    v.line = NextLine();
    network.vectors.push_back(v);
    for (int axis = 0; axis < 3; ++axis) {
      rows.push_back({.kind = Kind::kVector, .at = from, .to = to, .axis = axis, .observed = d[static_cast<size_t>(axis)],
                      .sigma = kVectorSigma});
    }
  }

  // The largest distance of `positions` from the truth, metres.
  double LargestOffset(const std::vector<geodesy::Cartesian>& positions) const {
    double largest = 0;
    for (size_t s = 0; s < positions.size(); ++s) largest = std::max(largest, OffsetOf(positions, s));
    return largest;
  }
  double OffsetOf(const std::vector<geodesy::Cartesian>& positions, size_t s) const {
    const geodesy::Cartesian& p = positions[s];
    return sight_test::Norm(Vec3{p.x, p.y, p.z} - truth.x[s]);
  }

  Network network;
  sight_test::State truth;
  std::vector<Row> rows;

 private:
  int NextLine() { return ++line_; }
  Row Observe(Row r, double sigma, double blunder) {
    r.observed = sight_test::ValueOf(r, truth) + blunder;
    r.sigma = sigma;
    line_of_row_ = NextLine();
    rows.push_back(r);
    return r;
  }
  netadj::Sight SightOf(const Row& r) const {
    return netadj::Sight{r.at, r.to, r.hi, r.ht, r.observed, WeightOf(r.sigma), false, line_of_row_};
  }

  sight_test::Place centre_;
  sight_test::Frame frame_;
  int line_ = 0;
  int line_of_row_ = 0;
};

// The band of the station numbering as it stands: the largest span of any
// pair an observation links.
inline int StationBandOf(const Network& network) {
  int band = 0;
  for (const StationPair& p : LinksOf(network)) band = std::max(band, std::abs(p.from - p.to));
  return band;
}

}  // namespace korval::netadj::plot
