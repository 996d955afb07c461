/*
 * Binds a label to the edit through Link and Unlink, which set and drop the free notification and,
 * for a TEnhLabel, the layout handler. PlaceLabel computes the label's rectangle from LabelPos,
 * LabelMargin and the edit's bounds. The autoPlace_ flag is off while the edit itself moves or
 * makes the label, so the label's layout event does not place it again. While loading, the setters
 * only store their values and Loaded places the label once. Notification drops the pointer when
 * the label goes away elsewhere.
 */
#include "controls/lbl_edit.h"

#include "controls/enh_label.h"

namespace quorvel {

namespace {

std::string LabelNameFor(const std::string& editName) { return "el_" + editName; }

// Only a widget that is also a TComponent can count as destroying; a plain widget never does.
bool IsComponentDestroying(QWidget* widget) {
    const auto* component = dynamic_cast<TComponent*>(widget);
    return component && component->IsDestroying();
}

}  // namespace

TLblEdit::TLblEdit(TComponent* owner) : TEdit(owner) {
    autoPlace_ = true;
    labelPos_ = lpLeft;
    labelMargin_ = 8;
    labelColon_ = true;
}

TLblEdit::~TLblEdit() {
    Destroying();
    // FreeLabel returns early while the owner or the label's parent is going; Unlink then still
    // drops the handler and the notification.
    FreeLabel();
    Unlink();
}

void TLblEdit::Link(TLabel* label) {
    label_ = label;
    FreeNotification(label);
    // Only a TEnhLabel reports layout changes; a plain label is placed only when the edit moves or
    // a placing setter runs.
    if (auto* enhanced = dynamic_cast<TEnhLabel*>(label))
        enhanced->OnLayoutChange = TNotifyEvent::Bind(this, &TLblEdit::LabelLayoutChanged);
}

void TLblEdit::Unlink() {
    if (!label_) return;
    if (auto* enhanced = dynamic_cast<TEnhLabel*>(label_)) {
        // Cleared only while the handler still points at this edit, so a handler set since by
        // another edit stays.
        if (enhanced->OnLayoutChange.target == this) enhanced->OnLayoutChange = {};
    }
    RemoveFreeNotification(label_);
    label_ = nullptr;
}

void TLblEdit::FreeLabel() {
    // Nothing is deleted while the owner or the label's parent component is being destroyed.
    if (!label_ || (Owner() && Owner()->IsDestroying())) return;
    QWidget* parent = label_->Parent();
    if (parent && IsComponentDestroying(parent)) return;
    TLabel* label = label_;
    // Unlinked before the delete, so neither the removal notification nor a layout event of the
    // label reaches this edit.
    Unlink();
    label->SetParent(nullptr);
    delete label;
}

void TLblEdit::CreateLabel() {
    if (label_) return;
    // Owned by the edit's owner, so the label belongs to the same form.
    auto* label = new TEnhLabel(Owner());
    Link(label);
    label->SetParent(Parent());
    label->SetName(LabelNameFor(Name()));
    label->SetFocusControl(this);
    label->Hide();
}

bool TLblEdit::HasLabelText() const { return label_ && !label_->Caption().empty(); }

void TLblEdit::LabelLayoutChanged(TComponent* /*sender*/) {
    if (autoPlace_ && labelPos_ != lpCustom && !IsLoading() && label_ && !label_->IsLoading()) PlaceLabel();
}

void TLblEdit::PlaceLabel() {
    if (!label_) return;
    if (labelPos_ != lpCustom) {
        // Example: an edit at (100, 50) with a 40 by 13 label and margin 8 puts the label at (52,
        // 53) for lpLeft and at (100, 29) for lpTop.
        const int l = Left();
        const int t = Top();
        const int lw = label_->Width();
        const int lh = label_->Height();
        int left = l;
        int top = t;
        switch (labelPos_) {
            case lpTop:
                top = t - lh - labelMargin_;
                break;
            case lpLeft:
                left = l - lw - labelMargin_;
                top = t + 3;
                break;
            case lpBottom:
                top = t + Height() + labelMargin_;
                break;
            case lpRight:
                left = l + Width() + labelMargin_;
                top = t + 3;
                break;
            case lpCustom:
                break;
        }
        // The label's own layout notification of this move must not place
        // it again.
        autoPlace_ = false;
        try {
            label_->SetBounds(left, top, lw, lh);
        } catch (...) {
            // autoPlace_ is turned back on even when SetBounds throws.
            autoPlace_ = true;
            throw;
        }
        autoPlace_ = true;
    }
    // label_ is checked again, because a removal notification during SetBounds may have cleared
    // it.
    if (label_) label_->SetVisible(Visible());
}

std::string TLblEdit::LabelText() const {
    if (!HasLabelText()) return {};
    std::string text = label_->Caption();
    // Only one trailing colon is removed, and only with LabelColon on; HasLabelText ensures a
    // non-empty caption before back().
    if (labelColon_ && text.back() == ':') text.pop_back();
    return text;
}

void TLblEdit::SetLabelText(const std::string& text) {
    if (IsLoading()) return;
    if (!label_) {
        // autoPlace_ stays off while the label is made, so its setup steps do not place it.
        autoPlace_ = false;
        try {
            CreateLabel();
        } catch (...) {
            autoPlace_ = true;
            throw;
        }
        autoPlace_ = true;
    }
    // Example: with LabelColon on, "Name" becomes "Name:" and "Name:" stays as it is; an empty
    // text clears the caption.
    if (labelColon_ && !text.empty() && text.back() != ':')
        label_->SetCaption(text + ":");
    else
        label_->SetCaption(text);
}

void TLblEdit::SetLabelPos(TLabelPos pos) {
    if (IsLoading()) {
        labelPos_ = pos;
        return;
    }
    if (pos == labelPos_) return;
    // The side positions are computed from the edit's bounds, so a label under another parent is
    // refused and the position stays as it was.
    if (label_ && label_->Parent() != Parent()) throw ELabeledControl(1, Name());
    labelPos_ = pos;
    PlaceLabel();
}

void TLblEdit::SetLabelMargin(int margin) {
    if (IsLoading()) {
        labelMargin_ = margin;
        return;
    }
    if (margin == labelMargin_) return;
    labelMargin_ = margin;
    PlaceLabel();
}

void TLblEdit::SetLabelColon(bool colon) {
    if (IsLoading()) {
        labelColon_ = colon;
        return;
    }
    if (colon == labelColon_) return;
    // The text is read under the old setting and written under the new one: turning the colon off
    // reads "Name:" as "Name" and writes "Name".
    const std::string text = LabelText();
    labelColon_ = colon;
    if (!text.empty()) SetLabelText(text);
}

void TLblEdit::SetLabelComponent(TLabel* label) {
    if (label == label_) return;
    if (!label) {
        Unlink();
        return;
    }
    // A label that already serves another labelled edit is not taken; the
    // edit is left without one.
    auto* other = dynamic_cast<TLblEdit*>(label->FocusControl());
    if (other && other != this) {
        Unlink();
        return;
    }
    // While loading, only the link is made; owner, name and position are not checked.
    if (IsLoading()) {
        Unlink();
        Link(label);
        return;
    }
    if (label->Owner() != Owner()) throw ELabeledControl(2, Name());
    FreeLabel();
    Unlink();
    // A label that is taken over keeps its own place, because lpCustom makes PlaceLabel leave it
    // where it is.
    labelPos_ = lpCustom;
    Link(label);
    if (label->Name().empty()) label->SetName(LabelNameFor(Name()));
    label->SetFocusControl(this);
    const std::string& caption = label->Caption();
    SetLabelColon(!caption.empty() && caption.back() == ':');
}

void TLblEdit::Loaded() {
    TEdit::Loaded();
    if (HasLabelText() && label_->AutoSize()) {
        // Measures the caption anew, now that the font is final.
        label_->SetAutoSize(false);
        label_->SetAutoSize(true);
    }
    PlaceLabel();
    if (label_) FollowEnabled(Enabled());
}

void TLblEdit::Notification(TComponent* component, TOperation operation) {
    TEdit::Notification(component, operation);
    // The label went away elsewhere, so only the pointer and the notification are dropped.
    if (operation == TOperation::opRemove && component == label_) {
        RemoveFreeNotification(label_);
        label_ = nullptr;
    }
}

void TLblEdit::SetName(const std::string& name) {
    if (IsLoading()) {
        TEdit::SetName(name);
        return;
    }
    // The label's name follows only while it is the derived one: renaming "edName" to "edCity"
    // renames "el_edName" to "el_edCity".
    const bool follows = label_ && label_->Name() == LabelNameFor(Name());
    TEdit::SetName(name);
    if (follows && label_) label_->SetName(LabelNameFor(name));
}

void TLblEdit::SetBounds(int left, int top, int width, int height) {
    TEdit::SetBounds(left, top, width, height);
    if (label_ && !IsLoading()) PlaceLabel();
}

void TLblEdit::VisibleChanging() {
    if (label_) {
        // Visible() still gives the state being left: an edit that is about to hide hides its
        // label, and one that is about to show places and shows it.
        if (Visible()) {
            label_->Hide();
        } else {
            if (!IsLoading()) PlaceLabel();
            if (label_) label_->Show();
        }
    }
    TEdit::VisibleChanging();
}

void TLblEdit::EnableChanged(bool enabled) {
    if (label_) FollowEnabled(enabled);
    TEdit::EnableChanged(enabled);
}

void TLblEdit::FollowEnabled(bool enabled) {
    // A TEnhLabel stays enabled and only changes colour; any other label is really enabled or
    // disabled.
    if (auto* enhanced = dynamic_cast<TEnhLabel*>(label_))
        enhanced->SetDisabledLook(!enabled);
    else
        label_->SetEnabled(enabled);
}

}  // namespace quorvel
