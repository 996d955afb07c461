// The settings window over a program folder of the test's making: what it
// shows for a settings file, what OK writes and calls, what closing it
// leaves alone, its failures, its help and editor buttons, and pause mode.
#include "app/config.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/form1.h"
#include "app/settings.h"
#include "app/window_startup.h"
#include "controls/bit_btn.h"
#include "controls/enh_label.h"
#include "controls/lbl_edit.h"
#include "platform/errors.h"
#include "platform/help_file.h"
#include "platform/program_path.h"
#include "support/fake_desktop.h"
#include "support/fixtures.h"
#include "ui/application.h"
#include "ui/bevel.h"
#include "ui/check_box.h"
#include "ui/help_window.h"
#include "ui/radio_group.h"

namespace quorvel {
namespace {

using test::ReadWhole;
using test::ScratchFolder;

// The nine keys of one OK with every default of the window, in writing order.
const std::string kDefaultsWritten =
    "[Options]\r\nOutPutFile=aaIndex.htm\r\nSampleText=0\r\nOpenBrowser=1\r\nDetails=1\r\n"
    "SearchSubs=0\r\nPause=0\r\nSort=3\r\nSortDirection=D\r\nSaveCat=0\r\n";

// What the window shows, in one line that a failed comparison prints whole.
std::string Shown(const TFormConfig& form) {
    // Each box appears as 1 or 0, matching how the settings file stores it.
    auto flag = [](const TCheckBox* box) { return box->Checked() ? "1" : "0"; };
    return "out=" + form.edOutPutFile->Text() + " sample=" + flag(form.cbSampleText) +
           " open=" + flag(form.cbOpenBrowser) + " details=" + flag(form.cbDetails) +
           " subs=" + flag(form.cbSearchSubs) + " pause=" + flag(form.cbPause) +
           " sort=" + std::to_string(form.rgSort->ItemIndex()) +
           " dir=" + form.PanelSortDirection->Caption() + " save=" + flag(form.cbSaveCat);
}

class ConfigTest : public testing::Test {
protected:
    // Every test starts with this title and help file. Errors the application would show are
    // collected in shown as "caption | text" lines instead.
    ConfigTest() {
        app.SetTitle("Quorvel Beta v 1c");
        app.SetHelpFile("quorvel.hlp");
        app.OnShowError = [this](const std::string& caption, const std::string& text) {
            shown.push_back(caption + " | " + text);
        };
        // The program folder points at the scratch folder, so quorvel.ini and the help and
        // fragment files are read and written there. The destructor puts the real folder back.
        SetProgramFolderForTesting(program.Path());
    }
    ~ConfigTest() override { SetProgramFolderForTesting(""); }

    // The window as the start-up makes it, on screen, with the registration
    // recorded instead of done.
    TFormConfig* Open(std::vector<std::string> arguments = {}) {
        // Anything the creation prints to standard error is kept in creationErrors for the test to
        // check.
        testing::internal::CaptureStderr();
        auto* form = app.CreateForm<TFormConfig>(std::move(arguments));
        creationErrors = testing::internal::GetCapturedStderr();
        // The hooks are replaced after creation and before showing, so only the test's own clicks
        // can reach them.
        form->RegisterVerbs = [this](bool pause) { registered.push_back(pause); };
        form->ShowProgressAndRunCatalogue = [this] { ++jobs; };
        form->Show();
        return form;
    }

    // A click that may show an error: standard error is kept out of the log.
    static void Click(QWidget* widget) {
        testing::internal::CaptureStderr();
        QTest::mouseClick(widget, Qt::LeftButton);
        testing::internal::GetCapturedStderr();
    }

    // ReadWhole gives "<missing>" when the file is absent, and the tests compare against that to
    // show nothing was written.
    std::string Ini() const { return ReadWhole(program / "quorvel.ini"); }
    void SetIni(const std::string& text) const { program.Write("quorvel.ini", text); }

