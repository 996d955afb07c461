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
// desktop's default application for its content type, passing parameters on.
// "notepad.exe " stands for the default application for text/plain, opened on
// the parameters. Raises Exception("Error opening file") when nothing can
// open it.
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

    // Waits until the file has been opened and closed again, or timeoutMs has
    // passed; true when it was read.
    bool WaitForRead(int timeoutMs);

private:
    int fd_ = -1;
    bool opened_ = false;
};

}  // namespace quorvel
