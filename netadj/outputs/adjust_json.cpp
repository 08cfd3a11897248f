/*
 * Gathers one adjustment's results into a JsonAdjustment and writes it as the lines of
 * ADJUST.JSON. JsonAdjustmentOf reads the network tables, the pass statistics and reliability and
 * the ellipse cofactors. It collects stations with their geodetic positions and north, east and up
 * sigmas, then side shots, then a row per vector component and per conventional observation, and
 * the count of each observation kind. AdjustJsonLines then renders that record: a header of
 * settlement, iterations, datum, grid and statistics, then the station and observation arrays, one
 * item a line.
 */
#include "netadj/outputs/adjust_json.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

#include "common/fields.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/local_frame.hpp"
#include "geodesy/units.hpp"
#include "netadj/analysis/error_ellipses.hpp"
#include "netadj/model/side_shots.hpp"
#include "netadj/outputs/json_text.hpp"

namespace korval::netadj {

namespace {

// The decimals of each sort of value: degrees to some 1e-6 m on the ground,
// metres to the micrometre, arc-seconds to 1e-5, a standardized residual and
// sigma0 to their own.
constexpr int kDegreeDecimals = 11;
constexpr int kMetreDecimals = 6;
constexpr int kSecondDecimals = 5;
constexpr int kRatioDecimals = 4;
constexpr int kSigma0Decimals = 6;

constexpr std::string_view kVectorKind = "vector";
constexpr std::string_view kControlKind = "control";
constexpr std::string_view kVectorFile = "INFO.VEC";
constexpr std::string_view kComponentNames[] = {"X", "Y", "Z"};
constexpr std::string_view kLocalAxes[] = {"north", "east", "up"};

// The INFO.OBS record code of each kind of Conventional, in the order of its
// alternatives.
constexpr std::string_view kRecordCodes[] = {"DN", "D", "V", "A", "B", "L"};
// kRecordCodes is indexed by Conventional::index(), so it must match the variant's alternatives
// one for one; a new alternative fails to compile until its code is added.
static_assert(std::size(kRecordCodes) == std::variant_size_v<Conventional>,
              "every conventional kind needs its record code in ADJUST.JSON");

// TrimRight drops the right-hand padding of fixed-width names.
std::string NameOf(std::string_view name) { return TrimRight(name); }

// A station's 1 sigma in north, east and up: sigma0 times the roots of the
// diagonal of R Q R^T, Q its cofactor block.
std::array<double, 3> LocalSigmas(const Matrix3& cofactor, const geodesy::Geodetic& at, double sigma0) {
  // Row `axis` of this rotation is taken as local axis `axis`; the caller reads indices 0, 1 and 2
  // as north, east and up.
  const Matrix3 turn = geodesy::LocalFrameRotation(at.latitude, at.longitude);
  std::array<double, 3> sigmas{};
  for (size_t axis = 0; axis < 3; ++axis) {
    double variance = 0;
    for (size_t i = 0; i < 3; ++i) {
      // The quadratic form r Q r^T of that row: the unit-weight variance along the axis.
      for (size_t j = 0; j < 3; ++j) variance += turn[axis][i] * cofactor[i][j] * turn[axis][j];
    }
    // A slightly negative variance gives a zero sigma, not the NaN of a negative root.
    sigmas[axis] = sigma0 * std::sqrt(std::max(variance, 0.0));
  }
  return sigmas;
}

// Only the name and geodetic position are filled, latitude and longitude turned from radians to
// degrees; the other fields keep JsonStation's defaults.
JsonStation PlacedAt(std::string_view name, const geodesy::Geodetic& at) {
  JsonStation station;
  station.name = NameOf(name);
  station.latitude = geodesy::RadiansToDegrees(at.latitude);
  station.longitude = geodesy::RadiansToDegrees(at.longitude);
  station.ellipsoid_height = at.height;
  return station;
}

std::string StationText(const JsonStation& s) {
  std::vector<std::string> held;
  for (const std::string& axis : s.held) held.push_back(json::String(axis));
  json::Object sd;
  sd.Add("north", json::Number(s.sd_north, kMetreDecimals))
      .Add("east", json::Number(s.sd_east, kMetreDecimals))
      .Add("up", json::Number(s.sd_up, kMetreDecimals));
  json::Object station;
  station.Add("name", json::String(s.name))
      .Add("dimension", json::Integer(s.dimension))
      .Add("latitude", json::Number(s.latitude, kDegreeDecimals))
      .Add("longitude", json::Number(s.longitude, kDegreeDecimals))
      .Add("ellipsoid_height", json::Number(s.ellipsoid_height, kMetreDecimals))
      .Add("elevation", json::Number(s.elevation, kMetreDecimals))
      .Add("northing", json::Number(s.northing, kMetreDecimals))
      .Add("easting", json::Number(s.easting, kMetreDecimals))
      .Add("sd", sd.Text())
      .Add("held", json::Array(held))
      .Add("side_shot", json::Bool(s.side_shot));
  return station.Text();
}

std::string ObservationText(const JsonObservation& o) {
  std::vector<std::string> stations;
  for (const std::string& name : o.stations) stations.push_back(json::String(name));
  // Angular observations are written in degrees with 11 decimals and their residual and sigma in
  // arc-seconds with 5; linear ones use metres with 6 for all three.
  const int observed_decimals = o.angular ? kDegreeDecimals : kMetreDecimals;
  const int residual_decimals = o.angular ? kSecondDecimals : kMetreDecimals;
  json::Object observation;
  observation.Add("kind", json::String(o.kind));
  // Rows without a component, such as the conventional ones, omit the key.
  if (!o.component.empty()) observation.Add("component", json::String(o.component));
  observation.Add("file", json::String(o.file))
      .Add("line", json::Integer(o.line))
      .Add("stations", json::Array(stations))
      .Add("observed", json::Number(o.observed, observed_decimals))
      .Add("residual", json::Number(o.residual, residual_decimals))
      .Add("sigma", json::Number(o.sigma, residual_decimals))
      .Add("w", json::Number(o.w, kRatioDecimals));
  return observation.Text();
}

// `items` as the lines of a member `"key": [...]` of the top object, one item
// a line; `last` leaves the comma off its closing line.
void AddListMember(std::vector<std::string>& lines, std::string_view key, const std::vector<std::string>& items,
                   bool last) {
  // An empty list is written on a single line as [].
  if (items.empty()) {
    lines.push_back("  " + json::String(key) + ": []" + (last ? "" : ","));
    return;
  }
  lines.push_back("  " + json::String(key) + ": [");
  // Every item but the last takes a comma.
  for (size_t k = 0; k < items.size(); ++k) lines.push_back("    " + items[k] + (k + 1 < items.size() ? "," : ""));
  lines.push_back(std::string("  ]") + (last ? "" : ","));
}

}  // namespace

std::vector<std::string> AdjustJsonLines(const JsonAdjustment& a) {
  // The grid member is JSON null unless a grid is set.
  std::string grid(json::kNull);
  if (a.grid) {
    grid = json::Object()
               .Add("kind", json::String(a.grid->kind))
               .Add("pick", json::Integer(a.grid->pick))
               .Add("name", json::String(a.grid->name))
               .Text();
  }
  json::Object counts;
  for (const auto& [kind, count] : a.observation_counts) counts.Add(kind, json::Integer(count));
  const std::string statistics =
      json::Object()
          .Add("observations", counts.Text())
          .Add("unknowns", json::Object()
                               .Add("stations", json::Integer(a.unknown_stations))
                               .Add("orientations", json::Integer(a.unknown_orientations))
                               .Text())
          .Add("dof", json::Integer(a.degrees_of_freedom))
          .Add("sigma0", json::Number(a.sigma0, kSigma0Decimals))
          .Text();

  // Each header line ends with a comma because the stations member always follows.
  std::vector<std::string> lines = {
      "{",
      "  \"settled\": " + json::Bool(a.settled) + ",",
      "  \"iterations\": " + json::Integer(a.iterations) + ",",
      "  \"datum\": " + json::String("NAD " + std::to_string(geodesy::DatumYear(a.datum))) + ",",
      "  \"grid\": " + grid + ",",
      "  \"statistics\": " + statistics + ",",
  };
  std::vector<std::string> items;
  items.reserve(a.stations.size());
  for (const JsonStation& s : a.stations) items.push_back(StationText(s));
  AddListMember(lines, "stations", items, false);
  items.clear();
  items.reserve(a.observations.size());
  for (const JsonObservation& o : a.observations) items.push_back(ObservationText(o));
  // Observations close the object, so last is true and no trailing comma is written.
  AddListMember(lines, "observations", items, true);
  lines.emplace_back("}");
  return lines;
}

JsonAdjustment JsonAdjustmentOf(const Network& network, const PassStatistics& stats,
                                const PassReliability& reliability, const EllipseCofactors& cofactors,
                                Constraint constraint, geodesy::Datum datum) {
  JsonAdjustment a;
  a.datum = datum;
  a.degrees_of_freedom = stats.degrees_of_freedom;
  // With no degrees of freedom, sigma0 and the station sigmas are not computed and keep their
  // default values.
  const bool redundant = stats.degrees_of_freedom > 0;
  if (redundant) a.sigma0 = stats.sigma0;
  a.unknown_stations = static_cast<int>(network.stations.size());
  // One orientation unknown per entry of network.sets.
  a.unknown_orientations = static_cast<int>(network.sets.size());

  // The stations; the first control station of a minimal constraint is held.
  const int held = constraint == Constraint::kMinimal && !network.control.empty() ? network.control[0].station : -1;
  for (size_t s = 0; s < network.stations.size(); ++s) {
    const Station& station = network.stations[s];
    const geodesy::Geodetic at = geodesy::CartesianToGeodetic(station.x, station.y, station.z, datum);
    JsonStation entry = PlacedAt(station.name, at);
    if (redundant) {
      const std::array<double, 3> sd = LocalSigmas(cofactors.Station(s), at, stats.sigma0);
      entry.sd_north = sd[0];
      entry.sd_east = sd[1];
      entry.sd_up = sd[2];
    }
    // The held station lists all three of north, east and up.
    if (static_cast<int>(s) == held) entry.held.assign(std::begin(kLocalAxes), std::end(kLocalAxes));
    a.stations.push_back(std::move(entry));
  }
  // Side shots follow the adjusted stations, flagged side_shot and without sigmas, since they are
  // computed rather than adjusted.
  const std::vector<geodesy::Cartesian> shots = SideShotPositions(network, datum);
  for (size_t k = 0; k < shots.size(); ++k) {
    JsonStation entry =
        PlacedAt(network.side_shots[k].name, geodesy::CartesianToGeodetic(shots[k].x, shots[k].y, shots[k].z, datum));
    entry.side_shot = true;
    a.stations.push_back(std::move(entry));
  }

  // The vectors' rows in X, Y and Z, each with its standardized residual in
  // those axes (RESIDUAL.VEC gives them in north, east and up).
  const auto name = [&](int s) { return NameOf(network.stations[static_cast<size_t>(s)].name); };
  // The equations of each vector are formed from the geometry of the adjusted positions.
  const solver_steps::StepGeometry geometry = AdjustedGeometry(network, datum);
  const Geometry at = geometry.View();
  for (size_t m = 0; m < network.vectors.size(); ++m) {
    const Vector& v = network.vectors[m];
    Equations e = EquationsOf(GnssVector{v, m}, at);
    // Clearing turned keeps the equations in X, Y and Z, the axes these rows report in.
    e.turned = false;
    const RowReliability figures = ReliabilityOf(
        e, DifferenceCofactor(cofactors.Block(v.from, v.from), cofactors.Block(v.to, v.to), cofactors.Block(v.from, v.to)));
    const std::array<double, 3> observed = {v.dx, v.dy, v.dz};
    const std::array<double, 3> residual = {stats.vectors[m].rx, stats.vectors[m].ry, stats.vectors[m].rz};
    const std::array<double, 3> weight = {v.wx, v.wy, v.wz};
    for (size_t axis = 0; axis < 3; ++axis) {
      JsonObservation row;
      row.kind = kVectorKind;
      row.component = kComponentNames[axis];
      row.file = kVectorFile;
      row.line = v.line;
      row.stations = {name(v.from), name(v.to)};
      row.observed = observed[axis];
      row.residual = residual[axis];
      // Sigma comes from the component's weight, which holds 1/s^2.
      row.sigma = SigmaOf(weight[axis]);
      // Without a reliability check, w keeps its default.
      if (figures[axis].checked) row.w = figures[axis].w;
      a.observations.push_back(std::move(row));
    }
  }
  // The conventional observations, each in its unit.
  std::array<int, std::size(kRecordCodes)> of_kind{};
  for (size_t i = 0; i < network.conventional.size(); ++i) {
    const Conventional& c = network.conventional[i];
    const Sight& sight = SightOf(c);
    ++of_kind[c.index()];
    JsonObservation row;
    row.kind = kRecordCodes[c.index()];
    row.file = kObservationFileName;
    row.line = sight.line;
    // Stations are listed from, then the backsight for a horizontal angle, then to.
    row.stations = {name(sight.from)};
    if (const auto* angle = std::get_if<HorizontalAngle>(&c)) row.stations.push_back(name(angle->back));
    row.stations.push_back(name(sight.to));
    row.angular = kConventionalTexts[c.index()].unit == ShownUnit::kArcSecond;
    // Angles are held in radians: observed goes out in degrees, and residual and sd in
    // arc-seconds, so a residual of 1e-5 rad becomes about 2.06265 arc-seconds.
    row.observed = row.angular ? geodesy::RadiansToDegrees(sight.observed) : sight.observed;
    const double scale = row.angular ? geodesy::kArcSecondsPerRadian : 1.0;
    row.residual = stats.conventional[i].residual * scale;
    row.sigma = stats.conventional[i].sd * scale;
    if (reliability.conventional[i].checked) row.w = reliability.conventional[i].w;
    a.observations.push_back(std::move(row));
  }

  // The observations of each kind: the vector components, the control
  // coordinates that hold or weight the network, each conventional kind.
  const int control = constraint == Constraint::kAllControl ? static_cast<int>(network.control.size())
                                                            : std::min<int>(1, static_cast<int>(network.control.size()));
  // Each vector counts three components; kinds with no observations are left out, and the order is
  // vectors, control, then the record codes in variant order.
  if (!network.vectors.empty()) a.observation_counts.emplace_back(kVectorKind, kAxes * static_cast<int>(network.vectors.size()));
  if (control > 0) a.observation_counts.emplace_back(kControlKind, kAxes * control);
  for (size_t k = 0; k < of_kind.size(); ++k) {
    if (of_kind[k] > 0) a.observation_counts.emplace_back(kRecordCodes[k], of_kind[k]);
  }
  return a;
}

}  // namespace korval::netadj
