#include "netadj/run/check.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/stop.hpp"
#include "netadj/model/approximate_positions.hpp"
#include "netadj/model/connectivity.hpp"
#include "netadj/outputs/layouts.hpp"
#include "netadj/model/network.hpp"
#include "netadj/solution/joint_solver.hpp"
#include "netadj/run/renumbering.hpp"
#include "netadj/run/parameters.hpp"
#include "netadj/run/observation_file.hpp"
#include "netadj/run/project_file.hpp"
#include "netadj/outputs/report.hpp"

namespace korval::netadj {

namespace {

void SayLines(Console& console, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) console.Say(line);
}

Parameters ShowParameters(Session& session) {
  Console& console = session.console();
  bool found = false;
  const Parameters parameters = StoredParameters(session, found);
  console.Say(found ? kParameterMenuHeading : kCheckDefaultParameters);
  SayLines(console, ParameterLines(parameters));
  console.EmptyLine();
  return parameters;
}

// How many stations each way of placing placed: the starting positions that
// the run would compute.
std::vector<std::string> PlacementLines(const placement::Placement& placement) {
  std::vector<std::string> lines = {" STARTING POSITIONS FROM THE OBSERVATIONS:"};
  for (size_t rule = 1; rule < placement::kRuleCount; ++rule) {
    const int count = placement.placed_by[rule];
    if (count == 0) continue;
    lines.push_back(kPlacementCountLine.FormatLine(placement::RuleName(static_cast<placement::Rule>(rule)), count));
  }
  if (placement.heights_raised > 0) {
    lines.push_back(kPlacementCountLine.FormatLine("HEIGHTS FROM ZENITH ANGLES OR LEVELING", placement.heights_raised));
  }
  lines.emplace_back();
  return lines;
}

void Check(Session& session) {
  Console& console = session.console();
  console.Say(kCheckHeading);
  console.EmptyLine();
  const Parameters parameters = ShowParameters(session);

  RecordFile& info_vec = session.OpenOrStop("INFO.VEC", OpenMode::kExisting, " INFO.VEC NOT FOUND - STOP");
  Network network;
  ReadProjectFile(session, info_vec, parameters.datum, network);
  session.Close(info_vec);
  const ObservationsRead observations = ReadObservations(session, network);
  const int correlated = static_cast<int>(std::count_if(network.vectors.begin(), network.vectors.end(),
                                                        [](const Vector& v) { return v.correlations.has_value(); }));

  // Named before the renumbering, so that a renumbering that stops cannot
  // hide them.
  const std::vector<int> cut_off = StationsWithoutControl(network, parameters.constraint);
  SayLines(console, NoConnectionLines(network, cut_off));

  // The renumbering works in memory: its working file and its report lines
  // (stations with few connections) are scratch files, shown here.
  RecordFile* temp_ppp = session.OpenScratch();
  RecordFile* report = session.OpenScratch();
  const BandInfo band = RenumberStations(console, network, *temp_ppp, *report);
  SayLines(console, report->lines());
  session.Close(temp_ppp);
  session.Close(report);

  console.EmptyLine();
  kControlCountLine.Write(console, static_cast<int>(network.control.size()));
  kStationCountLine.Write(console, static_cast<int>(network.stations.size()));
  // A project of conventional observations alone has no vector to count.
  if (!network.vectors.empty() || network.conventional.empty()) {
    kVectorCountLine.Write(console, static_cast<int>(network.vectors.size()));
    kCorrelatedCountLine.Write(console, correlated);
  }
  // The terms the run would store: one component's band, or the joint system.
  const long long terms = StoredTerms(network, band);
  kTermsLine.Write(console, terms);
  kBandLine.Write(console, band.band);
  console.EmptyLine();
  const bool too_many_terms = terms > StoredTermsLimit(network);
  if (too_many_terms) kTooManyJointTermsLine.Write(console, terms, StoredTermsLimit(network));

  // INFO.OBS: its observations of each kind, and every station that its
  // observations cannot place.
  bool unplaced = false;
  if (observations.present) {
    SayLines(console, ConventionalCountBlock(network, observations.parallel_geoid));
    if (cut_off.empty()) {
      const ApproximatePositions approximate = FindApproximatePositions(network, parameters.datum);
      SayLines(console, PlacementLines(approximate.placement));
      if (!approximate.unplaced.empty() || !approximate.without_height.empty()) {
        SayLines(console, UnplacedStationLines(network, approximate));
        unplaced = true;
      }
    }
  }

  if (parameters.elevation == Elevation::kGeoidFile) {
    RecordFile* geoid_out = session.Open("GEOID.OUT", OpenMode::kExisting);
    if (geoid_out == nullptr) console.Say(kCheckNoGeoidFile);
    session.Close(geoid_out);
  }
  if (!cut_off.empty() || unplaced || too_many_terms) Stop(kCannotAdjust);
  console.Say(kCheckWouldAdjust);
}

}  // namespace

void RunCheck(Session& session) {
  try {
    Check(session);
  } catch (ProgramStop& stop) {
    // Every stop of the reading or the renumbering is a project that would
    // not be adjusted.
    if (!stop.end_of_input) stop.exit_status = std::max(stop.exit_status, 1);
    throw;
  }
}

}  // namespace korval::netadj
