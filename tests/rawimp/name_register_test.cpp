// The register of names: one station name for each place of a run.
#include "rawimp/name_register.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korval::rawimp {
namespace {

geodesy::Cartesian North(double metres) { return geodesy::Cartesian{1000.0, 2000.0, 3000.0 + metres}; }

TEST(NameRegister, EveryPlaceHasEightColumnsOfItsOwn) {
  NameRegister names;
  const struct {
    std::string full_name;
    std::optional<geodesy::Cartesian> xyz;
    std::string written;
    std::string note;
  } uses[] = {
      {"12", North(0), "12      ", ""},
      {"12", North(0.5), "12      ", ""},  // a second shot of the same place
      {"12", North(300), "12~1    ", " NAME 12 STANDS FOR TWO POSITIONS 300.000 M APART: THE LATER IS WRITTEN AS 12~1"},
      {"12", std::nullopt, "12      ", ""},  // known by its name alone: its first place
      {"LONGNAME0001", North(10), "LONGNAME", " NAME LONGNAME0001 IS WRITTEN AS LONGNAME"},
      {"LONGNAME0002", North(20), "LONGNA~1", " NAME LONGNAME0002 IS WRITTEN AS LONGNA~1"},
      {"LONGNAME0002", North(20.2), "LONGNA~1", ""},
      {"12~1", North(40), "12~1~1  ", " NAME 12~1 IS WRITTEN AS 12~1~1"},  // a name that a suffix took first
      {"X", std::nullopt, "X       ", ""},
      {"X", North(50), "X       ", ""},  // the first position of a name known alone
      {"X", North(55), "X~1     ", " NAME X STANDS FOR TWO POSITIONS 5.000 M APART: THE LATER IS WRITTEN AS X~1"},
  };
  for (const auto& use : uses) {
    const NameRegister::Written written = names.Use(use.full_name, use.xyz);
    EXPECT_EQ(written.name, use.written) << use.full_name;
    EXPECT_EQ(written.note, use.note) << use.full_name;
  }
  EXPECT_EQ(names.second_places(), 2u);
}

TEST(NameRegister, AWithdrawnPlaceFreesItsName) {
  NameRegister names;
  EXPECT_EQ(names.Use("5", North(0)).name, "5       ");
  EXPECT_EQ(names.Use("5", North(0)).name, "5       ");
  // A shot deleted in the field and measured again elsewhere: the name goes
  // to the new place once every use of the old one is withdrawn.
  names.Withdraw("5       ");
  EXPECT_EQ(names.Use("5", North(3)).name, "5~1     ");
  names.Withdraw("5~1     ");
  names.Withdraw("5       ");
  EXPECT_EQ(names.Use("5", North(3)).name, "5       ");
}

}  // namespace
}  // namespace korval::rawimp
