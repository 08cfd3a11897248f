// Placing names on the sheet so that no name covers another name, a station's
// symbol, or the legend and title block, and as few vector lines and error
// ellipses as can be.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "view/geometry.hpp"

namespace korval::view {

class LabelPlacer {
 public:
  // Names must lie inside `area`.
  explicit LabelPlacer(const Box& area);

  // Something no name may cover (a station symbol, another name).
  void AddObstacle(const Box& box);
  // A vector line: a name may cross it when no better place is free.
  void AddLine(const Segment& segment);
  // An error ellipse's box: a name may cover it when no better place is free.
  void AddSoftArea(const Box& box);

  // The index of the chosen place among `candidates`: of those inside the
  // area and clear of every obstacle, the one that crosses the fewest lines
  // and soft areas, the earlier one on ties. Nothing when none is clear. The
  // chosen box becomes an obstacle for the names placed after it.
  std::optional<size_t> Place(const std::vector<Box>& candidates);

  // True when `box` lies inside the area and clear of every obstacle.
  bool IsFree(const Box& box);

 private:
  // A uniform grid of cells over the area; each cell lists the items that
  // reach into it, so that a query looks at nearby items only.
  struct Grid {
    std::vector<std::vector<uint32_t>> cells;
  };

  void Insert(Grid& grid, uint32_t item, const Box& box);
  void InsertSegment(Grid& grid, uint32_t item, const Segment& segment);
  // Calls `visit` once for each item listed in the cells that `box` reaches.
  template <typename Visit>
  void ForEachNear(const Grid& grid, const Box& box, std::vector<uint32_t>& stamps, Visit visit);
  int CellColumn(double x) const;
  int CellRow(double y) const;
  int Cost(const Box& box);

  Box area_;
  int columns_ = 1;
  int rows_ = 1;
  Grid obstacle_grid_;
  Grid line_grid_;
  Grid soft_grid_;
  std::vector<Box> obstacles_;
  std::vector<Segment> lines_;
  std::vector<Box> soft_areas_;
  // Per item, the number of the query that last saw it, so that an item
  // listed in several cells counts once.
  std::vector<uint32_t> obstacle_stamps_;
  std::vector<uint32_t> line_stamps_;
  std::vector<uint32_t> soft_stamps_;
  uint32_t query_ = 0;
};

}  // namespace korval::view
