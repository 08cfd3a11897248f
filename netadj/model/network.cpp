#include "netadj/model/network.hpp"

namespace korval::netadj {

std::vector<StationPair> LinksOf(const Network& network) {
  std::vector<StationPair> links;
  links.reserve(network.vectors.size() + network.conventional.size());
  for (const Vector& v : network.vectors) links.push_back({v.from, v.to});
  for (const Conventional& observation : network.conventional) {
    ForEachLinkOf(observation, [&](const StationPair& pair) { links.push_back(pair); });
  }
  return links;
}

int CorrelatedVectorCount(const Network& network) {
  int count = 0;
  for (const Vector& vector : network.vectors) {
    if (vector.correlations) ++count;
  }
  return count;
}

}  // namespace korval::netadj
