// Fitting the network onto an A4 sheet, north up. Page lengths are
// millimetres; the picture prints at its true scale on an A4 sheet.
//
// The sheet holds a frame; inside it, a panel for the legend and the title
// block, either along the right edge or along the foot, and the drawing area
// beside it. The sheet whose drawing area takes the network at the largest
// scale is used.
#pragma once

#include <optional>
#include <vector>

#include "view/geometry.hpp"
#include "view/network.hpp"

namespace korval::view {

struct Page {
  double width = 0.0;   // mm
  double height = 0.0;  // mm
};

inline constexpr Page kLandscapeA4{297.0, 210.0};
inline constexpr Page kPortraitA4{210.0, 297.0};

// From the paper's edge to the frame, room that every printer leaves blank.
inline constexpr double kFrameMargin = 8.0;
// The panel of the legend and the title block: its width along the right
// edge, its height along the foot.
inline constexpr double kSidePanelWidth = 72.0;
inline constexpr double kFootPanelHeight = 64.0;
// Room between the outermost stations and the edge of the drawing area, for
// the station names and the error ellipses.
inline constexpr double kMarginX = 13.0;
inline constexpr double kMarginY = 9.0;

// A network smaller than this (grid unit) in both directions is drawn as if it
// were this large, so that a single station still gets a finite scale.
inline constexpr double kSmallestExtent = 1.0;

enum class PanelPlace { kRight, kFoot };

struct Sheet {
  Page page;
  PanelPlace panel_place = PanelPlace::kRight;
  Box frame;    // the neat line
  Box drawing;  // the part of the frame beside the panel
  Box panel;    // legend and title block
  Box stations; // where the stations go: the drawing area less the margins
};

Sheet MakeSheet(const Page& page, PanelPlace place);

// The grid area that the stations cover.
struct Bounds {
  double min_x = 0.0;
  double min_y = 0.0;
  double max_x = 0.0;
  double max_y = 0.0;
};

// Nothing for a network without stations.
std::optional<Bounds> BoundsOf(const std::vector<Station>& stations);

class PageFit {
 public:
  // Of a landscape sheet with the panel on the right, a landscape sheet with
  // the panel at the foot and a portrait sheet with the panel at the foot, the
  // one that takes the bounds at the largest scale (the first of them on a
  // tie), the bounds centred in its station area.
  static PageFit Fit(const Bounds& bounds);

  const Sheet& sheet() const { return sheet_; }
  const Page& page() const { return sheet_.page; }
  // Paper millimetres per grid unit.
  double scale() const { return scale_; }
  // Page position of a grid position; page y grows downwards, so north is up.
  double PageX(double grid_x) const { return page_x0_ + (grid_x - grid_x0_) * scale_; }
  double PageY(double grid_y) const { return page_y0_ - (grid_y - grid_y0_) * scale_; }

 private:
  static PageFit OnSheet(const Bounds& bounds, const Sheet& sheet);

  Sheet sheet_;
  double scale_ = 1.0;
  double grid_x0_ = 0.0;  // grid centre of the bounds
  double grid_y0_ = 0.0;
  double page_x0_ = 0.0;  // page centre of the station area
  double page_y0_ = 0.0;
};

// The length of a scale bar: the largest 1, 2 or 5 times a power of ten that
// is not longer than `longest` (> 0).
double ScaleBarLength(double longest);

}  // namespace korval::view
