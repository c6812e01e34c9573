/*
 * Turns key presses of the main window into view changes, posted commands, editor launches and
 * stock actions. HandleMainKeyDown tries the groups in a fixed order: the zoom box and Ctrl first,
 * then function keys, run control and difference lines, then commands, and last the keys that
 * redraw the stock. Those last ones work through gRedraw.renderPending: it is raised before the
 * key is tried, cleared when the key finds nothing to do, and read at the end to decide on a
 * repaint. Ctrl also changes the mouse mode, which HandleMainKeyUp puts back.
 */
#include "shell/input/main_keyboard.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/device_context.h"
#include "platform/canvas/drawing.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/os/file_system.h"
#include "platform/os/processes.h"
#include "platform/window/clipboard.h"
#include "platform/window/cursor.h"
#include "platform/window/key_state.h"
#include "platform/window/message_box.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "resources/command_ids.h"
#include "run/program_modes.h"
#include "run/run_hold.h"
#include "run/run_positions.h"
#include "shell/commands/nc_selection.h"
#include "shell/commands/stock_commands.h"
#include "shell/input/command_bar.h"
#include "shell/input/main_input.h"
#include "shell/input/main_mouse.h"
#include "shell/main_caption.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/outside/editor_bridge.h"
#include "shell/outside/shell_open_services.h"
#include "shell/plugins/plugin_host.h"
#include "shell/startup/command_line_requests.h"
#include "stock/difference.h"
#include "stock/difference_state.h"
#include "stock/reference_model.h"
#include "stock/stock_backup.h"
#include "view/axis_triad.h"
#include "view/gdi_resources.h"
#include "view/held_run_state.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/png_capture.h"
#include "view/redraw.h"
#include "view/stock_pick.h"
#include "view/tool_display.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"
#include "view/view_repaint.h"


namespace {

constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_AT = 0xC0;  // the "@" key of the Japanese layout

bool HasStock() { return gStockGrid.state != STOCK_STATE_NONE; }
// The high bit tells whether the key is down now. The state is the keyboard's, not this window's,
// hence the InFront checks beside the Ctrl combinations.
bool CtrlDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }
bool ShiftDown() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }
bool InFront(HWND hwnd) { return GetForegroundWindow() == hwnd; }
void ShowCursorResource(int id) {
  const int index = GdiCursorIndex(id);
  if (index >= 0) SetCursor(gGdi.cursors[index]);
}
void ShowHourglass() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
void ShowArrow() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }
// Queued, so the command runs after the key handler has returned.
void Post(HWND hwnd, UINT id) { PostMessage(hwnd, WM_COMMAND, id, 0); }

POINT CursorInClient(HWND hwnd) {
  POINT p{0, 0};
  GetCursorPos(&p);
  ScreenToClient(hwnd, &p);
  return p;
}

void InvalidateView(HWND hwnd) {
  // UpdateWindow paints before it returns; callers rely on that when they change settings for one
  // picture and put them back straight after.
  InvalidateRect(hwnd, &gCanvas.viewRect, 1);
  UpdateWindow(hwnd);
}

// The tool and the axis triad drawn into the back buffer, so that a copy of it
// shows what the window shows.
void DrawOverlaysIntoBackBuffer() {
  if (gDefineSettings.toolDisplay && HasStock() && gMainViewPainters.drawTool) gMainViewPainters.drawTool(gCanvas.backDc);
  if (gMainViewPainters.drawAxisTriad) gMainViewPainters.drawAxisTriad(gCanvas.backDc);
}

// The picture redrawn with every node when the last one was decimated and the
// user wants the detail; MESH MODE, the display step and the visible range are
// put back afterwards. True when it was drawn: the capture then draws the view
// again at the step put back (RepaintViewOnly), so the window and its caption
// show what they showed before.
bool MaybeDetailedRender(HWND hwnd) {
  // The question to the user comes last, so it is asked only when the last picture was decimated
  // and not drawn as a mesh.
  if (gDrawLattice.stepAtLastRender <= 1 || gRedraw.meshAtLastRender || !AskDetailDisplay(hwnd)) return false;
  const int mesh = gDefineSettings.meshMode;
  // Copied before the step is computed anew, as RestoreNormalDetail needs the old values.
  const DrawLattice kept = gDrawLattice;
  gDefineSettings.meshMode = 0;
  ComputeDisplayStep(0);
  ProjectStockGridToScreen();
  gRedraw.panelQuiet = 1;
  gRedraw.renderPending = 1;
  InvalidateView(hwnd);
  RestoreNormalDetail(mesh, kept);
  return true;
}

