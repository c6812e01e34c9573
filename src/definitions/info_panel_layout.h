// The cell rectangles of the information panel: a 140-pixel column at the left
// of the main window plus a 15-pixel strip above the view. The painters draw
// into these rectangles and the main window hit-tests clicks against them, so
// both always agree. Right and bottom edges are exclusive.
#pragma once

struct PanelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct InfoPanelLayout {
  PanelRect ncLabel;
  PanelRect ncText;      // right edge set at paint
  PanelRect background;  // bottom edge set at paint
  PanelRect title;
  PanelRect cpHeader;
  PanelRect m01;
  PanelRect single;
  PanelRect define;
  PanelRect none;
  PanelRect go;
  PanelRect esc;
  PanelRect dCode;
  PanelRect hCode;
  PanelRect workpiece;
  PanelRect get;
  PanelRect put;
  PanelRect cpPlus[3];
  PanelRect cpMinus[3];
  PanelRect cpAxis[3];
  PanelRect cpValue[3];
  PanelRect measLabel[12];
  PanelRect measValue[12];  // [0] unused
  PanelRect workLabel[7];
  PanelRect workValue[7];
};

extern InfoPanelLayout gInfoPanel;

// All rectangles empty, as before the settings are read.
void ResetInfoPanelLayoutGlobals();
// Gives every cell its default rectangle; the window-dependent edges are 0.
void SetDefaultInfoPanelLayout();
// left <= x < right and top <= y < bottom.
bool PanelRectContains(const PanelRect& r, int x, int y);
