#include "shell/input/mode_popup.h"

#include "platform/window/cursor.h"
#include "platform/window/key_state.h"
#include "shell/input/main_mouse.h"
#include "shell/startup/win_main.h"
#include "view/info_panel.h"
#include "view/recorded_points.h"
#include "view/stock_pick.h"
#include "view/view_drag_state.h"

namespace {
void ShowCursorResource(int id) { SetCursor(LoadCursor(gInstance, id)); }
}  // namespace

void HandleMouseModeCommand(HWND window, UINT id) {
  if (id == 257 || id == 261) {
    gMouseMode = id == 257 ? MOUSE_MODE_ROTATE : MOUSE_MODE_LIGHT;
    ShowCursorResource(id == 257 ? 247 : 257);
    gMouseInput.modePopupOpen = 0;
    return;
  }
  struct Tool {
    UINT id;
    int mode, cursor;
  };
  static const Tool kTools[] = {{250, MOUSE_MODE_MEASURE, 248},        {251, MOUSE_MODE_WELDING, 249},
                                {252, MOUSE_MODE_GRINDER, 241},        {253, MOUSE_MODE_PAPER, 246},
                                {254, MOUSE_MODE_NC_SEARCH, 240},      {255, MOUSE_MODE_BRUSH, 240},
                                {256, MOUSE_MODE_SPATULA, 240},        {248, MOUSE_MODE_CELL_STOP_ONCE, 240},
                                {249, MOUSE_MODE_CELL_STOP, 240}};
  for (const Tool& t : kTools) {
    if (t.id != id) continue;
    gMouseMode = t.mode;
    ShowCursorResource(t.cursor);
    // Holding Ctrl adds the new tool's points to those measured so far.
    if (!(GetAsyncKeyState(VK_CONTROL) & 0x8000)) ClearRecordedPoints();
    gMouseInput.modePopupOpen = 0;
    // The cell-stop modes differ only in whether the watched cut must start
    // at the height the node had when it was picked.
    if (id == 248 || id == 249) {
      gWatchFirstCutOnly = id == 248 ? 1 : 0;
      gStockPick.heightTest = gWatchFirstCutOnly;
    }
    BeginMainPaint(window);
    DrawMeasuredPointCells();
    EndMainPaint(window);
    return;
  }
}
