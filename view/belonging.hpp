// Whether the results of the adjustment belong to the network drawn, and
// joining them to its lines and stations.
//
// OUT.VEC belongs to the state plane listing VECTOR.COR drawn when its own
// state plane listing holds the same station lines: both were written by the
// same run. Without a listing, it belongs to the positions of VECTOR.GEO
// drawn when its last station list gives the same positions. ELLIPSE.VEC belongs to OUT.VEC when it lists the adjusted
// stations of the report's last pass (not its side shots), in the same order,
// with the same sigma0 and degrees of freedom. RESIDUAL.VEC belongs to OUT.VEC when it has the sigma0 and degrees
// of freedom of the report's last pass and three components for each of its
// vector residuals.
#pragma once

#include <string>
#include <vector>

#include "common/adjusted_positions.hpp"
#include "common/ellipse_records.hpp"
#include "common/grid_listing.hpp"
#include "common/report_reader.hpp"
#include "common/residual_records.hpp"
#include "view/network.hpp"

namespace korval::view {

// The listing's lines are those of the report's state plane section (and
// there is at least one).
bool ReportBelongsToListing(const AdjustmentReport& report, const std::vector<std::string>& listing_lines);

// VECTOR.GEO (read without a state plane listing) lists the stations of the
// report's last pass, side shots included, in their order, at the latitudes
// and longitudes the report prints: both were written by the same pass.
bool PositionsBelongToReport(const std::vector<ListedPosition>& positions, const ReportPass& last_pass);

bool EllipsesBelongToReport(const EllipseFile& ellipses, const ReportPass& last_pass);
bool ResidualsBelongToReport(const ResidualFile& residuals, const ReportPass& last_pass);

// For each line of the network, its residual in the pass (null when the pass
// has none): the k-th line from one station to another takes the k-th
// residual of a vector in that direction, so repeated lines keep their own.
std::vector<const ReportResidual*> MatchResiduals(const Network& network, const ReportPass& pass);

// For each station of the network, its error ellipse (null when the file has
// none for it).
std::vector<const StationEllipseRow*> MatchEllipses(const Network& network, const EllipseFile& ellipses);

// For each station of the network, the convergence angle of the listing in
// degrees (geodetic minus grid azimuth), 0 for a station the listing does not
// give; the first line of a name counts.
std::vector<double> ConvergenceOf(const Network& network, const std::vector<ListedStation>& listing);

}  // namespace korval::view
