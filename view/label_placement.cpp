/*
 * Places names greedily inside one area. Obstacles, vector segments and soft areas are each filed
 * in their own uniform grid of 5 mm cells. Place tries candidate boxes in order and rejects any
 * box that leaves the area or touches an obstacle. It scores the rest by how many segments and
 * soft areas they touch. The chosen box joins the obstacles, so each later call sees every name
 * placed before it. The grids are sized once in the constructor, and items reaching outside the
 * area are clamped into the edge cells.
 */
#include "view/label_placement.hpp"

#include <cmath>

namespace korval::view {
namespace {

// Cell size of the grid, mm: about a name's height, so that a query looks at
// a handful of cells.
constexpr double kCell = 5.0;

}  // namespace

// Ceiling with a floor of one cell: a 183 × 12 mm area gives 37 columns and 3 rows, and a
// zero-width area still has one column.
LabelPlacer::LabelPlacer(const Box& area) : area_(area) {
  columns_ = std::max(1, static_cast<int>(std::ceil(area.width() / kCell)));
  rows_ = std::max(1, static_cast<int>(std::ceil(area.height() / kCell)));
  const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
  obstacle_grid_.cells.resize(cells);
  line_grid_.cells.resize(cells);
  soft_grid_.cells.resize(cells);
}

int LabelPlacer::CellColumn(double x) const {
  // Clamping files any coordinate outside the area into an edge cell, so neither inserts nor
  // queries index past the grid.
  return std::clamp(static_cast<int>(std::floor((x - area_.left) / kCell)), 0, columns_ - 1);
}

int LabelPlacer::CellRow(double y) const {
  return std::clamp(static_cast<int>(std::floor((y - area_.top) / kCell)), 0, rows_ - 1);
}

void LabelPlacer::Insert(Grid& grid, uint32_t item, const Box& box) {
  for (int row = CellRow(box.top); row <= CellRow(box.bottom); ++row) {
    for (int column = CellColumn(box.left); column <= CellColumn(box.right); ++column) {
      grid.cells[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)].push_back(
          item);
    }
  }
}

void LabelPlacer::InsertSegment(Grid& grid, uint32_t item, const Segment& segment) {
  // Row by row: the part of the segment inside a row's band of y gives the
  // span of cells it passes in that row.
  const double y_low = std::min(segment.a.y, segment.b.y);
  const double y_high = std::max(segment.a.y, segment.b.y);
  const double dy = segment.b.y - segment.a.y;
  for (int row = CellRow(y_low); row <= CellRow(y_high); ++row) {
    double x_low = std::min(segment.a.x, segment.b.x);
    double x_high = std::max(segment.a.x, segment.b.x);
    // A horizontal segment (dy 0) lies in one row and spans its whole x range there; this branch
    // also avoids dividing by zero.
    if (dy != 0.0) {
      const double band_top = std::max(y_low, area_.top + row * kCell);
      const double band_bottom = std::min(y_high, area_.top + (row + 1) * kCell);
      // For a segment from (0, 0) to (10, 10) in an area whose corner is (0, 0), row 0 gets the
      // band y 0 to 5 and x 0 to 5. That is columns 0 and 1, because a point on a cell edge also
      // files into the next cell.
      const double xa = segment.a.x + (band_top - segment.a.y) / dy * (segment.b.x - segment.a.x);
      const double xb = segment.a.x + (band_bottom - segment.a.y) / dy * (segment.b.x - segment.a.x);
      x_low = std::min(xa, xb);
      x_high = std::max(xa, xb);
    }
    for (int column = CellColumn(x_low); column <= CellColumn(x_high); ++column) {
      grid.cells[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)].push_back(
          item);
    }
  }
}

template <typename Visit>
void LabelPlacer::ForEachNear(const Grid& grid, const Box& box, std::vector<uint32_t>& stamps, Visit visit) {
  for (int row = CellRow(box.top); row <= CellRow(box.bottom); ++row) {
    for (int column = CellColumn(box.left); column <= CellColumn(box.right); ++column) {
      for (const uint32_t item :
           grid.cells[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)]) {
        // Each query has a fresh query_ number, so an item already stamped with it was reached
        // from another cell and is skipped. Stamps start at 0 and query_ is raised before use, so
        // an item is never skipped on its first visit.
        if (stamps[item] == query_) continue;
        stamps[item] = query_;
        visit(item);
      }
    }
  }
}

void LabelPlacer::AddObstacle(const Box& box) {
  const auto item = static_cast<uint32_t>(obstacles_.size());
  obstacles_.push_back(box);
  obstacle_stamps_.push_back(0);
  Insert(obstacle_grid_, item, box);
}

void LabelPlacer::AddLine(const Segment& segment) {
  const auto item = static_cast<uint32_t>(lines_.size());
  lines_.push_back(segment);
  line_stamps_.push_back(0);
  InsertSegment(line_grid_, item, segment);
}

void LabelPlacer::AddSoftArea(const Box& box) {
  const auto item = static_cast<uint32_t>(soft_areas_.size());
  soft_areas_.push_back(box);
  soft_stamps_.push_back(0);
  Insert(soft_grid_, item, box);
}

bool LabelPlacer::IsFree(const Box& box) {
  if (!area_.Contains(box)) return false;
  // IsFree and Cost each raise query_, so a single stamp number never spans two queries.
  ++query_;
  bool free = true;
  ForEachNear(obstacle_grid_, box, obstacle_stamps_, [&](uint32_t item) {
    if (obstacles_[item].Overlaps(box)) free = false;
  });
  return free;
}

int LabelPlacer::Cost(const Box& box) {
  int cost = 0;
  ++query_;
  ForEachNear(line_grid_, box, line_stamps_, [&](uint32_t item) {
    if (Crosses(lines_[item], box)) ++cost;
  });
  ForEachNear(soft_grid_, box, soft_stamps_, [&](uint32_t item) {
    if (soft_areas_[item].Overlaps(box)) ++cost;
  });
  return cost;
}

std::optional<size_t> LabelPlacer::Place(const std::vector<Box>& candidates) {
  std::optional<size_t> best;
  int best_cost = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (!IsFree(candidates[i])) continue;
    const int cost = Cost(candidates[i]);
    // Strict < keeps the earliest candidate on ties. A cost of 0 cannot be beaten, so the search
    // stops there.
    if (!best || cost < best_cost) {
      best = i;
      best_cost = cost;
      if (cost == 0) break;
    }
  }
  // When no candidate is clear, nothing is added and the caller gets no index.
  if (best) AddObstacle(candidates[*best]);
  return best;
}

}  // namespace korval::view
