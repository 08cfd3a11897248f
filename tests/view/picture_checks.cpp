/*
 * Reads back an SVG picture, parsed into an XmlElement tree, for the view checks: station marker
 * positions and symbol boxes from the polygons of the group with id "control-stations" and the
 * circles of "stations", label names with estimated boxes, the legend's and title block's extents,
 * and the vector lines. Each reader finds its group by id. Without that group the lists come back
 * empty, while TitleBlockBox and LegendBox fail the running test and return a default or inverted
 * box. The room a text takes is estimated from x, y, font-size and character count with fixed em
 * proportions, not measured. ParsePicture checks the document and returns the tree the other
 * readers take.
 */
#include "tests/view/picture_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace korval::view::checks {

// Commas and parentheses become spaces, so "1,2" pairs and forms like "translate(5,6)" split into
// words. A word is kept only when strtod consumes all of it: "1,2 3,4" gives 1 2 3 4, while "12px"
// or "none" are dropped.
std::vector<double> Numbers(const std::string& text) {
  std::string spaced = text;
  for (char& c : spaced) c = (c == ',' || c == '(' || c == ')') ? ' ' : c;
  std::istringstream in(spaced);
  std::vector<double> numbers;
  std::string word;
  while (in >> word) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // end equal to the start means nothing was parsed, and a character left at end means trailing
    // text; either way the word is skipped.
    if (end != word.c_str() && *end == '\0') numbers.push_back(value);
  }
  return numbers;
}

// Only direct children are searched, and the first <title> wins.
std::string TitleOf(const XmlElement& element) {
  for (const auto& child : element.children) {
    if (child->name == "title") return child->text;
  }
  return "";
}

namespace {

// Averages the corners rather than the enclosed area. A trailing unpaired number is skipped by the
// loop and by the integer halving, and at() throws std::out_of_range when points is absent.
Point Centroid(const XmlElement& polygon) {
  const std::vector<double> numbers = Numbers(polygon.attributes.at("points"));
  Point sum;
  for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
    sum.x += numbers[i];
    sum.y += numbers[i + 1];
  }
  const double corners = static_cast<double>(numbers.size() / 2);
  return {sum.x / corners, sum.y / corners};
}

Box PolygonBox(const XmlElement& polygon) {
  const std::vector<double> numbers = Numbers(polygon.attributes.at("points"));
  // Starts inverted at plus and minus 1e9, so the first corner sets all four sides; top takes the
  // smallest y because SVG y grows downward.
  Box box{1e9, 1e9, -1e9, -1e9};
  for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
    box.left = std::min(box.left, numbers[i]);
    box.right = std::max(box.right, numbers[i]);
    box.top = std::min(box.top, numbers[i + 1]);
    box.bottom = std::max(box.bottom, numbers[i + 1]);
  }
  return box;
}

size_t ShownCharacters(const std::string& text) {
  // Character references were resolved to "?", so one byte is one character.
  return text.size();
}

// x is taken as the left end and y as the baseline: 0.93 em above it, 0.30 em below, 0.61 em per
// byte. For example, x 10, y 50, font-size 10 and "ABC" give left 10, top 40.7, right 28.3 and
// bottom 53.
Box TextBoxOf(const XmlElement& text) {
  const double x = text.Number("x");
  const double y = text.Number("y");
  const double size = text.Number("font-size");
  return {x, y - 0.93 * size, x + 0.61 * size * static_cast<double>(ShownCharacters(text.text)), y + 0.30 * size};
}

void Extend(Box& box, const Box& more) {
  box.left = std::min(box.left, more.left);
  box.top = std::min(box.top, more.top);
  box.right = std::max(box.right, more.right);
  box.bottom = std::max(box.bottom, more.bottom);
}

}  // namespace

// Control polygons are read first and circles second, so a circle with a polygon's title replaces
// that polygon's position. Markers without a title share the key "" and only the last one stays.
std::map<std::string, Point> MarkerPositions(const XmlElement& svg) {
  std::map<std::string, Point> positions;
  if (const XmlElement* control = svg.FindById("control-stations")) {
    for (const XmlElement* polygon : control->FindAll("polygon")) positions[TitleOf(*polygon)] = Centroid(*polygon);
  }
  if (const XmlElement* others = svg.FindById("stations")) {
    for (const XmlElement* circle : others->FindAll("circle")) {
      positions[TitleOf(*circle)] = {circle->Number("cx"), circle->Number("cy")};
    }
  }
  return positions;
}

