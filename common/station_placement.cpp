/*
 * Decides, from which stations the observations join rather than from their values, what can place
 * each station, and by which rule. Engine indexes the survey once by station, set and station
 * pair, then Run applies the rules in tiers until none moves. Every placement goes through the
 * Geometry, whose refusal only leaves the station for a later rule. Mark records each success in
 * the shared Placement, and the Placed and HeightKnown checks read that Placement afresh, so a
 * station placed early in a pass already serves later stations in the same pass. ReachOf reuses
 * the engine with a Structural geometry and a Placement it adopts, and only reads.
 */
#include "common/station_placement.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace korval::placement {

// The final return is reached only for a value outside the enumerators.
std::string_view RuleName(Rule rule) {
  switch (rule) {
    case Rule::kNone:
      return "NOT PLACED";
    case Rule::kControl:
      return "CONTROL RECORDS";
    case Rule::kVector:
      return "GNSS VECTORS";
    case Rule::kPolar:
      return "DIRECTION, DISTANCE AND ZENITH FROM A PLACED STATION";
    case Rule::kDistanceResection:
      return "RESECTION BY TWO DISTANCES";
    case Rule::kFreeStation:
      return "FREE STATION (ONE DISTANCE, ORIENTED BY ANOTHER TARGET)";
    case Rule::kResection:
      return "RESECTION BY THREE DIRECTIONS";
    case Rule::kIntersection:
      return "INTERSECTION";
    case Rule::kTrilateration:
      return "TRILATERATION";
    case Rule::kLooseControl:
      return "LOOSE CONTROL RECORDS";
  }
  return "";
}

namespace {

// Orders the pair so that (a, b) and (b, a) give one key, the lower station in the high 32 bits:
// PairKey(7, 3) is (3 << 32) | 7. Each half goes through uint32_t so that the halves never
// overlap.
uint64_t PairKey(int a, int b) {
  const auto [low, high] = std::minmax(a, b);
  return (static_cast<uint64_t>(static_cast<uint32_t>(low)) << 32) | static_cast<uint32_t>(high);
}

// What the lines between two stations hold, either way round.
enum LineBits : uint8_t { kHasSlope = 1, kHasZenith = 2, kHasLevel = 4 };

// An attempt of `rule` at `station`, with the item (and the station) it is
// placed from.
Attempt AttemptOf(Rule rule, int station, size_t item = 0, int from = -1) {
  Attempt attempt;
  attempt.rule = rule;
  attempt.station = station;
  attempt.item = item;
  attempt.from = from;
  return attempt;
}
// Item and from stay at their defaults: a figure is described only by the setup, rays and ranged
// lists, which are moved in.
Attempt FigureOf(Rule rule, int station, std::vector<Pointing> setup, std::vector<Pointing> rays,
                 std::vector<int> ranged) {
  Attempt attempt = AttemptOf(rule, station);
  attempt.setup = std::move(setup);
  attempt.rays = std::move(rays);
  attempt.ranged = std::move(ranged);
  return attempt;
}

// The survey and the indexes built from it stay fixed for the engine's life, while result_ grows
// as stations are placed.
class Engine {
 public:
  // Station numbers and set numbers in the survey are used directly as indexes, so they must lie
  // in [0, stations) and [0, set_at.size()).
  Engine(const Survey& survey, Geometry& geometry) : survey_(survey), geometry_(geometry) {
    const auto n = static_cast<size_t>(survey.stations);
    result_.rule.assign(n, Rule::kNone);
    result_.height_known.assign(n, false);
    result_.oriented.assign(survey.set_at.size(), false);
    spread_.assign(n, false);
    vectors_at_.resize(n);
    toward_.resize(n);
    at_.resize(n);
    lines_at_.resize(n);
    set_directions_.resize(survey.set_at.size());
    sets_at_.resize(n);
    for (size_t m = 0; m < survey.vectors.size(); ++m) {
      // Each vector is listed at both of its ends so that a chain can be followed either way.
      vectors_at_[static_cast<size_t>(survey.vectors[m].first)].push_back(m);
      vectors_at_[static_cast<size_t>(survey.vectors[m].second)].push_back(m);
    }
    for (size_t e = 0; e < survey.set_at.size(); ++e) sets_at_[static_cast<size_t>(survey.set_at[e])].push_back(e);
    for (size_t k = 0; k < survey.sightings.size(); ++k) {
      const Sighting& s = survey.sightings[k];
      at_[static_cast<size_t>(s.from)].push_back(k);
      toward_[static_cast<size_t>(s.to)].push_back(k);
      // An angle is also listed under its back target, so that it can place or reach the back as
      // well as the fore; an angle whose back equals its fore is listed once.
      if (s.kind == SightingKind::kAngle && s.back >= 0 && s.back != s.to) toward_[static_cast<size_t>(s.back)].push_back(k);
      // A direction with no set (-1) is listed under none.
      if (s.kind == SightingKind::kDirection && s.set >= 0) set_directions_[static_cast<size_t>(s.set)].push_back(k);
    }
    for (size_t k = 0; k < survey.lines.size(); ++k) {
      const Line& l = survey.lines[k];
      lines_at_[static_cast<size_t>(l.from)].push_back(k);
      // A line whose ends coincide is listed once.
      if (l.to != l.from) lines_at_[static_cast<size_t>(l.to)].push_back(k);
      // operator[] creates a zero entry, and the kinds are ORed in, so a slope from 3 to 5 and a
      // zenith from 5 to 3 give kHasSlope | kHasZenith under one key.
      uint8_t& bits = between_[PairKey(l.from, l.to)];
      bits |= l.kind == LineKind::kSlope ? kHasSlope : l.kind == LineKind::kZenith ? kHasZenith : kHasLevel;
    }
  }

