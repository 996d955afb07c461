/*
 * Tests a labelled edit that makes or takes a separate caption label on the same form, places it
 * and keeps it in step with itself. The edit either builds its own enhanced label from LabelText
 * or accepts one through SetLabelComponent. It places that label on the side given by LabelPos at
 * LabelMargin, adds or strips a colon, renames it along with itself, hands on its enabled and
 * visible state and destroys it with itself. The label in turn reports moves and text changes and
 * names the edit as its focus control, so each side must learn of the other's end. Loading through
 * a form reader defers all of this until Finish.
 */
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/enh_label.h"
#include "controls/lbl_edit.h"
#include "ui/form.h"
#include "ui/form_reader.h"

namespace quorvel {
namespace {

// A form holding edA at 38, 235, 103 x 21: the edit of the configuration
// dialog.
class LabelledEditTest : public testing::Test {
protected:
    // The form owns and parents every control made below, so whatever a test leaves behind is
    // destroyed with the fixture.
    TForm form{nullptr};

    TLblEdit* MakeEdit(const std::string& name = "edA") {
        auto* edit = new TLblEdit(&form);
        edit->SetParent(&form);
        edit->SetName(name);
        edit->SetBounds(38, 235, 103, 21);
        return edit;
    }

    // A label of 85 x 13 that does not size itself.
    template <class Label = TEnhLabel>
    Label* MakeLabel(const std::string& name, const std::string& caption, TComponent* owner = nullptr,
                     QWidget* parent = nullptr) {
        auto* label = new Label(owner ? owner : &form);
        label->SetParent(parent ? parent : &form);
        label->SetName(name);
        // AutoSize goes off before the caption is set, so the label keeps 85 x 13 and the
        // placement numbers stay fixed.
        label->SetAutoSize(false);
        label->SetCaption(caption);
        label->SetBounds(300, 20, 85, 13);
        return label;
    }
};

struct Placement {
    TLabelPos pos;
    int left;
    int top;
};

TEST_F(LabelledEditTest, PlacesTheLabelOnEachSide) {
    // Edit 38, 235, 103 x 21; label 85 x 13; margin 4.
    const Placement placements[] = {
        {lpTop, 38, 218},
        {lpLeft, -51, 238},
        {lpBottom, 38, 260},
        {lpRight, 145, 238},
    };
    // Top: 235 - 13 - 4 = 218; left: 38 - 85 - 4 = -51; bottom: 235 + 21 + 4 = 260; right: 38 +
    // 103 + 4 = 145; left and right sit 3 below the edit's top, at 238.
    for (const Placement& p : placements) {
        SCOPED_TRACE("LabelPos " + std::to_string(p.pos));
        TLblEdit* edit = MakeEdit();
        TEnhLabel* label = MakeLabel("el_edA", "Name:");
        edit->SetLabelComponent(label);
        edit->SetLabelMargin(4);
        edit->SetLabelPos(p.pos);
        EXPECT_EQ(label->Left(), p.left);
        EXPECT_EQ(label->Top(), p.top);
        EXPECT_EQ(label->Width(), 85);
        EXPECT_EQ(label->Height(), 13);
        EXPECT_TRUE(label->Visible());
        EXPECT_TRUE(edit->AutoPlace());

        // The label moves with the edit.
        edit->SetBounds(50, 100, 103, 21);
        // Moving the edit by +12 and -135 must move the label by the same amounts.
        EXPECT_EQ(label->Left(), p.left + 12);
        EXPECT_EQ(label->Top(), p.top - 135);
        delete edit;
    }
}

TEST_F(LabelledEditTest, ACustomPlacedLabelStaysPut) {
    TLblEdit* edit = MakeEdit();
    TEnhLabel* label = MakeLabel("el_edA", "Name:");
    edit->SetLabelComponent(label);
    // Attaching an existing label switches LabelPos to lpCustom, so none of the calls that follow
    // may move it from 300, 20.
    ASSERT_EQ(edit->LabelPos(), lpCustom);
    edit->SetBounds(50, 100, 103, 21);
    edit->SetLabelMargin(2);
    label->SetCaption("Other name:");
    EXPECT_EQ(label->Left(), 300);
    EXPECT_EQ(label->Top(), 20);
}

TEST_F(LabelledEditTest, LabelTextManagesTheColon) {
    struct Case {
        bool colon;
        std::string written;
        std::string caption;
        std::string readBack;
    };
    const Case cases[] = {
        {true, "Name", "Name:", "Name"},
        {true, "Name:", "Name:", "Name"},
        {true, "", "", ""},
        {true, "Sav&ed Catalogue", "Sav&ed Catalogue:", "Sav&ed Catalogue"},
        {false, "Name", "Name", "Name"},
        {false, "Name:", "Name:", "Name:"},
    };
    // With LabelColon on, the caption gains one colon unless it already ends in one, empty text
    // stays empty, and LabelText reads back without the colon; with it off the text passes through
    // untouched, and a mnemonic & is kept either way.
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.written + "\" colon " + std::to_string(c.colon));
        TLblEdit* edit = MakeEdit();
        edit->SetLabelColon(c.colon);
        edit->SetLabelText(c.written);
        TLabel* label = edit->LabelComponent();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Caption(), c.caption);
        EXPECT_EQ(edit->LabelText(), c.readBack);
        delete edit;
    }
}

