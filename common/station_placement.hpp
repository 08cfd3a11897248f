// What places a station for the start of an adjustment: the one rule of the
// suite, which NETADJ follows to compute its starting positions and RAWIMP
// to tell, as it imports a job, which points the adjustment will not be able
// to place.
//
// The rule works on what the observations are (which stations they join), not
// on their values: a program gives it the survey as tables of station numbers
// and a Geometry that does the arithmetic (NETADJ's computes positions; the
// structural one of RAWIMP only says yes). Where the numbers of a figure do
// not hold (two rays that do not cross, a setup on the circle through its
// three targets, a mirror that nothing resolves) the geometry says no and the
// rule tries the next way.
//
// In this order, repeated until nothing more can be placed:
//  1. every control record held firmly (standard deviations within
//     kLooseControl), at its own position;
//  2. every station a chain of GNSS vectors reaches from a placed one;
//  3. the direction sets whose instrument and a target are placed, oriented;
//  4. polar: a station reached from a placed instrument by a direction of an
//     oriented set, an angle from a placed target, or an azimuth, with the
//     line's slope distance and zenith angle (or leveled difference);
//  and only when these place nothing more, one station at a time:
//  5. its own setup (a direction set, or angles from one backsight) seeing
//     placed stations: two of them with slope distances (a distance
//     resection), one with a slope distance while another orients the setup
//     (a free station), or three without (a resection);
//  6. an intersection: directions, azimuths or angles from two or more placed
//     stations;
//  7. a trilateration: slope distances from two or more placed stations, the
//     mirror resolved by a third distance, a direction from a placed station
//     or the station's own setup;
//  then, when nothing else moves, the loosest information last, the
//  tightest record first:
//  8. a set at a placed station that sees the station of a control record
//     held loosely, oriented by the azimuth of the record's position (the
//     station itself is then placed by the set's shot, as in 4);
//  9. the position of a control record held loosely.
// A station placed by 5 to 7 takes its height from a zenith angle or a
// leveled difference to a station of known height (or, failing that, keeps
// the height of the station it was placed from until one gives it); a
// station whose height nothing gives stays without one and is named with
// those that cannot be placed. Pure: no console, no file.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace korval::placement {

// A control record whose largest standard deviation exceeds this (metres) is
// held loosely: its position is a start only where the network itself does
// not place the station, whose sights place it to centimetres.
inline constexpr double kLooseControl = 0.1;

enum class Rule {
  kNone,               // not placed
  kControl,            // a control record held firmly
  kVector,             // a GNSS vector from a placed station
  kPolar,              // from a placed instrument: an oriented direction, an angle or an azimuth, with distance and zenith
  kDistanceResection,  // its setup's slope distances and directions to two placed stations
  kFreeStation,        // its setup's shot to a placed station, another placed target orienting it
  kResection,          // its setup's directions (or angles) to three or more placed stations
  kIntersection,       // directions, azimuths or angles from two or more placed stations
  kTrilateration,      // slope distances from two or more placed stations and what resolves the mirror
  kLooseControl,       // a control record held loosely, where nothing else placed it
};
inline constexpr size_t kRuleCount = static_cast<size_t>(Rule::kLooseControl) + 1;

// How each rule is named in a listing of the starting positions.
std::string_view RuleName(Rule rule);

// ---- The survey, as the rule sees it ----

enum class SightingKind {
  kDirection,  // a direction of a set: its instrument, target and set
  kAngle,      // an angle at its instrument from its back target to its fore target
  kAzimuth,    // an azimuth of the line from its instrument to its target
};
struct Sighting {
  SightingKind kind = SightingKind::kDirection;
  int from = 0;   // the instrument's station
  int to = 0;     // the target (an angle's fore target)
  int back = -1;  // an angle's back target
  int set = -1;   // a direction's set
};

