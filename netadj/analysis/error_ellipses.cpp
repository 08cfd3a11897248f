/*
 * Turns 3 x 3 cofactor blocks into error ellipses and FGDC 95 % accuracies. A station's block, or
 * for a pair the cofactor of the to-minus-from difference, is scaled by sigma0² and rotated into
 * north, east, up at a position. The horizontal ellipse then comes from the eigenvalues of the
 * north-east part and the height error from the up element. The 95 % axes are these times F, and
 * the accuracies follow from the 1-sigma axes alone.
 */
#include "netadj/analysis/error_ellipses.hpp"

#include <algorithm>
#include <cmath>

#include "common/ellipse_records.hpp"
#include "geodesy/inverse.hpp"
#include "geodesy/units.hpp"

namespace korval::netadj {

namespace {

using geodesy::kPi;

// Degrees in half a turn: the range of an axis direction.
constexpr double kHalfTurnDegrees = 180.0;

// Axes that differ by no more than this part of their size are a circle: the
// direction of the major axis would be set by round-off alone, and is 0.
constexpr double kCircle = 1e-9;

Matrix3 Scaled(const Matrix3& block, double factor) {
  Matrix3 scaled = block;
  for (auto& row : scaled) {
    for (double& value : row) value *= factor;
  }
  return scaled;
}

// A variance that round-off leaves a hair below zero gives 0 rather than the square root of a
// negative.
double SquareRootOfVariance(double variance) { return std::sqrt(std::max(variance, 0.0)); }

}  // namespace

Matrix3 DiagonalBlock(double x, double y, double z) {
  Matrix3 block{};
  block[0][0] = x;
  block[1][1] = y;
  block[2][2] = z;
  return block;
}

Matrix3 ToLocalFrame(const Matrix3& covariance, double latitude, double longitude) {
  return ToLocalFrame(covariance, geodesy::LocalFrameRotation(latitude, longitude));
}

Matrix3 ToLocalFrame(const Matrix3& covariance, const Matrix3& rotation) {
  Matrix3 half{};  // R C
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) {
      for (size_t k = 0; k < 3; ++k) half[i][j] += rotation[i][k] * covariance[k][j];
    }
  }
  // The second product reads rotation[j][k], R^T's [k][j], so no transposed copy is made.
  Matrix3 local{};  // R C R^T
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) {
      for (size_t k = 0; k < 3; ++k) local[i][j] += half[i][k] * rotation[j][k];
    }
  }
  return local;
}

HorizontalEllipse EllipseOfCovariance(double north, double north_east, double east) {
  const double mean = (north + east) / 2.0;
  // The eigenvalues of [[north, north_east], [north_east, east]] are mean ± radius. Example: north
  // 4, east 1, north_east 0 give mean 2.5 and radius 1.5, so the axes are 2 and 1.
  const double radius = std::hypot((north - east) / 2.0, north_east);
  HorizontalEllipse ellipse;
  ellipse.major = SquareRootOfVariance(mean + radius);
  ellipse.minor = SquareRootOfVariance(mean - radius);
  // A zero covariance (mean and radius both 0) also counts as a circle and keeps the azimuth 0.
  if (radius <= kCircle * std::fabs(mean)) return ellipse;
  // The direction of the eigenvector of the larger eigenvalue, from north
  // towards east.
  double azimuth = 0.5 * std::atan2(2.0 * north_east, north - east) * kHalfTurnDegrees / kPi;
  if (azimuth < 0.0) azimuth += kHalfTurnDegrees;
  // Adding 180 to a tiny negative angle can round to exactly 180, which this folds back to 0.
  if (azimuth >= kHalfTurnDegrees) azimuth -= kHalfTurnDegrees;
  ellipse.azimuth = azimuth;
  return ellipse;
}