    TApplication app;
    ScratchFolder program;
    std::vector<std::string> shown;
    std::vector<bool> registered;
    // Counts the catalogue runs that OK asked for.
    int jobs = 0;
    std::string creationErrors;
};

TEST_F(ConfigTest, WithoutASettingsFileTheWindowProposesItsOwnDefaults) {
    TFormConfig* form = Open();
    EXPECT_EQ(creationErrors, "");
    // These are the same values kDefaultsWritten holds, in the same order.
    EXPECT_EQ(Shown(*form), "out=aaIndex.htm sample=0 open=1 details=1 subs=0 pause=0 sort=3 dir=D save=0");
    EXPECT_EQ(form->Caption(), "Quorvel Beta v 1c Configure");
    EXPECT_EQ(Ini(), "<missing>") << "opening the window writes nothing";
    // Boxes that are bound to no setting are disabled.
    for (const TCheckBox* unbound :
         {form->cbSearchSubs, form->cbSingleCat, form->CatPerFolder, form->cbIndex})
        EXPECT_FALSE(unbound->isEnabled()) << unbound->Name();
    EXPECT_EQ(form->rgSort->Items(), (std::vector<std::string>{"(none)", "File Name", "Title", "Date/Time"}));
}

// Loading sets the boxes as clicks, so the interlock runs while the
// settings are read: at least one of the two boxes comes out on.
TEST_F(ConfigTest, OpenBrowserAndSaveCatalogueComeOutAsTheInterlockLeavesThem) {
    struct Case {
        const char* openBrowser;
        const char* saveCat;
        bool openShown, saveShown;
    };
    // Only the case with both off changes. The interlock ticks Open browser while Save Catalogue
    // is off, so the file's 0 and 0 come out as 1 and 0.
    const Case cases[] = {
        {"1", "0", true, false},
        {"1", "1", true, true},
        {"0", "1", false, true},
        {"0", "0", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("OpenBrowser=") + c.openBrowser + " SaveCat=" + c.saveCat);
        SetIni(std::string("[Options]\r\nOpenBrowser=") + c.openBrowser + "\r\nSaveCat=" + c.saveCat +
               "\r\n");
        TFormConfig* form = Open();
        EXPECT_EQ(form->cbOpenBrowser->Checked(), c.openShown);
        EXPECT_EQ(form->cbSaveCat->Checked(), c.saveShown);
        // OK writes the boxes as shown, so the file then records what the interlock left.
        QTest::mouseClick(form->btOk, Qt::LeftButton);
        EXPECT_EQ(ReadText("Options", "OpenBrowser", "?"), c.openShown ? "1" : "0");
        EXPECT_EQ(ReadText("Options", "SaveCat", "?"), c.saveShown ? "1" : "0");
        // The form is deleted so the next case opens a fresh one that reads the new file.
        delete form;
    }
}

TEST_F(ConfigTest, UntickingOneOfSaveAndOpenBrowserWhileTheOtherIsOffTicksTheOther) {
    // The clicks land at six pixels in and eight down, on the box itself, so they go through the
    // box's own click handling and the interlock runs.
    TFormConfig* form = Open();
    // Open browser on, Save Catalogue off: unticking Open browser ticks Save.
    QTest::mouseClick(form->cbOpenBrowser, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_FALSE(form->cbOpenBrowser->Checked());
    EXPECT_TRUE(form->cbSaveCat->Checked());
    // Now unticking Save Catalogue ticks Open browser again.
    QTest::mouseClick(form->cbSaveCat, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_FALSE(form->cbSaveCat->Checked());
    EXPECT_TRUE(form->cbOpenBrowser->Checked());
    // A box that becomes on changes nothing.
    QTest::mouseClick(form->cbSaveCat, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(form->cbSaveCat->Checked());
    EXPECT_TRUE(form->cbOpenBrowser->Checked());
}

TEST_F(ConfigTest, TheSortValueIsBroughtIntoRangeAndWrittenAsTheSelectedItem) {
    struct Case {
        const char* inFile;
        int selected;
        const char* written;
    };
    // 9 and -4 are clamped to 3 and -1, and hexadecimal 0x2 is read as 2. Text that is not a
    // number falls back to the default 3.
    const Case cases[] = {{"9", 3, "3"}, {"-4", -1, "-1"}, {"-1", -1, "-1"},
                          {"0", 0, "0"}, {"0x2", 2, "2"},  {"two", 3, "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Sort=") + c.inFile);
        SetIni(std::string("[Options]\r\nSort=") + c.inFile + "\r\n");
        TFormConfig* form = Open();
        EXPECT_EQ(form->rgSort->ItemIndex(), c.selected);
        QTest::mouseClick(form->btOk, Qt::LeftButton);
        EXPECT_EQ(ReadText("Options", "Sort", "?"), c.written);
        delete form;
    }
}

TEST_F(ConfigTest, TheDirectionIsShownAsStoredAndAClickTurnsItToAOrD) {
    SetIni("[Options]\r\nSortDirection=x\r\n");
    TFormConfig* form = Open();
    // A value other than A or D is shown as stored, and it is written back unchanged unless the
    // panel is clicked.
    EXPECT_EQ(form->PanelSortDirection->Caption(), "x");
    EXPECT_EQ(form->PanelSortDirection->Hint(), "Direction");
    QTest::mouseClick(form->btOk, Qt::LeftButton);
    EXPECT_EQ(ReadText("Options", "SortDirection", "?"), "x") << "written back unchanged";
    delete form;

    form = Open();
    std::vector<std::string> captions;
    // Starting from the default D, each click flips the caption whatever the button, giving A,
    // then D, then A.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(form->PanelSortDirection, button);
        captions.push_back(form->PanelSortDirection->Caption());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"A", "D", "A"}));
    QTest::mouseClick(form->btOk, Qt::LeftButton);
    EXPECT_EQ(ReadText("Options", "SortDirection", "?"), "A");
}

TEST_F(ConfigTest, OkWritesTheNineKeysInOrderRegistersAndEndsTheProgram) {
    TFormConfig* form = Open();
    QTest::mouseClick(form->cbPause, Qt::LeftButton, {}, QPoint(6, 8));
    QTest::mouseClick(form->btOk, Qt::LeftButton);
    std::string expected = kDefaultsWritten;
    // 7 is the length of "Pause=0", so only that key's value changes in the expected text.
    expected.replace(expected.find("Pause=0"), 7, "Pause=1");
    EXPECT_EQ(Ini(), expected);
    // RegisterVerbs receives the state of the Pause box.
    EXPECT_EQ(registered, std::vector<bool>{true}) << "with the Pause for options box";
    EXPECT_EQ(jobs, 0) << "started without arguments, OK catalogues nothing";
    // OK hides the window and ends the program.
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(app.Terminated());
    EXPECT_TRUE(shown.empty());
}

TEST_F(ConfigTest, ALaterOkChangesTheValuesInPlaceAndKeepsEverythingElse) {
    // The file has comments, a key of its own and another section, and OK must keep all of it.
    SetIni("; mine\r\n[Options]\r\nSort=1\r\nprobe=0\r\n; note\r\n[Other]\r\nx=1\r\n");
    TFormConfig* form = Open();
    form->edOutPutFile->SetText("list.htm");
    QTest::mouseClick(form->cbSampleText, Qt::LeftButton, {}, QPoint(6, 8));
    QTest::mouseClick(form->btOk, Qt::LeftButton);
    // Sort keeps its place and its value 1, and the unknown key probe stays. The missing keys are
    // added in writing order after the last key of [Options], before the comment that comes ahead
    // of [Other].
    EXPECT_EQ(Ini(),
              "; mine\r\n[Options]\r\nSort=1\r\nprobe=0\r\nOutPutFile=list.htm\r\nSampleText=1\r\n"
              "OpenBrowser=1\r\nDetails=1\r\nSearchSubs=0\r\nPause=0\r\nSortDirection=D\r\nSaveCat=0\r\n"
              "; note\r\n[Other]\r\nx=1\r\n");
    EXPECT_EQ(registered, std::vector<bool>{false});
}

TEST_F(ConfigTest, EscapeCancelAndTheCloseBoxEndTheProgramWithoutWritingOrRegistering) {
    const std::string before = "[Options]\r\nSort=1\r\nOpenBrowser=0\r\n";
    struct Case {
        const char* how;
        std::function<void(TFormConfig&)> close;
    };
    const Case cases[] = {
        {"Escape in the edit", [](TFormConfig& f) { QTest::keyClick(f.edOutPutFile, Qt::Key_Escape); }},
        {"Escape in a check box", [](TFormConfig& f) { QTest::keyClick(f.cbDetails, Qt::Key_Escape); }},
        {"Cancel", [](TFormConfig& f) { QTest::mouseClick(f.btCancel, Qt::LeftButton); }},
        {"the close box", [](TFormConfig& f) { f.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Each way is tried with no settings file and with one. Afterwards the file must be
        // exactly as before, or still missing.
        for (const std::string& file : {std::string(), before}) {
            if (file.empty())
                std::filesystem::remove(program / "quorvel.ini");
            else
                SetIni(file);
            // Each way gets a new application, since closing the window terminates the one it
            // belongs to.
            TApplication own;  // a fresh program run for each way
            own.SetTitle("Quorvel Beta v 1c");
            auto* form = own.CreateForm<TFormConfig>(std::vector<std::string>{});
            form->RegisterVerbs = [this](bool pause) { registered.push_back(pause); };
            form->Show();
            // Values are changed before closing, so any save would show up in the file.
            form->edOutPutFile->SetText("changed.htm");
            QTest::mouseClick(form->cbDetails, Qt::LeftButton, {}, QPoint(6, 8));
            c.close(*form);
            EXPECT_TRUE(own.Terminated());
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(Ini(), file.empty() ? "<missing>" : file);
            EXPECT_TRUE(registered.empty());
        }
    }
}

TEST_F(ConfigTest, AFailedSettingsWriteIsShownAndTheWindowStaysForAnotherOk) {
    // A folder in the place of the settings file makes the write fail.
    std::filesystem::create_directory(program / "quorvel.ini");
    TFormConfig* form = Open();
    Click(form->btOk);
    EXPECT_EQ(shown,
              std::vector<std::string>{"Quorvel Beta v 1c | Unable to write to " + program / "quorvel.ini."});
    EXPECT_TRUE(registered.empty()) << "nothing after the failing write runs";
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(app.Terminated());
    // The window and its OK button stay usable after the failure.
    EXPECT_TRUE(form->btOk->isEnabled());

    std::filesystem::remove(program / "quorvel.ini");
    // Once the folder is gone, a second OK writes the defaults, registers and ends the program.
    QTest::mouseClick(form->btOk, Qt::LeftButton);
    EXPECT_EQ(Ini(), kDefaultsWritten);
    EXPECT_EQ(registered, std::vector<bool>{false});
    EXPECT_TRUE(app.Terminated());
}

TEST_F(ConfigTest, AFailedRegistrationIsShownAfterTheSettingsAreSavedAndTheWindowStays) {
    // Started with pause, so a job would follow a successful OK.
    TFormConfig* form = Open(std::vector<std::string>{"pause"});
    // The registration fails after the settings write. The file holds the defaults, the message
    // gains a full stop, the job does not start and the window stays.
    form->RegisterVerbs = [](bool) { throw Exception("Failed to set data for 'EditFlags'"); };
    Click(form->btOk);
    EXPECT_EQ(shown, std::vector<std::string>{"Quorvel Beta v 1c | Failed to set data for 'EditFlags'."});
    EXPECT_EQ(Ini(), kDefaultsWritten);
    EXPECT_EQ(jobs, 0) << "the job does not run";
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(app.Terminated());
}

// The places were laid out for a narrower font: the window grows as a whole
// until every caption fits, so nothing is clipped and nothing overlaps.
TEST_F(ConfigTest, EveryCaptionFitsItsControlAndNoControlsOverlap) {
    TFormConfig* form = Open();
    std::vector<QWidget*> controls;
    // Bevels, labels and the direction panel are left out of the overlap check. The panel sits
    // over the Sort group, which the end of the test checks.
    for (QObject* child : form->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || dynamic_cast<TBevel*>(widget) || dynamic_cast<TLabel*>(widget) ||
            widget == form->PanelSortDirection)
            continue;
        controls.push_back(widget);
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            // A check box's size hint is the width its caption needs, so a narrower box would clip
            // the caption.
            EXPECT_LE(box->sizeHint().width(), box->width()) << box->text().toStdString();
        }
        // No control may reach past the form's edges.
        EXPECT_TRUE(form->rect().contains(widget->geometry())) << widget->objectName().toStdString();
    }
    // Each sort item must fit between its x position and the group's right edge.
    for (QRadioButton* item : form->rgSort->findChildren<QRadioButton*>())
        EXPECT_LE(item->x() + item->sizeHint().width(), form->rgSort->width()) << item->text().toStdString();
    // Every pair of the kept controls is compared once.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " and "
                << controls[j]->objectName().toStdString();
        }
    }
    // The direction panel stays over the upper right corner of the Sort group.
    const QRect sort = form->rgSort->geometry();
    const QRect panel = form->PanelSortDirection->geometry();
    EXPECT_TRUE(sort.contains(panel.center()));
    EXPECT_GT(panel.center().x(), sort.center().x());
    EXPECT_LT(panel.center().y(), sort.center().y());
}

