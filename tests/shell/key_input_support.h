// The main window on the headless backend with a small stock, for the key and
// mouse tests: the commands the handlers post are collected instead of run.
#pragma once
#include <vector>

#include "definitions/info_panel_layout.h"
#include "platform/window/cursor.h"
#include "platform/window/key_state.h"
#include "platform/window/menu.h"
#include "platform/window/timers.h"
#include "resources/main_menu.h"
#include "shell/input/main_input.h"
#include "shell/input/main_keyboard.h"
#include "shell/input/main_mouse.h"
#include "shell/input/panel_clicks.h"
#include "shell/main_window.h"
#include "shell/outside/editor_bridge.h"
#include "stock_cmd_support.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/stock_pick.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"

class InputTest : public StockCommandTest {
 protected:
  void SetUp() override {
    StockCommandTest::SetUp();
    ResetInput();
    CreateGdiResources(nullptr);
    SetDefaultInfoPanelLayout();  // as the settings reader leaves it
    gWindowClassName = "VESKAL";
    RegisterClass(WNDCLASS{CS_HREDRAW | CS_VREDRAW, MainWndProc, nullptr, nullptr, nullptr, LoadMainMenu(),
                           gWindowClassName});
    ASSERT_EQ(CreateMainWindow(nullptr, SW_SHOWNORMAL), 1);
    hwnd_ = gMainWindow;
    SetForegroundWindow(hwnd_);
    MakeStock(21, 11);
    CenterViewOnStock();
    FitViewScale();
    Commands();  // what the creation posted
  }
  void TearDown() override {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    ResetPaintCycleGlobals();
    ResetViewCameraGlobals();
    DeleteGdiResources();
    ResetInput();
    StockCommandTest::TearDown();
  }
  static void ResetInput() {
    ResetMainMouseGlobals();
    ResetPanelClickGlobals();
    ResetViewDragStateGlobals();
    ResetStockPickGlobals();
    ResetInfoPanelGlobals();
    ResetEditorBridge();
    ResetKeyState();
    ResetTimers();
  }
  // The WM_COMMAND ids posted since the last call, in order.
  std::vector<UINT> Commands() {
    std::vector<UINT> ids;
    MSG msg;
    while (PeekMessage(&msg, hwnd_, 0, 0, PM_REMOVE))
      if (msg.message == WM_COMMAND) ids.push_back(LOWORD(msg.wParam));
    return ids;
  }
  void Key(int vk) { HandleMainKeyDown(hwnd_, vk); }
  void Mouse(UINT message, int x, int y, WPARAM keys = 0) {
    POINT s{x, y};
    ClientToScreen(hwnd_, &s);
    SetCursorPos(s.x, s.y);
    HandleMainMouse(hwnd_, message, keys, MAKELPARAM(x, y));
  }
  // A client point inside the view.
  POINT ViewPoint() const {
    return POINT{(gCanvas.viewRect.left + gCanvas.viewRect.right) / 2, (gCanvas.viewRect.top + gCanvas.viewRect.bottom) / 2};
  }
  static POINT Inside(const PanelRect& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  HWND hwnd_ = nullptr;
};
