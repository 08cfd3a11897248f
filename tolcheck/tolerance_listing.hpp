// The tolerance test of the stations under test and its listing in PT.VEC:
// each station's actual and allowable horizontal standard deviation with
// PASSED or FAILED, and the summary on the console and in the listing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/record_file.hpp"
#include "tolcheck/adjusted_stations.hpp"
#include "tolcheck/tolerance.hpp"

namespace korval::tolcheck {

// The summary block of a test, on the console and in PT.VEC: two empty
// lines, the verdict line, an empty line.
template <typename Sink>
void WriteSummary(Sink& sink, const std::string& verdict) {
  sink.WriteLine("");
  sink.WriteLine("");
  sink.WriteLine(verdict);
  sink.WriteLine("");
}

// The distance in metres (geodetic inverse, GRS 80) from `station` to the
// nearest control station whose position the report gave; the first of equal
// distances wins. Nothing when no control station was in the report.
std::optional<double> DistanceToNearestControl(const std::vector<AdjustedStation>& control,
                                               const AdjustedStation& station);

// Tests every station under test and writes the listing to PT.VEC (from its
// first record, after `note` when there is one) and the summary to the
// console. Returns the number of stations that failed.
int WriteToleranceListing(RecordFile& listing, Console& console, const Tolerance& tolerance,
                          const AdjustedStations& stations, std::string_view note = {});

}  // namespace korval::tolcheck
