#include "netadj/run/observation_file.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "common/fields.hpp"
#include "common/geoid_heights.hpp"
#include "common/stop.hpp"
#include "geodesy/units.hpp"
#include "netadj/model/connectivity.hpp"
#include "netadj/model/kinds/sight.hpp"
#include "netadj/outputs/layouts.hpp"
#include "netadj/run/project_file.hpp"

namespace korval::netadj {

namespace {

// An observation held exactly (`!`) is weighted as a constraint: a standard
// error far below any instrument's, which leaves the normal equations well
// conditioned (some 10^7 times the usual weights).
constexpr double kHeldAngleSeconds = 0.001;
constexpr double kHeldLength = 0.00001;  // metres


std::string NoteOf(const ObservationNote& note) {
  std::string text = " LINE " + std::to_string(note.line) + " OF " + std::string(kObservationFileName);
  text += " (" + note.reason + ")";
  return text + ": " + TrimRight(note.text);
}

// The station of a name of INFO.OBS: INFO.VEC's station whose name reads the
// same with its `_` taken as blanks, or a new station.
class StationMatcher {
 public:
  StationMatcher(Session& session, Network& network) : session_(session), network_(network) {
    for (size_t s = 0; s < network.stations.size(); ++s) {
      std::string key = network.stations[s].name;
      for (char& c : key) c = c == '_' ? ' ' : c;
      by_key_[key].push_back(static_cast<int>(s));
    }
  }

  // Whether a station of the name (8 columns) is known.
  bool Has(const std::string& name) const { return by_key_.count(name) > 0; }

  int Find(const std::string& typed, int line) {
    const std::string key = FormatText(typed, 8);
    const auto found = by_key_.find(key);
    if (found == by_key_.end()) {
      const int station = FindStation(session_, network_, key);
      by_key_[key].push_back(station);
      return station;
    }
    if (found->second.size() > 1) {
      Console& console = session_.console();
      console.Say(" LINE " + std::to_string(line) + " OF " + std::string(kObservationFileName) + " NAMES " +
                  TrimRight(key) + ", WHICH STANDS FOR TWO STATIONS OF INFO.VEC:");
      for (const int s : found->second) console.Say("   \"" + network_.stations[static_cast<size_t>(s)].name + "\"");
      StopWith(console, " WRITE ONE OF THEM APART IN INFO.VEC - STOP");
    }
    return found->second.front();
  }

 private:
  Session& session_;
  Network& network_;
  std::unordered_map<std::string, std::vector<int>> by_key_;
};

// The weight of a standard error the record gives (`unit_seconds`: an angle,
// given in radians by the reader), or nothing when it is left to the defaults.
std::optional<double> GivenWeight(const GivenError& error, bool angular) {
  switch (error.kind) {
    case GivenError::Kind::kFixed:
      return WeightOf(angular ? kHeldAngleSeconds * geodesy::kRadiansPerArcSecond : kHeldLength);
    case GivenError::Kind::kGiven:
      return WeightOf(error.value);
    case GivenError::Kind::kDefault:
      break;
  }
  return std::nullopt;
}

// Makes the network's conventional observations and side shots of the
// records of INFO.OBS: the kinds of the adjustment (kinds.hpp) on the
// stations that the records name, each with its weight or, for the defaults
// that wait for the sight lengths, a pending standard error.
class ConventionalObservationMaker {
 public:
  ConventionalObservationMaker(Network& network, StationMatcher& stations) : network_(network), stations_(stations) {}

