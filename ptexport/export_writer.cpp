#include "ptexport/export_writer.hpp"

#include <algorithm>
#include <vector>

#include "common/fields.hpp"
#include "geodesy/dms.hpp"
#include "ptexport/gis_export.hpp"

namespace korval::ptexport {

namespace {

// Degrees, minutes and seconds of an absent angle: numbers too wide for any
// of their fields, so that each field fills with asterisks.
constexpr geodesy::Dms kAbsentDms{-1000000, -1000000, -1000000.0};

geodesy::Dms AngleOf(double radians) { return IsPresent(radians) ? geodesy::RadiansToDms(radians) : kAbsentDms; }

// What a value of the record is, as the console names one that does not fit.
constexpr std::string_view kLatitudeName = "LATITUDE";
constexpr std::string_view kLongitudeName = "LONGITUDE";
constexpr std::string_view kScaleFactorName = "SCALE FACTOR";
constexpr std::string_view kConvergenceName = "CONVERGENCE";

// The fixed layouts of three decimals are written from values raised by half
// a unit of the third decimal.
constexpr double kThreeDecimalAllowance = 0.0005;

// The value of `quantity` as the table holds it, or kAbsent.
double ValueOf(const ExportStation& station, Quantity quantity) {
  switch (quantity) {
    case Quantity::kEllipsoidHeight: return station.ellipsoid_height;
    case Quantity::kNorthing: return station.northing;
    case Quantity::kEasting: return station.easting;
    case Quantity::kElevation: return station.elevation;
    case Quantity::kGeoidHeight: return station.geoid_height;
    case Quantity::kNorthError: return station.north_error;
    case Quantity::kEastError: return station.east_error;
    case Quantity::kHeightError: return station.height_error;
  }
  return kAbsent;
}

// The widest field that a value may be given in place of asterisks: enough
// for any coordinate on Earth in any unit; beyond it the value is no
// coordinate and keeps its asterisks.
constexpr int kWidestField = 40;

bool Overflows(const std::string& text) { return text.find('*') != std::string::npos; }

std::string FormatNumber(const Field& field, const Values& values, size_t index) {
  if (field.kind == FieldKind::kDegrees) return FormatDegrees(values.Text(index), field.width);
  return field.kind == FieldKind::kInteger ? FormatInteger(values.Int(index), field.width)
                                           : FormatDecimal(values.Real(index), field.width, field.decimals);
}

// Widens every numeric field (or, with `degrees_only`, every latitude degrees
// field) whose value is `present` but too wide for it, so that the value is
// written whole instead of as asterisks; the fields after it move to the
// right, each still after its delimiter. A south latitude of 10 degrees or
// more takes one column more than a north one.
void WidenToFit(Layout& layout, const Values& values, const std::vector<bool>& present, bool degrees_only = false) {
  size_t index = 0;
  for (Field& field : layout) {
    if (!CarriesValue(field.kind)) continue;
    const bool numeric = field.kind == FieldKind::kDegrees ||
                         (!degrees_only && (field.kind == FieldKind::kInteger || field.kind == FieldKind::kDecimal));
    if (numeric && present[index] && Overflows(FormatNumber(field, values, index))) {
      Field wider = field;
      while (wider.width < kWidestField && Overflows(FormatNumber(wider, values, index))) ++wider.width;
      if (!Overflows(FormatNumber(wider, values, index))) field = wider;
    }
    ++index;
  }
}

// The latitude degrees as a Degrees field takes them: "-35" south, "35" north.
std::string LatitudeDegrees(const geodesy::Dms& latitude) {
  std::string text = std::to_string(latitude.degrees);
  if (latitude.negative) text.insert(text.begin(), '-');
  return text;
}

void AddPosition(Values& values, const ExportStation& station) {
  const geodesy::Dms latitude =
      IsPresent(station.latitude) ? geodesy::RadiansToSignedDms(station.latitude) : kAbsentDms;
  const geodesy::Dms longitude = AngleOf(station.longitude);
  values.Add(LatitudeDegrees(latitude));
  values.Add(latitude.minutes);
  values.Add(latitude.seconds);
  values.Add(longitude.degrees);
  values.Add(longitude.minutes);
  values.Add(longitude.seconds);
}

}  // namespace

const ExportLayout& LayoutOf(const ExportChoice& choice) {
  return ExportLayouts()[static_cast<size_t>(choice.layout - 1)];
}

std::string_view UnitWord(geodesy::LengthUnit unit) {
  switch (unit) {
    case geodesy::LengthUnit::kUsSurveyFoot: return "SUR FT";
    case geodesy::LengthUnit::kInternationalFoot: return "INT FT";
    case geodesy::LengthUnit::kMetre: break;
  }
  return "METERS";
}

double ExportedValue(const ExportStation& station, Quantity quantity, const ExportChoice& choice) {
  const double value = ValueOf(station, quantity);
  if (!IsPresent(value)) return value;
  const bool grid = quantity == Quantity::kNorthing || quantity == Quantity::kEasting;
  const double converted =
      geodesy::ConvertLength(value, grid ? station.grid_unit : geodesy::LengthUnit::kMetre, choice.unit);
  const bool gis = IsGisFamily(LayoutOf(choice).family);
  return choice.decimals == Decimals::kThree && !gis ? converted + kThreeDecimalAllowance : converted;
}

namespace {

// A station's record in a fixed layout before it is written: its fields, its
// values and, for each value, what it is when an input gave it (empty for the
// name and for a value that no input gave, whose marker may fill a narrow
// field with asterisks).
struct StationRecord {
  Layout layout;
  Values values;
  std::vector<std::string_view> given;
};

StationRecord MakeStationRecord(const ExportStation& station, const ExportChoice& choice) {
  const ExportLayout& layout = LayoutOf(choice);
  StationRecord record;
  Values& values = record.values;
  std::vector<std::string_view>& given = record.given;
  const auto add_position = [&]() {
    AddPosition(values, station);
    given.insert(given.end(), 3, IsPresent(station.latitude) ? kLatitudeName : std::string_view());
    given.insert(given.end(), 3, IsPresent(station.longitude) ? kLongitudeName : std::string_view());
  };
  const auto add_quantities = [&]() {
    for (Quantity quantity : layout.quantities) {
      values.Add(ExportedValue(station, quantity, choice));
      given.push_back(IsPresent(ValueOf(station, quantity)) ? QuantityName(quantity) : std::string_view());
    }
  };
  if (layout.family == Family::kS) {
    add_quantities();
    values.Add(station.name);
    given.emplace_back();
    add_position();
    values.Add(station.scale_factor);
    values.Add(station.convergence_sign);
    values.Add(station.convergence_degrees);
    values.Add(station.convergence_minutes);
    values.Add(station.convergence_seconds);
    given.push_back(kScaleFactorName);
    given.insert(given.end(), 4, kConvergenceName);
  } else {
    values.Add(station.name);
    given.emplace_back();
    if (layout.family == Family::kG || layout.family == Family::kH || layout.family == Family::kK) add_position();
    add_quantities();
  }
  record.layout = RecordLayout(layout, choice.decimals, choice.delimiter);
  // The delimited layouts give a value that does not fit its field a wider
  // one; the specialty layout keeps its fixed columns but for the sign of a
  // south latitude.
  std::vector<bool> present;
  for (std::string_view what : given) present.push_back(!what.empty());
  WidenToFit(record.layout, values, present, layout.family == Family::kS);
  return record;
}

}  // namespace

std::string_view QuantityName(Quantity quantity) {
  switch (quantity) {
    case Quantity::kEllipsoidHeight: return "ELLIPSOID HEIGHT";
    case Quantity::kNorthing: return "NORTHING";
    case Quantity::kEasting: return "EASTING";
    case Quantity::kElevation: return "ELEVATION";
    case Quantity::kGeoidHeight: return "GEOID HEIGHT";
    case Quantity::kNorthError: return "NORTH ERROR";
    case Quantity::kEastError: return "EAST ERROR";
    case Quantity::kHeightError: return "HEIGHT ERROR";
  }
  return {};
}

std::string FormatStationRecord(const ExportStation& station, const ExportChoice& choice) {
  const StationRecord record = MakeStationRecord(station, choice);
  return FormatLine(record.layout, record.values);
}

std::vector<std::string_view> ValuesThatDoNotFit(const ExportStation& station, const ExportChoice& choice) {
  const StationRecord record = MakeStationRecord(station, choice);
  std::vector<std::string_view> misfits;
  size_t index = 0;
  for (const Field& field : record.layout) {
    if (!CarriesValue(field.kind)) continue;
    const std::string_view what = record.given[index];
    const bool numeric =
        field.kind == FieldKind::kDegrees || field.kind == FieldKind::kInteger || field.kind == FieldKind::kDecimal;
    if (numeric && !what.empty() && Overflows(FormatNumber(field, record.values, index)) &&
        std::find(misfits.begin(), misfits.end(), what) == misfits.end()) {
      misfits.push_back(what);
    }
    ++index;
  }
  return misfits;
}

int LayoutThatTakesEveryValue(const ExportChoice& choice) {
  // Layout 1 holds the coordinates of the specialty layout (all but its scale
  // factor and convergence) and widens a field for a wide value; a value too
  // wide even for that is no coordinate a fixed layout takes, but the CSV
  // writes any number.
  return LayoutOf(choice).family == Family::kS ? kFirstFixedLayout : kCsvLayout;
}

std::vector<std::string> WriteCoordinateFile(RecordFile& file, const StationTable& table, const ExportChoice& choice) {
  const ExportLayout& layout = LayoutOf(choice);
  if (IsGisFamily(layout.family)) return WriteGisFile(file, table, layout.family, choice);
  Values words;
  for (size_t k = 0; k < layout.unit_word_columns.size(); ++k) words.Add(std::string(UnitWord(choice.unit)));
  file.Rewind();
  file.WriteLine(layout.heading);
  file.Write(UnitHeading(layout), words);
  for (const ExportStation& station : table.stations()) {
    file.WriteLine(FormatStationRecord(station, choice));
  }
  file.TruncateHere();
  return {};
}

}  // namespace korval::ptexport
