/*
 * Reads the state plane listing into one ListedStation per line, in file order. Each line is first
 * read whole with the reading layout; a line that fails is read field by field, keeping whichever
 * values parse. GridPositions builds its name lookup from those entries, and Read does both steps
 * in one call.
 */
#include "common/grid_listing.hpp"

#include "common/fields.hpp"

namespace korval {

namespace {

double ConvergenceDegrees(const GridListingRow& row) {
  const double angle = geodesy::DmsToDegrees(row.degrees, row.minutes, row.seconds);
  // Only a '-' in the sign column makes the angle negative; any other character, a blank included,
  // leaves it positive.
  return row.sign == '-' ? -angle : angle;
}

// A line that cannot be read whole, field by field.
ListedStation ReadInParts(const std::string& line) {
  const RecordReading<GridListingRow> read = kGridListingLineAsRead.ReadFields(line);
  ListedStation station;
  station.row = read.record();
  const GridListingRow& row = station.row;
  // A position needs both coordinates: with X read and Y unreadable, the station gets no position,
  // though row.x still holds what was read.
  if (read.Value(&GridListingRow::x) && read.Value(&GridListingRow::y)) station.position = GridPosition{row.x, row.y};
  if (read.Value(&GridListingRow::degrees) && read.Value(&GridListingRow::minutes) &&
      read.Value(&GridListingRow::seconds)) {
    station.convergence = ConvergenceDegrees(row);
  }
  return station;
}

}  // namespace

std::vector<ListedStation> ReadGridListing(RecordFile& listing) {
  std::vector<ListedStation> stations;
  stations.reserve(listing.size());
  for (const std::string& line : listing.lines()) {
    // Lines as the adjustment writes them read whole at once.
    if (std::optional<GridListingRow> row = kGridListingLineAsRead.Parse(line)) {
      ListedStation& station = stations.emplace_back();
      station.row = std::move(*row);
      station.position = GridPosition{station.row.x, station.row.y};
      station.convergence = ConvergenceDegrees(station.row);
      // Only this path sets complete; ReadInParts leaves it false even when every field of the
      // line reads.
      station.complete = true;
    } else {
      stations.push_back(ReadInParts(line));
    }
  }
  return stations;
}

GridPositions GridPositions::Read(RecordFile& listing) { return Of(ReadGridListing(listing)); }

GridPositions GridPositions::Of(const std::vector<ListedStation>& listing) {
  GridPositions positions;
  // emplace keeps the first entry of a name, so a later line never replaces it, even when the
  // first line gave no position.
  for (const ListedStation& station : listing) positions.first_line_of_.emplace(station.row.name, station.position);
  return positions;
}

std::optional<GridPosition> GridPositions::Find(const std::string& name) const {
  // The query is passed through FormatText at width 8, so it must come out as the same key that
  // the listing's name field gave.
  const auto found = first_line_of_.find(FormatText(name, 8));
  if (found == first_line_of_.end()) return std::nullopt;
  // A listed station without readable coordinates returns nullopt, just as an unlisted name does.
  return found->second;
}

}  // namespace korval