enum class LineKind { kSlope, kZenith, kLevel };
// A slope distance, a zenith angle or a leveled difference between two stations.
struct Line {
  LineKind kind = LineKind::kSlope;
  int from = 0, to = 0;
};

struct ControlMark {
  int station = 0;
  double largest_deviation = 0;  // metres: loose beyond kLooseControl
};

struct Survey {
  int stations = 0;
  std::vector<ControlMark> control;           // in file order
  std::vector<std::pair<int, int>> vectors;   // from, to
  std::vector<int> set_at;                    // [set]: its instrument's station
  std::vector<Sighting> sightings;            // in file order
  std::vector<Line> lines;                    // in file order
};

// ---- What the rule asks of the arithmetic ----

// A reading of a setup or towards a station: sighting `sighting` read to
// `target` (for an angle: its fore target at the angle, or its back target,
// `back`, at zero).
struct Pointing {
  int target = 0;
  size_t sighting = 0;
  bool back = false;
};

// One way of placing `station`.
struct Attempt {
  Rule rule = Rule::kNone;
  int station = 0;
  size_t item = 0;  // kControl, kLooseControl: the control record; kVector: the vector; kPolar: the sighting
  int from = -1;    // kVector, kPolar: the placed station it is placed from
  std::vector<Pointing> setup;  // its own setup's readings to placed stations (one set, or the angles of one backsight)
  std::vector<Pointing> rays;   // readings from placed instruments towards it, each with an azimuth to be had
  std::vector<int> ranged;      // placed stations it has a slope distance with
};

class Geometry {
 public:
  virtual ~Geometry() = default;
  // Places the station as the attempt says; false when its numbers do not
  // make a figure that places it.
  virtual bool Place(const Attempt& attempt) = 0;
  // Orients set `set` by its directions `directions` (sightings), whose
  // instrument and target are placed, in file order.
  virtual void Orient(int set, const std::vector<size_t>& directions) = 0;
  // Orients set `set` by its direction `sighting` to the unplaced station of
  // control record `control`, held loosely: by the azimuth of the record's
  // position alone, so that the station is then placed by the set's shot.
  virtual bool OrientToward(int set, size_t sighting, size_t control) = 0;
  // Gives placed `station` its height from placed `from`, whose height is
  // known, by the zenith angles and leveled differences between them; false
  // when their numbers do not.
  virtual bool Raise(int station, int from) = 0;
};

// The arithmetic that places whatever the rule offers: where a program only
// needs to know which stations can be placed.
class Structural final : public Geometry {
 public:
  bool Place(const Attempt&) override { return true; }
  void Orient(int, const std::vector<size_t>&) override {}
  bool OrientToward(int, size_t, size_t) override { return true; }
  bool Raise(int, int) override { return true; }
};

// What reaches a station that could not be placed, from placed stations.
struct Reach {
  int rays = 0;            // instruments with a direction, azimuth or angle that gives an azimuth towards it
  int unoriented = 0;      // instruments whose set sees it but nothing orients
  int ranged = 0;          // placed stations with a slope distance to it
  int setup_targets = 0;   // the most placed stations one of its own setups sees
  bool joined = false;     // any observation joins it to a placed station
};

struct Placement {
  std::vector<Rule> rule;            // [station]: what placed it (kNone: nothing)
  std::vector<bool> height_known;    // [station]: placed with a height the observations give
  std::vector<bool> oriented;        // [set]
  std::vector<int> unplaced;         // stations not placed, in station order
  std::vector<int> without_height;   // stations placed with no height given, in station order
  std::array<int, kRuleCount> placed_by{};  // stations placed by each rule
  int heights_raised = 0;            // heights given afterwards by zenith angles or leveled differences
};

// Places the stations of `survey` by the rule, with `geometry` doing the arithmetic.
Placement Place(const Survey& survey, Geometry& geometry);

// What reaches `station` from the stations `placement` placed.
Reach ReachOf(const Survey& survey, const Placement& placement, int station);

}  // namespace korval::placement
