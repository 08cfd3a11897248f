#include "netadj/model/approximate_positions.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "geodesy/units.hpp"
#include "netadj/model/kinds/sight.hpp"

namespace korval::netadj {

namespace {

uint64_t Key(int from, int to) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

// What the observations say of the line from one station to another.
struct LineFacts {
  std::optional<double> slope;  // metres
  double slope_hi = 0, slope_ht = 0;
  std::optional<double> zenith;  // observed
  double refraction = 0;
  std::optional<double> rise;  // leveled height difference, to less from
};

class Placer {
 public:
  Placer(const Network& network, geodesy::Datum datum) : network_(network), datum_(datum) {
    const size_t n = network.stations.size();
    result_.positions.assign(n, geodesy::Cartesian{});
    result_.orientations.assign(network.sets.size(), 0.0);
    placed_.assign(n, false);
    oriented_.assign(network.sets.size(), false);
    for (const ControlPoint& c : network.control) Place(c.station, {c.cx, c.cy, c.cz});
    for (const Conventional& c : network.conventional) Collect(c);
  }

  ApproximatePositions Run() {
    for (bool moved = true; moved;) {
      moved = SpreadByVectors();
      moved = OrientSets() || moved;
      moved = PlaceBySights() || moved;
    }
    for (size_t s = 0; s < placed_.size(); ++s) {
      if (!placed_[s]) result_.unplaced.push_back(static_cast<int>(s));
    }
    return std::move(result_);
  }

 private:
  void Place(int station, const geodesy::Cartesian& at) {
    placed_[static_cast<size_t>(station)] = true;
    result_.positions[static_cast<size_t>(station)] = at;
  }

  bool IsPlaced(int station) const { return placed_[static_cast<size_t>(station)]; }

  void Collect(const Conventional& c) {
    const Sight& s = SightOf(c);
    if (std::holds_alternative<SlopeDistance>(c)) {
      LineFacts& facts = lines_[Key(s.from, s.to)];
      if (!facts.slope) {
        facts.slope = s.observed;
        facts.slope_hi = s.hi;
        facts.slope_ht = s.ht;
      }
    } else if (const auto* z = std::get_if<ZenithAngle>(&c)) {
      LineFacts& facts = lines_[Key(s.from, s.to)];
      if (!facts.zenith) {
        facts.zenith = s.observed;
        facts.refraction = z->refraction;
      }
    } else if (std::holds_alternative<HeightDifference>(c)) {
      LineFacts& facts = lines_[Key(s.from, s.to)];
      if (!facts.rise) facts.rise = s.observed;
    }
  }

  // The slope distance and observed zenith angle of the line from `from` to
  // `to`, with the heights of instrument and target they belong to: its own,
  // or those of the line the other way round.
  struct Shot {
    double slope = 0, zenith = 0, refraction = 0, hi = 0, ht = 0;
  };
  std::optional<Shot> ShotOf(int from, int to) const {
    const auto find = [&](int a, int b) -> const LineFacts* {
      const auto found = lines_.find(Key(a, b));
      return found == lines_.end() ? nullptr : &found->second;
    };
    const LineFacts* forth = find(from, to);
    const LineFacts* back = find(to, from);
    Shot shot;
    if (forth != nullptr && forth->slope) {
      shot.slope = *forth->slope;
      shot.hi = forth->slope_hi;
      shot.ht = forth->slope_ht;
    } else if (back != nullptr && back->slope) {
      shot.slope = *back->slope;
      shot.hi = back->slope_ht;
      shot.ht = back->slope_hi;
    } else {
      return std::nullopt;
    }
    if (forth != nullptr && forth->zenith) {
      shot.zenith = *forth->zenith;
      shot.refraction = forth->refraction;
    } else if (back != nullptr && back->zenith) {
      // Near enough for a start: the curvature and refraction of the
      // reverse sight are left out.
      shot.zenith = geodesy::kPi - *back->zenith;
    } else {
      // A leveled difference gives the rise of the marks.
      double rise = 0;
      if (forth != nullptr && forth->rise) {
        rise = *forth->rise;
      } else if (back != nullptr && back->rise) {
        rise = -*back->rise;
      } else {
        return std::nullopt;
      }
      const double up = rise + shot.ht - shot.hi;
      if (!(std::fabs(up) < shot.slope)) return std::nullopt;
      shot.zenith = std::acos(up / shot.slope);
    }
    return shot;
  }

  double AzimuthBetween(int from, double hi, int to, double ht) const {
    return netadj::AzimuthBetween(result_.positions[static_cast<size_t>(from)], hi,
                                  result_.positions[static_cast<size_t>(to)], ht, datum_);
  }