TEST_F(ConfigTest, TabFollowsTheTabOrderAndAltWithTheMarkedLetterReachesEachControl) {
    TFormConfig* form = Open();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));

    // The control that has the focus: a radio button stands for its group.
    auto focusedName = [] {
        // Walking up from the focused widget to the nearest TControl names the group when one of
        // its radio buttons has the focus.
        for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
            if (auto* control = dynamic_cast<TControl*>(widget)) return control->Name();
        }
        return std::string("(none)");
    };
    form->btOk->setFocus();
    std::vector<std::string> order{focusedName()};
    // Tab is pressed until the focus comes back to OK, at most 20 times, so a broken cycle ends
    // the loop instead of hanging.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (focusedName() == order.front()) break;
        order.push_back(focusedName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"btOk", "btCancel", "edOutPutFile", "cbDetails", "btHelp",
                                               "cbSampleText", "cbOpenBrowser", "rgSort", "btnEditHeader",
                                               "BitBtn5", "cbPause", "cbSaveCat", "btRegister"}))
        << "the disabled boxes and the direction panel take no focus";

    struct Case {
        Qt::Key letter;
        const char* reaches;
        TCheckBox* toggles;
    };
    // Each letter is the marked letter of its control's caption. Check boxes must also change
    // state, while the edit and the group only need to take the focus.
    const Case cases[] = {
        {Qt::Key_D, "cbDetails", form->cbDetails},
        {Qt::Key_A, "cbSampleText", form->cbSampleText},
        {Qt::Key_P, "cbPause", form->cbPause},
        {Qt::Key_V, "cbSaveCat", form->cbSaveCat},
        {Qt::Key_O, "cbOpenBrowser", form->cbOpenBrowser},
        {Qt::Key_E, "edOutPutFile", nullptr},
        {Qt::Key_S, "rgSort", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reaches);
        const bool before = c.toggles && c.toggles->Checked();
        // The shortcut is sent to the form, and the focus then moves to the control whose caption
        // marks that letter.
        QTest::keyClick(form, c.letter, Qt::AltModifier);
        if (c.toggles) {  // the accelerator animates the click before it toggles
            EXPECT_TRUE(QTest::qWaitFor([&] { return c.toggles->Checked() != before; }));
        }
        EXPECT_EQ(focusedName(), c.reaches);
    }
}