void CopyViewToClipboard(HWND hwnd) {
  gRedraw.renderPending = 0;
  const bool detailed = MaybeDetailedRender(hwnd);
  ShowHourglass();
  HDC windowDc = GetDC(hwnd);
  HDC memoryDc = CreateCompatibleDC(windowDc);
  // Made from the window's DC: a fresh memory DC holds a monochrome bitmap, and one compatible
  // with it would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(windowDc, gCanvas.viewWidth, gCanvas.viewHeight);
  if (bitmap != nullptr) {
    DrawOverlaysIntoBackBuffer();
    HGDIOBJ previous = SelectObject(memoryDc, bitmap);
    BitBlt(memoryDc, 0, 0, gCanvas.viewWidth, gCanvas.viewHeight, gCanvas.backDc, gCanvas.viewRect.left,
           gCanvas.viewRect.top, SRCCOPY);
    // The bitmap must be out of the DC before it is handed to the clipboard.
    SelectObject(memoryDc, previous);
    if (OpenClipboard(hwnd)) {
      EmptyClipboard();
      SetClipboardBitmap(bitmap);
      CloseClipboard();
    }
  }
  DeleteDC(memoryDc);
  ReleaseDC(hwnd, windowDc);
  if (detailed) RepaintViewOnly(hwnd);
  SetModeCursor();
}

void SaveViewAsPng(HWND hwnd) {
  gRedraw.renderPending = 0;
  const bool detailed = MaybeDetailedRender(hwnd);
  ShowHourglass();
  DrawOverlaysIntoBackBuffer();
  // A relative name: the file lands in the current directory, and the next picture goes to the
  // same name.
  SaveDcRegionAsPng("tmp.png", gCanvas.backDc, gCanvas.viewRect.left, gCanvas.viewRect.top, gCanvas.viewWidth,
                    gCanvas.viewHeight);
  if (detailed) RepaintViewOnly(hwnd);
  SetModeCursor();
  ShellOpenFile(hwnd, "tmp.png");
}

void ArmZoomBox(HWND hwnd) {
  // From here HandleMainKeyDown drops every key until the flag is cleared again.
  gViewDrag.zoomBoxArmed = 1;
  // The cursor cannot be confined here; the box only follows the presses in the view.
  if (gSaveSettings.viewP && gCommandBarWindow != nullptr) ShowWindow(gCommandBarWindow, SW_HIDE);
  if (gSaveSettings.viewT && gToolDialogWindow != nullptr) ShowWindow(gToolDialogWindow, SW_HIDE);
  ShowCursorResource(250);
  (void)hwnd;
}

