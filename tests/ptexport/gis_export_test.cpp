// The CSV and GeoJSON exports read by GDAL's ogrinfo, as a GIS reads them,
// and every value it shows compared with what OUT.VEC and VECTOR.COR hold.
// The reference values are read here from the columns in which the
// adjustment writes them, independently of the export's own readers. And the
// grid coordinates of a NAD 27 adjustment, in every layout and unit, against
// PROJ's cs2cs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "ptexport/run.hpp"
#include "tests/ptexport/export_project.hpp"
#include "tests/support/sample_project.hpp"

namespace korval::ptexport {
namespace {

using testing::TempProject;

// ---------------------------------------------------------------------------
// What the project's files say about each station.

struct Reference {
  std::string name;  // trailing blanks dropped
  std::optional<double> latitude, longitude;  // decimal degrees, north and east
  std::optional<double> ellipsoid_height, northing, easting, elevation, geoid_height;  // as listed
  std::optional<std::string> role;
  std::optional<double> north_error, east_error, height_error;  // 95 %, metres
};

double Field(const std::string& line, int first, int width, int decimals) {
  const std::optional<double> value = ParseDecimal(Columns(line, first, width), decimals);
  EXPECT_TRUE(value.has_value()) << line;
  return value.value_or(0);
}

bool HasDigit(const std::string& line) { return line.find_first_of("0123456789") != std::string::npos; }

Reference& Named(std::vector<Reference>& stations, const std::string& name) {
  for (Reference& station : stations) {
    if (station.name == name) return station;
  }
  stations.emplace_back();
  stations.back().name = name;
  return stations.back();
}

std::vector<Reference> ReadReference(const TempProject& project) {
  std::vector<Reference> stations;
  const std::vector<std::string> report = project.Exists("OUT.VEC") ? project.Lines("OUT.VEC") : std::vector<std::string>{};
  size_t k = 0;
  // The control stations: the lines after the title of the control residuals
  // and their heading, up to an empty line.
  std::vector<std::string> control;
  while (k < report.size() && report[k].find("CONTROL STATION COORDINATE RESIDUALS") == std::string::npos) ++k;
  for (k += 2; k < report.size() && !TrimRight(report[k]).empty(); ++k) control.push_back(TrimRight(Columns(report[k], 2, 8)));
  k = 0;
  // The first station list: heading, standard deviation heading, then blocks
  // of two lines until a line whose column 2 is blank.
  while (k < report.size() && !(Columns(report[k], 2, 9) == "STATION  " && !HasDigit(report[k]))) ++k;
  for (k += 2; k + 1 < report.size() && Columns(report[k], 2, 1) != " "; k += 2) {
    const std::string& line = report[k];
    Reference station;
    station.name = TrimRight(Columns(line, 2, 8));
    station.latitude = Field(line, 17, 3, 0) + Field(line, 22, 2, 0) / 60 + Field(line, 26, 8, 5) / 3600;
    double east = -(Field(line, 39, 3, 0) + Field(line, 44, 2, 0) / 60 + Field(line, 48, 8, 5) / 3600);
    if (east <= -180) east += 360;
    station.longitude = east;
    station.ellipsoid_height = Field(line, 61, 12, 4);
    const std::string& errors = report[k + 1];
    if (errors.find("SIDE SHOT") != std::string::npos) {
      station.role = "SIDE SHOT";
    } else {
      station.role = std::find(control.begin(), control.end(), station.name) != control.end() ? "CONTROL" : "ADJUSTED";
      station.north_error = Field(errors, 24, 9, 4);
      station.east_error = Field(errors, 46, 9, 4);
      station.height_error = Field(errors, 61, 12, 4);
    }
    stations.push_back(station);
  }
  // The elevation section: one assumed separation or individual geoid heights.
  while (k < report.size() && Columns(report[k], 2, 9) != "GPS DERIV") ++k;
  if (k < report.size()) {
    const bool one_separation = report[k].find("ASSUMED GEOID HEIGHT OF") != std::string::npos;
    const double separation = one_separation ? Field(report[k], 59, 9, 4) : 0;
    while (k < report.size() && Columns(report[k], 2, 7) != "STATION") ++k;
    for (++k; k < report.size(); ++k) {
      const std::string& line = report[k];
      if (line.find("NO PROVIDED GEOID HEIGHT") != std::string::npos) continue;
      Reference& station = Named(stations, TrimRight(Columns(line, 2, 8)));
      station.elevation = Field(line, 29, 10, 4);
      station.geoid_height = one_separation ? separation : Field(line, 15, 9, 4);
    }
  }
  if (project.Exists("VECTOR.COR")) {
    for (const std::string& line : project.Lines("VECTOR.COR")) {
      Reference& station = Named(stations, TrimRight(Columns(line, 2, 8)));
      station.easting = Field(line, 10, 23, 4);
      station.northing = Field(line, 33, 14, 4);
    }
  }
  return stations;
}

// ---------------------------------------------------------------------------
// What ogrinfo shows.

struct Shown {
  std::map<std::string, std::string> fields;  // name -> value as printed; unset fields are missing
  std::optional<std::pair<double, double>> point;  // x (longitude), y (latitude)
};

struct Ogrinfo {
  int status = -1;
  std::string out, err;
  std::vector<Shown> features;
};

Ogrinfo RunOgrinfo(const TempProject& project, const std::string& file, const std::string& options) {
  const std::string command = "cd '" + project.dir().string() + "' && ogrinfo -ro -al " + options + " '" + file +
                              "' > ogrinfo.out 2> ogrinfo.err";
  const int raw = std::system(command.c_str());
  Ogrinfo result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = project.ReadRaw("ogrinfo.out");
  result.err = project.ReadRaw("ogrinfo.err");
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("OGRFeature(", 0) == 0) {
      result.features.emplace_back();
    } else if (!result.features.empty() && line.rfind("  POINT (", 0) == 0) {
      double x = 0, y = 0;
      std::istringstream(line.substr(9)) >> x >> y;
      result.features.back().point = std::pair{x, y};
    } else if (!result.features.empty() && line.rfind("  ", 0) == 0) {
      const size_t type = line.find(" (");
      const size_t equals = line.find(") = ");
      if (type != std::string::npos && equals != std::string::npos) {
        result.features.back().fields[line.substr(2, type - 2)] = line.substr(equals + 4);
      }
    }
  }
  return result;
}

