#include "solnimp/solution_report.hpp"

#include <algorithm>
#include <array>

#include "common/fields.hpp"
#include "common/free_format.hpp"
#include "common/typed_layout.hpp"

namespace korval::solnimp {

namespace {

// The line that announces the coordinate list, and the one that announces
// the solved station's positions.
const LineLayout<> kCoordinateListKey = {Skip(5), Fixed("FINAL COOR")};   // 6-15
const LineLayout<> kSolvedPositionsKey = {Skip(3), Fixed("ITRF position")};  // 4-16

// A line of the coordinate list: a station when column 20 holds the point of
// its X. Its X, Y and Z stand as free-format numbers in columns 10-57, which
// take in the name's last column (kListedCoordinates).
struct ListLine {
  std::string name;
  char point = ' ';
};
const RecordLayout<ListLine> kListLine = {
    Skip(2),                        // 1-2
    TextOf(8, &ListLine::name),     // 3-10   station name
    Skip(9),                        // 11-19
    CharacterOf(&ListLine::point),  // 20     '.' of X on a station line
};
constexpr int kListedCoordinatesFirst = 10;
constexpr int kListedCoordinatesWidth = 48;
// The free-format numbers of a station line, in the order they stand.
constexpr std::array kListedCoordinates = {&SolutionStation::x, &SolutionStation::y, &SolutionStation::z};

// A position line of the solved station: X, Y, Z in metres.
const LineLayout<double, double, double> kSolvedPositionLine = {
    Skip(5),         // 1-5
    Decimal(15, 3),  // 6-20   X
    Decimal(15, 3),  // 21-35  Y
    Decimal(15, 3),  // 36-50  Z
};

// Reads a station line of the coordinate list; nothing when its X, Y, Z are
// not three numbers.
std::optional<SolutionStation> ReadStationLine(const std::string& line, const ListLine& read) {
  std::array<double, kListedCoordinates.size()> numbers{};
  const ListResult result =
      ReadListFromText(Columns(line, kListedCoordinatesFirst, kListedCoordinatesWidth), numbers);
  if (result.status != ListStatus::kOk || result.assigned != numbers.size()) return std::nullopt;
  SolutionStation station;
  station.name = read.name;
  for (size_t k = 0; k < numbers.size(); ++k) station.*kListedCoordinates[k] = numbers[k];
  return station;
}

bool IsCoordinateListKey(const std::string& line) { return kCoordinateListKey.Matches(line); }

}  // namespace

bool HasCoordinateList(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(), IsCoordinateListKey);
}

std::optional<CoordinateList> ReadCoordinateList(const std::vector<std::string>& lines) {
  size_t k = 0;
  while (k < lines.size() && !IsCoordinateListKey(lines[k])) ++k;
  k += 2;  // the key line and the line after it
  CoordinateList list;
  for (;;) {
    if (k >= lines.size()) return std::nullopt;
    const std::string& line = lines[k++];
    // Text fields only: every line can be read.
    const ListLine read = kListLine.Parse(line).value_or(ListLine{});
    if (read.point != '.') {
      list.ended_by_line = true;
      break;
    }
    if (const auto station = ReadStationLine(line, read)) {
      list.stations.push_back(*station);
      if (list.stations.size() == kMaxSolutionStations) break;
    } else {
      list.unreadable_stations.push_back(k - 1);
    }
  }
  list.next_line = k;
  return list;
}

SolvedPositions ReadSolvedPositions(const std::vector<std::string>& lines, size_t first, size_t count) {
  SolvedPositions read;
  size_t k = first;
  while (k < lines.size() && !kSolvedPositionsKey.Matches(lines[k])) ++k;
  k += 2;  // the key line and the line after it
  if (k > lines.size()) return read;
  for (size_t n = 0; n < count; ++n, ++k) {
    if (k >= lines.size()) return read;
    const auto position = kSolvedPositionLine.Parse(lines[k]);
    if (!position) {
      read.unreadable = k;
      return read;
    }
    const auto& [x, y, z] = *position;
    read.positions.push_back(SolvedPosition{x, y, z});
  }
  read.complete = true;
  return read;
}

}  // namespace korval::solnimp
