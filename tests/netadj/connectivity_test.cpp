#include "netadj/model/connectivity.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/netadj/ordering_test_networks.hpp"

namespace korval::netadj {
namespace {

using testing::MakeNetwork;

TEST(Connectivity, ConnectedNetworkHasNoStationCutOff) {
  EXPECT_TRUE(StationsWithoutControl(MakeNetwork(4, 1, {{0, 1}, {2, 1}, {3, 2}}), Constraint::kAllControl).empty());
}

TEST(Connectivity, IsolatedGroupIsNamedStationByStation) {
  // S1-S2 held; S3-S4-S5 float.
  EXPECT_EQ(StationsWithoutControl(MakeNetwork(5, 1, {{0, 1}, {2, 3}, {4, 3}}), Constraint::kAllControl),
            (std::vector<int>{2, 3, 4}));
}

TEST(Connectivity, MinimallyConstrainedHoldsOnlyTheFirstControlPoint) {
  // Control points S1 and S2; S2 is in no vector.
  const Network network = MakeNetwork(4, 2, {{0, 2}, {2, 3}});
  EXPECT_TRUE(StationsWithoutControl(network, Constraint::kAllControl).empty());
  EXPECT_EQ(StationsWithoutControl(network, Constraint::kMinimal), std::vector<int>{1});
  // Held only through the second control point: cut off when minimally constrained.
  EXPECT_EQ(StationsWithoutControl(MakeNetwork(4, 2, {{1, 2}, {2, 3}}), Constraint::kMinimal),
            (std::vector<int>{1, 2, 3}));
}

TEST(Connectivity, WeightlessVectorsAndControlHoldNothing) {
  Network network = MakeNetwork(3, 1, {{0, 1}, {1, 2}});
  network.vectors[1].wz = 0.0;
  EXPECT_EQ(StationsWithoutControl(network, Constraint::kAllControl), std::vector<int>{2});
  network.vectors[1].wz = 1.0;
  network.control[0].wy = 0.0;
  EXPECT_EQ(StationsWithoutControl(network, Constraint::kAllControl), (std::vector<int>{0, 1, 2}));
  // The minimally constrained hold does not use the record's weights.
  EXPECT_TRUE(StationsWithoutControl(network, Constraint::kMinimal).empty());
}

}  // namespace
}  // namespace korval::netadj