// ogrinfo must be there: the project's setup installs it (gdal-bin). Without
// it the tests fail, they are never skipped.
bool OgrinfoInstalled() { return std::system("ogrinfo --version > /dev/null 2>&1") == 0; }
constexpr const char* kNoOgrinfo =
    "GDAL's ogrinfo is not installed (Debian package gdal-bin; tools/bootstrap.sh --tests installs it)";

const std::string kCsvOptions =
    "-oo X_POSSIBLE_NAMES=LONGITUDE -oo Y_POSSIBLE_NAMES=LATITUDE -oo AUTODETECT_TYPE=YES "
    "-oo QUOTED_FIELDS_AS_STRING=YES";

struct Unit {
  const char* answer;  // unit menu
  const char* suffix;
  double factor;
};
const Unit kMetres{"1", "_M", 1.0};
const Unit kSurveyFeet{"2", "_USFT", 3937.0 / 1200.0};
const Unit kInternationalFeet{"3", "_IFT", 1 / 0.3048};

// A shown value against a reference one: both absent, or within half a unit
// of the last decimal written.
void ExpectValue(const Shown& shown, const std::string& field, const std::optional<double>& expected, int decimals) {
  SCOPED_TRACE(field);
  const auto found = shown.fields.find(field);
  const bool shown_absent = found == shown.fields.end() || found->second == "(null)";
  ASSERT_EQ(shown_absent, !expected.has_value()) << (shown_absent ? "absent" : found->second);
  if (!expected) return;
  const double value = std::stod(found->second);
  EXPECT_NEAR(value, *expected, 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + 1e-9 * std::fabs(*expected));
}

