// The help window: the application's help file beside the program, one
// window for every topic shown, and the help file's errors raised to the
// caller before anything is shown.
#include <string>

#include <gtest/gtest.h>

#include <QRect>
#include <QScreen>

#include "platform/errors.h"
#include "platform/program_path.h"
#include "support/fixtures.h"
#include "ui/application.h"
#include "ui/help_window.h"

namespace quorvel {
namespace {

using test::ScratchFolder;

TEST(HelpWindow, ShowsEachTopicInOneWindowAndRaisesTheFilesErrors) {
    TApplication app;
    app.SetTitle("Quorvel Beta v 1c");
    app.SetHelpFile("quorvel.hlp");
    ScratchFolder program;
    // The program folder points at the scratch folder, so the bare help file name resolves beside
    // it.
    SetProgramFolderForTesting(program.Path());
    // A topic starts with its number in brackets and its title. Consecutive lines are joined into
    // one paragraph with a space, a blank line ends the paragraph, and markup characters stay as
    // literal text.
    program.Write("quorvel.hlp",
                  "[10] Settings\nA <b>bold</b> & plain\nline.\n\n- An item\n[60] Updates\nNone.\n");
    EXPECT_EQ(HelpFilePath(), program / "quorvel.hlp");

    ShowHelpContext(10);
    // The help window is one of the application's components and is found by its name.
    auto* window = dynamic_cast<THelpWindow*>(app.FindComponent("HelpWindow"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Caption(), "Quorvel Beta v 1c Help");
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 40)
        << "in the middle of the screen, not in its corner";
    EXPECT_EQ(window->ShownText(), "Settings\nA <b>bold</b> & plain line.\n- An item")
        << "text is never markup";

    window->Close();
    // Showing a topic after Close reuses the same component and shows it again.
    ShowHelpContext(60);
    EXPECT_EQ(app.FindComponent("HelpWindow"), window) << "the same window again";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->ShownText(), "Updates\nNone.");

    try {
        ShowHelpContext(11);
        ADD_FAILURE() << "no error for a missing topic";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Help topic 11 is missing from " + program / "quorvel.hlp");
    }
    EXPECT_EQ(window->ShownText(), "Updates\nNone.") << "an error leaves the window as it was";

    // A path that includes a folder is kept as given rather than placed beside the program. This
    // one does not exist, so showing a topic throws EFOpenError.
    app.SetHelpFile(program / "elsewhere.hlp");
    EXPECT_EQ(HelpFilePath(), program / "elsewhere.hlp") << "a path of its own is kept";
    EXPECT_THROW(ShowHelpContext(10), EFOpenError);
    // Clears the override so the following tests see the real program folder.
    SetProgramFolderForTesting("");
}

}  // namespace
}  // namespace quorvel
