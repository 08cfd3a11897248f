// A plane tangent to the ellipsoid at the centre of a network: east and north
// in metres, for a drawing of a network that has no grid coordinates.
//
// Each point is taken on the ellipsoid (its height left out), turned into
// Earth-centred coordinates and set in the east-north-up frame of the centre;
// its east and north are the plane's x and y. The centre is the point of the
// ellipsoid under the mean of the network's points. Over a network of 100 km
// the plane's lengths differ from the ellipsoid's by a few parts in 100,000:
// nothing a picture shows. North on the plane is north at the centre; the
// convergence of a point is the angle from the plane's north to the meridian
// through it.
#pragma once

#include <vector>

#include "geodesy/conversions.hpp"
#include "geodesy/local_frame.hpp"

namespace korval::geodesy {

struct PlanePoint {
  double x = 0;  // east of the centre, metres
  double y = 0;  // north of the centre, metres
};

class LocalPlane {
 public:
  // The plane around the centre of `points` (latitude and east longitude in
  // radians; heights are not used). The centre of no point is the point of
  // latitude and longitude 0.
  static LocalPlane AroundCentreOf(const std::vector<Geodetic>& points, Datum datum);

  PlanePoint Project(double latitude, double east_longitude) const;

  // The convergence at a point, radians: its geodetic azimuth less the
  // azimuth on the plane of the same direction (positive east of the centre
  // in the northern hemisphere, as on a state plane grid).
  double Convergence(double latitude, double east_longitude) const;

  const Geodetic& centre() const { return centre_; }

 private:
  LocalPlane(const Geodetic& centre, Datum datum);

  Geodetic centre_;
  Datum datum_;
  Cartesian origin_;
  Matrix3 frame_;  // the centre's north, east and up (local_frame.hpp)
};

}  // namespace korval::geodesy
