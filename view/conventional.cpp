/*
 * Derives what the picture needs from RESIDUAL.VEC, INFO.OBS and the report. KindOf ranks an
 * observation code against kObservationKinds, and StyleOf and KindName give that rank's style and
 * name. SightsOf turns each conventional residual row into one sight, plus a back sight for an
 * angle whose INFO.OBS record is found. SideShotsOf pairs each side shot of a pass with its setup
 * from the SS records. INFO.OBS is optional in both; without it, angles lose their back sights and
 * setups are empty.
 */
#include "view/conventional.hpp"

#include <algorithm>
#include <map>

#include "common/fields.hpp"

namespace korval::view {
namespace {

// A name of INFO.OBS as the adjustment's files write it: 8 columns.
std::string Padded(const std::string& typed) { return FormatText(typed, static_cast<int>(kObservationNameLength)); }

}  // namespace

std::optional<std::string> AngleBackTarget(const ResidualRow& row, const ObservationFile& observations) {
  // The records stand in the order of their lines.
  const auto found = std::lower_bound(observations.records.begin(), observations.records.end(), row.source_line,
                                      [](const ObservationRecord& r, int line) { return r.line < line; });
  if (found == observations.records.end() || found->line != row.source_line) return std::nullopt;
  const bool three_stations = found->code == ObservationCode::kAngle || found->code == ObservationCode::kMeasure ||
                              found->code == ObservationCode::kSideShot;
  if (!three_stations) return std::nullopt;
  // Names are padded before comparison because the residual rows carry 8-column names.
  if (Padded(found->at) != row.from || Padded(found->to) != row.to) return std::nullopt;
  return Padded(found->from);
}

KindOrder KindOf(std::string_view code) {
  for (size_t k = 0; k < kKnownKinds; ++k) {
    if (kObservationKinds[k].code == code) return {k, std::string(code)};
  }
  // An unknown code takes the rank after all known kinds, so it sorts after them and then by its
  // own code.
  return {kKnownKinds, std::string(code)};
}

const ObservationKind& StyleOf(const KindOrder& kind) {
  return kind.rank < kKnownKinds ? kObservationKinds[kind.rank] : kOtherKind;
}

std::string KindName(const KindOrder& kind) {
  return kind.rank < kKnownKinds ? std::string(kObservationKinds[kind.rank].name) : kind.code;
}

std::vector<ObservedSight> SightsOf(const ResidualFile& residuals, const ObservationFile* observations) {
  std::vector<ObservedSight> sights;
  for (const ResidualRow& row : residuals.entries) {
    if (row.IsVector()) continue;
    const KindOrder kind = KindOf(row.kind);
    // The w is kept only for a row marked checked.
    sights.push_back({kind, row.from, row.to, row.flagged(), true, row.checked ? row.w : std::nullopt});
    if (kind.code != "ANG" || observations == nullptr) continue;
    if (const std::optional<std::string> back = AngleBackTarget(row, *observations)) {
      // The back sight shares the angle's flag but has own set to false and no w.
      sights.push_back({kind, row.from, *back, row.flagged(), false, std::nullopt});
    }
  }
  return sights;
}

std::vector<SideShotRay> SideShotsOf(const ReportPass& pass, const ObservationFile* observations) {
  // The setup of each side shot's point: the AT of its SS record.
  std::map<std::string, std::string> setup_of;
  if (observations != nullptr) {
    for (const ObservationRecord& record : observations->records) {
      if (record.code == ObservationCode::kSideShot) {
        // With two SS records for one point, the first one gives the setup.
        setup_of.emplace(Padded(record.to), Padded(record.at));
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
