#include "netadj/model/approximate_positions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>

#include "geodesy/local_frame.hpp"
#include "geodesy/units.hpp"
#include "netadj/model/kinds/sight.hpp"

namespace korval::netadj {

namespace {

using placement::Attempt;
using placement::Pointing;
using placement::Rule;
// A point of the plane of a local frame: north + i east, metres.
using Plane2 = std::complex<double>;

uint64_t Key(int from, int to) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

// What the observations say of the line from one station to another.
struct LineFacts {
  std::optional<double> slope;  // metres
  double slope_hi = 0, slope_ht = 0;
  std::optional<double> zenith;  // observed
  double refraction = 0;
  double zenith_hi = 0, zenith_ht = 0;
  std::optional<double> rise;  // leveled height difference, to less from
  double geoid_rise = 0;       // of that difference
};

// The survey as the rule sees it, and the conventional observation behind
// each of its sightings and lines.
struct SurveyTables {
  placement::Survey survey;
  std::vector<size_t> sighting_source;  // [sighting]: in the network's conventional table
};

SurveyTables TablesOf(const Network& network) {
  SurveyTables t;
  placement::Survey& s = t.survey;
  s.stations = static_cast<int>(network.stations.size());
  for (const ControlPoint& c : network.control) {
    double largest = 0;
    for (const double w : {c.wx, c.wy, c.wz}) {
      largest = std::max(largest, w > 0 ? SigmaOf(w) : std::numeric_limits<double>::infinity());
    }
    s.control.push_back({c.station, largest});
  }
  for (const Vector& v : network.vectors) s.vectors.emplace_back(v.from, v.to);
  for (const DirectionSet& set : network.sets) s.set_at.push_back(set.at);
  for (size_t k = 0; k < network.conventional.size(); ++k) {
    const Conventional& c = network.conventional[k];
    const Sight& sight = SightOf(c);
    if (const auto* d = std::get_if<Direction>(&c)) {
      s.sightings.push_back({placement::SightingKind::kDirection, sight.from, sight.to, -1, d->set});
    } else if (const auto* a = std::get_if<HorizontalAngle>(&c)) {
      s.sightings.push_back({placement::SightingKind::kAngle, sight.from, sight.to, a->back, -1});
    } else if (std::holds_alternative<Azimuth>(c)) {
      s.sightings.push_back({placement::SightingKind::kAzimuth, sight.from, sight.to, -1, -1});
    } else {
      const placement::LineKind kind = std::holds_alternative<SlopeDistance>(c) ? placement::LineKind::kSlope
                                       : std::holds_alternative<ZenithAngle>(c) ? placement::LineKind::kZenith
                                                                                  : placement::LineKind::kLevel;
      s.lines.push_back({kind, sight.from, sight.to});
      continue;
    }
    t.sighting_source.push_back(k);
  }
  return t;
}

// The plane of the local frame of a placed station: the figures are solved
// in it, each instrument's azimuths turned by the angle between its meridian
// and the origin's.
class LocalPlane {
 public:
  LocalPlane(const geodesy::Cartesian& origin, geodesy::Datum datum) : origin_(origin), datum_(datum) {
    const geodesy::Geodetic at = geodesy::CartesianToGeodetic(origin.x, origin.y, origin.z, datum);
    frame_ = geodesy::LocalFrameRotation(at.latitude, at.longitude);
    height_ = at.height;
  }

  double OriginHeight() const { return height_; }

  Plane2 At(const geodesy::Cartesian& p) const {
    const std::array<double, 3> d = {p.x - origin_.x, p.y - origin_.y, p.z - origin_.z};
    return {Dot(frame_[0], d), Dot(frame_[1], d)};
  }

  // The azimuth in this plane of north at `station`.
  double TurnAt(const geodesy::Cartesian& station) const {
    const geodesy::Geodetic at = geodesy::CartesianToGeodetic(station.x, station.y, station.z, datum_);
    const std::array<double, 3> north = geodesy::LocalFrameRotation(at.latitude, at.longitude)[0];
    return std::atan2(Dot(frame_[1], north), Dot(frame_[0], north));
  }