  void Add(const ObservationRecord& r) {
    const auto station = [&](const std::string& name) { return stations_.Find(name, r.line); };
    const auto sight = [&](int from, int to, const MeasuredValue& measured) { return SightOf(r, from, to, measured); };
    switch (r.code) {
      case ObservationCode::kDirection:
      case ObservationCode::kDirectionMeasure: {
        const int at = network_.sets[static_cast<size_t>(r.set)].at;
        const int to = station(r.to);
        AddSight(Direction{sight(at, to, r.horizontal), r.set}, r.horizontal.error, r.defaults, true);
        if (r.code == ObservationCode::kDirectionMeasure) AddMeasure(at, to, r);
        break;
      }
      case ObservationCode::kAngle:
      case ObservationCode::kMeasure: {
        const int at = station(r.at), back = station(r.from), fore = station(r.to);
        AddSight(HorizontalAngle{sight(at, fore, r.horizontal), back, r.ht_back}, r.horizontal.error, r.defaults,
                 true);
        if (r.code == ObservationCode::kMeasure) AddMeasure(at, fore, r);
        break;
      }
      case ObservationCode::kDistance:
        AddDistance(SlopeDistance{sight(station(r.from), station(r.to), r.slope_distance)}, r.slope_distance.error,
                    r.defaults);
        break;
      case ObservationCode::kZenith:
        AddZenith(ZenithAngle{sight(station(r.from), station(r.to), r.zenith), r.refraction}, r.zenith.error,
                  r.defaults);
        break;
      case ObservationCode::kAzimuth:
        AddSight(Azimuth{sight(station(r.from), station(r.to), r.horizontal)}, r.horizontal.error, r.defaults, true);
        break;
      case ObservationCode::kLevel: {
        HeightDifference level{sight(station(r.from), station(r.to), r.height_difference), r.run_length.value, 0};
        const GivenError& error = r.height_difference.error;
        const std::optional<double> given = GivenWeight(error, false);
        level.sight.fixed = error.kind == GivenError::Kind::kFixed;
        level.sight.weight = given ? *given : WeightOf(r.defaults.LevelError(r.run_length.value));
        network_.conventional.emplace_back(level);
        break;
      }
      case ObservationCode::kSideShot:
        // Taken when every other record has named its stations (AddSideShots).
        side_shots_.push_back(&r);
        break;
      case ObservationCode::kSetBegin:
      case ObservationCode::kSetEnd:
        break;
    }
  }

  // The side shots, whatever their order. One to a station of the
  // adjustment, or to a point that another side shot reaches too, is a check
  // of that point; one to a point that another side shot stands on or sights
  // as its backsight places a station of the adjustment. Either is adjusted
  // as the angle, slope distance and zenith angle it holds (an M record), and
  // said so on the console. The others are computed from the adjusted
  // positions.
  void AddSideShots(Console& console) {
    std::unordered_map<std::string, int> shots_to;
    std::unordered_set<std::string> shot_from;
    for (const ObservationRecord* r : side_shots_) {
      ++shots_to[FormatText(r->to, 8)];
      shot_from.insert(FormatText(r->at, 8));
      shot_from.insert(FormatText(r->from, 8));
    }
    // Decided before any side shot names a station, so that their order
    // does not matter.
    std::vector<bool> adjusted(side_shots_.size(), false);
    for (size_t k = 0; k < side_shots_.size(); ++k) {
      const std::string name = FormatText(side_shots_[k]->to, 8);
      adjusted[k] = shots_to[name] > 1 || stations_.Has(name) || shot_from.count(name) > 0;
    }
    for (size_t k = 0; k < side_shots_.size(); ++k) {
      if (!adjusted[k]) continue;
      const ObservationRecord& r = *side_shots_[k];
      const std::string name = FormatText(r.to, 8);
      const std::string_view why = shot_from.count(name) > 0 && shots_to[name] == 1 && !stations_.Has(name)
                                       ? " PLACES A POINT THAT OTHER SIDE SHOTS ARE MEASURED FROM"
                                       : " CHECKS A POINT THAT OTHER OBSERVATIONS REACH";
      console.Say(" LINE " + std::to_string(r.line) + " OF " + std::string(kObservationFileName) + ": THE SIDE SHOT TO " +
                  TrimRight(name) + std::string(why) + " - ADJUSTED AS AN M RECORD");
      ObservationRecord m = r;
      m.code = ObservationCode::kMeasure;
      Add(m);
    }
    for (size_t k = 0; k < side_shots_.size(); ++k) {
      if (adjusted[k]) continue;
      const ObservationRecord& record = *side_shots_[k];
      const std::string name = FormatText(record.to, 8);
      SideShot shot;
      shot.name = name;
      shot.at = stations_.Find(record.at, record.line);
      shot.back = stations_.Find(record.from, record.line);
      shot.angle = record.horizontal.value;
      shot.slope = record.slope_distance.value;
      shot.zenith = record.zenith.value;
      shot.hi = record.hi;
      shot.ht = record.ht;
      shot.ht_back = record.ht_back;
      shot.refraction = record.refraction;
      shot.line = record.line;
      network_.side_shots.push_back(shot);
    }
  }

  std::vector<PendingError> TakePending() { return std::move(pending_); }