TEST_F(LabelledEditTest, WritingLabelTextMakesAPlacedEnhancedLabel) {
    TLblEdit* edit = MakeEdit();
    EXPECT_EQ(edit->LabelText(), "");
    edit->SetLabelText("Name");
    auto* label = dynamic_cast<TEnhLabel*>(edit->LabelComponent());
    ASSERT_NE(label, nullptr);
    // The made label is named el_ followed by the edit's name.
    EXPECT_EQ(label->Name(), "el_edA");
    EXPECT_EQ(label->Owner(), &form);
    EXPECT_EQ(label->Parent(), &form);
    EXPECT_EQ(label->FocusControl(), edit);
    EXPECT_TRUE(label->Visible());
    // Default placement: to the left, 8 pixels away, 3 below the edit's top.
    const QFontMetrics metrics(label->font());
    // The label sizes itself to its caption, colon included, as the label's font measures it.
    EXPECT_EQ(label->Width(), metrics.horizontalAdvance("Name:"));
    // Default placement is to the left with margin 8, so the label ends 8 pixels before column 38.
    EXPECT_EQ(label->Left(), 38 - label->Width() - 8);
    EXPECT_EQ(label->Top(), 238);
    // A longer caption is measured and placed again.
    edit->SetLabelText("A much longer name");
    EXPECT_EQ(label->Left(), 38 - metrics.horizontalAdvance("A much longer name:") - 8);
}

TEST_F(LabelledEditTest, SwitchingLabelColonAddsOrDropsTheColon) {
    TLblEdit* edit = MakeEdit();
    edit->SetLabelText("Name");
    ASSERT_EQ(edit->LabelComponent()->Caption(), "Name:");
    // The colon lives only in the caption; LabelText reads the same with it on or off.
    edit->SetLabelColon(false);
    EXPECT_EQ(edit->LabelComponent()->Caption(), "Name");
    EXPECT_EQ(edit->LabelText(), "Name");
    edit->SetLabelColon(true);
    EXPECT_EQ(edit->LabelComponent()->Caption(), "Name:");
    EXPECT_EQ(edit->LabelText(), "Name");
}

TEST_F(LabelledEditTest, RenamingTheEditRenamesOnlyItsOwnLabelName) {
    struct Case {
        std::string labelName;
        std::string afterRename;
    };
    const Case cases[] = {
        {"el_edA", "el_edB"},
        {"Caption1", "Caption1"},
        {"EL_EDA", "EL_EDA"},  // compared exactly, letter case included
        {"el_edA2", "el_edA2"},
    };
    // Only a name exactly equal to el_ plus the old edit name follows the rename; another name,
    // other letter case or a longer name is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labelName);
        TLblEdit* edit = MakeEdit();
        TEnhLabel* label = MakeLabel(c.labelName, "Name:");
        edit->SetLabelComponent(label);
        edit->SetName("edB");
        EXPECT_EQ(edit->Name(), "edB");
        EXPECT_EQ(label->Name(), c.afterRename);
        delete edit;
    }
}

