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
#include "geodesy/local_frame.hpp"

namespace korval::netadj {

// A 3 x 3 block of a covariance or cofactor matrix: rows and columns X, Y, Z
// (or north, east, up once turned into the local frame).
using geodesy::Matrix3;

Matrix3 DiagonalBlock(double x, double y, double z);

// R C R^T with R the rows north, east and up at the given latitude and east
// longitude (radians): an Earth-centred covariance in the local frame.
Matrix3 ToLocalFrame(const Matrix3& covariance, double latitude, double longitude);
// The same with the rotation R (geodesy::LocalFrameRotation) given.
Matrix3 ToLocalFrame(const Matrix3& covariance, const Matrix3& rotation);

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
  double height = 0;                // metres, standard error of the height (1 sigma)
  double major95 = 0, minor95 = 0;  // metres, F times the 1-sigma axes
  double height95 = 0;              // metres, F times the standard error of the height
  // The ellipse's extent north and east times F: F times the standard errors
  // of north and east. The whole covariance gives them, whatever the
  // correlation of X, Y and Z.
  double north95 = 0, east95 = 0;   // metres
};

// The ellipse of a station from its cofactor block `q`, at its adjusted
// position, with the pass's sigma0 and F multiplier.
StationEllipse StationErrorEllipse(const Matrix3& q, const geodesy::Geodetic& at, double sigma0, double f);

struct RelativeEllipse {
  HorizontalEllipse one_sigma;      // the azimuth is `azimuth` below
  double height = 0;                // metres, standard error of the height difference (1 sigma)
  double major95 = 0, minor95 = 0;  // metres
  double azimuth = 0;               // of the major axis, degrees, 0 <= azimuth < 180
  double height95 = 0;              // metres
};

// The cofactor block of the coordinate difference to-minus-from of two
// stations: Q_to + Q_from - Q_cross - Q_cross^T, from the cofactor blocks of
// the from-station, the to-station and their cross block (rows the
// from-station's X, Y, Z, columns the to-station's). A vector between the two
// is adjusted with this cofactor.
Matrix3 DifferenceCofactor(const Matrix3& q_from, const Matrix3& q_to, const Matrix3& q_cross);

// The relative ellipse of the difference to-minus-from of two stations, from
// the cofactor blocks of the from-station (`q_from`), the to-station (`q_to`)
// and their cross block (`q_cross`: rows the from-station's X, Y, Z, columns
// the to-station's), turned into the local frame at the pair's mid-point.
RelativeEllipse RelativeErrorEllipse(const Matrix3& q_from, const Matrix3& q_to, const Matrix3& q_cross,
                                     const geodesy::Geodetic& mid_point, double sigma0, double f);

// The FGDC 95 % accuracies of a position or of the difference of two
// positions (FGDC-STD-007.2): horizontally the radius of the circle that holds
// the position with 95 % probability, from the 1-sigma axes of its ellipse by
// the standard's polynomial in their ratio (exact to about 0.1 % for any
// ratio); vertically 1.96 times the standard error of the height.
struct Accuracy95 {
  double horizontal = 0;  // metres
  double vertical = 0;    // metres
};
double HorizontalAccuracy95(const HorizontalEllipse& one_sigma);
double VerticalAccuracy95(double height_sigma);
Accuracy95 AccuracyOf(const StationEllipse& ellipse);
Accuracy95 AccuracyOf(const RelativeEllipse& ellipse);

// The ellipsoidal distance of two positions by the geodetic inverse (GRS 80,
// as the report's error estimates use it), metres. Two positions on either
// side of the 180th meridian are measured across it.
double EllipsoidalDistance(const geodesy::Geodetic& a, const geodesy::Geodetic& b);

}  // namespace korval::netadj
