#include "view/belonging.hpp"

#include <deque>
#include <map>
#include <utility>

#include "common/fields.hpp"
#include "view/layouts.hpp"
#include "view/line_reading.hpp"

namespace korval::view {

bool ReportBelongsToListing(const AdjustmentReport& report, const std::vector<std::string>& listing_lines) {
  if (!report.state_plane || report.state_plane->station_lines.empty()) return false;
  std::vector<std::string> listed;
  for (const std::string& line : listing_lines) listed.push_back(TrimRight(line));
  while (!listed.empty() && listed.back().empty()) listed.pop_back();
  return listed == report.state_plane->station_lines;
}

bool EllipsesBelongToReport(const EllipseFile& ellipses, const ReportPass& last_pass) {
  if (ellipses.dof != last_pass.dof || ellipses.sigma0_field != last_pass.sigma0_field) return false;
  if (ellipses.stations.size() != last_pass.stations.size()) return false;
  for (size_t i = 0; i < ellipses.stations.size(); ++i) {
    if (ellipses.stations[i].name != last_pass.stations[i].position.name) return false;
  }
  return true;
}

std::vector<const VectorResidual*> MatchResiduals(const Network& network, const ReportPass& pass) {
  std::map<std::pair<std::string, std::string>, std::deque<const VectorResidual*>> by_direction;
  for (const VectorResidual& residual : pass.residuals) by_direction[{residual.from, residual.to}].push_back(&residual);
  std::vector<const VectorResidual*> matched;
  for (const Line& line : network.lines) {
    auto& queue = by_direction[{network.stations[line.from].name, network.stations[line.to].name}];
    if (queue.empty()) {
      matched.push_back(nullptr);
    } else {
      matched.push_back(queue.front());
      queue.pop_front();
    }
  }
  return matched;
}

std::vector<const StationEllipse*> MatchEllipses(const Network& network, const EllipseFile& ellipses) {
  std::map<std::string, const StationEllipse*> by_name;
  for (const StationEllipse& ellipse : ellipses.stations) by_name.emplace(ellipse.name, &ellipse);
  std::vector<const StationEllipse*> matched;
  for (const Station& station : network.stations) {
    const auto found = by_name.find(station.name);
    matched.push_back(found == by_name.end() ? nullptr : found->second);
  }
  return matched;
}

std::vector<double> ConvergenceOf(const Network& network, const std::vector<std::string>& listing_lines) {
  std::map<std::string, double> by_name;
  for (const std::string& line : listing_lines) {
    const std::string name = Columns(line, 2, 8);
    if (by_name.count(name) > 0) continue;
    const FieldReading fields = ReadFields(kListingConvergence, line);
    const auto degrees = fields.Number(1);
    const auto minutes = fields.Number(2);
    const auto seconds = fields.Number(3);
    double angle = 0.0;
    if (!fields.damaged() && degrees && minutes && seconds) {
      angle = *degrees + *minutes / 60.0 + *seconds / 3600.0;
      if (fields.Char(0) == '-') angle = -angle;
    }
    by_name.emplace(name, angle);
  }
  std::vector<double> convergence;
  for (const Station& station : network.stations) {
    const auto found = by_name.find(station.name);
    convergence.push_back(found == by_name.end() ? 0.0 : found->second);
  }
  return convergence;
}

}  // namespace korval::view