// F1 to F9; false when the key is not one of them or finds nothing to do.
bool FunctionKey(HWND hwnd, int vk) {
  // Ctrl changes what F1 and F2 open, but only with the window in front and outside batch mode;
  // otherwise their plain action runs.
  const bool ctrlInFront = CtrlDown() && InFront(hwnd) && !gBatchMode;
  const ExecEditorSettings& e = gExecEditorSettings;
  switch (vk) {
    case VK_F1:
      if (ctrlInFront) {
        StopSpin(hwnd);
        if (gLanguageEnglish)
          MessageBox(hwnd, "Please reboot VESKAL for reflection of setting after edit", "Editing INI-FILE",
                     MB_OK | MB_TOPMOST);
        else
          MessageBox(hwnd, "編集後、設定を反映するにはVESKALを再起動して下さい。", "初期設定ファイルの編集",
                     MB_OK | MB_TOPMOST);
        LaunchEditor(hwnd, e.iniEditor, gIniPath);
      } else {
        ShellOpenFile(hwnd, gHelpPath);
      }
      return true;
    case VK_F1 + 1:
      StopSpin(hwnd);
      if (ctrlInFront) {
        const std::string name = "verify_form.def";
        // A copy in the current directory wins over the one in the program directory.
        std::string path = FileExists(name) ? GetFullPath(name) : gProgramDirectory + name;
        LaunchEditor(hwnd, e.defEditor, path);
      } else {
        const std::string& arbor = gDefinitionFiles[DEF_FILE_ATL].path;
        if (!arbor.empty()) LaunchEditor(hwnd, e.ttlEditor, arbor);
        LaunchEditor(hwnd, e.ttlEditor, gDefinitionFiles[DEF_FILE_TTL].path);
      }
      return true;
    case VK_F1 + 2:
      StopSpin(hwnd);
      LaunchEditor(hwnd, e.ctlEditor, gDefinitionFiles[DEF_FILE_CTL].path);
      return true;
    case VK_F1 + 3:
      StopSpin(hwnd);
      LaunchEditor(hwnd, e.mtlEditor, gDefinitionFiles[DEF_FILE_MTL].path);
      return true;
    case VK_F1 + 4:
      // Without a selected NC program the key is still taken, but nothing is posted.
      if (gNcSelected) Post(hwnd, IDM_RUN_CUT_AND_SHOW);
      return true;
    case VK_F1 + 5:
      if (gNcSelected) Post(hwnd, IDM_RUN_TOOL_TIP_PATH);
      return true;
    case VK_F1 + 6:
      if (gNcSelected) Post(hwnd, IDM_FAST_CUT_AND_SHOW);
      return true;
    case VK_F1 + 7:
    case VK_F1 + 8: {
      // F8 gives slot 0 and F9 slot 1; for a slot that is not loaded the result is false and the
      // key goes on down HandleMainKeyDown.
      const int slot = vk - (VK_F1 + 7);
      if (!IsSimulatorSlotLoaded(slot)) return false;
      if (gNcSelected) Post(hwnd, IDM_SIMULATOR_PLUGIN_1 + slot);
      return true;
    }
    default: return false;
  }
}

void ShowDifferenceError(HWND hwnd, int result) {
  static const char* const kEnglish[] = {"File is not found.", "Positions differ.", "Sizes differ.",
                                         "Work Pitches differ."};
  static const char* const kJapanese[] = {"ファイルが存在しません", "位置が異なります", "サイズが異なります",
                                          "精度が異なります"};
  // Results 1 to 4 pick the message at result - 1; 0 and other values show nothing.
  if (result < 1 || result > 4) return;
  MessageBox(hwnd, gLanguageEnglish ? kEnglish[result - 1] : kJapanese[result - 1], gBasicModelPath,
             MB_OK | MB_TOPMOST);
}

// L, "+" and "-": side 0, 1 or -1.
void DifferenceLines(HWND hwnd, int side) {
  if (gBasicModelPath.empty()) return;
  // The model is loaded when its heights are not in memory yet; a failed load ends the key here.
  if (gBasicModel.heights == nullptr && !LoadReferenceModel(hwnd, gBasicModelPath, gBasicModel.heights)) return;
  // Sides 0, 1 and -1 become displays 1, 2 and 3, since 0 stands for no display.
  const int chosen = side == 0 ? 1 : side > 0 ? 2 : 3;
  int result = 0;
  // In mode 1 the display is a state that a full repaint follows, so the same key twice turns it
  // off: + sets 2 and + again sets 0, while - after + switches from 2 to 3. Otherwise the lines
  // are drawn straight into the window, and only that drawing can give an error result.
  if (gDefineSettings.differenceMode == 1) {
    gDifferenceDisplay = gDifferenceDisplay == chosen ? 0 : chosen;
    gRedraw.panelQuiet = 1;
    gRedraw.renderPending = 1;
    ProjectStockGridToScreen();
    ShowHourglass();
    InvalidateRect(hwnd, &gCanvas.viewRect, 1);
    UpdateWindow(hwnd);
    ShowArrow();
  } else {
    BeginMainPaint(hwnd);
    ShowHourglass();
    result = DrawDifferenceLines(gCanvas.paint.hdc, side);
    gDifferenceDisplay = chosen;
    ShowArrow();
    EndMainPaint(hwnd);
  }
  ShowDifferenceError(hwnd, result);
}

