/*
 * Draws the network and the adjustment's facts as an SVG document on the sheet that PageFit
 * chooses, returned as a list of text lines. Drawing first places each station on the page, then
 * spreads the lines and sights of one pair of stations side by side. It then emits layers in a
 * fixed order, ellipses, sights, vectors, side shots, stations and names, so that later layers
 * paint over earlier ones. The counts these steps leave in picture_ (flagged vectors, names left
 * out) feed the legend and the title block, so DrawPanel must run last. XmlText escapes text, and
 * ShownLength counts the characters as they will show, so that monospaced metrics can size every
 * name before it is placed.
 */
#include "view/svg_picture.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "common/a_priori_errors.hpp"
#include "common/fields.hpp"
#include "view/geometry.hpp"
#include "view/label_placement.hpp"
#include "view/page_fit.hpp"

namespace korval::view {
namespace {

// One monospaced font for every text, so that the room a name takes is known
// before a browser draws it: every character advances kAdvance em, and the
// font box reaches kAscent em above the baseline and kDescent em below it
// (the largest of the fonts named).
constexpr const char* kFontFamily = "DejaVu Sans Mono, Liberation Mono, Courier New, monospace";
constexpr double kAdvance = 0.61;
constexpr double kAscent = 0.93;
constexpr double kDescent = 0.30;

// Fill and stroke colours written into the SVG attributes as they stand.
constexpr const char* kInk = "#222222";
constexpr const char* kVectorColour = "#2a5599";
constexpr const char* kFlaggedColour = "#d62728";
constexpr const char* kControlColour = "#c0392b";
constexpr const char* kEllipseColour = "#1a7f37";
constexpr const char* kSideShotColour = "#333333";
constexpr const char* kRayColour = "#777777";

// Sizes on the sheet, mm.
constexpr double kVectorStroke = 0.3;
constexpr double kFlaggedStroke = 0.55;
// The page distance between the centre lines of two neighbouring drawn lines.
constexpr double kRepeatSpacing = 0.8;  // between the lines of one pair of stations
constexpr double kSightStroke = 0.25;
constexpr double kSightSpacing = 0.6;   // between the kinds of observation of one pair, and from its vectors
constexpr double kRayStroke = 0.15;
constexpr double kSideShotRadius = 0.45;
constexpr double kSideShotFont = 2.0;
constexpr double kTriangleHalfBase = 1.9;
constexpr double kTriangleHeight = 3.3;
constexpr double kCircleRadius = 0.8;
constexpr double kControlFont = 2.6;
constexpr double kStationFont = 2.2;
constexpr double kVectorFont = 2.2;
constexpr double kLabelGap = 0.5;     // between a symbol and its name
constexpr double kLabelPad = 0.15;    // kept clear around a name
// Added to the gap for the second set of candidate places in PlacesBeside and PlacesAlong.
constexpr double kFarRing = 2.5;      // how much farther the second ring of places lies
constexpr double kLargestEllipse = 5.0;   // semi-major axis of the largest ellipse, at most
// ellipse bar: the ellipse scale bar in the legend is at most this long, mm.
constexpr double kEllipseBarRoom = 12.0;  // longest ellipse scale bar
// The map scale bar is at most this long, mm.
constexpr double kLongestScaleBar = 48.0;
constexpr double kPanelPad = 3.0;
constexpr double kLegendFont = 2.4;
// The height of one ordinary legend entry, mm.
constexpr double kLegendRow = 5.0;
constexpr double kLegendColumn = 58.0;   // width of a legend column
constexpr double kTitleBlockWidth = 66.0;
constexpr double kTitleFont = 2.4;
constexpr double kTitleRow = 4.4;
// Offset of the value column from the title block's left edge, mm.
constexpr double kTitleLabelWidth = 17.0;

// A page length with two decimals (a hundredth of a millimetre is far below
// what a printer draws); never "-0.00".
std::string Mm(double value) {
  // Example: -0.001 prints as "-0.00" and is written as "0.00".
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  const std::string written = text;
  return written == "-0.00" ? "0.00" : written;
}

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Plural(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

double TextHeight(double size) { return (kAscent + kDescent) * size; }
double TextWidth(double size, size_t characters) { return static_cast<double>(characters) * kAdvance * size; }

// The leading part of `text` that fits in `characters`, with "..." when cut.
std::string Fit(const std::string& text, size_t characters) {
  // Cuts byte by byte and measures with ShownLength, so an escaped character counts once. Example:
  // "ABCDEFGHIJ" in 6 gives "ABC...". With fewer than 3 characters the loop keeps nothing and the
  // result is "..." alone.
  if (ShownLength(text) <= characters) return text;
  std::string cut;
  for (const char c : text) {
    if (ShownLength(cut + c) + 3 > characters) break;
    cut += c;
  }
  return TrimRight(cut) + "...";
}

// Splits `text` at blanks into at most `max_lines` lines of `characters`.
std::vector<std::string> Wrap(const std::string& text, size_t characters, size_t max_lines) {
  std::vector<std::string> lines;
  std::string rest = TrimRight(text);
  // Keeps splitting while more than one line is still allowed and the rest is too long. The last
  // line always goes through Fit, so anything beyond max_lines ends in "...".
  while (!rest.empty() && lines.size() + 1 < max_lines && ShownLength(rest) > characters) {
    // Cuts at the last blank at or before position `characters`; with no blank there, or only one
    // at the start, it cuts hard at `characters`. Example: "SIGMA0 1.234, 12 DOF" in 10 characters
    // and 2 lines gives "SIGMA0" and "1.234,...".
    size_t cut = rest.rfind(' ', characters);
    if (cut == std::string::npos || cut == 0) cut = characters;
    lines.push_back(TrimRight(rest.substr(0, cut)));
    const size_t next = rest.find_first_not_of(' ', cut);
    rest = next == std::string::npos ? std::string() : rest.substr(next);
  }
  // An empty text still gives one empty line, so that each row takes at least one line of height.
  if (!rest.empty() || lines.empty()) lines.push_back(Fit(rest, characters));
  return lines;
}

// Collects the SVG document one element per line. Take moves the lines out, so it is called once,
// after the closing tag.
class Svg {
 public:
  void Add(std::string line) { lines_.push_back(std::move(line)); }

  // A text from its left edge; `text` is plain text, made safe here.
  void Text(double x, double y, double size, std::string_view text, std::string_view extra = {}) {
    Markup(x, y, size, XmlText(text), extra);
  }

  // A text whose markup is already safe (it may hold character references).
  void Markup(double x, double y, double size, const std::string& markup, std::string_view extra = {}) {
    // The y of an SVG text is its baseline, not its top.
    std::string element = "<text x=\"" + Mm(x) + "\" y=\"" + Mm(y) + "\" font-size=\"" + Mm(size) + "\"";
    if (!extra.empty()) element.append(" ").append(extra);
    Add(element + ">" + markup + "</text>");
  }

  void LineElement(const Segment& s, std::string_view extra = {}) {
    std::string element = "<line x1=\"" + Mm(s.a.x) + "\" y1=\"" + Mm(s.a.y) + "\" x2=\"" + Mm(s.b.x) + "\" y2=\"" +
                          Mm(s.b.y) + "\"";
    if (!extra.empty()) element.append(" ").append(extra);
    Add(element + "/>");
  }

  void Rect(const Box& box, std::string_view extra) {
    Add("<rect x=\"" + Mm(box.left) + "\" y=\"" + Mm(box.top) + "\" width=\"" + Mm(box.width()) + "\" height=\"" +
        Mm(box.height()) + "\" " + std::string(extra) + "/>");
  }

  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  std::vector<std::string> lines_;
};

std::string TrianglePoints(double x, double y, double half_base, double height) {
  // The triangle's centroid is the point.
  const double top = y - height * 2.0 / 3.0;
  const double base = y + height / 3.0;
  return Mm(x) + "," + Mm(top) + " " + Mm(x - half_base) + "," + Mm(base) + " " + Mm(x + half_base) + "," + Mm(base);
}

// The box around a station's symbol.
Box SymbolBox(double x, double y, bool control) {
  if (control) {
    return {x - kTriangleHalfBase, y - kTriangleHeight * 2.0 / 3.0, x + kTriangleHalfBase, y + kTriangleHeight / 3.0};
  }
  return {x - kCircleRadius, y - kCircleRadius, x + kCircleRadius, y + kCircleRadius};
}

// Side shots get their dot's box; other stations get a triangle or circle box, as DrawStations
// draws them.
Box SymbolBox(const Station& station, Point at) {
  if (station.side_shot) {
    return {at.x - kSideShotRadius, at.y - kSideShotRadius, at.x + kSideShotRadius, at.y + kSideShotRadius};
  }
  return SymbolBox(at.x, at.y, station.control);
}

// The stroke of a kind of observation: its colour and dashes, or red and
// thicker when flagged (its dashes kept, so that its kind still shows).
std::string SightStroke(const KindOrder& kind, bool flagged) {
  // The kind's dashes are kept when flagged; only the colour and width change.
  const ObservationKind& style = StyleOf(kind);
  std::string stroke = "stroke=\"" + std::string(flagged ? kFlaggedColour : style.colour) + "\" stroke-width=\"" +
                       Mm(flagged ? kFlaggedStroke : kSightStroke) + "\"";
  if (!style.dashes.empty()) stroke += " stroke-dasharray=\"" + std::string(style.dashes) + "\"";
  return stroke;
}

// The kind in a class name: "kind-dist".
std::string KindClass(const KindOrder& kind) {
  std::string name = "kind-";
  // Letters and digits are lowered, and any other byte becomes '-': "A B" gives "kind-a-b".
  for (const char c : kind.code) {
    const auto byte = static_cast<unsigned char>(c);
    name += std::isalnum(byte) ? static_cast<char>(std::tolower(byte)) : '-';
  }
  return name;
}

// Places for a name of `width` x `height` beside a symbol: right, above right,
// below right, left, above left, below left, above, below; then the same
// farther out.
std::vector<Box> PlacesBeside(const Box& symbol, double x, double y, double width, double height) {
  std::vector<Box> places;
  // Sixteen places in all: eight around the symbol, then the same eight kFarRing farther out. The
  // above and below places at the sides are measured from the point, 0.2 mm off its centre, not
  // from the symbol's edge.
  for (const double far : {0.0, kFarRing}) {
    const double right = symbol.right + kLabelGap + far;
    const double left = symbol.left - kLabelGap - far - width;
    const double middle = y - height / 2.0;
    const double above = y - 0.2 - far - height;
    const double below = y + 0.2 + far;
    for (const auto& [l, t] : std::vector<std::pair<double, double>>{
             {right, middle},
             {right, above},
             {right, below},
             {left, middle},
             {left, above},
             {left, below},
             {x - width / 2.0, symbol.top - kLabelGap - far - height},
             {x - width / 2.0, symbol.bottom + kLabelGap + far}}) {
      places.push_back({l, t, l + width, t + height});
    }
  }
  return places;
}

// Places for a name of `width` x `height` beside a line: wholly on one side
// of it, touching the line's offset at a third, half and two thirds of its
// length.
std::vector<Box> PlacesAlong(const Segment& line, double width, double height) {
  std::vector<Box> places;
  const double dx = line.b.x - line.a.x;
  const double dy = line.b.y - line.a.y;
  const double length = std::hypot(dx, dy);
  // A zero-length line gives no place at all for its name.
  if (length == 0.0) return places;
  // The unit normal to the line on the page, (-dy, dx) over the length. The loops give 12 places:
  // two gaps, three positions along the line (the middle first) and both sides.
  const Point normal{-dy / length, dx / length};
  for (const double gap : {0.6, 0.6 + kFarRing}) {
    for (const double t : {0.5, 0.35, 0.65}) {
      for (const double side : {1.0, -1.0}) {
        const double nx = normal.x * side;
        const double ny = normal.y * side;
        // The corner of the box nearest the line touches the offset point.
        const double px = line.a.x + dx * t + nx * gap;
        const double py = line.a.y + dy * t + ny * gap;
        // The box grows away from the line on whichever side the normal points, so it never
        // straddles the line.
        const double left = nx >= 0.0 ? px : px - width;
        const double top = ny >= 0.0 ? py : py - height;
        // A nearly upright or level line: centre the box along it.
        const double l = std::abs(nx) < 0.2 ? px - width / 2.0 : left;
        const double tp = std::abs(ny) < 0.2 ? py - height / 2.0 : top;
        places.push_back({l, tp, l + width, tp + height});
      }
    }
  }
  return places;
}

class Drawing {
 public:
  // bounds_ is empty for a network without stations; Fit then gets zero bounds only to choose a
  // sheet. The members are initialised in declaration order, and fit_ needs bounds_ and sheet_
  // needs fit_, so that order must stay.
  Drawing(const Network& network, const PictureFacts& facts)
      : network_(network), facts_(facts), bounds_(BoundsOf(network.stations)),
        fit_(PageFit::Fit(bounds_.value_or(Bounds{}))), sheet_(fit_.sheet()) {}

  Picture Draw() {
    const Page& page = sheet_.page;
    svg_.Add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    svg_.Add("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Mm(page.width) +
                     "mm\" height=\"" + Mm(page.height) + "mm\" viewBox=\"0 0 " + Mm(page.width) + " " +
                     Mm(page.height) + "\" font-family=\"" + kFontFamily + "\">");
    svg_.Add("<title>" + XmlText(Title()) + "</title>");
    svg_.Rect({0.0, 0.0, page.width, page.height}, "fill=\"#ffffff\"");
    svg_.Rect(sheet_.frame, "id=\"frame\" fill=\"none\" stroke=\"" + std::string(kInk) + "\" stroke-width=\"0.35\"");
    // Runs whether or not there are stations; without stations no ellipse is found and the factor
    // stays as it was.
    ChooseEllipseFactor();
    if (bounds_) {
      // The order matters: the layout steps fill at_, segments_ and sight_segments_, which the
      // drawing steps and DrawNames read, and DrawEllipses fills ellipse_boxes_ for DrawNames.
      PlaceStations();
      LayOutLines();
      LayOutSights();
      DrawEllipses();
      DrawSights();
      DrawVectors();
      DrawSideShots();
      DrawStations();
      DrawNames();
    } else {
      const Box& area = sheet_.drawing;
      const std::string note = "NO STATION OF THE JOB HAS A GRID POSITION";
      svg_.Text((area.left + area.right) / 2.0 - TextWidth(3.0, note.size()) / 2.0,
                        (area.top + area.bottom) / 2.0, 3.0, note);
    }
    // After the drawing steps, since the legend and the title rows show the counts that
    // DrawVectors and DrawNames leave in picture_.
    DrawPanel();
    svg_.Add("</svg>");
    picture_.lines = svg_.Take();
    // picture_ is moved out, so Draw is called once per Drawing.
    return std::move(picture_);
  }

 private:
  std::string Title() const {
    return facts_.project_name.empty() ? facts_.job_name : facts_.project_name + " - " + facts_.job_name;
  }

  bool Flagged(size_t line) const {
    // residuals is indexed like network_.lines; a missing entry or a null one counts as not
    // flagged. Callers that read facts_.residuals[line] check Flagged first.
    return line < facts_.residuals.size() && facts_.residuals[line] != nullptr && facts_.residuals[line]->flagged;
  }

  const StationEllipseRow* EllipseOf(size_t station) const {
    if (station >= facts_.ellipses.size()) return nullptr;
    const StationEllipseRow* ellipse = facts_.ellipses[station];
    // An ellipse is drawn only when its row gives both semi-axes and the azimuth.
    if (ellipse == nullptr || !ellipse->major95 || !ellipse->minor95 || !ellipse->azimuth) return nullptr;
    return ellipse;
  }

  // Paper millimetres per metre on the ground; 0 when the grid unit is not known.
  double MmPerMetre() const {
    // scale() is millimetres per grid unit, so dividing by metres per grid unit gives millimetres
    // per metre.
    return facts_.unit.metres_per_unit > 0.0 ? fit_.scale() / facts_.unit.metres_per_unit : 0.0;
  }

  // The round factor by which the largest ellipse grows to no more than
  // kLargestEllipse on paper; 1 when it is that large already.
  void ChooseEllipseFactor() {
    double largest = 0.0;
    bool any = false;
    for (size_t i = 0; i < network_.stations.size(); ++i) {
      if (const StationEllipseRow* ellipse = EllipseOf(i)) {
        any = true;
        largest = std::max(largest, std::abs(*ellipse->major95));
      }
    }
    // Without a drawable ellipse or a known unit, picture_.ellipse_factor is left untouched;
    // DrawEllipses and the legend draw ellipses only when it is above zero.
    if (!any || MmPerMetre() <= 0.0) return;
    const double true_size = largest * MmPerMetre();
    // ScaleBarLength rounds the room left down to 1, 2 or 5 times a power of ten, so the largest
    // ellipse ends at or below kLargestEllipse. Example: a 0.02 m semi-major axis at 0.366 mm per
    // metre is 0.00732 mm; 5 / 0.00732 is about 683, so the factor is 500. A true size of 5 mm or
    // more keeps a factor of 1.
    picture_.ellipse_factor = true_size > 0.0 && true_size < kLargestEllipse
                                  ? std::max(1.0, ScaleBarLength(kLargestEllipse / true_size))
                                  : 1.0;
  }

  void PlaceStations() {
    for (const Station& station : network_.stations) {
      at_.push_back({fit_.PageX(station.x), fit_.PageY(station.y)});
    }
  }

  // The drawn segment of every line: the lines of one pair of stations lie
  // side by side, kRepeatSpacing apart, centred on the line between them.
  void LayOutLines() {
    std::map<std::pair<size_t, size_t>, std::vector<size_t>> by_pair;
    for (size_t i = 0; i < network_.lines.size(); ++i) {
      const Line& line = network_.lines[i];
      // Lines are grouped by the unordered pair of station indices, so vectors measured in either
      // direction share one bundle.
      by_pair[{std::min(line.from, line.to), std::max(line.from, line.to)}].push_back(i);
    }
    segments_.resize(network_.lines.size());
    repeated_.assign(network_.lines.size(), false);
    for (const auto& [pair, lines] : by_pair) {
      const Point a = at_[pair.first];
      const Point b = at_[pair.second];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      // The normal follows the pair's lower index to its higher one, not each line's own from and
      // to, so opposite vectors still get distinct offsets. Coincident stations get a zero normal
      // and every line of the pair lies on the same spot.
      const Point normal = length > 0.0 ? Point{-(b.y - a.y) / length, (b.x - a.x) / length} : Point{0.0, 0.0};
      for (size_t k = 0; k < lines.size(); ++k) {
        // Offsets centred on zero: three lines of a pair get -0.8, 0 and 0.8 mm.
        const double offset = (static_cast<double>(k) - static_cast<double>(lines.size() - 1) / 2.0) * kRepeatSpacing;
        const Line& line = network_.lines[lines[k]];
        const Point from = at_[line.from];
        const Point to = at_[line.to];
        segments_[lines[k]] = {{from.x + normal.x * offset, from.y + normal.y * offset},
                               {to.x + normal.x * offset, to.y + normal.y * offset}};
        repeated_[lines[k]] = lines.size() > 1;
      }
      // Counts pairs with more than one vector; a nonzero count adds the repeated-line entry to
      // the legend.
      if (lines.size() > 1) ++repeated_pairs_;
      // LayOutSights reads this, so LayOutLines must run first.
      vectors_of_pair_[pair] = lines.size();
    }
  }

  // The drawn segment of every sight line: the kinds of one pair of stations
  // side by side, kSightSpacing apart, centred on the line between them, or
  // beside the pair's vectors when it has any.
  void LayOutSights() {
    std::map<std::pair<size_t, size_t>, std::vector<size_t>> by_pair;
    for (size_t i = 0; i < network_.sights.size(); ++i) {
      const SightLine& sight = network_.sights[i];
      by_pair[{std::min(sight.from, sight.to), std::max(sight.from, sight.to)}].push_back(i);
    }
    sight_segments_.resize(network_.sights.size());
    for (const auto& [pair, sights] : by_pair) {
      const Point a = at_[pair.first];
      const Point b = at_[pair.second];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      const Point normal = length > 0.0 ? Point{-(b.y - a.y) / length, (b.x - a.x) / length} : Point{0.0, 0.0};
      const auto vectors = vectors_of_pair_.find(pair);
      const double count = static_cast<double>(sights.size());
      // The first offset: beyond the outermost vector, or centring the kinds.
      const double first = vectors != vectors_of_pair_.end()
                               ? static_cast<double>(vectors->second - 1) / 2.0 * kRepeatSpacing + kSightSpacing
                               : -(count - 1.0) / 2.0 * kSightSpacing;
      for (size_t k = 0; k < sights.size(); ++k) {
        const double offset = first + static_cast<double>(k) * kSightSpacing;
        const SightLine& sight = network_.sights[sights[k]];
        const Point from = at_[sight.from];
        const Point to = at_[sight.to];
        sight_segments_[sights[k]] = {{from.x + normal.x * offset, from.y + normal.y * offset},
                                      {to.x + normal.x * offset, to.y + normal.y * offset}};
      }
    }
  }

  void DrawEllipses() {
    // The factor is set by ChooseEllipseFactor, which runs first.
    if (picture_.ellipse_factor <= 0.0) return;
    // The ellipses are enlarged by the factor; the legend shows that factor and a bar at the same
    // enlarged scale.
    const double mm_per_metre = MmPerMetre() * picture_.ellipse_factor;
    svg_.Add(std::string("<g id=\"ellipses\" fill=\"") + kEllipseColour + "\" fill-opacity=\"0.12\" stroke=\"" +
                     kEllipseColour + "\" stroke-width=\"0.25\">");
    for (size_t i = 0; i < network_.stations.size(); ++i) {
      const StationEllipseRow* ellipse = EllipseOf(i);
      if (ellipse == nullptr) continue;
      const double convergence = i < facts_.convergence.size() ? facts_.convergence[i] : 0.0;
      // Grid azimuth = geodetic azimuth - convergence; SVG turns clockwise on the page.
      double angle = std::fmod(*ellipse->azimuth - convergence, 180.0);
      // An ellipse looks the same after a half turn, so the angle is folded into 0 to 180 degrees.
      if (angle < 0.0) angle += 180.0;
      const double rx = std::abs(*ellipse->minor95) * mm_per_metre;
      // The major axis lies along page y, which is north, before the rotation; rotate() then turns
      // it clockwise by the grid azimuth.
      const double ry = std::abs(*ellipse->major95) * mm_per_metre;
      const Point c = at_[i];
      svg_.Add("<ellipse cx=\"" + Mm(c.x) + "\" cy=\"" + Mm(c.y) + "\" rx=\"" + Mm(rx) + "\" ry=\"" + Mm(ry) +
                       "\" transform=\"rotate(" + Fixed(angle, 2) + " " + Mm(c.x) + " " + Mm(c.y) + ")\"><title>" +
                       XmlText(TrimRight(ellipse->name) + " 95 %: " + Fixed(*ellipse->major95, 4) + " x " +
                               Fixed(*ellipse->minor95, 4) + " m, azimuth " + Fixed(*ellipse->azimuth, 2)) +
                       "</title></ellipse>");
      const double theta = angle * std::acos(-1.0) / 180.0;
      const double half_x = std::hypot(ry * std::sin(theta), rx * std::cos(theta));
      // Half the width and height of the rotated ellipse, sqrt(rx^2 cos^2 + ry^2 sin^2) and its
      // mirror; at 90 degrees the half width is the major semi-axis. These boxes are handed to the
      // label placer as soft areas.
      const double half_y = std::hypot(ry * std::cos(theta), rx * std::sin(theta));
      ellipse_boxes_.push_back({c.x - half_x, c.y - half_y, c.x + half_x, c.y + half_y});
    }
    svg_.Add("</g>");
  }

  std::string SnoopingText(const ReportResidual& residual) const {
    // A residual without a snooping value shows as ">99.9".
    return residual.snooping ? Fixed(*residual.snooping, 1) : ">99.9";
  }

  void DrawVectors() {
    svg_.Add(std::string("<g id=\"vectors\" stroke=\"") + kVectorColour + "\" stroke-width=\"" +
                     Mm(kVectorStroke) + "\" stroke-linecap=\"round\">");
    // Flagged lines last, so that no other line covers them.
    for (const bool flagged : {false, true}) {
      for (size_t i = 0; i < network_.lines.size(); ++i) {
        if (Flagged(i) != flagged) continue;
        const Line& line = network_.lines[i];
        std::string name =
            TrimRight(network_.stations[line.from].name) + " - " + TrimRight(network_.stations[line.to].name);
        std::string extra;
        if (flagged) {
          // picture_.flagged is counted here and read by the legend and the title rows.
          ++picture_.flagged;
          name += ", snooping number " + SnoopingText(*facts_.residuals[i]);
          // The flagged stroke is set on the element and overrides the group's stroke and width.
          extra = std::string("class=\"flagged") + (repeated_[i] ? " repeated" : "") + "\" stroke=\"" +
                  kFlaggedColour + "\" stroke-width=\"" + Mm(kFlaggedStroke) + "\"";
        } else if (repeated_[i]) {
          extra = "class=\"repeated\"";
        }
        std::string element = "<line x1=\"" + Mm(segments_[i].a.x) + "\" y1=\"" + Mm(segments_[i].a.y) + "\" x2=\"" +
                              Mm(segments_[i].b.x) + "\" y2=\"" + Mm(segments_[i].b.y) + "\"";
        if (!extra.empty()) element += " " + extra;
        svg_.Add(element + "><title>" + XmlText(name) + "</title></line>");
      }
    }
    svg_.Add("</g>");
  }

  std::string SightName(const SightLine& sight) const {
    // The name a flagged sight line gets on the drawing; "****" stands for a |w| with no value.
    return TrimRight(network_.stations[sight.from].name) + "-" + TrimRight(network_.stations[sight.to].name) + " " +
           sight.kind.code + " " + (sight.largest_w ? Fixed(*sight.largest_w, 1) : std::string("****"));
  }

  // The conventional observations, each kind in its own colour and dashes,
  // under the vectors; the flagged ones last, so that no other covers them.
  void DrawSights() {
    if (network_.sights.empty()) return;
    svg_.Add("<g id=\"observations\" fill=\"none\" stroke-linecap=\"butt\">");
    for (const bool flagged : {false, true}) {
      for (size_t i = 0; i < network_.sights.size(); ++i) {
        const SightLine& sight = network_.sights[i];
        // A sight line counts as flagged when any of its sights is flagged.
        if ((sight.flagged > 0) != flagged) continue;
        std::string title = TrimRight(network_.stations[sight.from].name) + " - " +
                            TrimRight(network_.stations[sight.to].name) + ": " + KindName(sight.kind) + ", " +
                            Plural(sight.count, "SIGHT", "SIGHTS");
        if (flagged) {
          // Counted here, after DrawSights has chosen each line's stroke.
          ++picture_.flagged_sights;
          title += ", " + std::to_string(sight.flagged) + " FLAGGED";
          if (sight.named) title += ", |w| " + (sight.largest_w ? Fixed(*sight.largest_w, 2) : std::string("****"));
        }
        const Segment& at = sight_segments_[i];
        svg_.Add("<line x1=\"" + Mm(at.a.x) + "\" y1=\"" + Mm(at.a.y) + "\" x2=\"" + Mm(at.b.x) + "\" y2=\"" +
                 Mm(at.b.y) + "\" class=\"observation " + KindClass(sight.kind) + (flagged ? " flagged" : "") +
                 "\" " + SightStroke(sight.kind, flagged) + "><title>" + XmlText(title) + "</title></line>");
      }
    }
    svg_.Add("</g>");
  }

  // Side shots: a dot at the point and a thin ray from the setup.
  void DrawSideShots() {
    if (!network_.side_shot_rays.empty()) {
      svg_.Add("<g id=\"side-shot-rays\" stroke=\"" + std::string(kRayColour) + "\" stroke-width=\"" +
               Mm(kRayStroke) + "\">");
      for (const Line& ray : network_.side_shot_rays) svg_.LineElement({at_[ray.from], at_[ray.to]});
      svg_.Add("</g>");
    }
    bool any = false;
    for (size_t i = 0; i < network_.stations.size(); ++i) {
      if (!network_.stations[i].side_shot) continue;
      // The group is opened on the first side shot, so a network without any gets no empty group.
      if (!any) svg_.Add("<g id=\"side-shots\" fill=\"" + std::string(kSideShotColour) + "\" stroke=\"none\">");
      any = true;
      svg_.Add("<circle cx=\"" + Mm(at_[i].x) + "\" cy=\"" + Mm(at_[i].y) + "\" r=\"" + Mm(kSideShotRadius) +
               "\"><title>" + XmlText(network_.stations[i].name) + "</title></circle>");
    }
    if (any) svg_.Add("</g>");
  }

  void DrawStations() {
    svg_.Add("<g id=\"stations\" fill=\"#ffffff\" stroke=\"#333333\" stroke-width=\"0.25\">");
    for (size_t i = 0; i < network_.stations.size(); ++i) {
      // Side shots are drawn as dots in DrawSideShots, and control stations as triangles in the
      // group below.
      if (network_.stations[i].control || network_.stations[i].side_shot) continue;
      svg_.Add("<circle cx=\"" + Mm(at_[i].x) + "\" cy=\"" + Mm(at_[i].y) + "\" r=\"" + Mm(kCircleRadius) +
                       "\"><title>" + XmlText(network_.stations[i].name) + "</title></circle>");
    }
    svg_.Add("</g>");
    svg_.Add(std::string("<g id=\"control-stations\" fill=\"") + kControlColour +
                     "\" stroke=\"#000000\" stroke-width=\"0.2\">");
    for (size_t i = 0; i < network_.stations.size(); ++i) {
      if (!network_.stations[i].control) continue;
      svg_.Add("<polygon points=\"" + TrianglePoints(at_[i].x, at_[i].y, kTriangleHalfBase, kTriangleHeight) +
                       "\"><title>" + XmlText(network_.stations[i].name) + "</title></polygon>");
    }
    svg_.Add("</g>");
  }

  // Names go where they cover no other name, no symbol and nothing of the
  // panel: flagged vectors first, then control stations, then the others.
  // A name with no free place is left out and counted in the legend.
  void DrawNames() {
    // Names stay at least 0.5 mm inside the drawing area, clear of the frame and the panel.
    LabelPlacer placer(sheet_.drawing.Grown(-0.5));
    for (size_t i = 0; i < network_.stations.size(); ++i) {
      // Every symbol, including each side shot's dot, is an obstacle padded by kLabelPad.
      placer.AddObstacle(SymbolBox(network_.stations[i], at_[i]).Grown(kLabelPad));
    }
    for (const Segment& segment : segments_) placer.AddLine(segment);
    for (const Segment& segment : sight_segments_) placer.AddLine(segment);
    for (const Line& ray : network_.side_shot_rays) placer.AddLine({at_[ray.from], at_[ray.to]});
    for (const Box& box : ellipse_boxes_) placer.AddSoftArea(box);

    svg_.Add("<g id=\"labels\" fill=\"" + std::string(kInk) + "\">");
    for (size_t i = 0; i < network_.lines.size(); ++i) {
      if (!Flagged(i)) continue;
      const Line& line = network_.lines[i];
      const std::string text = TrimRight(network_.stations[line.from].name) + "-" +
                               TrimRight(network_.stations[line.to].name) + " " + SnoopingText(*facts_.residuals[i]);
      // A flagged vector's name is its two stations and its snooping number, placed beside its own
      // drawn segment.
      Name(placer, text, kVectorFont, PlacesAlong(segments_[i], TextWidth(kVectorFont, ShownLength(text)),
                                                   TextHeight(kVectorFont)),
           std::string("class=\"vector-label\" font-weight=\"bold\" fill=\"") + kFlaggedColour + "\"");
    }
    for (size_t i = 0; i < network_.sights.size(); ++i) {
      // Only sight lines that hold a flagged observation's own sight get a name.
      if (!network_.sights[i].named) continue;
      const std::string text = SightName(network_.sights[i]);
      Name(placer, text, kVectorFont, PlacesAlong(sight_segments_[i], TextWidth(kVectorFont, ShownLength(text)),
                                                   TextHeight(kVectorFont)),
           std::string("class=\"observation-label\" font-weight=\"bold\" fill=\"") + kFlaggedColour + "\"");
    }
    for (const bool control : {true, false}) {
      const double size = control ? kControlFont : kStationFont;
      for (size_t i = 0; i < network_.stations.size(); ++i) {
        // Side shots are named last, in the loop below, whatever their control flag.
        if (network_.stations[i].control != control || network_.stations[i].side_shot) continue;
        const std::string text = TrimRight(network_.stations[i].name);
        // A blank name takes no place and is not counted as left out.
        if (text.empty()) continue;
        const Box symbol = SymbolBox(at_[i].x, at_[i].y, control);
        Name(placer, text, size,
             PlacesBeside(symbol, at_[i].x, at_[i].y, TextWidth(size, ShownLength(text)), TextHeight(size)),
             control ? "class=\"station-label control\" font-weight=\"bold\"" : "class=\"station-label\"");
      }
    }
    // The side shots' names last: they give way to every other.
    for (size_t i = 0; i < network_.stations.size(); ++i) {
      const std::string text = TrimRight(network_.stations[i].name);
      if (!network_.stations[i].side_shot || text.empty()) continue;
      Name(placer, text, kSideShotFont,
           PlacesBeside(SymbolBox(network_.stations[i], at_[i]), at_[i].x, at_[i].y,
                        TextWidth(kSideShotFont, ShownLength(text)), TextHeight(kSideShotFont)),
           "class=\"station-label side-shot\"");
    }
    svg_.Add("</g>");
  }

  void Name(LabelPlacer& placer, const std::string& text, double size, std::vector<Box> places,
            const std::string& extra) {
    // Candidate boxes are padded before placing so that names keep kLabelPad apart, then shrunk
    // back to the text itself for drawing.
    for (Box& place : places) place = place.Grown(kLabelPad);
    const std::optional<size_t> chosen = placer.Place(places);
    if (!chosen) {
      ++picture_.names_left_out;
      return;
    }
    const Box box = places[*chosen].Grown(-kLabelPad);
    // The text baseline lies kAscent font sizes below the box's top: 2.046 mm for a 2.2 mm font.
    svg_.Text(box.left, box.top + kAscent * size, size, text, extra);
  }

  // --- The panel: legend and title block ---

  void DrawPanel() {
    const Box& panel = sheet_.panel;
    if (sheet_.panel_place == PanelPlace::kRight) {
      // A rule between the drawing area and the panel: upright on the right, level at the foot.
      svg_.LineElement({{panel.left, panel.top}, {panel.left, panel.bottom}},
                               "stroke=\"" + std::string(kInk) + "\" stroke-width=\"0.35\"");
    } else {
      svg_.LineElement({{panel.left, panel.top}, {panel.right, panel.top}},
                               "stroke=\"" + std::string(kInk) + "\" stroke-width=\"0.35\"");
    }
    const std::vector<std::pair<std::string, std::string>> rows = TitleRows();
    // The rows are built first because the title block's height depends on how many lines they
    // wrap to, and the legend gets the room left.
    const double title_height = TitleBlockHeight(rows);
    Box title;
    Box legend;
    if (sheet_.panel_place == PanelPlace::kRight) {
      // On the right the title block sits at the panel's foot and the legend fills the rest above
      // it; at the foot the title block is kTitleBlockWidth wide at the right and the legend takes
      // the rest to its left.
      title = {panel.left + kPanelPad, panel.bottom - kPanelPad - title_height, panel.right - kPanelPad,
               panel.bottom - kPanelPad};
      legend = {panel.left + kPanelPad, panel.top + kPanelPad, panel.right - kPanelPad, title.top - kPanelPad};
    } else {
      title = {panel.right - kPanelPad - kTitleBlockWidth, panel.top + kPanelPad, panel.right - kPanelPad,
               panel.top + kPanelPad + title_height};
      legend = {panel.left + kPanelPad, panel.top + kPanelPad, title.left - kPanelPad, panel.bottom - kPanelPad};
    }
    DrawLegend(legend);
    DrawTitleBlock(title, rows);
  }

  // The legend as entries of known height, flowed into columns of kLegendColumn.
  struct Entry {
    double height = kLegendRow;
    std::function<void(double x, double y)> draw;  // y: the entry's top
  };

  void DrawLegend(const Box& area) {
    std::vector<Entry> entries;
    const std::string ink = kInk;
    // Writes an entry's text 12 mm right of its left edge, with the baseline near the middle of a
    // kLegendRow entry; the symbols sit within those first 12 mm.
    const auto text = [this](double x, double y, const std::string& markup) {
      svg_.Markup(x + 12.0, y + kLegendRow / 2.0 + 0.33 * kLegendFont, kLegendFont, markup);
    };
    entries.push_back({6.0, [this](double x, double y) {
                         svg_.Text(x, y + 4.0, 3.0, "LEGEND", "font-weight=\"bold\"");
                       }});
    entries.push_back({kLegendRow, [&, this](double x, double y) {
                         svg_.Add(std::string("<polygon points=\"") +
                                          TrianglePoints(x + 5.0, y + 2.7, kTriangleHalfBase, kTriangleHeight) +
                                          "\" fill=\"" + kControlColour + "\" stroke=\"#000000\" stroke-width=\"0.2\"/>");
                         text(x, y, "CONTROL STATION");
                       }});
    entries.push_back({kLegendRow, [&, this](double x, double y) {
                         svg_.Add("<circle cx=\"" + Mm(x + 5.0) + "\" cy=\"" + Mm(y + 2.5) + "\" r=\"" +
                                          Mm(kCircleRadius) +
                                          "\" fill=\"#ffffff\" stroke=\"#333333\" stroke-width=\"0.25\"/>");
                         text(x, y, "OTHER STATION");
                       }});
    // A network of conventional observations alone has no vector to explain.
    const bool vectors_shown = !network_.lines.empty() || network_.sights.empty();
    if (vectors_shown) {
      entries.push_back({kLegendRow, [&, this](double x, double y) {
                           svg_.LineElement({{x + 1.0, y + 2.5}, {x + 9.0, y + 2.5}},
                                            std::string("stroke=\"") + kVectorColour + "\" stroke-width=\"" +
                                                Mm(kVectorStroke) + "\"");
                           text(x, y, "VECTOR");
                         }});
    }
    // The flagged-vector entry needs a report pass; it shows picture_.flagged, so DrawVectors must
    // have run.
    if (facts_.pass != nullptr && vectors_shown) {
      entries.push_back({kLegendRow, [&, this](double x, double y) {
                           svg_.LineElement({{x + 1.0, y + 2.5}, {x + 9.0, y + 2.5}},
                                                    std::string("stroke=\"") + kFlaggedColour + "\" stroke-width=\"" +
                                                        Mm(kFlaggedStroke) + "\"");
                           text(x, y, "FLAGGED: SNOOPING &gt;= 3.0 (" + std::to_string(picture_.flagged) + ")");
                         }});
    }
    // A line per kind of observation drawn, in the list's order.
    std::vector<KindOrder> kinds;
    for (const SightLine& sight : network_.sights) kinds.push_back(sight.kind);
    std::sort(kinds.begin(), kinds.end());
    // sort and unique leave each kind once.
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    for (const KindOrder& kind : kinds) {
      entries.push_back({kLegendRow, [&, this, kind](double x, double y) {
                           svg_.Add("<line x1=\"" + Mm(x + 1.0) + "\" y1=\"" + Mm(y + 2.5) + "\" x2=\"" + Mm(x + 9.0) +
                                    "\" y2=\"" + Mm(y + 2.5) + "\" class=\"observation " + KindClass(kind) + "\" " +
                                    SightStroke(kind, false) + "/>");
                           text(x, y, XmlText(KindName(kind)));
                         }});
    }
    if (!kinds.empty()) {
      entries.push_back({kLegendRow, [&, this](double x, double y) {
                           svg_.Add("<line x1=\"" + Mm(x + 1.0) + "\" y1=\"" + Mm(y + 2.5) + "\" x2=\"" + Mm(x + 9.0) +
                                    "\" y2=\"" + Mm(y + 2.5) + "\" " + SightStroke(KindOf("DIST"), true) + "/>");
                           text(x, y, "FLAGGED: |W| &gt; " + (facts_.critical_w ? Fixed(*facts_.critical_w, 2)
                                                                                 : std::string("LIMIT")) +
                                          " (" + std::to_string(facts_.flagged_observations) + ")");
                         }});
    }
    if (std::any_of(network_.stations.begin(), network_.stations.end(), [](const Station& s) { return s.side_shot; })) {
      entries.push_back({kLegendRow, [&, this](double x, double y) {
                           svg_.LineElement({{x + 1.0, y + 4.0}, {x + 5.0, y + 2.5}},
                                            std::string("stroke=\"") + kRayColour + "\" stroke-width=\"" +
                                                Mm(kRayStroke) + "\"");
                           svg_.Add("<circle cx=\"" + Mm(x + 5.0) + "\" cy=\"" + Mm(y + 2.5) + "\" r=\"" +
                                    Mm(kSideShotRadius) + "\" fill=\"" + kSideShotColour + "\"/>");
                           text(x, y, "SIDE SHOT: NOT ADJUSTED");
                         }});
    }
    if (repeated_pairs_ > 0) {
      entries.push_back({kLegendRow, [&, this](double x, double y) {
                           for (const double dy : {-kRepeatSpacing, 0.0, kRepeatSpacing}) {
                             svg_.LineElement({{x + 1.0, y + 2.5 + dy}, {x + 9.0, y + 2.5 + dy}},
                                                      std::string("stroke=\"") + kVectorColour + "\" stroke-width=\"" +
                                                          Mm(kVectorStroke) + "\"");
                           }
                           text(x, y, "REPEATED LINE: ONE PER VECTOR");
                         }});
    }
    if (picture_.ellipse_factor > 0.0) {
      const double mm_per_metre = MmPerMetre() * picture_.ellipse_factor;
      // The bar is the round length in metres whose enlarged length is at most kEllipseBarRoom.
      // Example: 0.366 mm per metre times a factor of 500 gives 183 mm per metre; 12 / 183 is
      // about 0.066, so the bar is 0.05 m and 9.15 mm long.
      const double bar_metres = ScaleBarLength(kEllipseBarRoom / mm_per_metre);
      entries.push_back({kLegendRow + 1.0, [&, this](double x, double y) {
                           svg_.Add("<ellipse cx=\"" + Mm(x + 5.0) + "\" cy=\"" + Mm(y + 3.0) +
                                            "\" rx=\"2.00\" ry=\"2.90\" fill=\"" + kEllipseColour +
                                            "\" fill-opacity=\"0.12\" stroke=\"" + kEllipseColour +
                                            "\" stroke-width=\"0.25\"/>");
                           svg_.Markup(x + 12.0, y + 3.0 + 0.33 * kLegendFont, kLegendFont,
                                               "95 % ERROR ELLIPSE &#215;" + PlainNumber(picture_.ellipse_factor),
                                               "id=\"ellipse-factor\"");
                         }});
      entries.push_back({8.0, [this, x_bar = bar_metres * mm_per_metre, bar_metres](double x, double y) {
                           svg_.Add("<g id=\"ellipse-scale\">");
                           svg_.Rect({x + 1.0, y + 1.5, x + 1.0 + x_bar, y + 2.7},
                                             std::string("fill=\"") + kEllipseColour + "\"");
                           svg_.Text(x + 1.0, y + 6.5, kLegendFont,
                                             PlainNumber(bar_metres) + " m AT ELLIPSE SCALE");
                           svg_.Add("</g>");
                         }});
    } else if (!facts_.ellipses.empty() && MmPerMetre() <= 0.0) {
      entries.push_back({kLegendRow, [&](double x, double y) {
                           // Moved 12 mm back so that this note starts at the entry's left edge.
                           text(x - 12.0, y, "NO ELLIPSES: GRID UNIT UNKNOWN");
                         }});
    }
    if (bounds_) {
      // Without stations there is no scale to show.
      entries.push_back({11.0, [this](double x, double y) { DrawScaleBar(x, y); }});
    }
    entries.push_back({15.0, [this](double x, double y) { DrawNorthArrow(x, y); }});
    if (picture_.names_left_out > 0) {
      entries.push_back({kLegendRow, [&](double x, double y) {
                           svg_.Text(x, y + kLegendRow / 2.0 + 0.33 * kLegendFont, kLegendFont,
                                             Plural(picture_.names_left_out, "NAME", "NAMES") +
                                                 " LEFT OUT: NO ROOM",
                                             "id=\"names-left-out\"");
                         }});
    }

    svg_.Add("<g id=\"legend\" fill=\"" + ink + "\">");
    double x = area.left;
    double y = area.top;
    for (const Entry& entry : entries) {
      // A new column starts only when the entry would pass the bottom, the column already has an
      // entry and a second column's width still fits. The right panel's 66 mm legend is narrower
      // than two columns, so it stays one column there; the foot panel's 206 mm takes up to three.
      if (y + entry.height > area.bottom && y > area.top && x + 2.0 * kLegendColumn <= area.right + 1e-9) {
        x += kLegendColumn;
        y = area.top;
      }
      entry.draw(x, y);
      y += entry.height;
    }
    svg_.Add("</g>");
  }

  void DrawScaleBar(double x, double y) {
    const double scale = fit_.scale();
    // The bar is the round grid length that is at most kLongestScaleBar on paper. Example: 0.366
    // mm per grid unit gives 48 / 0.366, about 131, so 100 units and a 36.6 mm bar, half black and
    // half white.
    const double length = ScaleBarLength(kLongestScaleBar / scale);
    const double bar = length * scale;
    const double top = y + 1.5;
    svg_.Add("<g id=\"scale-bar\">");
    svg_.Rect({x + 1.0, top, x + 1.0 + bar / 2.0, top + 1.5},
                      "fill=\"#000000\" stroke=\"#000000\" stroke-width=\"0.2\"");
    svg_.Rect({x + 1.0 + bar / 2.0, top, x + 1.0 + bar, top + 1.5},
                      "fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"0.2\"");
    const double text_y = top + 5.5;
    svg_.Text(x + 1.0, text_y, kLegendFont, "0");
    const std::string half = PlainNumber(length / 2.0);
    svg_.Text(x + 1.0 + bar / 2.0 - TextWidth(kLegendFont, half.size()) / 2.0, text_y, kLegendFont, half);
    const std::string full = PlainNumber(length) + " " + facts_.unit.name;
    // The full length's text starts half a character before the bar's end, so its first digit
    // stands over the end.
    svg_.Text(x + 1.0 + bar - TextWidth(kLegendFont, 1) / 2.0, text_y, kLegendFont, full);
    svg_.Add("</g>");
  }

  void DrawNorthArrow(double x, double y) {
    const double cx = x + 5.0;
    const double top = y + 4.0;
    svg_.Add("<g id=\"north-arrow\">");
    // An arrowhead with a notch in its base, pointing up to page north.
    svg_.Add("<polygon points=\"" + Mm(cx) + "," + Mm(top) + " " + Mm(cx + 2.6) + "," + Mm(top + 9.0) + " " +
                     Mm(cx) + "," + Mm(top + 6.8) + " " + Mm(cx - 2.6) + "," + Mm(top + 9.0) +
                     "\" fill=\"#000000\"/>");
    svg_.Text(cx - TextWidth(3.2, 1) / 2.0, top - 0.6, 3.2, "N", "font-weight=\"bold\"");
    svg_.Text(x + 12.0, top + 5.5, kLegendFont, facts_.local_plane ? "NORTH" : "GRID NORTH");
    svg_.Add("</g>");
  }

  // --- Title block ---

  std::string ScaleText() const {
    if (!bounds_ || facts_.unit.metres_per_unit <= 0.0) return "GRID UNIT UNKNOWN";
    // Ground millimetres per paper millimetre.
    const double ratio = facts_.unit.metres_per_unit * 1000.0 / fit_.scale();
    char text[64];
    std::snprintf(text, sizeof text, "1:%.0f ON A4, %s %s", ratio, facts_.local_plane ? "PLANE" : "GRID",
                  facts_.unit.name.c_str());
    return text;
  }

  std::vector<std::pair<std::string, std::string>> TitleRows() const {
    size_t control = 0;
    size_t side_shots = 0;
    for (const Station& station : network_.stations) {
      control += station.control ? 1 : 0;
      side_shots += station.side_shot ? 1 : 0;
    }
    std::vector<std::pair<std::string, std::string>> rows;
    // The rows are label and value pairs; an empty label continues the row above it.
    rows.emplace_back("DATUM", facts_.datum ? "NAD " + std::to_string(geodesy::DatumYear(*facts_.datum)) : "NOT KNOWN");
    rows.emplace_back("ZONE", facts_.local_plane ? "NONE: LOCAL PLANE" : facts_.zone.empty() ? "NOT KNOWN" : facts_.zone);
    if (facts_.pass != nullptr) {
      const ReportPass& pass = *facts_.pass;
      rows.emplace_back("ADJUSTED", "OUT.VEC OF " + facts_.report_date);
      std::string sigma = "SIGMA0 " + (pass.sigma0_field.empty() ? std::string("?") : pass.sigma0_field);
      if (pass.dof) sigma += ", " + std::to_string(*pass.dof) + " DOF";
      rows.emplace_back("RESULT", sigma);
      if (WithoutRedundancy(pass.dof)) {
        // Without redundancy there is nothing to test, and the ellipses are
        // the a priori errors.
        rows.emplace_back("", "NO CHI-SQUARE TEST (0 DOF)");
        char errors[40];
        std::snprintf(errors, sizeof errors, "A PRIORI, 95 %% = %.4f SIGMA", kLargeSampleHorizontal95);
        rows.emplace_back("ERRORS", errors);
      } else if (pass.passes) {
        rows.emplace_back("", *pass.passes ? "CHI-SQUARE TEST PASSES" : "CHI-SQUARE TEST FAILS");
      }
    } else {
      rows.emplace_back("ADJUSTED", facts_.report_note.empty() ? "NO OUT.VEC" : facts_.report_note);
    }
    // The station count leaves out side shots, which get a row of their own.
    rows.emplace_back("NETWORK", Plural(network_.stations.size() - side_shots, "STATION", "STATIONS") + ", " +
                                     std::to_string(control) + " CONTROL");
    if (side_shots > 0) rows.emplace_back("", Plural(side_shots, "SIDE SHOT", "SIDE SHOTS") + ", NOT ADJUSTED");
    rows.emplace_back("", Plural(network_.lines.size(), "VECTOR", "VECTORS") +
                              (facts_.pass != nullptr ? ", " + std::to_string(picture_.flagged) + " FLAGGED" : ""));
    if (facts_.observations > 0) {
      rows.emplace_back("", Plural(facts_.observations, "OBSERVATION", "OBSERVATIONS") + ", " +
                                std::to_string(facts_.flagged_observations) + " FLAGGED");
    }
    rows.emplace_back("SCALE", ScaleText());
    rows.emplace_back("JOB", TrimRight(facts_.job_name) + " (LOOK), DRAWN BY VIEW");
    return rows;
  }

  size_t ValueCharacters() const {
    // Values that fit beside the label column at kTitleFont: (66 - 17 - 2) / (0.61 x 2.4) gives 32
    // characters.
    return static_cast<size_t>((kTitleBlockWidth - kTitleLabelWidth - 2.0) / (kAdvance * kTitleFont));
  }

  // Room for the project name and the network title above the first rule, mm.
  double HeaderHeight() const { return 11.0; }

  double TitleBlockHeight(const std::vector<std::pair<std::string, std::string>>& rows) const {
    double height = HeaderHeight() + 1.0;
    // Wraps every value exactly as DrawTitleBlock does, to at most two lines, so the box fits the
    // rows it holds: 12 mm plus 4.4 mm per line.
    for (const auto& row : rows) height += kTitleRow * static_cast<double>(Wrap(row.second, ValueCharacters(), 2).size());
    return height;
  }

  void DrawTitleBlock(const Box& box, const std::vector<std::pair<std::string, std::string>>& rows) {
    const std::string ink = kInk;
    svg_.Add("<g id=\"title-block\" fill=\"" + ink + "\">");
    svg_.Rect(box, "fill=\"none\" stroke=\"" + ink + "\" stroke-width=\"0.35\"");
    // The project name's font is 4 mm, so its width in characters is the box's width less 3 mm
    // over 0.61 x 4.
    const size_t header_characters = static_cast<size_t>((box.width() - 3.0) / (kAdvance * 4.0));
    const std::string project = facts_.project_name.empty() ? std::string("PROJECT") : facts_.project_name;
    svg_.Text(box.left + 1.5, box.top + 5.2, 4.0, Fit(project, header_characters),
                      "id=\"project-name\" font-weight=\"bold\"");
    svg_.Text(box.left + 1.5, box.top + 9.4, kTitleFont, facts_.title);
    double y = box.top + HeaderHeight();
    svg_.LineElement({{box.left, y}, {box.right, y}}, "stroke=\"" + ink + "\" stroke-width=\"0.25\"");
    y += 0.5;
    for (const auto& [label, value] : rows) {
      // A thin rule above each labelled row except the first, which sits under the header rule.
      if (!label.empty() && y > box.top + HeaderHeight() + 1.0) {
        svg_.LineElement({{box.left, y - 0.4}, {box.right, y - 0.4}},
                                 "stroke=\"#999999\" stroke-width=\"0.15\"");
      }
      svg_.Text(box.left + 1.5, y + kTitleRow - 1.2, kTitleFont, label, "font-weight=\"bold\"");
      for (const std::string& part : Wrap(value, ValueCharacters(), 2)) {
        svg_.Text(box.left + kTitleLabelWidth, y + kTitleRow - 1.2, kTitleFont, part);
        y += kTitleRow;
      }
    }
    svg_.Add("</g>");
  }

  const Network& network_;
  const PictureFacts& facts_;
  std::optional<Bounds> bounds_;
  PageFit fit_;
  Sheet sheet_;  // the layout of the page
  Svg svg_;
  Picture picture_;
  std::vector<Point> at_;          // page position of each station
  std::vector<Segment> segments_;  // drawn segment of each line
  std::vector<bool> repeated_;     // each line: one of several of its pair of stations
  size_t repeated_pairs_ = 0;
  std::map<std::pair<size_t, size_t>, size_t> vectors_of_pair_;  // the vectors drawn between two stations
  std::vector<Segment> sight_segments_;  // drawn segment of each sight line
  std::vector<Box> ellipse_boxes_;
};

}  // namespace

std::string XmlText(std::string_view text) {
  std::string safe;
  // Trailing blanks are dropped first, so every text written through Text loses them.
  const std::string trimmed = TrimRight(text);
  for (size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      // A well-formed UTF-8 sequence becomes a character reference.
      const int length = byte >= 0xF0 && byte < 0xF5 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 && byte < 0xE0 ? 2 : 0;
      unsigned long code = length == 4 ? byte & 0x07u : length == 3 ? byte & 0x0Fu : byte & 0x1Fu;
      bool well_formed = length > 0 && i + static_cast<size_t>(length) <= trimmed.size();
      for (int k = 1; well_formed && k < length; ++k) {
        const auto next = static_cast<unsigned char>(trimmed[i + static_cast<size_t>(k)]);
        if ((next & 0xC0u) != 0x80u) well_formed = false;
        code = (code << 6) | (next & 0x3Fu);
      }
      const unsigned long least = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
      // A character reference is written only for a sequence that runs to its end, is not
      // overlong, lies within the Unicode range and is no surrogate. Example: the bytes C3 A9 give
      // 233 and "&#233;". In a broken sequence each byte becomes its own '?'.
      if (well_formed && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
        safe += "&#" + std::to_string(code) + ";";
        i += static_cast<size_t>(length) - 1;
      } else {
        safe += '?';
      }
      continue;
    }
    switch (c) {
      case '&': safe += "&amp;"; break;
      case '<': safe += "&lt;"; break;
      case '>': safe += "&gt;"; break;
      case '"': safe += "&quot;"; break;
      case '\'': safe += "&apos;"; break;
      // Control characters and DEL become '?'.
      default: safe += (byte < 0x20 || byte == 0x7F) ? '?' : c;
    }
  }
  return safe;
}

size_t ShownLength(std::string_view text) {
  // Measured on the escaped text, so each reference or entity counts as one character: "A&B" gives
  // 3, and trailing blanks count nothing.
  const std::string safe = XmlText(text);
  size_t count = 0;
  for (size_t i = 0; i < safe.size(); ++i) {
    if (safe[i] == '&') i = safe.find(';', i);
    ++count;
  }
  return count;
}

std::string PlainNumber(double value) {
  char text[48];
  // Up to ten significant digits with no trailing zeros: 500 gives "500" and 0.05 gives "0.05".
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

Picture DrawPicture(const Network& network, const PictureFacts& facts) { return Drawing(network, facts).Draw(); }

std::vector<std::string> DrawPicture(const Network& network, std::string_view job_name, const GridUnit& unit) {
  // Only the job name and the grid unit are set, so the picture has no report: no flagged entries,
  // no ellipses and no project name in the title.
  PictureFacts facts;
  facts.job_name = job_name;
  facts.unit = unit;
  return DrawPicture(network, facts).lines;
}

}  // namespace korval::view
