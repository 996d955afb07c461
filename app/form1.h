// TForm1: the progress window, the catalogue job's face when there is a
// display. It shows the folder, then the name of each page read, and a
// block gauge; its Cancel button and its close box stop the run after the
// current page. In cat mode it is the main window and starts the job by
// itself the first time the application is idle.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/catalogue_job.h"
#include "app/job_face.h"
#include "ui/form.h"

class QTimer;

namespace quorvel {

class TBitBtn;
class TBlockGauge;
class TLabel;

// How the window's job ended, for the program's exit status.
enum class TJobOutcome { joNotRun, joDone, joCancelled, joFailed };

class TForm1 : public TForm, private TJobFace {
public:
    // arguments: the command-line arguments after the program's name.
    TForm1(TComponent* owner, std::vector<std::string> arguments);
    // Frees the builder.
    ~TForm1() override;

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TBlockGauge* BlockGauge1 = nullptr;
    TBitBtn* btCancel = nullptr;

    // The job: run by the start message in cat mode, and by the settings
    // dialog's OK in pause mode. An error passes on to the caller after the
    // window has been closed (cat mode).
    void RunCatalogue();
    TJobOutcome Outcome() const { return outcome_; }
    TCatalogueJob& Job() { return job_; }

    // The private message that starts the job.
    static constexpr QEvent::Type kStartMessage = static_cast<QEvent::Type>(QEvent::User + 2);

    // In cat mode, installs StartOnIdle as the application's idle handler.
    void FormCreate();
    // Uninstalls itself and posts the start message, once the window has
    // been painted (see PostStart).
    void StartOnIdle(TComponent* sender, bool& done);
    // The builder's progress events.
    void BuilderFileStart(int fileCount);
    void BuilderFileDone(const std::string& fileName);
    // Asks the running build to stop; nothing while there is no builder.
    void btCancelClick(TComponent* sender);

protected:
    void DoCreate() override { FormCreate(); }
    // The close box, or Close from the job: cancels, and lets the window close.
    bool CloseQuery() override;
    void UserMessage(QEvent::Type message) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The job's face.
    void ShowFolder(const std::string& folder) override;
    void SetMaximum(int maxValue) override { BuilderFileStart(maxValue); }
    void PageDone(const std::string& fileName) override { BuilderFileDone(fileName); }
    void Hide() override;
    void Close() override { TForm::Close(); }
    // Handles what the user did, at most once every kMessagePauseMs.
    void ProcessMessages() override;

    void ReadDescription();
    // Posts the start message once. The window system may show the window
    // after the message queue has first run empty; the job then waits for
    // the window's first paint, or kFirstPaintWaitMs, whichever comes first,
    // so that it never waits for a window that is never shown.
    void PostStart();
    static constexpr int kFirstPaintWaitMs = 500;
    // Puts the window's state on screen: at once when the screen has shown
    // everything up to now, else at the end of the display's frame. Between
    // frames Label2 and the gauge's picture still follow every page; only
    // the copies to the screen are spared, which would otherwise cost a run
    // of small pages several times its own time.
    void UpdateWindow();
    // The end of a frame: shows what changed during it, or, when nothing
    // did, lets the window paint as usual again.
    void FrameDone();
    void ShowProgressNow();
    void HoldProgress(bool hold);
    int FrameIntervalMs() const;

    TCatalogueJob job_;
    TJobOutcome outcome_ = TJobOutcome::joNotRun;
    static constexpr int kMessagePauseMs = 4;
    std::chrono::steady_clock::time_point nextMessagePause_{};
    QTimer* frameTimer_ = nullptr;
    bool changedInFrame_ = false;
    bool idleHooked_ = false;
    bool painted_ = false;
    bool startWanted_ = false;
    bool startPosted_ = false;
    bool started_ = false;
};

}  // namespace quorvel
