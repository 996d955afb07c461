// The catalogue job as the benchmarks drive it: headless, catalogue saved,
// no browser. Kept apart so that the engine benchmarks build and run before
// and without the application layer.
#pragma once

#include <string>

namespace quorvel::bench {

// Whether this build of the benchmarks includes the catalogue job.
bool JobAvailable();

// Runs the whole job once over folder (ending in "/") with a face that shows
// nothing, saving the catalogue under the settings' name and opening no
// browser. The settings and fragments come from the program folder, which
// the caller has already pointed at the corpus. Returns the catalogue's path.
std::string RunJobOnce(const std::string& folder);

}  // namespace quorvel::bench