TEST_F(LabelledEditTest, AttachingALabelAtRunTimeKeepsItWhereItIs) {
    struct Case {
        std::string caption;
        bool colon;
    };
    // LabelColon is taken from the attached caption: one ending in a colon turns it on, any other
    // caption turns it off.
    const Case cases[] = {{"Name", false}, {"Name:", true}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.caption + "\"");
        TLblEdit* edit = MakeEdit();
        ASSERT_TRUE(edit->LabelColon());
        edit->SetLabelPos(lpTop);
        edit->SetLabelText("Old");
        // The QPointer becomes null once the earlier label is deleted, which the test checks
        // below.
        QPointer<TLabel> old = edit->LabelComponent();
        TEnhLabel* label = MakeLabel("", c.caption);
        edit->SetLabelComponent(label);
        EXPECT_EQ(edit->LabelComponent(), label);
        EXPECT_EQ(label->Caption(), c.caption);
        EXPECT_EQ(edit->LabelColon(), c.colon);
        EXPECT_EQ(edit->LabelPos(), lpCustom);
        EXPECT_EQ(label->Left(), 300);
        EXPECT_EQ(label->Top(), 20);
        // A label with an empty name is given el_ plus the edit's name.
        EXPECT_EQ(label->Name(), "el_edA");
        EXPECT_EQ(label->FocusControl(), edit);
        EXPECT_TRUE(old.isNull()) << "the label attached before is destroyed";
        delete edit;
    }
}

TEST_F(LabelledEditTest, MismatchedLabelsRaiseTheirErrors) {
    TLblEdit* edit = MakeEdit();
    TEnhLabel* own = MakeLabel("el_edA", "Name:");
    edit->SetLabelComponent(own);

    // A label owned by another form.
    TForm otherForm(nullptr);
    TEnhLabel* foreign = MakeLabel("Foreign", "Other:", &otherForm, &otherForm);
    try {
        edit->SetLabelComponent(foreign);
        // A label owned by another form raises code 2, and the edit keeps the label it had.
        ADD_FAILURE() << "no error";
    } catch (const ELabeledControl& e) {
        EXPECT_EQ(e.Code(), 2);
        EXPECT_STREQ(e.what(), "Cannot attach label to edA. Label and control must be on the same form!");
    }
    EXPECT_EQ(edit->LabelComponent(), own);
    EXPECT_EQ(foreign->FocusControl(), nullptr);

    // The label moved into another parent: the position cannot be set.
    QWidget panel(&form);
    own->SetParent(&panel);
    try {
        edit->SetLabelPos(lpTop);
        ADD_FAILURE() << "no error";
    } catch (const ELabeledControl& e) {
        EXPECT_EQ(e.Code(), 1);
        EXPECT_STREQ(e.what(), "Cannot set label position. Label parent is different from edA parent.");
    }
    // The failed call leaves LabelPos at lpCustom.
    EXPECT_EQ(edit->LabelPos(), lpCustom);
    own->SetParent(&form);
    own->SetParent(nullptr);
    delete own;
}

TEST(LabeledControlError, MessagesByCode) {
    struct Case {
        int code;
        const char* message;
    };
    const Case cases[] = {
        {1, "Cannot set label position. Label parent is different from edOutPutFile parent."},
        {2, "Cannot attach label to edOutPutFile. Label and control must be on the same form!"},
        {0, "Undefined exception (?)"},
        {3, "Undefined exception (?)"},
    };
    // Codes other than 1 and 2 fall back to one generic message; only the two known messages carry
    // the control's name.
    for (const Case& c : cases) {
        const ELabeledControl error(c.code, "edOutPutFile");
        EXPECT_STREQ(error.what(), c.message);
        EXPECT_EQ(error.Message(), c.message);
    }
}

