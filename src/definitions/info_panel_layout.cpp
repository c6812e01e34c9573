/*
 * Keeps the one shared panel layout, gInfoPanel, fills it with fixed pixel rectangles and tests
 * points against them.
 */
#include "definitions/info_panel_layout.h"

InfoPanelLayout gInfoPanel;

namespace {
constexpr PanelRect Cell(int left, int top, int right, int bottom) { return PanelRect{left, top, right, bottom}; }
}  // namespace

void ResetInfoPanelLayoutGlobals() { gInfoPanel = InfoPanelLayout{}; }

void SetDefaultInfoPanelLayout() {
  InfoPanelLayout& p = gInfoPanel;
  // Starting from an empty layout clears edges set at an earlier paint and leaves cells not
  // assigned below, such as measValue[0], empty.
  p = InfoPanelLayout{};
  p.ncLabel = Cell(140, 0, 220, 15);
  p.ncText = Cell(220, 0, 0, 15);
  p.background = Cell(0, 0, 140, 0);
  p.title = Cell(5, 5, 135, 20);
  p.cpHeader = Cell(5, 22, 135, 37);
  p.m01 = Cell(5, 117, 48, 132);
  p.single = Cell(48, 117, 91, 132);
  p.define = Cell(91, 117, 135, 132);
  p.none = Cell(5, 132, 55, 147);
  p.go = Cell(55, 132, 95, 147);
  p.esc = Cell(95, 132, 135, 147);
  p.dCode = Cell(5, 82, 70, 97);
  p.hCode = Cell(70, 82, 135, 97);
  p.workpiece = Cell(5, 97, 70, 112);
  p.get = Cell(71, 97, 103, 112);
  p.put = Cell(103, 97, 135, 112);
  // Rows are 15 pixels high: the third starts at 37 + 30 = 67 and ends at 82, where the dCode row
  // begins.
  for (int i = 0; i < 3; ++i) {
    const int top = 37 + 15 * i;
    p.cpPlus[i] = Cell(5, top, 20, top + 15);
    p.cpMinus[i] = Cell(20, top, 35, top + 15);
    p.cpAxis[i] = Cell(35, top, 65, top + 15);
    p.cpValue[i] = Cell(65, top, 135, top + 15);
  }
  p.measLabel[0] = Cell(5, 150, 135, 165);
  for (int i = 1; i < 12; ++i) {
    const int top = 150 + 15 * i;
    p.measLabel[i] = Cell(5, top, 65, top + 15);
    p.measValue[i] = Cell(65, top, 135, top + 15);
  }
  // The last measuring row ends at 150 + 165 + 15 = 330, so this block starts after a gap of 3
  // pixels.
  for (int i = 0; i < 7; ++i) {
    const int top = 333 + 15 * i;
    p.workLabel[i] = Cell(5, top, 65, top + 15);
    p.workValue[i] = Cell(65, top, 135, top + 15);
  }
}

// Neighbouring cells share an edge value but no point: x = 20 lies in cpMinus, not cpPlus. An
// empty rectangle contains nothing.
bool PanelRectContains(const PanelRect& r, int x, int y) {
  return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}