  // Each tier restarts the loop from the cheapest rules as soon as it moves anything, so figures
  // see every polar placement, and loose control is used only when nothing else moves.
  Placement Run() {
    for (size_t c = 0; c < survey_.control.size(); ++c) {
      const ControlMark& mark = survey_.control[c];
      // A second record for a placed station is skipped, so the first firm record in file order
      // wins.
      if (IsLoose(mark) || Placed(mark.station)) continue;
      const Attempt attempt = AttemptOf(Rule::kControl, mark.station, c);
      if (geometry_.Place(attempt)) Mark(mark.station, Rule::kControl, true);
    }
    for (;;) {
      bool moved = SpreadByVectors();
      // The call comes before ||, so each rule runs in every pass whatever the previous one
      // returned.
      moved = OrientSets() || moved;
      moved = PlaceByPolar() || moved;
      if (moved) continue;
      moved = RaiseHeights();
      moved = PlaceByFigures() || moved;
      if (moved) continue;
      if (OrientByLooseControl()) continue;
      if (!PlaceLooseControl()) break;
    }
    for (int s = 0; s < survey_.stations; ++s) {
      if (!Placed(s)) {
        result_.unplaced.push_back(s);
      } else if (!result_.height_known[static_cast<size_t>(s)]) {
        result_.without_height.push_back(s);
      }
    }
    // The result is moved out, so Run is called once per engine.
    return std::move(result_);
  }

  // Counts against the current result_; rays counts distinct instruments, not sightings: two
  // directions and an angle from station 4, plus an azimuth from 9, give 2.
  Reach ReachOf(int s) const {
    Reach reach;
    reach.rays = static_cast<int>(Instruments(RaysToward(s)));
    std::vector<int> unoriented;
    for (const size_t k : toward_[static_cast<size_t>(s)]) {
      const Sighting& sighting = survey_.sightings[k];
      if (sighting.kind == SightingKind::kDirection && Placed(sighting.from) &&
          !result_.oriented[static_cast<size_t>(sighting.set)]) {
        unoriented.push_back(sighting.from);
      }
      // A back of -1 never counts as placed.
      for (const int other : {sighting.from, sighting.to, sighting.back}) reach.joined = reach.joined || Placed(other);
    }
    std::sort(unoriented.begin(), unoriented.end());
    // Sorting before unique makes it count each instrument once.
    reach.unoriented = static_cast<int>(std::unique(unoriented.begin(), unoriented.end()) - unoriented.begin());
    reach.ranged = static_cast<int>(Ranged(s).size());
    for (const std::vector<Pointing>& group : SetupGroups(s)) {
      reach.setup_targets = std::max(reach.setup_targets, static_cast<int>(group.size()));
    }
    for (const size_t k : at_[static_cast<size_t>(s)]) {
      const Sighting& sighting = survey_.sightings[k];
      reach.joined = reach.joined || Placed(sighting.to) || (sighting.back >= 0 && Placed(sighting.back));
    }
    for (const size_t k : lines_at_[static_cast<size_t>(s)]) {
      const Line& line = survey_.lines[k];
      reach.joined = reach.joined || Placed(line.from == s ? line.to : line.from);
    }
    for (const size_t m : vectors_at_[static_cast<size_t>(s)]) {
      const auto& [from, to] = survey_.vectors[m];
      reach.joined = reach.joined || Placed(from == s ? to : from);
    }
    return reach;
  }

