#include "tolcheck/run.hpp"

#include <string>
#include <vector>

#include "common/project_records.hpp"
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
  tolerances.relative = ReadStoredRelativePrecision(stored);
  tolerances.positional = AskTolerance(session.console(), tolerances.positional);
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

// The relative positional precision test, when the project holds the error
// ellipses of the adjustment in the report.
void TestRelativePrecision(Session& session, RecordFile& report, RecordFile& listing,
                           const RelativePrecision& precision) {
  RecordFile* file = session.Open("ELLIPSE.VEC", OpenMode::kExisting);
  if (file == nullptr) return;
  ErrorEllipses ellipses;
  const EllipseFileCheck check = ReadErrorEllipses(*file, ellipses);
  session.Close(file);
  if (check.use != EllipseFileUse::kUsable) {
    SayNoRelativeTest(session.console(), check);
    return;
  }
  const Belonging belonging = CompareWithReport(ellipses, ReadReportedAdjustment(report));
  if (belonging != Belonging::kSameAdjustment) {
    SayNotBelonging(session.console(), belonging);
    return;
  }
  WriteRelativePrecisionListing(listing, session.console(), precision, ellipses.pairs);
}

}  // namespace

void Run(Session& session) {
  Console& console = session.console();
  RecordFile& report = session.OpenOrStop("OUT.VEC", OpenMode::kExisting, kNoInput, kClosingText);
  RecordFile& info_vec = session.OpenOrStop("INFO.VEC", OpenMode::kExisting, kNoInput, kClosingText);
  RecordFile& listing = session.OpenOrStop("PT.VEC", OpenMode::kUnknown, kNoListing, kClosingText);

  WriteBanner(console);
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

  WriteToleranceListing(listing, console, tolerances.positional, stations);
  TestRelativePrecision(session, report, listing, tolerances.relative);
  NormalEnd();
}

}  // namespace korval::tolcheck
