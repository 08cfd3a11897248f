#include "common/grid_positions.hpp"

#include "common/fields.hpp"

namespace korval {

GridPositions GridPositions::Read(RecordFile& listing) {
  GridPositions positions;
  listing.Rewind();
  GridListingLine read;
  while (listing.position() < listing.size()) {
    // The name comes before the numbers, so it is read even when they are not.
    const bool readable = kGridListingLayout.Read(listing, read) == ReadStatus::kOk;
    std::optional<GridPosition> position;
    if (readable) position = GridPosition{read.x, read.y};
    positions.first_line_of_.emplace(read.name, position);
  }
  listing.Rewind();
  return positions;
}

std::optional<GridPosition> GridPositions::Find(const std::string& name) const {
  const auto found = first_line_of_.find(FormatText(name, 8));
  if (found == first_line_of_.end()) return std::nullopt;
  return found->second;
}

}  // namespace korval