  // The mark under `w` at ellipsoid height `height`.
  geodesy::Cartesian Point(Plane2 w, double height) const {
    geodesy::Cartesian p = origin_;
    for (size_t axis = 0; axis < 3; ++axis) {
      const double d = frame_[0][axis] * w.real() + frame_[1][axis] * w.imag();
      if (axis == 0) p.x += d;
      if (axis == 1) p.y += d;
      if (axis == 2) p.z += d;
    }
    const geodesy::Geodetic at = geodesy::CartesianToGeodetic(p.x, p.y, p.z, datum_);
    return geodesy::GeodeticToCartesian(at.latitude, at.longitude, height, datum_);
  }

 private:
  static double Dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  }
  geodesy::Cartesian origin_;
  geodesy::Datum datum_;
  Matrix3 frame_{};
  double height_ = 0;
};

// The two points at `r1` from `p` and `r2` from `q`; none when the circles
// do not meet (within the noise of a start: a twentieth of the radius).
std::optional<std::array<Plane2, 2>> CircleCrossings(Plane2 p, double r1, Plane2 q, double r2) {
  const double d = std::abs(q - p);
  if (!(d > 1e-6) || !(r1 > 0) || !(r2 > 0)) return std::nullopt;
  const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
  double h2 = r1 * r1 - a * a;
  if (h2 < 0) {
    if (h2 < -0.0025 * r1 * r1) return std::nullopt;
    h2 = 0;
  }
  const Plane2 along = (q - p) / d;
  const Plane2 m = p + a * along;
  const Plane2 across = along * Plane2(0, 1) * std::sqrt(h2);
  return std::array<Plane2, 2>{m + across, m - across};
}

// The eigenvector of the smallest eigenvalue of a symmetric 4 x 4 matrix, and
// the eigenvalues in ascending order (cyclic Jacobi rotations).
struct Eigen4 {
  std::array<double, 4> values{};
  std::array<double, 4> smallest{};
};
Eigen4 SmallestEigen(std::array<std::array<double, 4>, 4> a) {
  std::array<std::array<double, 4>, 4> v{};
  for (size_t i = 0; i < 4; ++i) v[i][i] = 1;
  for (int sweep = 0; sweep < 60; ++sweep) {
    double off = 0;
    for (size_t p = 0; p < 4; ++p) {
      for (size_t q = p + 1; q < 4; ++q) off += a[p][q] * a[p][q];
    }
    if (off < 1e-30) break;
    for (size_t p = 0; p < 4; ++p) {
      for (size_t q = p + 1; q < 4; ++q) {
        if (a[p][q] == 0) continue;
        const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (size_t k = 0; k < 4; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (size_t k = 0; k < 4; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (size_t k = 0; k < 4; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
  std::array<size_t, 4> order = {0, 1, 2, 3};
  std::sort(order.begin(), order.end(), [&](size_t i, size_t j) { return a[i][i] < a[j][j]; });
  Eigen4 e;
  for (size_t k = 0; k < 4; ++k) e.values[k] = a[order[k]][order[k]];
  for (size_t k = 0; k < 4; ++k) e.smallest[k] = v[k][order[0]];
  return e;
}

// A station of unknown position and orientation that reads `readings` to the
// points `targets` (three or more): the point whose azimuths to them less the
// readings agree. Each target gives Im[(w - s) e^(-i r) q] = 0 with q the
// turn of the unknown orientation, linear in q and t = s q: the null vector
// of those equations. None on the circle through three targets (no single
// point), or where a target would lie behind its reading.
std::optional<Plane2> Resect(const std::vector<Plane2>& targets, const std::vector<double>& readings) {
  Plane2 centre{};
  for (const Plane2& w : targets) centre += w;
  centre /= static_cast<double>(targets.size());
  double scale = 1;
  for (const Plane2& w : targets) scale = std::max(scale, std::abs(w - centre));
  std::array<std::array<double, 4>, 4> normal{};
  for (size_t k = 0; k < targets.size(); ++k) {
    const Plane2 b = std::polar(1.0, -readings[k]);
    const Plane2 a = (targets[k] - centre) / scale * b;
    const std::array<double, 4> row = {a.imag(), a.real(), -b.imag(), -b.real()};
    for (size_t i = 0; i < 4; ++i) {
      for (size_t j = 0; j < 4; ++j) normal[i][j] += row[i] * row[j];
    }
  }
  const Eigen4 e = SmallestEigen(normal);
  if (!(e.values[1] > 1e-6 * e.values[3])) return std::nullopt;
  const Plane2 q(e.smallest[0], e.smallest[1]);
  const Plane2 t(e.smallest[2], e.smallest[3]);
  if (!(std::abs(q) > 1e-9)) return std::nullopt;
  const Plane2 s = centre + scale * (t / q);
  int ahead = 0, behind = 0;
  for (size_t k = 0; k < targets.size(); ++k) {
    const double rho = ((targets[k] - s) * std::polar(1.0, -readings[k]) * q).real();
    (rho > 0 ? ahead : behind) += 1;
  }
  if (ahead > 0 && behind > 0) return std::nullopt;
  return s;
}

class Placer final : public placement::Geometry {
 public:
  Placer(const Network& network, geodesy::Datum datum, const SurveyTables& tables)
      : network_(network), datum_(datum), tables_(tables) {
    positions_.assign(network.stations.size(), geodesy::Cartesian{});
    orientations_.assign(network.sets.size(), 0.0);
    placed_.assign(network.stations.size(), false);
    heights_with_.resize(network.stations.size());
    for (const Conventional& c : network.conventional) {
      Collect(c);
      if (std::holds_alternative<ZenithAngle>(c) || std::holds_alternative<HeightDifference>(c)) {
        const Sight& sight = SightOf(c);
        heights_with_[At(sight.from)].push_back(sight.to);
        heights_with_[At(sight.to)].push_back(sight.from);
      }
    }
  }

  const std::vector<geodesy::Cartesian>& positions() const { return positions_; }
  const std::vector<double>& orientations() const { return orientations_; }

  bool Place(const Attempt& a) override {
    const bool placed = Compute(a);
    if (placed) placed_[At(a.station)] = true;
    return placed;
  }

  void Orient(int set, const std::vector<size_t>& directions) override {
    double sum_sin = 0, sum_cos = 0;
    for (const size_t k : directions) {
      const Sight& s = SightOf(Source(k));
      const double o = AzimuthBetween(s.from, s.hi, s.to, s.ht) - s.observed;
      sum_sin += std::sin(o);
      sum_cos += std::cos(o);
    }
    orientations_[static_cast<size_t>(set)] = FullCircle(std::atan2(sum_sin, sum_cos));
  }

  bool OrientToward(int set, size_t sighting, size_t control) override {
    const Sight& s = SightOf(Source(sighting));
    const ControlPoint& c = network_.control[control];
    const double azimuth = netadj::AzimuthBetween(positions_[At(s.from)], s.hi, {c.cx, c.cy, c.cz}, s.ht, datum_);
    orientations_[static_cast<size_t>(set)] = FullCircle(azimuth - s.observed);
    return true;
  }

  bool Raise(int station, int from) override {
    const std::optional<double> height = HeightFrom(from, station);
    if (!height) return false;
    SetHeight(station, *height);
    return true;
  }

 private:
  bool Compute(const Attempt& a) {
    switch (a.rule) {
      case Rule::kControl:
      case Rule::kLooseControl: {
        const ControlPoint& c = network_.control[a.item];
        positions_[At(a.station)] = {c.cx, c.cy, c.cz};
        return true;
      }
      case Rule::kVector: {
        const Vector& v = network_.vectors[a.item];
        const geodesy::Cartesian known = positions_[At(a.from)];
        const double sign = v.from == a.from ? 1.0 : -1.0;
        positions_[At(a.station)] = {known.x + sign * v.dx, known.y + sign * v.dy, known.z + sign * v.dz};
        return true;
      }
      case Rule::kPolar:
        return PlacePolar(a);
      case Rule::kDistanceResection:
      case Rule::kFreeStation:
      case Rule::kResection:
      case Rule::kIntersection:
      case Rule::kTrilateration:
        return PlaceByFigure(a);
      case Rule::kNone:
        break;
    }
    return false;
  }

  // A figure is solved twice: first with the slope distances that lack a
  // zenith angle taken for horizontal lengths, then, once a zenith angle or
  // a leveled difference gives the station a height, with those lengths cut
  // by the difference in height.
  bool PlaceByFigure(const Attempt& a) {
    height_hint_.reset();
    if (!SolveFigure(a)) return false;
    for (const int other : heights_with_[At(a.station)]) {
      if (other == a.station || !placed_[At(other)]) continue;
      if (const std::optional<double> height = HeightFrom(other, a.station)) {
        height_hint_ = height;
        SetHeight(a.station, *height);
        const geodesy::Cartesian first = positions_[At(a.station)];
        if (!SolveFigure(a)) positions_[At(a.station)] = first;
        break;
      }
    }
    height_hint_.reset();
    return true;
  }

  bool SolveFigure(const Attempt& a) {
    switch (a.rule) {
      case Rule::kDistanceResection:
        return PlaceByDistances(a);
      case Rule::kFreeStation:
        return PlaceFreeStation(a);
      case Rule::kResection:
        return PlaceByResection(a);
      case Rule::kIntersection:
        return PlaceByIntersection(a);
      case Rule::kTrilateration:
        return PlaceByTrilateration(a);
      default:
        return false;
    }
  }

  void SetHeight(int station, double height) {
    const geodesy::Cartesian& p = positions_[At(station)];
    const geodesy::Geodetic at = geodesy::CartesianToGeodetic(p.x, p.y, p.z, datum_);
    positions_[At(station)] = geodesy::GeodeticToCartesian(at.latitude, at.longitude, height, datum_);
  }

  static size_t At(int station) { return static_cast<size_t>(station); }
  const Conventional& Source(size_t sighting) const {
    return network_.conventional[tables_.sighting_source[sighting]];
  }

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
        facts.zenith_hi = s.hi;
        facts.zenith_ht = s.ht;
      }
    } else if (const auto* level = std::get_if<HeightDifference>(&c)) {
      LineFacts& facts = lines_[Key(s.from, s.to)];
      if (!facts.rise) {
        facts.rise = s.observed;
        facts.geoid_rise = level->geoid_rise;
      }
    }
  }

  const LineFacts* Facts(int from, int to) const {
    const auto found = lines_.find(Key(from, to));
    return found == lines_.end() ? nullptr : &found->second;
  }

  // The slope distance and observed zenith angle of the line from `from` to
  // `to`, with the heights of instrument and target they belong to: its own,
  // or those of the line the other way round.
  struct Shot {
    double slope = 0, zenith = 0, refraction = 0, hi = 0, ht = 0;
  };
  std::optional<Shot> ShotOf(int from, int to) const {
    const LineFacts* forth = Facts(from, to);
    const LineFacts* back = Facts(to, from);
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

  // The horizontal length between the station being placed (`a`) and a
  // placed one that a slope distance gives: times the sine of its zenith
  // angle, or cut by the leveled rise, or by the heights of the two marks
  // once the station has one, or (with none of these) the slope distance
  // itself.
  std::optional<double> HorizontalLength(int a, int b) const {
    if (const std::optional<Shot> shot = ShotOf(a, b)) return shot->slope * std::sin(shot->zenith);
    const LineFacts* forth = Facts(a, b);
    const LineFacts* back = Facts(b, a);
    double slope = 0, hi = 0, ht = 0;
    if (forth != nullptr && forth->slope) {
      slope = *forth->slope;
      hi = forth->slope_hi;
      ht = forth->slope_ht;
    } else if (back != nullptr && back->slope) {
      slope = *back->slope;
      hi = back->slope_ht;
      ht = back->slope_hi;
    } else {
      return std::nullopt;
    }
    if (height_hint_) {
      const geodesy::Cartesian& pb = positions_[At(b)];
      const double rise = geodesy::CartesianToGeodetic(pb.x, pb.y, pb.z, datum_).height + ht - *height_hint_ - hi;
      if (std::fabs(rise) < slope) return std::sqrt(slope * slope - rise * rise);
    }
    return slope;
  }

  double AzimuthBetween(int from, double hi, int to, double ht) const {
    return netadj::AzimuthBetween(positions_[At(from)], hi, positions_[At(to)], ht, datum_);
  }

  // Places `to` from the placed `from` along `azimuth`, when the line's
  // length and zenith angle are known.
  bool PlaceAlong(int from, int to, double azimuth) {
    const std::optional<Shot> shot = ShotOf(from, to);
    if (!shot) return false;
    positions_[At(to)] = PointOfSight(positions_[At(from)], shot->hi, FullCircle(azimuth), shot->slope, shot->zenith,
                                      shot->refraction, shot->ht, datum_);
    return true;
  }

  bool PlacePolar(const Attempt& a) {
    const Conventional& c = Source(a.item);
    const Sight& s = SightOf(c);
    if (const auto* d = std::get_if<Direction>(&c)) {
      return PlaceAlong(s.from, s.to, s.observed + orientations_[static_cast<size_t>(d->set)]);
    }
    if (const auto* angle = std::get_if<HorizontalAngle>(&c)) {
      if (a.station == s.to) {
        return PlaceAlong(s.from, s.to, AzimuthBetween(s.from, s.hi, angle->back, angle->ht_back) + s.observed);
      }
      return PlaceAlong(s.from, angle->back, AzimuthBetween(s.from, s.hi, s.to, s.ht) - s.observed);
    }
    return PlaceAlong(s.from, s.to, s.observed);
  }

  // The reading of a setup's pointing: a direction's, an angle's fore
  // target at the angle, its back target at zero.
  double ReadingOf(const Pointing& p) const { return p.back ? 0.0 : SightOf(Source(p.sighting)).observed; }

  // The azimuth, in `plane`, of a ray from its placed instrument.
  struct Ray {
    Plane2 from;
    double azimuth = 0;
  };
  Ray RayOf(const Pointing& p, const LocalPlane& plane) const {
    const Conventional& c = Source(p.sighting);
    const Sight& s = SightOf(c);
    double azimuth = s.observed;
    if (const auto* d = std::get_if<Direction>(&c)) {
      azimuth += orientations_[static_cast<size_t>(d->set)];
    } else if (const auto* angle = std::get_if<HorizontalAngle>(&c)) {
      azimuth = p.back ? AzimuthBetween(s.from, s.hi, s.to, s.ht) - s.observed
                       : AzimuthBetween(s.from, s.hi, angle->back, angle->ht_back) + s.observed;
    }
    const geodesy::Cartesian& at = positions_[At(s.from)];
    return {plane.At(at), azimuth + plane.TurnAt(at)};
  }

  void PlaceAt(int station, const LocalPlane& plane, Plane2 w) {
    positions_[At(station)] = plane.Point(w, plane.OriginHeight());
  }

  // Two of its setup's targets with slope distances: the circles about them,
  // the crossing on the side that the angle between them reads.
  bool PlaceByDistances(const Attempt& a) {
    for (size_t i = 0; i < a.setup.size(); ++i) {
      for (size_t j = i + 1; j < a.setup.size(); ++j) {
        const Pointing& p = a.setup[i];
        const Pointing& q = a.setup[j];
        const std::optional<double> dp = HorizontalLength(a.station, p.target);
        const std::optional<double> dq = HorizontalLength(a.station, q.target);
        if (!dp || !dq) continue;
        const LocalPlane plane(positions_[At(p.target)], datum_);
        const Plane2 wp = plane.At(positions_[At(p.target)]), wq = plane.At(positions_[At(q.target)]);
        const auto crossings = CircleCrossings(wp, *dp, wq, *dq);
        if (!crossings) continue;
        const double angle = ReadingOf(q) - ReadingOf(p);
        const auto misfit = [&](Plane2 s) { return std::fabs(AngleDifference(std::arg(wq - s) - std::arg(wp - s) - angle)); };
        const Plane2 s = misfit((*crossings)[0]) <= misfit((*crossings)[1]) ? (*crossings)[0] : (*crossings)[1];
        if (misfit(s) > 0.2) continue;  // readings that no crossing fits
        PlaceAt(a.station, plane, s);
        return true;
      }
    }
    return false;
  }

  // The setup's shot to a placed station P (horizontal length d) and its
  // reading to another placed target Q, the angle a between them: the
  // azimuth phi from the station to P solves |PQ| sin(arg(Q - P) - phi - a)
  // = d sin a, unique where d is shorter than PQ.
  bool PlaceFreeStation(const Attempt& a) {
    for (const Pointing& p : a.setup) {
      if (std::find(a.ranged.begin(), a.ranged.end(), p.target) == a.ranged.end()) continue;
      const std::optional<double> d = HorizontalLength(a.station, p.target);
      if (!d) continue;
      for (const Pointing& q : a.setup) {
        if (q.target == p.target) continue;
        const LocalPlane plane(positions_[At(p.target)], datum_);
        const Plane2 wp = plane.At(positions_[At(p.target)]), wq = plane.At(positions_[At(q.target)]);
        const Plane2 c = wq - wp;
        if (!(*d < std::abs(c))) continue;
        const double angle = ReadingOf(q) - ReadingOf(p);
        const double x = *d * std::sin(angle) / std::abs(c);
        if (!(std::fabs(x) <= 1)) continue;
        const double phi = std::arg(c) - angle - std::asin(x);
        PlaceAt(a.station, plane, wp - std::polar(*d, phi));
        return true;
      }
    }
    return false;
  }

  bool PlaceByResection(const Attempt& a) {
    const LocalPlane plane(positions_[At(a.setup.front().target)], datum_);
    std::vector<Plane2> targets;
    std::vector<double> readings;
    for (const Pointing& p : a.setup) {
      targets.push_back(plane.At(positions_[At(p.target)]));
      readings.push_back(ReadingOf(p));
    }
    const std::optional<Plane2> s = Resect(targets, readings);
    if (!s) return false;
    PlaceAt(a.station, plane, *s);
    return true;
  }

  // The rays by least squares: the point nearest to all of them, in front of
  // each; none where they run too nearly parallel.
  std::optional<Plane2> Intersect(const std::vector<Ray>& rays) const {
    double nxx = 0, nxy = 0, nyy = 0, bx = 0, by = 0;
    for (const Ray& r : rays) {
      // -sin(az) north + cos(az) east = -sin(az) n0 + cos(az) e0
      const double u = -std::sin(r.azimuth), v = std::cos(r.azimuth);
      const double rhs = u * r.from.real() + v * r.from.imag();
      nxx += u * u;
      nxy += u * v;
      nyy += v * v;
      bx += u * rhs;
      by += v * rhs;
    }
    const double trace = nxx + nyy, det = nxx * nyy - nxy * nxy;
    // The smaller eigenvalue against the larger: about the square of the
    // sine of the angle the rays spread over (1 degree: 3e-4).
    const double smaller = trace / 2 - std::sqrt(std::max(0.0, trace * trace / 4 - det));
    if (!(smaller > 3e-4 * (trace - smaller))) return std::nullopt;
    const Plane2 s((nyy * bx - nxy * by) / det, (nxx * by - nxy * bx) / det);
    for (const Ray& r : rays) {
      if (((s - r.from) * std::polar(1.0, -r.azimuth)).real() < -0.001) return std::nullopt;
    }
    return s;
  }

  bool PlaceByIntersection(const Attempt& a) {
    const geodesy::Cartesian& origin = positions_[At(SightOf(Source(a.rays.front().sighting)).from)];
    const LocalPlane plane(origin, datum_);
    std::vector<Ray> rays;
    for (const Pointing& p : a.rays) rays.push_back(RayOf(p, plane));
    const std::optional<Plane2> s = Intersect(rays);
    if (!s) return false;
    PlaceAt(a.station, plane, *s);
    return true;
  }

  // Two circles of slope distances about placed stations, the pair that
  // crosses most squarely; of their two crossings the one that the other
  // distances, the rays and the station's own setup fit, when they tell the
  // two apart.
  bool PlaceByTrilateration(const Attempt& a) {
    const LocalPlane plane(positions_[At(a.ranged.front())], datum_);
    struct Circle {
      Plane2 centre;
      double radius = 0;
    };
    std::vector<Circle> circles;
    constexpr size_t kMostCircles = 8;
    for (const int t : a.ranged) {
      if (circles.size() == kMostCircles) break;
      if (const std::optional<double> d = HorizontalLength(a.station, t)) {
        circles.push_back({plane.At(positions_[At(t)]), *d});
      }
    }
    std::optional<std::array<Plane2, 2>> best;
    double squareness = -1;
    for (size_t i = 0; i < circles.size(); ++i) {
      for (size_t j = i + 1; j < circles.size(); ++j) {
        const auto crossings =
            CircleCrossings(circles[i].centre, circles[i].radius, circles[j].centre, circles[j].radius);
        if (!crossings) continue;
        const double half = std::abs((*crossings)[0] - (*crossings)[1]) / 2;
        const double square = half / std::min(circles[i].radius, circles[j].radius);
        if (square > squareness) {
          squareness = square;
          best = crossings;
        }
      }
    }
    if (!best) return false;
    std::vector<Ray> rays;
    for (const Pointing& p : a.rays) rays.push_back(RayOf(p, plane));
    // How far each crossing is from what the rest of the survey says, metres.
    const auto misfit = [&](Plane2 s) {
      double sum = 0;
      for (const Circle& c : circles) sum += std::fabs(std::abs(s - c.centre) - c.radius);
      for (const Ray& r : rays) {
        const Plane2 along = (s - r.from) * std::polar(1.0, -r.azimuth);
        sum += along.real() < 0 ? std::abs(along) : std::fabs(along.imag());
      }
      for (size_t i = 0; i < a.setup.size(); ++i) {
        for (size_t j = i + 1; j < a.setup.size(); ++j) {
          const Plane2 wi = plane.At(positions_[At(a.setup[i].target)]);
          const Plane2 wj = plane.At(positions_[At(a.setup[j].target)]);
          const double angle = ReadingOf(a.setup[j]) - ReadingOf(a.setup[i]);
          const double off = AngleDifference(std::arg(wj - s) - std::arg(wi - s) - angle);
          sum += std::fabs(off) * std::min(std::abs(wi - s), std::abs(wj - s));
        }
      }
      return sum;
    };
    const Plane2 one = (*best)[0], other = (*best)[1];
    const double m1 = misfit(one), m2 = misfit(other);
    Plane2 s = one;
    if (std::abs(one - other) > 0.01) {
      // The mirror is resolved only when one crossing fits clearly better.
      if (!(std::min(m1, m2) < 0.5 * std::max(m1, m2))) return false;
      s = m1 <= m2 ? one : other;
    }
    PlaceAt(a.station, plane, s);
    return true;
  }

  // The height of `to` from `from`, whose height is known: a zenith angle
  // (observed at either end, with its slope distance or the horizontal
  // length of the placed marks), or a leveled difference.
  std::optional<double> HeightFrom(int from, int to) const {
    const geodesy::Cartesian& pf = positions_[At(from)];
    const geodesy::Cartesian& pt = positions_[At(to)];
    const auto height_of = [&](const geodesy::Cartesian& p) {
      return geodesy::CartesianToGeodetic(p.x, p.y, p.z, datum_).height;
    };
    const LineFacts* forth = Facts(from, to);
    const LineFacts* back = Facts(to, from);
    // The mark a zenith angle observed at `at` towards `target` reaches from
    // `at`'s position.
    const auto sighted = [&](int at, int target, const LineFacts& own, const LineFacts* other) -> std::optional<geodesy::Cartesian> {
      double slope = 0;
      if (own.slope) {
        slope = *own.slope;
      } else if (other != nullptr && other->slope) {
        slope = *other->slope;
      } else {
        const LocalPlane plane(positions_[At(at)], datum_);
        slope = std::abs(plane.At(positions_[At(target)])) / std::sin(*own.zenith);
      }
      if (!(std::sin(*own.zenith) > 0.01) || !(slope > 0)) return std::nullopt;
      const double azimuth = AzimuthBetween(at, own.zenith_hi, target, own.zenith_ht);
      return PointOfSight(positions_[At(at)], own.zenith_hi, azimuth, slope, *own.zenith, own.refraction,
                          own.zenith_ht, datum_);
    };
    if (forth != nullptr && forth->zenith) {
      if (const auto p = sighted(from, to, *forth, back)) return height_of(*p);
    }
    if (back != nullptr && back->zenith) {
      // Observed from the station being raised: it moves by what the mark
      // it sighted misses.
      if (const auto p = sighted(to, from, *back, forth)) return height_of(pt) + height_of(pf) - height_of(*p);
    }
    if (forth != nullptr && forth->rise) return height_of(pf) + *forth->rise + forth->geoid_rise;
    if (back != nullptr && back->rise) return height_of(pf) - *back->rise - back->geoid_rise;
    return std::nullopt;
  }

  const Network& network_;
  geodesy::Datum datum_;
  const SurveyTables& tables_;
  std::vector<geodesy::Cartesian> positions_;
  std::vector<double> orientations_;
  std::vector<bool> placed_;                    // [station]
  std::vector<std::vector<int>> heights_with_;  // [station]: those a zenith angle or a leveled difference joins it to
  std::optional<double> height_hint_;           // of the station a figure places, on its second solution
  std::unordered_map<uint64_t, LineFacts> lines_;
};

}  // namespace

placement::Survey PlacementSurveyOf(const Network& network) { return TablesOf(network).survey; }

ApproximatePositions FindApproximatePositions(const Network& network, geodesy::Datum datum) {
  const SurveyTables tables = TablesOf(network);
  Placer placer(network, datum, tables);
  ApproximatePositions result;
  result.placement = placement::Place(tables.survey, placer);
  result.positions = placer.positions();
  result.orientations = placer.orientations();
  result.unplaced = result.placement.unplaced;
  result.without_height = result.placement.without_height;
  for (const int s : result.unplaced) result.reach.push_back(placement::ReachOf(tables.survey, result.placement, s));
  return result;
}

}  // namespace korval::netadj
