/*
 * Keeps one progress line on a terminal, redrawn in place with a carriage return and
 * erase-to-end-of-line, and turns Ctrl-C into a cancel. ShowFolder starts the clock and draws at
 * once. Each PageDone counts up to the maximum and redraws at most every 50 ms, except that the
 * page that fills the count always draws. Hide, Close and ShowSummary erase the line. The signal
 * handler only sets a flag, which ProcessMessages reads on the job's thread and hands to OnCancel.
 */
#include "app/terminal_face.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/file_io.h"

namespace quorvel {

namespace {

// The one state that the handler and ProcessMessages share; volatile sig_atomic_t is the type a
// handler may write.
volatile std::sig_atomic_t g_interrupts = 0;

void OnInterrupt(int) {
    if (g_interrupts) _exit(130);  // the second Ctrl-C does not wait for the page
    g_interrupts = 1;
}

constexpr int kBarWidth = 16;
// Redrawing for every page of a large folder would cost more than reading
// small pages; the eye needs far fewer updates.
constexpr auto kRedrawInterval = std::chrono::milliseconds(50);

}  // namespace

std::string TerminalSafeText(const std::string& text) {
    std::string safe = text;
    for (char& c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) c = '?';
    }
    return safe;
}

void TTerminalFace::InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets a read or write cut short by Ctrl-C resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

bool TTerminalFace::InterruptRequested() { return g_interrupts != 0; }

void TTerminalFace::ResetInterruptForTesting() { g_interrupts = 0; }

TTerminalFace::TTerminalFace(int fd) : fd_(fd), terminal_(::isatty(fd) == 1) {
    struct winsize size {};
    // If the terminal gives no width, columns_ keeps its 80.
    if (terminal_ && ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) columns_ = size.ws_col;
}

void TTerminalFace::ShowFolder(const std::string& folder) {
    started_ = std::chrono::steady_clock::now();
    label_ = folder;
    Draw(true);
}

void TTerminalFace::SetMaximum(int maxValue) { maxValue_ = maxValue; }

void TTerminalFace::PageDone(const std::string& fileName) {
    label_ = fileName;
    // A page past the maximum still changes the label but not the count.
    if (progress_ < maxValue_) ++progress_;
    Draw(progress_ == maxValue_);
}

void TTerminalFace::Hide() { Clear(); }

void TTerminalFace::Close() { Clear(); }

void TTerminalFace::ProcessMessages() {
    if (InterruptRequested() && OnCancel) OnCancel();
}

std::string TTerminalFace::LineText() const {
    std::string bar;
    std::string count;
    if (maxValue_ > 0) {
        // For 3 of 8 pages: filled is 3*16/8 = 6 and percent is 300/8 = 37.
        const int filled = static_cast<int>(static_cast<long long>(progress_) * kBarWidth / maxValue_);
        const auto percent = static_cast<long long>(progress_) * 100 / maxValue_;
        count = " " + std::to_string(progress_) + "/" + std::to_string(maxValue_) + " " +
                std::to_string(percent) + "%";
        bar = " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "]" + count;
    }
    // The line must never wrap, or "\r" would no longer take it back. Where
    // the bar leaves too little room for a name, the count stands alone, and
    // on a terminal narrower still the name does.
    constexpr int kLeastNameRoom = 8;
    const int width = std::max(1, columns_ - 1);
    // With 30 columns the width is 29; the full bar (27 characters) plus 8 exceeds it, so only "
    // 3/8 37%" stays.
    if (static_cast<int>(bar.size()) + kLeastNameRoom > width) bar = count;
    if (static_cast<int>(bar.size()) + kLeastNameRoom > width) bar.clear();
    const int room = width - static_cast<int>(bar.size());
    std::string label = TerminalSafeText(label_);
    if (static_cast<int>(label.size()) > room) {
        const std::string dots = room > 3 ? "..." : "";
        size_t cut = static_cast<size_t>(room) - dots.size();
        // label[cut] is the first byte dropped; stepping back over continuation bytes keeps a
        // multibyte character whole.
        while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80)
            --cut;  // whole UTF-8 characters
        label = label.substr(0, cut) + dots;
    }
    return label + bar;
}

void TTerminalFace::Draw(bool now) {
    if (!terminal_) return;
    const auto time = std::chrono::steady_clock::now();
    // The first draw always happens, because drawn_ starts false.
    if (!now && drawn_ && time - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = time;
    drawn_ = true;
    Put("\r" + LineText() + "\033[K");
}

void TTerminalFace::Clear() {
    // Writes nothing unless a line is on screen, so no stray escape bytes appear.
    if (!terminal_ || !drawn_) return;
    drawn_ = false;
    Put("\r\033[K");
}

std::string TTerminalFace::SummaryText(std::chrono::steady_clock::duration elapsed) const {
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    char seconds[32];
    // For 1234 ms this gives "1.23 s": hundredths are truncated, not rounded.
    std::snprintf(seconds, sizeof seconds, "%lld.%02lld s", ms / 1000, ms % 1000 / 10);
    return "Catalogued " + std::to_string(progress_) + (progress_ == 1 ? " page" : " pages") + " in " +
           seconds + ".";
}

void TTerminalFace::ShowSummary() {
    if (!terminal_) return;
    Clear();
    Put(SummaryText(std::chrono::steady_clock::now() - started_) + "\n");
}

void TTerminalFace::Put(const std::string& text) const {
    // Progress is a courtesy: a broken terminal stops nothing.
    (void)WriteWhole(fd_, text);
}

}  // namespace quorvel
