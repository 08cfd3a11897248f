// The tables of one adjustment run: stations, control points and vectors.
//
// The run owns them from the reading of INFO.VEC to the stop. The ordering
// renumbers them in place (names, vector ends, control station numbers) once,
// before the first pass; each pass writes the adjusted coordinates and their
// standard errors; robust re-weighting changes only the weights.
//
// Station numbers are 0-based indices into `stations`, as every table of the
// run is indexed; numbering.hpp names the other numberings of the run (the
// unknowns of the normal equations, the renumbering's positions). Control
// points are the first stations in file order when INFO.VEC has been read.
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/network_limits.hpp"
#include "common/observation_records.hpp"
#include "common/project_records.hpp"
#include "netadj/model/kinds/azimuth.hpp"
#include "netadj/model/kinds/gnss_vector.hpp"
#include "netadj/model/kinds/direction.hpp"
#include "netadj/model/kinds/height_difference.hpp"
#include "netadj/model/kinds/horizontal_angle.hpp"
#include "netadj/model/kinds/slope_distance.hpp"
#include "netadj/model/kinds/zenith_angle.hpp"
#include "netadj/model/numbering.hpp"

namespace korval::netadj {

inline constexpr int kMaxControlPoints = 700;
using korval::kMaxStations;
inline constexpr int kMaxVectors = 9899;      // the 9,900th vector stops the run
inline constexpr long long kMaxTerms = 900000;  // normal-equation terms in band storage

// The limits a network is read and numbered against: the program's (the
// stations, control points, vectors and terms above), or none but the
// memory (NETADJ --large).
enum class NetworkSize { kWithinLimits, kLarge };

// The closing text of a network that cannot be adjusted (a station without a
// path to control, singular normal equations).
inline constexpr std::string_view kCannotAdjust = "NETWORK CANNOT BE ADJUSTED - PREMATURE STOP";

// Which control holds the network (parameter 2 of KORVAL.INF, by its code).
enum class Constraint {
  kMinimal = 1,     // the first control point only, with a fixed weight
  kAllControl = 2,  // every control point with its own standard deviations
};

struct Station {
  std::string name;              // 8 characters, blanks included
  double x = 0, y = 0, z = 0;    // adjusted Earth-centred coordinates, metres
  // Standard errors of unit weight of x, y and z, metres, as the solver gives
  // them; those of a pass are these times its sigma0 (statistics.hpp).
  double sx = 0, sy = 0, sz = 0;
  double geoid_height = 0;       // metres, elevation step only
};

struct ControlPoint {
  int station = 0;               // station number (follows the renumbering)
  double cx = 0, cy = 0, cz = 0; // Earth-centred coordinates of the control record, metres
  // 1/s^2 of the latitude, longitude and height standard deviations, applied
  // to X, Y and Z in that order. The adjustment's rules define the control
  // weights so: the record's standard deviations are not turned into the
  // local frame, which would give the same results only at the equator and
  // the Greenwich meridian. The control residuals and the robust
  // re-weighting of control keep to the same pairing.
  double wx = 0, wy = 0, wz = 0;
  int line = 0;  // its record's line in INFO.VEC (0: not read from a file)
};

// The conventional observations of INFO.OBS: the kinds of a total station and
// a level (kinds.hpp holds them all, the GNSS vector and the held position
// beside them).
using Conventional = std::variant<Direction, SlopeDistance, ZenithAngle, HorizontalAngle, Azimuth, HeightDifference>;

// What the report says of each kind of Conventional, in the order of its
// alternatives (an observation's `index()`).
template <size_t... I>
constexpr std::array<KindText, sizeof...(I)> ConventionalTextsOf(std::index_sequence<I...>) {
  return {std::variant_alternative_t<I, Conventional>::kText...};
}
inline constexpr std::array<KindText, std::variant_size_v<Conventional>> kConventionalTexts =
    ConventionalTextsOf(std::make_index_sequence<std::variant_size_v<Conventional>>());

// The sight of any conventional observation.
inline const Sight& SightOf(const Conventional& observation) {
  return std::visit([](const auto& kind) -> const Sight& { return kind.sight; }, observation);
}
inline Sight& SightOf(Conventional& observation) {
  return std::visit([](auto& kind) -> Sight& { return kind.sight; }, observation);
}

// The stations a conventional observation joins, in the order the report
// names them: its instrument (a level run's start), the back target of a
// kind that has one (an angle), its target. The one place that says which
// stations each kind joins: every pair of them is linked by the observation's
// rows in the normal equations.
inline constexpr int kMostJoinedStations = 3;
template <class Number>
struct JoinedStations {
  std::array<Number*, kMostJoinedStations> station{};
  int count = 0;
  Number* const* begin() const { return station.data(); }
  Number* const* end() const { return station.data() + count; }
  Number& first() const { return *station[0]; }
  Number& last() const { return *station[static_cast<size_t>(count - 1)]; }
  // The back target, between the first and the last: none for most kinds.
  Number* middle() const { return count == 3 ? station[1] : nullptr; }
};
template <class Kind>
inline constexpr bool kHasBackTarget = requires(const Kind& kind) { kind.back; };

inline JoinedStations<const int> StationsOf(const Conventional& observation) {
  return std::visit(
      [](const auto& kind) -> JoinedStations<const int> {
        if constexpr (kHasBackTarget<std::decay_t<decltype(kind)>>) {
          return {{&kind.sight.from, &kind.back, &kind.sight.to}, 3};
        } else {
          return {{&kind.sight.from, &kind.sight.to}, 2};
        }
      },
      observation);
}
inline JoinedStations<int> StationsOf(Conventional& observation) {
  return std::visit(
      [](auto& kind) -> JoinedStations<int> {
        if constexpr (kHasBackTarget<std::decay_t<decltype(kind)>>) {
          return {{&kind.sight.from, &kind.back, &kind.sight.to}, 3};
        } else {
          return {{&kind.sight.from, &kind.sight.to}, 2};
        }
      },
      observation);
}

// The extra unknown a conventional observation touches (the orientation of a
// direction's set), or -1.
inline int ExtraOf(const Conventional& observation) {
  return std::visit(
      [](const auto& kind) {
        if constexpr (requires { kind.set; }) {
          return kind.set;
        } else {
          return -1;
        }
      },
      observation);
}

// A direction set: its orientation is an extra unknown of the adjustment,
// numbered beside the unknowns of its station. Its station is the station
// number of the instrument; `closed` is not used by the adjustment.
using DirectionSet = korval::DirectionSetAt<int>;

// A side shot: a point computed from the adjusted positions of the
// instrument's station and its backsight, not adjusted. It is no station of
// the adjustment.
struct SideShot {
  std::string name;  // 8 characters
  int at = 0;        // the instrument's station
  int back = 0;      // the backsight's station
  double angle = 0;  // clockwise from the backsight, radians
  double slope = 0;  // metres
  double zenith = 0; // observed, radians
  double hi = 0, ht = 0, ht_back = 0;  // metres
  double refraction = 0;
  int line = 0;      // its SS in INFO.OBS
  double geoid_height = 0;  // metres, from GEOID.OUT (0: none)
};

struct Network {
  NetworkSize size = NetworkSize::kWithinLimits;
  std::vector<Station> stations;
  std::vector<ControlPoint> control;
  std::vector<Vector> vectors;
  std::vector<Conventional> conventional;  // INFO.OBS, in file order
  std::vector<DirectionSet> sets;          // the extra unknowns, in file order
  // The orientation of each set, the azimuth of its circle's zero, radians:
  // approximate before the first pass, adjusted after each.
  std::vector<double> orientations;
  std::vector<SideShot> side_shots;        // in file order
};

// Two stations joined by an observation.
struct StationPair {
  int from = 0, to = 0;  // station numbers
};

// The number of vectors in use that carry correlations; the components are
// adjusted together when it is not zero.
int CorrelatedVectorCount(const Network& network);

// The pairs of stations the rows of a conventional observation link in the
// normal equations: every pair of the stations it joins, the instrument's
// with each target first (an angle also links its two targets).
template <class Add>
void ForEachLinkOf(const Conventional& observation, Add&& add) {
  const JoinedStations<const int> joined = StationsOf(observation);
  add(StationPair{joined.first(), joined.last()});
  if (const int* back = joined.middle()) {
    add(StationPair{joined.first(), *back});
    add(StationPair{*back, joined.last()});
  }
}

// Every pair of stations an observation links, with repeats: the vectors in
// their order, then the conventional observations in theirs
// (ForEachLinkOf). The renumbering, the connection to control and the
// relative error ellipses are built from them.
std::vector<StationPair> LinksOf(const Network& network);

// The coordinate component of a one-dimensional adjustment.
enum class Component { kX, kY, kZ };

// The band of the normal equations after the renumbering.
struct BandInfo {
  int band = 0;          // largest |FROM - TO| after renumbering
  long long terms = 0;   // (n - 1) * band + n
  int passes = 0;        // renumbering passes made (one band line each)
  bool reverse_cuthill_mckee = false;  // the fallback numbering was needed
};

// Number of normal-equation terms in band storage: (n - 1) * band + n.
inline long long TermsOf(int stations, int band) { return static_cast<long long>(stations - 1) * band + stations; }

}  // namespace korval::netadj