  // The copied vectors must be sized for this survey, since Placed and HeightKnown index them.
  void Adopt(const Placement& placement) { result_ = placement; }

 private:
  // Written as a negated <= so that a NaN deviation counts as loose.
  static bool IsLoose(const ControlMark& mark) { return !(mark.largest_deviation <= kLooseControl); }
  // Accepts -1 (an absent back target) as not placed.
  bool Placed(int s) const { return s >= 0 && result_.rule[static_cast<size_t>(s)] != Rule::kNone; }
  bool HeightKnown(int s) const { return result_.height_known[static_cast<size_t>(s)]; }
  // 0 when no line joins the two stations.
  uint8_t Between(int a, int b) const {
    const auto found = between_.find(PairKey(a, b));
    return found == between_.end() ? 0 : found->second;
  }
  // A slope distance with a zenith angle or a leveled difference: the shot of a polar placement.
  bool HasShot(int a, int b) const {
    const uint8_t bits = Between(a, b);
    return (bits & kHasSlope) != 0 && (bits & (kHasZenith | kHasLevel)) != 0;
  }

  // Callers check Placed first; placed_by is indexed by the rule's enumerator value.
  void Mark(int s, Rule rule, bool height_known) {
    result_.rule[static_cast<size_t>(s)] = rule;
    result_.height_known[static_cast<size_t>(s)] = height_known;
    ++result_.placed_by[static_cast<size_t>(rule)];
  }

  // Every station a chain of vectors reaches from a placed one, breadth first
  // from the placed stations in station order.
  bool SpreadByVectors() {
    // Only stations not yet spread seed the queue, so the vectors at each station are followed
    // once over the whole run; stations placed here are appended and followed in the same call.
    std::vector<int> queue;
    for (int s = 0; s < survey_.stations; ++s) {
      if (Placed(s) && !spread_[static_cast<size_t>(s)]) queue.push_back(s);
    }
    bool moved = false;
    for (size_t next = 0; next < queue.size(); ++next) {
      const int s = queue[next];
      spread_[static_cast<size_t>(s)] = true;
      for (const size_t m : vectors_at_[static_cast<size_t>(s)]) {
        const auto& [from, to] = survey_.vectors[m];
        const int other = from == s ? to : from;
        if (Placed(other)) continue;
        const Attempt attempt = AttemptOf(Rule::kVector, other, m, s);
        // A vector the geometry refuses is not tried again from s, because s is already marked as
        // spread.
        if (!geometry_.Place(attempt)) continue;
        // A vector passes on the height state of the station it comes from.
        Mark(other, Rule::kVector, HeightKnown(s));
        queue.push_back(other);
        moved = true;
      }
    }
    return moved;
  }

  // Directions must carry a set of 0 or more here, since the set indexes oriented.
  bool OrientSets() {
    bool moved = false;
    std::vector<std::vector<size_t>> seen(survey_.set_at.size());
    for (size_t k = 0; k < survey_.sightings.size(); ++k) {
      const Sighting& s = survey_.sightings[k];
      if (s.kind != SightingKind::kDirection || result_.oriented[static_cast<size_t>(s.set)]) continue;
      // Gathers, for each unoriented set, its directions whose instrument and target are both
      // placed, in sighting order.
      if (Placed(s.from) && Placed(s.to)) seen[static_cast<size_t>(s.set)].push_back(k);
    }
    for (size_t e = 0; e < seen.size(); ++e) {
      if (seen[e].empty()) continue;
      // Orient cannot refuse, so any set with one such direction is marked oriented.
      geometry_.Orient(static_cast<int>(e), seen[e]);
      result_.oriented[e] = true;
      moved = true;
    }
    return moved;
  }

