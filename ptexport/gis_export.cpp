#include "ptexport/gis_export.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/fields.hpp"
#include "geodesy/units.hpp"

namespace korval::ptexport {

namespace {

constexpr int kDegreeDecimals = 9;

// A column after the position: a length in the chosen unit, or the role.
struct Column {
  std::optional<Quantity> quantity;  // nothing for the role
  std::string_view name;             // a length's without the unit suffix
};

// The columns after the position, in their order: the coordinates and
// heights, then what the adjustment says of the station (its role and its
// 95 % errors), after them so that the columns written before keep their
// places.
const Column kColumns[] = {
    {Quantity::kEllipsoidHeight, "ELL_HGT"},
    {Quantity::kNorthing, "NORTHING"},
    {Quantity::kEasting, "EASTING"},
    {Quantity::kElevation, "ELEVATION"},
    {Quantity::kGeoidHeight, "GEOID_HGT"},
    {std::nullopt, "ROLE"},
    {Quantity::kNorthError, "ERR95_N"},
    {Quantity::kEastError, "ERR95_E"},
    {Quantity::kHeightError, "ERR95_HGT"},
};

std::optional<std::string_view> RoleText(StationRole role) {
  switch (role) {
    case StationRole::kControl: return "CONTROL";
    case StationRole::kAdjusted: return "ADJUSTED";
    case StationRole::kSideShot: return "SIDE SHOT";
    case StationRole::kNone: break;
  }
  return std::nullopt;
}

std::string UnitSuffix(geodesy::LengthUnit unit) {
  switch (unit) {
    case geodesy::LengthUnit::kUsSurveyFoot: return "_USFT";
    case geodesy::LengthUnit::kInternationalFoot: return "_IFT";
    case geodesy::LengthUnit::kMetre: break;
  }
  return "_M";
}

// A value as it is written: nothing when no input gave it.
std::optional<std::string> Written(double value, int decimals) {
  if (!IsPresent(value)) return std::nullopt;
  return PlainDecimal(value, decimals);
}

int Places(Decimals decimals) { return decimals == Decimals::kFour ? 4 : 3; }

// The column's name as the file gives it: a length's with its unit suffix.
std::string ColumnName(const Column& column, const ExportChoice& choice) {
  std::string name(column.name);
  if (column.quantity) name += UnitSuffix(choice.unit);
  return name;
}

// The column's value of a station as plain text (a number, or the role's
// word); nothing when the station has none.
std::optional<std::string> WrittenValue(const ExportStation& station, const Column& column,
                                        const ExportChoice& choice) {
  if (!column.quantity) {
    const std::optional<std::string_view> role = RoleText(station.role);
    return role ? std::optional<std::string>(*role) : std::nullopt;
  }
  return Written(ExportedValue(station, *column.quantity, choice), Places(choice.decimals));
}

bool HasPosition(const ExportStation& station) {
  return IsPresent(station.latitude) && IsPresent(station.longitude);
}

void WriteCsv(RecordFile& file, const StationTable& table, const ExportChoice& choice) {
  std::string heading = "STATION,LATITUDE,LONGITUDE";
  for (const Column& column : kColumns) heading += ',' + ColumnName(column, choice);
  file.WriteLine(heading);

  for (const ExportStation& station : table.stations()) {
    std::string line = CsvName(station.name);
    const bool located = HasPosition(station);
    for (const std::optional<std::string>& angle :
         {located ? PlainDecimal(LatitudeDegrees(station.latitude), kDegreeDecimals) : std::nullopt,
          located ? PlainDecimal(EastLongitudeDegrees(station.longitude), kDegreeDecimals) : std::nullopt}) {
      line += ',';
      line += angle.value_or("");
    }
    for (const Column& column : kColumns) {
      line += ',';
      line += WrittenValue(station, column, choice).value_or("");
    }
    file.WriteLine(line);
  }
}

// A column's value as a JSON value: a number, the role as a string, or null.
std::string JsonValue(const Column& column, const std::optional<std::string>& value) {
  if (!value) return "null";
  return column.quantity ? *value : JsonName(*value);
}

// The EPSG code of the geographic coordinate system of a datum.
int GeographicEpsgCode(geodesy::Datum datum) { return datum == geodesy::kNad27 ? 4267 : 4269; }

// A GIS types a property that is null at every feature as text: such a
// property is left out, so that no column of numbers reads as one of text.
std::vector<std::string> WriteGeoJson(RecordFile& file, const StationTable& table, const ExportChoice& choice) {
  std::string opening = R"({"type": "FeatureCollection", )";
  if (const std::optional<geodesy::Datum> datum = table.datum()) {
    opening += R"("crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::)" +
               std::to_string(GeographicEpsgCode(*datum)) + R"("}}, )";
    opening += R"("datum": "NAD )" + std::to_string(geodesy::DatumYear(*datum)) + R"(", )";
  }
  opening += R"("features": [)";
  file.WriteLine(opening);

  const std::vector<ExportStation>& stations = table.stations();
  std::vector<Column> columns;
  std::vector<std::string> left_out;
  for (const Column& column : kColumns) {
    const bool given = std::any_of(stations.begin(), stations.end(), [&](const ExportStation& station) {
      return WrittenValue(station, column, choice).has_value();
    });
    if (given) {
      columns.push_back(column);
    } else {
      left_out.push_back(ColumnName(column, choice));
    }
  }
  for (size_t k = 0; k < stations.size(); ++k) {
    const ExportStation& station = stations[k];
    std::string geometry = "null";
    if (HasPosition(station)) {
      const std::optional<std::string> longitude =
          PlainDecimal(EastLongitudeDegrees(station.longitude), kDegreeDecimals);
      const std::optional<std::string> latitude = PlainDecimal(LatitudeDegrees(station.latitude), kDegreeDecimals);
      if (longitude && latitude) {
        geometry = R"({"type": "Point", "coordinates": [)" + *longitude + ", " + *latitude + "]}";
      }
    }
    std::string feature = R"({"type": "Feature", "geometry": )" + geometry + R"(, "properties": {"STATION": )" +
                          JsonName(station.name);
    for (const Column& column : columns) {
      feature += R"(, ")" + ColumnName(column, choice) + R"(": )";
      feature += JsonValue(column, WrittenValue(station, column, choice));
    }
    feature += "}}";
    if (k + 1 < stations.size()) feature += ',';
    file.WriteLine(feature);
  }
  file.WriteLine("]}");
  return left_out;
}

