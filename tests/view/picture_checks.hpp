// Reading back what the picture shows: station markers, names, lines,
// ellipses, legend and title block, with the room each name takes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/view/xml_checker.hpp"
#include "view/geometry.hpp"

namespace korval::view::checks {

using testing::XmlElement;

// The numbers of an attribute such as points="1,2 3,4" or viewBox.
std::vector<double> Numbers(const std::string& text);

// The text of the element's <title> child ("" without one).
std::string TitleOf(const XmlElement& element);

// The page position of each station marker, by the station name in its title.
std::map<std::string, Point> MarkerPositions(const XmlElement& svg);

// The box of each station symbol.
std::vector<Box> SymbolBoxes(const XmlElement& svg);

struct Name {
  std::string text;
  std::string kind;  // class attribute
  std::string fill;
  Box box;           // the room it takes in the picture's font (monospaced: 0.61 em a character)
};

// The names of stations and flagged vectors.
std::vector<Name> Names(const XmlElement& svg);

// The box of the title block's frame.
Box TitleBlockBox(const XmlElement& svg);

// A box around everything drawn in the legend group (rects, lines, texts, symbols).
Box LegendBox(const XmlElement& svg);

// The vector lines, each with its end points.
std::vector<const XmlElement*> VectorLines(const XmlElement& svg);

// The texts of every <text> element below `element`, joined by "|".
std::string AllText(const XmlElement& element);

// The svg document of a file, checked to be well-formed with an <svg> root.
std::unique_ptr<XmlElement> ParsePicture(const std::string& document);

}  // namespace korval::view::checks
