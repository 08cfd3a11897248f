#include "view/conventional.hpp"

#include <map>

#include "common/fields.hpp"

namespace korval::view {
namespace {

// A name of INFO.OBS as the adjustment's files write it: 8 columns.
std::string Padded(const std::string& typed) { return FormatText(typed, static_cast<int>(kObservationNameLength)); }

// The records of INFO.OBS by their line.
std::map<int, const ObservationRecord*> ByLine(const ObservationFile* observations) {
  std::map<int, const ObservationRecord*> by_line;
  if (observations == nullptr) return by_line;
  for (const ObservationRecord& record : observations->records) by_line.emplace(record.line, &record);
  return by_line;
}

// The back target of an angle row: the FROM of the A, M or SS record of its
// line (a side shot that checks a point is adjusted as an M record) when that
// record names the row's AT and TO.
std::optional<std::string> BackTarget(const ResidualEntry& row, const std::map<int, const ObservationRecord*>& by_line) {
  const auto found = by_line.find(row.source_line);
  if (found == by_line.end()) return std::nullopt;
  const ObservationRecord& record = *found->second;
  const bool three_stations = record.code == ObservationCode::kAngle || record.code == ObservationCode::kMeasure ||
                              record.code == ObservationCode::kSideShot;
  if (!three_stations || record.stations.size() != 3) return std::nullopt;
  if (Padded(record.stations[0]) != row.from || Padded(record.stations[2]) != row.to) return std::nullopt;
  return Padded(record.stations[1]);
}

}  // namespace

KindOrder KindOf(std::string_view code) {
  for (size_t k = 0; k < kKnownKinds; ++k) {
    if (kObservationKinds[k].code == code) return {k, std::string(code)};
  }
  return {kKnownKinds, std::string(code)};
}

const ObservationKind& StyleOf(const KindOrder& kind) {
  return kind.rank < kKnownKinds ? kObservationKinds[kind.rank] : kOtherKind;
}

std::string KindName(const KindOrder& kind) {
  return kind.rank < kKnownKinds ? std::string(kObservationKinds[kind.rank].name) : kind.code;
}

std::vector<ObservedSight> SightsOf(const ResidualFile& residuals, const ObservationFile* observations) {
  const std::map<int, const ObservationRecord*> by_line = ByLine(observations);
  std::vector<ObservedSight> sights;
  for (const ResidualEntry& row : residuals.entries) {
    if (row.IsVector()) continue;
    const KindOrder kind = KindOf(row.kind);
    sights.push_back({kind, row.from, row.to, row.flagged, true, row.checked ? row.w : std::nullopt});
    if (kind.code != "ANG") continue;
    if (const std::optional<std::string> back = BackTarget(row, by_line)) {
      sights.push_back({kind, row.from, *back, row.flagged, false, std::nullopt});
    }
  }
  return sights;
}

std::vector<SideShotRay> SideShotsOf(const ReportPass& pass, const ObservationFile* observations) {
  // The setup of each side shot's point: the AT of its SS record.
  std::map<std::string, std::string> setup_of;
  if (observations != nullptr) {
    for (const ObservationRecord& record : observations->records) {
      if (record.code == ObservationCode::kSideShot && record.stations.size() == 3) {
        setup_of.emplace(Padded(record.stations[2]), Padded(record.stations[0]));
      }
    }
  }
  std::vector<SideShotRay> shots;
  for (const ReportStation& station : pass.stations) {
    if (!station.position.side_shot) continue;
    const auto setup = setup_of.find(station.position.name);
    shots.push_back({station.position.name, setup == setup_of.end() ? std::string() : setup->second});
  }
  return shots;
}

}  // namespace korval::view
