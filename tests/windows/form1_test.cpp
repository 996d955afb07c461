// The progress window over real folders of pages, with the fragments and
// settings in a test program folder, on the offscreen platform.
#include "app/form1.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>
#include "app/window_startup.h"
#include "controls/bit_btn.h"
#include "controls/block_gauge.h"
#include "platform/program_path.h"
#include "support/fixtures.h"
#include "ui/application.h"
#include "ui/label.h"

namespace quorvel {
namespace {

using test::ReadWhole;
using test::ScratchFolder;

// Notes the caption of a label every time it is painted.
class TPaintLog : public QObject {
public:
    explicit TPaintLog(TLabel* label) : label_(label) { label->installEventFilter(this); }
    std::vector<std::string> captions;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && (captions.empty() || captions.back() != label_->Caption()))
            captions.push_back(label_->Caption());
        return false;
    }

private:
    TLabel* label_;
};

class ProgressWindowTest : public testing::Test {
protected:
    ProgressWindowTest() {
        SetProgramFolderForTesting(program_.Path());
        program_.Write("header.hc", "<html><body>\n");
        program_.Write("footer.hc", "</body></html>\n");
        for (const char* name : {"a.htm", "b.htm", "c.htm"})
            site_.Write(name, std::string("<title>") + name + "</title>\n");
        NewApplication();
    }

    // A fresh application object; errors are collected in shown, and the
    // window is closed by the time one is reported.
    void NewApplication() {
        app.reset();
        shown.clear();
        app = std::make_unique<TApplication>();
        app->OnShowError = [this](const std::string& caption, const std::string& text) {
            EXPECT_FALSE(app->MainForm()->isVisible());
            shown.push_back(caption + " | " + text);
        };
    }
    ~ProgressWindowTest() override { SetProgramFolderForTesting(""); }

    std::vector<std::string> CatArguments() const { return {"cat", site_ / "x.y"}; }

    // Runs once the first page has been read, from inside the job's pause
    // for messages after that page.
    void AfterFirstPage(std::function<void(TForm1&)> action) {
        auto* timer = new QTimer(&context_);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, &context_, [this, timer, action] {
            auto* form = dynamic_cast<TForm1*>(Application()->MainForm());
            if (!form || form->BlockGauge1->Progress() < 1) return;
            timer->stop();
            action(*form);
        });
        timer->start();
    }

    ScratchFolder program_;
    ScratchFolder site_;
    std::unique_ptr<TApplication> app;
    QObject context_;
    std::vector<std::string> shown;
};

