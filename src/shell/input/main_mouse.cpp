/*
 * Turns the main window's mouse messages and timer ticks into view drags, hand-tool strokes,
 * picks, popups and wheel zooms. A left press picks an action from the mouse mode and raises a
 * flag in the shared input or drag state; later moves act on that flag, and the release finishes
 * the action and clears it. Right button and Ctrl change the mode in the middle of a view drag. A
 * rotate or light drag let go while still moving hands over to a spin timer, and wheel zooms put
 * off their full redraw to another timer. Pictures drawn straight on the window are wiped by
 * copying the back buffer over them.
 */
#include "shell/input/main_mouse.h"

#include <algorithm>
#include <cstdlib>

#include "definitions/info_panel_layout.h"
#include "definitions/settings.h"
#include "definitions/sounds.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/device_context.h"
#include "platform/canvas/drawing.h"
#include "platform/os/clock.h"
#include "platform/window/cursor.h"
#include "platform/window/key_state.h"
#include "platform/window/menu.h"
#include "platform/window/messages.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "run/run_hold.h"
#include "run/run_positions.h"
#include "shell/dispatch_services.h"
#include "shell/input/basis_point_popup.h"
#include "shell/input/command_bar.h"
#include "shell/input/main_input.h"
#include "shell/input/nc_search.h"
#include "shell/input/panel_clicks.h"
#include "shell/main_window.h"
#include "stock/hand_tools.h"
#include "view/axis_triad.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/recorded_points.h"
#include "view/stock_pick.h"
#include "view/stock_pick.h"
#include "view/tool_display.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"
#include "view/view_navigation.h"

// 1 or 0, switched by a right press while a cell-stop press is held, and copied to the height test
// of the stock pick at that moment.
int gWatchFirstCutOnly = 1;
// A slot of 0 means that timer is not running; the wheel code relies on this to start its timer
// only once.
MainTimerSlots gTimerSlots;

// Resets the variables only: no timer is killed and no popup window is destroyed here, so call it
// when none of them is alive.
void ResetMainMouseGlobals() {
  gMouseInput = MouseInputState{};
  gWatchFirstCutOnly = 1;
  gTimerSlots = MainTimerSlots{};
  gBasisPopupWindow = nullptr;
}

// The view spin and the light spin share one slot, so this ends whichever is running. With an
// empty slot it falls back to the view spin's id.
void StopSpin(HWND hwnd) {
  StopTimerRestoreCursor(hwnd, gTimerSlots.spinTimer != 0 ? static_cast<UINT>(gTimerSlots.spinTimer) : TIMER_VIEW_SPIN);
  gTimerSlots.spinTimer = 0;
}

// Whole notches, with at least one step for small deltas: 240 gives 2, 120 gives 1, -30 gives -1.
// Division drops the remainder, so 180 gives 1. The wheelZoom setting flips the sign.
int WheelNotches(int delta) {
  int n = std::abs(delta) > 120 ? delta / 120 : (delta > 0 ? 1 : -1);
  if (gMouseSettings.wheelZoom) n = -n;
  return n;
}

namespace {

bool HasStock() { return gStockGrid.state != STOCK_STATE_NONE; }
bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }
// An id without a loaded cursor gives a negative index and leaves the present cursor alone.
void ShowCursorResource(int id) {
  const int index = GdiCursorIndex(id);
  if (index >= 0) SetCursor(gGdi.cursors[index]);
}
int ModeCursor(int mode) { return mode == MOUSE_MODE_ZOOM ? 243 : mode == MOUSE_MODE_PAN ? 245 : 247; }

// The view lies right of the info panel and below the NC label; points on either edge do not
// count.
bool InView(POINT p) { return p.x > gInfoPanel.background.right && p.y > gInfoPanel.ncLabel.bottom; }


// The flags and the projection must be in place before UpdateWindow, which paints at once instead
// of waiting for the message queue.
void FullRedraw(HWND hwnd) {
  gRedraw.panelQuiet = 1;
  gRedraw.renderPending = 1;
  ProjectStockGridToScreen();
  InvalidateRect(hwnd, &gCanvas.viewRect, 1);
  UpdateWindow(hwnd);
}

