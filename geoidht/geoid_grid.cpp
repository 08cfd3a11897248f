#include "geoidht/geoid_grid.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include "common/fields.hpp"

namespace korval::geoidht {

namespace {

constexpr double kDegreesPerTurn = 360.0;
constexpr double kPoleLatitude = 90.0;
// How far (in spacings) a place may lie beyond the grid's edge and still be
// on it: the edge row of a grid whose spacing is printed to 14 digits lies
// that little away from the round latitude a surveyor calls its edge.
constexpr double kEdgeTolerance = 1e-6;

// A place within this (in spacings) of a row or column lies on it: so a
// station at a node takes the node's value alone, and no rounding of its
// degrees brings in a neighbour (or the neighbour's missing data).
constexpr double kOnNodeTolerance = 1e-9;

double Snapped(double index) {
  const double nearest = std::round(index);
  return std::abs(index - nearest) < kOnNodeTolerance ? nearest : index;
}

template <class T>
T Decode(const char* bytes, ByteOrder order) {
  std::array<char, sizeof(T)> raw;
  std::memcpy(raw.data(), bytes, sizeof(T));
  const bool little = order == ByteOrder::kLittleEndian;
  if (little != (std::endian::native == std::endian::little)) std::reverse(raw.begin(), raw.end());
  return std::bit_cast<T>(raw);
}

GridHeader DecodeHeader(const char* bytes, ByteOrder order) {
  GridHeader h;
  h.south_latitude = Decode<double>(bytes, order);
  h.west_longitude = Decode<double>(bytes + 8, order);
  h.latitude_spacing = Decode<double>(bytes + 16, order);
  h.longitude_spacing = Decode<double>(bytes + 24, order);
  h.rows = Decode<int32_t>(bytes + 32, order);
  h.columns = Decode<int32_t>(bytes + 36, order);
  h.kind = Decode<int32_t>(bytes + 40, order);
  return h;
}

std::string Number(double value, int decimals) {
  const std::string field = FormatDecimal(value, 24, decimals);
  return field.substr(field.find_first_not_of(' '));
}

uint32_t SwapBytes(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0x0000ff00u) | ((v << 8) & 0x00ff0000u) | (v << 24);
}

// Why a header is no geoid grid's; empty when it is one. `bytes` is the size
// of its file.
std::string HeaderRefusal(const GridHeader& h, uint64_t bytes) {
  for (const double value : {h.south_latitude, h.west_longitude, h.latitude_spacing, h.longitude_spacing}) {
    if (!std::isfinite(value)) return "ITS HEADER HOLDS A VALUE THAT IS NOT A NUMBER";
  }
  if (h.rows < 2 || h.columns < 2) {
    return "ITS HEADER GIVES " + std::to_string(h.rows) + " ROWS OF " + std::to_string(h.columns) +
           " NODES, TOO FEW TO INTERPOLATE BETWEEN";
  }
  for (const double spacing : {h.latitude_spacing, h.longitude_spacing}) {
    if (spacing < kSmallestSpacing || spacing > kLargestSpacing) {
      return "ITS SPACING OF " + Number(h.latitude_spacing, 8) + " BY " + Number(h.longitude_spacing, 8) +
             " DEGREES IS NO GEOID GRID'S";
    }
  }
  if (h.south_latitude < -kPoleLatitude - kEdgeTolerance || h.NorthLatitude() > kPoleLatitude + kEdgeTolerance) {
    return "ITS ROWS, FROM LATITUDE " + Number(h.south_latitude, 4) + " TO " + Number(h.NorthLatitude(), 4) +
           ", REACH BEYOND A POLE";
  }
  if (std::abs(h.west_longitude) > kDegreesPerTurn || (h.columns - 1) * h.longitude_spacing > kDegreesPerTurn) {
    return "ITS NODES, FROM LONGITUDE " + Number(h.west_longitude, 4) + " TO " + Number(h.EastLongitude(), 4) +
           " EAST, GO ROUND THE EARTH MORE THAN ONCE";
  }
  if (bytes != h.FileBytes()) {
    return "IT HOLDS " + std::to_string(bytes) + " BYTES WHERE ITS HEADER (" + std::to_string(h.rows) + " ROWS OF " +
           std::to_string(h.columns) + " NODES) CALLS FOR " + std::to_string(h.FileBytes()) +
           (bytes < h.FileBytes() ? ": THE FILE IS CUT SHORT" : "");
  }
  return {};
}

// Reads the header at the start of `bytes` in the byte order its kind tells.
// On a refusal the header and order are not to be used.
std::string ReadHeader(std::string_view bytes, uint64_t file_bytes, GridHeader& header, ByteOrder& order) {
  if (bytes.size() < kGridHeaderBytes) {
    return "IT HOLDS ONLY " + std::to_string(file_bytes) + " BYTES, LESS THAN A GRID HEADER'S " +
           std::to_string(kGridHeaderBytes);
  }
  for (const ByteOrder candidate : {ByteOrder::kBigEndian, ByteOrder::kLittleEndian}) {
    header = DecodeHeader(bytes.data(), candidate);
    order = candidate;
    if (header.kind == 1) return HeaderRefusal(header, file_bytes);
  }
  return "ITS HEADER IS NO NGS GRID HEADER (THE KIND, BYTES 41-44, IS 1 IN NEITHER BYTE ORDER)";
}

// Puts the nodes read as raw bytes into the machine's order and checks each.
std::string SettleNodes(std::vector<float>& nodes, const GridHeader& header, ByteOrder order) {
  const bool little = order == ByteOrder::kLittleEndian;
  if (little != (std::endian::native == std::endian::little)) {
    for (float& node : nodes) node = std::bit_cast<float>(SwapBytes(std::bit_cast<uint32_t>(node)));
  }
  for (size_t k = 0; k < nodes.size(); ++k) {
    const float node = nodes[k];
    if (node == kNoDataValue) continue;
    if (std::isfinite(node) && std::abs(node) <= kLargestGeoidHeight) continue;
    const std::string place = "THE NODE OF ROW " + std::to_string(k / header.columns + 1) + " (FROM THE SOUTH), COLUMN " +
                              std::to_string(k % header.columns + 1) + " (FROM THE WEST)";
    if (!std::isfinite(node)) return place + " IS NOT A NUMBER";
    return place + " HOLDS " + Number(node, 3) + " M, NO GEOID HEIGHT";
  }
  return {};
}

GridReading Refused(std::string reason) { return {std::nullopt, std::move(reason)}; }

GridReading Settled(const GridHeader& header, ByteOrder order, std::vector<float> nodes) {
  std::string refusal = SettleNodes(nodes, header, order);
  if (!refusal.empty()) return Refused(std::move(refusal));
  return {GeoidGrid(header, order, std::move(nodes)), {}};
}

}  // namespace

