/*
 * Turns the setups of imported raw files into INFO.OBS lines and names the written setups that the
 * placement rule cannot fix. MarkChecks decides which side shots are checks, and every later step
 * reads that flag through IsSideShot, so it runs before them. ObservationLines writes each job's
 * sets and then its plain side shots, switching units only where they change. SetupsAdrift
 * rebuilds the same sets as a placement survey and reports the setups whose stations or
 * orientation stay unfixed.
 */
#include "rawimp/observation_lines.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "common/observation_records.hpp"
#include "common/station_placement.hpp"

namespace korval::rawimp {

namespace {

using geodesy::LengthUnit;

// A side shot marked as a check is handled like an ordinary shot of the set: it is written there,
// counted among shots and checks, and is a station for placement.
bool IsSideShot(const SetupShot& shot) { return shot.kind == ShotKind::kSideShot && !shot.check; }

bool IsBacksightFace(const SetupShot& shot) {
  return shot.kind == ShotKind::kBacksightDirect || shot.kind == ShotKind::kBacksightReverse;
}

// The backsight's own direction stands in the set unless a face of an angle
// set measures the backsight.
bool BacksightDirection(const Setup& setup) {
  if (!setup.backsight) return false;
  // A backsight face already sights that point within the set, so the separate backsight line is
  // left out.
  return std::none_of(setup.shots.begin(), setup.shots.end(), [&](const SetupShot& shot) {
    return IsBacksightFace(shot) && shot.target == setup.backsight->point;
  });
}

// A set exists when there is at least one direction: the backsight's own, or any shot other than a
// plain side shot.
bool HasSet(const Setup& setup) {
  return BacksightDirection(setup) || std::any_of(setup.shots.begin(), setup.shots.end(),
                                                  [](const SetupShot& shot) { return !IsSideShot(shot); });
}

// A setup with only plain side shots is written without a set, and one with nothing to write is
// skipped and not counted.
bool IsWritten(const Setup& setup) {
  return HasSet(setup) || std::any_of(setup.shots.begin(), setup.shots.end(), IsSideShot);
}

std::string Comment(size_t line) { return "line " + std::to_string(line); }

// A height the raw file did not give is written as 0.
std::string Heights(const ShotHeights& heights) {
  return HeightsField(DecimalText(heights.instrument.value_or(ExactDecimal{})),
                      DecimalText(heights.target.value_or(ExactDecimal{})));
}

// Writes the lines, with a `.UNITS` line wherever the unit changes.
class Writer {
 public:
  // unit_ is the unit that the lines so far leave in force, and it starts as the unit in force
  // where these lines will go.
  explicit Writer(LengthUnit unit) : unit_(unit) {}

  // Lines that hold no length leave the unit as it is.
  void Add(std::string line) { lines_.push_back(std::move(line)); }

  void Add(LengthUnit unit, std::string line) {
    if (unit != unit_) Add(UnitsLine(unit_ = unit));
    Add(std::move(line));
  }

  // Ends in the unit the lines started in, so whatever follows them in the file keeps reading
  // lengths in its own unit.
  void Restore(LengthUnit unit) {
    if (unit != unit_) Add(UnitsLine(unit_ = unit));
  }

