// The reference ellipsoids of the two datums, and the datum that selects them.
//
// The geodetic/Cartesian conversions use, for NAD 83, the semi-major axis
// 6378137.0 m with the WGS 84 flattening 1/298.257223563, and for NAD 27 the
// Clarke 1866 ellipsoid. They derive b, e^2 and e'^2 from a and f at every call,
// in the order written below, so that results agree to the last bit with the
// adjustment's published behaviour. The geodetic inverse and the NAD 83
// projections carry GRS 80 values of their own.
#pragma once

#include <cmath>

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
  double a;  // semi-major axis, metres
  double f;  // flattening

  double b() const { return (1.0 - f) * a; }
  double e2() const {
    const double bb = b();
    return (a * a - bb * bb) / (a * a);
  }
  double ep2() const {
    const double bb = b();
    return (a * a - bb * bb) / (bb * bb);
  }
};

// The semi-major axis of GRS 80 (and WGS 84), metres. Each use carries the
// eccentricity it was published with (the last digits differ): the
// conversions derive it from f, the inverse and the NAD 83 projections state
// their own.
inline constexpr double kGrs80SemiMajorAxis = 6378137.0;

// NAD 83 for the conversions: a = 6378137.0 m, f = 1/298.257223563.
inline constexpr Ellipsoid kNad83Conversion{kGrs80SemiMajorAxis, 0.0033528106647474805};
// Clarke 1866: a = 6378206.4 m, 1/f = 294.9786982138982 (b = 6356583.8 m).
inline constexpr Ellipsoid kClarke1866{6378206.4, 0.0033900753039287908};

inline const Ellipsoid& EllipsoidOfDatum(Datum datum) { return datum == kNad83 ? kNad83Conversion : kClarke1866; }

}  // namespace korval::geodesy