// Removes whatever was drawn on the window only: the back buffer's view, then
// the tool and the axis triad over it.
void RestoreView(HWND hwnd) {
  BeginMainPaint(hwnd);
  HDC dc = gCanvas.paint.hdc;
  const RECT& r = gCanvas.viewRect;
  BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, gCanvas.backDc, r.left, r.top, SRCCOPY);
  if (gDefineSettings.toolDisplay && HasStock() && gMainViewPainters.drawTool) gMainViewPainters.drawTool(dc);
  DrawViewAxisTriad(dc);
  EndMainPaint(hwnd);
}

// Draws on the window but not on the back buffer, which is why RestoreView can erase the result.
// The callback is a plain function pointer, so a lambda passed here cannot capture anything.
void DrawOnView(HWND hwnd, void (*draw)(HDC)) {
  HDC dc = GetDC(hwnd);
  SelectClipRgn(dc, gCanvas.viewRegion);
  draw(dc);
  ReleaseDC(hwnd, dc);
}

// View and light drags update only gLastMousePoint as they move, so during them the drag cursor
// stays at the point of the press.
void KeepCursor(POINT p) {
  gViewDrag.cursor = p;
  gLastMousePoint = p;
}

// Starts the action of the current mode. The flags set here are what MouseMove and LeftUp look at,
// so a new mode that acts on moves needs a flag in all three places, and in ClearStrokes if it is
// a stroke.
void ViewPress(HWND hwnd) {
  const DefineSettings& df = gDefineSettings;
  MouseInputState& m = gMouseInput;
  ViewDragState& d = gViewDrag;
  const int moveSwitch = gMouseSettings.moveSwitch;
  if (IsViewMouseMode(gMouseMode)) {
    // Both tests are needed: the key state tells that the button is down now, the flag that this
    // window received the press. With moveSwitch at 1 the held buttons choose the mode: right
    // pans, Ctrl zooms, neither rotates.
    if (KeyDown(VK_RBUTTON) && m.rightButtonHeld) {
      if (moveSwitch == 1) gMouseMode = MOUSE_MODE_PAN;
    } else if (KeyDown(VK_CONTROL) && d.ctrlHeld) {
      gMouseMode = MOUSE_MODE_ZOOM;
    } else if (moveSwitch == 1) {
      gMouseMode = MOUSE_MODE_ROTATE;
    }
  }
  switch (gMouseMode) {
    case MOUSE_MODE_ROTATE:
    case MOUSE_MODE_ZOOM:
    case MOUSE_MODE_PAN:
      ShowCursorResource(ModeCursor(gMouseMode));
      if (gDefineSettings.boundaryBox) DrawOnView(hwnd, DrawStockOutlineBox);
      d.viewDragActive = 1;
      break;
    case MOUSE_MODE_LIGHT:
      ShowCursorResource(257);
      DrawOnView(hwnd, [](HDC dc) { DrawLightDirection(dc, 1); });
      d.lightDragActive = 1;
      break;
    case MOUSE_MODE_MEASURE:
      ShowCursorResource(248);
      m.measureStroke = 1;
      PickStockPoint(hwnd);
      break;
    case MOUSE_MODE_WELDING:
      ShowCursorResource(249);
      ApplyHeightHandTool(hwnd, HAND_TOOL_WELDING, df.weldingHeight, df.weldingWidth);
      m.weldingStroke = 1;
      break;
    case MOUSE_MODE_GRINDER:
      ShowCursorResource(241);
      if (df.sound) PlaySoundOnce(SOUND_GRINDER);
      // The same function serves the welder and the grinder; the grinder's depth goes in negated,
      // the welding height as it is.
      ApplyHeightHandTool(hwnd, HAND_TOOL_GRINDER, -df.grinderDepth, df.grinderWidth);
      if (df.sound) PlaySoundOnce(SOUND_GRINDER);
      m.grinderStroke = 1;
      break;
    case MOUSE_MODE_PAPER:
      ShowCursorResource(246);
      // Unlike the welder and the grinder, the paper does nothing at the press itself; its first
      // pass comes with the next mouse move.
      m.paperStroke = 1;
      break;
    case MOUSE_MODE_NC_SEARCH: SearchNcLineAtCursor(hwnd); break;
    case MOUSE_MODE_BRUSH:
      m.brushStroke = 1;
      ShowCursorResource(255);
      ApplyPaintHandTool(hwnd, gDefineSettings.brushWidth);
      break;
    case MOUSE_MODE_SPATULA:
      ShowCursorResource(244);
      ApplyPaintHandTool(hwnd, gDefineSettings.heraWidth);
      m.spatulaStroke = 1;
      break;
    case MOUSE_MODE_CELL_STOP_ONCE:
    case MOUSE_MODE_CELL_STOP: {
      const bool once = gMouseMode == MOUSE_MODE_CELL_STOP_ONCE;
      ShowCursorResource(once ? 265 : 266);
      // 1 stands for the stop-once mode and 2 for the other one; 0 means no such press is held.
      // RightDown swaps 1 and 2.
      m.cellWatchPress = once ? 1 : 2;
      PickStockPoint(hwnd);
      break;
    }
    default: break;
  }
}

