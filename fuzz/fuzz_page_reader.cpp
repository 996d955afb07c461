// The page reader and the title and sample extraction, held to the plain
// model of the reading rules in tests/support/page_model.h. The first input byte chooses
// the settings (probe on or off, sample on or off); the rest is the page.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "support/read_both_ways.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int probe = (data[0] & 1) ? 1 : 0;
    const bool sampleText = (data[0] & 2) != 0;
    const std::string page(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string path = fuzz::ScratchFile("<page>&.htm", page);

    const test::TBothReadings read = test::ReadBothWays(path, "<page>&.htm", page, probe, sampleText);
    if (read.entry.Title != read.title || read.entry.Sample != read.sample ||
        read.entry.FileName != "<page>&.htm")
        std::abort();
    return 0;
}
