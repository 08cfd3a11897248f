// Plane geometry on the sheet: page millimetres, y growing downwards.
#pragma once

#include <algorithm>

namespace korval::view {

struct Point {
  double x = 0.0;
  double y = 0.0;
};

struct Segment {
  Point a;
  Point b;
};

// An upright rectangle.
struct Box {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;

  double width() const { return right - left; }
  double height() const { return bottom - top; }
  // True when the two share more than an edge.
  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  bool Contains(const Box& other) const {
    return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
  }
  Box Grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
};

// True when the segment has a point inside the box or on its edge.
bool Crosses(const Segment& segment, const Box& box);

}  // namespace korval::view
