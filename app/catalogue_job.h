// The catalogue job: reads the settings, runs one builder over the folder
// named on the command line, writes the catalogue and, as configured, opens
// it in the browser. It reports to a face (the progress window or the
// terminal) and stops quietly when the user cancels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/job_face.h"
#include "engine/catalogue_builder.h"

namespace quorvel {

// Where a job names its catalogue: standard output, or nowhere.
inline constexpr int kStandardOutput = 1;
inline constexpr int kNoPathOutput = -1;

class TCatalogueJob {
public:
    // arguments: the command-line arguments after the program's name.
    // pathOutput: where the full path of the catalogue goes, as one line,
    // once a run has finished and left it in place, so that scripts can use
    // it whatever face the job has.
    TCatalogueJob(TJobFace& face, std::vector<std::string> arguments, int pathOutput = kStandardOutput);

    // The whole job. Returns false when the user cancelled (nothing was
    // written), true otherwise; every other failure is raised.
    bool RunCatalogue();

    // Reads the ten keys of the settings file with the job's own defaults
    // and makes a fresh builder with them.
    void LoadSettings();

    // The builder's progress events.
    void BuilderFileStart(TCatalogueBuilder& sender);
    void BuilderFileDone(TCatalogueBuilder& sender, const std::string& fileName);

    // The user asks the running build to stop after the current page; does
    // nothing while there is no builder yet.
    void Cancel();

    const std::vector<std::string>& Arguments() const { return arguments_; }

    std::unique_ptr<TCatalogueBuilder> Builder;
    // The saved catalogue's name from the settings; once the run has named
    // its file, that file's full path.
    std::string OutputFile;
    bool SampleText = false;
    bool OpenBrowser = false;
    bool Details = false;
    bool SearchSubs = false;
    int32_t Probe = 0;
    bool Pause = false;
    bool SaveCat = false;
    int32_t SortMode = 0;
    std::string SortDirection;

private:
    void WriteCatalogue(const TStringList& lines) const;
    void ReportCatalogue() const;
    void ShowInBrowser();

    TJobFace& face_;
    std::vector<std::string> arguments_;
    int pathOutput_;
};

// The folder that the arguments name. The pieces after the mode word are
// joined with single blanks. A path that names an existing folder is that
// folder; any other path is cut after its last "/" (empty: the current
// directory). The file manager's actions name a file, or a folder followed
// by "/x.y", and keep that meaning even where "x.y" happens to be a folder.
std::string FolderFromArguments(const std::vector<std::string>& arguments);

// A bare file name for a temporary catalogue that no item of folder bears:
// "$", hexadecimal digits and extension. Raises EInOutError when the folder
// admits no new file.
std::string MakeTempCatalogueName(const std::string& folder, const std::string& extension);

// How long a temporary catalogue waits, after the browser's process has
// ended, for the browser to read it before it is deleted anyway.
inline constexpr int kBrowserReadTimeoutMs = 30000;

}  // namespace quorvel
