// The relative positional precision test: the 95 % relative error ellipse of
// every pair of stations joined by a vector, from ELLIPSE.VEC, against a
// constant plus parts per million of the pair's distance; the section it
// appends to PT.VEC and its verdict on the console.
#pragma once

#include <vector>

#include "common/console.hpp"
#include "common/record_file.hpp"
#include "tolcheck/error_ellipses.hpp"
#include "tolcheck/reported_adjustment.hpp"
#include "tolcheck/tolerance.hpp"

namespace korval::tolcheck {

enum class Belonging {
  kSameAdjustment,
  kOtherDatum,       // the report names another datum
  kOtherStatistics,  // sigma0 or degrees of freedom differ from the report's last pass
  kOtherStations,    // the station names, in order, differ from the last station list
};

// Whether the error ellipses come from the adjustment of the report: the
// same stations in the same order as the last station list, the same sigma0
// (as printed, to 3 decimals) and degrees of freedom as the last pass, and
// the same datum when the report names one.
Belonging CompareWithReport(const ErrorEllipses& ellipses, const ReportedAdjustment& report);

// True when the pair's 95 % relative semi-major axis exceeds the allowable,
// both taken to the 0.1 mm to which the listing prints them (so that a pair
// whose printed axis equals its printed allowable passes).
bool FailsRelativePrecision(double major, double allowable);

// Appends the relative precision section to the listing at its current
// position (after the positional tolerance test) and writes the verdict to
// the console and the listing. Returns the number of pairs that fail.
int WriteRelativePrecisionListing(RecordFile& listing, Console& console, const RelativePrecision& precision,
                                  const std::vector<RelativeEllipse>& pairs);

}  // namespace korval::tolcheck