TEST_F(LabelledEditTest, ALabelServingAnotherEditLeavesThisOneWithout) {
    TLblEdit* edA = MakeEdit("edA");
    TLblEdit* edB = MakeEdit("edB");
    edB->SetBounds(38, 300, 103, 21);
    TEnhLabel* shared = MakeLabel("el_edB", "B:");
    edB->SetLabelComponent(shared);
    edB->SetLabelPos(lpTop);
    edA->SetLabelText("A");
    QPointer<TLabel> ownOld = edA->LabelComponent();

    // A label already serving another edit is refused without an error: edA ends with no label,
    // and its own old label is let go of rather than destroyed.
    EXPECT_NO_THROW(edA->SetLabelComponent(shared));
    EXPECT_EQ(edA->LabelComponent(), nullptr);
    EXPECT_FALSE(ownOld.isNull()) << "the label let go of is not destroyed";
    EXPECT_EQ(shared->FocusControl(), edB);

    // The label still follows edB, and edA's old label no longer reaches edA.
    delete edA;
    // With edA gone, changing its old label must not reach back into it.
    ownOld->SetCaption("Changed after its edit was destroyed");
    ownOld->SetBounds(1, 2, 30, 13);
    edB->SetBounds(38, 400, 103, 21);
    // lpTop with the default margin of 8: 400 - 13 - 8 = 379.
    EXPECT_EQ(shared->Top(), 400 - 13 - 8);
}

TEST_F(LabelledEditTest, ALabelLetGoOfOutlivesItsEdit) {
    TLblEdit* edit = MakeEdit();
    edit->SetLabelText("Name");
    QPointer<TLabel> label = edit->LabelComponent();
    // nullptr lets the label go, so it is no longer destroyed with the edit.
    edit->SetLabelComponent(nullptr);
    EXPECT_EQ(edit->LabelComponent(), nullptr);
    delete edit;
    ASSERT_FALSE(label.isNull());
    label->SetCaption("A caption of another size");
    label->SetBounds(0, 0, 200, 20);
    // With AutoSize off, the next caption keeps the width of 200 set above.
    label->SetAutoSize(false);
    label->SetCaption("Again");
    EXPECT_EQ(label->Width(), 200);
}

TEST(LabelledEditAlone, EditAndLabelHearOfEachOthersEndWhenNoFormOwnsThem) {
    // No owner tells these two of each other's end: only their own links do.
    // The edit letting go of its label must not cut the label's link to its
    // focus control, nor the label changing its focus control cut the edit's
    // link to its label.
    struct Case {
        const char* what;
        bool destroyEdit;
    };
    for (const Case& c : {Case{"the edit lets go, then goes", true},
                          Case{"the label changes its focus control, then goes", false}}) {
        SCOPED_TRACE(c.what);
        auto* edit = new TLblEdit(nullptr);
        edit->SetName("edA");
        edit->SetLabelText("Name");
        auto* label = dynamic_cast<TEnhLabel*>(edit->LabelComponent());
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->Owner(), nullptr);
        if (c.destroyEdit) {
            edit->SetLabelComponent(nullptr);
            delete edit;
            // The edit's end cleared the label's link, yet Click still runs OnClick.
            EXPECT_EQ(label->FocusControl(), nullptr);
            int clicks = 0;
            label->OnClick = {nullptr, [&](TComponent*) { ++clicks; }};
            label->Click();
            EXPECT_EQ(clicks, 1);
            delete label;
        } else {
            label->SetFocusControl(nullptr);
            delete label;
            // The label's end still reached the edit even though the label had dropped its focus
            // control first.
            ASSERT_EQ(edit->LabelComponent(), nullptr);
            EXPECT_EQ(edit->LabelText(), "");
            delete edit;
        }
    }
}

TEST_F(LabelledEditTest, DisablingTheEditGivesAnEnhancedLabelTheDisabledLook) {
    TLblEdit* edit = MakeEdit();
    edit->SetLabelText("Name");
    auto* label = dynamic_cast<TEnhLabel*>(edit->LabelComponent());
    ASSERT_NE(label, nullptr);
    label->SetFontColor(clMaroon);
    int clicks = 0;
    label->OnClick = {nullptr, [&](TComponent*) { ++clicks; }};

    // An enhanced label stays enabled and only looks disabled: its font turns clBtnShadow and its
    // active palette text colour follows.
    edit->SetEnabled(false);
    EXPECT_TRUE(label->Enabled());
    EXPECT_TRUE(label->DisabledLook());
    EXPECT_EQ(label->FontColor(), clBtnShadow);
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), ColorToQColor(clBtnShadow));
    label->SetDisabledColor(clGray);
    EXPECT_EQ(label->FontColor(), clGray);
    // Neither a real mouse click nor Click() may fire OnClick while the disabled look is on.
    QTest::mouseClick(label, Qt::LeftButton);
    label->Click();
    EXPECT_EQ(clicks, 0);

    edit->SetEnabled(true);
    EXPECT_FALSE(label->DisabledLook());
    // Re-enabling brings back clMaroon, the colour set before, not the default.
    EXPECT_EQ(label->FontColor(), clMaroon);
    label->Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(LabelledEditTest, APlainLabelIsDisabledInstead) {
    TLblEdit* edit = MakeEdit();
    TLabel* label = MakeLabel<TLabel>("el_edA", "Name:");
    edit->SetLabelComponent(label);
    // A plain TLabel has no disabled look, so it is disabled itself and keeps its font colour.
    edit->SetEnabled(false);
    EXPECT_FALSE(label->Enabled());
    EXPECT_EQ(label->FontColor(), clWindowText);
    edit->SetEnabled(true);
    EXPECT_TRUE(label->Enabled());
}

