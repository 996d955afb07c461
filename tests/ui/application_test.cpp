/*
 * Tests of TApplication together with ProbeForm, a form that logs its creation, user messages and
 * close queries into a vector. The first form created becomes the main form; closing it, and no
 * other form, terminates the run. The fixture swaps OnShowError for a collector, so each reported
 * error becomes a line "caption | text" in `shown`, except in the two tests that clear the hook to
 * see the real QMessageBox. Tests that enter the message loop also arm a five-second timer that
 * calls Terminate, so a loop that never ends fails the test instead of hanging it.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "ui/application.h"
#include "ui/form.h"

namespace quorvel {
namespace {

// The platform may add notes of its own after our line.
bool StartsWith(const std::string& text, const std::string& start) {
    // compare gives 0 only when the text begins with the whole of start; a shorter text compares
    // unequal.
    return text.compare(0, start.size(), start) == 0;
}

// Message number 2 above QEvent::User, which ProbeForm logs as "message 2".
constexpr QEvent::Type kStartMessage = static_cast<QEvent::Type>(QEvent::User + 2);

// A window that records its messages and close requests.
class ProbeForm : public TForm {
public:
    // With no log nothing is recorded; visibleInDescription makes the form show as soon as it is
    // created instead of waiting for the message loop.
    explicit ProbeForm(TComponent* owner, std::vector<std::string>* log = nullptr,
                       bool visibleInDescription = false)
        : TForm(owner), log_(log) {
        if (visibleInDescription) SetVisible(true);
    }
    std::function<void()> onMessage;
    std::function<void()> onCreate;
    // Returned by CloseQuery; false makes Close leave the form visible and the program running.
    bool allowClose = true;

    // Records whether the form was already visible when its creation handler ran.
    void DoCreate() override {
        Log(std::string("create, shown ") + (isVisible() ? "yes" : "no"));
        if (onCreate) onCreate();
    }

protected:
    void UserMessage(QEvent::Type message) override {
        Log("message " + std::to_string(message - QEvent::User));
        if (onMessage) onMessage();
    }
    bool CloseQuery() override {
        Log("close query");
        return allowClose;
    }

private:
    void Log(const std::string& line) {
        if (log_) log_->push_back(line);
    }
    std::vector<std::string>* log_;
};

// Each test has its own application object; errors are collected instead
// of shown, unless a test looks at the real message box.
class ApplicationTest : public testing::Test {
protected:
    // The title is the caption at the front of every expected error line.
    ApplicationTest() {
        app.SetTitle("Quorvel Beta v 1c");
        app.OnShowError = [this](const std::string& caption, const std::string& text) {
            shown.push_back(caption + " | " + text);
        };
    }
    TApplication app;
    std::vector<std::string> shown;
    std::vector<std::string> log;
};

// The idle hook gets the application as sender and done already true, and the window must be
// visible before the posted message arrives. Because the hook clears itself, it runs exactly once;
// the log must then hold creation, the message and the close query, in that order.
TEST_F(ApplicationTest, TheIdleHookPostsTheStartMessageOnceAndClosingTheMainFormEndsTheRun) {
    app.SetHelpFile("quorvel.hlp");
    EXPECT_EQ(app.HelpFile(), "quorvel.hlp");
    auto* form = app.CreateForm<ProbeForm>(&log);
    ASSERT_EQ(app.MainForm(), form);
    int idleCalls = 0;
    app.OnIdle = [&](TComponent* sender, bool& done) {
        EXPECT_EQ(sender, &app);
        EXPECT_TRUE(done);
        ++idleCalls;
        app.OnIdle = nullptr;  // removes itself, as the progress window does
        TApplication::PostMessage(form, kStartMessage);
    };
    form->onMessage = [&] {
        EXPECT_TRUE(form->isVisible()) << "the window is shown before the job starts";
        form->Close();
    };
    QTimer::singleShot(5000, [&] { app.Terminate(); });  // a safety net only
    app.Run();
    EXPECT_EQ(idleCalls, 1);
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(log, (std::vector<std::string>{"create, shown no", "message 2", "close query"}));
    EXPECT_FALSE(form->Visible());
}

// Closing a second form only hides it; the main form ends the program only once CloseQuery agrees.
TEST_F(ApplicationTest, OnlyTheMainFormEndsTheProgram) {
    auto* main = app.CreateForm<ProbeForm>(&log);
    auto* second = app.CreateForm<ProbeForm>(&log, true);
    EXPECT_EQ(app.MainForm(), main);
    EXPECT_TRUE(second->isVisible()) << "a form described visible is shown once created";
    EXPECT_FALSE(main->isVisible()) << "the main form waits for the message loop";
    second->Close();
    EXPECT_FALSE(app.Terminated());
    EXPECT_FALSE(second->Visible());
    main->allowClose = false;
    main->Show();
    main->Close();
    EXPECT_FALSE(app.Terminated()) << "CloseQuery refused";
    EXPECT_TRUE(main->Visible());
    main->allowClose = true;
    main->Close();
    EXPECT_TRUE(app.Terminated());
    app.Run();  // returns at once
}

TEST_F(ApplicationTest, RunWithoutAMainFormReturnsAtOnce) {
    app.Run();
    EXPECT_EQ(app.MainForm(), nullptr);
}

// RunReported answers false for every case; the period is added even to a text that already ends
// with one, a std::runtime_error is reported like the program's own errors, and EAbort produces
// neither a box nor a line on standard error.
TEST_F(ApplicationTest, TheDefaultErrorReportAddsAPeriodAndWritesStandardError) {
    struct Case {
        std::function<void()> raise;
        std::string shown;
        std::string stderrLine;
    };
    const Case cases[] = {
        {[] { throw EInOutError(2); }, "Quorvel Beta v 1c | File not found.",
         "Quorvel Beta v 1c: File not found.\n"},
        {[] { throw Exception("Error opening file"); }, "Quorvel Beta v 1c | Error opening file.",
         "Quorvel Beta v 1c: Error opening file.\n"},
        {[] { throw Exception("Ends with a period."); }, "Quorvel Beta v 1c | Ends with a period..",
         "Quorvel Beta v 1c: Ends with a period..\n"},
        {[] { throw std::runtime_error("plain"); }, "Quorvel Beta v 1c | plain.",
         "Quorvel Beta v 1c: plain.\n"},
        {[] { throw EAbort(); }, "", ""},
    };
    for (const Case& c : cases) {
        shown.clear();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(RunReported(c.raise));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrLine);
        if (c.shown.empty())
            EXPECT_TRUE(shown.empty()) << "the silent abort is never shown";
        else
            EXPECT_EQ(shown, std::vector<std::string>{c.shown});
    }
}

// The first delivery throws and is reported; the second, queued behind it, is still delivered and
// closes the form, so the loop goes on past the error.
TEST_F(ApplicationTest, AnErrorInAMessageIsReportedAndTheLoopGoesOn) {
    auto* form = app.CreateForm<ProbeForm>(&log);
    int messages = 0;
    form->onMessage = [&] {
        if (++messages == 1) throw Exception("Cannot open file header.hc");
        form->Close();
    };
    TApplication::PostMessage(form, kStartMessage);
    TApplication::PostMessage(form, kStartMessage);
    QTimer::singleShot(5000, [&] { app.Terminate(); });
    testing::internal::CaptureStderr();
    app.Run();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, 2);
    EXPECT_EQ(shown, std::vector<std::string>{"Quorvel Beta v 1c | Cannot open file header.hc."});
}

// A form made directly with the application as owner, after the main form exists, does not replace
// it.
TEST_F(ApplicationTest, AnErrorInTheCreationHandlerIsReportedAndCreationGoesOn) {
    testing::internal::CaptureStderr();
    auto* form = app.CreateForm<ProbeForm>(&log, true);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(shown.empty());
    auto* second = new ProbeForm(&app, &log);
    EXPECT_EQ(app.MainForm(), form);
    delete second;
    shown.clear();

    struct Failing : ProbeForm {
        using ProbeForm::ProbeForm;
        // The error comes from the creation handler, after the form has been built.
        void DoCreate() override { throw Exception("Unable to write to quorvel.ini"); }
    };
    testing::internal::CaptureStderr();
    auto* failing = app.CreateForm<Failing>(&log, true);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, std::vector<std::string>{"Quorvel Beta v 1c | Unable to write to quorvel.ini."});
    EXPECT_TRUE(failing->isVisible()) << "the form is still made and shown";
}

// With OnShowError cleared, the real box opens; the zero-delay timer fires inside the box's own
// modal loop. ASSERT_NE there only leaves the lambda, so `seen` records that the check ran.
TEST_F(ApplicationTest, TheMessageBoxHasTheStopIconAndOneOkButton) {
    app.OnShowError = nullptr;
    bool seen = false;
    // The box is modal; the check runs inside its loop and closes it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(box->windowTitle(), QString("Quorvel Beta v 1c"));
        EXPECT_EQ(box->text(), QString("Disk full."));
        box->accept();
    });
    testing::internal::CaptureStderr();
    RunReported([] { throw EInOutError(101); });
    EXPECT_TRUE(StartsWith(testing::internal::GetCapturedStderr(), "Quorvel Beta v 1c: Disk full.\n"));
    EXPECT_TRUE(seen);
}

// The timer is set before the throw and fires 50 ms later, while the box raised for that throw is
// open; it finds the box only if the box still waits despite Terminate.
TEST_F(ApplicationTest, AMessageBoxOpenedAfterTerminateStillWaitsForTheUser) {
    // The catalogue job closes its main window, which ends the program, and
    // its error is reported after that: the box must still be shown.
    app.OnShowError = nullptr;
    auto* form = app.CreateForm<ProbeForm>(&log);
    bool boxWaited = false;
    form->onMessage = [&] {
        form->Close();
        ASSERT_TRUE(app.Terminated());
        QTimer::singleShot(50, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxWaited = true;
                box->accept();
            }
        });
        throw Exception("Error opening file");
    };
    TApplication::PostMessage(form, kStartMessage);
    QTimer::singleShot(5000, [&] { app.Terminate(); });
    testing::internal::CaptureStderr();
    app.Run();
    EXPECT_TRUE(
        StartsWith(testing::internal::GetCapturedStderr(), "Quorvel Beta v 1c: Error opening file.\n"));
    EXPECT_TRUE(boxWaited);
}

// PostMessage only queues: right after it the log holds only the creation line, and
// ProcessMessages delivers the waiting message.
TEST_F(ApplicationTest, ProcessMessagesHandlesWhatIsWaiting) {
    auto* form = app.CreateForm<ProbeForm>(&log);
    TApplication::PostMessage(form, kStartMessage);
    EXPECT_EQ(log.size(), 1u);
    app.ProcessMessages();
    EXPECT_EQ(log.back(), "message 2");
}

}  // namespace
}  // namespace quorvel
