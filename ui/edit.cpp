/*
 * Wraps a Qt line edit as a control: text passes through the local 8-bit conversions, and every
 * enabled-state change reaches EnableChanged before QLineEdit handles the event.
 */
#include "ui/edit.h"

#include <QEvent>

#include "ui/qtext.h"

namespace quorvel {

TEdit::TEdit(TComponent* owner) : QLineEdit(nullptr), TControl(*this, owner) {}

TEdit::~TEdit() = default;

std::string TEdit::Text() const { return FromQString(text()); }

void TEdit::SetText(const std::string& text) { setText(ToQString(text)); }

void TEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) EnableChanged(isEnabled());
    QLineEdit::changeEvent(event);
}

}  // namespace quorvel
