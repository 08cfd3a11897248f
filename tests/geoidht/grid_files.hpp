// Geoid grid files in NGS's .bin layout, written by the tests, the benchmark
// and the fuzz seeds: a header and nodes of made-up geoid heights.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "geoidht/geoid_grid.hpp"

namespace korval::geoidht::testing {

struct TestGrid {
  GridHeader header;
  std::vector<float> nodes;  // rows from the south, each from the west

  float& Node(int row, int column) { return nodes[static_cast<size_t>(row) * header.columns + column]; }
  // The place of a node, or of a point between nodes at fractional row and column.
  double Latitude(double row) const { return header.south_latitude + row * header.latitude_spacing; }
  double EastLongitude(double column) const { return header.west_longitude + column * header.longitude_spacing; }
};

// A grid whose nodes vary irregularly from node to node (so that an
// interpolation from the wrong nodes, or with the weights swapped, shows),
// between -38 and -2 m.
inline TestGrid MadeUpGrid(double south, double west, double spacing, int rows, int columns) {
  TestGrid grid;
  grid.header = {south, west, spacing, spacing, rows, columns, 1};
  grid.nodes.reserve(static_cast<size_t>(rows) * columns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      grid.nodes.push_back(
          static_cast<float>(-20.0 + 9.0 * std::sin(0.37 * r) - 7.0 * std::cos(0.11 * c) + 2.0 * std::sin(0.7 * r * c + r)));
    }
  }
  return grid;
}

// The file's bytes in either byte order.
inline std::string GridBytes(const GridHeader& h, const std::vector<float>& nodes, ByteOrder order) {
  std::string bytes;
  bytes.reserve(kGridHeaderBytes + 4 * nodes.size());
  const bool swap = (order == ByteOrder::kLittleEndian) != (std::endian::native == std::endian::little);
  auto put = [&](const auto value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    if (swap) {
      for (size_t i = 0; i < sizeof value / 2; ++i) std::swap(raw[i], raw[sizeof value - 1 - i]);
    }
    bytes.append(raw, sizeof value);
  };
  put(h.south_latitude);
  put(h.west_longitude);
  put(h.latitude_spacing);
  put(h.longitude_spacing);
  put(h.rows);
  put(h.columns);
  put(h.kind);
  for (const float node : nodes) put(node);
  return bytes;
}

inline std::string GridBytes(const TestGrid& grid, ByteOrder order) { return GridBytes(grid.header, grid.nodes, order); }

}  // namespace korval::geoidht::testing
