#include "common/grid_listing.hpp"

#include "common/fields.hpp"

namespace korval {

std::vector<ListedStation> ReadGridListing(RecordFile& listing) {
  std::vector<ListedStation> stations;
  stations.reserve(listing.size());
  for (const std::string& line : listing.lines()) {
    const RecordReading<GridListingRow> read = kGridListingLineAsRead.ReadFields(line);
    const GridListingRow& row = read.record();
    ListedStation station;
    station.name = row.name;
    if (read.Value(&GridListingRow::x) && read.Value(&GridListingRow::y)) station.position = GridPosition{row.x, row.y};
    if (read.Value(&GridListingRow::degrees) && read.Value(&GridListingRow::minutes) &&
        read.Value(&GridListingRow::seconds)) {
      const double angle = row.degrees + row.minutes / 60.0 + row.seconds / 3600.0;
      station.convergence = row.sign == '-' ? -angle : angle;
    }
    if (read.complete()) station.row = row;
    stations.push_back(std::move(station));
  }
  return stations;
}

GridPositions GridPositions::Read(RecordFile& listing) { return Of(ReadGridListing(listing)); }

GridPositions GridPositions::Of(const std::vector<ListedStation>& listing) {
  GridPositions positions;
  for (const ListedStation& station : listing) positions.first_line_of_.emplace(station.name, station.position);
  return positions;
}

std::optional<GridPosition> GridPositions::Find(const std::string& name) const {
  const auto found = first_line_of_.find(FormatText(name, 8));
  if (found == first_line_of_.end()) return std::nullopt;
  return found->second;
}

}  // namespace korval
