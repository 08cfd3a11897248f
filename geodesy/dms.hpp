// An angle in radians as degrees, minutes and seconds.
//
// Degrees and minutes are truncated towards zero; seconds of 59.999995 or more
// (which would print as 60.00000 with five decimals) are carried into the
// minutes, and 60 minutes into the degrees. RadiansToDms takes non-negative
// angles, whose callers print the sign themselves; a negative angle gives
// negative parts and no carry. An angle that is no number of degrees (not
// finite, or beyond a million radians) gives 0 degrees, 0 minutes and seconds
// that are no number, which every field prints as asterisks: never as the
// true angle 0 0 0.
//
// A latitude south of the equator is an angle of either sense: its degrees,
// minutes and seconds are those of its size, and its sign stands apart
// (`negative`), since the degrees of a latitude of less than one degree are 0
// and cannot carry it (-0 40 12.34567).
#pragma once

namespace korval::geodesy {

struct Dms {
  int degrees = 0;
  int minutes = 0;
  double seconds = 0;
  bool negative = false;  // the whole angle is negative (south, for a latitude)
};

Dms RadiansToDms(double angle);

// The size of `angle` by RadiansToDms, carry included, with its sign in
// `negative`. An angle whose size prints as 0 0 0.00000 (less than 0.000005
// arc-seconds) is not negative: the equator prints alike from either side.
Dms RadiansToSignedDms(double angle);

// Degrees, minutes and seconds of a size and a sign to radians: the size by
// DmsToRadians (units.hpp), negated when `negative`.
double SignedDmsToRadians(bool negative, double degrees, double minutes, double seconds);

}  // namespace korval::geodesy
