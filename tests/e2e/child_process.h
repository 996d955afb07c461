// Runs a program as a child process with a chosen environment and working
// directory, collecting what it writes. Standard error may be a pseudo
// terminal, so that the program behaves as it does in front of a user.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace quorvel::test {

struct ChildResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

struct ChildRun {
    std::string program;
    std::vector<std::string> arguments;  // after the program's name
    std::string directory{};             // empty: stay where the test is
    std::map<std::string, std::string> set{};
    std::vector<std::string> unset{};
    bool stderrTerminal = false;
    // Called whenever standard error has grown, with all of it so far.
    std::function<void(pid_t, const std::string&)> onStderr{};
};

// The current environment with the given changes.
inline std::vector<std::string> ChildEnvironment(const ChildRun& run) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& name : run.unset) env.erase(name);
    for (const auto& [name, value] : run.set) env[name] = value;
    std::vector<std::string> result;
    for (const auto& [name, value] : env) result.push_back(name + "=" + value);
    return result;
}

inline void ReadAvailable(int fd, std::string& into, bool& open) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        open = false;  // end of file, or EIO once a terminal's last writer has gone
        return;
    }
}

inline ChildResult RunChild(const ChildRun& run, std::chrono::seconds limit = std::chrono::seconds(60)) {
    std::vector<std::string> argvText{run.program};
    argvText.insert(argvText.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = ChildEnvironment(run);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    int outPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    int errRead = -1;
    int errWrite = -1;
    std::string terminalName;
    if (run.stderrTerminal) {
        errRead = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (errRead < 0 || ::grantpt(errRead) != 0 || ::unlockpt(errRead) != 0)
            throw std::runtime_error("pseudo terminal");
        terminalName = ::ptsname(errRead);
    } else {
        int errPipe[2];
        if (::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        errRead = errPipe[0];
        errWrite = errPipe[1];
    }

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        const int nullIn = ::open("/dev/null", O_RDONLY);
        if (!terminalName.empty()) errWrite = ::open(terminalName.c_str(), O_RDWR | O_NOCTTY);
        if (nullIn < 0 || errWrite < 0) _exit(126);
        ::dup2(nullIn, 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errWrite, 2);
        ::signal(SIGINT, SIG_DFL);
        if (!run.directory.empty() && ::chdir(run.directory.c_str()) != 0) _exit(126);
        ::execve(run.program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    ::close(outPipe[1]);
    if (errWrite >= 0) ::close(errWrite);
    ::fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(errRead, F_SETFL, O_NONBLOCK);

    ChildResult result;
    bool outOpen = true;
    bool errOpen = true;
    int wstatus = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Read until the child has ended. Whatever it started (a browser in the
    // background) may keep the pipes open much longer; that is not waited for.
    while (!ended) {
        pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errRead : -1, POLLIN, 0}};
        ::poll(fds, 2, 20);
        if (outOpen) ReadAvailable(outPipe[0], result.out, outOpen);
        if (errOpen) {
            const size_t before = result.err.size();
            ReadAvailable(errRead, result.err, errOpen);
            if (result.err.size() != before && run.onStderr) run.onStderr(pid, result.err);
        }
        const pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) ended = true;
        if (!ended && std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            ended = true;
        }
    }
    if (outOpen) ReadAvailable(outPipe[0], result.out, outOpen);
    if (errOpen) ReadAvailable(errRead, result.err, errOpen);
    ::close(outPipe[0]);
    ::close(errRead);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

}  // namespace quorvel::test