void LeftDown(HWND hwnd, POINT p) {
  MouseInputState& m = gMouseInput;
  ViewDragState& d = gViewDrag;
  // A press that closes a popup is used up by that and must not also start a drag or a stroke.
  if (CloseBasisPointPopup()) return;
  if (m.modePopupOpen) {
    m.modePopupOpen = 0;
    return;
  }
  if (d.zoomBoxArmed) {
    // A box that was too small at release is still being dragged, so this press must not move its
    // first corner; its release sets the opposite one.
    if (d.zoomBoxDragging) return;
    ShowCursorResource(250);
    d.zoomBox = RECT{p.x, p.y, p.x, p.y};
    d.zoomBoxDragging = 1;
    return;
  }
  gInfoPanelState.jogStep = 1.0;
  gInfoPanelState.jogState = 0;
  // Capture keeps the moves and the release coming when the pointer leaves the window. The zoom
  // box above returns before this, so it works without capture.
  SetCapture(hwnd);
  KeepCursor(p);
  // The panel gets the press first; only a press it does not take, and that lies in the view,
  // stops a spin and reaches the mode actions.
  if (HandlePanelPress(hwnd)) return;
  if (!InView(p)) return;
  StopSpin(hwnd);
  if (!HasStock()) return;
  ViewPress(hwnd);
}

void ZoomBoxMove(HWND hwnd, POINT p) {
  ViewDragState& d = gViewDrag;
  if (!d.zoomBoxDragging) {
    ShowCursorResource(250);
    return;
  }
  KeepCursor(p);
  RECT& b = d.zoomBox;
  HDC dc = GetDC(hwnd);
  // Erases the old box before its corner is overwritten below. The corners may be in either order,
  // hence min and abs, and one extra pixel on each side covers the pen: a box from 100 to 140
  // copies 43 pixels, 99 to 141.
  const int x = std::min(b.left, b.right) - 1, y = std::min(b.top, b.bottom) - 1;
  BitBlt(dc, x, y, std::abs(b.right - b.left) + 3, std::abs(b.bottom - b.top) + 3, gCanvas.backDc, x, y, SRCCOPY);
  SetBkMode(dc, TRANSPARENT);
  b.right = p.x;
  b.bottom = p.y;
  const POINT box[5] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}, {b.left, b.top}};
  HGDIOBJ previous = SelectObject(dc, gGdi.redDotWidePen);
  Polyline(dc, box, 5);
  SelectObject(dc, previous);
  // The copy from the back buffer may have wiped parts of the tool and the triad, so both are
  // drawn again.
  if (gDefineSettings.toolDisplay && HasStock() && gMainViewPainters.drawTool) gMainViewPainters.drawTool(dc);
  DrawViewAxisTriad(dc);
  ReleaseDC(hwnd, dc);
  const bool right = b.right > b.left, down = b.bottom > b.top;
  ShowCursorResource(right ? (down ? 252 : 253) : (down ? 254 : 251));
}

