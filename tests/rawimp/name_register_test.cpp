// The register of names: one station name for each place of a run. (The
// names of a second place and of long names, as the console shows them, are
// tested on whole runs.)
#include "common/name_register.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korval::rawimp {
namespace {

geodesy::Cartesian North(double metres) { return geodesy::Cartesian{1000.0, 2000.0, 3000.0 + metres}; }

TEST(NameRegister, OnePlaceOneName) {
  NameRegister names;
  const struct {
    std::string full_name;
    std::optional<geodesy::Cartesian> xyz;
    std::string written;
  } uses[] = {
      {"12", North(0), "12      "},       {"12", North(0.5), "12      "},   // a second shot of one place
      {"12", North(300), "12~1    "},     {"12", std::nullopt, "12      "},  // known by name alone: its first place
      {"12~1", North(40), "12~1~1  "},                                       // a name that a suffix took first
      {"X", std::nullopt, "X       "},    {"X", North(50), "X       "},     // the first position of a name known alone
      {"X", North(55), "X~1     "},
  };
  for (const auto& use : uses) EXPECT_EQ(names.Use(use.full_name, use.xyz).name, use.written) << use.full_name;
  EXPECT_EQ(names.second_places(), 2u);
  // A shot deleted in the field and measured again elsewhere: the name goes
  // to the new place once every use of the old one is withdrawn.
  names.Withdraw("X       ");  // one of its two uses
  EXPECT_EQ(names.Use("X", North(90)).name, "X~2     ");
  for (const char* name : {"X       ", "X~1     ", "X~2     "}) names.Withdraw(name);
  EXPECT_EQ(names.Use("X", North(90)).name, "X       ");
}

}  // namespace
}  // namespace korval::rawimp
