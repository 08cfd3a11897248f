// The station names of a run and the places they stand for.
//
// INFO.VEC keeps 8 characters of a name, and the adjustment takes one name
// for one station. Two different names of a raw file that become the same 8
// characters, or one name given to positions more than 1 m apart (a base and
// a surveyed point of the same number), would join different places into one
// station without a word. The register finds them as they come.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "geodesy/conversions.hpp"

namespace korval::rawimp {

// Positions of one station closer than this are the same place, metres.
inline constexpr double kSamePlaceDistance = 1.0;

// Distance between two Earth-centred positions, metres.
double Distance(const geodesy::Cartesian& a, const geodesy::Cartesian& b);

struct NameConflict {
  std::string name;         // the 8 characters written
  std::string earlier;      // the name whole, as met first
  std::string later;        // the name whole, as met now
  double distance = 0;      // between the two positions, metres
};

class NameRegister {
 public:
  // Registers the name `full_name`, written as `name` (8 characters), at
  // `xyz`. Returns the conflict with the nearest place of the same written
  // name when this is a new place for it: another name whole, or the same
  // name more than 1 m from every place it stood for before.
  std::optional<NameConflict> Add(const std::string& name, const std::string& full_name, const geodesy::Cartesian& xyz);

 private:
  struct Place {
    std::string full_name;
    geodesy::Cartesian xyz;
  };
  std::map<std::string, std::vector<Place>> places_;
};

// The console line naming a conflict.
std::string ConflictMessage(const NameConflict& conflict);

}  // namespace korval::rawimp
