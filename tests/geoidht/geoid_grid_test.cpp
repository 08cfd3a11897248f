/*
 * Tests ParseGrid and ReadGridFile on grids built in memory by MadeUpGrid and turned into file
 * bytes by GridBytes. The first test parses each grid in both byte orders and asks At for heights
 * at nodes, between nodes, on edges, around a no-data node and just outside. At whole row and
 * column positions it expects the node's value exactly; elsewhere it expects the value of the
 * local Bilinear helper. The second test spoils one field of a good grid at a time and expects no
 * grid and a refusal that names the reason. It then checks ReadGridFile on files written to a
 * temporary project.
 */
#include "geoidht/geoid_grid.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "tests/geoidht/grid_files.hpp"
#include "tests/support/project.hpp"

namespace korval::geoidht {
namespace {

using testing::GridBytes;
using testing::MadeUpGrid;
using testing::TestGrid;

// N at fractional row y and column x, bilinear from the four nodes around.
double Bilinear(TestGrid& g, double y, double x) {
  // Row and column are clamped to the last full cell so the northern and eastern edges still find
  // four nodes: with 5 rows, y = 4 gives r = 3 and fy = 1, so only row 4 counts and row 5 is never
  // read.
  const int r = std::min(static_cast<int>(y), g.header.rows - 2);
  const int c = std::min(static_cast<int>(x), g.header.columns - 2);
  // Weights run from 0 to 1 within the cell; for example y = 0.5 and x = 0.25 give r = 0, c = 0,
  // fy = 0.5 and fx = 0.25.
  const double fy = y - r, fx = x - c;
  return (1 - fy) * ((1 - fx) * g.Node(r, c) + fx * g.Node(r, c + 1)) +
         fy * ((1 - fx) * g.Node(r + 1, c) + fx * g.Node(r + 1, c + 1));
}

// Grids of 5 rows of 7 nodes, 1' apart, on both sides of the equator and of
// Greenwich, in both byte orders; the node of row 3, column 5 has no data.
TEST(GeoidGridTest, NodesBetweenNodesEdgesAndNoData) {
  struct Place {
    const char* what;
    double row, column;  // fractional
    GridValue::Coverage coverage;
  };
  const Place places[] = {
      {"a node", 1, 2, GridValue::kHeight},
      {"the south-west corner", 0, 0, GridValue::kHeight},
      {"between nodes", 0.5, 0.25, GridValue::kHeight},
      {"the northern edge", 4, 1.5, GridValue::kHeight},
      {"the eastern edge", 0.7, 6, GridValue::kHeight},
      {"the north-east corner", 4, 6, GridValue::kHeight},
      {"a node beside the no-data node", 2, 4, GridValue::kHeight},
      {"between the no-data node and others", 2.5, 4.5, GridValue::kNoData},
      {"the no-data node", 3, 5, GridValue::kNoData},
      {"north of the grid", 4.01, 1, GridValue::kOutside},
      {"west of the grid", 1, -0.01, GridValue::kOutside},
      {"east of the grid", 1, 6.01, GridValue::kOutside},
  };
  // One arc minute, in degrees.
  const double spacing = 1.0 / 60;
  for (const auto& [south, west] : {std::pair{-17.0, 186.0}, std::pair{11.0, 143.0}, std::pair{39.5, 254.5}}) {
    TestGrid grid = MadeUpGrid(south, west, spacing, 5, 7);
    // Any point whose cell touches this node is expected to give kNoData, as the places list
    // shows.
    grid.Node(3, 5) = kNoDataValue;
    for (const ByteOrder order : {ByteOrder::kBigEndian, ByteOrder::kLittleEndian}) {
      const GridReading reading = ParseGrid(GridBytes(grid, order));
      // With no grid, the test stops here and prints the parser's refusal.
      ASSERT_TRUE(reading.grid) << reading.refusal;
      EXPECT_EQ(reading.grid->byte_order(), order);
      for (const Place& p : places) {
        SCOPED_TRACE(std::string(p.what) + " of the grid at " + std::to_string(south) + ", " + std::to_string(west));
        const double latitude = grid.Latitude(p.row);
        // The same meridian as a west longitude (negative east) and east.
        for (const double east : {grid.EastLongitude(p.column), grid.EastLongitude(p.column) - 360}) {
          const GridValue value = reading.grid->At(latitude, east);
          ASSERT_EQ(value.coverage, p.coverage);
          if (p.coverage != GridValue::kHeight) continue;
          // A whole row and column is a node, so its stored float must come back unchanged; other
          // points are held to 1e-9 of Bilinear's double arithmetic.
          if (p.row == static_cast<int>(p.row) && p.column == static_cast<int>(p.column)) {
            EXPECT_EQ(value.geoid_height, grid.Node(static_cast<int>(p.row), static_cast<int>(p.column)));
          } else {
            EXPECT_NEAR(value.geoid_height, Bilinear(grid, p.row, p.column), 1e-9);
          }
        }
      }
    }
  }
}

TEST(GeoidGridTest, FilesThatAreNoGridAreRefusedWithTheReason) {
  // 4 rows of 5 nodes take 44 header bytes plus 20 × 4 node bytes, 124 in all, the count that the
  // "a byte too many" reason quotes.
  const TestGrid good = MadeUpGrid(18, 199, 1.0 / 60, 4, 5);
  const std::string bytes = GridBytes(good, ByteOrder::kBigEndian);
  // Copies the good grid, applies one change and writes it big-endian, so each case differs from
  // the good file in one field only.
  auto with = [&](auto change) {
    TestGrid grid = good;
    change(grid);
    return GridBytes(grid, ByteOrder::kBigEndian);
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"cut short", bytes.substr(0, bytes.size() - 3), "THE FILE IS CUT SHORT"},
      {"a byte too many", bytes + "x", "BYTES WHERE ITS HEADER (4 ROWS OF 5 NODES) CALLS FOR 124"},
      {"shorter than a header", bytes.substr(0, 40), "LESS THAN A GRID HEADER'S 44"},
      {"kind 2", with([](TestGrid& g) { g.header.kind = 2; }), "1 IN NEITHER BYTE ORDER"},
      {"NaN spacing", with([&](TestGrid& g) { g.header.latitude_spacing = nan; }), "NOT A NUMBER"},
      {"no spacing", with([](TestGrid& g) { g.header.longitude_spacing = 0; }), "IS NO GEOID GRID'S"},
      {"20 degree spacing", with([](TestGrid& g) { g.header.latitude_spacing = 20; }), "IS NO GEOID GRID'S"},
      {"beyond the pole", with([](TestGrid& g) { g.header.south_latitude = 89.99; }), "REACH BEYOND A POLE"},
      {"one row", with([](TestGrid& g) {
         g.header.rows = 1;
         // The nodes are cut to one row so the byte count still fits the header and the refusal
         // must come from the row count.
         g.nodes.resize(5);
       }),
       "TOO FEW"},
      {"a NaN node", with([](TestGrid& g) { g.Node(2, 3) = std::numeric_limits<float>::quiet_NaN(); }),
       "ROW 3 (FROM THE SOUTH), COLUMN 4 (FROM THE WEST) IS NOT A NUMBER"},
      {"a node of 1 km", with([](TestGrid& g) { g.Node(0, 0) = 1000; }), "HOLDS 1000.000 M, NO GEOID HEIGHT"},
  };
  for (const auto& c : cases) {
    const GridReading reading = ParseGrid(c.bytes);
    EXPECT_FALSE(reading.grid) << c.what;
    // The reason needs only to appear somewhere in the refusal text.
    EXPECT_NE(reading.refusal.find(c.reason), std::string::npos) << c.what << ": " << reading.refusal;
  }

  // From the file itself, as the program reads it.
  korval::testing::TempProject project;
  project.WriteRaw("cut.bin", cases[0].bytes);
  project.WriteRaw("g2012bh0.bin", bytes);
  EXPECT_NE(ReadGridFile(project.Path("cut.bin")).refusal.find("CUT SHORT"), std::string::npos);
  EXPECT_EQ(ReadGridFile(project.Path("none.bin")).refusal, "THERE IS NO SUCH FILE");
  const GridReading read = ReadGridFile(project.Path("g2012bh0.bin"));
  ASSERT_TRUE(read.grid) << read.refusal;
  // Row 3, column 4 is the last node in row-major order from the south-west, so this checks that
  // the whole file was read and indexed that way.
  EXPECT_EQ(read.grid->Node(3, 4), good.nodes.back());
}

}  // namespace
}  // namespace korval::geoidht
