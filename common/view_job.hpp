// The plot job of a project: what LOOK writes for a viewing program and what
// VIEW reads back.
//
// TEMP.JOB holds the job name; the job itself, "<job name>.LSA", holds one
// station record per control station (its grid position), then one vector
// record per vector line, then two closing records when there was at least one
// vector.
#pragma once

#include <string>
#include <string_view>

#include "common/typed_layout.hpp"

namespace korval {

inline constexpr std::string_view kJobNameFileName = "TEMP.JOB";
// The job name as LOOK writes it: 8 characters, blank-filled.
inline constexpr std::string_view kProjectJobName = "VECTOR  ";
inline constexpr std::string_view kProjectJobFileName = "VECTOR.LSA";
// Drawing weight of every vector line.
inline constexpr double kVectorLineWeight = 1.0;

// A control station of the job, at its grid position.
struct JobStation {
  std::string name;   // 8 characters
  double x = 0.0;     // easting, unit of the state plane listing
  double y = 0.0;     // northing
  int last_control_mark = 0;
};

// A vector line of the job, drawn between its two stations.
struct JobVector {
  std::string from;   // 8 characters
  std::string to;
  double weight = kVectorLineWeight;
};

// TEMP.JOB: the job name.
inline const LineLayout<std::string_view> kJobNameRecord = {
    Text(8),  // 1-8  job name
};

// A control station: name, grid X and Y (unit of the state plane listing) and
// the last-control mark of its project-file record (0, or nonzero for the last
// control station).
inline const RecordLayout<JobStation> kJobStationRecord = {
    Skip(1),                                         //  1      blank
    TextOf(8, &JobStation::name),                    //  2-9    station name
    DecimalOf(25, 3, &JobStation::x),                // 10-34   X
    DecimalOf(17, 3, &JobStation::y),                // 35-51   Y
    Skip(4),                                         // 52-55
    IntegerOf(1, &JobStation::last_control_mark),    // 56      last-control mark
};

// A vector line between two stations, with its drawing weight.
inline const RecordLayout<JobVector> kJobVectorRecord = {
    Skip(1),                              //  1      blank
    TextOf(8, &JobVector::from),          //  2-9    from-station name
    Skip(18),                             // 10-27
    TextOf(8, &JobVector::to),            // 28-35   to-station name
    Skip(25),                             // 36-60
    DecimalOf(6, 3, &JobVector::weight),  // 61-66   line weight
    Skip(4),                              // 67-70
    Fixed("0"),                           // 71
};

// The two records that close the list of vector lines.
inline const LineLayout<> kJobClosingFirstRecord = {
    Skip(1),         // 1
    Fixed("0"),      // 2
    Skip(18),        // 3-20
    Fixed("0"),      // 21
    Skip(18),        // 22-39
    Fixed("0"),      // 40
    Skip(20),        // 41-60
    Fixed("0"),      // 61
    Skip(2),         // 62-63
    Fixed("0"),      // 64
    Skip(2),         // 65-66
    Fixed("0.00"),   // 67-70
    Skip(1),         // 71
    Fixed("1"),      // 72
};
inline const LineLayout<> kJobClosingSecondRecord = {
    Skip(1),         // 1
    Fixed("0"),      // 2
    Skip(25),        // 3-27
    Fixed("0"),      // 28
    Skip(27),        // 29-55
    Fixed("0"),      // 56
    Skip(2),         // 57-58
    Fixed("0"),      // 59
    Skip(4),         // 60-63
    Fixed(".00"),    // 64-66
    Skip(3),         // 67-69
    Fixed("1"),      // 70
};

// The file of a job name: trailing blanks removed, ".LSA" or another extension
// added ("VECTOR  " -> "VECTOR.LSA").
std::string JobFileName(std::string_view job_name, std::string_view extension);

}  // namespace korval