// The layer summary that ogrinfo gives of a file: its coordinate system and
// the type of each field, as a GIS takes them without being told.
std::string Summary(const TempProject& project, const std::string& file) {
  const std::string command =
      "cd '" + project.dir().string() + "' && ogrinfo -ro -so -al '" + file + "' > summary.out 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << project.ReadRaw("summary.out");
  return project.ReadRaw("summary.out");
}

std::optional<double> Times(const std::optional<double>& value, double factor) {
  if (!value) return std::nullopt;
  return *value * factor;
}

// Exports `project` in layout 17 or 18 and checks every value that ogrinfo
// shows against the reference. `utf8_names` gives the name that a GIS shows
// for a name of the project files that is not UTF-8.
void ExportAndCompare(const TempProject& project, int layout, const Unit& unit, bool four_decimals,
                      const std::map<std::string, std::string>& utf8_names = {}) {
  SCOPED_TRACE("layout " + std::to_string(layout) + " unit " + unit.answer + (four_decimals ? " four" : " three"));
  const std::string file = layout == 17 ? "EXPORT.CSV" : "EXPORT.GEOJSON";
  std::filesystem::remove(project.Path(file));
  const testing::RunResult run = testing::RunWithAnswers(
      project, ptexport::Run, {file, "1", unit.answer, four_decimals ? "1" : "2", std::to_string(layout)});
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_TRUE(testing::AllLinesEndWithCrLf(project.ReadRaw(file)));

  const Ogrinfo shown = RunOgrinfo(project, file, layout == 17 ? kCsvOptions : "");
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.err, "");
  EXPECT_NE(shown.out.find(layout == 17 ? "using driver `CSV'" : "using driver `GeoJSON'"), std::string::npos);
  EXPECT_NE(shown.out.find("Geometry: Point"), std::string::npos);

  const std::vector<Reference> reference = ReadReference(project);
  ASSERT_EQ(shown.features.size(), reference.size());
  const int decimals = four_decimals ? 4 : 3;
  const std::string s = unit.suffix;
  for (size_t k = 0; k < reference.size(); ++k) {
    const Reference& expected = reference[k];
    const Shown& feature = shown.features[k];
    SCOPED_TRACE(expected.name);
    const auto renamed = utf8_names.find(expected.name);
    EXPECT_EQ(feature.fields.at("STATION"), renamed == utf8_names.end() ? expected.name : renamed->second);
    ASSERT_EQ(feature.point.has_value(), expected.latitude.has_value());
    if (expected.latitude) {
      EXPECT_NEAR(feature.point->first, *expected.longitude, 0.5e-9 + 1e-12);
      EXPECT_NEAR(feature.point->second, *expected.latitude, 0.5e-9 + 1e-12);
    }
    if (layout == 17) {
      ExpectValue(feature, "LATITUDE", expected.latitude, 9);
      ExpectValue(feature, "LONGITUDE", expected.longitude, 9);
    }
    ExpectValue(feature, "ELL_HGT" + s, Times(expected.ellipsoid_height, unit.factor), decimals);
    ExpectValue(feature, "NORTHING" + s, Times(expected.northing, unit.factor), decimals);
    ExpectValue(feature, "EASTING" + s, Times(expected.easting, unit.factor), decimals);
    ExpectValue(feature, "ELEVATION" + s, Times(expected.elevation, unit.factor), decimals);
    ExpectValue(feature, "GEOID_HGT" + s, Times(expected.geoid_height, unit.factor), decimals);
    // A CSV's empty text field reads as an empty text.
    const auto role = feature.fields.find("ROLE");
    const bool no_role = role == feature.fields.end() || role->second == "(null)" || role->second.empty();
    EXPECT_EQ(no_role ? std::nullopt : std::optional<std::string>(role->second), expected.role);
    ExpectValue(feature, "ERR95_N" + s, Times(expected.north_error, unit.factor), decimals);
    ExpectValue(feature, "ERR95_E" + s, Times(expected.east_error, unit.factor), decimals);
    ExpectValue(feature, "ERR95_HGT" + s, Times(expected.height_error, unit.factor), decimals);
  }
}

