// What the catalogue job shows while it runs. The progress window and the
// terminal are two faces of one job: the job calls these, in this order of
// a run, and never knows which face it talks to.
#pragma once

#include <string>

namespace quorvel {

class TJobFace {
public:
    virtual ~TJobFace() = default;

    // The folder about to be catalogued, shown before any page is read.
    virtual void ShowFolder(const std::string& folder) = 0;
    // The number of pages of the run; set again before every page.
    virtual void SetMaximum(int maxValue) = 0;
    // One page has been read: its name without the folder. The progress
    // moves on by one, never past the maximum.
    virtual void PageDone(const std::string& fileName) = 0;
    // Everything of the program disappears while the browser has the page.
    virtual void Hide() = 0;
    // The run is over (in cat mode also after an error or a cancel).
    virtual void Close() = 0;
    // Handles what the user did since the last call; this is the only place
    // where a cancel reaches a running job.
    virtual void ProcessMessages() = 0;
};

}  // namespace quorvel
