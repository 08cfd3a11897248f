/*
 * Tests whether a segment touches an upright box by clipping its parameter t (0 at a, 1 at b) to
 * the x slab and then the y slab of the box. The segment crosses when some t is left after both
 * slabs.
 */
#include "view/geometry.hpp"

namespace korval::view {

bool Crosses(const Segment& segment, const Box& box) {
  // Clip the segment's parameter range to each slab of the box in turn.
  double t0 = 0.0;
  double t1 = 1.0;
  const double d[2] = {segment.b.x - segment.a.x, segment.b.y - segment.a.y};
  const double start[2] = {segment.a.x, segment.a.y};
  const double low[2] = {box.left, box.top};
  const double high[2] = {box.right, box.bottom};
  for (int axis = 0; axis < 2; ++axis) {
    // A segment parallel to this axis keeps its t range and crosses only if its start lies between
    // the slab's two edges.
    if (d[axis] == 0.0) {
      if (start[axis] < low[axis] || start[axis] > high[axis]) return false;
      continue;
    }
    double enter = (low[axis] - start[axis]) / d[axis];
    double leave = (high[axis] - start[axis]) / d[axis];
    // A negative direction makes low the far edge. Example: a (0,0) to b (10,0) against left 2,
    // right 4 gives enter 0.2, leave 0.4.
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace korval::view