 private:
  // The sight of a record from `from` to `to` with one of its values (a B's
  // or an L's heights are 0: they take none).
  static Sight SightOf(const ObservationRecord& r, int from, int to, const MeasuredValue& measured) {
    return Sight{.from = from, .to = to, .hi = r.hi, .ht = r.ht, .observed = measured.value, .line = r.line};
  }

  // The slope distance and zenith angle of a DM or M record, from `at` to `to`.
  void AddMeasure(int at, int to, const ObservationRecord& r) {
    AddDistance(SlopeDistance{SightOf(r, at, to, r.slope_distance)}, r.slope_distance.error, r.defaults);
    AddZenith(ZenithAngle{SightOf(r, at, to, r.zenith), r.refraction}, r.zenith.error, r.defaults);
  }

  void AddDistance(SlopeDistance distance, const GivenError& error, const ErrorDefaults& defaults) {
    const std::optional<double> given = GivenWeight(error, false);
    distance.sight.fixed = error.kind == GivenError::Kind::kFixed;
    distance.sight.weight = given ? *given : WeightOf(defaults.DistanceError(distance.sight.observed));
    network_.conventional.emplace_back(distance);
  }

  void AddZenith(ZenithAngle zenith, const GivenError& error, const ErrorDefaults& defaults) {
    const std::optional<double> given = GivenWeight(error, true);
    zenith.sight.fixed = error.kind == GivenError::Kind::kFixed;
    zenith.sight.weight = given ? *given : WeightOf(defaults.zenith_seconds * geodesy::kRadiansPerArcSecond);
    network_.conventional.emplace_back(zenith);
  }

  // A direction, an angle or an azimuth: its default waits for the lengths
  // of its sights.
  template <class Kind>
  void AddSight(Kind kind, const GivenError& error, const ErrorDefaults& defaults, bool angular) {
    const std::optional<double> given = GivenWeight(error, angular);
    kind.sight.fixed = error.kind == GivenError::Kind::kFixed;
    if (given) {
      kind.sight.weight = *given;
    } else {
      pending_.push_back({network_.conventional.size(), defaults});
    }
    network_.conventional.emplace_back(kind);
  }

