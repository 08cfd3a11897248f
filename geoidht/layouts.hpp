// The console lines of GEOIDHT. GEOID.OUT is written with the suite's shared
// layout (common/geoid_heights.hpp).
#pragma once

#include <string_view>

#include "common/typed_layout.hpp"

namespace korval::geoidht {

inline constexpr std::string_view kTitle = " GEOIDHT - GEOID HEIGHTS OF THE STATIONS FROM NGS GEOID GRIDS";

// ---- The stations ----

inline const LineLayout<int> kAdjustedStationsLine = {
    Fixed(" GEOID HEIGHTS FOR THE "), Integer(5), Fixed(" ADJUSTED STATIONS OF VECTOR.GEO"),
};
inline const LineLayout<int> kControlStationsLine = {
    Fixed(" NO VECTOR.GEO YET - GEOID HEIGHTS FOR THE "), Integer(5), Fixed(" CONTROL STATIONS OF INFO.VEC"),
};
inline constexpr std::string_view kNoStationFile = " NEITHER VECTOR.GEO NOR INFO.VEC FOUND";
inline constexpr std::string_view kNoStation = " VECTOR.GEO HOLDS NO STATION";

// ---- The grids ----

inline constexpr std::string_view kGridPrompt =
    " NAME THE NGS GEOID GRID FILES (.bin), ONE A LINE, THE ONE TO USE FIRST FIRST; ENTER ENDS THE LIST";
inline constexpr std::string_view kNoGridNamed = " NO GEOID GRID NAMED";
// After the grid's number and file name; then its model, or this.
inline constexpr std::string_view kModelNotKnown = "MODEL NOT KNOWN FROM THE FILE NAME";
// The indent of a grid's further lines, under its file name.
inline constexpr std::string_view kGridIndent = "         ";

// ---- The heights ----

inline const LineLayout<std::string_view> kOutsideLine = {
    Fixed(" STATION "), Text(8), Fixed(" OUTSIDE EVERY GRID - NO GEOID HEIGHT"),
};
inline const LineLayout<std::string_view, int> kNoDataLine = {
    Fixed(" STATION "), Text(8), Fixed(" NO GEOID HEIGHT - NO DATA AT A NODE AROUND IT IN GRID "), Integer(2),
};
// NETADJ takes a geoid height of 0.000 for none.
inline const LineLayout<std::string_view> kZeroHeightLine = {
    Fixed(" STATION "), Text(8), Fixed(" GEOID HEIGHT 0.000 M, WHICH NETADJ TAKES FOR NO GEOID HEIGHT"),
};
inline const LineLayout<int, int> kGridCountLine = {Integer(6), Fixed(" STATIONS FROM GRID "), Integer(2)};
inline const LineLayout<int, int> kWrittenLine = {
    Fixed(" GEOID.OUT WRITTEN:"), Integer(6), Fixed(" OF"), Integer(6),
    Fixed(" STATIONS WITH A GEOID HEIGHT, BILINEAR BETWEEN THE GRID NODES"),
};
inline constexpr std::string_view kNextStep = " FOR THEIR ELEVATIONS, RUN NETADJ WITH ITEM 7 = 2 (USE GEOID HEIGHT FILE)";
inline constexpr std::string_view kNoStationOnGrids = " NO STATION LIES ON THE GRIDS GIVEN";

// The last line of every run that writes nothing.
inline constexpr std::string_view kNotWritten = " GEOID.OUT NOT WRITTEN - THE PROJECT IS AS IT WAS";

}  // namespace korval::geoidht