void StartSecondInstance() {
  std::vector<std::string> argv{GetProgramDirectory() + "veskal"};
  // The option text is split at whitespace and quotes get no special treatment, so a single
  // argument cannot contain a space.
  std::istringstream words(gExecSelfSettings.execOption);
  for (std::string w; words >> w;) argv.push_back(w);
  StartProgram(argv);
}

// The stock keys B, C and Ctrl + C; true when the key was one of them.
bool StockKey(HWND hwnd, int ch) {
  // B and plain C need both a backup and a stock; without them they clear renderPending, as there
  // is nothing new to render.
  const bool backup = StockGridHasBackup() && HasStock();
  if (ch == 'B') {
    if (backup) SaveStockBackup();
    else gRedraw.renderPending = 0;
    return true;
  }
  if (ch != 'C') return false;
  if (CtrlDown()) {
    if (HasStock() && InFront(hwnd) && !gBatchMode) CopyViewToClipboard(hwnd);
    else gRedraw.renderPending = 0;
    return true;
  }
  if (!backup) {
    gRedraw.renderPending = 0;
    return true;
  }
  // A swap, so a second C brings the first stock back. Everything derived from nx, ny and pitch is
  // worked out again below, because the values that came in may differ from those before.
  SwapStockWithBackup();
  StockGrid& g = gStockGrid;
  g.maxI = g.nx - 1;
  g.maxJ = g.ny - 1;
  g.nodeCount = g.nx * g.ny;
  // One table serves both axes, so it is filled up to the longer one and must have room for that
  // many entries: at pitch 0.5 entry 4 is 2.0.
  if (g.coords != nullptr)
    for (int k = 0; k < std::max(g.nx, g.ny); ++k) g.coords[k] = k * g.pitch;
  if (gDefineSettings.autoMovingPitch) gDefineSettings.movingPitch = g.pitch * gDefineSettings.movingPitchFactor;
  g.cellArea = g.pitch * g.pitch;
  SelectTool(gCurrentToolNo, 1, g.pitch);
  ComputeDisplayStep(1);
  SetVisibleDrawRange();
  ProjectStockGridToScreen();
  InvalidateRect(hwnd, nullptr, 1);
  UpdateWindow(hwnd);
  if (!gBatchMode) {
    BeginMainPaint(hwnd);
    DrawStockExtentCells();
    EndMainPaint(hwnd);
  }
  return true;
}

void CentreOnCursorTarget(HWND hwnd, int i, int j) {
  // i is -1 when no stock cell was found under the cursor; the point under it on the view plane
  // then becomes the centre.
  if (i != -1) {
    SetRotationCenterAtNode(i, j);
  } else {
    const POINT p = CursorInClient(hwnd);
    double point[3];
    ScreenToViewPlanePoint(p.x, p.y, point);
    gStockPick.viewPlanePoint = {point[0], point[1], point[2]};
    SetRotationCenterAtCursorPoint();
  }
}

float WrapAzimuth(double a) {
  // One turn is enough for the steps of ViewKey, at most 180 degrees from an angle in range: 350 +
  // 15 gives 5, and 10 - 15 gives 355.
  if (a >= 360.0) a -= 360.0;
  if (a < 0.0) a += 360.0;
  return static_cast<float>(a);
}

// Sets the direction and recentres, unless it is already the view's and Ctrl is up.
bool SetDirection(HWND hwnd, float azimuth, float tilt, bool setTilt) {
  // Ctrl forces the recentring even when the direction is unchanged. With setTilt false the tilt
  // is neither compared nor changed.
  if (gView.azimuth == azimuth && (!setTilt || gView.tilt == tilt) && !gViewDrag.ctrlHeld) return false;
  gView.azimuth = azimuth;
  if (setTilt) gView.tilt = tilt;
  RecenterView(hwnd);
  return true;
}

