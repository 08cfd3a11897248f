// The adjustment parameters file KORVAL.INF: one record of eight values, the
// adjustment's parameters by their number codes. The adjustment writes it on
// acceptance of its menu and reads it back at its next run; the viewer reads
// the datum and the state plane zone of the last adjustment from it.
#pragma once

#include <cstddef>

#include "common/record_file.hpp"
#include "common/typed_layout.hpp"

namespace korval {

inline constexpr const char* kParameterFileName = "KORVAL.INF";

// The parameters as number codes (netadj/run/parameters.hpp gives their meaning).
struct ParameterCodes {
  int datum = 0;          // 1 NAD 27, 2 NAD 83
  int constraint = 0;     // 1 minimally constrained, 2 all control
  int robust = 0;         // 1 no robust questions, 2 asked after each pass
  int state_plane = 0;    // 1 none, 2 state plane output
  int zone = 0;           // zone pick number
  int units = 0;          // output units, 1 to 4
  int elevation = 0;      // elevation determination, 1 to 3
  double separation = 0;  // geoid separation, metres
};

// The one record: seven integers in columns 2-28, the geoid separation in
// columns 29-43. It is read back free-form.
inline const RecordLayout<ParameterCodes> kParameterRecord = {
    Skip(1), IntegerOf(3, &ParameterCodes::datum),        //  2-4   datum
    Skip(1), IntegerOf(3, &ParameterCodes::constraint),   //  6-8   constraint
    Skip(1), IntegerOf(3, &ParameterCodes::robust),       // 10-12  robust questions
    Skip(1), IntegerOf(3, &ParameterCodes::state_plane),  // 14-16  state plane conversion
    Skip(1), IntegerOf(3, &ParameterCodes::zone),         // 18-20  zone pick number
    Skip(1), IntegerOf(3, &ParameterCodes::units),        // 22-24  output units
    Skip(1), IntegerOf(3, &ParameterCodes::elevation),    // 26-28  elevation determination
    DecimalOf(15, 4, &ParameterCodes::separation),        // 29-43  geoid separation, metres
};

struct ParameterCodesRead {
  ParameterCodes codes;
  size_t read = 0;          // how many of the eight values, in order, the file gave
  bool unreadable = false;  // the reading stopped at a value that is no number of its kind
};

// Reads the record free-form from the file's start, each value into the
// member its field of kParameterRecord names: seven integers and one real. A
// value that cannot be read, or the end of the file, ends the reading; the
// values not read keep those of `defaults`. A wild number is held within the
// range of an int.
ParameterCodesRead ReadParameterCodes(RecordFile& file, const ParameterCodes& defaults);

}  // namespace korval
