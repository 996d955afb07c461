// Runs a piece of a test as an ordinary user. Root writes any file whatever
// its mode, so a read-only file only shows what it protects against when the
// code runs without that privilege: as root, the piece runs in a child
// process that has given it up; otherwise it runs here.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace quorvel::test {

// The text that body returns (an escaping exception reads as "exception: "
// and its message), or nothing when the privilege could not be given up, so
// that the caller skips. A child that dies instead gives a text saying so.
inline std::optional<std::string> AsOrdinaryUser(const std::function<std::string()>& body) {
    if (geteuid() != 0) return body();
    int channel[2];
    if (pipe(channel) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) {
        close(channel[0]);
        close(channel[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        close(channel[0]);
        constexpr uid_t kNobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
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

}  // namespace quorvel::test
