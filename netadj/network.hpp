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

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/network_limits.hpp"
#include "netadj/numbering.hpp"

namespace korval::netadj {

inline constexpr int kMaxControlPoints = 700;
using korval::kMaxStations;
inline constexpr int kMaxVectors = 9899;      // the 9,900th vector stops the run
inline constexpr long long kMaxTerms = 900000;  // normal-equation terms in band storage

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
};

// The correlation coefficients of a vector's three components, as a record of
// INFO.VEC carries them after column 78: rho(dX,dY), rho(dX,dZ), rho(dY,dZ).
// The vector's covariance is D R D, D its three standard deviations.
struct Correlations {
  double xy = 0, xz = 0, yz = 0;
};

struct Vector {
  int from = 0, to = 0;          // station numbers
  double dx = 0, dy = 0, dz = 0; // observed to-minus-from differences, metres
  double wx = 0, wy = 0, wz = 0; // 1/s^2 of the component standard deviations
  // Present when the record carries correlations (all zero ones included);
  // absent for a record that ends at column 78, which is uncorrelated.
  std::optional<Correlations> correlations;
};

struct Network {
  std::vector<Station> stations;
  std::vector<ControlPoint> control;
  std::vector<Vector> vectors;
};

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
