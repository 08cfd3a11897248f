// The coordinate files for a GIS (layouts 17 and 18).
//
// Both give latitude and longitude as signed decimal degrees to 9 decimals,
// north and east positive (a west longitude of 0 to 360 degrees becomes an
// east longitude of -180 to 180), and the ellipsoid height, northing,
// easting, elevation and geoid height in the chosen unit and decimals, as
// the inputs gave them: without the allowance that the fixed layouts add for
// three decimals. After them, what the adjustment says of each station: its
// role (CONTROL, ADJUSTED or SIDE SHOT) and its 95 % error estimates north,
// east and in height (none for a side shot, nor for any station of an
// adjustment without redundancy). A value that no input gave is left empty
// (CSV) or null (GeoJSON), never written as a number.
//
//  - CSV: one line of column names, then one comma-separated line per
//    station, the station name in double quotes so that a GIS keeps it as
//    text (a name such as 1001 stays a name).
//  - Both files are UTF-8: a station name that is not valid UTF-8 is taken
//    as Latin-1, the code page of older project files.
//  - CSV: beside it a file of its column types, GDAL's ".csvt" sidecar
//    (ColumnTypesFileName), so that a GIS reads the values as numbers.
//  - GeoJSON (RFC 7946): a FeatureCollection with one Point feature per
//    station, longitude and latitude in the datum of the adjustment, the
//    other values as properties with the same names as the CSV columns. A
//    station without a position has a null geometry; a property that no
//    station has a value of is left out. RFC 7946 takes every
//    position for WGS 84; the datum, when the report names it, is given
//    beside the features as the "crs" member of the older GeoJSON that GDAL
//    and most GIS still honour (EPSG:4267 for NAD 27, EPSG:4269 for NAD 83)
//    and in words ("datum": "NAD 83").
//
// The column and property names carry the unit: _M for metres, _USFT for U.S.
// survey feet, _IFT for international feet.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_file.hpp"
#include "ptexport/export_layouts.hpp"
#include "ptexport/export_writer.hpp"
#include "ptexport/station_table.hpp"

namespace korval::ptexport {

// Writes the whole file of `family` (CSV or GeoJSON) from the file's start.
// Returns the GeoJSON properties left out because no station has a value of
// them (a GIS would type such a property as text); the CSV keeps every
// column, typed by its column types file.
std::vector<std::string> WriteGisFile(RecordFile& file, const StationTable& table, Family family,
                                      const ExportChoice& choice);

// The name of the column types file of a CSV file: its name with the
// extension (after the last dot of the file name) replaced by ".csvt", or
// with ".csvt" added when it has none: the file GDAL looks for beside it.
std::string ColumnTypesFileName(std::string_view csv_name);

// Writes the one line of the column types file from the file's start: the
// station name and the role strings, every other column a real number.
void WriteCsvColumnTypes(RecordFile& file);

// A latitude (radians, north) in signed decimal degrees.
double LatitudeDegrees(double latitude);

// A west longitude (radians, 0 to 2 pi) as an east longitude in decimal
// degrees from -180 (exclusive) to 180.
double EastLongitudeDegrees(double west_longitude);

// `value` with `decimals` places, without blanks or a minus sign on a value
// that rounds to zero; nothing for a value that is not finite.
std::optional<std::string> PlainDecimal(double value, int decimals);

// The station name as a CSV field: trailing blanks dropped, in UTF-8, in
// double quotes, a quote inside doubled.
std::string CsvName(std::string_view name);

// The station name as a JSON string: trailing blanks dropped, in UTF-8,
// quotes, backslashes and control characters escaped.
std::string JsonName(std::string_view name);

}  // namespace korval::ptexport