TEST(PtexportForGis, TheSampleProjectAsGdalReadsIt) {
  ASSERT_TRUE(OgrinfoInstalled()) << kNoOgrinfo;
  TempProject project;
  ASSERT_EQ(testing::AdjustSample(project).exit_status, 0);
  ASSERT_EQ(ReadReference(project).size(), 16u);
  for (const int layout : {17, 18}) {
    ExportAndCompare(project, layout, kMetres, true);
    ExportAndCompare(project, layout, kSurveyFeet, false);
    ExportAndCompare(project, layout, kInternationalFeet, true);
  }
  // The GeoJSON names the datum of the adjustment beside its features, in a
  // "crs" member that GDAL takes as the layer's coordinate system.
  EXPECT_EQ(project.Lines("EXPORT.GEOJSON").at(0),
            R"({"type": "FeatureCollection", "crs": {"type": "name", "properties": {"name": )"
            R"("urn:ogc:def:crs:EPSG::4269"}}, "datum": "NAD 83", "features": [)");
  EXPECT_NE(Summary(project, "EXPORT.GEOJSON").find(R"(ID["EPSG",4269]])"), std::string::npos);
  // The CSV's column types file makes every value a number without any
  // option of GDAL's (the last CSV written is in international feet).
  EXPECT_EQ(project.Lines("EXPORT.csvt"),
            std::vector<std::string>{
                R"("String","Real","Real","Real","Real","Real","Real","Real","String","Real","Real","Real")"});
  const std::string csv = Summary(project, "EXPORT.CSV");
  EXPECT_NE(csv.find("STATION: String"), std::string::npos) << csv;
  EXPECT_NE(csv.find("ROLE: String"), std::string::npos) << csv;
  for (const char* column : {"LATITUDE", "LONGITUDE", "ELL_HGT_IFT", "NORTHING_IFT", "EASTING_IFT",
                             "ELEVATION_IFT", "GEOID_HGT_IFT", "ERR95_N_IFT", "ERR95_E_IFT", "ERR95_HGT_IFT"}) {
    EXPECT_NE(csv.find(std::string(column) + ": Real"), std::string::npos) << column << "\n" << csv;
  }
}

