// The local north, east, up frame of a point on the ellipsoid, and the 3 x 3
// matrices it is written with.
//
// The frame's axes at geodetic latitude phi and east longitude lambda are, in
// Earth-centred X, Y, Z:
//
//     north = (-sin phi cos lambda, -sin phi sin lambda, cos phi)
//     east  = (-sin lambda, cos lambda, 0)
//     up    = ( cos phi cos lambda,  cos phi sin lambda, sin phi)   (the ellipsoid normal)
//
// so that R d, with these as the rows of R, turns an Earth-centred difference
// d into north, east and up, and R^T turns it back. Exact for any point: no
// approximation beyond the double precision of the sines and cosines.
#pragma once

#include <array>

#include "geodesy/conversions.hpp"

namespace korval::geodesy {

// The three axes of a position: X, Y, Z (or north, east, up).
inline constexpr int kAxes = 3;

// A 3 x 3 matrix by rows: a rotation, a covariance, a weight or a block of a
// cofactor matrix of X, Y, Z (or of north, east, up).
using Matrix3 = std::array<std::array<double, 3>, 3>;

// R, the rows north, east and up at `latitude` and east `longitude` (radians).
Matrix3 LocalFrameRotation(double latitude, double longitude);

// The unit ellipsoid normal (up) at a position: the third row of its R.
Cartesian UpAt(const Geodetic& position);

}  // namespace korval::geodesy
