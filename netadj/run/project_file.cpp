#include "netadj/run/project_file.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/project_records.hpp"
#include "common/stop.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/dms.hpp"
#include "geodesy/units.hpp"

namespace korval::netadj {
namespace {

// Standard deviations below a tenth of a millimetre are not believed: they are
// raised to it before they become weights (at most 1e8).
constexpr double kSmallestSigma = 0.0001;

double RaisedSigma(double sigma) { return sigma < kSmallestSigma ? kSmallestSigma : sigma; }
double WeightOf(double sigma) { return 1.0 / (sigma * sigma); }

double AngleOf(bool negative, long long degrees, long long minutes, double seconds) {
  return geodesy::SignedDmsToRadians(negative, static_cast<double>(degrees), static_cast<double>(minutes), seconds);
}

// The note on a line (by default the one just read): its number, `reason`
// and the line itself.
void NoteLine(Session& session, const RecordFile& info_vec, std::string_view reason = {}, size_t number = 0) {
  if (number == 0) number = info_vec.position();
  session.console().Say(LineNote(number, info_vec.lines()[number - 1], reason));
}

// Sets the line just read aside: named on the console, and kept in
// `set_aside` as the console names it.
void IgnoreLine(Session& session, const RecordFile& info_vec, std::string_view reason,
                std::vector<std::string>& set_aside) {
  session.console().Say("LINE IGNORED IN INPUT FILE");
  NoteLine(session, info_vec, reason);
  set_aside.push_back(LineNote(info_vec.position(), info_vec.lines()[info_vec.position() - 1], reason));
}

// Why the line just read is ignored: its unreadable field, or the reason the
// adjustment does not take the record read.
template <class Record>
std::string IgnoredReason(const RecordFile& info_vec, const Layout& layout, ReadStatus status, const Record& record) {
  if (status == ReadStatus::kOk) return korval::IgnoredReason(record);
  return UnreadableReason(layout, info_vec.lines()[info_vec.position() - 1]);
}

// Standard deviations read as they stand but doubted.
template <class Record>
void NoteLargeSigmas(Session& session, const RecordFile& info_vec, const Record& record) {
  for (const std::string& reason : LargeSigmaReasons(record)) NoteLine(session, info_vec, reason);
}

// The correlations of the vector record just read, when its columns 79-108
// hold usable ones; columns that hold anything else are named and the vector
// is weighted without correlations.
std::optional<VectorCorrelations> CorrelationsOfLine(Session& session, const RecordFile& info_vec) {
  const CorrelationColumns columns = ReadVectorCorrelations(info_vec.lines()[info_vec.position() - 1]);
  if (!columns.refusal.empty()) NoteLine(session, info_vec, "CORRELATIONS NOT USED: " + columns.refusal);
  return columns.correlations;
}

// True when `count` entries of a table pass the program's `limit`; a run
// that takes networks of any size has no limit but the memory.
bool Beyond(const Network& network, size_t count, int limit) {
  return network.size == NetworkSize::kWithinLimits && count > static_cast<size_t>(limit);
}

// Appends a station of a name not yet known.
int AppendStation(Session& session, Network& network, const std::string& key) {
  if (Beyond(network, network.stations.size() + 1, kMaxStations)) {
    StopWith(session.console(), "MAXIMUM NUMBER OF STATIONS EXCEEDED - STOP");
  }
  Station station;
  station.name = key;
  network.stations.push_back(station);
  return static_cast<int>(network.stations.size()) - 1;
}

// A control point from its record: the position on `datum` and the weights.
ControlPoint ControlPointOf(const ControlRecord& record, int station, Datum datum) {
  const double latitude =
      AngleOf(record.south, record.latitude_degrees, record.latitude_minutes, record.latitude_seconds);
  const double longitude_east =
      AngleOf(true, record.longitude_degrees, record.longitude_minutes, record.longitude_seconds);
  const geodesy::Cartesian position = geodesy::GeodeticToCartesian(latitude, longitude_east, record.height, datum);
  ControlPoint point;
  point.station = station;
  point.cx = position.x;
  point.cy = position.y;
  point.cz = position.z;
  point.wx = WeightOf(RaisedSigma(record.latitude_sd));
  point.wy = WeightOf(RaisedSigma(record.longitude_sd));
  point.wz = WeightOf(RaisedSigma(record.height_sd));
  return point;
}

// Vector records met where control records were expected: the record before
// them probably lacks its last-control mark, or carries it but was ignored.
struct VectorsInControlSection {
  size_t count = 0;
  size_t last_control_line = 0;  // the last control record before the first of them; 0 for none
  // The last control record itself, ignored although it carries the mark (a
  // field that cannot be read, a value no survey holds), with its reason: the
  // mark is where it belongs. 0 for none.
  size_t ignored_last_control_line = 0;
  std::string ignored_reason;
};

// True when `line` is in use (blank flag) and carries a last-control mark.
bool CarriesLastControlMark(std::string_view line) {
  const std::optional<ControlMark> mark = ReadControlMark(line);
  return mark && mark->flag == ' ' && mark->last_control_mark != 0;
}

// Says, once the control section has ended, that vector records were read in
// it and where the last-control mark probably belongs: on the control record
// before them, or, when that record carries it and was ignored, nowhere new:
// the record itself needs mending.
void SayMissingMark(Session& session, const RecordFile& info_vec, const VectorsInControlSection& vectors) {
  if (vectors.count == 0) return;
  Console& console = session.console();
  const std::string ran_into = "THE CONTROL SECTION RAN INTO " + std::to_string(vectors.count) +
                               (vectors.count == 1 ? " VECTOR RECORD" : " VECTOR RECORDS");
  if (vectors.ignored_last_control_line != 0) {
    console.Say(ran_into + ": ITS LAST CONTROL RECORD (1 IN COLUMN 78) WAS IGNORED");
    NoteLine(session, info_vec, "THE LAST CONTROL RECORD, IGNORED: " + vectors.ignored_reason,
             vectors.ignored_last_control_line);
    return;
  }
  console.Say(ran_into + ": THE LAST-CONTROL MARK (1 IN COLUMN 78) IS PROBABLY MISSING");
  if (vectors.last_control_line == 0) {
    console.Say("NO CONTROL RECORD COMES BEFORE THEM: INFO.VEC BEGINS WITH ITS CONTROL RECORDS");
    return;
  }
  NoteLine(session, info_vec, "THE LAST CONTROL RECORD BEFORE THEM - PUT 1 IN ITS COLUMN 78", vectors.last_control_line);
}

void ReadControlSection(Session& session, RecordFile& info_vec, Datum datum, Network& network,
                        std::vector<std::string>& set_aside) {
  ControlRecord record;
  // The line of each control station's record: a second record of one name
  // would make two stations of that name.
  std::unordered_map<std::string, size_t> lines_of;
  VectorsInControlSection vectors;
  size_t last_control_line = 0;
  // An ignored record with the mark since the last control record taken.
  size_t ignored_marked_line = 0;
  std::string ignored_marked_reason;
  for (;;) {
    if (Beyond(network, network.control.size() + 1, kMaxControlPoints)) {
      StopWith(session.console(), "MAXIMUM NUMBER OF CONTROL POINTS EXCEEDED - STOP");
    }
    const ReadStatus status = kControlLayout.Read(info_vec, record);
    if (status == ReadStatus::kEndOfFile) {
      const std::vector<std::string>& lines = info_vec.lines();
      if (std::all_of(lines.begin(), lines.end(), [](const std::string& line) { return TrimRight(line).empty(); })) {
        StopWith(session.console(), " INFO.VEC IS EMPTY: IT HOLDS NO CONTROL RECORD (ONE AT LEAST, THE LAST WITH 1 IN "
                                    "COLUMN 78) - STOP");
      }
      SayMissingMark(session, info_vec, vectors);
      StopWith(session.console(), "UNEXPECTED END TO DATA");
    }
    const ControlLine::Kind kind = status == ReadStatus::kOk ? AdjustmentKind(record) : ControlLine::kIgnored;
    if (kind == ControlLine::kIgnored) {
      const std::string& line = info_vec.lines()[info_vec.position() - 1];
      const std::string reason = IgnoredReason(info_vec, kControlRecord, status, record);
      IgnoreLine(session, info_vec, reason, set_aside);
      if (AdjustmentVectorLine(line).kind == VectorLine::kVector) {
        if (vectors.count++ == 0) {
          vectors.last_control_line = last_control_line;
          vectors.ignored_last_control_line = ignored_marked_line;
          vectors.ignored_reason = ignored_marked_reason;
        }
      } else if (vectors.count == 0 && CarriesLastControlMark(line)) {
        ignored_marked_line = info_vec.position();
        ignored_marked_reason = reason;
      }
      continue;
    }
    last_control_line = info_vec.position();
    ignored_marked_line = 0;
    const auto [first, added] = lines_of.emplace(record.name, info_vec.position());
    if (!added) {
      NoteLine(session, info_vec, {}, first->second);
      NoteLine(session, info_vec);
      StopWith(session.console(), "CONTROL STATION " + TrimRight(record.name) + " IS GIVEN TWICE - STOP");
    }
    NoteLargeSigmas(session, info_vec, record);
    // Control points are the first stations, in file order.
    Station station;
    station.name = record.name;
    network.stations.push_back(station);
    network.control.push_back(ControlPointOf(record, static_cast<int>(network.stations.size()) - 1, datum));
    network.control.back().line = static_cast<int>(info_vec.position());
    if (kind == ControlLine::kLastControl) {
      SayMissingMark(session, info_vec, vectors);
      return;
    }
  }
}

void ReadVectorSection(Session& session, RecordFile& info_vec, Network& network, std::vector<std::string>& set_aside) {
  StationIndex index;
  for (size_t k = 0; k < network.stations.size(); ++k) index.emplace(network.stations[k].name, static_cast<int>(k));
  VectorRecord record;
  for (;;) {
    const ReadStatus status = kVectorLayout.Read(info_vec, record);
    if (status == ReadStatus::kEndOfFile) return;
    switch (status == ReadStatus::kOk ? AdjustmentKind(record) : VectorLine::kIgnored) {
      case VectorLine::kIgnored:
        IgnoreLine(session, info_vec, IgnoredReason(info_vec, kVectorRecord, status, record), set_aside);
        continue;
      case VectorLine::kBlankLine:
        continue;
      case VectorLine::kEndMark:
        return;
      case VectorLine::kVector:
        break;
    }
    NoteLargeSigmas(session, info_vec, record);
    Vector vector;
    vector.correlations = CorrelationsOfLine(session, info_vec);
    vector.from = FindStation(session, network, index, record.from);
    vector.to = FindStation(session, network, index, record.to);
    vector.dx = record.dx;
    vector.dy = record.dy;
    vector.dz = record.dz;
    vector.wx = WeightOf(RaisedSigma(record.sx));
    vector.wy = WeightOf(RaisedSigma(record.sy));
    vector.wz = WeightOf(RaisedSigma(record.sz));
    vector.line = static_cast<int>(info_vec.position());
    network.vectors.push_back(vector);

    if (Beyond(network, network.vectors.size(), kMaxVectors)) {
      StopWith(session.console(), "TOO MANY OBSERVATIONS - STOP");
    }
  }
}

}  // namespace

std::vector<std::string> ReadProjectFile(Session& session, RecordFile& info_vec, Datum datum, Network& network) {
  std::vector<std::string> set_aside;
  ReadControlSection(session, info_vec, datum, network, set_aside);
  ReadVectorSection(session, info_vec, network, set_aside);
  return set_aside;
}
int FindStation(Session& session, Network& network, std::string_view name) {
  const std::string key = FormatText(name, 8);
  for (size_t k = 0; k < network.stations.size(); ++k) {
    if (network.stations[k].name == key) return static_cast<int>(k);
  }
  return AppendStation(session, network, key);
}

int FindStation(Session& session, Network& network, StationIndex& index, std::string_view name) {
  const std::string key = FormatText(name, 8);
  const auto found = index.find(key);
  if (found != index.end()) return found->second;
  const int number = AppendStation(session, network, key);
  index.emplace(key, number);
  return number;
}

}  // namespace korval::netadj