  // Moves the lines out and leaves the writer empty.
  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  LengthUnit unit_;
  std::vector<std::string> lines_;
};

// A shot without a distance is a direction only, and one with a distance also carries its slope
// distance and zenith angle.
void WriteShot(Writer& out, const SetupShot& shot) {
  const std::string direction = AngleText(shot.direction);
  if (!shot.distance) {
    out.Add(shot.unit, ObservationLine(ObservationCode::kDirection, {shot.target, direction, Heights(shot.heights)},
                                       Comment(shot.line)));
    return;
  }
  out.Add(shot.unit, ObservationLine(ObservationCode::kDirectionMeasure,
                                     {shot.target, direction, DecimalText(*shot.distance), AngleText(shot.zenith),
                                      Heights(shot.heights)},
                                     Comment(shot.line)));
}

void WriteSetup(Writer& out, const Setup& setup, ObservationCounts& counts) {
  // Every written setup is counted, whether or not it has a set.
  ++counts.setups;
  if (HasSet(setup)) {
    ++counts.sets;
    out.Add(ObservationLine(ObservationCode::kSetBegin, {setup.occupied}, Comment(setup.line)));
    if (BacksightDirection(setup)) {
      const Backsight& back = *setup.backsight;
      // The backsight's circle reading stands as its direction in the set.
      out.Add(back.unit, ObservationLine(ObservationCode::kDirection,
                                         {back.point, AngleText(back.circle), Heights(back.heights)},
                                         Comment(back.line)));
      ++counts.backsights;
    }
    for (const SetupShot& shot : setup.shots) {
      if (IsSideShot(shot)) continue;
      WriteShot(out, shot);
      ++counts.shots;
      // A check is counted both as a shot and as a check.
      counts.checks += shot.check ? 1 : 0;
    }
    out.Add(ObservationLine(ObservationCode::kSetEnd, {}));
  }
  for (const SetupShot& shot : setup.shots) {
    if (!IsSideShot(shot)) continue;
    // A side shot's angle is turned from the backsight, so its setup must have a backsight and the
    // shot a distance. E.g. direction 10°, circle 350°: the difference is −340°, and AngleText
    // writes it as 20°.
    const Backsight& back = *setup.backsight;
    const std::string angle = AngleText(Minus(shot.direction, back.circle));
    out.Add(shot.unit, ObservationLine(ObservationCode::kSideShot,
                                       {StationsField({setup.occupied, back.point, shot.target}), angle,
                                        DecimalText(*shot.distance), AngleText(shot.zenith), Heights(shot.heights)},
                                       Comment(shot.line)));
    ++counts.side_shots;
  }
}

}  // namespace

// A side shot is a check when its point is also occupied or backsighted in any job or in
// `elsewhere`, or when more than one shot of these jobs reaches it. Every other shot's flag is
// cleared. E.g. a point side-shot from two setups counts 2, so both shots become checks.
void MarkChecks(std::vector<ImportedWork>& jobs, const std::set<std::string>& elsewhere) {
  // All jobs are scanned before any flag is set, so a point occupied in a later file still makes
  // an earlier shot a check.
  std::set<std::string> reached = elsewhere;
  std::map<std::string, size_t> shots_to;
  for (const ImportedWork& job : jobs) {
    for (const Setup& setup : job.work.setups) {
      reached.insert(setup.occupied);
      if (setup.backsight) reached.insert(setup.backsight->point);
      for (const SetupShot& shot : setup.shots) ++shots_to[shot.target];
    }
  }
  for (ImportedWork& job : jobs) {
    for (Setup& setup : job.work.setups) {
      for (SetupShot& shot : setup.shots) {
        shot.check = shot.kind == ShotKind::kSideShot && (reached.count(shot.target) > 0 || shots_to[shot.target] > 1);
      }
    }
  }
}

// Each job with something to write is headed by a comment naming its raw file, and a job with
// nothing to write leaves no line at all.
std::vector<std::string> ObservationLines(const std::vector<ImportedWork>& jobs, LengthUnit unit_in_force,
                                          ObservationCounts& counts) {
  Writer out(unit_in_force);
  for (const ImportedWork& job : jobs) {
    if (std::none_of(job.work.setups.begin(), job.work.setups.end(), IsWritten)) continue;
    out.Add(CommentLine("RAWIMP: " + job.file_name));
    for (const Setup& setup : job.work.setups) {
      if (IsWritten(setup)) WriteSetup(out, setup, counts);
    }
  }
  out.Restore(unit_in_force);
  return out.Take();
}

std::vector<SetupAdrift> SetupsAdrift(const std::vector<ImportedWork>& jobs, std::set<std::string> placed) {
  // The survey as the rule of placement sees it: the points `placed` as
  // control held firmly, each set with its directions, each shot's slope
  // distance and zenith angle. A side shot's point is no station.
  std::map<std::string, int> number;
  const auto station = [&](const std::string& name) {
    // The count is read before the name is inserted, so new names are numbered 0, 1, 2 … in the
    // order met, and a known name keeps its number.
    return number.emplace(name, static_cast<int>(number.size())).first->second;
  };
  placement::Survey survey;
  // Each name in `placed` enters as a control station.
  for (const std::string& name : placed) survey.control.push_back({station(name), 0.0});
  // Records each setup's set index in the survey so that the second pass can look up whether that
  // set was oriented.
  std::vector<std::vector<int>> set_of(jobs.size());  // [job][setup]: its set, or -1
  for (size_t j = 0; j < jobs.size(); ++j) {
    for (const Setup& setup : jobs[j].work.setups) {
      set_of[j].push_back(-1);
      if (!IsWritten(setup) || !HasSet(setup)) continue;
      const int set = static_cast<int>(survey.set_at.size());
      set_of[j].back() = set;
      const int at = station(setup.occupied);
      survey.set_at.push_back(at);
      if (BacksightDirection(setup)) {
        survey.sightings.push_back({placement::SightingKind::kDirection, at, station(setup.backsight->point), -1, set});
      }
      for (const SetupShot& shot : setup.shots) {
        if (IsSideShot(shot)) continue;
        const int target = station(shot.target);
        survey.sightings.push_back({placement::SightingKind::kDirection, at, target, -1, set});
        if (!shot.distance) continue;
        survey.lines.push_back({placement::LineKind::kSlope, at, target});
        survey.lines.push_back({placement::LineKind::kZenith, at, target});
      }
    }
  }
  // Taken only after every name is numbered.
  survey.stations = static_cast<int>(number.size());
  placement::Structural arithmetic;
  const placement::Placement placement = placement::Place(survey, arithmetic);
  // A station counts as placed only when some rule fixes it and its height is known, and a name
  // that was never numbered is not placed.
  const auto is_placed = [&](const std::string& name) {
    const auto found = number.find(name);
    if (found == number.end()) return false;
    const auto s = static_cast<size_t>(found->second);
    return placement.rule[s] != placement::Rule::kNone && placement.height_known[s];
  };

  // Every station a written record names but a side shot's point must be placed.
  std::vector<SetupAdrift> adrift;
  for (size_t j = 0; j < jobs.size(); ++j) {
    for (size_t k = 0; k < jobs[j].work.setups.size(); ++k) {
      const Setup& setup = jobs[j].work.setups[k];
      if (!IsWritten(setup)) continue;
      std::vector<std::string> unplaced;
      // Each unplaced name is listed once, in the order occupied point, backsight, then the
      // targets of shots.
      const auto need = [&](const std::string& name) {
        if (!is_placed(name) && std::find(unplaced.begin(), unplaced.end(), name) == unplaced.end()) {
          unplaced.push_back(name);
        }
      };
      need(setup.occupied);
      // A setup without a set still needs its occupied point and backsight placed elsewhere,
      // because its side shots are turned from them.
      if (setup.backsight) need(setup.backsight->point);
      for (const SetupShot& shot : setup.shots) {
        if (!IsSideShot(shot)) need(shot.target);
      }
      const int set = set_of[j][k];
      // When every station is placed, a set whose orientation the placement could not fix is
      // reported under its occupied point.
      if (unplaced.empty() && set >= 0 && !placement.oriented[static_cast<size_t>(set)]) {
        unplaced.push_back(setup.occupied);
      }
      if (!unplaced.empty()) adrift.push_back(SetupAdrift{jobs[j].file_name, setup.line, setup.occupied, unplaced});
    }
  }
  return adrift;
}

}  // namespace korval::rawimp
