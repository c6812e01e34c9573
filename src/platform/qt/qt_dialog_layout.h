// How a dialog template's controls are laid out on the desktop: the dialogs' font,
// dialog units in it, the group box the templates were made for, and the width a
// control's widget needs to show its whole text.
#pragma once
#include <QFont>
#include <QGroupBox>
#include <QRect>
#include <cmath>

#include "platform/window/dialog.h"

// 9 points, in the proportional face of the Japanese font where there is one.
QFont DialogFont(QFont font);

// Dialog units: a quarter of the average character width, an eighth of the height;
// widen stretches them sideways (the whole dialog, so its proportions stay).
struct DialogUnits {
  int baseX, baseY;
  double widen = 1;
  int X(int units) const { return static_cast<int>(std::lround(units * baseX * widen / 4)); }
  int Y(int units) const { return units * baseY / 8; }
};

// Where the template puts a control, in pixels.
QRect InUnits(const DialogUnits& units, const ControlItem& control);

// A group box whose frame runs through the middle of its title, as on the system
// the templates were laid out for, so the controls a template puts just under the
// title sit inside the frame (the style's own frame starts below the title and
// cuts them).
class GroupFrame : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The width a control's widget needs to show its whole text as its style draws it
// (a check box's indicator and spacing, a button's frame and margins, a group's
// title indent); 0 when it shows no text, or is a tab bar (it scrolls to the tabs
// beyond its width).
int NeededWidth(QWidget* widget);