TEST(PtexportForGis, MissingValuesOddNamesAndLongitudesBeyond180Degrees) {
  ASSERT_TRUE(OgrinfoInstalled()) << kNoOgrinfo;
  TempProject project;
  const std::vector<test::GridLine> grid = {{"1001", 943117.4849, 441329.6818}, {"A,B", 958072.1803, 437651.8359},
                                            {"GRIDONLY", 950000.0, 440000.0}};
  testing::Lines report = test::OutVec({test::Block("1001", 40, 33, 44.89366, 105, 9, 39.30490, 1722.6678),
                                        test::Block("A,B", 40, 31, 43.32241, 104, 59, 4.50526, 1477.3736),
                                        test::Block("Q\"T", 19, 43, 30.12345, 155, 5, 24.5, -12.25),
                                        test::Block("CAF\xC9", 52, 50, 0.0, 187, 3, 0.0, 40.0),
                                        test::Block("NET343", 40, 0, 0.0, 343, 0, 0.0, 0.0)});
  testing::Append(report, test::StatePlaneSection(grid));
  testing::Append(report, testing::ReportIndividualElevations(
                              {{"1001", -16.9, 1739.5678}, {"A,B", 0, 0}, {"Q\"T", 17.5, -29.75}, {"NET343", -0.25, 0.25}}));
  project.Write("OUT.VEC", report);
  project.Write("VECTOR.COR", test::VectorCor(grid));

  const std::vector<Reference> reference = ReadReference(project);
  ASSERT_EQ(reference.size(), 6u);
  ASSERT_EQ(reference[3].name, "CAF\xC9");
  // The Latin-1 name reaches the GIS as UTF-8.
  const std::map<std::string, std::string> utf8_names = {{"CAF\xC9", "CAF\xC3\x89"}};
  for (const int layout : {17, 18}) {
    ExportAndCompare(project, layout, kMetres, true, utf8_names);
    ExportAndCompare(project, layout, kSurveyFeet, false, utf8_names);
  }

  // The Latin-1 name reaches the GIS as UTF-8; its position lies east of 180 W.
  const Ogrinfo shown = RunOgrinfo(project, "EXPORT.GEOJSON", "");
  ASSERT_EQ(shown.features.size(), 6u);
  EXPECT_EQ(shown.features[3].fields.at("STATION"), "CAF\xC3\x89");
  ASSERT_TRUE(shown.features[3].point.has_value());
  EXPECT_NEAR(shown.features[3].point->first, 172.95, 1e-9);
  EXPECT_NEAR(shown.features[4].point->first, 17.0, 1e-9);

  // The CSV: empty fields where no input gave a value, nothing in place of them.
  const std::vector<std::string> csv = project.Lines("EXPORT.CSV");
  ASSERT_EQ(csv.size(), 7u);
  EXPECT_EQ(csv[0],
            "STATION,LATITUDE,LONGITUDE,ELL_HGT_USFT,NORTHING_USFT,EASTING_USFT,ELEVATION_USFT,GEOID_HGT_USFT,"
            "ROLE,ERR95_N_USFT,ERR95_E_USFT,ERR95_HGT_USFT");
  EXPECT_EQ(csv[2], "\"A,B\",40.528700669,-104.984584794,4847.017,1435862.732,3143275.145,,,ADJUSTED,0.033,0.033,0.066");
  EXPECT_EQ(csv[3], "\"Q\"\"T\",19.725034292,-155.090138889,-40.190,,,-97.605,57.415,ADJUSTED,0.033,0.033,0.066");
  EXPECT_EQ(csv[6], "\"GRIDONLY\",,,,1443566.667,3116791.667,,,,,,");
}