  Network& network_;
  StationMatcher& stations_;
  std::vector<PendingError> pending_;
  std::vector<const ObservationRecord*> side_shots_;
};

// The geoid rise of every leveled difference, from GEOID.OUT; false when a
// leveled difference has no geoid height at one of its ends (taken as 0).
bool SetGeoidRises(Session& session, Network& network) {
  bool levels = false;
  for (const Conventional& c : network.conventional) levels = levels || std::holds_alternative<HeightDifference>(c);
  if (!levels) return true;
  RecordFile* geoid_out = session.Open("GEOID.OUT", OpenMode::kExisting);
  if (geoid_out == nullptr) return false;
  const std::map<std::string, double> heights = korval::ReadGeoidHeights(*geoid_out);
  session.Close(geoid_out);
  bool all = true;
  for (Conventional& c : network.conventional) {
    auto* level = std::get_if<HeightDifference>(&c);
    if (level == nullptr) continue;
    const auto from = heights.find(network.stations[static_cast<size_t>(level->sight.from)].name);
    const auto to = heights.find(network.stations[static_cast<size_t>(level->sight.to)].name);
    if (from == heights.end() || to == heights.end()) {
      all = false;
      continue;
    }
    level->geoid_rise = to->second - from->second;
  }
  return all;
}

}  // namespace

ObservationsRead ReadObservations(Session& session, Network& network) {
  ObservationsRead read;
  RecordFile* file = session.Open(kObservationFileName, OpenMode::kExisting);
  if (file == nullptr) return read;
  read.present = true;
  std::string text;
  for (const std::string& line : file->lines()) {
    text += line;
    text += '\n';
  }
  session.Close(file);
  const ObservationFile parsed = ReadObservationFile(text);

  Console& console = session.console();
  for (const ObservationNote& note : parsed.notes) {
    if (note.set_aside) console.Say("LINE IGNORED IN INFO.OBS");
    console.Say(NoteOf(note));
    if (note.set_aside) read.set_aside.push_back(NoteOf(note));
  }

  // The stations of the sets, in file order, then every record's.
  StationMatcher stations(session, network);
  network.sets.reserve(parsed.sets.size());
  for (const korval::DirectionSet& set : parsed.sets) {
    network.sets.push_back({.at = stations.Find(set.at, set.line), .line = set.line, .closed = set.closed});
  }
  // A set of one pointing: its orientation takes up the direction whole.
  std::vector<int> pointings(parsed.sets.size(), 0);
  for (const ObservationRecord& record : parsed.records) {
    if (record.set >= 0) ++pointings[static_cast<size_t>(record.set)];
  }
  for (size_t k = 0; k < parsed.sets.size(); ++k) {
    if (pointings[k] != 1) continue;
    const korval::DirectionSet& set = parsed.sets[k];
    read.warnings.push_back(" DIRECTION SET AT " + ObservationName(set.at) + " (" + std::string(kObservationFileName) +
                            " LINE " + std::to_string(set.line) +
                            ") HOLDS ONE POINTING: ITS ORIENTATION TAKES UP THE DIRECTION, WHICH NOTHING CHECKS");
    console.Say(read.warnings.back());
  }
  ConventionalObservationMaker maker(network, stations);
  for (const ObservationRecord& record : parsed.records) maker.Add(record);
  maker.AddSideShots(console);
  read.pending = maker.TakePending();
  read.parallel_geoid = !SetGeoidRises(session, network);
  return read;
}

std::string ObservationLinesText(const std::vector<int>& lines) {
  // How many lines of INFO.OBS are named for a station.
  constexpr size_t kLinesNamed = 8;
  std::string where;
  for (size_t k = 0; k < lines.size() && k < kLinesNamed; ++k) where += (k == 0 ? " " : ", ") + std::to_string(lines[k]);
  if (lines.size() > kLinesNamed) where += ", ...";
  return std::string(kObservationFileName) + " LINE" + (lines.size() == 1 ? "" : "S") + where;
}

std::vector<std::string> UnplacedStationLines(const Network& network, const std::vector<int>& unplaced) {
  const std::vector<std::vector<int>> lines = ObservationLinesOfStations(network, LinesReaching::kEveryRecord);
  std::vector<std::string> text;
  for (const int s : unplaced) {
    text.push_back(" *** STATION " + network.stations[static_cast<size_t>(s)].name +
                   " CANNOT BE PLACED FROM THE OBSERVATIONS THAT REACH IT (" +
                   ObservationLinesText(lines[static_cast<size_t>(s)]) + ")");
  }
  text.emplace_back(
      " A STATION IS PLACED BY A DIRECTION OF AN ORIENTED SET, AN ANGLE FROM A PLACED BACKSIGHT OR AN AZIMUTH,"
      " WITH A SLOPE DISTANCE AND A ZENITH ANGLE FROM A PLACED STATION");
  return text;
}

std::vector<std::string> NoConnectionLines(const Network& network, const std::vector<int>& cut_off) {
  const std::vector<std::vector<int>> lines = ObservationLinesOfStations(network, LinesReaching::kEveryRecord);
  std::vector<std::string> text;
  for (const int s : cut_off) {
    std::string line = kNoConnectionLine.FormatLine(network.stations[static_cast<size_t>(s)].name);
    const std::vector<int>& reaching = lines[static_cast<size_t>(s)];
    if (!reaching.empty()) line += " (" + ObservationLinesText(reaching) + ")";
    text.push_back(std::move(line));
  }
  return text;
}

void SettleDefaultErrors(Network& network, const std::vector<PendingError>& pending,
                         const std::vector<geodesy::Cartesian>& positions, geodesy::Datum /*datum*/) {
  // The centering errors as the angles they subtend over a sight's
  // horizontal length, added in quadrature.
  const auto centering = [&](const ErrorDefaults& d, int from, int to) {
    const geodesy::Cartesian& a = positions[static_cast<size_t>(from)];
    const geodesy::Cartesian& b = positions[static_cast<size_t>(to)];
    const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    if (!(length > 0)) return 0.0;
    return (d.instrument_centering * d.instrument_centering + d.target_centering * d.target_centering) /
           (length * length);
  };
  for (const PendingError& p : pending) {
    Conventional& c = network.conventional[p.observation];
    Sight& sight = SightOf(c);
    const double angle = p.defaults.angle_seconds * geodesy::kRadiansPerArcSecond;
    double variance = angle * angle + centering(p.defaults, sight.from, sight.to);
    if (const auto* a = std::get_if<HorizontalAngle>(&c)) variance += centering(p.defaults, sight.from, a->back);
    sight.weight = 1.0 / variance;
  }
}

}  // namespace korval::netadj
