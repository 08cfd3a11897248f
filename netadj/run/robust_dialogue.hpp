// The robust questions of an adjustment run, asked after each pass when the
// parameters ask for them; the re-weighting itself is robust.hpp's.
#pragma once

#include "common/console.hpp"
#include "common/record_file.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/model/network.hpp"

namespace korval::netadj {

// Asks the robust questions on the console, re-weights as answered and notes
// each re-weighting in the report. True when another pass follows. The
// control question is asked only in a constrained adjustment.
bool OfferRobustReweighting(Console& console, RecordFile& report, Network& network, Constraint constraint,
                            geodesy::Datum datum);

}  // namespace korval::netadj
