/*
 * Works out the figures of one adjustment pass from the network's tables. EvaluatePass builds the
 * adjusted geometry and walks the pass's single observation list. From each observation it takes
 * the residuals and the weighted square v^T P v. It then derives the degrees of freedom, sigma0,
 * the chi-square test and the 95 % multiplier in that order, because each one feeds the next.
 * EstimateStation turns a station's standard errors, or its whole cofactor block, into 95 % north,
 * east and height lengths.
 */
#include "netadj/analysis/statistics.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/chi_square.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/inverse.hpp"
#include "netadj/model/observation_list.hpp"

namespace korval::netadj {

namespace {

using geodesy::kArcSecondsPerHalfTurn;
using geodesy::kPi;

// The 95 % F statistic multiplier: each row holds from its degrees of freedom
// up to the next row's; the last row for every larger number. The values are
// sqrt(2 F(2, n)) at 95 %, the multiplier of a two-dimensional (horizontal)
// error. The adjustment's rules apply the same multiplier to the heights
// and the report says so ("ALL COOR. STAN. ERRORS ARE AT 95% CONFIDENCE"); a
// height alone would take the smaller t multiplier, but the 95 % figures of
// the report and of ELLIPSE.VEC stay as they always were.
struct MultiplierRow {
  int from_dof;
  double multiplier;
};

// FMultiplier searches this table from its end, so from_dof must rise from row to row. For
// example, 13 degrees of freedom take the row that starts at 12.
constexpr std::array<MultiplierRow, 24> kMultiplierTable = {{
    {1, 20.0},   {2, 6.16},   {3, 4.37},   {4, 3.73},  {5, 3.40},  {6, 3.21},  {7, 3.10},   {8, 2.99},
    {9, 2.93},   {10, 2.86},  {11, 2.83},  {12, 2.77}, {14, 2.71}, {18, 2.64}, {26, 2.58},  {36, 2.55},
    {46, 2.52},  {60, 2.51},  {75, 2.50},  {90, 2.49}, {120, 2.48}, {150, 2.47}, {180, 2.46}, {210, 2.45},
}};

double Square(double value) { return value * value; }

}  // namespace

double SnoopingNumber(double residual_size, double error_estimate) {
  // A zero or negative size or estimate gives 0, so a vector with no error estimate is never
  // snooped.
  if (error_estimate > 0 && residual_size > 0) return residual_size / error_estimate;
  return 0.0;
}

bool IsSnooped(double snooping_number) { return snooping_number >= kSnoopingLimit; }

double PartsPerMillion(double residual_size, double length) {
  // A vector of zero observed length has no proportional error to show.
  if (length > 0) return residual_size / length * 1.0e6;
  return 0.0;
}

solver_steps::StepGeometry AdjustedGeometry(const Network& network, geodesy::Datum datum,
                                            solver_steps::LocalFrames frames_needed) {
  solver_steps::StepGeometry geometry;
  geometry.datum = datum;
  geometry.positions.reserve(network.stations.size());
  // Positions are pushed in station order, so a station's index also indexes geometry.positions.
  for (const Station& s : network.stations) geometry.positions.push_back({s.x, s.y, s.z});
  // A set whose orientation was never found stands at 0.
  geometry.extras = network.orientations;
  // resize pads the sets that have no orientation and drops any entries beyond the number of sets.
  geometry.extras.resize(network.sets.size(), 0.0);
  // Refresh must run after the positions and extras are filled, because the latitudes and frames
  // are derived from them.
  geometry.Refresh(frames_needed);
  return geometry;
}

namespace {

// The description of a vector's residual `r` (adjusted minus observed).
VectorResidual DescribeVectorResidual(const Network& network, const Vector& vector, const std::array<double, 3>& rv,
                                      geodesy::Datum datum) {
  const Station& from = network.stations[static_cast<size_t>(vector.from)];
  const Station& to = network.stations[static_cast<size_t>(vector.to)];
  // These are the components of the adjusted vector, from the adjusted station coordinates.
  const double ax = to.x - from.x;
  const double ay = to.y - from.y;
  const double az = to.z - from.z;

  VectorResidual r;
  r.rx = rv[0];
  r.ry = rv[1];
  r.rz = rv[2];
  const double size = std::sqrt(Square(r.rx) + Square(r.ry) + Square(r.rz));
  r.observed_length = std::sqrt(Square(vector.dx) + Square(vector.dy) + Square(vector.dz));
  const double adjusted_length = std::sqrt(Square(ax) + Square(ay) + Square(az));

  // The residual laid off from the adjusted from-station: its rise above the
  // station is the vertical part, the rest is horizontal.
  const double station_height = geodesy::CartesianToGeodetic(from.x, from.y, from.z, datum).height;
  const double point_height =
      geodesy::CartesianToGeodetic(from.x + r.rx, from.y + r.ry, from.z + r.rz, datum).height;
  r.vertical = point_height - station_height;
  // If the vertical part reaches the whole size, the horizontal part is 0 rather than the root of
  // a negative. For example, size 0.03 and vertical 0.018 give 0.024.
  const double horizontal = std::fabs(r.vertical) < size ? std::sqrt(Square(size) - Square(r.vertical)) : 0.0;

  // The three component variances from the current weights are added into one 3-D estimate.
  r.error_estimate = std::sqrt(VarianceOf(vector.wx) + VarianceOf(vector.wy) + VarianceOf(vector.wz));
  r.snooping = SnoopingNumber(size, r.error_estimate);
  r.flagged = IsSnooped(r.snooping);
  r.ppm = PartsPerMillion(size, r.observed_length);

  // An adjusted vector shorter than observed shows its residuals negative.
  const double sign = r.observed_length > adjusted_length ? -1.0 : 1.0;
  r.horizontal = sign * horizontal;
  r.three_d = sign * size;
  return r;
}

}  // namespace

VectorResidual ComputeVectorResidual(const Network& network, const Vector& vector, const Geometry& at,
                                     geodesy::Datum datum) {
  // The index 0 here feeds only the equations of this one vector.
  return DescribeVectorResidual(network, vector, Residuals(EquationsOf(GnssVector{vector, 0}, at)), datum);
}

NetworkPrecision SummariseResiduals(const std::vector<VectorResidual>& residuals) {
  NetworkPrecision p;
  // With no vectors the defaults stay, including largest_vector -1.
  if (residuals.empty()) return p;
  double sum_x = 0, sum_y = 0, sum_z = 0, sum_size = 0, sum_length = 0;
  // The strict comparison below keeps the first of equal residuals, and it leaves index 0 when
  // every residual is 0.
  p.largest_vector = 0;
  for (size_t m = 0; m < residuals.size(); ++m) {
    const VectorResidual& r = residuals[m];
    sum_x += Square(r.rx);
    sum_y += Square(r.ry);
    sum_z += Square(r.rz);
    sum_size += r.Size();
    sum_length += r.observed_length;
    if (r.Size() > p.largest_residual) {
      p.largest_residual = r.Size();
      p.largest_vector = static_cast<int>(m);
    }
  }
  const double count = static_cast<double>(residuals.size());
  p.rms_x = std::sqrt(sum_x / count);
  p.rms_y = std::sqrt(sum_y / count);
  p.rms_z = std::sqrt(sum_z / count);
  // This is a ratio of sums, not a mean of the vectors' ppm. For example, 0.05 m of residuals over
  // 10 000 m of observed length gives 5.
  p.ppm_precision = PartsPerMillion(sum_size, sum_length);
  return p;
}

// The result may be 0 or negative when the unknowns are not outnumbered.
int DegreesOfFreedom(int rows, int unknowns) { return rows - unknowns; }

int UnknownsOf(const Network& network) {
  return kAxes * static_cast<int>(network.stations.size()) + static_cast<int>(network.sets.size());
}

double UnitWeightError(double weighted_sum, int degrees_of_freedom) {
  if (degrees_of_freedom > 0) return std::sqrt(weighted_sum / degrees_of_freedom);
  // Without redundancy the sum is returned as it is, not as a root.
  return weighted_sum;
}

ChiSquareResult ChiSquareTest(double sigma0, int degrees_of_freedom) {
  // d is raised to 1, and sigma0^2 d equals the weighted sum whenever the degrees of freedom are
  // positive.
  const double d = std::max(degrees_of_freedom, 1);
  const double lower = ChiSquareQuantile(kSignificanceLevel / 2.0, d);
  const double upper = ChiSquareQuantile(1.0 - kSignificanceLevel / 2.0, d);
  const double chi = sigma0 * sigma0 * d;
  ChiSquareResult result;
  // A value exactly on a bound fails.
  result.passes = lower < chi && chi < upper;
  result.low = std::sqrt(lower / d);
  result.high = std::sqrt(upper / d);
  return result;
}

double FMultiplier(int degrees_of_freedom) {
  // Going from the largest from_dof downwards returns the first row not above the degrees of
  // freedom. Zero or negative degrees of freedom match no row.
  for (auto row = kMultiplierTable.rbegin(); row != kMultiplierTable.rend(); ++row) {
    if (degrees_of_freedom >= row->from_dof) return row->multiplier;
  }
  return kMultiplierWithoutRedundancy;
}

PassStatistics EvaluatePass(const Network& network, geodesy::Datum datum, Constraint constraint) {
  PassStatistics stats;
  const solver_steps::StepGeometry geometry = AdjustedGeometry(network, datum);
  const Geometry at = geometry.View();
  const std::vector<Observation> list = ObservationsOf(network, constraint, datum);
  stats.vectors.reserve(network.vectors.size());
  stats.conventional.reserve(network.conventional.size());
  if (constraint == Constraint::kAllControl) stats.control.reserve(network.control.size());
  double control_sum = 0, conventional_sum = 0;
  for (const Observation& o : list) {
    const Equations e = EquationsOf(o, at);
    if (const auto* vector = std::get_if<GnssVector>(&o)) {
      stats.vectors.push_back(DescribeVectorResidual(network, vector->vector, Residuals(e), datum));
      stats.vector_sum += WeightedSquare(e);
    } else if (std::holds_alternative<HeldPosition>(o)) {
      // The firm hold of a minimal constraint has no residual to judge.
      if (constraint != Constraint::kAllControl) continue;
      // Each error estimate comes from the weight's diagonal only, so correlations between the
      // axes are not shown.
      stats.control.push_back({e.misclosure[0], e.misclosure[1], e.misclosure[2], SigmaOf(e.weight[0][0]),
                               SigmaOf(e.weight[1][1]), SigmaOf(e.weight[2][2])});
      control_sum += WeightedSquare(e);
    } else {
      stats.conventional.push_back({Residuals(e)[0], SigmaOf(e.weight[0][0])});
      conventional_sum += WeightedSquare(e);
    }
  }
  stats.precision = SummariseResiduals(stats.vectors);
  stats.weighted_sum = stats.vector_sum + control_sum;
  // The conventional sum is added only when the network has conventional observations.
  if (!list.empty() && !network.conventional.empty()) stats.weighted_sum += conventional_sum;
  int rows = 0;
  // Rows are counted over every observation in the list, including the held positions of a minimal
  // constraint whose squares are skipped above.
  for (const Observation& o : list) rows += RowsOf(o);
  stats.degrees_of_freedom = DegreesOfFreedom(rows, UnknownsOf(network));
  stats.sigma0 = UnitWeightError(stats.weighted_sum, stats.degrees_of_freedom);
  stats.chi_square = ChiSquareTest(stats.sigma0, stats.degrees_of_freedom);
  stats.multiplier = FMultiplier(stats.degrees_of_freedom);
  return stats;
}

StationEstimate EstimateStation(const Station& station, double sigma0, double f, geodesy::Datum datum) {
  const geodesy::Geodetic origin = geodesy::CartesianToGeodetic(station.x, station.y, station.z, datum);

  // Displace the station by the multiplied standard error along each axis in
  // turn and collect the resulting changes of latitude, longitude and height.
  const double sx = station.sx * sigma0, sy = station.sy * sigma0, sz = station.sz * sigma0;
  const std::array<geodesy::Cartesian, 3> displaced = {{
      {station.x + f * sx, station.y, station.z},
      {station.x, station.y + f * sy, station.z},
      {station.x, station.y, station.z + f * sz},
  }};
  double sum_latitude = 0, sum_longitude = 0, sum_height = 0;  // arc-seconds^2, arc-seconds^2, metres^2
  for (const geodesy::Cartesian& point : displaced) {
    const geodesy::Geodetic moved = geodesy::CartesianToGeodetic(point.x, point.y, point.z, datum);
    // The changes of angle become arc-seconds, and the squares from the three displacements are
    // summed, so each error is a root sum of squares.
    sum_latitude += Square(std::fabs(moved.latitude - origin.latitude) / kPi * kArcSecondsPerHalfTurn);
    sum_longitude += Square(std::fabs(moved.longitude - origin.longitude) / kPi * kArcSecondsPerHalfTurn);
    sum_height += Square(moved.height - origin.height);
  }
  const double latitude_seconds = std::sqrt(sum_latitude);
  const double longitude_seconds = std::sqrt(sum_longitude);

  StationEstimate e;
  e.latitude = origin.latitude;
  e.longitude = origin.longitude;
  e.height = origin.height;
  // The inverse is taken at the absolute longitude, and the east offset is added before taking the
  // absolute value.
  const double longitude = std::fabs(origin.longitude);
  // The north error is the geodesic length of the latitude change along the station's meridian.
  e.north_error = geodesy::GeodeticInverse(origin.latitude, longitude,
                                           origin.latitude + kPi * latitude_seconds / kArcSecondsPerHalfTurn, longitude)
                      .distance;
  // The east error is the length of the longitude change along the station's parallel.
  e.east_error =
      geodesy::GeodeticInverse(origin.latitude, longitude, origin.latitude,
                               std::fabs(origin.longitude + kPi * longitude_seconds / kArcSecondsPerHalfTurn))
          .distance;
  e.height_error = std::sqrt(sum_height);
  return e;
}

StationEstimate EstimateStation(const Station& station, const Matrix3& cofactor, double sigma0, double f,
                                geodesy::Datum datum) {
  const geodesy::Geodetic origin = geodesy::CartesianToGeodetic(station.x, station.y, station.z, datum);
  // The ellipse already holds the 95 % extents in north, east and height, scaled by sigma0 and f.
  const StationEllipse ellipse = StationErrorEllipse(cofactor, origin, sigma0, f);
  StationEstimate e;
  e.latitude = origin.latitude;
  e.longitude = origin.longitude;
  e.height = origin.height;
  e.north_error = ellipse.north95;
  e.east_error = ellipse.east95;
  e.height_error = ellipse.height95;
  return e;
}

}  // namespace korval::netadj
