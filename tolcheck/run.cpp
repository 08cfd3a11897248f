#include "tolcheck/run.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/a_priori_errors.hpp"
#include "common/project_records.hpp"
#include "common/report_reader.hpp"
#include "tolcheck/adjusted_stations.hpp"
#include "tolcheck/control_names.hpp"
#include "tolcheck/error_ellipses.hpp"
#include "tolcheck/layouts.hpp"
#include "tolcheck/relative_precision.hpp"
#include "tolcheck/reported_adjustment.hpp"
#include "tolcheck/tolerance.hpp"
#include "tolcheck/tolerance_dialogue.hpp"
#include "tolcheck/tolerance_listing.hpp"

namespace korval::tolcheck {

namespace {

// The closing line of every run that gets past its start, spelt as the
// program has always written it.
constexpr std::string_view kClosingText = "END OF GPS POSITIONAL TOLERANCE ANALYIS";

constexpr std::string_view kNoInput = " NO OUT.VEC OR INFO.VEC SO NO POSITIONAL TOLERANCE";
constexpr std::string_view kRefusalFirst = " ERROR - NO POSITIONAL TOLERANCE ALLOWED FROM ";
constexpr std::string_view kRefusalSecond = " MINIMALLY CONSTRAINED ADJUSTMENTS - STOP";
const std::string kTooManyStations = " MORE THAN " + std::to_string(kMaxStations) + " STATIONS IN OUT.VEC - STOP";
constexpr std::string_view kNoListing = " PT.VEC CANNOT BE OPENED - STOP";
constexpr std::string_view kNoStoredTolerance = " POS.TOL CANNOT BE OPENED - STOP";

// The test done.
[[noreturn]] void NormalEnd() { Finish(kClosingText); }

// No test (nothing to test from, a refusal, a limit): the same closing text,
// and the status of a run that ended early.
[[noreturn]] void EarlyEnd() { Stop(kClosingText); }

// Nothing to test from: the message (and the note that says why, when there
// is one), then the closing text.
[[noreturn]] void FailureEnd(Session& session, std::string_view note = {}) {
  session.console().Say(kNoInput);
  if (!note.empty()) session.console().Say(note);
  EarlyEnd();
}

void WriteBanner(Console& console) {
  console.Say(" COMPUTER PROGRAM TOLCHECK (POSITIONAL TOLERANCE ANALYSIS)");
  console.Say(" FOR KORVAL THE VECTOR VER. 05-10-99");
  console.EmptyLine();
}

struct Tolerances {
  Tolerance positional;
  RelativePrecision relative;
};

// The tolerances stored in POS.TOL: the positional one shown and perhaps
// changed by the user, the relative precision as stored (no question asks
// for it, so that answers piped to the dialogue stay as they are); both
// stored again. A POS.TOL that cannot be opened (a folder of that name) stops
// the run before the question, with nothing saved: the tolerances could not
// be kept, and PT.VEC stays as it was.
Tolerances SettleTolerances(Session& session) {
  RecordFile& stored = session.OpenOrStop("POS.TOL", OpenMode::kUnknown, kNoStoredTolerance, kClosingText);
  Tolerances tolerances;
  tolerances.positional = ReadStoredTolerance(stored);
  const StoredRelativePrecision relative = ReadStoredRelativePrecision(stored);
  tolerances.relative = relative.precision;
  tolerances.positional = AskTolerance(session.console(), tolerances.positional);
  if (relative.nothing_allowed) session.console().Say(kNothingAllowed);
  kRelativePrecisionShown.Write(session.console(), tolerances.relative.constant, tolerances.relative.ppm);
  StoreTolerance(stored, tolerances.positional, tolerances.relative);
  session.Close(stored);
  return tolerances;
}

constexpr std::string_view kNoRelativeTest = " SO NO RELATIVE POSITIONAL PRECISION TEST";

// Why the error ellipses were not tested, on the console.
void SayNoRelativeTest(Console& console, const EllipseFileCheck& check) {
  switch (check.use) {
    case EllipseFileUse::kUsable:
      return;
    case EllipseFileUse::kBadLine:
      kEllipseBadLineMessage.Write(console, static_cast<long long>(check.line_number));
      console.WriteLine(check.line);
      break;
    case EllipseFileUse::kNoStationSection:
      console.Say(" ELLIPSE.VEC HAS NO STATION ERROR ELLIPSES");
      break;
    case EllipseFileUse::kNoRelativeEllipses:
      console.Say(" ELLIPSE.VEC HAS NO RELATIVE ERROR ELLIPSES");
      break;
  }
  console.Say(kNoRelativeTest);
}

void SayNotBelonging(Console& console, Belonging belonging) {
  switch (belonging) {
    case Belonging::kSameAdjustment:
      return;
    case Belonging::kOtherDatum:
      console.Say(" ELLIPSE.VEC IS NOT FROM THE ADJUSTMENT IN OUT.VEC: ITS DATUM DIFFERS");
      break;
    case Belonging::kOtherStatistics:
      console.Say(" ELLIPSE.VEC IS NOT FROM THE ADJUSTMENT IN OUT.VEC: ITS SIGMA0 OR DOF DIFFER");
      break;
    case Belonging::kOtherStations:
      console.Say(" ELLIPSE.VEC IS NOT FROM THE ADJUSTMENT IN OUT.VEC: ITS STATIONS DIFFER");
      break;
  }
  console.Say(kNoRelativeTest);
}

// The error ellipses of the project and whether they are those of the
// adjustment in the report.
struct ProjectEllipses {
  bool present = false;  // the project holds an ELLIPSE.VEC
  EllipseFileCheck check;
  Belonging belonging = Belonging::kSameAdjustment;
  ErrorEllipses ellipses;