uint64_t GridHeader::FileBytes() const {
  return kGridHeaderBytes + sizeof(float) * static_cast<uint64_t>(std::max(rows, 0)) *
                                static_cast<uint64_t>(std::max(columns, 0));
}

GridValue GeoidGrid::At(double latitude, double east_longitude) const {
  const GridHeader& h = header_;
  const double last_row = h.rows - 1;
  const double last_column = h.columns - 1;
  if (!std::isfinite(latitude) || !std::isfinite(east_longitude)) return {};
  double y = (latitude - h.south_latitude) / h.latitude_spacing;
  if (!(y >= -kEdgeTolerance && y <= last_row + kEdgeTolerance)) return {};
  double east = std::fmod(east_longitude - h.west_longitude, kDegreesPerTurn);
  if (east < 0) east += kDegreesPerTurn;
  double x = east / h.longitude_spacing;
  if (x > last_column + kEdgeTolerance) {
    // Just west of the western column, a turn away.
    x = (east - kDegreesPerTurn) / h.longitude_spacing;
    if (x < -kEdgeTolerance) return {};
  }
  y = std::clamp(Snapped(y), 0.0, last_row);
  x = std::clamp(Snapped(x), 0.0, last_column);
  // The cell whose south-west node is (row, column); a place on the northern
  // or eastern edge lies on the far side of the last cell.
  const int row = std::min(static_cast<int>(y), h.rows - 2);
  const int column = std::min(static_cast<int>(x), h.columns - 2);
  const double fy = y - row;
  const double fx = x - column;
  const std::array<double, 4> weights = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
  const std::array<float, 4> nodes = {Node(row, column), Node(row, column + 1), Node(row + 1, column),
                                      Node(row + 1, column + 1)};
  double n = 0;
  for (size_t k = 0; k < nodes.size(); ++k) {
    if (weights[k] == 0) continue;
    if (nodes[k] == kNoDataValue) return {GridValue::kNoData, 0};
    n += weights[k] * nodes[k];
  }
  return {GridValue::kHeight, n};
}

GridReading ParseGrid(std::string_view bytes) {
  GridHeader header;
  ByteOrder order;
  std::string refusal = ReadHeader(bytes, bytes.size(), header, order);
  if (!refusal.empty()) return Refused(std::move(refusal));
  std::vector<float> nodes(static_cast<size_t>(header.rows) * static_cast<size_t>(header.columns));
  std::memcpy(nodes.data(), bytes.data() + kGridHeaderBytes, nodes.size() * sizeof(float));
  return Settled(header, order, std::move(nodes));
}

GridReading ReadGridFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return Refused(std::filesystem::exists(path, error) ? "IT IS NOT A FILE" : "THERE IS NO SUCH FILE");
  }
  const uint64_t file_bytes = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  if (error || !in) return Refused("IT CANNOT BE OPENED");
  std::array<char, kGridHeaderBytes> head{};
  in.read(head.data(), head.size());
  GridHeader header;
  ByteOrder order;
  std::string refusal =
      ReadHeader(std::string_view(head.data(), static_cast<size_t>(in.gcount())), file_bytes, header, order);
  if (!refusal.empty()) return Refused(std::move(refusal));
  std::vector<float> nodes(static_cast<size_t>(header.rows) * static_cast<size_t>(header.columns));
  const auto wanted = static_cast<std::streamsize>(nodes.size() * sizeof(float));
  in.read(reinterpret_cast<char*>(nodes.data()), wanted);
  if (in.gcount() != wanted) return Refused("IT CANNOT BE READ TO ITS END");
  return Settled(header, order, std::move(nodes));
}

}  // namespace korval::geoidht