// The length of the UTF-8 sequence that begins at `at`, or 0 when none does
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate or
// a code point beyond U+10FFFF).
size_t Utf8SequenceAt(std::string_view text, size_t at) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned long code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(at + k) & 0x3Fu);
  }
  if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return length;
}

bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8SequenceAt(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// The name without its trailing blanks, in UTF-8: a name that is not valid
// UTF-8 is taken as Latin-1, the code page of older project files.
std::string Utf8Name(std::string_view name) {
  std::string text = TrimRight(name);
  if (IsUtf8(text)) return text;
  std::string utf8;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

}  // namespace

std::string ColumnTypesFileName(std::string_view csv_name) {
  const size_t file_start = csv_name.find_last_of('/') + 1;  // 0 without a folder
  const size_t dot = csv_name.find_last_of('.');
  const std::string_view stem = dot != std::string_view::npos && dot >= file_start ? csv_name.substr(0, dot) : csv_name;
  return std::string(stem) + ".csvt";
}

void WriteCsvColumnTypes(RecordFile& file) {
  // The station name, latitude and longitude, then the columns after them.
  std::string types = R"("String","Real","Real")";
  for (const Column& column : kColumns) types += column.quantity ? R"(,"Real")" : R"(,"String")";
  file.Rewind();
  file.WriteLine(types);
  file.TruncateHere();
}

double LatitudeDegrees(double latitude) { return latitude * 180.0 / geodesy::kPi; }

double EastLongitudeDegrees(double west_longitude) {
  double east = std::fmod(-west_longitude * 180.0 / geodesy::kPi, 360.0);
  if (east <= -180.0) east += 360.0;
  if (east > 180.0) east -= 360.0;
  return east;
}

std::optional<std::string> PlainDecimal(double value, int decimals) {
  if (!std::isfinite(value)) return std::nullopt;
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  if (length <= 0) return std::nullopt;
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
  std::string text(buffer.data(), static_cast<size_t>(length));
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string CsvName(std::string_view name) {
  std::string field = "\"";
  for (char c : Utf8Name(name)) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + '"';
}

std::string JsonName(std::string_view name) {
  std::string quoted = "\"";
  for (char c : Utf8Name(name)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

std::vector<std::string> WriteGisFile(RecordFile& file, const StationTable& table, Family family,
                                      const ExportChoice& choice) {
  file.Rewind();
  std::vector<std::string> left_out;
  if (family == Family::kGeoJson) {
    left_out = WriteGeoJson(file, table, choice);
  } else {
    WriteCsv(file, table, choice);
  }
  file.TruncateHere();
  return left_out;
}

}  // namespace korval::ptexport
