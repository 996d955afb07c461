// Runs a piece of a test in a child process and brings back the text it
// returns, so that a process-wide change the piece needs (a file-size limit,
// a private mount, giving up root) never touches the test program.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace quorvel::test {

// The text that body returns in a child (an escaping exception reads as
// "exception: " and its message). prepare runs in the child first; when it
// answers false, the result is nothing, so that the caller skips. A child
// that dies instead gives a text saying so.
inline std::optional<std::string> InChild(const std::function<std::string()>& body,
                                          const std::function<bool()>& prepare = {}) {
    int channel[2];
    if (pipe(channel) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid < 0) {
        close(channel[0]);
        close(channel[1]);
        return "fork failed";
    }
    if (pid == 0) {
        close(channel[0]);
        if (prepare && !prepare()) _exit(3);
        std::string text;
        try {
            text = body();
        } catch (const std::exception& e) {
            text = std::string("exception: ") + e.what();
        }
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(channel[1], text.data() + done, text.size() - done);
            if (n <= 0) _exit(4);
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child ended abnormally, status " + std::to_string(status);
    return text;
}

// Runs body as an ordinary user. Root writes any file whatever its mode, so
// a read-only file only shows what it protects against when the code runs
// without that privilege: as root, body runs in a child that has given it
// up; otherwise it runs here. Nothing when the privilege could not be given
// up.
inline std::optional<std::string> AsOrdinaryUser(const std::function<std::string()>& body) {
    if (geteuid() != 0) return body();
    return InChild(body, [] {
        constexpr uid_t kNobody = 65534;
        return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
    });
}

}  // namespace quorvel::test
