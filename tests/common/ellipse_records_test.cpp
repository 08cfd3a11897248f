// ELLIPSE.VEC's rows: one row per line, written by the adjustment and read
// back by the tolerance test and the viewer.
#include "common/ellipse_records.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korval {
namespace {

// A line written from a row reads back as that row; a value the row does not
// hold is written as asterisks, as a value too wide for its field, and reads
// back as none: never as a number.
TEST(EllipseRows, ReadBackAsWrittenAndAValueWithoutANumberAsNone) {
  StationEllipseRow station{.name = "HORSETTH", .major = 0.0057, .minor = 0.0038, .azimuth = 179.9,
                            .major95 = 0.0143, .minor95 = 0.0095, .height95 = 0.0132};
  const RelativeEllipseRow pair{.from = "DRAKE   ", .to = "HORSETTH", .distance = 4897.4862, .major95 = 0.021,
                                .minor95 = 0.012, .azimuth = 179.73, .height95 = 0.03};
  const std::string written = kStationEllipseLine.FormatLine(station);
  station.minor95.reset();
  const std::string without = kStationEllipseLine.FormatLine(station);
  EXPECT_EQ(without.substr(52, 11), std::string(11, '*'));
  EXPECT_EQ(without.substr(0, 52) + without.substr(63), written.substr(0, 52) + written.substr(63));

  auto file = RecordFile::Scratch();
  for (const std::string& line :
       {kEllipseHeadingLine.FormatLine(83, 0.946, 78, 2.5), std::string(), std::string(kStationEllipseTitle),
        std::string(kStationEllipseHeading), written, without, std::string(), std::string(kRelativeEllipseTitle),
        std::string(kRelativeEllipseHeading), kRelativeEllipseLine.FormatLine(pair)}) {
    file->WriteLine(line);
  }
  const EllipseFileReading reading = ReadEllipseFile(*file);
  ASSERT_EQ(reading.status, EllipseFileStatus::kRead);
  ASSERT_EQ(reading.file.stations.size(), 2u);
  const StationEllipseRow& read = reading.file.stations[0];
  EXPECT_EQ(read.line, 5u);
  EXPECT_EQ(read.name, "HORSETTH");
  EXPECT_EQ(read.major, 0.0057);
  EXPECT_EQ(read.azimuth, 179.9);
  EXPECT_EQ(read.minor95, 0.0095);
  EXPECT_EQ(read.height95, 0.0132);
  EXPECT_FALSE(read.network_horizontal || read.local_vertical);  // blank accuracy columns
  EXPECT_FALSE(reading.file.stations[1].minor95.has_value());
  EXPECT_EQ(reading.file.stations[1].height95, 0.0132);
  ASSERT_EQ(reading.file.pairs.size(), 1u);
  EXPECT_EQ(reading.file.pairs[0].line, 10u);
  EXPECT_EQ(reading.file.pairs[0].to, "HORSETTH");
  EXPECT_EQ(reading.file.pairs[0].distance, 4897.4862);
  EXPECT_EQ(reading.file.pairs[0].height95, 0.03);
}

}  // namespace
}  // namespace korval