void MouseMove(HWND hwnd, POINT p) {
  MouseInputState& m = gMouseInput;
  ViewDragState& d = gViewDrag;
  const int moveSwitch = gMouseSettings.moveSwitch;
  if (d.zoomBoxArmed) {
    ZoomBoxMove(hwnd, p);
    return;
  }
  if (d.viewDragActive) {
    if (!KeyDown(VK_LBUTTON)) {
      gMouseMode = MOUSE_MODE_ROTATE;
      ShowCursorResource(247);
      return;
    }
    // The mode is worked out again at each move, so pressing or letting go of a button or Ctrl
    // changes the drag without a new press.
    if (KeyDown(VK_RBUTTON) && m.rightButtonHeld) {
      if (moveSwitch == 1) gMouseMode = MOUSE_MODE_PAN;
    } else if (KeyDown(VK_CONTROL)) {
      if (moveSwitch == 1 || gMouseMode == MOUSE_MODE_ROTATE) gMouseMode = MOUSE_MODE_ZOOM;
    } else if (moveSwitch == 1 || gMouseMode == MOUSE_MODE_ZOOM) {
      gMouseMode = MOUSE_MODE_ROTATE;
    }
    // gLastMousePoint still holds the previous position during this call and is brought up to date
    // only after it.
    DragViewRotateZoomPan(hwnd, p.x, p.y);
    gLastMousePoint = p;
    // With the boundary box on, a move only restores the picture and draws the outline; the costly
    // full redraw waits for the release.
    if (gDefineSettings.boundaryBox) {
      RestoreView(hwnd);
      DrawOnView(hwnd, DrawStockOutlineBox);
    } else {
      FullRedraw(hwnd);
    }
    ShowCursorResource(ModeCursor(gMouseMode));
    return;
  }
  if (d.lightDragActive) {
    DragLightDirection(hwnd, p.x, p.y);
    gLastMousePoint = p;
    RestoreView(hwnd);
    DrawOnView(hwnd, [](HDC dc) { DrawLightDirection(dc, 1); });
    return;
  }
  // The tools below are not handed the position, so it has to be stored before they are called.
  KeepCursor(p);
  const DefineSettings& df = gDefineSettings;
  if (m.measureStroke) {
    ShowCursorResource(248);
    PickStockPoint(hwnd);
  } else if (m.weldingStroke) {
    ShowCursorResource(249);
    ApplyHeightHandTool(hwnd, HAND_TOOL_WELDING, df.weldingHeight, df.weldingWidth);
  } else if (m.grinderStroke) {
    ApplyHeightHandTool(hwnd, HAND_TOOL_GRINDER, -df.grinderDepth, df.grinderWidth);
    if (df.sound) PlaySoundOnce(SOUND_GRINDER);
    ShowCursorResource(241);
  } else if (m.paperStroke) {
    ShowCursorResource(246);
    ApplyHeightHandTool(hwnd, HAND_TOOL_PAPER, -df.paperDepth, df.paperWidth);
  } else if (m.brushStroke || m.spatulaStroke) {
    ShowCursorResource(m.brushStroke ? 255 : 244);
    ApplyPaintHandTool(hwnd, m.brushStroke ? df.brushWidth : df.heraWidth);
    if (df.sound) StopPlayingSound();
  } else if (!m.wheelRedrawPending) {
    // With no action under way, focus follows the pointer: to the tool dialog while the pointer is
    // inside its rectangle, otherwise to the main window. The rectangle is in screen coordinates,
    // so the point is converted first.
    HWND focus = hwnd;
    if (gSaveSettings.viewT && gToolDialogWindow != nullptr) {
      POINT s = p;
      ClientToScreen(hwnd, &s);
      RECT r{};
      GetWindowRect(gToolDialogWindow, &r);
      if (s.x > r.left && s.x < r.right && s.y > r.top && s.y < r.bottom) focus = gToolDialogWindow;
    }
    SetFocus(focus);
  }
}

