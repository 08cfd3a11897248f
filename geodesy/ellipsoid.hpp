// The reference ellipsoids, and the datum that selects them.
//
// Each ellipsoid is defined once, by its semi-major axis and flattening, and
// its derived constants are computed once, when the program is built:
// b = (1 - f) a, e^2 = f (2 - f), e'^2 = e^2 / (1 - e^2).
//
// GRS 80 (1/f = 298.257222101) is the ellipsoid of the geodetic inverse and
// of the UTM zones on NAD 83. The geodetic/Cartesian conversions take, for
// NAD 83, the semi-major axis 6378137.0 m with the WGS 84 flattening
// 1/298.257223563, and for NAD 27 Clarke 1866; they derive their
// eccentricities through b (conversions.cpp). The NAD 83 state plane zone
// formulas carry an eccentricity of their own (netadj/state_plane).
#pragma once

#include "geodesy/units.hpp"

namespace korval::geodesy {

// The datum of a project. The numbers are the datum codes of the adjustment
// parameters (KORVAL.INF and the menu); a code is turned into a Datum once,
// where the parameters are read.
enum class Datum { kNad27 = 1, kNad83 = 2 };
using enum Datum;  // geodesy::kNad83 names Datum::kNad83

// The year in the datum's name: 27 or 83, as the report prints it ("NAD 83").
inline int DatumYear(Datum datum) { return datum == kNad27 ? 27 : 83; }

struct Ellipsoid {
  double a = 0;    // semi-major axis, metres
  double f = 0;    // flattening
  double b = 0;    // semi-minor axis, metres
  double e2 = 0;   // first eccentricity squared
  double ep2 = 0;  // second eccentricity squared
};

// The ellipsoid of semi-major axis `a` (metres) and inverse flattening
// `inverse_flattening`, with its derived constants.
constexpr Ellipsoid MakeEllipsoid(double a, double inverse_flattening) {
  Ellipsoid e;
  e.a = a;
  e.f = 1.0 / inverse_flattening;
  e.b = (1.0 - e.f) * a;
  e.e2 = e.f * (2.0 - e.f);
  e.ep2 = e.e2 / (1.0 - e.e2);
  return e;
}

// GRS 80: a = 6378137.0 m, 1/f = 298.257222101 (e^2 = 0.006694380022900787).
inline constexpr Ellipsoid kGrs80 = MakeEllipsoid(6378137.0, 298.257222101);
// NAD 83 for the geodetic/Cartesian conversions: GRS 80's semi-major axis
// with the WGS 84 flattening, 1/f = 298.257223563.
inline constexpr Ellipsoid kNad83Conversion = MakeEllipsoid(kGrs80.a, 298.257223563);
// Clarke 1866: a = 6378206.4 m, 1/f = 294.9786982138982 (b = 6356583.8 m).
inline constexpr Ellipsoid kClarke1866 = MakeEllipsoid(6378206.4, 294.9786982138982);

// The ellipsoid of a datum's geodetic/Cartesian conversions.
inline const Ellipsoid& EllipsoidOfDatum(Datum datum) { return datum == kNad83 ? kNad83Conversion : kClarke1866; }

}  // namespace korval::geodesy