TEST_F(ConfigTest, HelpAndUpdatesShowTheirTopicsInTheHelpWindow) {
    program.Write("quorvel.hlp", "[10] About the settings\nEvery box.\n[60] About updates\nNewer ones.\n");
    // Sends the application's help to THelpWindow, which the test then finds by name.
    UseHelpWindow(app);
    TFormConfig* form = Open();
    struct Case {
        TBitBtn* button;
        std::string text;
    };
    // btHelp shows topic 10 and btRegister topic 60, each title followed by its text.
    for (const Case& c : {Case{form->btHelp, "About the settings\nEvery box."},
                          Case{form->btRegister, "About updates\nNewer ones."}}) {
        Click(c.button);
        auto* window = dynamic_cast<THelpWindow*>(app.FindComponent("HelpWindow"));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->ShownText(), c.text);
    }
    EXPECT_TRUE(shown.empty());

    // A missing topic or file is said plainly; the window stays.
    program.Write("quorvel.hlp", "[10] About the settings\n");
    // The file now lacks topic 60, and after that it is removed. Each failure is shown as an error
    // ending in a full stop, and the settings window stays.
    Click(form->btRegister);
    std::filesystem::remove(program / "quorvel.hlp");
    Click(form->btHelp);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Quorvel Beta v 1c | Help topic 60 is missing from " + program / "quorvel.hlp.",
                         "Quorvel Beta v 1c | Cannot open file " + program / "quorvel.hlp."}));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(app.Terminated());
}

