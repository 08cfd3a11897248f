// 3 x 3 matrices of the adjustment: the covariance or weight of a vector's
// three components, a station's block of the cofactor matrix, the turn into
// the local north, east, up frame.
#pragma once

#include <array>

namespace korval::netadj {

// By rows: rows and columns X, Y, Z (or north, east, up once turned).
using Matrix3 = std::array<std::array<double, 3>, 3>;

}  // namespace korval::netadj
