// One page read by the builder and by the plain model of the reading rules,
// so that a test or a fuzz target can hold the one to the other.
#pragma once

#include <string>

#include "engine/catalogue_builder.h"
#include "engine/markup_text.h"
#include "support/page_model.h"

namespace quorvel::test {

struct TBothReadings {
    TCatEntry entry;     // as the builder filled it, from "old" for its sample
    std::string title;   // what the model gives
    std::string sample;  // what the model gives, from "old"
};

// `page` is the content of the file at `path`, whose name is `fileName`.
inline TBothReadings ReadBothWays(const std::string& path, const std::string& fileName,
                                  const std::string& page, int probe, bool sampleText) {
    TCatalogueBuilder builder;
    builder.Probe = probe;
    builder.SampleText = sampleText;
    TBothReadings readings{TCatEntry(fileName, "", "old", 0, 0), "", "old"};
    builder.ReadPageInfo(path, readings.entry);
    TPageModel(page, probe).Read(MarkupEscaped(path), sampleText, readings.title, readings.sample);
    return readings;
}

}  // namespace quorvel::test