TEST_F(ConfigTest, TheShippedHelpExplainsEverySettingAndNamesItsVersion) {
    TFormConfig* form = Open();
    // QUORVEL_BUILT_HELP_FILE is the help file made by the build, not the scratch one.
    const THelpTopic settings = ReadHelpTopic(QUORVEL_BUILT_HELP_FILE, kConfigHelpContext);
    std::string text = settings.Title;
    for (const std::string& paragraph : settings.Paragraphs) text += "\n" + paragraph;
    std::vector<std::string> captions = {form->rgSort->Caption(), form->PanelSortDirection->Hint(),
                                         form->el_edOutPutFile->Caption(), form->btnEditHeader->Caption(),
                                         form->BitBtn5->Caption()};
    for (const TCheckBox* box :
         {form->cbDetails, form->cbSampleText, form->cbSaveCat, form->cbSearchSubs, form->cbSingleCat,
          form->CatPerFolder, form->cbIndex, form->cbPause, form->cbOpenBrowser})
        captions.push_back(box->Caption());
    for (std::string caption : captions) {
        // The accelerator mark and any trailing colon are dropped so the caption is searched for
        // as plain text.
        caption = StripAccelerator(caption);
        if (caption.back() == ':') caption.pop_back();
        EXPECT_NE(text.find(caption), std::string::npos) << caption;
    }
    const THelpTopic updates = ReadHelpTopic(QUORVEL_BUILT_HELP_FILE, kUpdatesHelpContext);
    std::string updatesText;
    for (const std::string& paragraph : updates.Paragraphs) updatesText += paragraph + "\n";
    // The updates topic must name the program followed by the version the build defines and a
    // space.
    EXPECT_NE(updatesText.find("Quorvel " QUORVEL_VERSION " "), std::string::npos) << updatesText;
}

