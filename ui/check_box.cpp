#include "ui/check_box.h"

#include "ui/application.h"
#include "ui/qtext.h"

namespace quorvel {

TCheckBox::TCheckBox(TComponent* owner) : QCheckBox(nullptr), TControl(*this, owner) {
    // Opaque, so that a box standing across a frame's edge hides the line.
    setAutoFillBackground(true);
    // The user's click has already toggled the box when Qt reports it.
    QObject::connect(this, &QAbstractButton::clicked, [this] { RunReported([this] { Click(); }); });
}

TCheckBox::~TCheckBox() { Destroying(); }

std::string TCheckBox::Caption() const { return FromQString(text()); }

void TCheckBox::SetCaption(const std::string& caption) { setText(ToQString(caption)); }

void TCheckBox::SetChecked(bool checked) {
    if (checked == isChecked()) return;
    setChecked(checked);
    if (!IsReading()) Click();
}

void TCheckBox::Click() {
    if (OnClick) {
        const TNotifyEvent handler = OnClick;
        handler(this);
    }
}

}  // namespace quorvel
