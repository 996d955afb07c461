// The page reader and the title and sample extraction, held to the plain
// model of the reading rules in tests/support/page_model.h. The first input byte chooses
// the settings (probe on or off, sample on or off); the rest is the page.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/catalogue_builder.h"
#include "engine/markup_text.h"
#include "fuzz/fuzz_folder.h"
#include "support/page_model.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int probe = (data[0] & 1) ? 1 : 0;
    const bool sampleText = (data[0] & 2) != 0;
    const std::string page(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string path = fuzz::ScratchFile("<page>&.htm", page);

    TCatalogueBuilder builder;
    builder.Probe = probe;
    builder.SampleText = sampleText;
    TCatEntry entry("<page>&.htm", "", "old", 0, 0);
    builder.ReadPageInfo(path, entry);

    std::string title;
    std::string sample = "old";
    test::TPageModel(page, probe).Read(MarkupEscaped(path), sampleText, title, sample);
    if (entry.Title != title || entry.Sample != sample || entry.FileName != "<page>&.htm") std::abort();
    return 0;
}
