// The catalogue job's face in a terminal: one progress line on standard
// error while pages are read, a summary line when the run is done, and
// Ctrl-C as the Cancel button.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "app/job_face.h"

namespace quorvel {

class TTerminalFace : public TJobFace {
public:
    // Progress is drawn on fd only when fd is a terminal; otherwise the face
    // writes nothing at all, so logs and pipes stay clean.
    explicit TTerminalFace(int fd);

    void ShowFolder(const std::string& folder) override;
    void SetMaximum(int maxValue) override;
    void PageDone(const std::string& fileName) override;
    void Hide() override;
    void Close() override;
    // Turns a Ctrl-C that came since the last call into OnCancel.
    void ProcessMessages() override;

    // Called from ProcessMessages when the user pressed Ctrl-C.
    std::function<void()> OnCancel;

    bool Drawing() const { return terminal_; }
    int Progress() const { return progress_; }
    int MaxValue() const { return maxValue_; }

    // The line as it is drawn, without the carriage return in front and the
    // clearing of the rest of the line behind it.
    std::string LineText() const;

    // After a run that finished: one line that stays on the terminal, with
    // the pages read and the time since the folder was shown.
    void ShowSummary();
    std::string SummaryText(std::chrono::steady_clock::duration elapsed) const;

    // Ctrl-C sets a flag that ProcessMessages reads; a second Ctrl-C ends the
    // program at once with status 130.
    static void InstallInterruptHandler();
    static bool InterruptRequested();
    static void ResetInterruptForTesting();

private:
    void Draw(bool now);
    void Clear();
    void Put(const std::string& text) const;

    int fd_;
    bool terminal_;
    int columns_ = 80;
    int maxValue_ = 0;
    int progress_ = 0;
    std::string label_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// The text that the terminal shows for a name from the folder: control
// bytes become "?", so a file name cannot steer the terminal.
std::string TerminalSafeText(const std::string& text);

}  // namespace quorvel