void FinishZoomBox(HWND hwnd, POINT p) {
  ViewDragState& d = gViewDrag;
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  RECT& b = d.zoomBox;
  b.right = p.x;
  b.bottom = p.y;
  const int w = std::abs(b.left - b.right), h = std::abs(b.top - b.bottom);
  // A box this small is taken for a slip: it stays armed and keeps following.
  if (w < 5 || h < 5) return;
  // From here the cursor is the middle of the box, not the place of the release; the plane point
  // and the node search work from it.
  KeepCursor(POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  double point[3];
  ScreenToViewPlanePoint(d.cursor.x, d.cursor.y, point);
  gStockPick.viewPlanePoint = {point[0], point[1], point[2]};
  // The node is looked up before the scale changes, while the picture the user drew on still
  // applies. If i stays -1, no node was found and the centre is set from the cursor point instead.
  int i = -1, j = 0;
  FindGridNodeAtPoint(&i, &j);
  const int vw = gCanvas.viewRect.right - gCanvas.viewRect.left;
  const int vh = gCanvas.viewRect.bottom - gCanvas.viewRect.top;
  gView.scale *= vw / w < vh / h ? static_cast<double>(vw) / w : static_cast<double>(vh) / h;
  ComputeDisplayStep(1);
  d.zoomBoxDragging = 0;
  d.zoomBoxArmed = 0;
  gRedraw.panelQuiet = 1;
  gRedraw.renderPending = 1;
  if (i != -1) SetRotationCenterAtNode(i, j);
  else SetRotationCenterAtCursorPoint();
  gRedraw.zoomedIn = 1;
  ProjectStockGridToScreen();
  InvalidateRect(hwnd, &gCanvas.viewRect, 1);
  UpdateWindow(hwnd);
  if (gSaveSettings.viewP && gCommandBarWindow != nullptr) {
    ShowWindow(gCommandBarWindow, SW_SHOW);
    SetFocus(hwnd);
  }
  if (gSaveSettings.viewT && gToolDialogWindow != nullptr) {
    ShowWindow(gToolDialogWindow, SW_SHOW);
    SetFocus(hwnd);
  }
}

// True when the pointer was still moving at release: a last move at tick 5000 and a release at
// 5060 spin, a release at 5075 does not. The caller must set releaseTick first, and a zero
// spinStep rules a spin out.
bool QuickRelease() {
  return gViewDrag.spinStep != 0 && gViewDrag.releaseTick - gViewDrag.lastMoveTick < 75u;
}

// zoomedIn is dropped only together with zoomedOut or rotated; when it is set alone it survives
// this call.
void ClearZoomFlags() {
  if (gRedraw.zoomedOut) gRedraw.zoomedOut = gRedraw.zoomedIn = 0;
  if (gRedraw.rotated) gRedraw.rotated = gRedraw.zoomedIn = 0;
}

void FinishViewDrag(HWND hwnd) {
  ViewDragState& d = gViewDrag;
  d.releaseTick = GetTickCount();
  // Remembered now because the mode is set back to rotate below, before the spin test.
  const bool wasRotate = gMouseMode == MOUSE_MODE_ROTATE;
  if (gDefineSettings.boundaryBox) {
    // While a wheel redraw is pending the full redraw is left to WheelTick, which avoids doing it
    // twice. Without the boundary box nothing is needed here, since each move has already redrawn
    // the view.
    if (gRedraw.panelQuiet && !gMouseInput.wheelRedrawPending) {
      SetCursor(LoadCursor(nullptr, IDC_WAIT));
      ClearZoomFlags();
      FullRedraw(hwnd);
    } else if (!gRedraw.panelQuiet) {
      RestoreView(hwnd);
    }
  }
  d.viewDragActive = 0;
  gMouseMode = MOUSE_MODE_ROTATE;
  ReleaseCapture();
  SetModeCursor();
  // Only a turn keeps spinning; a zoom or pan drag stops where it is let go.
  if (wasRotate && QuickRelease()) {
    d.spinning = 1;
    SetClassLong(hwnd, GCL_HCURSOR, reinterpret_cast<uintptr_t>(gGdi.cursors[GdiCursorIndex(238)]));
    gTimerSlots.spinTimer = SetTimer(hwnd, TIMER_VIEW_SPIN, 10, nullptr);
  }
}

// Ends like a view drag, but stays in light mode, and its spin turns the light on a timer id of
// its own. The direction mark is drawn again for the spin because the redraw above wiped it.
void FinishLightDrag(HWND hwnd) {
  ViewDragState& d = gViewDrag;
  d.releaseTick = GetTickCount();
  if (gRedraw.panelQuiet && !gMouseInput.wheelRedrawPending) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    FullRedraw(hwnd);
  } else if (!gRedraw.panelQuiet) {
    RestoreView(hwnd);
  }
  d.lightDragActive = 0;
  gMouseMode = MOUSE_MODE_LIGHT;
  ReleaseCapture();
  if (QuickRelease()) {
    DrawOnView(hwnd, [](HDC dc) { DrawLightDirection(dc, 0); });
    d.spinning = 1;
    SetClassLong(hwnd, GCL_HCURSOR, reinterpret_cast<uintptr_t>(gGdi.cursors[GdiCursorIndex(258)]));
    gTimerSlots.spinTimer = SetTimer(hwnd, TIMER_LIGHT_SPIN, 10, nullptr);
  } else {
    SetModeCursor();
  }
}