  // Places `to` from the placed `from` along `azimuth`, when the line's
  // length and zenith angle are known.
  bool PlaceAlong(int from, int to, double azimuth) {
    const std::optional<Shot> shot = ShotOf(from, to);
    if (!shot) return false;
    Place(to, PointOfSight(result_.positions[static_cast<size_t>(from)], shot->hi, FullCircle(azimuth), shot->slope,
                           shot->zenith, shot->refraction, shot->ht, datum_));
    return true;
  }

  // Every station a chain of vectors reaches from a placed one, breadth first.
  bool SpreadByVectors() {
    if (vectors_at_.empty()) {
      vectors_at_.resize(placed_.size());
      for (size_t m = 0; m < network_.vectors.size(); ++m) {
        vectors_at_[static_cast<size_t>(network_.vectors[m].from)].push_back(m);
        vectors_at_[static_cast<size_t>(network_.vectors[m].to)].push_back(m);
      }
      spread_.assign(placed_.size(), false);
    }
    std::vector<int> queue;
    for (size_t s = 0; s < placed_.size(); ++s) {
      if (placed_[s] && !spread_[s]) queue.push_back(static_cast<int>(s));
    }
    bool moved = false;
    for (size_t next = 0; next < queue.size(); ++next) {
      const int s = queue[next];
      spread_[static_cast<size_t>(s)] = true;
      const geodesy::Cartesian known = result_.positions[static_cast<size_t>(s)];
      for (const size_t m : vectors_at_[static_cast<size_t>(s)]) {
        const Vector& v = network_.vectors[m];
        const int other = v.from == s ? v.to : v.from;
        if (IsPlaced(other)) continue;
        const double sign = v.from == s ? 1.0 : -1.0;
        Place(other, {known.x + sign * v.dx, known.y + sign * v.dy, known.z + sign * v.dz});
        queue.push_back(other);
        moved = true;
      }
    }
    return moved;
  }

  bool OrientSets() {
    std::vector<double> sum_sin(network_.sets.size(), 0.0), sum_cos(network_.sets.size(), 0.0);
    std::vector<bool> seen(network_.sets.size(), false);
    for (const Conventional& c : network_.conventional) {
      const auto* d = std::get_if<Direction>(&c);
      if (d == nullptr || oriented_[static_cast<size_t>(d->set)]) continue;
      if (!IsPlaced(d->sight.from) || !IsPlaced(d->sight.to)) continue;
      const double o = AzimuthBetween(d->sight.from, d->sight.hi, d->sight.to, d->sight.ht) - d->sight.observed;
      sum_sin[static_cast<size_t>(d->set)] += std::sin(o);
      sum_cos[static_cast<size_t>(d->set)] += std::cos(o);
      seen[static_cast<size_t>(d->set)] = true;
    }
    bool moved = false;
    for (size_t e = 0; e < seen.size(); ++e) {
      if (!seen[e]) continue;
      oriented_[e] = true;
      result_.orientations[e] = FullCircle(std::atan2(sum_sin[e], sum_cos[e]));
      moved = true;
    }
    return moved;
  }

  bool PlaceBySights() {
    bool moved = false;
    for (const Conventional& c : network_.conventional) {
      const Sight& s = SightOf(c);
      if (const auto* d = std::get_if<Direction>(&c)) {
        if (oriented_[static_cast<size_t>(d->set)] && IsPlaced(s.from) && !IsPlaced(s.to)) {
          moved = PlaceAlong(s.from, s.to, s.observed + result_.orientations[static_cast<size_t>(d->set)]) || moved;
        }
      } else if (const auto* a = std::get_if<HorizontalAngle>(&c)) {
        if (!IsPlaced(s.from)) continue;
        if (IsPlaced(a->back) && !IsPlaced(s.to)) {
          const double back = AzimuthBetween(s.from, s.hi, a->back, a->ht_back);
          moved = PlaceAlong(s.from, s.to, back + s.observed) || moved;
        } else if (IsPlaced(s.to) && !IsPlaced(a->back)) {
          const double fore = AzimuthBetween(s.from, s.hi, s.to, s.ht);
          moved = PlaceAlong(s.from, a->back, fore - s.observed) || moved;
        }
      } else if (std::holds_alternative<Azimuth>(c)) {
        if (IsPlaced(s.from) && !IsPlaced(s.to)) moved = PlaceAlong(s.from, s.to, s.observed) || moved;
      }
    }
    return moved;
  }

  const Network& network_;
  geodesy::Datum datum_;
  ApproximatePositions result_;
  std::vector<bool> placed_;
  std::vector<bool> oriented_;
  std::unordered_map<uint64_t, LineFacts> lines_;
  std::vector<std::vector<size_t>> vectors_at_;  // [station]: the vectors that end there
  std::vector<bool> spread_;                     // [station]: its vectors have been followed
};

}  // namespace

ApproximatePositions FindApproximatePositions(const Network& network, geodesy::Datum datum) {
  return Placer(network, datum).Run();
}

}  // namespace korval::netadj
