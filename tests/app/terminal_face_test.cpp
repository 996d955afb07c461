// The terminal face: what it draws on a terminal, that it draws nothing
// anywhere else, and how Ctrl-C reaches the job.
#include "app/terminal_face.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>

namespace quorvel {
namespace {

// A pseudo terminal of a given width; the face writes to its slave side.
class PseudoTerminal {
public:
    explicit PseudoTerminal(unsigned short columns) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        struct winsize size {};
        size.ws_col = columns;
        size.ws_row = 24;
        ::ioctl(slave_, TIOCSWINSZ, &size);
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~PseudoTerminal() {
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    int Slave() const { return slave_; }
    std::string Drain() const {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(master_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        return text;
    }

private:
    int master_ = -1;
    int slave_ = -1;
};

TEST(TerminalFaceTest, DrawsNothingWhenStandardErrorIsNoTerminal) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    {
        TTerminalFace face(fds[1]);
        EXPECT_FALSE(face.Drawing());
        face.ShowFolder("/srv/www/");
        face.SetMaximum(2);
        face.PageDone("a.htm");
        face.PageDone("b.htm");
        face.Hide();
        face.Close();
        face.ShowSummary();
    }
    ::close(fds[1]);
    char byte;
    EXPECT_EQ(::read(fds[0], &byte, 1), 0) << "something was written to a pipe";
    ::close(fds[0]);
}

TEST(TerminalFaceTest, DrawsOneLineThatFitsTheTerminalAndClearsIt) {
    PseudoTerminal terminal(40);
    ASSERT_GE(terminal.Slave(), 0);
    TTerminalFace face(terminal.Slave());
    ASSERT_TRUE(face.Drawing());

    face.ShowFolder("/srv/www/");
    EXPECT_EQ(terminal.Drain(), "\r/srv/www/\033[K");
    face.SetMaximum(2);
    face.PageDone("a.htm");
    face.SetMaximum(2);
    face.PageDone("b.htm");  // the last page is always drawn
    const std::string drawn = terminal.Drain();
    EXPECT_TRUE(drawn.ends_with("\rb.htm [################] 2/2 100%\033[K")) << drawn;
    face.Close();
    EXPECT_EQ(terminal.Drain(), "\r\033[K");
    face.Close();
    EXPECT_EQ(terminal.Drain(), "") << "a cleared line is not cleared again";
    // A finished run leaves one line that stays.
    face.ShowSummary();
    EXPECT_TRUE(
        std::regex_match(terminal.Drain(), std::regex(R"(Catalogued 2 pages in [0-9]+\.[0-9]{2} s\.\r?\n)")));
}

TEST(TerminalFaceTest, SummaryText) {
    struct Case {
        int pages;
        std::chrono::milliseconds elapsed;
        const char* text;
    };
    const Case cases[] = {
        {0, std::chrono::milliseconds(4), "Catalogued 0 pages in 0.00 s."},
        {1, std::chrono::milliseconds(1009), "Catalogued 1 page in 1.00 s."},
        {2000, std::chrono::milliseconds(83456), "Catalogued 2000 pages in 83.45 s."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TTerminalFace face(-1);
        face.SetMaximum(c.pages);
        for (int i = 0; i < c.pages; ++i) face.PageDone("p.htm");
        EXPECT_EQ(face.SummaryText(c.elapsed), c.text);
    }
}

TEST(TerminalFaceTest, LineText) {
    struct Case {
        const char* name;
        int maximum;
        int pages;
        std::string label;
        std::string line;
        unsigned short columns = 40;
    };
    const Case cases[] = {
        {"before the maximum is known", 0, 0, "/w/", "/w/"},
        {"half way", 4, 2, "b.htm", "b.htm [########--------] 2/4 50%"},
        {"percentage rounded down", 3, 2, "b.htm", "b.htm [##########------] 2/3 66%"},
        {"never past the maximum", 2, 5, "e.htm", "e.htm [################] 2/2 100%"},
        // A name from the folder cannot send escapes or line ends to the terminal.
        {"control bytes", 1, 1, "a\033[2J\nb\x7f.htm", "a?[2J?b?.htm [################] 1/1 100%", 60},
        // 40 columns: 39 usable, the bar and count take 28, 11 left for the name.
        {"long name", 1, 1, "a-very-long-page-name.htm", "a-very-l... [################] 1/1 100%"},
        // A cut never splits a UTF-8 character.
        {"long UTF-8 name", 1, 1, "abcdefg\xC3\xA9xyz.htm", "abcdefg... [################] 1/1 100%"},
        // Too narrow for the bar and a name: the count alone, then the name
        // alone, so the line still never wraps.
        {"narrow terminal", 3, 1, "a-very-long-page-name.htm", "a-very-l... 1/3 33%", 20},
        {"very narrow terminal", 3, 1, "a-very-long-page-name.htm", "a-very...", 10},
        {"narrower than the dots", 3, 1, "abcdef.htm", "ab", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PseudoTerminal terminal(c.columns);
        ASSERT_GE(terminal.Slave(), 0);
        TTerminalFace face(terminal.Slave());
        if (c.pages == 0) face.ShowFolder(c.label);
        for (int i = 0; i < c.pages; ++i) {
            face.SetMaximum(c.maximum);
            face.PageDone(c.label);
        }
        EXPECT_EQ(face.LineText(), c.line);
        EXPECT_LE(face.LineText().size(), c.columns - 1u);
        terminal.Drain();
    }
}

TEST(TerminalFaceTest, CtrlCReachesTheJobAtTheNextMessageProcessing) {
    TTerminalFace::ResetInterruptForTesting();
    TTerminalFace::InstallInterruptHandler();
    TTerminalFace face(-1);
    int cancels = 0;
    face.OnCancel = [&] { ++cancels; };

    face.ProcessMessages();
    EXPECT_EQ(cancels, 0);
    ASSERT_EQ(::raise(SIGINT), 0);  // the first Ctrl-C only sets the flag
    EXPECT_TRUE(TTerminalFace::InterruptRequested());
    EXPECT_EQ(cancels, 0) << "nothing happens until the job lets messages through";
    face.ProcessMessages();
    EXPECT_EQ(cancels, 1);

    TTerminalFace::ResetInterruptForTesting();
    signal(SIGINT, SIG_DFL);
}

}  // namespace
}  // namespace quorvel
