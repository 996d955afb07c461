// Built when the application layer has no catalogue job yet: the job's
// figures are then reported as not measured.
#include "bench/job_runner.h"

#include <stdexcept>

namespace quorvel::bench {

bool JobAvailable() { return false; }

std::string RunJobOnce(const std::string&) {
    throw std::logic_error("the catalogue job is not part of this build");
}

}  // namespace quorvel::bench
