// A geoid grid of the U.S. National Geodetic Survey in its binary .bin
// layout, and the geoid height N it gives at a place.
//
// The file is a 44-byte header and the nodes:
//   bytes  0-7   latitude of the southern row, degrees
//          8-15  longitude of the western column, degrees east (0 to 360)
//         16-23  latitude spacing, degrees
//         24-31  longitude spacing, degrees
//         32-35  rows, 36-39 nodes in a row, 40-43 kind (1: 4-byte reals)
// then the rows from south to north, each from west to east, as 4-byte reals:
// the geoid height in metres. NGS publishes each grid big-endian and
// little-endian; the kind, 1, tells the byte order of a file.
//
// N between nodes is bilinear in latitude and longitude from the four nodes
// around the place, as PROJ and GDAL interpolate these grids; at a node it is
// the node's value, and on the grid's edge it is interpolated along the edge.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korval::geoidht {

inline constexpr size_t kGridHeaderBytes = 44;

// NGS's value of a node that has no geoid height.
inline constexpr float kNoDataValue = -88.8888f;

// Geoid heights lie within about 110 m of the ellipsoid; a node beyond this
// (other than the no-data value) is not a geoid height, and its file is no
// geoid grid.
inline constexpr double kLargestGeoidHeight = 500.0;  // metres

// Spacings outside these are no geoid grid's: NGS's grids have nodes every
// minute or two of arc.
inline constexpr double kSmallestSpacing = 0.0001;  // degrees
inline constexpr double kLargestSpacing = 10.0;     // degrees

enum class ByteOrder { kBigEndian, kLittleEndian };

struct GridHeader {
  double south_latitude = 0;     // degrees, of the first row
  double west_longitude = 0;     // degrees east, of the first node of a row
  double latitude_spacing = 0;   // degrees
  double longitude_spacing = 0;  // degrees
  int32_t rows = 0;
  int32_t columns = 0;  // nodes in a row
  int32_t kind = 0;

  double NorthLatitude() const { return south_latitude + (rows - 1) * latitude_spacing; }
  double EastLongitude() const { return west_longitude + (columns - 1) * longitude_spacing; }
  // The size of the file the header describes.
  uint64_t FileBytes() const;
};

// What a grid gives at a place.
struct GridValue {
  enum Coverage {
    kHeight,   // `geoid_height` holds N
    kOutside,  // the place lies outside the grid
    kNoData,   // a node around the place carries the no-data value
  };
  Coverage coverage = kOutside;
  double geoid_height = 0;  // metres
};

class GeoidGrid {
 public:
  GeoidGrid(const GridHeader& header, ByteOrder order, std::vector<float> nodes)
      : header_(header), order_(order), nodes_(std::move(nodes)) {}

  const GridHeader& header() const { return header_; }
  ByteOrder byte_order() const { return order_; }
  // The node of row `row` (0 the southern one) and column `column` (0 the western one).
  float Node(int row, int column) const { return nodes_[static_cast<size_t>(row) * header_.columns + column]; }

  // N at a latitude (degrees, north positive) and longitude (degrees east, any
  // turn: -105 and 255 are one meridian).
  GridValue At(double latitude, double east_longitude) const;

 private:
  GridHeader header_;
  ByteOrder order_;
  std::vector<float> nodes_;
};

// A grid read, or why the file is not one.
struct GridReading {
  std::optional<GeoidGrid> grid;
  std::string refusal;  // empty when the grid was read
};

// Reads a grid from the whole content of its file.
GridReading ParseGrid(std::string_view bytes);

// Reads a grid file, the nodes straight into memory.
GridReading ReadGridFile(const std::filesystem::path& path);

}  // namespace korval::geoidht
