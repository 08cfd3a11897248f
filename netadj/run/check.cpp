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
  kTermsLine.Write(console, band.terms);
  kBandLine.Write(console, band.band);
  console.EmptyLine();

  // INFO.OBS: its observations of each kind, and every station that its
  // observations cannot place.
  bool unplaced = false;
  if (observations.present) {
    SayLines(console, ConventionalCountBlock(network, observations.parallel_geoid));
    if (cut_off.empty()) {
      const ApproximatePositions approximate = FindApproximatePositions(network, parameters.datum);
      if (!approximate.unplaced.empty()) {
        SayLines(console, UnplacedStationLines(network, approximate.unplaced));
        unplaced = true;
      }
    }
  }

  if (parameters.elevation == Elevation::kGeoidFile) {
    RecordFile* geoid_out = session.Open("GEOID.OUT", OpenMode::kExisting);
    if (geoid_out == nullptr) console.Say(kCheckNoGeoidFile);
    session.Close(geoid_out);
  }
  if (!cut_off.empty() || unplaced) Stop(kCannotAdjust);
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