// A GIS types a property that is null at every feature as text: the
// GeoJSON leaves out what no station has, and says so.
TEST(PtexportForGis, APropertyNoStationHasIsLeftOutOfTheGeoJson) {
  ASSERT_TRUE(OgrinfoInstalled()) << kNoOgrinfo;
  TempProject project;
  project.Write("OUT.VEC", test::OutVec({test::Block("A", 40, 33, 44.89366, 105, 9, 39.30490, 1722.6678),
                                         test::Block("B", 40, 31, 43.32241, 104, 59, 4.50526, 1477.3736)}));
  const testing::RunResult run =
      testing::RunWithAnswers(project, ptexport::Run, {"EXPORT.GEOJSON", "1", "1", "1", "18"});
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(),
                      " NO STATION HAS NORTHING_M, EASTING_M, ELEVATION_M, GEOID_HGT_M - LEFT OUT OF THE GEOJSON"),
            run.lines.end())
      << run.console;
  const std::string summary = Summary(project, "EXPORT.GEOJSON");
  EXPECT_NE(summary.find("ELL_HGT_M: Real"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("NORTHING_M"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("ELEVATION_M"), std::string::npos) << summary;
  // The station name and the role alone are text.
  EXPECT_NE(summary.find("STATION: String"), std::string::npos) << summary;
  EXPECT_NE(summary.find("ROLE: String"), std::string::npos) << summary;
  size_t texts = 0;
  for (size_t at = summary.find(": String"); at != std::string::npos; at = summary.find(": String", at + 1)) ++texts;
  EXPECT_EQ(texts, 2u) << summary;
}

// ---------------------------------------------------------------------------
// A NAD 27 adjustment: its state plane listing is in U.S. survey feet.

// The grid coordinates of each station of the report in the NAD 27 zone of
// the sample (Colorado North, EPSG:26753, U.S. survey feet) as PROJ's cs2cs
// gives them from the report's positions: easting, northing.
std::vector<std::pair<double, double>> ProjGrid(const TempProject& project, const std::vector<Reference>& stations) {
  std::string positions;
  for (const Reference& station : stations) {
    char line[64];
    std::snprintf(line, sizeof line, "%.10f %.10f\n", station.latitude.value_or(0), station.longitude.value_or(0));
    positions += line;
  }
  project.WriteRaw("positions.txt", positions);
  const std::string command = "cd '" + project.dir().string() +
                              "' && cs2cs -f %.6f EPSG:4267 EPSG:26753 < positions.txt > grid.txt 2> cs2cs.err";
  EXPECT_EQ(std::system(command.c_str()), 0) << project.ReadRaw("cs2cs.err");
  std::istringstream grid(project.ReadRaw("grid.txt"));
  std::vector<std::pair<double, double>> coordinates;
  for (double x = 0, y = 0, z = 0; grid >> x >> y >> z;) coordinates.emplace_back(x, y);
  return coordinates;
}

std::vector<std::string> Split(const std::string& record) {
  std::vector<std::string> fields;
  std::istringstream in(record);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

// Where each value stands among the comma-separated fields of a fixed layout
// (latitude and longitude take three fields each); -1 where it has none.
struct LayoutFields {
  int layout, northing, easting, height, elevation;
};
constexpr LayoutFields kLayoutFields[] = {
    {1, 8, 9, 7, 10},   {2, 9, 8, 7, 10},   {3, -1, -1, 7, -1}, {4, -1, -1, 7, 8},  {5, -1, -1, -1, 7},
    {6, 7, 8, -1, -1},  {7, 8, 7, -1, -1},  {8, 1, 2, -1, -1},  {9, 2, 1, -1, -1},  {10, 1, 2, 3, 4},
    {11, 2, 1, 3, 4},   {12, 1, 2, 3, -1},  {13, 2, 1, 3, -1},  {14, 1, 2, -1, 3},  {15, 2, 1, -1, 3},
    {16, 0, 1, 2, -1},
};

TEST(PtexportForGis, Nad27GridCoordinatesInEveryLayoutAndUnitAgreeWithProj) {
  ASSERT_TRUE(OgrinfoInstalled()) << kNoOgrinfo;
  ASSERT_EQ(std::system("cs2cs > /dev/null 2>&1 < /dev/null"), 0)
      << "PROJ's cs2cs is not installed (Debian package proj-bin; tools/bootstrap.sh --tests installs it)";
  TempProject project;
  project.CopyIn(testing::SampleFolder() / "INFO.VEC", "INFO.VEC");
  // NAD 27, Colorado North, one geoid separation of -16.9 m.
  project.Write("KORVAL.INF", {"   1   2   1   2  60   1   3       -16.9000"});
  ASSERT_EQ(testing::RunWithAnswers(project, netadj::Run, {""}).exit_status, 0);
  const std::vector<Reference> stations = ReadReference(project);
  ASSERT_EQ(stations.size(), 16u);
  const std::vector<std::pair<double, double>> proj = ProjGrid(project, stations);
  ASSERT_EQ(proj.size(), stations.size());
  const std::vector<std::string> listing = project.Lines("VECTOR.COR");

  // The listing's feet agree with PROJ's to 0.003 ft (the positions of the
  // report are rounded to 0.00001 arc-second); each unit is held to the same.
  constexpr double kFeetTolerance = 0.003;
  for (const Unit& unit : {kMetres, kSurveyFeet, kInternationalFeet}) {
    const double per_survey_foot = unit.factor * 1200.0 / 3937.0;
    for (const LayoutFields& fields : kLayoutFields) {
      SCOPED_TRACE("layout " + std::to_string(fields.layout) + " unit " + unit.answer);
      std::filesystem::remove(project.Path("COORD.TXT"));
      // The two columns of the specialty layout's longitude degrees cannot
      // hold Colorado's 104 and 105: it refuses them.
      const int status = fields.layout == 16 ? 1 : 0;
      ASSERT_EQ(testing::RunWithAnswers(project, ptexport::Run,
                                        {"COORD.TXT", "2", unit.answer, "1", std::to_string(fields.layout)})
                    .exit_status,
                status);
      if (status != 0) continue;
      const std::vector<std::string> lines = project.Lines("COORD.TXT");
      ASSERT_EQ(lines.size(), stations.size() + 2);
      for (size_t k = 0; k < stations.size(); ++k) {
        SCOPED_TRACE(stations[k].name);
        const std::vector<std::string> record = Split(lines[k + 2]);
        const auto value = [&](int field) { return std::stod(record.at(static_cast<size_t>(field))); };
        if (fields.northing >= 0) {
          EXPECT_NEAR(value(fields.easting), proj[k].first * per_survey_foot, kFeetTolerance * per_survey_foot);
          EXPECT_NEAR(value(fields.northing), proj[k].second * per_survey_foot, kFeetTolerance * per_survey_foot);
        }
        if (unit.answer == kSurveyFeet.answer && fields.layout == 8) {
          // The listing's own unit: its values exactly as it lists them.
          EXPECT_EQ(TrimRight(Columns(lines[k + 2], 24, 13)), TrimRight(Columns(listing[k], 20, 13)));
          EXPECT_EQ(TrimRight(Columns(lines[k + 2], 10, 13)), TrimRight(Columns(listing[k], 34, 13)));
        }
        // Heights stay metres turned into the unit.
        constexpr double kHalfLastDecimal = 0.000051;
        if (fields.height >= 0) {
          EXPECT_NEAR(value(fields.height), *stations[k].ellipsoid_height * unit.factor, kHalfLastDecimal);
        }
        if (fields.elevation >= 0) {
          EXPECT_NEAR(value(fields.elevation), stations[k].elevation.value_or(0) * unit.factor, kHalfLastDecimal);
        }
      }
    }
    // The files for a GIS, as GDAL reads them.
    for (const int layout : {17, 18}) {
      SCOPED_TRACE("layout " + std::to_string(layout) + " unit " + unit.answer);
      const std::string file = layout == 17 ? "EXPORT.CSV" : "EXPORT.GEOJSON";
      std::filesystem::remove(project.Path(file));
      ASSERT_EQ(testing::RunWithAnswers(project, ptexport::Run, {file, "1", unit.answer, "1", std::to_string(layout)})
                    .exit_status,
                0);
      const Ogrinfo shown = RunOgrinfo(project, file, layout == 17 ? kCsvOptions : "");
      ASSERT_EQ(shown.features.size(), stations.size()) << shown.err;
      for (size_t k = 0; k < stations.size(); ++k) {
        const std::string s = unit.suffix;
        EXPECT_NEAR(std::stod(shown.features[k].fields.at("EASTING" + s)), proj[k].first * per_survey_foot,
                    kFeetTolerance * per_survey_foot);
        EXPECT_NEAR(std::stod(shown.features[k].fields.at("NORTHING" + s)), proj[k].second * per_survey_foot,
                    kFeetTolerance * per_survey_foot);
      }
    }
    EXPECT_NE(Summary(project, "EXPORT.GEOJSON").find(R"(ID["EPSG",4267]])"), std::string::npos);
  }
}

}  // namespace
}  // namespace korval::ptexport
