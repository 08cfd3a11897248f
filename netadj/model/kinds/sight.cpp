/*
 * Builds the line from an instrument point to a target point at the current positions, each point
 * being its mark raised along that station's normal, and turns the line into north, east, up at
 * the instrument. Azimuth, zenith, length and their gradients by the target point all read that
 * one SightLine, and SightEquations places a gradient in a two-station row with the sight's
 * weight. AzimuthBetween and PointOfSight start from bare coordinates and form the geodetic
 * position and frame themselves.
 */
#include "netadj/model/kinds/sight.hpp"

#include <cmath>

#include "geodesy/local_frame.hpp"
#include "geodesy/units.hpp"

namespace korval::netadj {

namespace {

// Moves a point by `height` metres along `up`; a negative height lowers it.
geodesy::Cartesian Raised(const geodesy::Cartesian& mark, const geodesy::Cartesian& up, double height) {
  return {mark.x + height * up.x, mark.y + height * up.y, mark.z + height * up.z};
}

// The row vector `local` (by north, east, up) turned into Earth-centred axes.
std::array<double, 3> ToEarthCentred(const std::array<double, 3>& local, const Matrix3& turn) {
  // Row vector times the turn: with the turn's rows north, east and up, this takes a local vector
  // back into Earth-centred axes.
  std::array<double, 3> g{};
  for (size_t j = 0; j < 3; ++j) {
    for (size_t i = 0; i < 3; ++i) g[j] += local[i] * turn[i][j];
  }
  return g;
}

}  // namespace

SightLine LineOf(int from, double hi, int to, double ht, const Geometry& at) {
  const auto f = static_cast<size_t>(from);
  const auto t = static_cast<size_t>(to);
  const geodesy::Cartesian instrument = Raised(at.positions[f], at.UpOf(from), hi);
  const geodesy::Cartesian target = Raised(at.positions[t], at.UpOf(to), ht);
  SightLine line;
  line.delta = {target.x - instrument.x, target.y - instrument.y, target.z - instrument.z};
  line.turn = at.FrameOf(from);
  const std::array<double, 3> d = {line.delta.x, line.delta.y, line.delta.z};
  for (size_t i = 0; i < 3; ++i) {
    line.local[i] = line.turn[i][0] * d[0] + line.turn[i][1] * d[1] + line.turn[i][2] * d[2];
  }
  line.horizontal = std::hypot(line.local[0], line.local[1]);
  line.slope = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  return line;
}

double AzimuthOf(const SightLine& line) { return FullCircle(std::atan2(line.local[1], line.local[0])); }

double ZenithOf(const SightLine& line) { return std::atan2(line.horizontal, line.local[2]); }

std::array<double, 3> AzimuthGradient(const SightLine& line) {
  const double h2 = line.horizontal * line.horizontal;
  // A vertical line has no azimuth: its gradient is zero rather than a division by zero.
  if (!(h2 > 0)) return {};
  return ToEarthCentred({-line.local[1] / h2, line.local[0] / h2, 0.0}, line.turn);
}

std::array<double, 3> LengthGradient(const SightLine& line) {
  if (!(line.slope > 0)) return {};
  return {line.delta.x / line.slope, line.delta.y / line.slope, line.delta.z / line.slope};
}

std::array<double, 3> ZenithGradient(const SightLine& line) {
  const double s2 = line.slope * line.slope;
  // A vertical or zero-length line gives a zero gradient.
  if (!(line.horizontal > 0) || !(s2 > 0)) return {};
  // k is u / (h s^2), the factor shared by the north and east derivatives of atan2(h, u).
  const double k = line.local[2] / (line.horizontal * s2);
  return ToEarthCentred({line.local[0] * k, line.local[1] * k, -line.horizontal / s2}, line.turn);
}

double AngleDifference(double angle) {
  // std::remainder gives [-pi, pi], and -pi is moved to pi; e.g. 350 degrees becomes -10 degrees.
  double a = std::remainder(angle, 2.0 * geodesy::kPi);
  if (a <= -geodesy::kPi) a += 2.0 * geodesy::kPi;
  return a;
}

double FullCircle(double angle) {
  double a = std::fmod(angle, 2.0 * geodesy::kPi);
  if (a < 0) a += 2.0 * geodesy::kPi;
  // Catches a tiny negative that rounds to 2 pi once 2 pi is added.
  if (a >= 2.0 * geodesy::kPi) a = 0.0;
  return a;
}

Equations SightEquations(const Sight& sight, const std::array<double, 3>& gradient, double misclosure) {
  Equations e;
  e.rows = 1;
  e.station_count = 2;
  e.stations = {sight.from, sight.to, 0};
  for (size_t axis = 0; axis < 3; ++axis) {
    // Moving the instrument point moves the line opposite to the target point, so the instrument's
    // columns take the negative gradient.
    e.design[0][axis] = -gradient[axis];
    e.design[0][3 + axis] = gradient[axis];
  }
  e.misclosure[0] = misclosure;
  e.weight[0][0] = sight.weight;
  e.covariance[0][0] = VarianceOf(sight.weight);
  return e;
}

double AzimuthBetween(const geodesy::Cartesian& from, double hi, const geodesy::Cartesian& to, double ht,
                      geodesy::Datum datum) {
  const std::array<geodesy::Cartesian, 2> positions = {from, to};
  std::array<geodesy::Geodetic, 2> geodetic{};
  std::array<Matrix3, 2> frames{};
  for (size_t k = 0; k < 2; ++k) {
    geodetic[k] = geodesy::CartesianToGeodetic(positions[k].x, positions[k].y, positions[k].z, datum);
    frames[k] = geodesy::LocalFrameRotation(geodetic[k].latitude, geodetic[k].longitude);
  }
  // Stations 0 and 1 index the two local arrays, which this call's Geometry spans.
  return AzimuthOf(LineOf(0, hi, 1, ht,
                          Geometry{.positions = positions, .geodetic = geodetic, .frames = frames, .extras = {}, .datum = datum}));
}

geodesy::Cartesian PointOfSight(const geodesy::Cartesian& from, double hi, double azimuth, double slope, double zenith,
                                double refraction, double ht, geodesy::Datum datum) {
  const geodesy::Geodetic at = geodesy::CartesianToGeodetic(from.x, from.y, from.z, datum);
  const Matrix3 turn = geodesy::LocalFrameRotation(at.latitude, at.longitude);
  const geodesy::Cartesian instrument = Raised(from, geodesy::UpAt(at), hi);
  // The observed zenith plus k S / (2R) gives the geometric zenith, reversing the bend that
  // ZenithAngle subtracts.
  const double geometric = zenith + refraction * slope / (2.0 * kRefractionEarthRadius);
  const double horizontal = slope * std::sin(geometric);
  const std::array<double, 3> local = {horizontal * std::cos(azimuth), horizontal * std::sin(azimuth),
                                       slope * std::cos(geometric)};
  const std::array<double, 3> d = ToEarthCentred(local, turn);
  const geodesy::Cartesian target = {instrument.x + d[0], instrument.y + d[1], instrument.z + d[2]};
  const geodesy::Geodetic target_position = geodesy::CartesianToGeodetic(target.x, target.y, target.z, datum);
  // The mark lies ht below the target point along the normal at the target, not along the normal
  // at the instrument.
  return Raised(target, geodesy::UpAt(target_position), -ht);
}

}  // namespace korval::netadj