void ClearStrokes() {
  MouseInputState& m = gMouseInput;
  m.measureStroke = m.weldingStroke = m.grinderStroke = m.paperStroke = m.brushStroke = m.spatulaStroke = 0;
}

// The end of a hand-tool stroke: the recorded points end their stroke and the
// tool's release sound plays.
void EndStroke() {
  const MouseInputState& m = gMouseInput;
  RecordedPointList& r = gRecordedPoints;
  // Clears the mark of the last recorded point, index 2 when there are 3, so that the next stroke
  // is not joined to this one. The size check covers a list shorter than the count.
  if (r.count > 0 && r.count - 1 < static_cast<int>(r.strokeContinues.size())) r.strokeContinues[r.count - 1] = 0;
  if (gDefineSettings.sound) {
    StopPlayingSound();
    // The stroke flags choose the sound, so they may be cleared only after this. A measuring
    // stroke, or no stroke, gives -1 and plays nothing.
    const int slot = m.weldingStroke ? SOUND_WELDER_DOWN
                     : m.grinderStroke ? SOUND_GRINDER_OFF
                     : m.paperStroke   ? SOUND_SANDER_DOWN
                     : m.brushStroke   ? SOUND_PAINT_CAN_DOWN
                     : m.spatulaStroke ? SOUND_SPATULA_DOWN
                                       : -1;
    if (slot >= 0) PlaySoundOnce(slot);
    Sleep(0);
  }
  ClearStrokes();
  gGrinderLevel = 999999.0;
}

// The order decides who owns the release: zoom box, view drag, light drag, panel jog, and last the
// strokes. The last part also runs when the press started nothing, and there gives back the
// capture taken in LeftDown.
void LeftUp(HWND hwnd, POINT p) {
  MouseInputState& m = gMouseInput;
  ViewDragState& d = gViewDrag;
  if (m.cellWatchPress > 0) m.cellWatchPress = 0;
  if (d.zoomBoxArmed) return FinishZoomBox(hwnd, p);
  if (d.viewDragActive) return FinishViewDrag(hwnd);
  if (d.lightDragActive) return FinishLightDrag(hwnd);
  if (gJogPressActive) {
    EndJogPress(hwnd);
    if (HasStock()) RestoreView(hwnd);
    return;
  }
  EndStroke();
  ReleaseCapture();
  SetModeCursor();
  POINT s{0, 0};
  GetCursorPos(&s);
  SetCursorPos(s.x, s.y);
}

