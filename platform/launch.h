// Opening documents with the desktop's default application, and waiting for
// the process that shows them.
#pragma once

#include <string>

namespace quorvel {

// The handle of a started process: a pidfd, owned by whoever holds it.
class TProcessHandle {
public:
    TProcessHandle() = default;
    explicit TProcessHandle(int pidfd) : fd_(pidfd) {}
    ~TProcessHandle() { Close(); }
    TProcessHandle(TProcessHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TProcessHandle& operator=(TProcessHandle&& other) noexcept;
    TProcessHandle(const TProcessHandle&) = delete;
    TProcessHandle& operator=(const TProcessHandle&) = delete;

    // False when no new process was started (the application was activated
    // over D-Bus, or handed the document to an instance already running).
    explicit operator bool() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // Blocks, without a time limit, until the process has ended.
    void Wait() const;
    void Close();

private:
    int fd_ = -1;
};

// Show states for the opened window.
enum : unsigned short { SW_SHOWMAXIMIZED = 3, SW_SHOW = 5 };

// Opens fileName (relative to directory when it is not absolute) with the
// desktop's default application for its content type, judged by its name; the
// application starts in directory when that is not empty. A document's
// application gets the document alone: parameters are not passed on.
// "notepad.exe " stands for the default application for text/plain, opened on
// the parameters, which name one file (relative to directory). showCommand
// has no counterpart on the desktop and is not used. Raises
// Exception("Error opening file") when the document is missing or nothing can
// open it. The handle is empty when no process of the application's own was
// started (it was activated over D-Bus, or ended before it could be watched).
TProcessHandle LaunchDocument(const std::string& directory, const std::string& fileName,
                              const std::string& parameters, unsigned short showCommand);

// Watches a file for being opened by another process, so that a temporary
// document is not deleted before whatever shows it has read it. Start the
// watch before the launch.
class TFileReadWatch {
public:
    explicit TFileReadWatch(const std::string& path);
    ~TFileReadWatch();
    TFileReadWatch(const TFileReadWatch&) = delete;
    TFileReadWatch& operator=(const TFileReadWatch&) = delete;

    // Waits until the file has been opened since the watch began and then
    // closed, or timeoutMs has passed; true when it was read, and from then on
    // at once. False at once when the file is gone. Start the watch after the
    // file is written and open it nowhere else in this process, or those opens
    // count as reads.
    bool WaitForRead(int timeoutMs);

private:
    // Takes in the events that have arrived; true once the file was read or
    // is gone.
    bool Drain();

    int fd_ = -1;
    bool opened_ = false;
    bool read_ = false;
    bool gone_ = false;
};

}  // namespace quorvel
