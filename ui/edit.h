// A single-line edit.
#pragma once

#include <string>

#include <QLineEdit>

#include "ui/control.h"

namespace quorvel {

// Is both the Qt widget and the control: its constructor hands TControl a reference to itself as
// the widget that control drives.
class TEdit : public QLineEdit, public TControl {
public:
    explicit TEdit(TComponent* owner);
    ~TEdit() override;

    std::string Text() const;
    void SetText(const std::string& text);

protected:
    void changeEvent(QEvent* event) override;
};

}  // namespace quorvel