// The view keys; false when the key finds nothing to do. P leaves restore work
// for after the picture (restore true).
bool ViewKey(HWND hwnd, int vk, int ch, bool* detailRestore) {
  // Digits of the numeric pad have codes of their own, for which KeyCharacter gives 0, so they are
  // mapped here.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) ch = '0' + (vk - VK_NUMPAD0);
  const bool stock = HasStock();
  switch (ch) {
    case '1': return SetDirection(hwnd, 225.0f, 0.0f, false);
    case '2': return SetDirection(hwnd, 135.0f, 0.0f, false);
    case '3': return SetDirection(hwnd, 45.0f, 0.0f, false);
    case '4': return SetDirection(hwnd, 315.0f, 0.0f, false);
    case '5':
    case '6':
      gView.azimuth = WrapAzimuth(gView.azimuthDeg + (ch == '5' ? -15.0 : 15.0));
      RecenterView(hwnd);
      return true;
    case '7':
      gView.azimuth = WrapAzimuth(gView.azimuthDeg + 180.0);
      RecenterView(hwnd);
      return true;
    case '8': return SetDirection(hwnd, 0.0f, 90.0f, true);
    case '9': return SetDirection(hwnd, 270.0f, 90.0f, true);
    case '0': return SetDirection(hwnd, 0.0f, 0.0f, true);
    case 'D':
      if (gView.tilt < 90.0f) {
        // Next to the ends the step is halved: from 0 the tilt runs 5, 15, 25 and so on to 85,
        // then 90, where std::min cuts off 95. U mirrors this from 90: 85, 75 and so on to 5, then
        // 0.
        gView.tilt = std::min(gView.tilt + 10.0f, 90.0f);
        if (gView.tilt == 10.0f) gView.tilt = 5.0f;
      } else if (!gViewDrag.ctrlHeld) {
        // At the limit the key has no effect unless Ctrl is held, which still recentres.
        return false;
      }
      RecenterView(hwnd);
      return true;
    case 'U':
      if (gView.tilt > 0.0f) {
        gView.tilt = std::max(gView.tilt - 10.0f, 0.0f);
        if (gView.tilt == 80.0f) gView.tilt = 85.0f;
      } else if (!gViewDrag.ctrlHeld) {
        return false;
      }
      RecenterView(hwnd);
      return true;
    case 'R':
      gView.azimuth = gView.homeAzimuth;
      gView.tilt = gView.homeTilt;
      // The home direction is applied first; centring and fitting need a stock, and without one
      // the key only turns the view.
      UpdateViewTransform();
      if (stock) {
        gRedraw.panelQuiet = 1;
        GetClientRect(hwnd, &gCanvas.clientRect);
        CenterViewOnStock();
        FitViewScale();
      }
      return true;
    case 'F': {
      if (!stock) return false;
      gRedraw.panelQuiet = 1;
      GetClientRect(hwnd, &gCanvas.clientRect);
      int i = -1, j = 0;
      PickStockCellAtCursor(hwnd, &i, &j);
      CenterViewOnStock();
      FitViewScale();
      return true;
    }
    case 'M': {
      if (!stock) return false;
      gRedraw.panelQuiet = 1;
      int i = -1, j = 0;
      PickStockCellAtCursor(hwnd, &i, &j);
      CentreOnCursorTarget(hwnd, i, j);
      return true;
    }
    case 'W': {
      if (!stock) return false;
      int i = -1, j = 0;
      // The cell is picked before the scale changes, while the cursor still matches the picture on
      // the screen.
      PickStockCellAtCursor(hwnd, &i, &j);
      gRedraw.panelQuiet = 1;
      const double rate = gDefineSettings.expandRate;
      gView.scale *= rate;
      ComputeDisplayStep(1);
      CentreOnCursorTarget(hwnd, i, j);
      // Half the size of the part of the old picture that fills the view after the zoom: a width
      // of 800 at rate 2 gives 200. The flag is set only when that part, centred on the cursor,
      // lies inside the view.
      const int hx = static_cast<int>(gCanvas.viewWidth / rate * 0.5);
      const int hy = static_cast<int>(gCanvas.viewHeight / rate * 0.5);
      const POINT p = CursorInClient(hwnd);
      const RECT& r = gCanvas.viewRect;
      if (p.x > r.left + hx && p.x < r.right - hx && p.y > r.top + hy && p.y < r.bottom - hy) gRedraw.zoomedIn = 1;
      return true;
    }
    case 'S': {
      if (!stock) return false;
      int i = -1, j = 0;
      PickStockCellAtCursor(hwnd, &i, &j);
      gRedraw.panelQuiet = 1;
      gView.scale /= gDefineSettings.expandRate;
      ComputeDisplayStep(1);
      // Unlike W, a cursor off the stock leaves the rotation centre where it is.
      if (i != -1) SetRotationCenterAtNode(i, j);
      return true;
    }
    case '@':
      if (!stock) return false;
      gView.perspective = 1 - gView.perspective;
      gRedraw.panelQuiet = 1;
      return true;
    case 'T':
      gDefineSettings.toolDisplay = gDefineSettings.toolDisplay ? 0 : 1;
      if (gDefineSettings.toolDisplay) {
        SelectTool(gCurrentToolNo, 1, 0.0);
        SelectTool(gCurrentToolNo, 0, gStockGrid.pitch);
      }
      UpdateMenuChecks(gMainMenu);
      gRedraw.panelQuiet = 1;
      return true;
    case 'P':
      if (!stock) return false;
      if (CtrlDown() && InFront(hwnd) && !gBatchMode) {
        SaveViewAsPng(hwnd);
        // The saving repaints where it has to, so false keeps the caller from drawing again.
        return false;
      }
      *detailRestore = true;
      return true;
    default: return false;
  }
}

