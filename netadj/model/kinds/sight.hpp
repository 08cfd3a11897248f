// A line of sight of a total station or a level, and the geometry that its
// kinds of observation share: the instrument point (the mark of the
// instrument's station raised by the height of instrument along the mark's
// ellipsoid normal), the target point (the target's mark raised by the height
// of target), the vector between them in the local north, east, up frame of
// the instrument, and the derivatives of its azimuth, length and zenith angle.
//
// The frame is that of the ellipsoid normal at the instrument's station: the
// observations are reduced to the ellipsoid, not to the plumb line (no
// deflection of the vertical). The frames are taken as fixed within one step
// of the solver: a metre's move of a station turns its normal by some 1.6e-7
// radian, which changes the derivatives, not the misclosures, so that the
// steps converge to the same positions.
#pragma once

#include <array>

#include "geodesy/conversions.hpp"
#include "geodesy/local_frame.hpp"
#include "netadj/model/kinds/observation.hpp"

namespace korval::netadj {

// What every conventional observation holds.
struct Sight {
  int from = 0;        // the station of the instrument (of a level run: its start)
  int to = 0;          // the station of the target (of a level run: its end)
  double hi = 0;       // height of instrument above its mark, metres
  double ht = 0;       // height of target above its mark, metres
  double observed = 0; // radians or metres
  double weight = 0;   // 1/s^2, radians^-2 or metres^-2
  bool fixed = false;  // held exactly (`!`): weighted as a constraint
  int line = 0;        // its line in INFO.OBS
};

// The coefficient of refraction turns into the angle k S / (2 R) over a
// sight of slope length S, with R the mean radius of the earth.
inline constexpr double kRefractionEarthRadius = 6371000.0;

// The line from an instrument point to a target point.
struct SightLine {
  geodesy::Cartesian delta;   // target point minus instrument point, Earth-centred, metres
  std::array<double, 3> local{};  // the same in north, east, up at the instrument, metres
  Matrix3 turn{};             // north, east, up at the instrument's station (rows)
  double horizontal = 0;      // sqrt(north^2 + east^2), metres
  double slope = 0;           // the length, metres
};

// The line from the instrument point of `from` (raised by `hi`) to the target
// point of `to` (raised by `ht`), at the positions of `at`.
SightLine LineOf(int from, double hi, int to, double ht, const Geometry& at);

// The azimuth of a line, clockwise from north in [0, 2 pi).
double AzimuthOf(const SightLine& line);
// The geometric zenith angle of a line, radians.
double ZenithOf(const SightLine& line);

// The derivatives of the azimuth, the length and the geometric zenith angle
// of a line by the Earth-centred coordinates of its target point (those by
// the instrument point are their negatives).
std::array<double, 3> AzimuthGradient(const SightLine& line);
std::array<double, 3> LengthGradient(const SightLine& line);
std::array<double, 3> ZenithGradient(const SightLine& line);

// An angle reduced to (-pi, pi]: the misclosure of an observed angle.
double AngleDifference(double angle);
// An angle reduced to [0, 2 pi).
double FullCircle(double angle);

// Equations of one row on the two stations of a sight: `gradient` by the
// target point, its negative by the instrument point; weight and covariance
// from the sight.
Equations SightEquations(const Sight& sight, const std::array<double, 3>& gradient, double misclosure);

// The azimuth of the line from the instrument point of a mark at `from`
// (raised by `hi`) to the target point of a mark at `to` (raised by `ht`).
double AzimuthBetween(const geodesy::Cartesian& from, double hi, const geodesy::Cartesian& to, double ht,
                      geodesy::Datum datum);

// The point that a sight of `azimuth`, slope length `slope` and observed
// zenith angle `zenith` reaches from the instrument point of a mark at
// `from` (raised by `hi`), with the coefficient of refraction `refraction`:
// the target's mark, the target point lowered by `ht` along its normal.
geodesy::Cartesian PointOfSight(const geodesy::Cartesian& from, double hi, double azimuth, double slope, double zenith,
                                double refraction, double ht, geodesy::Datum datum);

}  // namespace korval::netadj