// A circle's box is its centre plus or minus r, without stroke width. Polygons come first in the
// list, then circles.
std::vector<Box> SymbolBoxes(const XmlElement& svg) {
  std::vector<Box> boxes;
  if (const XmlElement* control = svg.FindById("control-stations")) {
    for (const XmlElement* polygon : control->FindAll("polygon")) boxes.push_back(PolygonBox(*polygon));
  }
  if (const XmlElement* others = svg.FindById("stations")) {
    for (const XmlElement* circle : others->FindAll("circle")) {
      const double r = circle->Number("r");
      boxes.push_back({circle->Number("cx") - r, circle->Number("cy") - r, circle->Number("cx") + r,
                       circle->Number("cy") + r});
    }
  }
  return boxes;
}

// A label without class or fill gets "" for it; only <text> elements under the group "labels" are
// read.
std::vector<Name> Names(const XmlElement& svg) {
  std::vector<Name> names;
  if (const XmlElement* labels = svg.FindById("labels")) {
    for (const XmlElement* text : labels->FindAll("text")) {
      const auto kind = text->attributes.find("class");
      const auto fill = text->attributes.find("fill");
      names.push_back({text->text, kind == text->attributes.end() ? "" : kind->second,
                       fill == text->attributes.end() ? "" : fill->second, TextBoxOf(*text)});
    }
  }
  return names;
}

// The first rect is taken as the frame. A missing group or rect fails the test but still returns a
// default Box, so the caller can go on.
Box TitleBlockBox(const XmlElement& svg) {
  const XmlElement* block = svg.FindById("title-block");
  EXPECT_NE(block, nullptr);
  if (block == nullptr) return {};
  const auto rects = block->FindAll("rect");
  EXPECT_FALSE(rects.empty());
  if (rects.empty()) return {};
  const XmlElement& r = *rects.front();
  return {r.Number("x"), r.Number("y"), r.Number("x") + r.Number("width"), r.Number("y") + r.Number("height")};
}

// The box starts inverted. A missing or empty legend returns it unchanged (left 1e9, right -1e9),
// and Extend lets the first shape set every side. Only text, rect, line and polygon shapes widen
// the box.
Box LegendBox(const XmlElement& svg) {
  const XmlElement* legend = svg.FindById("legend");
  EXPECT_NE(legend, nullptr);
  Box box{1e9, 1e9, -1e9, -1e9};
  if (legend == nullptr) return box;
  for (const XmlElement* text : legend->FindAll("text")) Extend(box, TextBoxOf(*text));
  for (const XmlElement* rect : legend->FindAll("rect")) {
    Extend(box, {rect->Number("x"), rect->Number("y"), rect->Number("x") + rect->Number("width"),
                 rect->Number("y") + rect->Number("height")});
  }
  for (const XmlElement* line : legend->FindAll("line")) {
    // Line ends may run either way, so min and max put them in order.
    Extend(box, {std::min(line->Number("x1"), line->Number("x2")), std::min(line->Number("y1"), line->Number("y2")),
                 std::max(line->Number("x1"), line->Number("x2")), std::max(line->Number("y1"), line->Number("y2"))});
  }
  for (const XmlElement* polygon : legend->FindAll("polygon")) Extend(box, PolygonBox(*polygon));
  return box;
}

// The pointers point into svg and stay valid while that tree lives.
std::vector<const XmlElement*> VectorLines(const XmlElement& svg) {
  const XmlElement* vectors = svg.FindById("vectors");
  return vectors == nullptr ? std::vector<const XmlElement*>{} : vectors->FindAll("line");
}

// Every text is followed by "|", the last one too, so "A" and "B" give "A|B|".
std::string AllText(const XmlElement& element) {
  std::string joined;
  for (const XmlElement* text : element.FindAll("text")) joined += text->text + "|";
  return joined;
}

// On a parse failure the test fails with the parser's message and an empty element is returned, so
// the readers above find no groups instead of receiving null.
std::unique_ptr<XmlElement> ParsePicture(const std::string& document) {
  std::string error;
  auto root = testing::ParseXml(document, error);
  EXPECT_TRUE(root.has_value()) << error;
  if (!root) return std::make_unique<XmlElement>();
  EXPECT_EQ((*root)->name, "svg");
  EXPECT_EQ((*root)->attributes["xmlns"], "http://www.w3.org/2000/svg");
  return std::move(*root);
}

}  // namespace korval::view::checks