TEST_F(ProgressWindowTest, IsLaidOutAsItsFormDescription) {
    TForm1* form = CreateWindows(*app, CatArguments());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(app->Title(), "Quorvel Beta v 1c");
    EXPECT_EQ(app->HelpFile(), "quorvel.hlp");
    EXPECT_EQ(app->MainForm(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Caption(), "Quorvel");
    // 271 x 89 outside, less a frame of 4 on each side and a title bar of 19.
    EXPECT_EQ(form->size(), QSize(263, 62));
    const QRect screen = form->screen()->availableGeometry();
    EXPECT_EQ(form->pos(),
              QPoint(screen.x() + (screen.width() - 271) / 2, screen.y() + (screen.height() - 89) / 2));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    struct Place {
        QWidget* control;
        QRect bounds;
    };
    // Label1 sizes itself to its caption; the others keep their bounds.
    const Place places[] = {
        {form->Label2, {98, 14, 157, 17}},
        {form->BlockGauge1, {8, 40, 175, 15}},
        {form->btCancel, {195, 34, 64, 24}},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.control->geometry(), p.bounds) << p.control->objectName().toStdString();
    EXPECT_EQ(form->Label1->pos(), QPoint(7, 13));
    EXPECT_EQ(form->Label1->Caption(), "Catalogueing :");
    EXPECT_TRUE(form->Label1->font().bold());
    EXPECT_EQ(form->Label1->FontColor(), clBlack);
    EXPECT_FALSE(form->Label2->AutoSize());
    EXPECT_EQ(form->Label2->Caption(), "Label2");
    EXPECT_EQ(form->BlockGauge1->Progress(), 0);
    EXPECT_EQ(form->BlockGauge1->BackColor(), clBtnFace);
    EXPECT_EQ(form->BlockGauge1->BorderStyle(), gaLowered);
    EXPECT_EQ(form->BlockGauge1->BorderWidth(), bwLarge);
    EXPECT_EQ(form->btCancel->Caption(), "Cancel");
    EXPECT_EQ(form->btCancel->Style(), bsNew);
    EXPECT_EQ(form->font().pixelSize(), 11);

    // The button is the only control that takes the focus.
    std::vector<QWidget*> focusable;
    for (QWidget* child : form->findChildren<QWidget*>()) {
        if (child->focusPolicy() != Qt::NoFocus) focusable.push_back(child);
    }
    EXPECT_EQ(focusable, std::vector<QWidget*>{form->btCancel});
}

TEST_F(ProgressWindowTest, TheStartMessageRunsTheJobOnceAfterTheWindowIsShown) {
    TForm1* form = CreateWindows(*app, CatArguments());
    TPaintLog label2(form->Label2);
    EXPECT_EQ(ReadWhole(site_ / "aaIndex.htm"), "<missing>") << "the job ran before the message loop";

    app->Run();

    // The window was on screen with its first caption before the job began,
    // and showed the folder at once; the pages follow at the display's
    // frame rate, so the screen shows some of them, in order.
    ASSERT_GE(label2.captions.size(), 2u);
    EXPECT_EQ(label2.captions[0], "Label2");
    EXPECT_EQ(label2.captions[1], site_.Path());
    const std::vector<std::string> pages{"a.htm", "b.htm", "c.htm"};
    auto next = pages.begin();
    for (std::size_t i = 2; i < label2.captions.size(); ++i) {
        next = std::find(next, pages.end(), label2.captions[i]);
        ASSERT_NE(next, pages.end()) << label2.captions[i] << " painted out of order";
    }
    EXPECT_EQ(form->Label2->Caption(), "c.htm");
    EXPECT_EQ(form->BlockGauge1->MaxValue(), 3);
    EXPECT_EQ(form->BlockGauge1->Progress(), 3);
    EXPECT_NE(ReadWhole(site_ / "aaIndex.htm"), "<missing>");
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(WindowsExitStatus(form), 0);
    EXPECT_TRUE(shown.empty());

    // A second start message runs nothing.
    ASSERT_EQ(::unlink((site_ / "aaIndex.htm").c_str()), 0);
    TApplication::PostMessage(form, TForm1::kStartMessage);
    QCoreApplication::processEvents();
    EXPECT_EQ(ReadWhole(site_ / "aaIndex.htm"), "<missing>");
}

TEST_F(ProgressWindowTest, EndsWithTheStatusOfHowTheJobEnded) {
    struct Case {
        const char* name;
        std::function<void(TForm1&)> duringTheRun;  // after the first page
        bool footerMissing;
        int progress;  // of the gauge at the end
        int status;
        bool written;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"done", nullptr, false, 3, 0, true, {}},
        {"Cancel clicked", [](TForm1& form) { form.btCancel->click(); }, false, 1, 130, false, {}},
        {"close box", [](TForm1& form) { form.close(); }, false, 1, 130, false, {}},
        // The fragments are read before the first page.
        {"an error",
         nullptr,
         true,
         0,
         1,
         false,
         {"Quorvel Beta v 1c | Cannot open file " + program_ / "footer.hc" + "."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink((site_ / "aaIndex.htm").c_str());
        if (c.footerMissing) ::unlink((program_ / "footer.hc").c_str());
        NewApplication();
        if (c.duringTheRun) AfterFirstPage(c.duringTheRun);
        const TForm1* form = CreateWindows(*app, CatArguments());
        app->Run();
        EXPECT_EQ(WindowsExitStatus(form), c.status);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(form->BlockGauge1->Progress(), c.progress);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(ReadWhole(site_ / "aaIndex.htm") != "<missing>", c.written);
        program_.Write("footer.hc", "</body></html>\n");
    }
}

TEST_F(ProgressWindowTest, AWindowGoneBeforeTheFirstIdleMomentLeavesNoIdleHook) {
    delete CreateWindows(*app, CatArguments());
    EXPECT_FALSE(app->OnIdle);
    QCoreApplication::processEvents();  // an idle moment with the window gone
    EXPECT_EQ(ReadWhole(site_ / "aaIndex.htm"), "<missing>");
}

TEST_F(ProgressWindowTest, FollowsEveryPageAndTheScreenCatchesUpWithinAFrame) {
    // Made as in pause mode, so that no job starts by itself.
    auto* form = app->CreateForm<TForm1>(std::vector<std::string>{"pause", site_ / "x.y"});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    TPaintLog label2(form->Label2);
    TBlockGauge expected(nullptr);
    expected.SetBounds(8, 40, 175, 15);
    expected.SetMaxValue(3);

    form->BuilderFileStart(3);
    const std::vector<std::string> pages{"a.htm", "b.htm", "c.htm"};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i]);
        form->BuilderFileDone(pages[i]);
        expected.Advance(1);
        // The window's state follows every page at once.
        EXPECT_EQ(form->Label2->Caption(), pages[i]);
        EXPECT_EQ(form->BlockGauge1->Progress(), static_cast<int>(i) + 1);
        EXPECT_EQ(form->BlockGauge1->Picture(), expected.Picture());
        // The first page of a frame is on screen before the call returns.
        if (i == 0) {
            EXPECT_EQ(label2.captions, std::vector<std::string>{"a.htm"});
        }
    }
    // The rest reaches the screen when the frame ends; after a frame with no
    // change the controls repaint themselves as usual again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label2.captions.back() == "c.htm"; }));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form->Label2->updatesEnabled() && form->BlockGauge1->updatesEnabled(); }));
    EXPECT_EQ(label2.captions, (std::vector<std::string>{"a.htm", "c.htm"}));
}

TEST_F(ProgressWindowTest, BeforeItsJobCancelChangesNothingAndCloseOnlyHidesIt) {
    // In pause mode the settings dialog is the main window, made first.
    auto* dialog = app->CreateForm<TForm>();
    auto* form = app->CreateForm<TForm1>(std::vector<std::string>{"pause", site_ / "x.y"});
    form->btCancel->click();
    EXPECT_EQ(form->Job().Builder, nullptr);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(app->Terminated());
    EXPECT_EQ(app->MainForm(), dialog);
    EXPECT_EQ(WindowsExitStatus(form), 130);
}

}  // namespace
}  // namespace quorvel
