// The picture of the network as an SVG document on an A4 sheet: every vector
// as a line between its stations (flagged vectors red and named, repeated
// lines side by side), the conventional observations apart from them (one
// line per kind and pair of stations, in the kind's colour and dashes, beside
// the vectors of the pair; flagged ones red and named), control stations as
// triangles, the other stations as small circles, side shots as dots with
// their rays from the setup, each with its name where there is room, the
// stations' error ellipses exaggerated by a round factor, and a panel with
// the legend (north arrow, scale bars) and the title block.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ellipse_records.hpp"
#include "common/report_reader.hpp"
#include "view/grid_unit.hpp"
#include "view/network.hpp"

namespace korval::view {

// What the picture says beside the network itself.
struct PictureFacts {
  std::string project_name;  // the project folder's name
  // What the adjustment adjusted: "GPS NETWORK ADJUSTMENT", "TOTAL STATION
  // NETWORK ADJUSTMENT", ... (NetworkAdjustmentTitle).
  std::string title = NetworkAdjustmentTitle(true, false, false);
  std::string job_name;
  GridUnit unit;
  std::optional<geodesy::Datum> datum;
  std::string zone;          // the state plane zone's name; empty when not known
  // Drawn on a plane around the network's centre from VECTOR.GEO (no state
  // plane listing): metres, north up at the centre, no zone.
  bool local_plane = false;
  // The adjustment, when OUT.VEC belongs to the drawing: its date, its last pass.
  std::string report_date;
  const ReportPass* pass = nullptr;
  std::string report_note;   // why there are no results, when there are none
  // Per line of the network, its residual in the pass (empty without a pass).
  std::vector<const ReportResidual*> residuals;
  // Per station of the network, its error ellipse (empty without ELLIPSE.VEC).
  std::vector<const StationEllipseRow*> ellipses;
  // Per station of the network, the convergence angle in degrees (empty: 0).
  std::vector<double> convergence;
  // The conventional observations of RESIDUAL.VEC: how many, how many
  // flagged, and the limit of |w| beyond which they are.
  size_t observations = 0;
  size_t flagged_observations = 0;
  std::optional<double> critical_w;
};

struct Picture {
  std::vector<std::string> lines;  // the SVG document
  size_t names_left_out = 0;       // names for which there was no free place
  double ellipse_factor = 0.0;     // the exaggeration of the ellipses; 0 when none are drawn
  size_t flagged = 0;              // flagged vectors drawn
  size_t flagged_sights = 0;       // lines of conventional observations drawn flagged
};

Picture DrawPicture(const Network& network, const PictureFacts& facts);

// The lines of the picture of the job alone, without the adjustment's results.
std::vector<std::string> DrawPicture(const Network& network, std::string_view job_name, const GridUnit& unit);

// Text made safe for XML character data and attribute values, in ASCII:
// markup characters as entities, other characters of well-formed UTF-8 as
// character references, control characters and stray bytes as "?", trailing
// blanks removed.
std::string XmlText(std::string_view text);

// The number of characters that XmlText(text) shows.
size_t ShownLength(std::string_view text);

// A length as plainly as it can be written: 500, 2.5, 0.05.
std::string PlainNumber(double value);

}  // namespace korval::view