void RightDown(HWND hwnd, POINT p) {
  MouseInputState& m = gMouseInput;
  ViewDragState& d = gViewDrag;
  // During a held cell-stop press the right button only swaps the two kinds of stop. It returns
  // before rightButtonHeld is set, so this press never counts towards panning.
  if (m.cellWatchPress > 0) {
    const bool toEvery = m.cellWatchPress == 1;
    m.cellWatchPress = toEvery ? 2 : 1;
    gWatchFirstCutOnly = toEvery ? 0 : 1;
    gStockPick.heightTest = gWatchFirstCutOnly;
    ShowCursorResource(toEvery ? 266 : 265);
    return;
  }
  m.rightButtonHeld = 1;
  if (gMouseSettings.moveSwitch == 1) {
    if (IsViewMouseMode(gMouseMode) && d.viewDragActive) {
      gMouseMode = MOUSE_MODE_PAN;
      ShowCursorResource(245);
      return;
    }
  } else {
    if (d.viewDragActive) {
      // With moveSwitch at other values the right button toggles instead: rotate becomes pan, and
      // pan or zoom becomes rotate.
      gMouseMode = gMouseMode != MOUSE_MODE_ROTATE ? MOUSE_MODE_ROTATE : MOUSE_MODE_PAN;
      ShowCursorResource(ModeCursor(gMouseMode));
      return;
    }
    if (d.lightDragActive) return;
  }
  CloseBasisPointPopup();
  if (IsNearWorkOriginMark(p.x, p.y)) {
    ShowBasisPointPopup(hwnd, p);
    return;
  }
  if (!InView(p)) return;
  ClearStrokes();
  m.cellWatchPress = 0;
  // Set before the menu opens, because TrackPopupMenu returns only once the menu has closed.
  m.modePopupOpen = 1;
  POINT s = p;
  ClientToScreen(hwnd, &s);
  TrackPopupMenu(gModePopupMenu, 0, s.x, s.y, 0, hwnd, nullptr);
  // The flag swallows the press that closes the popup; where that press never
  // comes (the desktop's popup keeps it, Escape makes none) it would swallow the
  // user's next real click instead.
  if (!PopupClosingPressReachesOwner()) m.modePopupOpen = 0;
}

// The held flag is cleared before any early return, or later drags could take the button for still
// held. During a drag Ctrl wins over the return to rotate.
void RightUp() {
  MouseInputState& m = gMouseInput;
  m.rightButtonHeld = 0;
  if (CloseBasisPointPopup()) return;
  if (gViewDrag.viewDragActive) {
    if (gViewDrag.ctrlHeld) {
      gMouseMode = MOUSE_MODE_ZOOM;
      ShowCursorResource(243);
    } else if (gMouseSettings.moveSwitch == 1) {
      gMouseMode = MOUSE_MODE_ROTATE;
      ShowCursorResource(247);
    }
  } else if (IsViewMouseMode(gMouseMode) && gMouseSettings.moveSwitch == 1) {
    gMouseMode = MOUSE_MODE_ROTATE;
  }
}

void Wheel(HWND hwnd, WPARAM wParam) {
  // The high word is unsigned, so it needs the signed 16-bit cast: 0xFF88 becomes -120 rather than
  // 65416.
  const int notches = WheelNotches(static_cast<int16_t>(HIWORD(wParam)));
  if (!HasStock()) return;
  ZoomViewByWheel(hwnd, notches);
  MouseInputState& m = gMouseInput;
  // With the box each notch renews the tick, so the full redraw waits until the wheel rests.
  // Without it only the first notch sets the tick, and the view is redrawn at intervals even while
  // the wheel keeps turning.
  if (gDefineSettings.boundaryBox) {
    RestoreView(hwnd);
    DrawOnView(hwnd, DrawStockOutlineBox);
    m.wheelTick = GetTickCount();
  } else if (gTimerSlots.wheelTimer == 0) {
    m.wheelTick = GetTickCount();
  }
  if (gTimerSlots.wheelTimer == 0) {
    m.wheelRedrawPending = 1;
    gTimerSlots.wheelTimer = SetTimer(hwnd, TIMER_WHEEL_REDRAW, 100, nullptr);
  }
}

void WheelTick(HWND hwnd) {
  MouseInputState& m = gMouseInput;
  const uint32_t waited = GetTickCount() - m.wheelTick;
  const bool box = gDefineSettings.boundaryBox != 0;
  // The timer fires about every 100 ms and this lets most ticks pass. With the box, notches at 0
  // and 400 ms hold the redraw back until just after 900 ms.
  if (waited <= (box ? 500u : 200u)) return;
  KillTimer(hwnd, TIMER_WHEEL_REDRAW);
  gTimerSlots.wheelTimer = 0;
  m.wheelTick = 0;
  m.wheelRedrawPending = 0;
  // A drag in progress takes over the redraw: the pending flag is already cleared, so the release
  // can do it.
  if (box && (gViewDrag.viewDragActive || gViewDrag.lightDragActive)) return;
  if (box) SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ClearZoomFlags();
  FullRedraw(hwnd);
  if (box) SetModeCursor();
}

