/*
 * Builds and writes the plot job. PlaceControlStations pairs each control record with its grid
 * position, while WriteJob and WriteJobName overwrite their files from the start.
 */
#include "look/job_file.hpp"

namespace korval::look {

std::vector<JobStation> PlaceControlStations(const std::vector<ControlRecord>& controls,
                                             const GridPositions& listing) {
  std::vector<JobStation> stations;
  for (const ControlRecord& control : controls) {
    if (const auto position = listing.Find(control.name)) {
      stations.push_back({control.name, position->x, position->y, control.last_control_mark});
    }
  }
  return stations;
}

void WriteJob(RecordFile& job, const std::vector<JobStation>& stations, const std::vector<JobVector>& vectors) {
  job.Rewind();
  // Truncating after the rewind drops the old content, so a shorter job leaves no tail of the
  // previous one.
  job.TruncateHere();
  for (const JobStation& station : stations) {
    kJobStationRecord.Write(job, station);
  }
  for (const JobVector& vector : vectors) {
    kJobVectorRecord.Write(job, vector);
  }
  if (!vectors.empty()) {
    kJobClosingFirstRecord.Write(job);
    kJobClosingSecondRecord.Write(job);
  }
}

void WriteJobName(RecordFile& job_name_file) {
  job_name_file.Rewind();
  job_name_file.TruncateHere();
  kJobNameRecord.Write(job_name_file, kProjectJobName);
}

}  // namespace korval::look
