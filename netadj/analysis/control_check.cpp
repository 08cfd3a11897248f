#include "netadj/analysis/control_check.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "common/fields.hpp"
#include "common/stop.hpp"

namespace korval::netadj {

namespace {

struct Position {
  double x = 0, y = 0, z = 0;
};

// One end of a vector as the station at the other end sees it: the station
// reached and the difference to add to get there.
struct Step {
  int to = 0;
  double dx = 0, dy = 0, dz = 0;
};

// Each station's position relative to the first station of its part of the
// network, as the vectors carry it along the fewest vectors from there, and
// that part's number. The vectors carry a position from one station to
// another as the difference of their relative positions.
struct Carried {
  std::vector<Position> offset;  // [station]
  std::vector<int> part;         // [station]
};

Carried CarriedPositions(const std::vector<std::vector<Step>>& steps) {
  Carried carried{std::vector<Position>(steps.size()), std::vector<int>(steps.size(), -1)};
  std::vector<int> queue;
  queue.reserve(steps.size());
  for (size_t root = 0; root < steps.size(); ++root) {
    if (carried.part[root] >= 0) continue;
    carried.part[root] = static_cast<int>(root);
    queue.assign(1, static_cast<int>(root));
    for (size_t next = 0; next < queue.size(); ++next) {
      const size_t s = static_cast<size_t>(queue[next]);
      for (const Step& step : steps[s]) {
        const size_t t = static_cast<size_t>(step.to);
        if (carried.part[t] >= 0) continue;
        carried.part[t] = carried.part[s];
        const Position& here = carried.offset[s];
        carried.offset[t] = Position{here.x + step.dx, here.y + step.dy, here.z + step.dz};
        queue.push_back(step.to);
      }
    }
  }
  return carried;
}

// Kilometres with 3 decimals (metres), without the blanks before them.
std::string KilometresText(double metres) {
  constexpr double kMetresPerKilometre = 1000.0;
  const std::string text = FormatDecimal(metres / kMetresPerKilometre, 14, 3);
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

double Distance(const Position& a, const Position& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Two control stations disagree by the distance between the positions their
// own coordinates give the first station of their part (each less its carried
// offset). When every such position of a part lies within half the limit of
// its part's first one, no two can be farther apart than the limit: the usual
// network, checked in one pass instead of one for every pair of its control.
bool AllWithinHalfTheLimit(const Network& network, const Carried& carried) {
  std::vector<std::optional<Position>> reference(network.stations.size());
  for (const ControlPoint& c : network.control) {
    const size_t at = static_cast<size_t>(c.station);
    const Position origin{c.cx - carried.offset[at].x, c.cy - carried.offset[at].y, c.cz - carried.offset[at].z};
    std::optional<Position>& first = reference[static_cast<size_t>(carried.part[at])];
    if (!first) first = origin;
    const double distance = Distance(origin, *first);
    if (!(distance <= kControlDisagreementLimit / 2)) return false;
  }
  return true;
}

}  // namespace

std::vector<ControlDisagreement> ControlDisagreements(const Network& network) {
  const size_t count = network.control.size();
  if (count < 2) return {};
  std::vector<std::vector<Step>> steps(network.stations.size());
  for (const Vector& v : network.vectors) {
    steps[static_cast<size_t>(v.from)].push_back({v.to, v.dx, v.dy, v.dz});
    steps[static_cast<size_t>(v.to)].push_back({v.from, -v.dx, -v.dy, -v.dz});
  }
  const Carried carried = CarriedPositions(steps);
  if (AllWithinHalfTheLimit(network, carried)) return {};
  // first[k]: the first control station whose vectors put control station k
  // beyond the limit, with the distance; against[k]: how many do.
  std::vector<std::optional<ControlDisagreement>> first(count);
  std::vector<int> against(count, 0);
  for (size_t k = 0; k < count; ++k) {
    const ControlPoint& c = network.control[k];
    const size_t at = static_cast<size_t>(c.station);
    for (size_t j = 0; j < count; ++j) {
      const ControlPoint& start = network.control[j];
      const size_t from = static_cast<size_t>(start.station);
      if (k == j || carried.part[from] != carried.part[at]) continue;
      const Position there{start.cx + carried.offset[at].x - carried.offset[from].x,
                           start.cy + carried.offset[at].y - carried.offset[from].y,
                           start.cz + carried.offset[at].z - carried.offset[from].z};
      const double distance = Distance(there, {c.cx, c.cy, c.cz});
      // Not "<=": a distance that is no number disagrees too.
      if (!(distance > kControlDisagreementLimit) && std::isfinite(distance)) continue;
      ++against[k];
      if (!first[k]) first[k] = ControlDisagreement{static_cast<int>(k), static_cast<int>(j), distance};
    }
  }
  const int most = *std::max_element(against.begin(), against.end());
  std::vector<ControlDisagreement> named;
  if (most == 0) return named;
  for (size_t k = 0; k < count; ++k) {
    if (against[k] == most) named.push_back(*first[k]);
  }
  return named;
}

void CheckControlAgainstVectors(Console& console, RecordFile& report, const Network& network, Constraint constraint) {
  if (constraint != Constraint::kAllControl) return;
  const std::vector<ControlDisagreement> named = ControlDisagreements(network);
  if (named.empty()) return;
  const auto name_of = [&](int control) {
    return TrimRight(network.stations[static_cast<size_t>(network.control[static_cast<size_t>(control)].station)].name);
  };
  for (const ControlDisagreement& d : named) {
    const std::string line = " CONTROL STATION " + name_of(d.control) + " LIES " +
                             KilometresText(d.distance) +
                             " KM FROM WHERE THE VECTORS FROM CONTROL STATION " + name_of(d.from) + " PUT IT";
    console.Say(line);
    report.WriteLine(line);
  }
  constexpr std::string_view kAdvice =
      " A CONTROL POSITION IS TYPED WRONGLY (THE SOUTH SIGN IN COLUMN 10, A DEGREE, A MINUTE) OR A VECTOR JOINS"
      " THE WRONG STATION";
  console.Say(kAdvice);
  report.WriteLine(kAdvice);
  Stop(kCannotAdjust);
}

}  // namespace korval::netadj
