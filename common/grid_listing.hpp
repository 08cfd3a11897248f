// The state plane listing VECTOR.COR: one line per station, in the order of
// the adjustment's station table, no heading. The adjustment writes the same
// lines into the state plane section of its report OUT.VEC; the loop
// analyser, the plot job and the viewer take the grid positions from it, the
// coordinate export every value of a line.
//
// X and Y are U.S. survey feet on NAD 27 and metres on NAD 83 (the grid unit
// of the datum of the adjustment that wrote the listing).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_file.hpp"
#include "common/typed_layout.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/units.hpp"

namespace korval {

inline constexpr const char* kGridListingFileName = "VECTOR.COR";

// The unit of X and Y in a listing written by an adjustment on `datum`: U.S.
// survey feet on NAD 27, metres on NAD 83. The listing itself does not say:
// a reader takes the datum from the report's state plane section that holds
// the same lines, or from the adjustment parameters.
inline geodesy::LengthUnit GridListingUnit(geodesy::Datum datum) {
  return datum == geodesy::kNad27 ? geodesy::LengthUnit::kUsSurveyFoot : geodesy::LengthUnit::kMetre;
}

// One station of the listing.
struct GridListingRow {
  std::string name;    // 8 characters
  double x = 0;        // easting, grid unit
  double y = 0;        // northing, grid unit
  double scale = 0;    // grid scale factor
  char sign = '+';     // of the convergence angle (geodetic minus grid azimuth)
  int degrees = 0;     // convergence
  int minutes = 0;
  double seconds = 0;
};

// The line as the adjustment writes it.
inline const RecordLayout<GridListingRow> kGridListingLine = {
    Skip(1),                                   //  1
    TextOf(8, &GridListingRow::name),          //  2-9    station name
    DecimalOf(23, 4, &GridListingRow::x),      // 10-32   X (easting)
    DecimalOf(14, 4, &GridListingRow::y),      // 33-46   Y (northing)
    Skip(2),                                   // 47-48
    DecimalOf(10, 8, &GridListingRow::scale),  // 49-58   grid scale factor
    Skip(3),                                   // 59-61
    CharacterOf(&GridListingRow::sign),        // 62      sign of the convergence
    IntegerOf(3, &GridListingRow::degrees),    // 63-65   convergence degrees
    Fixed("-"),                                // 66
    IntegerOf(2, &GridListingRow::minutes),    // 67-68   minutes
    Fixed("-"),                                // 69
    DecimalOf(5, 1, &GridListingRow::seconds), // 70-74   seconds
};

// The line as the readers take it: each value in a field that ends in the
// column where the written one ends and takes in the blanks before it, so
// that a value that grew to the left is still read whole.
inline const RecordLayout<GridListingRow> kGridListingLineAsRead = {
    Skip(1),                                   //  1
    TextOf(8, &GridListingRow::name),          //  2-9    station name
    DecimalOf(23, 4, &GridListingRow::x),      // 10-32   X (easting)
    DecimalOf(14, 4, &GridListingRow::y),      // 33-46   Y (northing)
    DecimalOf(12, 8, &GridListingRow::scale),  // 47-58   grid scale factor
    Skip(3),                                   // 59-61
    CharacterOf(&GridListingRow::sign),        // 62      sign of the convergence
    IntegerOf(3, &GridListingRow::degrees),    // 63-65   convergence degrees
    Skip(1),                                   // 66
    IntegerOf(2, &GridListingRow::minutes),    // 67-68   minutes
    Skip(1),                                   // 69
    DecimalOf(5, 1, &GridListingRow::seconds), // 70-74   seconds
};

struct GridPosition {
  double x = 0.0;  // easting, grid unit
  double y = 0.0;  // northing, grid unit
};

// One line of the listing as read, field by field: a value too wide for its
// field (asterisks) or a damaged field costs that value only.
struct ListedStation {
  GridListingRow row;                    // the line: its name always, 0 in a value that could not be read
  std::optional<GridPosition> position;  // where X and Y could both be read
  // The convergence angle in degrees (geodetic minus grid azimuth), where
  // its degrees, minutes and seconds could be read.
  std::optional<double> convergence;
  bool complete = false;                 // every value could be read
};

// Every line of the listing, in file order.
std::vector<ListedStation> ReadGridListing(RecordFile& listing);

// Station name (8 characters) -> grid position, built from one pass over the
// listing. When a name is listed more than once its first line counts. A line
// whose coordinates cannot be read (asterisks of an overflowing field, for
// example) gives its station no position; it does not hide the stations
// listed after it.
class GridPositions {
 public:
  static GridPositions Read(RecordFile& listing);
  static GridPositions Of(const std::vector<ListedStation>& listing);

  std::optional<GridPosition> Find(const std::string& name) const;

 private:
  std::map<std::string, std::optional<GridPosition>> first_line_of_;
};

}  // namespace korval