// The text editor is the desktop's application for text/plain: here the
// test's own, which writes down what it was started on.
TEST_F(ConfigTest, TheEditorButtonsStartTheTextEditorOnTheFragmentsBesideTheProgram) {
    // The fake desktop is made once and reused across tests. Enter and Leave bracket its use in
    // this test.
    if (!test::Desktop()) test::Desktop() = std::make_unique<test::FakeDesktop>();
    test::Desktop()->Enter();
    program.Write("header.hc", "<html>\n");
    TFormConfig* form = Open();
    struct Case {
        TBitBtn* button;
        const char* fragment;
    };
    int serial = 0;
    for (const Case& c : {Case{form->btnEditHeader, "header.hc"}, Case{form->BitBtn5, "footer.hc"}}) {
        SCOPED_TRACE(c.fragment);
        // Each click writes to its own record file, numbered by serial, so one click's record
        // cannot be mistaken for the other's.
        const std::string record = test::Desktop()->Root() + "records/config-" + std::to_string(++serial);
        // Names the record file that the editor started next will write.
        setenv("QUORVEL_TEST_RECORD", record.c_str(), 1);
        Click(c.button);
        // The editor is started without waiting for it, so the test polls for up to 20 seconds for
        // its record.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ReadWhole(record) != "<missing>"; }, 20000));
        const std::vector<std::string> fields = test::Recorded(record);
        ASSERT_GE(fields.size(), 3u);
        EXPECT_EQ(fields[0], "editor");
        // footer.hc was never written, yet the editor is still started on its path.
        EXPECT_EQ(fields.back(), program / c.fragment) << "a missing fragment is opened by name";
    }
    test::Desktop()->Leave();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(form->isVisible()) << "the window does not wait for the editor";
}

// The start-up's windows for the modes that show the settings window. In
// pause mode the progress window is on screen from the start and the job
// reads the settings afresh, so it catalogues with what OK has just saved.
class SettingsModesTest : public ConfigTest {
protected:
    SettingsModesTest() {
        // The site holds one page titled Alpha for the catalogue to find. The footer fragment is
        // always present, and the header only where a test writes it.
        site.Write("a.htm", "<title>Alpha</title>");
        program.Write("footer.hc", "</body>\n");
    }

    // The windows as the start-up makes them, with the registration recorded.
    TFormConfig* Start(const std::vector<std::string>& arguments) {
        testing::internal::CaptureStderr();
        // CreateWindows returns the progress window only in modes that make one, and the main form
        // is the settings window when that is shown.
        progress = CreateWindows(app, arguments);
        testing::internal::GetCapturedStderr();
        auto* form = dynamic_cast<TFormConfig*>(app.MainForm());
        if (form) {
            // As in Open, registration is recorded rather than done.
            form->RegisterVerbs = [this](bool pause) { registered.push_back(pause); };
            form->Show();
        }
        return form;
    }

