// The adjusted positions VECTOR.GEO, as the adjustment writes them and the
// geoid height program reads them: one record per station, in the order of
// the report's station list, latitude and west longitude in degrees, minutes
// and seconds, and the station's name. A south latitude carries a '-' right
// before its degrees (-0 for one of less than a degree).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/grid_listing.hpp"
#include "common/record_file.hpp"
#include "common/typed_layout.hpp"

namespace korval {

inline constexpr std::string_view kAdjustedPositionsFileName = "VECTOR.GEO";

struct AdjustedPosition {
  int latitude_degrees = 0;  // the latitude's size; `south` gives its side
  int latitude_minutes = 0;
  double latitude_seconds = 0;
  int longitude_degrees = 0;  // west, 0 up to 360
  int longitude_minutes = 0;
  double longitude_seconds = 0;
  std::string name;  // 8 characters
  bool south = false;  // the latitude is south of the equator
};

inline const RecordLayout<AdjustedPosition> kAdjustedPositionLayout = {
    DegreesOf(3, &AdjustedPosition::south,
              &AdjustedPosition::latitude_degrees),        // 1-3    latitude degrees, '-' before them when south
    Skip(1),                                               // 4
    IntegerOf(2, &AdjustedPosition::latitude_minutes),     // 5-6    latitude minutes
    Skip(1),                                               // 7
    DecimalOf(8, 5, &AdjustedPosition::latitude_seconds),  // 8-15   latitude seconds
    Skip(1),                                               // 16
    IntegerOf(3, &AdjustedPosition::longitude_degrees),    // 17-19  west longitude degrees
    Skip(1),                                               // 20
    IntegerOf(2, &AdjustedPosition::longitude_minutes),    // 21-22  longitude minutes
    Skip(1),                                               // 23
    DecimalOf(8, 5, &AdjustedPosition::longitude_seconds), // 24-31  longitude seconds
    Skip(9),                                               // 32-40
    TextOf(8, &AdjustedPosition::name),                    // 41-48  station
};

// A position as read.
struct ListedPosition {
  AdjustedPosition record;

  // Latitude in degrees, north positive; west longitude in degrees.
  double Latitude() const;
  double WestLongitude() const;
};

// Columns 1-31 of the position's record, from the latitude degrees to the
// longitude seconds.
std::string PositionColumns(const ListedPosition& position);

// Why a position read is none on Earth: minutes or seconds of 60 or more, a
// latitude beyond a pole, a west longitude beyond 360 degrees; empty when it
// is one.
std::string PositionProblem(const ListedPosition& position);

// The positions of VECTOR.GEO, or the note on its first line that is not a
// position: one that cannot be read, or that PositionProblem refuses. Empty
// lines are passed over.
struct PositionList {
  std::vector<ListedPosition> positions;
  std::string refusal;  // " LINE 7 OF VECTOR.GEO (reason): <the line>"; empty when all were read
};
PositionList ReadAdjustedPositions(RecordFile& file);

// The positions placed on the plane tangent to the ellipsoid at the centre
// of them all (geodesy/local_plane.hpp), as the lines of a grid listing:
// easting and northing in metres, scale factor 1, the convergence of the
// plane. The plot job and the viewer draw a project adjusted without state
// plane output so; both place the stations of one VECTOR.GEO alike (on the
// NAD 83 ellipsoid, whatever the datum: the picture shows no difference).
std::vector<ListedStation> LocalPlaneListing(const std::vector<ListedPosition>& positions);

}  // namespace korval
