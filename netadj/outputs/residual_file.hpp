// The standardized residuals file RESIDUAL.VEC: the standardized residual,
// redundancy number and minimal detectable bias of every vector component of
// the last pass of a run (reliability.hpp), which the viewer reads. Line 1
// names the datum and the pass's sigma0 and degrees of freedom, by which a
// reader tells whether the file belongs to the report it holds; then what the
// figures are, the counts of flagged and unchecked components, the sums of the
// redundancy numbers beside the degrees of freedom, and one line per vector
// component in the order of the report's vector residuals.
#pragma once

#include "common/session.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/model/network.hpp"
#include "netadj/analysis/reliability.hpp"
#include "netadj/outputs/report.hpp"
#include "netadj/analysis/statistics.hpp"

namespace korval::netadj {

// True when the redundancy numbers of `reliability` add up to the degrees of
// freedom of `pass`, as sound cofactors make them.
bool RedundancyAddsUp(const PassReliability& reliability, const PassStatistics& pass);

// The lines of the file, without line endings.
Lines ResidualFileLines(const Network& network, const PassReliability& reliability, const PassStatistics& pass,
                        geodesy::Datum datum);

// Rewrites RESIDUAL.VEC with the figures of the pass just made, so that after
// the run it holds the last pass. Stops the run when the file cannot be
// opened.
void WriteResidualFile(Session& session, const Network& network, const PassReliability& reliability,
                       const PassStatistics& pass, geodesy::Datum datum);

}  // namespace korval::netadj
