// The station names of an import and the places they stand for.
//
// INFO.VEC keeps 8 characters of a name, and the adjustment takes one name
// for one station. The register gives every place of an import run 8 columns
// of its own, so that no two places merge into one station:
//  - a name that fits the 8 columns and stands for no other place is written
//    as it is;
//  - a name too long for them is written as its first 8 characters;
//  - when those 8 columns stand for another place already (another name
//    whole, or the same name more than 1 m away: a base and a surveyed point
//    of the same number), the name is written as its first characters and
//    ~1, ~2, ... (LONGNA~1, 12~1).
// Each time a place's name is not written as it is, the register says why, in
// a console line, once for that place. Shots of one point closer than 1 m are
// one place. A point known by its name alone (no position, as every station
// of a baseline report is) is the first place of that name.
//
// The register knows the names of its own run only: a name that INFO.VEC
// holds from an earlier run is not a place of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "geodesy/conversions.hpp"

namespace korval {

// The columns of a station name in INFO.VEC.
inline constexpr int kStationNameWidth = 8;

// Positions of one station closer than this are the same place, metres.
inline constexpr double kSamePlaceDistance = 1.0;

// Distance between two Earth-centred positions, metres.
double Distance(const geodesy::Cartesian& a, const geodesy::Cartesian& b);

class NameRegister {
 public:
  struct Written {
    std::string name;  // the 8 columns written to INFO.VEC
    std::string note;  // the console line saying why the name is written so; empty when it is as given, or said before
  };

  // The 8 columns of the name `full_name` (as the raw file gives it, or as
  // typed) at `xyz`: one use of that place.
  Written Use(const std::string& full_name, const std::optional<geodesy::Cartesian>& xyz);

  // Takes back one use of the place written `name` (a vector withdrawn): a
  // place without uses is forgotten, and its 8 columns are free again.
  void Withdraw(const std::string& name);

  // How many places were written apart from another place of their name.
  size_t second_places() const { return second_places_; }

 private:
  struct Place {
    std::string full_name;
    std::optional<geodesy::Cartesian> xyz;
    std::string written;
    size_t uses = 0;
  };

  // The place of `full_name` at `xyz`, if the run has one.
  Place* Find(const std::string& full_name, const std::optional<geodesy::Cartesian>& xyz);
  bool Taken(const std::string& written) const;

  std::vector<Place> places_;
  size_t second_places_ = 0;
};

}  // namespace korval
