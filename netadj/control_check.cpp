#include "netadj/control_check.hpp"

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

// The positions the vectors carry from `start` (at `at`) to every station they
// reach, along the fewest vectors; nothing for a station they do not reach.
std::vector<std::optional<Position>> CarriedPositions(const std::vector<std::vector<Step>>& steps, int start,
                                                      const Position& at) {
  std::vector<std::optional<Position>> carried(steps.size());
  std::vector<int> queue = {start};
  carried[static_cast<size_t>(start)] = at;
  for (size_t next = 0; next < queue.size(); ++next) {
    const int s = queue[next];
    const Position here = *carried[static_cast<size_t>(s)];
    for (const Step& step : steps[static_cast<size_t>(s)]) {
      std::optional<Position>& there = carried[static_cast<size_t>(step.to)];
      if (there) continue;
      there = Position{here.x + step.dx, here.y + step.dy, here.z + step.dz};
      queue.push_back(step.to);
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

}  // namespace

std::vector<ControlDisagreement> ControlDisagreements(const Network& network) {
  const size_t count = network.control.size();
  if (count < 2) return {};
  std::vector<std::vector<Step>> steps(network.stations.size());
  for (const Vector& v : network.vectors) {
    steps[static_cast<size_t>(v.from)].push_back({v.to, v.dx, v.dy, v.dz});
    steps[static_cast<size_t>(v.to)].push_back({v.from, -v.dx, -v.dy, -v.dz});
  }
  // first[k]: the first control station whose vectors put control station k
  // beyond the limit, with the distance; against[k]: how many do.
  std::vector<std::optional<ControlDisagreement>> first(count);
  std::vector<int> against(count, 0);
  for (size_t j = 0; j < count; ++j) {
    const ControlPoint& start = network.control[j];
    const auto carried = CarriedPositions(steps, start.station, {start.cx, start.cy, start.cz});
    for (size_t k = 0; k < count; ++k) {
      const ControlPoint& c = network.control[k];
      const std::optional<Position>& there = carried[static_cast<size_t>(c.station)];
      if (k == j || !there) continue;
      const double distance = Distance(*there, {c.cx, c.cy, c.cz});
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