StationEllipse StationErrorEllipse(const Matrix3& q, const geodesy::Geodetic& at, double sigma0, double f) {
  const Matrix3 local = ToLocalFrame(Scaled(q, sigma0 * sigma0), at.latitude, at.longitude);
  StationEllipse ellipse;
  // In the local frame row 0 is north and row 1 east, so local[0][1] is the north-east covariance.
  ellipse.one_sigma = EllipseOfCovariance(local[0][0], local[0][1], local[1][1]);
  ellipse.height = SquareRootOfVariance(local[2][2]);
  ellipse.major95 = f * ellipse.one_sigma.major;
  ellipse.minor95 = f * ellipse.one_sigma.minor;
  ellipse.height95 = f * ellipse.height;
  // Taken from the diagonal variances, not from the axes, so they stay right when the ellipse is
  // turned.
  ellipse.north95 = f * SquareRootOfVariance(local[0][0]);
  ellipse.east95 = f * SquareRootOfVariance(local[1][1]);
  return ellipse;
}

Matrix3 DifferenceCofactor(const Matrix3& q_from, const Matrix3& q_to, const Matrix3& q_cross) {
  Matrix3 difference{};
  for (size_t i = 0; i < 3; ++i) {
    // q_cross holds the (from, to) block and its transpose the (to, from) block; both enter the
    // variance of a difference with a minus sign.
    for (size_t j = 0; j < 3; ++j) difference[i][j] = q_from[i][j] + q_to[i][j] - q_cross[i][j] - q_cross[j][i];
  }
  return difference;
}

RelativeEllipse RelativeErrorEllipse(const Matrix3& q_from, const Matrix3& q_to, const Matrix3& q_cross,
                                     const geodesy::Geodetic& mid_point, double sigma0, double f) {
  const Matrix3 difference = DifferenceCofactor(q_from, q_to, q_cross);
  const Matrix3 local = ToLocalFrame(Scaled(difference, sigma0 * sigma0), mid_point.latitude, mid_point.longitude);
  RelativeEllipse ellipse;
  ellipse.one_sigma = EllipseOfCovariance(local[0][0], local[0][1], local[1][1]);
  ellipse.height = SquareRootOfVariance(local[2][2]);
  ellipse.major95 = f * ellipse.one_sigma.major;
  ellipse.minor95 = f * ellipse.one_sigma.minor;
  ellipse.azimuth = ellipse.one_sigma.azimuth;
  ellipse.height95 = f * ellipse.height;
  return ellipse;
}

double HorizontalAccuracy95(const HorizontalEllipse& one_sigma) {
  // A zero major axis gives 0, which also keeps the ratio below from dividing by zero.
  if (one_sigma.major <= 0.0) return 0.0;
  const double q = one_sigma.minor / one_sigma.major;
  // The polynomial gives 1.960790 times the major axis when q is 0 and 2.450762 times it for a
  // circle, q equal to 1.
  return one_sigma.major * (1.960790 + q * (0.004071 + q * (0.114276 + q * 0.371625)));
}

double VerticalAccuracy95(double height_sigma) { return kLargeSampleVertical95 * height_sigma; }

Accuracy95 AccuracyOf(const StationEllipse& ellipse) {
  return {HorizontalAccuracy95(ellipse.one_sigma), VerticalAccuracy95(ellipse.height)};
}

Accuracy95 AccuracyOf(const RelativeEllipse& ellipse) {
  return {HorizontalAccuracy95(ellipse.one_sigma), VerticalAccuracy95(ellipse.height)};
}

double EllipsoidalDistance(const geodesy::Geodetic& a, const geodesy::Geodetic& b) {
  // The second longitude is taken within half a turn of the first, so that
  // the difference is the short way round.
  double longitude_b = b.longitude;
  // Example: a at 170° and b at −170°: the difference of −340° lifts b to 190°, so the inverse
  // spans 20°.
  if (longitude_b - a.longitude > kPi) longitude_b -= 2.0 * kPi;
  if (longitude_b - a.longitude < -kPi) longitude_b += 2.0 * kPi;
  return geodesy::GeodeticInverse(a.latitude, a.longitude, b.latitude, longitude_b).distance;
}

}  // namespace korval::netadj