// I and J: the tool jumps without a new picture of the stock.
bool ExchangeToolPosition(HWND hwnd, int ch) {
  if (!gDefineSettings.toolDisplay) return false;
  std::array<double, 3>* other = nullptr;
  std::array<double, 3> contact{};
  if (ch == 'I') {
    if (!HasStock()) return false;
    other = &gSavedControlPoint;
  } else {
    if (gContact.toolNo < 0) return false;
    contact = {gContact.position[0], gContact.position[1], gContact.position[2]};
    other = &contact;
  }
  for (int k = 0; k < 3; ++k) std::swap(gControlPoint[k], (*other)[k]);
  if (ch == 'J')
    for (int k = 0; k < 3; ++k) gContact.position[k] = contact[k];
  BeginMainPaint(hwnd);
  DrawInfoPanel();
  RedrawToolAt(gCanvas.paint.hdc, gCanvas.backDc, gControlPoint.data());
  DrawViewAxisTriad(gCanvas.paint.hdc);
  EndMainPaint(hwnd);
  SetModeCursor();
  return true;
}

}  // namespace

int KeyCharacter(int vk) {
  // Virtual-key codes of letters and digits equal their ASCII characters. Keys without a character
  // here, among them the numeric pad and the function keys, give 0.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  if (vk == VK_OEM_PLUS) return '+';
  if (vk == VK_OEM_MINUS) return '-';
  if (vk == VK_OEM_AT) return '@';
  return 0;
}

