#pragma once
// The widgets of a screen's controls. Each kind of control has its peer: a widget that mirrors
// the control both ways (what the user types or clicks reaches the control; whatever the program
// sets, through any setter, reaches the widget). MakeControlPeer picks the peer for a control.
// Peers draw nothing themselves but pictures, and know nothing of windows or timers. A screen too
// large for the work area is drawn smaller (QtBackend.cpp): its peers place, size and draw their
// widgets at the screen's factor, 1 where it fits.
#include <QColor>
#include <QFont>
#include <QRect>
#include <memory>

#include "ui/qt/QtBackend.h"
#include "ui/vcl/Vcl.h"

class QWidget;

namespace vcl {

// The look that screens and controls share.
QColor ColorOf(TColor color);
// At `scale` times the designed size.
QFont FontOf(const TFont& font, double scale = 1);
int Scaled(int length, double scale);
QRect Scaled(const TRect& bounds, double scale);

class ControlPeer : public TPeer {
  public:
    QWidget* Widget() const { return widget_; }
    TControl& Control() const { return control_; }

    // Font, colour and place, then what the kind of control adds; only what differs is passed on.
    void StateChanged() final;

  protected:
    ControlPeer(TControl& control, QWidget* widget, const double& scale);
    // Puts the kind's own state on the widget.
    virtual void Update() = 0;
    // Where the widget stands: the control's bounds, unless the kind sizes itself.
    virtual QRect Place() const;

  private:
    const double& scale_;
    TControl& control_;
    QWidget* widget_;  // owned by the window
};

// The peer of `control`, its widget made a child of `window` and in step with the control, drawn
// at `scale` (the screen's, which outlives the peer).
std::unique_ptr<ControlPeer> MakeControlPeer(TControl& control, QWidget& window,
                                             const QtBackend::PictureSource& pictures,
                                             const double& scale);

}  // namespace vcl
