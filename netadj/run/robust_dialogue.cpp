/*
 * Asks on the console whether to robustly re-weight the vectors (or all observations, when
 * conventional ones are present), then, unless the constraint is minimal, the control coordinates;
 * each yes is noted in the report before its re-weighting runs.
 */
#include "netadj/run/robust_dialogue.hpp"

#include "netadj/outputs/report.hpp"
#include "netadj/analysis/robust.hpp"

namespace korval::netadj {

bool OfferRobustReweighting(Console& console, RecordFile& report, Network& network, Constraint constraint,
                            geodesy::Datum datum) {
  // With conventional observations the first question takes them with the
  // vectors: the same answers, the same two questions.
  const bool conventional = !network.conventional.empty();
  const bool vectors = console.AskYesNo({conventional ? "DO YOU WANT TO RE-WEIGHT (ROBUST) YOUR OBSERVATIONS (Y/N)? <N>"
                                                      : "DO YOU WANT TO RE-WEIGHT (ROBUST) YOUR VECTORS (Y/N)? <N>"});
  if (vectors) {
    WriteLines(report, conventional ? ObservationsReweightedLines() : VectorsReweightedLines());
    ReweightObservations(network, datum);
  }
  // A minimally constrained adjustment skips the control question, so only the first answer
  // decides.
  if (constraint == Constraint::kMinimal) return vectors;

  const bool control = console.AskYesNo({"DO YOU WANT TO RE-WEIGHT (ROBUST) CONTROL COOR. (Y/N)? <N>"});
  if (control) {
    WriteLines(report, ControlReweightedLines());
    ReweightControl(network, datum);
  }
  // True when either was re-weighted, which tells the caller to run another pass.
  return vectors || control;
}

}  // namespace korval::netadj
