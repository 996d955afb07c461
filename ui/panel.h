// A panel: a raised or lowered area with a centred caption. Two bevels may
// frame it, the outer one along its edge and the inner one just inside.
// OnMouseUp runs when a mouse button that was pressed on the panel is
// released, wherever the pointer then is.
#pragma once

#include <functional>
#include <string>

#include <QWidget>

#include "ui/control.h"

namespace quorvel {

enum TPanelBevel { bvNone, bvLowered, bvRaised };

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// The handler of a released mouse button: the button and where the pointer
// was, in the control's coordinates.
using TMouseEvent = std::function<void(TComponent* sender, TMouseButton button, int x, int y)>;

class TPanel : public QWidget, public TControl {
public:
    explicit TPanel(TComponent* owner);
    ~TPanel() override;

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    TPanelBevel BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TPanelBevel bevel);
    TPanelBevel BevelInner() const { return bevelInner_; }
    void SetBevelInner(TPanelBevel bevel);

    // The text shown while the pointer rests on the panel.
    std::string Hint() const;
    void SetHint(const std::string& hint);

    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The press is taken, so that the release comes back to the panel.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string caption_;
    TPanelBevel bevelOuter_ = bvRaised;
    TPanelBevel bevelInner_ = bvNone;
};

}  // namespace quorvel
