/*
 * Exercises component ownership, destruction notices and form reading. An owner deletes its
 * components and tells the others when one goes, and FreeNotification links components of
 * different owners in both directions. Names are unique without regard to case, and TFormReader
 * holds back references and Loaded until Finish. The Recorder subclass writes each destruction,
 * each opRemove notice and each Loaded call into a shared vector, so every test compares that log
 * with an expected order. The last tests check that TControl keeps its own Visible and Enabled
 * state beside the QWidget's, and passes its name and bounds on to the widget.
 */
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "ui/component.h"
#include "ui/control.h"
#include "ui/form_reader.h"

namespace quorvel {
namespace {

// Records what it is told and when it is loaded.
class Recorder : public TComponent {
public:
    Recorder(TComponent* owner, std::vector<std::string>* log) : TComponent(owner), log_(log) {}
    // This logs before the base destructor runs, so "destroy X" always comes before the notices
    // that X's end causes.
    ~Recorder() override { log_->push_back("destroy " + Name()); }
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        // Only removals are logged, and the base class still receives every notice.
        if (operation == TOperation::opRemove) log_->push_back(Name() + " told of " + component->Name());
    }
    void Loaded() override {
        // Records whether reading is still on when Loaded arrives. The expected logs never carry
        // the suffix, so reading is over by then.
        log_->push_back("loaded " + Name() + (IsReading() ? " reading" : ""));
        TComponent::Loaded();
    }

private:
    std::vector<std::string>* log_;
};

TEST(Component, TheOwnerDestroysItsComponentsAndTellsTheOthers) {
    std::vector<std::string> log;
    auto owner = std::make_unique<Recorder>(nullptr, &log);
    owner->SetName("form");
    auto* a = new Recorder(owner.get(), &log);
    a->SetName("a");
    auto* b = new Recorder(owner.get(), &log);
    b->SetName("b");
    auto* c = new Recorder(owner.get(), &log);
    c->SetName("c");

    // When b is deleted on its own, its siblings a and c hear of it first, then the owner itself,
    // and b leaves the owner's list.
    delete b;
    EXPECT_EQ(log, (std::vector<std::string>{"destroy b", "a told of b", "c told of b", "form told of b"}));
    EXPECT_EQ(owner->Components(), (std::vector<TComponent*>{a, c}));

    log.clear();
    // Destroying the owner frees its components last-created first. c goes before a, so a hears of
    // c, and nobody is told of a because it is the last. The form logs nothing about c, because
    // its Recorder destructor has already run and its logging override no longer dispatches.
    owner.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"destroy form", "destroy c", "a told of c", "destroy a"}));
}

TEST(Component, FreeNotificationReachesAcrossOwners) {
    std::vector<std::string> log;
    TComponent formA(nullptr);
    TComponent formB(nullptr);
    auto* watcher = new Recorder(&formA, &log);
    watcher->SetName("watcher");
    auto* watched = new Recorder(&formB, &log);
    watched->SetName("watched");
    // watcher and watched have different owners, so only this request lets watched's end reach
    // watcher.
    watcher->FreeNotification(watched);
    delete watched;
    EXPECT_EQ(log, (std::vector<std::string>{"destroy watched", "watcher told of watched"}));

    // The link runs both ways, and a component that went is not told of
    // anything afterwards.
    log.clear();
    auto* second = new Recorder(&formB, &log);
    second->SetName("second");
    // The request is made by second, yet it is watcher that hears when second goes, because the
    // link works both ways.
    second->FreeNotification(watcher);
    delete second;
    // Deleting watcher logs only its own end. second and watched are already gone and are told of
    // nothing.
    delete watcher;
    EXPECT_EQ(log, (std::vector<std::string>{"destroy second", "watcher told of second", "destroy watcher"}));
}

