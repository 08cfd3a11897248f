/*
 * Builds the north, east, up rotation from the sines and cosines of latitude and longitude. UpAt
 * computes only its third row for a position, without forming the whole matrix.
 */
#include "geodesy/local_frame.hpp"

#include <cmath>

namespace korval::geodesy {

Matrix3 LocalFrameRotation(double latitude, double longitude) {
  const double sin_lat = std::sin(latitude), cos_lat = std::cos(latitude);
  const double sin_lon = std::sin(longitude), cos_lon = std::cos(longitude);
  return {{
      {-sin_lat * cos_lon, -sin_lat * sin_lon, cos_lat},
      {-sin_lon, cos_lon, 0.0},
      {cos_lat * cos_lon, cos_lat * sin_lon, sin_lat},
  }};
}

Cartesian UpAt(const Geodetic& position) {
  const double cos_latitude = std::cos(position.latitude);
  return {cos_latitude * std::cos(position.longitude), cos_latitude * std::sin(position.longitude),
          std::sin(position.latitude)};
}

}  // namespace korval::geodesy
