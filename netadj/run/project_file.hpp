// Reading the project vector file INFO.VEC for the adjustment, with the
// suite's shared decoder (common/project_records.hpp): the rules by which it
// takes each line are the ones the import programs place their records by.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/record_file.hpp"
#include "common/session.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/model/network.hpp"

namespace korval::netadj {

using geodesy::Datum;

// Reads the control section and the vector section of `info_vec` into
// `network` with every reading rule and limit; control positions become X, Y, Z
// on `datum`; standard deviations become weights; the correlations of columns
// 79-108 go with their vector. Every ignored line is followed on the console
// by its number, the reason and the line; so is a line with a standard
// deviation larger than any sound record carries (read as it stands) and a
// vector line whose correlation columns hold anything but usable
// correlations (the vector is then read without them). Stops the program
// (with its console message) on a limit or on the end of the file inside the
// control section. Returns the notes of the lines it set aside, as the console
// names them (" LINE 25 OF INFO.VEC (reason): line").
std::vector<std::string> ReadProjectFile(Session& session, RecordFile& info_vec, geodesy::Datum datum,
                                         Network& network);

// Number of the first station named `name`; a new name is appended. A 3,001st
// station stops the program.
int FindStation(Session& session, Network& network, std::string_view name);

// The first station of each name, for the lookup of many vector ends: the
// same answers as the search from station 1 upwards, without the search.
using StationIndex = std::unordered_map<std::string, int>;
int FindStation(Session& session, Network& network, StationIndex& index, std::string_view name);

}  // namespace korval::netadj