TEST(Component, WithdrawingOneRequestLeavesTheOtherStanding) {
    // Two components of different forms, each of which may have asked to
    // hear of the other's end (a label's focus control and the edit that
    // keeps that label). Withdrawing one request must not silence the other.
    struct Case {
        const char* what;
        bool editAsks;
        bool labelAsks;
        bool editWithdraws;
        bool destroyEdit;
        std::vector<std::string> told;
    };
    // In the second case the edit has withdrawn its request but still hears of the label, because
    // the label's own request links the two. In the fourth case no request is left, so nobody is
    // told.
    const Case cases[] = {
        {"both ask, the edit withdraws, the edit goes",
         true,
         true,
         true,
         true,
         {"destroy edit", "label told of edit"}},
        {"both ask, the edit withdraws, the label goes",
         true,
         true,
         true,
         false,
         {"destroy label", "edit told of label"}},
        {"both ask, nobody withdraws, the label goes",
         true,
         true,
         false,
         false,
         {"destroy label", "edit told of label"}},
        {"only the edit asks and withdraws", true, false, true, false, {"destroy label"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        TComponent formA(nullptr);
        TComponent formB(nullptr);
        auto* edit = new Recorder(&formA, &log);
        edit->SetName("edit");
        auto* label = new Recorder(&formB, &log);
        label->SetName("label");
        if (c.editAsks) edit->FreeNotification(label);
        if (c.labelAsks) label->FreeNotification(edit);
        if (c.editWithdraws) edit->RemoveFreeNotification(label);
        delete (c.destroyEdit ? edit : label);
        EXPECT_EQ(log, c.told);
        log.clear();
        delete (c.destroyEdit ? label : edit);
        // The survivor's deletion logs only its own "destroy" line.
        EXPECT_EQ(log.size(), 1u) << "nothing is told of a component that went before";
    }
}

TEST(Component, NamesAreUniqueAmongTheOwnersComponents) {
    TComponent form(nullptr);
    TComponent a(&form);
    TComponent b(&form);
    a.SetName("edA");
    b.SetName("edB");
    // FindComponent ignores case, so "EDA" finds the component named "edA".
    EXPECT_EQ(form.FindComponent("EDA"), &a);
    try {
        // Clashes are also compared without case, so "eda" is refused and b keeps "edB".
        b.SetName("eda");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "A component named eda already exists");
    }
    EXPECT_EQ(b.Name(), "edB");
    a.SetName("EDA");  // its own name in another case is no clash
    EXPECT_EQ(a.Name(), "EDA");
}

TEST(FormReader, LoadedRunsOnceForEveryComponentAfterTheReferences) {
    std::vector<std::string> log;
    Recorder form(nullptr, &log);
    form.SetName("form");
    {
        TFormReader reader(form);
        auto& first = reader.Add<Recorder>("first", nullptr, &log);
        // A component added through the reader stays reading and loading until Finish.
        EXPECT_TRUE(first.IsReading());
        EXPECT_TRUE(first.IsLoading());
        // The callback is held until Finish, so it may name a component added later, as second is
        // here.
        reader.Refer<Recorder>("second", [&](Recorder* found) {
            log.push_back("refer to " + found->Name() + (found->IsReading() ? " reading" : ""));
        });
        reader.Add<Recorder>("second", nullptr, &log);
        // Neither the reference callback nor any Loaded has run yet.
        EXPECT_TRUE(log.empty());
        reader.Finish();
        // A second Finish runs nothing again, so each Loaded appears exactly once in the log.
        reader.Finish();
    }
    // References are resolved first, while second is still reading. Loaded then runs for the form
    // and then for its components in the order they were added, with reading already over.
    EXPECT_EQ(log, (std::vector<std::string>{"refer to second reading", "loaded form", "loaded first",
                                             "loaded second"}));
    for (TComponent* c : form.Components()) EXPECT_FALSE(c->IsLoading());
}

TEST(FormReader, AnUnknownReferenceIsAnErrorAndEndsLoadingWithoutLoaded) {
    std::vector<std::string> log;
    Recorder form(nullptr, &log);
    Recorder* first = nullptr;
    try {
        TFormReader reader(form);
        first = &reader.Add<Recorder>("first", nullptr, &log);
        // The unknown name is only found at Finish. Finish throws, still clears loading on the
        // form and on the component read, and calls no Loaded.
        reader.Refer<Recorder>("missing", [](Recorder*) {});
        reader.Finish();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid property value: no component named missing");
    }
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsLoading());
    EXPECT_FALSE(form.IsLoading());
    EXPECT_TRUE(log.empty());
}

// A control that records the order of its visibility changes.
class VisibilityProbe : public QWidget, public TControl {
public:
    // The widget passes itself to TControl, which then drives it for bounds, visibility and
    // naming.
    explicit VisibilityProbe(TComponent* owner) : TControl(*this, owner) {}
    std::vector<bool> seenBefore;
    int boundsCalls = 0;
    void SetBounds(int l, int t, int w, int h) override {
        ++boundsCalls;
        TControl::SetBounds(l, t, w, h);
    }

protected:
    // Called before each announced change, so it records the value being left.
    void VisibleChanging() override { seenBefore.push_back(Visible()); }
};

TEST(Control, VisibleIsTheControlsOwnPropertyAndChangesAreAnnounced) {
    QWidget window;  // never shown
    auto* probe = new VisibilityProbe(nullptr);
    EXPECT_TRUE(probe->Visible());
    // Visible() is the control's own flag. Under a window that was never shown, Qt reports the
    // widget as not visible and also not hidden.
    probe->SetParent(&window);
    EXPECT_FALSE(probe->isVisible()) << "the window is not on screen";
    EXPECT_FALSE(probe->isHidden());
    probe->Hide();
    // The second Hide changes nothing and is not announced, so only two changes are recorded:
    // leaving true, then leaving false.
    probe->Hide();
    probe->Show();
    EXPECT_EQ(probe->seenBefore, (std::vector<bool>{true, false}));
    EXPECT_TRUE(probe->Visible());
    probe->Hide();
    EXPECT_TRUE(probe->isHidden());

    probe->SetBounds(1, 2, 3, 4);
    // Repeating the same bounds still reaches the override each time and leaves the geometry as
    // set.
    probe->SetBounds(1, 2, 3, 4);
    EXPECT_EQ(probe->boundsCalls, 2);
    EXPECT_EQ(probe->geometry(), QRect(1, 2, 3, 4));

    probe->SetEnabled(false);
    EXPECT_FALSE(probe->Enabled());
}

TEST(Control, ANameIsAlsoTheWidgetsObjectName) {
    auto probe = std::make_unique<VisibilityProbe>(nullptr);
    // The same string becomes the QObject name, which the settings window tests print when a
    // control fails a check.
    probe->SetName("BlockGauge1");
    EXPECT_EQ(probe->objectName(), QString("BlockGauge1"));
}

}  // namespace
}  // namespace quorvel
