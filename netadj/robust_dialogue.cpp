/*
 * Asks whether to re-weight the vectors and, unless the constraint is minimal, the control. Each
 * yes is logged in the report before the re-weighting. Returns whether anything changed.
 */
#include "netadj/robust_dialogue.hpp"

#include "netadj/report.hpp"
#include "netadj/robust.hpp"

namespace korval::netadj {

bool OfferRobustReweighting(Console& console, RecordFile& report, Network& network, Constraint constraint) {
  const bool vectors = console.AskYesNo({"DO YOU WANT TO RE-WEIGHT (ROBUST) YOUR VECTORS (Y/N)? <N>"});
  if (vectors) {
    WriteLines(report, VectorsReweightedLines());
    ReweightVectors(network);
  }
  if (constraint == Constraint::kMinimal) return vectors;

  const bool control = console.AskYesNo({"DO YOU WANT TO RE-WEIGHT (ROBUST) CONTROL COOR. (Y/N)? <N>"});
  if (control) {
    WriteLines(report, ControlReweightedLines());
    ReweightControl(network);
  }
  return vectors || control;
}

}  // namespace korval::netadj
