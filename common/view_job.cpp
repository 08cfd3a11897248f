/*
 * Builds a job's file name by trimming trailing blanks and appending the extension.
 */
#include "common/view_job.hpp"

#include "common/fields.hpp"

namespace korval {

std::string JobFileName(std::string_view job_name, std::string_view extension) {
  return TrimRight(job_name) + "." + std::string(extension);
}

}  // namespace korval
