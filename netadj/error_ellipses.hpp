// Error ellipses of an adjustment pass: the horizontal error ellipse of each
// station and the relative error ellipse of the coordinate difference of two
// stations, from blocks of the cofactor matrix (the inverse of the normal
// matrix).
//
// The covariance of a station's Earth-centred X, Y, Z is sigma0^2 times its
// 3 x 3 cofactor block. Turned into the local north, east, up frame at the
// station, its north-east block gives the ellipse (the square roots of its
// eigenvalues are the semi-axes) and its up element the height error. The 95 %
// figures are the 1-sigma ones times the pass's F multiplier, as the report's
// 95 % error estimates are.
//
// The numerics take whole 3 x 3 blocks, so that an adjustment that carries
// the correlation of X, Y and Z gives them unchanged; the component
// adjustment gives diagonal blocks. Pure numerics: values in, values out.
#pragma once

#include <array>

#include "geodesy/conversions.hpp"

namespace korval::netadj {

// A 3 x 3 block of a covariance or cofactor matrix: rows and columns X, Y, Z
// (or north, east, up once turned into the local frame).
using Block3 = std::array<std::array<double, 3>, 3>;

Block3 DiagonalBlock(double x, double y, double z);

// R C R^T with R the rows north, east and up at the given latitude and east
// longitude (radians): an Earth-centred covariance in the local frame.
Block3 ToLocalFrame(const Block3& covariance, double latitude, double longitude);

// The ellipse of a horizontal covariance.
struct HorizontalEllipse {
  double major = 0;    // semi-major axis, metres
  double minor = 0;    // semi-minor axis, metres
  double azimuth = 0;  // of the major axis, degrees clockwise from north, 0 <= azimuth < 180
};

// From the north variance, the north-east covariance and the east variance
// (metres^2). A circle (axes equal to a part in 10^9) has the azimuth 0.
// Round-off that leaves an eigenvalue a hair below zero gives an axis of 0.
HorizontalEllipse EllipseOfCovariance(double north, double north_east, double east);

struct StationEllipse {
  HorizontalEllipse one_sigma;
  double major95 = 0, minor95 = 0;  // metres, F times the 1-sigma axes
  double height95 = 0;              // metres, F times the standard error of the height
};

// The ellipse of a station from its cofactor block `q`, at its adjusted
// position, with the pass's sigma0 and F multiplier.
StationEllipse StationErrorEllipse(const Block3& q, const geodesy::Geodetic& at, double sigma0, double f);

struct RelativeEllipse {
  double major95 = 0, minor95 = 0;  // metres
  double azimuth = 0;               // of the major axis, degrees, 0 <= azimuth < 180
  double height95 = 0;              // metres
};

// The relative ellipse of the difference to-minus-from of two stations, from
// the cofactor blocks of the from-station (`q_from`), the to-station (`q_to`)
// and their cross block (`q_cross`: rows the from-station's X, Y, Z, columns
// the to-station's), turned into the local frame at the pair's mid-point.
RelativeEllipse RelativeErrorEllipse(const Block3& q_from, const Block3& q_to, const Block3& q_cross,
                                     const geodesy::Geodetic& mid_point, double sigma0, double f);

// The ellipsoidal distance of two positions by the geodetic inverse (GRS 80,
// as the report's error estimates use it), metres. Two positions on either
// side of the 180th meridian are measured across it.
double EllipsoidalDistance(const geodesy::Geodetic& a, const geodesy::Geodetic& b);

}  // namespace korval::netadj
