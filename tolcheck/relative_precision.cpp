/*
 * Decides whether ELLIPSE.VEC comes from the adjustment in the report, and tests each of its pairs
 * against the relative precision. CompareWithReport stops at the first difference it finds: datum,
 * then statistics, then stations. The listing section judges each pair in whole 0.1 mm units, so
 * its verdicts and excesses agree with the printed columns.
 */
#include "tolcheck/relative_precision.hpp"

#include <cmath>
#include <string>

#include "common/fields.hpp"
#include "tolcheck/layouts.hpp"
#include "tolcheck/tolerance_listing.hpp"

namespace korval::tolcheck {

namespace {

constexpr std::string_view kCongratulations = " CONGRATULATIONS - ALL PAIRS PASS RELATIVE POSITIONAL PRECISION";

// Metres in the listing's unit of 0.1 mm, as a whole number.
double TenthsOfMillimetre(double metres) { return std::round(metres * 1e4); }

}  // namespace

Belonging CompareWithReport(const ErrorEllipses& ellipses, const ReportedAdjustment& report) {
  // A report that names no datum is not held against the ellipses; only a datum that is named and
  // differs rejects them.
  if (report.datum && *report.datum != ellipses.datum) return Belonging::kOtherDatum;
  // Both files print sigma0 in the same field: compare what they print.
  const auto printed = [](double sigma0) { return FormatDecimal(sigma0, 10, 3); };
  // A sigma0 or degrees of freedom missing from the report counts as a difference; 1.2344 and
  // 1.2341 both print 1.234 and match.
  if (!report.sigma0 || printed(*report.sigma0) != printed(ellipses.sigma0) || !report.degrees_of_freedom ||
      *report.degrees_of_freedom != ellipses.degrees_of_freedom) {
    return Belonging::kOtherStatistics;
  }
  if (report.stations != ellipses.stations) return Belonging::kOtherStations;
  return Belonging::kSameAdjustment;
}

bool FailsRelativePrecision(double major, double allowable) {
  // Example: a major axis of 0.02504 and an allowable of 0.02496 both round to 250 tenths, so the
  // pair passes.
  return TenthsOfMillimetre(major) > TenthsOfMillimetre(allowable);
}

int WriteRelativePrecisionListing(RecordFile& listing, Console& console, const RelativePrecision& precision,
                                  const std::vector<RelativeEllipse>& pairs) {
  listing.WriteLine("");
  listing.WriteLine(kRelativeTitle);
  kConstantLine.Write(listing, precision.constant);
  kRelativeProportionalLine.Write(listing, precision.ppm);
  listing.WriteLine(kRelativeHeading);

  int failures = 0;
  for (const RelativeEllipse& pair : pairs) {
    const double allowable = Allowable(precision, pair.distance);
    if (!FailsRelativePrecision(pair.major, allowable)) {
      kPairPassedLine.Write(listing, pair.from, pair.to, pair.distance, pair.major, allowable);
    } else {
      // The excess is taken from the rounded values: 0.02516 and 0.02496 give (252 - 250) / 1e4 =
      // 0.0002 m.
      const double excess = (TenthsOfMillimetre(pair.major) - TenthsOfMillimetre(allowable)) / 1e4;
      kPairFailedLine.Write(listing, pair.from, pair.to, pair.distance, pair.major, allowable, excess);
      ++failures;
    }
  }

  if (failures == 0) {
    WriteSummary(listing, std::string(kCongratulations));
    WriteSummary(console, std::string(kCongratulations));
  } else {
    const std::string warning = kPairWarningLine.FormatLine(failures, static_cast<int>(pairs.size()));
    WriteSummary(console, warning);
    WriteSummary(listing, warning);
  }
  return failures;
}

}  // namespace korval::tolcheck