  bool TryPolar(size_t k, int from, int station) {
    // Needs both a slope distance and a zenith angle or leveled difference between the two
    // stations, in either direction.
    if (!HasShot(from, station)) return false;
    const Attempt attempt = AttemptOf(Rule::kPolar, station, k, from);
    if (!geometry_.Place(attempt)) return false;
    // The placed station inherits the instrument's height state.
    Mark(station, Rule::kPolar, HeightKnown(from));
    return true;
  }

  bool PlaceByPolar() {
    bool moved = false;
    for (size_t k = 0; k < survey_.sightings.size(); ++k) {
      const Sighting& s = survey_.sightings[k];
      switch (s.kind) {
        case SightingKind::kDirection:
          if (result_.oriented[static_cast<size_t>(s.set)] && Placed(s.from) && !Placed(s.to)) {
            moved = TryPolar(k, s.from, s.to) || moved;
          }
          break;
        case SightingKind::kAngle:
          // An angle works both ways: with its back placed it places the fore, and with its fore
          // placed it places the back through the same sighting.
          if (!Placed(s.from)) break;
          if (Placed(s.back) && !Placed(s.to)) {
            moved = TryPolar(k, s.from, s.to) || moved;
          } else if (Placed(s.to) && !Placed(s.back)) {
            moved = TryPolar(k, s.from, s.back) || moved;
          }
          break;
        case SightingKind::kAzimuth:
          if (Placed(s.from) && !Placed(s.to)) moved = TryPolar(k, s.from, s.to) || moved;
          break;
      }
    }
    return moved;
  }

  // A height for placed `s` from a placed station of known height that a
  // zenith angle or a leveled difference joins it to.
  bool Raise(int s) {
    for (const size_t k : lines_at_[static_cast<size_t>(s)]) {
      const Line& line = survey_.lines[k];
      if (line.kind == LineKind::kSlope) continue;
      const int other = line.from == s ? line.to : line.from;
      if (other == s || !Placed(other) || !HeightKnown(other)) continue;
      if (geometry_.Raise(s, other)) {
        result_.height_known[static_cast<size_t>(s)] = true;
        ++result_.heights_raised;
        return true;
      }
    }
    return false;
  }

  // A height raised here can raise another station only in a later pass, unless that station comes
  // later in station order.
  bool RaiseHeights() {
    bool moved = false;
    for (int s = 0; s < survey_.stations; ++s) {
      if (Placed(s) && !HeightKnown(s)) moved = Raise(s) || moved;
    }
    return moved;
  }

  // The readings of each of the station's own setups to placed stations: its
  // direction sets, then the angles it turned from each backsight.
  std::vector<std::vector<Pointing>> SetupGroups(int s) const {
    std::vector<std::vector<Pointing>> groups;
    // Drops a repeated target and keeps its first reading.
    const auto add = [](std::vector<Pointing>& group, Pointing p) {
      for (const Pointing& q : group) {
        if (q.target == p.target) return;
      }
      group.push_back(p);
    };
    for (const size_t e : sets_at_[static_cast<size_t>(s)]) {
      std::vector<Pointing> group;
      for (const size_t k : set_directions_[e]) {
        const int target = survey_.sightings[k].to;
        // A sighting back to the station itself is left out.
        if (target != s && Placed(target)) add(group, {target, k, false});
      }
      if (!group.empty()) groups.push_back(std::move(group));
    }
    std::vector<int> backs;
    for (const size_t k : at_[static_cast<size_t>(s)]) {
      const Sighting& a = survey_.sightings[k];
      // Collects the backsights in first-seen order, one group each.
      if (a.kind == SightingKind::kAngle && std::find(backs.begin(), backs.end(), a.back) == backs.end()) {
        backs.push_back(a.back);
      }
    }
    for (const int back : backs) {
      std::vector<Pointing> group;
      for (const size_t k : at_[static_cast<size_t>(s)]) {
        const Sighting& a = survey_.sightings[k];
        if (a.kind != SightingKind::kAngle || a.back != back) continue;
        // The back reading at zero is added only when the back is placed, and only as the group's
        // first entry; with the back unplaced, the group holds only fore targets.
        if (group.empty() && Placed(back) && back != s) add(group, {back, k, true});
        if (Placed(a.to) && a.to != s) add(group, {a.to, k, false});
      }
      if (!group.empty()) groups.push_back(std::move(group));
    }
    return groups;
  }

