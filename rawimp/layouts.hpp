// The layouts of RAWIMP's own lines: the base as shown on the console. The
// records of INFO.VEC, the correlation columns of a vector included, are the
// suite's (common/project_records.hpp).
#pragma once

#include <string>

#include "common/typed_layout.hpp"

namespace korval::rawimp {

// The base as shown on the console after " BASE STATION IS ": its name, the
// sign of its latitude, the latitude's degrees, minutes and seconds, the west
// longitude's, and its height.
inline const LineLayout<std::string, char, int, int, double, int, int, double, double> kBaseLine = {
    Skip(1),          // 1
    Text(8),          // 2-9    name
    Character(),      // 10     '-' for a latitude south of the equator
    Integer(2),       // 11-12  latitude, degrees
    Skip(1),          // 13
    Integer(2),       // 14-15  latitude, minutes
    Skip(1),          // 16
    Decimal(9, 5),    // 17-25  latitude, seconds
    Skip(1),          // 26
    Integer(3),       // 27-29  longitude west, degrees
    Skip(1),          // 30
    Integer(2),       // 31-32  longitude west, minutes
    Skip(1),          // 33
    Decimal(9, 5),    // 34-42  longitude west, seconds
    Skip(1),          // 43
    Decimal(10, 4),   // 44-53  height, metres
};

}  // namespace korval::rawimp
