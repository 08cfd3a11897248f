// The largest network the adjustment takes. Its report lists at most this
// many stations, so the programs that read the report size their tables by it.
#pragma once

namespace korval {

inline constexpr int kMaxStations = 3000;

}  // namespace korval