    // Saved as list.htm, no browser.
    static void ChooseSavedCatalogue(TFormConfig& form) {
        // Save Catalogue is ticked before Open browser is unticked. In the other order the
        // interlock would tick Save, and the second click would then untick Save and tick Open
        // again.
        form.edOutPutFile->SetText("list.htm");
        QTest::mouseClick(form.cbSaveCat, Qt::LeftButton, {}, QPoint(6, 8));
        QTest::mouseClick(form.cbOpenBrowser, Qt::LeftButton, {}, QPoint(6, 8));
    }

    // Pause mode with a path inside the site folder; the catalogue then appears in that folder as
    // list.htm.
    std::vector<std::string> PauseArguments() const { return {"pause", site / "x.y"}; }

    ScratchFolder site;
    TForm1* progress = nullptr;
};

TEST_F(SettingsModesTest, WithoutArgumentsTheSettingsWindowAloneIsTheMainWindow) {
    TFormConfig* form = Start({});
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(progress, nullptr);
    // Only the settings window belongs to the application.
    EXPECT_EQ(app.Components().size(), 1u) << "no other window";
    EXPECT_EQ(form->Caption(), "Quorvel Beta v 1c Configure");
    QTest::mouseClick(form->btOk, Qt::LeftButton);
    EXPECT_EQ(Ini(), kDefaultsWritten);
    EXPECT_TRUE(app.Terminated());
    // With no progress window, the exit status after OK is 0.
    EXPECT_EQ(WindowsExitStatus(progress), 0);
}

TEST_F(SettingsModesTest, InPauseModeOkSavesRegistersAndCataloguesInTheProgressWindow) {
    program.Write("header.hc", "<html>\n");
    TFormConfig* form = Start(PauseArguments());
    ASSERT_NE(form, nullptr);
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible()) << "both windows are on screen from the start";
    // The progress label still shows its initial caption before any job runs.
    EXPECT_EQ(progress->Label2->Caption(), "Label2");

    progress->close();  // the close box
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(app.Terminated()) << "closing the progress window before OK only hides it";

    ChooseSavedCatalogue(*form);
    QTest::mouseClick(form->btOk, Qt::LeftButton);
    EXPECT_EQ(ReadText("Options", "OutPutFile", "?"), "list.htm");
    // The value is false because the Pause box was not ticked, even though the program runs in
    // pause mode.
    EXPECT_EQ(registered, std::vector<bool>{false});
    const std::string catalogue = ReadWhole(site / "list.htm");
    EXPECT_NE(catalogue.find("Alpha"), std::string::npos) << catalogue;
    // The job ran in the progress window after OK and reports done.
    EXPECT_EQ(progress->Outcome(), TJobOutcome::joDone);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(WindowsExitStatus(progress), 0);
}

TEST_F(SettingsModesTest, InPauseModeAFailedJobStillEndsTheProgramAfterSavingAndShowsItsError) {
    TFormConfig* form = Start(PauseArguments());  // no header fragment
    ChooseSavedCatalogue(*form);
    Click(form->btOk);
    EXPECT_EQ(ReadText("Options", "OutPutFile", "?"), "list.htm") << "saved before the job";
    EXPECT_EQ(registered, std::vector<bool>{false});
    ASSERT_EQ(shown.size(), 1u);
    // rfind at position 0 checks only that the message starts with this text; whatever follows the
    // path is not compared.
    EXPECT_EQ(shown[0].rfind("Quorvel Beta v 1c | Cannot open file " + program / "header.hc", 0), 0u)
        << shown[0];
    // No catalogue is written, yet the program still ends, with exit status 1.
    EXPECT_EQ(ReadWhole(site / "list.htm"), "<missing>");
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(WindowsExitStatus(progress), 1);
}

TEST_F(SettingsModesTest, InPauseModeCancelEndsWithoutCataloguing) {
    TFormConfig* form = Start(PauseArguments());
    QTest::mouseClick(form->btCancel, Qt::LeftButton);
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(Ini(), "<missing>");
    EXPECT_TRUE(registered.empty());
    // Cancel leaves the job unrun.
    EXPECT_EQ(progress->Outcome(), TJobOutcome::joNotRun);
}

}  // namespace
}  // namespace quorvel
