// The grid reader against GDAL's reading of the same files (gdallocationinfo,
// Debian package gdal-bin): at every node GEOIDHT's N is GDAL's value of the
// node, and between nodes it agrees within 0.1 mm with the bilinear
// interpolation of GDAL's values of the four nodes around.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "geoidht/geoid_grid.hpp"
#include "tests/geoidht/grid_files.hpp"
#include "tests/support/project.hpp"

namespace korval::geoidht {
namespace {

using testing::TestGrid;

// GDAL's value at each place (longitude east, latitude), in one run.
std::vector<double> GdalValues(const korval::testing::TempProject& project, const std::string& file,
                               const std::vector<std::pair<double, double>>& places) {
  std::string points;
  char line[80];
  for (const auto& [lon, lat] : places) {
    std::snprintf(line, sizeof line, "%.12f %.12f\n", lon, lat);
    points += line;
  }
  project.WriteRaw("points.txt", points);
  const std::string command = "cd '" + project.dir().string() + "' && gdallocationinfo -valonly -geoloc '" + file +
                              "' < points.txt > values.txt 2> errors.txt";
  EXPECT_EQ(std::system(command.c_str()), 0) << project.ReadRaw("errors.txt");
  std::istringstream values(project.ReadRaw("values.txt"));
  std::vector<double> read;
  for (double v; values >> v;) read.push_back(v);
  return read;
}

TEST(GdalGridTest, NodesAndBilinearBetweenThemAsGdalReadsTheFile) {
  ASSERT_EQ(std::system("gdallocationinfo --version > /dev/null 2>&1"), 0)
      << "GDAL's gdallocationinfo is not installed (Debian package gdal-bin; tools/bootstrap.sh --tests installs it)";
  korval::testing::TempProject project;
  constexpr int kRows = 6, kColumns = 8;
  // South of the equator (American Samoa), east of Greenwich (Guam).
  for (const auto& [south, west] : {std::pair{-14.5, 189.25}, std::pair{13.2, 144.6}}) {
    const TestGrid grid = testing::MadeUpGrid(south, west, 1.0 / 60, kRows, kColumns);
    for (const ByteOrder order : {ByteOrder::kBigEndian, ByteOrder::kLittleEndian}) {
      const std::string file = order == ByteOrder::kBigEndian ? "big.bin" : "little.bin";
      project.WriteRaw(file, testing::GridBytes(grid, order));
      const GridReading reading = ReadGridFile(project.Path(file));
      ASSERT_TRUE(reading.grid) << reading.refusal;

      std::vector<std::pair<double, double>> nodes;
      for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) nodes.emplace_back(grid.EastLongitude(c), grid.Latitude(r));
      }
      const std::vector<double> gdal = GdalValues(project, file, nodes);
      ASSERT_EQ(gdal.size(), nodes.size()) << project.ReadRaw("errors.txt");
      auto node = [&](int r, int c) { return gdal[static_cast<size_t>(r) * kColumns + c]; };
      for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
          const GridValue value = reading.grid->At(grid.Latitude(r), grid.EastLongitude(c));
          ASSERT_EQ(value.coverage, GridValue::kHeight);
          EXPECT_NEAR(value.geoid_height, node(r, c), 1e-9) << file << " node " << r << ", " << c;
        }
      }
      // A place in every cell, each at other fractions of its cell.
      for (int r = 0; r + 1 < kRows; ++r) {
        for (int c = 0; c + 1 < kColumns; ++c) {
          const double fy = 0.1 + 0.8 * ((r * 7 + c * 3) % 10) / 10.0;
          const double fx = 0.05 + 0.9 * ((r * 3 + c * 11) % 10) / 10.0;
          const double expected = (1 - fy) * ((1 - fx) * node(r, c) + fx * node(r, c + 1)) +
                                  fy * ((1 - fx) * node(r + 1, c) + fx * node(r + 1, c + 1));
          const GridValue value = reading.grid->At(grid.Latitude(r + fy), grid.EastLongitude(c + fx) - 360);
          ASSERT_EQ(value.coverage, GridValue::kHeight);
          EXPECT_NEAR(value.geoid_height, expected, 0.0001) << file << " cell " << r << ", " << c;
        }
      }
    }
  }
}

}  // namespace
}  // namespace korval::geoidht
