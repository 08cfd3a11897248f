// Station names listed on the console under a heading that says what they
// share: a station named on a line of its own would flood the console of a
// large network, and a list of names is read at a glance.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "netadj/outputs/report.hpp"

namespace korval::netadj {

// The heading "<count> STATION<S> <what>:" (`singular` or `plural` after the
// count) and the names, eight to a line, each in nine columns so that a name
// with blanks in it stays one name. No line for no name.
Lines StationListLines(const std::vector<std::string>& names, std::string_view singular, std::string_view plural);

}  // namespace korval::netadj