// 2.5-degree steps, wrapped into [0, 360) on the azimuth; on a tilt the step
// turns back at the ends so the spin rocks between them.
double SpinAngle(double angle, double low, double high, bool wrap) {
  int& step = gViewDrag.spinStep;
  // One wrap is enough for small steps: 358 with step 1 gives 360.5 and becomes 0.5; 1 with step
  // -1 gives -1.5 and becomes 358.5. The limits are ignored when wrapping.
  double a = angle + step * 2.5;
  if (wrap) {
    if (step > 0) {
      if (a >= 360.0) a -= 360.0;
    } else if (a < 0.0) {
      a += 360.0;
    }
    return a;
  }
  a = std::clamp(a, low, high);
  // The exact comparison works because clamp returns the limit itself: 89 with step 1 gives 91.5,
  // is held at 90 and turns the step to -1, so the next tick gives 87.5.
  if (a == low || a == high) step = -step;
  return a;
}

// The new angle must be stored before the transform is rebuilt, and the grid projected after that,
// so that the paint shows the turned view.
void SpinViewTick(HWND hwnd) {
  if (gViewDrag.spinAxis == 1) gView.azimuth = static_cast<float>(SpinAngle(gView.azimuthDeg, 0, 360, true));
  else gView.tilt = static_cast<float>(SpinAngle(gView.tiltDeg, 0.0, 90.0, false));
  gRedraw.panelQuiet = 1;
  gRedraw.renderPending = 1;
  gRedraw.zoomedIn = 0;
  UpdateViewTransform();
  ProjectStockGridToScreen();
  InvalidateRect(hwnd, &gCanvas.viewRect, 1);
  UpdateWindow(hwnd);
}

void SpinLightTick(HWND hwnd) {
  const int axis = gViewDrag.spinAxis;
  if (axis == 1) gLight.azimuth = static_cast<float>(SpinAngle(gLight.azimuth, 0, 360, true));
  else gLight.planeTilt = static_cast<float>(SpinAngle(gLight.planeTilt, -90.0, 90.0, false));
  gRedraw.panelQuiet = 1;
  gRedraw.renderPending = 1;
  // Turning the light does not move the stock, so the grid is projected again only if a zoom flag
  // is still set.
  if (gRedraw.zoomedIn || gRedraw.zoomedOut) ProjectStockGridToScreen();
  gRedraw.zoomedIn = gRedraw.zoomedOut = 0;
  UpdateLightDirection(axis == 1 ? LIGHT_FROM_ANGLES : LIGHT_FROM_DRAG);
  InvalidateRect(hwnd, &gCanvas.viewRect, 1);
  UpdateWindow(hwnd);
  // Drawn after UpdateWindow, since the paint would otherwise cover it.
  DrawOnView(hwnd, [](HDC dc) { DrawLightDirection(dc, 0); });
}

}  // namespace

// The coordinates are read as signed values, because a captured pointer left of or above the
// window gives negative ones. Wheel messages carry screen coordinates, so the wheel handler is not
// given the point.
LRESULT HandleMainMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN: LeftDown(hwnd, p); break;
    case WM_MOUSEMOVE: MouseMove(hwnd, p); break;
    case WM_LBUTTONUP: LeftUp(hwnd, p); break;
    case WM_RBUTTONDOWN: RightDown(hwnd, p); break;
    case WM_RBUTTONUP: RightUp(); break;
    case WM_MOUSEWHEEL: Wheel(hwnd, wParam); break;
    default: break;
  }
  return 0;
}

void HandleMainTimer(HWND hwnd, UINT timerId) {
  switch (timerId) {
    case TIMER_PANEL_REPEAT: OnJogTimer(hwnd); break;
    case TIMER_VIEW_SPIN: SpinViewTick(hwnd); break;
    case TIMER_LIGHT_SPIN: SpinLightTick(hwnd); break;
    case TIMER_WHEEL_REDRAW: WheelTick(hwnd); break;
    case TIMER_HELD_RUN:
      // Ticks that come during a view drag or a pending wheel redraw are dropped, not saved up, so
      // the held run does not compete with them.
      if (!gMouseInput.wheelRedrawPending && !gViewDrag.viewDragActive) OnHeldRunTimer(hwnd);
      break;
    default: break;
  }
}