TEST_F(LabelledEditTest, TheEnhancedLabelReportsEverySetBoundsAndTextChange) {
    TEnhLabel* label = MakeLabel("Caption1", "Name:");
    std::vector<TComponent*> senders;
    label->OnLayoutChange = {nullptr, [&](TComponent* sender) { senders.push_back(sender); }};
    label->SetBounds(300, 20, 85, 13);  // unchanged
    label->SetBounds(300, 20, 85, 13);
    label->SetCaption("Other:");    // AutoSize off: reported directly
    label->SetFontColor(clMaroon);  // a font change
    // Four reports: two from SetBounds although the bounds did not change, one from the caption
    // and one from the font colour, each naming the label as sender.
    EXPECT_EQ(senders, (std::vector<TComponent*>{label, label, label, label}));
    senders.clear();
    label->SetAutoSize(true);  // the new size goes through SetBounds
    label->SetCaption("Longer caption:");
    // Turning AutoSize on and the longer caption give two reports in all.
    EXPECT_EQ(senders.size(), 2u);
}

TEST_F(LabelledEditTest, HidingAndShowingTheEditTakeTheLabelAlong) {
    TLblEdit* edit = MakeEdit();
    TEnhLabel* label = MakeLabel("el_edA", "Name:");
    edit->SetLabelComponent(label);
    edit->SetLabelMargin(4);
    edit->SetLabelPos(lpTop);
    edit->Hide();
    EXPECT_FALSE(label->Visible());
    label->SetBounds(0, 0, 85, 13);  // moved away while hidden
    edit->Show();
    EXPECT_TRUE(label->Visible());
    // Showing the edit places the label again from the edit, at 38 and 235 - 13 - 4 = 218, undoing
    // the move made while hidden.
    EXPECT_EQ(label->Left(), 38);
    EXPECT_EQ(label->Top(), 218);
}

TEST_F(LabelledEditTest, DestroyingTheEditAloneDestroysItsLabel) {
    struct Case {
        const char* what;
        bool made;  // made by LabelText, or attached
    };
    for (const Case& c : {Case{"made by the edit", true}, Case{"attached", false}}) {
        SCOPED_TRACE(c.what);
        TLblEdit* edit = MakeEdit();
        if (c.made)
            edit->SetLabelText("Name");
        else
            edit->SetLabelComponent(MakeLabel("el_edA", "Name:"));
        QPointer<TLabel> label = edit->LabelComponent();
        const std::size_t before = form.Components().size();
        delete edit;
        EXPECT_TRUE(label.isNull());
        // The form's component list loses both the edit and its label.
        EXPECT_EQ(form.Components().size(), before - 2);
    }
}

TEST(LabelledEditForm, DestroyingTheFormDestroysEditAndLabelInEitherOrder) {
    // Both orders of creation are tried, since the form destroys its components in some order
    // while each of the pair holds a link to the other.
    for (bool labelFirst : {true, false}) {
        auto* form = new TForm(nullptr);
        TEnhLabel* label = nullptr;
        if (labelFirst) {
            label = new TEnhLabel(form);
            label->SetParent(form);
            label->SetCaption("Name:");
        }
        auto* edit = new TLblEdit(form);
        edit->SetParent(form);
        edit->SetName("edA");
        if (!labelFirst) {
            label = new TEnhLabel(form);
            label->SetParent(form);
            label->SetCaption("Name:");
        }
        edit->SetLabelComponent(label);
        QPointer<TLabel> watchLabel = label;
        QPointer<TLblEdit> watchEdit = edit;
        delete form;
        EXPECT_TRUE(watchLabel.isNull());
        EXPECT_TRUE(watchEdit.isNull());
    }
}