void HandleMainKeyDown(HWND hwnd, int vk) {
  ViewDragState& d = gViewDrag;
  if (d.zoomBoxArmed) return;
  if (vk == VK_CONTROL) {
    if (gMouseMode != MOUSE_MODE_LIGHT) {
      d.ctrlHeld = 1;
      // During a rotating drag Ctrl turns it into a zoom; HandleMainKeyUp turns it back.
      if (d.viewDragActive && gMouseMode == MOUSE_MODE_ROTATE) {
        gMouseMode = MOUSE_MODE_ZOOM;
        ShowCursorResource(243);
      }
    }
    return;
  }
  if (d.viewDragActive || d.lightDragActive) return;
  gRedraw.panelQuiet = 0;
  SetFocus(hwnd);
  const int ch = KeyCharacter(vk);
  if (ch == 'Z' && HasStock()) {
    ArmZoomBox(hwnd);
    return;
  }
  if (FunctionKey(hwnd, vk)) return;
  if (ch == 'G') {
    if (gRunPaused && !gWaitingForRelease) ContinueHeldRun(hwnd);
    return;
  }
  // The escape key is a setting and is tested before the letters below, so one set to such a
  // letter hides that letter's command.
  if (vk == gDefineSettings.escapeKey) {
    if (gRunPaused && !gWaitingForRelease) EndHeldRun(hwnd, 1);
    return;
  }
  if (ch == 'L' || ch == '+' || ch == '-' || vk == VK_ADD || vk == VK_SUBTRACT) {
    DifferenceLines(hwnd, ch == 'L' ? 0 : (ch == '+' || vk == VK_ADD) ? 1 : -1);
    return;
  }
  switch (ch) {
    case 'E': Post(hwnd, IDM_EDIT_NC); return;
    case 'Y':
      if (!gDefineSettings.meshMode)
        Post(hwnd, gDefineSettings.colorMode == 0 ? IDM_COLOR_MODE_DIRECTION : IDM_COLOR_MODE_PEN);
      return;
    case 'N':
      if (gDefineSettings.optimizeDots > 1.0f) Post(hwnd, IDM_OPTIMIZE_DRAWING);
      return;
    case 'H': Post(hwnd, IDM_MESH_MODE); return;
    case 'X': StartSecondInstance(); return;
    default: break;
  }
  // From here a key renders the stock anew at the next paint unless it finds
  // nothing to do; B, C, I and J leave that to the next paint too.
  gRedraw.renderPending = 1;
  ShowHourglass();
  if (StockKey(hwnd, ch)) {
    SetModeCursor();
    return;
  }
  if ((ch == 'I' || ch == 'J') && ExchangeToolPosition(hwnd, ch)) return;
  bool detail = false;
  if (!ViewKey(hwnd, vk, ch, &detail)) gRedraw.renderPending = 0;

  // P: one picture with every node, then the normal decimation again.
  const int mesh = gDefineSettings.meshMode;
  DrawLattice kept;
  if (detail) {
    gDefineSettings.meshMode = 0;
    // Shift takes ComputeDisplayStep(0); without it the step is computed with optimizeDots at 1,
    // and the setting is put back at once.
    if (ShiftDown()) {
      ComputeDisplayStep(0);
    } else {
      const float dots = gDefineSettings.optimizeDots;
      gDefineSettings.optimizeDots = 1.0f;
      ComputeDisplayStep(1);
      gDefineSettings.optimizeDots = dots;
    }
    kept = gDrawLattice;
    ProjectStockGridToScreen();
    gRedraw.panelQuiet = 1;
  }
  if (gRedraw.renderPending == 1) {
    // P has projected the grid already, at the detailed step.
    if (!detail && HasStock()) ProjectStockGridToScreen();
    InvalidateView(hwnd);
  }
  // The paint forced by InvalidateView is over by now, so the settings can go back without
  // touching that picture.
  if (detail) {
    // The detailed picture stays on the screen; the caption shows the step the
    // next one is drawn at.
    RestoreNormalDetail(mesh, kept);
    UpdateMainCaption(hwnd);
  }
  SetModeCursor();
}

void HandleMainKeyUp(HWND /*hwnd*/, int vk) {
  if (vk != VK_CONTROL) return;
  ViewDragState& d = gViewDrag;
  d.ctrlHeld = 0;
  if (d.viewDragActive) {
    if (gMouseMode == MOUSE_MODE_ZOOM) {
      gMouseMode = MOUSE_MODE_ROTATE;
      ShowCursorResource(247);
    }
  } else if (IsViewMouseMode(gMouseMode)) {
    // Outside a drag the release brings any view mode back to rotating; other mouse modes stay as
    // they are.
    gMouseMode = MOUSE_MODE_ROTATE;
  }
}

LRESULT HandleMainKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  if (message == WM_KEYDOWN) HandleMainKeyDown(hwnd, static_cast<int>(wParam));
  else if (message == WM_KEYUP) HandleMainKeyUp(hwnd, static_cast<int>(wParam));
  return 0;
}
