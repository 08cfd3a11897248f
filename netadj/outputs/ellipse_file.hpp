// The error ellipses file ELLIPSE.VEC: the station and relative error
// ellipses of the last pass of a run, with their FGDC accuracies, which the
// tolerance test and the viewer read. Line 1 names the datum and the pass's
// sigma0, degrees of freedom and F multiplier, by which a reader tells whether
// the file belongs to the report it holds; then the station section
// (stations in the order of the report's station list) and the relative
// section (each joined pair once, in the order of the first vector that joins
// them). A pass without redundancy has no sigma0 to scale by, nor an F
// multiplier that means anything: its ellipses take the a priori scale, their
// 95 % figures the large-sample factors (2.4477 horizontally, 1.96 in height),
// and line 2 says so.
#pragma once

#include "common/session.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/analysis/ellipse_cofactors.hpp"
#include "netadj/model/network.hpp"
#include "netadj/outputs/report.hpp"
#include "netadj/analysis/statistics.hpp"

namespace korval::netadj {

// The lines of the file for the pass `pass` (its sigma0, degrees of freedom
// and F multiplier), without line endings.
Lines ErrorEllipseLines(const Network& network, const EllipseCofactors& cofactors, const PassStatistics& pass,
                        geodesy::Datum datum);

// Rewrites ELLIPSE.VEC with the ellipses of the pass just made, as VECTOR.GEO
// is rewritten with its positions, so that after the run it holds the last
// pass. Stops the run when the file cannot be opened.
void WriteErrorEllipses(Session& session, const Network& network, const EllipseCofactors& cofactors,
                        const PassStatistics& pass, geodesy::Datum datum);

}  // namespace korval::netadj