// A label that counts how often it is moved or sized.
class CountingLabel : public TEnhLabel {
public:
    using TEnhLabel::TEnhLabel;
    // Counts every SetBounds, so the test can see that the label was placed after loading.
    int bounds = 0;
    void SetBounds(int left, int top, int width, int height) override {
        ++bounds;
        TEnhLabel::SetBounds(left, top, width, height);
    }
};

TEST(LabelledEditForm, WhileLoadingSettersOnlyStoreAndLoadedPlacesTheLabel) {
    TForm form(nullptr);
    TLblEdit* edit = nullptr;
    CountingLabel* label = nullptr;
    {
        TFormReader reader(form);
        // While the reader is open the edit's setters only store their values; a LabelText given
        // before any label is linked is ignored.
        edit = &reader.Add<TLblEdit>("edOutPutFile", &form);
        edit->SetBounds(38, 235, 103, 21);
        edit->SetLabelPos(lpTop);
        edit->SetLabelMargin(4);
        edit->SetLabelColon(true);
        edit->SetLabelText("ignored while loading");
        edit->SetEnabled(false);
        // Refer resolves the name later, after the label below has been added; the link is in
        // place only once Finish has run.
        reader.Refer<TLabel>("el_edOutPutFile", [&](TLabel* l) { edit->SetLabelComponent(l); });
        label = &reader.Add<CountingLabel>("el_edOutPutFile", &form);
        label->SetBounds(5, 6, 10, 10);
        label->SetCaption("Sav&ed Catalogue:");
        reader.Refer<TControl>("edOutPutFile", [&](TControl* c) { label->SetFocusControl(c); });

        EXPECT_EQ(edit->LabelComponent(), nullptr);
        EXPECT_EQ(label->Left(), 5) << "not placed while reading";
        EXPECT_EQ(label->Width(), 10) << "not sized while reading";
        // Calls made while reading are not counted; only the placement after Finish is.
        label->bounds = 0;
        reader.Finish();
    }
    ASSERT_EQ(edit->LabelComponent(), label);
    EXPECT_FALSE(edit->IsLoading());
    EXPECT_FALSE(label->IsLoading());
    EXPECT_EQ(edit->LabelPos(), lpTop) << "a label linked while loading keeps the stored position";
    EXPECT_EQ(edit->LabelText(), "Sav&ed Catalogue");
    const QFontMetrics metrics(label->font());
    // The mnemonic & is not measured; the colon is.
    EXPECT_EQ(label->Width(), metrics.horizontalAdvance("Saved Catalogue:"));
    EXPECT_EQ(label->Height(), metrics.height());
    EXPECT_EQ(label->Left(), 38);
    // lpTop with margin 4: the label sits its own height plus 4 above row 235.
    EXPECT_EQ(label->Top(), 235 - metrics.height() - 4);
    EXPECT_GT(label->bounds, 0);
    EXPECT_TRUE(label->DisabledLook()) << "the edit was disabled in its description";
    EXPECT_TRUE(label->Enabled());
}

TEST(LabelledEditForm, ClickingTheLabelMovesTheFocusToItsEdit) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 300);
    auto* edit = new TLblEdit(&form);
    edit->SetParent(&form);
    edit->SetName("edA");
    edit->SetBounds(120, 40, 103, 21);
    auto* other = new TEdit(&form);
    other->SetParent(&form);
    other->SetBounds(120, 100, 103, 21);
    edit->SetLabelText("Name");
    auto* label = dynamic_cast<TEnhLabel*>(edit->LabelComponent());
    ASSERT_NE(label, nullptr);
    std::vector<std::string> events;
    label->OnClick = {nullptr, [&](TComponent* sender) {
                          EXPECT_EQ(sender, label);
                          events.push_back(edit->hasFocus() ? "click, edit focused" : "click");
                      }};
    form.Show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Focus starts on another edit so that a move to edA can be seen.
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());

    // (2, 2) lies inside the label whatever width its caption gives it.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(events, std::vector<std::string>{"click"}) << "the click event comes first";
    EXPECT_TRUE(edit->hasFocus());
}

}  // namespace
}  // namespace quorvel