  // Readings from placed instruments towards `s` that give an azimuth.
  std::vector<Pointing> RaysToward(int s) const {
    std::vector<Pointing> rays;
    for (const size_t k : toward_[static_cast<size_t>(s)]) {
      const Sighting& a = survey_.sightings[k];
      if (!Placed(a.from) || a.from == s) continue;
      // A direction gives an azimuth only from an oriented set; an azimuth always does; an angle
      // does so when its other end is placed, with back set when s is the angle's back target.
      switch (a.kind) {
        case SightingKind::kDirection:
          if (a.to == s && result_.oriented[static_cast<size_t>(a.set)]) rays.push_back({s, k, false});
          break;
        case SightingKind::kAzimuth:
          if (a.to == s) rays.push_back({s, k, false});
          break;
        case SightingKind::kAngle:
          if (a.to == s && Placed(a.back)) rays.push_back({s, k, false});
          if (a.back == s && Placed(a.to)) rays.push_back({s, k, true});
          break;
      }
    }
    return rays;
  }

  // Returns the number of distinct instrument stations among the rays.
  size_t Instruments(const std::vector<Pointing>& rays) const {
    std::vector<int> from;
    for (const Pointing& p : rays) from.push_back(survey_.sightings[p.sighting].from);
    std::sort(from.begin(), from.end());
    return static_cast<size_t>(std::unique(from.begin(), from.end()) - from.begin());
  }

  // Placed stations with a slope distance to `s`, in the order of the lines.
  std::vector<int> Ranged(int s) const {
    std::vector<int> ranged;
    for (const size_t k : lines_at_[static_cast<size_t>(s)]) {
      const Line& line = survey_.lines[k];
      if (line.kind != LineKind::kSlope) continue;
      const int other = line.from == s ? line.to : line.from;
      // Each placed neighbour is listed once, however many slope lines join it.
      if (other != s && Placed(other) && std::find(ranged.begin(), ranged.end(), other) == ranged.end()) {
        ranged.push_back(other);
      }
    }
    return ranged;
  }

  bool TryFigure(Attempt attempt) {
    const int s = attempt.station;
    if (!geometry_.Place(attempt)) return false;
    // A figure starts with no height; Raise tries at once, and later RaiseHeights passes try
    // again.
    Mark(s, attempt.rule, false);
    Raise(s);
    return true;
  }

  // Rules are tried in a fixed order and the first success wins: a group seeing three placed
  // targets, two of them ranged, becomes a distance resection, not a resection.
  bool PlaceByFigure(int s) {
    const std::vector<std::vector<Pointing>> groups = SetupGroups(s);
    const std::vector<int> ranged = Ranged(s);
    // Keeps the group's targets that have a slope distance to s.
    const auto ranged_of = [&](const std::vector<Pointing>& group) {
      std::vector<int> within;
      for (const Pointing& p : group) {
        if (std::find(ranged.begin(), ranged.end(), p.target) != ranged.end()) within.push_back(p.target);
      }
      return within;
    };
    for (const std::vector<Pointing>& group : groups) {
      const std::vector<int> within = ranged_of(group);
      if (within.size() >= 2 && TryFigure(FigureOf(Rule::kDistanceResection, s, group, {}, within))) {
        return true;
      }
    }
    for (const std::vector<Pointing>& group : groups) {
      const std::vector<int> within = ranged_of(group);
      // Needs one ranged target and at least one other reading in the same group to orient it.
      if (!within.empty() && group.size() >= 2 &&
          TryFigure(FigureOf(Rule::kFreeStation, s, group, {}, within))) {
        return true;
      }
    }
    for (const std::vector<Pointing>& group : groups) {
      if (group.size() >= 3 && TryFigure(FigureOf(Rule::kResection, s, group, {}, {}))) return true;
    }
    const std::vector<Pointing> rays = RaysToward(s);
    // Two rays from one instrument count once, so this needs rays from two distinct stations.
    if (Instruments(rays) >= 2 && TryFigure(FigureOf(Rule::kIntersection, s, {}, rays, {}))) return true;
    if (ranged.size() >= 2) {
      // The mirror of two circles is resolved by a third distance, a ray, or
      // an angle of its own setup between two of its placed targets.
      std::vector<Pointing> setup;
      for (const std::vector<Pointing>& group : groups) {
        // The strict > keeps the first of equally large groups.
        if (group.size() > setup.size()) setup = group;
      }
      if ((ranged.size() >= 3 || !rays.empty() || setup.size() >= 2) &&
          TryFigure(FigureOf(Rule::kTrilateration, s, setup, rays, ranged))) {
        return true;
      }
    }
    return false;
  }

