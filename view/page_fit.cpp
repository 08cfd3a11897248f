/*
 * Lays out A4 sheets and fits the stations' grid bounds onto one of them. MakeSheet nests four
 * boxes: the frame inset from the paper, the drawing area and the panel that split the frame, and
 * the station area inset from the drawing area. OnSheet finds the largest scale at which the
 * bounds fit a sheet's station area and maps the centre of the bounds onto the centre of that
 * area. Fit runs OnSheet for three sheets and keeps one, and ScaleBarLength rounds a length down
 * to a round bar length.
 */
#include "view/page_fit.hpp"

#include <algorithm>
#include <cmath>

namespace korval::view {

Sheet MakeSheet(const Page& page, PanelPlace place) {
  Sheet sheet;
  sheet.page = page;
  sheet.panel_place = place;
  sheet.frame = {kFrameMargin, kFrameMargin, page.width - kFrameMargin, page.height - kFrameMargin};
  sheet.drawing = sheet.frame;
  sheet.panel = sheet.frame;
  if (place == PanelPlace::kRight) {
    sheet.drawing.right = sheet.frame.right - kSidePanelWidth;
    sheet.panel.left = sheet.drawing.right;
  } else {
    sheet.drawing.bottom = sheet.frame.bottom - kFootPanelHeight;
    sheet.panel.top = sheet.drawing.bottom;
  }
  // On landscape A4 with the panel on the right, this gives a station area from 21 to 204 mm
  // across and 17 to 193 mm down, 183 x 176 mm.
  sheet.stations = {sheet.drawing.left + kMarginX, sheet.drawing.top + kMarginY, sheet.drawing.right - kMarginX,
                    sheet.drawing.bottom - kMarginY};
  return sheet;
}

std::optional<Bounds> BoundsOf(const std::vector<Station>& stations) {
  if (stations.empty()) return std::nullopt;
  Bounds bounds{stations.front().x, stations.front().y, stations.front().x, stations.front().y};
  for (const Station& station : stations) {
    bounds.min_x = std::min(bounds.min_x, station.x);
    bounds.min_y = std::min(bounds.min_y, station.y);
    bounds.max_x = std::max(bounds.max_x, station.x);
    bounds.max_y = std::max(bounds.max_y, station.y);
  }
  return bounds;
}

PageFit PageFit::OnSheet(const Bounds& bounds, const Sheet& sheet) {
  const double extent_x = bounds.max_x - bounds.min_x;
  const double extent_y = bounds.max_y - bounds.min_y;
  const Box& area = sheet.stations;
  PageFit fit;
  fit.sheet_ = sheet;
  // An axis along which the stations do not spread puts no limit on the scale.
  fit.scale_ = std::min(area.width(), area.height()) / kSmallestExtent;
  // The starting value is the station area's shorter side per grid unit, and each spread axis can
  // only lower it. Example: a 183 x 176 mm area and bounds of 500 x 200 grid units give min(176,
  // 0.366, 0.88) = 0.366 mm per grid unit.
  if (extent_x > 0.0) fit.scale_ = std::min(fit.scale_, area.width() / extent_x);
  if (extent_y > 0.0) fit.scale_ = std::min(fit.scale_, area.height() / extent_y);
  fit.grid_x0_ = (bounds.min_x + bounds.max_x) / 2.0;
  fit.grid_y0_ = (bounds.min_y + bounds.max_y) / 2.0;
  fit.page_x0_ = (area.left + area.right) / 2.0;
  fit.page_y0_ = (area.top + area.bottom) / 2.0;
  return fit;
}

PageFit PageFit::Fit(const Bounds& bounds) {
  PageFit best = OnSheet(bounds, MakeSheet(kLandscapeA4, PanelPlace::kRight));
  // Each later sheet is compared with the best so far and replaces it only when its scale is more
  // than 2 % larger.
  for (const Sheet& sheet : {MakeSheet(kLandscapeA4, PanelPlace::kFoot), MakeSheet(kPortraitA4, PanelPlace::kFoot)}) {
    const PageFit fit = OnSheet(bounds, sheet);
    // A clearly larger scale only: a sheet of nearly the same scale keeps the first.
    if (fit.scale_ > best.scale_ * 1.02) best = fit;
  }
  return best;
}

double ScaleBarLength(double longest) {
  double power = std::pow(10.0, std::floor(std::log10(longest)));
  // log10 of a length near a power of ten may fall to either side of it.
  if (10.0 * power <= longest) power *= 10.0;
  if (power > longest) power /= 10.0;
  // Example: 730 gives power 100 and returns 500; 0.3 gives power 0.1 and returns 0.2.
  for (const double step : {5.0, 2.0, 1.0}) {
    if (step * power <= longest) return step * power;
  }
  return power;
}

}  // namespace korval::view
