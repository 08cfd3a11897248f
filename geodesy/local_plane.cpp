#include "geodesy/local_plane.hpp"

#include <cmath>

namespace korval::geodesy {

namespace {

// The component of `offset` along a row of the frame.
double Along(const std::array<double, 3>& axis, const Cartesian& offset) {
  return axis[0] * offset.x + axis[1] * offset.y + axis[2] * offset.z;
}

constexpr size_t kNorth = 0;
constexpr size_t kEast = 1;

// A step north small enough for the meridian's direction at a point, and
// large enough to stand clear of rounding in its plane coordinates
// (about 0.6 m on the ground).
constexpr double kMeridianStep = 1.0e-7;

}  // namespace

LocalPlane LocalPlane::AroundCentreOf(const std::vector<Geodetic>& points, Datum datum) {
  Cartesian mean;
  for (const Geodetic& point : points) {
    const Cartesian xyz = GeodeticToCartesian(point.latitude, point.longitude, 0.0, datum);
    mean.x += xyz.x;
    mean.y += xyz.y;
    mean.z += xyz.z;
  }
  if (points.empty()) return LocalPlane(Geodetic{}, datum);
  const auto count = static_cast<double>(points.size());
  Geodetic centre = CartesianToGeodetic(mean.x / count, mean.y / count, mean.z / count, datum);
  centre.height = 0.0;
  return LocalPlane(centre, datum);
}

LocalPlane::LocalPlane(const Geodetic& centre, Datum datum)
    : centre_(centre),
      datum_(datum),
      origin_(GeodeticToCartesian(centre.latitude, centre.longitude, 0.0, datum)),
      frame_(LocalFrameRotation(centre.latitude, centre.longitude)) {}

PlanePoint LocalPlane::Project(double latitude, double east_longitude) const {
  const Cartesian xyz = GeodeticToCartesian(latitude, east_longitude, 0.0, datum_);
  const Cartesian offset{xyz.x - origin_.x, xyz.y - origin_.y, xyz.z - origin_.z};
  return {Along(frame_[kEast], offset), Along(frame_[kNorth], offset)};
}

double LocalPlane::Convergence(double latitude, double east_longitude) const {
  // The meridian runs north from the point: on the plane its azimuth is that
  // of the step north, and its geodetic azimuth is 0.
  const PlanePoint at = Project(latitude, east_longitude);
  const PlanePoint north = Project(latitude + kMeridianStep, east_longitude);
  return -std::atan2(north.x - at.x, north.y - at.y);
}

}  // namespace korval::geodesy
