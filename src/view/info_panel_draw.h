// What the panel's painters share: drawing one cell into a rectangle of
// gInfoPanel on the window DC of gCanvas, the language choice of a text and the
// value format by the controller's UNIT.
#pragma once
#include <string>

#include "definitions/info_panel_layout.h"
#include "platform/canvas/gdi_types.h"

// Status-text cell styles as the panel names them.
constexpr UINT PANEL_SUNKEN = 0;
constexpr UINT PANEL_RAISED = SBT_POPOUT;
constexpr UINT PANEL_NO_BORDER = SBT_NOBORDERS;
constexpr UINT PANEL_IDLE = SBT_RTLREADING;

HDC PanelDc();
// A painter of a few cells draws them in the colour the whole panel's paint leaves
// selected (the controller's NAME COLOR), also when it is called alone during a run
// or after a dialog, and gives the device context its own colour back afterwards.
class PanelTextColor {
 public:
  PanelTextColor();
  ~PanelTextColor();
  PanelTextColor(const PanelTextColor&) = delete;
  PanelTextColor& operator=(const PanelTextColor&) = delete;

 private:
  COLORREF before_;
};
RECT ToRect(const PanelRect& r);
void DrawPanelCell(const PanelRect& r, const char* text, UINT style);
inline void DrawPanelCell(const PanelRect& r, const std::string& text, UINT style) {
  DrawPanelCell(r, text.c_str(), style);
}
// The Japanese text unless the interface is English.
const char* PanelText(const char* japanese, const char* english);
// A coordinate or measured value formatted by UNIT, right-aligned.
std::string FormatPanelValue(double value);
// A double by an explicit format.
std::string FormatPanelNumber(const char* format, double value);
