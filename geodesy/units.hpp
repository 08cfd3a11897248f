// The units of the suite: angles in radians inside, degrees-minutes-seconds
// and arc-seconds where surveyors read and write them; lengths in metres
// inside, feet where the reports print them.
#pragma once

namespace korval::geodesy {

// pi: the double nearest to it, the very value 4 atan(1) that the suite has
// always computed (every stored and printed result was made with it). A
// constant, not a computed value, so that other constants made from it at
// namespace scope never see it before it is set.
inline constexpr double kPi = 3.141592653589793;

// A whole turn, 2 pi (exact: twice kPi).
inline constexpr double kFullTurn = 2.0 * kPi;

// Arc-seconds in half a turn (180 degrees): radians * kArcSecondsPerHalfTurn / pi
// are arc-seconds.
inline constexpr double kArcSecondsPerHalfTurn = 648000.0;

// Arc-seconds per radian, rho = 648000 / pi: the quotient of the two doubles
// above, as the projections have always divided them.
inline constexpr double kArcSecondsPerRadian = kArcSecondsPerHalfTurn / kPi;

// Radians per arc-second, pi / 648000: the quotient of the two doubles above,
// as the standard errors of angles have always been turned into radians.
inline constexpr double kRadiansPerArcSecond = kPi / kArcSecondsPerHalfTurn;

// An angle in radians as arc-seconds, radians / pi * 648000, in that order.
inline constexpr double RadiansToArcSeconds(double radians) { return radians / kPi * kArcSecondsPerHalfTurn; }
// Arc-seconds as radians, seconds * pi / 648000, in that order (the angles of
// INFO.OBS records).
inline constexpr double ArcSecondsToRadians(double seconds) { return seconds * kPi / kArcSecondsPerHalfTurn; }

// Degrees to radians, degrees * pi / 180, and back, radians * 180 / pi, each
// in that order of operations.
inline constexpr double DegreesToRadians(double degrees) { return degrees * kPi / 180.0; }
inline constexpr double RadiansToDegrees(double radians) { return radians * 180.0 / kPi; }

// Degrees, minutes and seconds of one sense (all north or all west, as a
// record prints them) to degrees, d + m / 60 + s / 3600, and to radians,
// (d + m / 60 + s / 3600) * pi / 180, in that order of operations, so that
// every reader of a printed angle gets the same bits.
inline constexpr double DmsToDegrees(double degrees, double minutes, double seconds) {
  return degrees + minutes / 60.0 + seconds / 3600.0;
}
inline double DmsToRadians(double degrees, double minutes, double seconds) {
  return DegreesToRadians(DmsToDegrees(degrees, minutes, seconds));
}

// U.S. survey feet per metre: 3937/1200 exactly (a U.S. survey foot is 1200/3937 m).
inline constexpr double kUsSurveyFeetPerMetre = 3937.0 / 1200.0;

// Metres in `feet` U.S. survey feet: feet * 1200 / 3937, multiplied before it
// is divided (the order in which every converted length has been computed).
inline constexpr double UsSurveyFeetToMetres(double feet) { return feet * 1200.0 / 3937.0; }

// Metres per U.S. survey foot, 1200/3937.
inline constexpr double kMetresPerUsSurveyFoot = UsSurveyFeetToMetres(1.0);

// The U.S. survey feet per metre of the adjustment report's feet columns (the
// state plane feet lines and the elevations in feet): 3937/1200 written to 16
// digits, 3.280833333333333, which is one unit in the last place below
// kUsSurveyFeetPerMetre. The report has always been computed with it; it is
// kept deliberately, since the exact factor could move a printed last digit
// where a product lies on a rounding boundary.
inline constexpr double kReportUsSurveyFeetPerMetre = 3.280833333333333;

// The U.S. survey feet per metre of the NAD 27 transverse Mercator zone
// formulas (x' = 3.28083333 C5 H'): 3937/1200 cut to eight decimals. The
// zone constants C1..C6 of NAD27.CON were made with it, so it stays.
inline constexpr double kNad27FormulaFeetPerMetre = 3.28083333;

// Metres per international foot: 0.3048 exactly.
inline constexpr double kMetresPerInternationalFoot = 0.3048;

// International feet per metre: 1/0.3048 (the foot is 0.3048 m exactly), the
// double nearest to the exact quotient.
inline constexpr double kInternationalFeetPerMetre = 3.2808398950131235;

// The linear units in which the suite lists and exports lengths.
enum class LengthUnit { kMetre, kUsSurveyFoot, kInternationalFoot };

// Units of `unit` per metre: 1, kUsSurveyFeetPerMetre or kInternationalFeetPerMetre.
inline double UnitsPerMetre(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::kUsSurveyFoot: return kUsSurveyFeetPerMetre;
    case LengthUnit::kInternationalFoot: return kInternationalFeetPerMetre;
    case LengthUnit::kMetre: break;
  }
  return 1.0;
}

// A length given in `from` expressed in `to`, by the exact definitions of the
// feet (a U.S. survey foot is 1200/3937 m, an international foot 0.3048 m). A
// length stays as it is, to the bit, when both are the same unit, and one in
// metres is multiplied by UnitsPerMetre(to) alone.
inline double ConvertLength(double value, LengthUnit from, LengthUnit to) {
  if (from == to) return value;
  double metres = value;
  if (from == LengthUnit::kUsSurveyFoot) metres = UsSurveyFeetToMetres(value);
  if (from == LengthUnit::kInternationalFoot) metres = value * kMetresPerInternationalFoot;
  return to == LengthUnit::kMetre ? metres : metres * UnitsPerMetre(to);
}

}  // namespace korval::geodesy
