// NETADJ --check: the project read as the adjustment would read it, without
// adjusting it and without writing anything.
#pragma once

#include "common/session.hpp"

namespace korval::netadj {

// Reads KORVAL.INF and INFO.VEC exactly as a run that accepts the parameter
// menu at once, and shows on the console the parameters, every line ignored
// or doubted (with its number, reason and text), the stations without a path
// to control, the band of the renumbering, and the numbers of control points,
// stations, vectors and vectors with correlations. No file of the project is
// created or changed: the working file and the report lines of the
// renumbering stay in memory. Ends with status 0 when the project would be
// adjusted, 1 (with the adjustment's own stop message) when it would not.
void RunCheck(Session& session);

}  // namespace korval::netadj