  bool Usable() const {
    return present && check.use == EllipseFileUse::kUsable && belonging == Belonging::kSameAdjustment;
  }
  // Says why the ellipses cannot be used, when they are there.
  void SayWhyNot(Console& console) const {
    if (!present) return;
    if (check.use != EllipseFileUse::kUsable) {
      SayNoRelativeTest(console, check);
    } else if (belonging != Belonging::kSameAdjustment) {
      SayNotBelonging(console, belonging);
    }
  }
};

ProjectEllipses ReadProjectEllipses(Session& session, const ReportedAdjustment& reported, bool a_priori) {
  ProjectEllipses project;
  RecordFile* file = session.Open("ELLIPSE.VEC", OpenMode::kExisting);
  if (file == nullptr) return project;
  project.present = true;
  project.check = ReadErrorEllipses(*file, project.ellipses, a_priori);
  session.Close(file);
  if (project.check.use == EllipseFileUse::kUsable) {
    project.belonging = CompareWithReport(project.ellipses, reported);
  }
  return project;
}

constexpr std::string_view kNoAprioriErrors =
    " NO REDUNDANCY (0 DEGREES OF FREEDOM): OUT.VEC GIVES NO ERRORS, AND THE A PRIORI ONES NEED THE";
constexpr std::string_view kNoAprioriErrorsSecond =
    " ELLIPSE.VEC OF THIS ADJUSTMENT - NO POSITIONAL TOLERANCE TEST";

// Without redundancy the report's error estimates are zeros, which pass any
// tolerance: the stations take their a priori errors from the error
// ellipses. Without those there is nothing to test.
void TakeAprioriErrors(Session& session, RecordFile& listing, const ProjectEllipses& project,
                       AdjustedStations& stations) {
  Console& console = session.console();
  if (!project.Usable()) {
    project.SayWhyNot(console);
    for (std::string_view line : {kNoAprioriErrors, kNoAprioriErrorsSecond}) {
      console.Say(line);
      listing.WriteLine(line);
    }
    EarlyEnd();
  }
  console.Say(AprioriErrorsLine());
  const ErrorEllipses& ellipses = project.ellipses;
  for (AdjustedStation& station : stations.under_test) {
    const auto found = std::find(ellipses.stations.begin(), ellipses.stations.end(), station.name);
    if (found != ellipses.stations.end()) {
      station.actual = ellipses.a_priori_actual[static_cast<size_t>(found - ellipses.stations.begin())];
    }
  }
}

// The relative positional precision test, when the project holds the error
// ellipses of the adjustment in the report.
void TestRelativePrecision(Session& session, RecordFile& listing, const ProjectEllipses& project,
                           const RelativePrecision& precision) {
  if (!project.Usable()) {
    project.SayWhyNot(session.console());
    return;
  }
  WriteRelativePrecisionListing(listing, session.console(), precision, project.ellipses.pairs);
}

}  // namespace

void Run(Session& session) {
  Console& console = session.console();
  RecordFile& report = session.OpenOrStop("OUT.VEC", OpenMode::kExisting, kNoInput, kClosingText);
  RecordFile& info_vec = session.OpenOrStop("INFO.VEC", OpenMode::kExisting, kNoInput, kClosingText);
  RecordFile& listing = session.OpenOrStop("PT.VEC", OpenMode::kUnknown, kNoListing, kClosingText);

  WriteBanner(console);
  if (ReportDidNotSettle(report)) {
    console.Say(kUnsettledReportRefusal);
    listing.WriteLine(kUnsettledReportRefusal);
    EarlyEnd();
  }
  const Tolerances tolerances = SettleTolerances(session);

  std::vector<std::string> control_names;
  if (ReadControlNames(info_vec, control_names) != ControlSection::kComplete) {
    FailureEnd(session, ControlSectionFailureNote(info_vec));
  }
  session.Close(info_vec);

  if (IsMinimallyConstrained(report)) {
    for (std::string_view line : {kRefusalFirst, kRefusalSecond}) {
      console.Say(line);
      listing.WriteLine(line);
    }
    EarlyEnd();
  }

  AdjustedStations stations;
  switch (ReadAdjustedStations(report, control_names, stations)) {
    case StationList::kRead:
      break;
    case StationList::kNoHeading:
      FailureEnd(session);
    case StationList::kTooManyStations:
      console.Say(kTooManyStations);
      EarlyEnd();
  }

  // Without redundancy the figures of the tests are the a priori errors.
  const ReportedAdjustment reported = ReadReportedAdjustment(report);
  const bool a_priori = WithoutRedundancy(reported.degrees_of_freedom);
  const ProjectEllipses ellipses = ReadProjectEllipses(session, reported, a_priori);
  if (a_priori) TakeAprioriErrors(session, listing, ellipses, stations);

  WriteToleranceListing(listing, console, tolerances.positional, stations,
                        a_priori ? AprioriErrorsLine() : std::string());
  TestRelativePrecision(session, listing, ellipses, tolerances.relative);
  NormalEnd();
}

}  // namespace korval::tolcheck