  bool PlaceByFigures() {
    bool moved = false;
    // Stations are tried in number order, and each success counts at once for later stations in
    // the same pass.
    for (int s = 0; s < survey_.stations; ++s) {
      if (!Placed(s)) moved = PlaceByFigure(s) || moved;
    }
    return moved;
  }

  // The control records held loosely whose stations nothing placed, the
  // tightest first.
  std::vector<size_t> LooseRecords() const {
    std::vector<size_t> records;
    for (size_t c = 0; c < survey_.control.size(); ++c) {
      if (IsLoose(survey_.control[c]) && !Placed(survey_.control[c].station)) records.push_back(c);
    }
    // stable_sort keeps file order among records of equal deviation.
    std::stable_sort(records.begin(), records.end(), [&](size_t a, size_t b) {
      return survey_.control[a].largest_deviation < survey_.control[b].largest_deviation;
    });
    return records;
  }

  // An unoriented set at a placed station that sees the station of a loose
  // record: oriented by the record's azimuth, one set at a time.
  bool OrientByLooseControl() {
    // Returns after the first set oriented, so Run places its station by polar before another
    // loose record is used.
    for (const size_t c : LooseRecords()) {
      const int station = survey_.control[c].station;
      for (const size_t k : toward_[static_cast<size_t>(station)]) {
        const Sighting& s = survey_.sightings[k];
        if (s.kind != SightingKind::kDirection || s.to != station || !Placed(s.from)) continue;
        if (result_.oriented[static_cast<size_t>(s.set)]) continue;
        // A refused orientation moves on to the next direction or record.
        if (!geometry_.OrientToward(s.set, k, c)) continue;
        result_.oriented[static_cast<size_t>(s.set)] = true;
        return true;
      }
    }
    return false;
  }

  // The tightest control record held loosely whose station nothing placed.
  bool PlaceLooseControl() {
    size_t best = survey_.control.size();
    for (size_t c = 0; c < survey_.control.size(); ++c) {
      const ControlMark& mark = survey_.control[c];
      if (!IsLoose(mark) || Placed(mark.station)) continue;
      if (best == survey_.control.size() ||
          mark.largest_deviation < survey_.control[best].largest_deviation) {
        best = c;
      }
    }
    if (best == survey_.control.size()) return false;
    const int station = survey_.control[best].station;
    const Attempt attempt = AttemptOf(Rule::kLooseControl, station, best);
    if (!geometry_.Place(attempt)) return false;
    Mark(station, Rule::kLooseControl, true);
    return true;
  }

  // Held by reference: the survey and geometry must outlive the engine.
  const Survey& survey_;
  Geometry& geometry_;
  Placement result_;
  std::vector<bool> spread_;                      // [station]: its vectors have been followed
  std::vector<std::vector<size_t>> vectors_at_;   // [station]: the vectors that end there
  std::vector<std::vector<size_t>> toward_;       // [station]: sightings with it as a target
  std::vector<std::vector<size_t>> at_;           // [station]: sightings from it
  std::vector<std::vector<size_t>> lines_at_;     // [station]: lines that end there
  std::vector<std::vector<size_t>> set_directions_;  // [set]: its directions
  std::vector<std::vector<size_t>> sets_at_;      // [station]: its sets
  std::unordered_map<uint64_t, uint8_t> between_;  // what the lines between two stations hold
};

}  // namespace

Placement Place(const Survey& survey, Geometry& geometry) { return Engine(survey, geometry).Run(); }

// The Structural geometry is never called here, because the engine only reads the adopted
// placement.
Reach ReachOf(const Survey& survey, const Placement& placement, int station) {
  Structural none;
  Engine engine(survey, none);
  engine.Adopt(placement);
  return engine.ReachOf(station);
}

}  // namespace korval::placement
