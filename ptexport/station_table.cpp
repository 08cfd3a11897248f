/*
 * Keeps the export's stations in a vector, in the order they were added, with a map from each
 * name, padded to 8 characters, to the index of its first entry.
 */
#include "ptexport/station_table.hpp"

#include "common/fields.hpp"

namespace korval::ptexport {

ExportStation* StationTable::Add(const std::string& name) {
  if (stations_.size() >= kStationCapacity) return nullptr;
  const std::string key = FormatText(name, 8);
  // emplace leaves an existing key alone, so a repeated name still leads Find to its first entry.
  first_of_name_.emplace(key, stations_.size());
  stations_.push_back(ExportStation{key});
  return &stations_.back();
}

ExportStation* StationTable::Find(const std::string& name) {
  const auto found = first_of_name_.find(FormatText(name, 8));
  return found == first_of_name_.end() ? nullptr : &stations_[found->second];
}

ExportStation* StationTable::FindOrAdd(const std::string& name) {
  if (ExportStation* found = Find(name)) return found;
  return Add(name);
}

}  // namespace korval::ptexport
