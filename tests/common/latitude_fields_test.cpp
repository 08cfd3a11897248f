// Latitudes south of the equator in every file that holds one: each latitude
// field written and read back with its sign, a latitude of less than a degree
// (whose degrees are 0) and one of a tenth of an arc-second included, north
// ones written as they always were, and a minus sign inside a control
// record's latitude or longitude refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/adjusted_positions.hpp"
#include "common/adjustment_report.hpp"
#include "common/project_records.hpp"
#include "common/report_reader.hpp"
#include "geodesy/dms.hpp"
#include "tests/support/project.hpp"

namespace korval {
namespace {

struct Latitude {
  bool south;
  int degrees, minutes;
  double seconds;
  std::string control, position, station;  // the columns each file holds
};

const std::vector<Latitude>& Latitudes() {
  static const std::vector<Latitude> latitudes = {
      {true, 0, 40, 12.34567, "- 0 40 12.34567", " -0 40 12.34567", " -0  40  12.34567"},
      {true, 35, 0, 0.0, "-35  0  0.00000", "-35  0  0.00000", "-35   0   0.00000"},
      {true, 0, 0, 0.1, "- 0  0  0.10000", " -0  0  0.10000", " -0   0   0.10000"},
      {false, 35, 0, 0.0, " 35  0  0.00000", " 35  0  0.00000", " 35   0   0.00000"},
  };
  return latitudes;
}

TEST(LatitudeFields, EveryFileWritesAndReadsTheSign) {
  for (const Latitude& l : Latitudes()) {
    SCOPED_TRACE(l.control);
    const double expected = (l.south ? -1 : 1) * (l.degrees + l.minutes / 60.0 + l.seconds / 3600.0);

    // INFO.VEC, control record: the sign in column 10.
    ControlRecord control;
    control.name = "SOUTH";
    control.south = l.south;
    control.latitude_degrees = l.degrees;
    control.latitude_minutes = l.minutes;
    control.latitude_seconds = l.seconds;
    control.longitude_degrees = 189;
    control.height = 12.5;
    control.last_control_mark = 1;
    const std::string control_line = kControlLayout.FormatLine(control);
    EXPECT_EQ(control_line.substr(9, 15), l.control);
    const std::optional<ControlRecord> control_read = ReadControlRecord(control_line);
    ASSERT_TRUE(control_read);
    EXPECT_EQ(control_read->south, l.south);
    EXPECT_EQ(control_read->latitude_degrees, l.degrees);
    EXPECT_TRUE(IgnoredReason(*control_read).empty());

    // VECTOR.GEO.
    AdjustedPosition position{l.degrees, l.minutes, l.seconds, 189, 0, 0.0, "SOUTH   ", l.south};
    const std::string position_line = kAdjustedPositionLayout.FormatLine(position);
    EXPECT_EQ(position_line.substr(0, 15), l.position);
    const std::optional<AdjustedPosition> position_read = kAdjustedPositionLayout.Parse(position_line);
    ASSERT_TRUE(position_read);
    EXPECT_NEAR(ListedPosition{*position_read}.Latitude(), expected, 1e-12);

    // OUT.VEC, the station list.
    StationRow row;
    row.name = "SOUTH";
    row.south = l.south;
    row.latitude_degrees = l.degrees;
    row.latitude_minutes = l.minutes;
    row.latitude_seconds = l.seconds;
    row.longitude_degrees = 189;
    testing::TempProject project;
    std::vector<std::string> report = {"", std::string(kStationHeading), std::string(kStationErrorHeading)};
    for (const std::string& line : kStationBlock.Format(row)) report.push_back(line);
    report.push_back("");
    EXPECT_EQ(report[3].substr(16, 17), l.station);
    project.Write("OUT.VEC", report);
    auto file = RecordFile::Open(project.Path("OUT.VEC"), OpenMode::kExisting);
    ASSERT_TRUE(file);
    ASSERT_TRUE(SkipToStationList(*file));
    StationRow read;
    ASSERT_TRUE(ReadNextStation(*file, read));
    EXPECT_EQ(read.south, l.south);
    EXPECT_NEAR(read.LatitudeRadians(), geodesy::SignedDmsToRadians(l.south, l.degrees, l.minutes, l.seconds), 1e-15);
  }
}

TEST(LatitudeFields, MinusInsideALatitudeOrLongitudeIsRefused) {
  const std::string sound = " SOUTH   -35 10 12.34567  0.0050 189  0  0.00000  0.0050     12.5000  0.0100 1";
  ASSERT_TRUE(ReadControlRecord(sound));
  for (const int column : {11, 14, 17, 34, 38, 41}) {
    SCOPED_TRACE(column);
    std::string line = sound;
    line[static_cast<size_t>(column - 1)] = '-';
    EXPECT_FALSE(ReadControlRecord(line));
    EXPECT_NE(UnreadableReason(kControlLayout.layout(), line).find("A MINUS SIGN IN COLUMNS"), std::string::npos);
  }
}

TEST(LatitudeFields, SignedDegreesMinutesSeconds) {
  const geodesy::Dms tiny = geodesy::RadiansToSignedDms(-0.1 / 3600 * 3.141592653589793 / 180);
  EXPECT_TRUE(tiny.negative);
  EXPECT_EQ(tiny.degrees, 0);
  EXPECT_NEAR(tiny.seconds, 0.1, 1e-9);
  // The equator reached from the south prints as the equator.
  EXPECT_FALSE(geodesy::RadiansToSignedDms(-1e-14).negative);
}

}  // namespace
}  // namespace korval
