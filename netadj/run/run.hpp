// The adjustment program from its banner to its closing line.
#pragma once

#include "common/session.hpp"
#include "netadj/model/network.hpp"

namespace korval::netadj {

// Which solver a run of a network of any size adjusts with: the one the
// measured rule picks (solver_choice.hpp), or one named, for the comparisons
// of the two on the same network.
enum class SolverPick { kMeasured, kBand, kSparse };

struct RunOptions {
  NetworkSize size = NetworkSize::kWithinLimits;
  // Only for a network read without limits; one within them is always
  // adjusted with the band solver.
  SolverPick solver = SolverPick::kMeasured;
};

// The run within the program's limits, as it has always been.
void Run(Session& session);
// The run of a network of any size that fits in memory (NETADJ --large).
void RunLarge(Session& session);
void RunWith(Session& session, const RunOptions& options);

}  // namespace korval::netadj
