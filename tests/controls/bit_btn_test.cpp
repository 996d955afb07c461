/*
 * Tests of TBitBtn, the button whose kind sets its caption, its default and cancel roles, and its
 * glyph. One group checks that going back to custom keeps those values, that an own glyph turns
 * any kind into custom, and that a form description keeps its stored caption. The ButtonWindow
 * fixture builds a live, active window and drives it with Qt test key clicks. Those tests cover
 * Enter and Escape routing, disabled or hidden targets, accelerators, tab order, help topics, the
 * close kind and the reporting of errors thrown by a click handler.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/bit_btn.h"
#include "ui/application.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/form_reader.h"

namespace quorvel {
namespace {

TEST(BitBtnKind, GivesTheCaptionRolesAndGlyphOfItsKind) {
    struct Case {
        TBitBtnKind kind;
        const char* caption;
        bool isDefault;
        bool isCancel;
    };
    // OK and Yes are default buttons, Cancel and No are cancel buttons, and Help and Close are
    // neither. Every caption except OK and Cancel carries an & accelerator.
    const Case cases[] = {
        {bkOK, "OK", true, false},    {bkCancel, "Cancel", false, true}, {bkHelp, "&Help", false, false},
        {bkYes, "&Yes", true, false}, {bkNo, "&No", false, true},        {bkClose, "&Close", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TBitBtn button(nullptr);
        // The caption is set first to show that SetKind replaces an existing caption.
        button.SetCaption("Before");
        button.SetKind(c.kind);
        EXPECT_EQ(button.Kind(), c.kind);
        EXPECT_EQ(button.Caption(), c.caption);
        EXPECT_EQ(button.Default(), c.isDefault);
        EXPECT_EQ(button.Cancel(), c.isCancel);
        // Every listed kind has a glyph.
        EXPECT_FALSE(button.Glyph().isNull());

        // Back to custom: the caption, roles and glyph stay as they were.
        button.SetKind(bkCustom);
        EXPECT_EQ(button.Caption(), c.caption);
        EXPECT_EQ(button.Default(), c.isDefault);
        EXPECT_FALSE(button.Glyph().isNull());
        // An own picture makes any kind custom.
        button.SetKind(c.kind);
        QPixmap own(16, 16);
        own.fill(Qt::red);
        button.SetGlyph(QIcon(own));
        EXPECT_EQ(button.Kind(), bkCustom);
    }
}

TEST(BitBtnKind, KeepsTheStoredCaptionOfAFormDescription) {
    TForm form(nullptr);
    TFormReader reader(form);
    // This caption is set before the kind and must survive Finish. The bare button had no caption
    // stored, so it takes its kind's caption.
    auto& stored = reader.Add<TBitBtn>("btStored", &form);
    stored.SetCaption("&Read me");
    stored.SetKind(bkHelp);
    auto& bare = reader.Add<TBitBtn>("btBare", &form);
    bare.SetKind(bkOK);
    reader.Finish();
    EXPECT_EQ(stored.Caption(), "&Read me");
    EXPECT_EQ(bare.Caption(), "OK");
}

TEST(BitBtnLook, DrawsTheGlyphBesideTheCaption) {
    auto picture = [](TBitBtnKind kind) {
        TBitBtn button(nullptr);
        button.SetKind(kind);
        button.SetCaption("OK");
        // Both buttons get the same 60x25 bounds, so their images can be compared pixel for pixel.
        button.SetBounds(0, 0, 60, 25);
        return button.grab().toImage();
    };
    const QImage plain = picture(bkCustom);
    const QImage withGlyph = picture(bkOK);
    ASSERT_EQ(plain.size(), withGlyph.size());
    EXPECT_NE(plain, withGlyph);
}

// A window with an edit and four buttons: OK (default), Cancel (cancel),
// Other (neither) and Off (a second default, disabled). Clicks are logged
// by caption.
class ButtonWindow : public testing::Test {
protected:
    ButtonWindow() {
        // Errors are collected instead of shown, so tests can check the text of a failed click.
        app.OnShowError = [this](const std::string&, const std::string& text) { errors.push_back(text); };
        form = app.CreateForm<TForm>();
        form->SetBounds(100, 100, 300, 120);
        edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(8, 8, 100, 21);
        ok = Button(bkOK, 8);
        cancel = Button(bkCancel, 40);
        other = Button(bkCustom, 72);
        other->SetCaption("Other");
        // A second button with the default role, disabled. Enter must never reach it.
        off = Button(bkYes, 200);
        off->SetEnabled(false);
        form->Show();
        form->activateWindow();
        // Key clicks are sent to the active window, so the form must be active before any test
        // starts.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    }

    TBitBtn* Button(TBitBtnKind kind, int top) {
        auto* button = new TBitBtn(form);
        button->SetParent(form);
        button->SetKind(kind);
        button->SetBounds(150, top, 64, 24);
        // Each click logs the caption of its sender.
        button->OnClick = {
            this, [this](TComponent* sender) { clicks.push_back(static_cast<TBitBtn*>(sender)->Caption()); }};
        return button;
    }

    TApplication app;
    TForm* form = nullptr;
    TEdit* edit = nullptr;
    TBitBtn* ok = nullptr;
    TBitBtn* cancel = nullptr;
    TBitBtn* other = nullptr;
    TBitBtn* off = nullptr;
    std::vector<std::string> clicks;
    std::vector<std::string> errors;
};

TEST_F(ButtonWindow, EnterAndEscapeClickTheDefaultAndCancelButtons) {
    struct Case {
        const char* name;
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> clicked;
    };
    const Case cases[] = {
        {"Return in the edit", edit, Qt::Key_Return, Qt::NoModifier, {"OK"}},
        {"Enter of the keypad in the edit", edit, Qt::Key_Enter, Qt::KeypadModifier, {"OK"}},
        {"Escape in the edit", edit, Qt::Key_Escape, Qt::NoModifier, {"Cancel"}},
        {"Return on another button presses that one", other, Qt::Key_Return, Qt::NoModifier, {"Other"}},
        {"Space on a button presses it", cancel, Qt::Key_Space, Qt::NoModifier, {"Cancel"}},
        {"Escape on another button", other, Qt::Key_Escape, Qt::NoModifier, {"Cancel"}},
        {"Ctrl+Return is not Enter", edit, Qt::Key_Return, Qt::ControlModifier, {}},
        {"a letter clicks nothing", edit, Qt::Key_A, Qt::NoModifier, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        c.focus->setFocus();
        // Asserting the focus keeps a focus change that did not happen from showing up as a wrong
        // click result.
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        QTest::keyClick(c.focus, c.key, c.modifiers);
        EXPECT_EQ(clicks, c.clicked);
    }
}

TEST_F(ButtonWindow, AHiddenOrDisabledDefaultButtonTakesNoEnter) {
    // OK is hidden, Cancel is disabled and Off is disabled too, so Return and Escape in the edit
    // have nothing to click.
    ok->Hide();
    cancel->SetEnabled(false);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonWindow, TheAcceleratorOfTheCaptionClicksTheButton) {
    other->SetCaption("O&ther && more");
    // The text is kept as given; && is a literal ampersand, and the accelerator is the T after the
    // single &.
    EXPECT_EQ(other->text().toStdString(), "O&ther && more");
    edit->setFocus();
    QTest::keyClick(form, Qt::Key_T, Qt::AltModifier);
    // Qt shows the press for a moment before the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !clicks.empty(); }));
    EXPECT_EQ(clicks, std::vector<std::string>{"O&ther && more"});
}

TEST_F(ButtonWindow, TabFollowsTheTabOrderAndSkipsButtonsWithoutTabStop) {
    // Made in the order edit, OK, Cancel, Other; tabbed in another.
    cancel->SetTabOrder(0);
    edit->SetTabOrder(1);
    ok->SetTabOrder(2);
    other->SetTabOrder(3);
    // From Cancel (0), Tab goes to the edit (1), skips OK because it has no tab stop, goes to
    // Other (3), and then wraps round to Cancel.
    ok->SetTabStop(false);
    cancel->setFocus();
    std::vector<QWidget*> visited;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, (std::vector<QWidget*>{edit, other, cancel}));
}

TEST_F(ButtonWindow, TheHelpKindAsksForTheNearestHelpTopic) {
    std::vector<int> asked;
    app.OnHelp = [&](int context) {
        asked.push_back(context);
        return true;
    };
    // A plain widget between the button and the window has no topic.
    auto* box = new QWidget(form);
    auto* help = new TBitBtn(form);
    help->SetKind(bkHelp);
    help->SetParent(box);
    // The first click finds no context on the button or the box and uses the form's 10. After
    // that, the button's own 7 wins.
    form->SetHelpContext(10);
    help->click();
    help->SetHelpContext(7);
    help->click();
    EXPECT_EQ(asked, (std::vector<int>{10, 7}));
    // The help button was not made by Button and has no OnClick, so nothing is logged.
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonWindow, TheCloseKindClosesItsWindowAndAnErrorOfTheClickIsReported) {
    other->OnClick = {this, [](TComponent*) { throw std::runtime_error("Broken handler"); }};
    other->click();
    // The reported text has a period added after the handler's message.
    EXPECT_EQ(errors, std::vector<std::string>{"Broken handler."});

    // Made by Button, so its OnClick logs "&Close" as well as hiding the form.
    auto* close = Button(bkClose, 100);
    close->click();
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(clicks, std::vector<std::string>{"&Close"});
}

}  // namespace
}  // namespace quorvel
