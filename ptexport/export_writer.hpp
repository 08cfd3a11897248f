// Writing the coordinate file: the heading lines of the chosen layout and one
// record per station of the table, in table order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/record_file.hpp"
#include "geodesy/units.hpp"
#include "ptexport/export_layouts.hpp"
#include "ptexport/station_table.hpp"

namespace korval::ptexport {

struct ExportChoice {
  char delimiter = ' ';                                     // blank or ","
  geodesy::LengthUnit unit = geodesy::LengthUnit::kMetre;  // of every length written
  Decimals decimals = Decimals::kFour;
  int layout = 1;                                           // 1 to 18
};

// The layout of the choice.
const ExportLayout& LayoutOf(const ExportChoice& choice);

// The unit word of the fixed layouts' second heading line: "METERS", "SUR FT"
// or "INT FT".
std::string_view UnitWord(geodesy::LengthUnit unit);

// The value of `quantity` of a station as the export writes it: the table's
// value turned from its unit (metres; the listing's unit for northing and
// easting) into the unit of the choice and, in the fixed layouts of three
// decimals, raised by half a unit of the third decimal (the GIS layouts get
// the values as given). An absent value stays kAbsent.
double ExportedValue(const ExportStation& station, Quantity quantity, const ExportChoice& choice);

// The record of one station in layouts 1 to 16 (the choice's layout).
// Latitude and longitude are turned into degrees, minutes and seconds here.
// An absent value fills a field too narrow for -1000000 with asterisks; in
// layouts 1 to 15 a value given by an input that does not fit its field is
// written whole in a wider one.
std::string FormatStationRecord(const ExportStation& station, const ExportChoice& choice);

// What of a station's values given by an input the fixed layout of the
// choice has no room for, each named once ("LONGITUDE", "ELLIPSOID HEIGHT",
// ...): the specialty layout keeps its columns, so a longitude of 100 degrees
// or more, or a height of 10,000 ft, would be written as asterisks. Empty when
// the record fits.
std::vector<std::string_view> ValuesThatDoNotFit(const ExportStation& station, const ExportChoice& choice);

// A layout that takes every value that does not fit the fixed layout of the
// choice: layout 1 for the specialty layout, the CSV for the others.
int LayoutThatTakesEveryValue(const ExportChoice& choice);

// The name of a quantity as the console gives it.
std::string_view QuantityName(Quantity quantity);

// Writes the heading lines and every station's record from the file's start.
// Returns the GeoJSON properties left out because no station has a value of
// them (gis_export.hpp).
std::vector<std::string> WriteCoordinateFile(RecordFile& file, const StationTable& table, const ExportChoice& choice);

}  // namespace korval::ptexport
