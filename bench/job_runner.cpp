// The catalogue job driven with a face that shows nothing, so that what is
// timed is the job's own cost around the builder: settings, writing the
// catalogue, and one call of each progress hook per page.
#include "bench/job_runner.h"

#include <stdexcept>

#include "app/catalogue_job.h"
#include "app/job_face.h"

namespace quorvel::bench {

namespace {

class THeadlessFace : public TJobFace {
public:
    void ShowFolder(const std::string&) override {}
    void SetMaximum(int) override {}
    void PageDone(const std::string&) override {}
    void Hide() override {}
    void Close() override {}
    void ProcessMessages() override {}
};

}  // namespace

bool JobAvailable() { return true; }

std::string RunJobOnce(const std::string& folder) {
    THeadlessFace face;
    // The settings of the corpus's program folder are the job's defaults:
    // the catalogue is saved and no browser is opened.
    // The path line would be mixed into what a measuring child reports.
    TCatalogueJob job(face, {"cat", folder}, kNoPathOutput);
    if (!job.RunCatalogue()) throw std::runtime_error("the job reported a cancel");
    if (!job.SaveCat || job.OpenBrowser)
        throw std::runtime_error(
            "the settings beside the corpus do not save the catalogue without a browser");
    return job.OutputFile;
}

}  // namespace quorvel::bench
