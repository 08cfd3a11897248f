// The zone files delivered in data/: the menu pages, the names and the
// constants of all 121 zones agree with one another, and they are the files
// that the zone table data/zones.csv makes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/record_file.hpp"
#include "common/zone_names.hpp"
#include "netadj/state_plane/convergence.hpp"
#include "netadj/run/state_plane.hpp"
#include "netadj/state_plane/zone_constants.hpp"
#include "tests/support/project.hpp"

namespace korval::netadj {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

std::unique_ptr<RecordFile> Delivered(std::string_view name) {
  auto file = RecordFile::Open(std::filesystem::path(KORVAL_SOURCE_DIR) / "data" / std::string(name),
                               OpenMode::kExisting);
  EXPECT_TRUE(file) << name;
  return file;
}

// The zone name of a ZONE.DAT line, without the note on a merged NAD 83 zone.
std::string NameOf(const std::string& line) {
  const std::string name = TrimRight(line.substr(1));
  return name.substr(0, name.find(" (NAD 83:"));
}

TEST(ZoneData, TablePagesListEveryPickWithItsName) {
  const auto table = Delivered("TABLE.DAT");
  const auto names = Delivered("ZONE.DAT");
  ASSERT_TRUE(table && names);
  ASSERT_EQ(table->size(), 47u);
  ASSERT_EQ(names->size(), static_cast<size_t>(kLastStatePlaneZone));
  std::vector<int> page_of(kLastStatePlaneZone + 1, 0);
  const std::regex entry(R"((\d{1,3}) ([A-Z][A-Z0-9 ]*?[A-Z0-9])(?=  |$))");
  for (size_t k = 0; k < table->size(); ++k) {
    const std::string& line = table->lines()[k];
    EXPECT_LE(line.size(), 80u) << k + 1;
    if (!line.empty()) {
      EXPECT_EQ(line[0], ' ') << k + 1;
    }
    for (auto it = std::sregex_iterator(line.begin(), line.end(), entry); it != std::sregex_iterator(); ++it) {
      const int pick = std::stoi((*it)[1]);
      ASSERT_TRUE(pick >= 1 && pick <= kLastStatePlaneZone) << line;
      EXPECT_EQ(page_of[pick], 0) << "pick " << pick << " listed twice";
      page_of[pick] = k < 20 ? 1 : 2;
      EXPECT_EQ((*it)[2].str(), NameOf(names->lines()[pick - 1])) << "pick " << pick;
    }
  }
  for (int pick = 1; pick <= kLastStatePlaneZone; ++pick) {
    EXPECT_EQ(page_of[pick], pick < kFirstLambertZone ? 1 : 2) << "pick " << pick;
  }
}

TEST(ZoneData, ConstantFilesHoldAllZonesAndNoMore) {
  for (const Datum datum : {Datum::kNad27, Datum::kNad83}) {
    const std::string name(ZoneConstantFile(datum));
    const auto file = Delivered(name);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), static_cast<size_t>(kLastStatePlaneZone));
    for (int zone = 1; zone <= kLastStatePlaneZone; ++zone) {
      const auto record = ReadZoneRecord(*file, datum, zone);
      ASSERT_TRUE(record) << name << " " << zone;
      EXPECT_TRUE(MakeZoneConstants(datum, zone, *record)) << name << " " << zone;
    }
    EXPECT_FALSE(ReadZoneRecord(*file, datum, kLastStatePlaneZone + 1));
  }
}

// At the origin of every zone the grid gives the false easting and northing;
// on the central meridian the convergence is nil and, in a transverse
// Mercator zone, the scale is the central scale.
TEST(ZoneData, EveryZoneMapsItsOriginToTheFalseCoordinates) {
  const auto nad83 = Delivered("NAD83.CON");
  const auto nad27 = Delivered("NAD27.CON");
  ASSERT_TRUE(nad83 && nad27);
  for (int zone = 1; zone <= kLastStatePlaneZone; ++zone) {
    const auto record = *ReadZoneRecord(*nad83, Datum::kNad83, zone);
    const ZoneConstants constants = *MakeZoneConstants(Datum::kNad83, zone, record);
    double latitude, meridian, false_easting, false_northing;
    if (IsTransverseMercatorZone(zone)) {
      latitude = (record[3] + record[4] / 60) * kDegree;
      meridian = (record[0] + record[1] / 60) * kDegree;
      false_easting = record[5];
      false_northing = record[6];
    } else {
      latitude = (record[6] + record[7] / 60) * kDegree;
      meridian = (record[4] + record[5] / 60) * kDegree;
      false_easting = record[8];
      false_northing = record[9];
    }
    GridPosition grid = Project(constants, latitude, meridian);
    EXPECT_NEAR(grid.x, false_easting, 1e-6) << zone;
    EXPECT_NEAR(grid.y, false_northing, 1e-4) << zone;
    EXPECT_NEAR(grid.convergence, 0.0, 1e-12) << zone;
    EXPECT_EQ(SplitConvergence(grid.convergence).sign, '+') << zone;
    if (IsTransverseMercatorZone(zone)) {
      EXPECT_DOUBLE_EQ(grid.scale, 1.0 - 1.0 / record[2]) << zone;
      // Anywhere on the central meridian.
      grid = Project(constants, latitude + 2 * kDegree, meridian);
      EXPECT_NEAR(grid.x, false_easting, 1e-6) << zone;
      EXPECT_DOUBLE_EQ(grid.scale, 1.0 - 1.0 / record[2]) << zone;
    }
  }
}

// The picks the parameters and the viewer take: the state plane zones and the
// UTM zones of either hemisphere, nothing between them.
TEST(ZoneData, ZonePicksAreTheStatePlaneAndUtmZones) {
  for (const int pick : {1, 49, 50, kLastStatePlaneZone, 201, 260, 301, 360}) EXPECT_TRUE(IsZonePick(pick)) << pick;
  for (const int pick : {-1, 0, kLastStatePlaneZone + 1, 200, 261, 300, 361}) EXPECT_FALSE(IsZonePick(pick)) << pick;
}

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tree rebuilds its zone data alone: tools/make_zone_data.py makes from
// data/zones.csv the very files that are delivered (a hand edit of a constant,
// or of the table without the files, shows here).
TEST(ZoneData, DeliveredFilesAreThoseTheZoneTableMakes) {
  const testing::TempProject out;
  const std::string source = KORVAL_SOURCE_DIR;
  const std::string command = "python3 '" + source + "/tools/make_zone_data.py' '" + source + "/data/zones.csv' '" +
                              out.dir().string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0)
      << command << "\n(it needs python3 with mpmath: tools/bootstrap.sh --tests installs them)";
  for (const char* name : {"NAD27.CON", "NAD83.CON", "ZONE.DAT", "TABLE.DAT"}) {
    const std::string made = out.ReadRaw(name);
    EXPECT_FALSE(made.empty()) << name;
    EXPECT_TRUE(made == Bytes(std::filesystem::path(source) / "data" / name)) << name << " differs from the one made";
  }
}

}  // namespace
}  // namespace korval::netadj
