/*
 * Decides whether each results file of the adjustment matches the others and the drawn network,
 * then joins the results to the network's lines and stations. The four belonging checks compare
 * what both sides printed: state plane lines, positions field by field, or the sigma0 field,
 * degrees of freedom and counts of the last pass. The matching functions return one entry per
 * network line or station, in network order, with null or 0 where nothing matches.
 */
#include "view/belonging.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>


namespace korval::view {

// The decision on the lines themselves rests with ListingBelongsToReport; this only requires a
// state plane section with at least one station line.
bool ReportBelongsToListing(const AdjustmentReport& report, const std::vector<std::string>& listing_lines) {
  return report.state_plane && !report.state_plane->station_lines.empty() &&
         ListingBelongsToReport(listing_lines, report.state_plane);
}

bool PositionsBelongToReport(const std::vector<ListedPosition>& positions, const ReportPass& last_pass) {
  // An empty position list never belongs, and the counts must agree before any station is
  // compared.
  if (positions.empty() || positions.size() != last_pass.stations.size()) return false;
  for (size_t i = 0; i < positions.size(); ++i) {
    const AdjustedPosition& listed = positions[i].record;
    const StationRow& printed = last_pass.stations[i].position;
    // Each field is compared exactly as printed, including the hemisphere flag and degrees,
    // minutes and seconds, so any difference in rounding means the files do not belong together.
    if (listed.name != printed.name || listed.south != printed.south ||
        listed.latitude_degrees != printed.latitude_degrees || listed.latitude_minutes != printed.latitude_minutes ||
        listed.latitude_seconds != printed.latitude_seconds ||
        listed.longitude_degrees != printed.longitude_degrees ||
        listed.longitude_minutes != printed.longitude_minutes ||
        listed.longitude_seconds != printed.longitude_seconds) {
      return false;
    }
  }
  return true;
}

bool EllipsesBelongToReport(const EllipseFile& ellipses, const ReportPass& last_pass) {
  // The sigma0 field is compared as text, so two values that print differently do not match even
  // when they are numerically close.
  if (last_pass.dof != ellipses.degrees_of_freedom || ellipses.sigma0_field != last_pass.sigma0_field) return false;
  // The side shots, listed after the stations, were not adjusted: they have no ellipse.
  std::vector<const std::string*> adjusted;
  for (const ReportStation& station : last_pass.stations) {
    if (!station.position.side_shot) adjusted.push_back(&station.position.name);
  }
  if (ellipses.stations.size() != adjusted.size()) return false;
  for (size_t i = 0; i < ellipses.stations.size(); ++i) {
    // The names must agree position by position, not merely as a set.
    if (ellipses.stations[i].name != *adjusted[i]) return false;
  }
  return true;
}

bool ResidualsBelongToReport(const ResidualFile& residuals, const ReportPass& last_pass) {
  const auto vector_rows = static_cast<size_t>(std::count_if(residuals.entries.begin(), residuals.entries.end(),
                                                             [](const ResidualRow& e) { return e.IsVector(); }));
  // Conventional rows are not counted. For example, 4 report residuals need exactly 12 vector
  // rows.
  return last_pass.dof == residuals.degrees_of_freedom && residuals.sigma0_field == last_pass.sigma0_field &&
         vector_rows == 3 * last_pass.residuals.size();
}

std::vector<const ReportResidual*> MatchResiduals(const Network& network, const ReportPass& pass) {
  std::map<std::pair<std::string, std::string>, std::deque<const ReportResidual*>> by_direction;
  // The key is the ordered pair, so A to B and B to A keep separate queues, each in report order.
  for (const ReportResidual& residual : pass.residuals) by_direction[{residual.from, residual.to}].push_back(&residual);
  std::vector<const ReportResidual*> matched;
  for (const Line& line : network.lines) {
    auto& queue = by_direction[{network.stations[line.from].name, network.stations[line.to].name}];
    if (queue.empty()) {
      matched.push_back(nullptr);
    } else {
      // For example, two network lines from A to B take the first and second A-to-B residuals; a
      // third gets null.
      matched.push_back(queue.front());
      queue.pop_front();
    }
  }
  return matched;
}

std::vector<const StationEllipseRow*> MatchEllipses(const Network& network, const EllipseFile& ellipses) {
  std::map<std::string, const StationEllipseRow*> by_name;
  // With a repeated name, emplace keeps the first row.
  for (const StationEllipseRow& ellipse : ellipses.stations) by_name.emplace(ellipse.name, &ellipse);
  std::vector<const StationEllipseRow*> matched;
  for (const Station& station : network.stations) {
    const auto found = by_name.find(station.name);
    matched.push_back(found == by_name.end() ? nullptr : found->second);
  }
  return matched;
}

std::vector<double> ConvergenceOf(const Network& network, const std::vector<ListedStation>& listing) {
  std::map<std::string, double> by_name;
  // A listed station without a convergence value counts as 0, the same as a station that is
  // missing.
  for (const ListedStation& listed : listing) by_name.emplace(listed.row.name, listed.convergence.value_or(0.0));
  std::vector<double> convergence;
  for (const Station& station : network.stations) {
    const auto found = by_name.find(station.name);
    convergence.push_back(found == by_name.end() ? 0.0 : found->second);
  }
  return convergence;
}

}  // namespace korval::view
