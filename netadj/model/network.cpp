/*
 * Lists the station pairs that the observations link, with repeats, and counts the vectors that
 * carry correlations.
 */
#include "netadj/model/network.hpp"

namespace korval::netadj {

std::vector<StationPair> LinksOf(const Network& network) {
  std::vector<StationPair> links;
  links.reserve(network.vectors.size() + network.conventional.size());
  for (const Vector& v : network.vectors) links.push_back({v.from, v.to});
  for (const Conventional& observation : network.conventional) {
    const Sight& sight = SightOf(observation);
    links.push_back({sight.from, sight.to});
    // An angle adds a second pair after the fore pair: the instrument and its back target.
    if (const auto* angle = std::get_if<HorizontalAngle>(&observation)) links.push_back({sight.from, angle->back});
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
