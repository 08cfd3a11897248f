/*
 * Tests each station under test against the positional tolerance and writes the result to a record
 * file and, in short, to the console. WriteToleranceListing first rules out the two cases where no
 * test is possible: no station under test, or no control station in the report. It then writes the
 * heading block and one PASSED or FAILED line per station. Each station's allowable value comes
 * from Allowable applied to the distance that DistanceToNearestControl finds. The side shots and
 * the summary come last.
 */
#include "tolcheck/tolerance_listing.hpp"

#include <string>

#include "tolcheck/layouts.hpp"

namespace korval::tolcheck {

namespace {

constexpr std::string_view kAllUnknownMissing = " NO UNKNOWN STATIONS (ALL CONTROL) SO NO POS. TOL. ANALYSIS";
constexpr std::string_view kNoControlInReport = " NO CONTROL STATIONS IN OUT.VEC SO NO POS. TOL. ANALYSIS";
constexpr std::string_view kCongratulations = " CONGRATULATIONS - ALL YOUR POINTS PASS POSITIONAL TOLERANCE";

}  // namespace

std::optional<double> DistanceToNearestControl(const std::vector<AdjustedStation>& control,
                                               const AdjustedStation& station) {
  std::optional<double> nearest;
  for (const AdjustedStation& known : control) {
    // A control station whose position the report did not give takes no part, so it is never the
    // nearest.
    if (!known.in_report) continue;
    const double distance = StationDistance(known, station);
    // The comparison is strict, so a later station at an equal distance does not replace an
    // earlier one.
    if (!nearest || distance < *nearest) nearest = distance;
  }
  return nearest;
}

int WriteToleranceListing(RecordFile& listing, Console& console, const Tolerance& tolerance,
                          const AdjustedStations& stations, std::string_view note) {
  // The listing is always written from its first record, whatever the file held before.
  listing.Rewind();
  if (!note.empty()) listing.WriteLine(note);
  if (stations.under_test.empty()) {
    // This message goes to the listing only; the console is not told.
    listing.WriteLine(kAllUnknownMissing);
    return 0;
  }
  // Whether a distance exists depends only on the control list, not on the station. Checking the
  // first station is therefore enough, and it makes the dereference in the loop below valid for
  // every station.
  if (!DistanceToNearestControl(stations.control, stations.under_test.front())) {
    listing.WriteLine(kNoControlInReport);
    console.Say(kNoControlInReport);
    return 0;
  }
  listing.WriteLine(kToleranceTitle);
  kConstantLine.Write(listing, tolerance.constant);
  kListingProportionalLine.Write(listing, tolerance.denominator);
  listing.WriteLine(kToleranceHeading);

  int failures = 0;
  for (const AdjustedStation& station : stations.under_test) {
    const double allowable = Allowable(tolerance, *DistanceToNearestControl(stations.control, station));
    // A station exactly at its allowable value passes.
    if (station.actual <= allowable) {
      kStationPassedLine.Write(listing, station.name, station.actual, allowable);
    } else {
      // The last figure is the excess: for example, actual 0.030 against allowable 0.025 writes
      // 0.005.
      kStationFailedLine.Write(listing, station.name, station.actual, allowable, station.actual - allowable);
      ++failures;
    }
  }

  for (const std::string& name : stations.side_shots) kSideShotNotTestedLine.Write(listing, name);
  if (!stations.side_shots.empty()) {
    // The console gets a single line with the count, while the listing names each side shot.
    kSideShotsNotTestedLine.Write(console, static_cast<int>(stations.side_shots.size()));
  }

  const int tested = static_cast<int>(stations.under_test.size());
  if (failures == 0) {
    WriteSummary(listing, std::string(kCongratulations));
    WriteSummary(console, std::string(kCongratulations));
  } else {
    const std::string warning = kStationWarningLine.FormatLine(failures, tested);
    WriteSummary(console, warning);
    WriteSummary(listing, warning);
  }
  return failures;
}

}  // namespace korval::tolcheck
