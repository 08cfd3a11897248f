// The GEOIDHT program from its start to its closing line: the geoid height N
// of every station of the project, from NGS geoid grids, into GEOID.OUT, from
// which NETADJ computes the elevations h - N.
#pragma once

#include <string>
#include <vector>

#include "common/session.hpp"

namespace korval::geoidht {

// `grid_files` are the grid files named on the command line, in the order
// they are to be used; without any, the run asks for them.
void Run(Session& session, const std::vector<std::string>& grid_files);

}  // namespace korval::geoidht
