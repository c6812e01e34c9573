// Stand-ins for the services of units that are not built yet. Each body goes
// when its owner's code lands; nothing here is behaviour to keep.
#include "shell/shell_placeholders.h"

#include "definitions/definition_files.h"
#include "definitions/definition_watch.h"
#include "definitions/settings_write_back.h"
#include "platform/window/menu.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "shell/command_bar.h"
#include "shell/command_dispatcher.h"
#include "shell/command_line.h"
#include "shell/command_line_requests.h"
#include "shell/editor_bridge.h"
#include "shell/main_input.h"
#include "shell/main_window.h"
#include "shell/plugin_host.h"
#include "shell/print_setup.h"
#include "shell/program_modes.h"
#include "shell/sounds.h"
#include "shell/system_info_dialog.h"
#include "shell/win_main.h"
#include "view/color_edit.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/progress.h"
#include "view/tool_display.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"

PlaceholderHooks gPlaceholderHooks;
std::vector<RecordedMainCommand> gRecordedMainCommands;
int gPaintMainViewCalls = 0;

void ResetShellPlaceholders() {
  gPlaceholderHooks = PlaceholderHooks{};
  gRecordedMainCommands.clear();
  gPaintMainViewCalls = 0;
  gCanvas = ViewCanvas{};
  gRedraw = ViewRedrawState{};
  gGdi = GdiResources{};
  gCustomColors.fill(0);
  gViewDrag = ViewDragState{};
}

// Command line.
void ParseCommandLine(const std::vector<std::string>& arguments) {
  if (gPlaceholderHooks.parseCommandLine) gPlaceholderHooks.parseCommandLine(arguments);
}
void RunStartupActions(HWND mainWindow) {
  if (gPlaceholderHooks.runStartupActions) gPlaceholderHooks.runStartupActions(mainWindow);
}

// Plug-in host.
void LoadPlugins() {}
void InitPluginsAndMenus(HWND, HMENU, int) {}
void CallPluginFree() {}
void UnloadPlugins() {}
int MatchesLoaderSuffix(int slot, const std::string& name) {
  return gPlaceholderHooks.matchesLoaderSuffix ? gPlaceholderHooks.matchesLoaderSuffix(slot, name) : 0;
}

// Command dispatcher and menus.
LRESULT HandleMainCommand(HWND hwnd, WPARAM wParam, LPARAM) {
  const UINT id = LOWORD(wParam);
  std::string path;
  switch (id) {
    case CMD_SELECT_MACHINE: path = gDefinitionFiles[DEF_FILE_MTL].path; break;
    case CMD_SELECT_CONTROLLER: path = gDefinitionFiles[DEF_FILE_CTL].path; break;
    case CMD_SELECT_TOOL_TABLE: path = gDefinitionFiles[DEF_FILE_TTL].path; break;
    case CMD_LOAD_STOCK: path = gStockFilePath; break;
    case CMD_BASIC_MODEL: path = gBasicModelPath; break;
    case CMD_SELECT_NC: path = gNcFilePath; break;
    default: break;
  }
  gRecordedMainCommands.push_back({id, path});
  gDroppedFilePending = 0;
  if (id == 104) ShowVersionInfoDialog(hwnd);
  if (id == 105) DestroyWindow(hwnd);
  return 0;
}
HMENU LoadMainMenu() { return CreateMenu(); }
void LoadMessageFile(HMENU) {}
void UpdateMenuChecks(HMENU) {}

// Keyboard, mouse and panel timers.
LRESULT HandleMainKey(HWND, UINT, WPARAM, LPARAM) { return 0; }
LRESULT HandleMainMouse(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_MOUSEWHEEL) gLastMousePoint = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return 0;
}
void HandleMainTimer(HWND hwnd, UINT timerId) { KillTimer(hwnd, timerId); }

// Command bar, tool display, print set-up, editor, sounds.
intptr_t CommandMenuDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
intptr_t ToolDisplayDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
void ReleasePrintSetup() {}
void ReleaseEditor(int) {}
void LoadSounds() {}
void FreeSounds() {}

// Definition files.
void WriteSettingsBack(HWND) {}
void ReloadChangedDefinitionFiles(HWND) {}

// View: GDI objects, paint cycle, colours, progress window.
ViewCanvas gCanvas;
ViewRedrawState gRedraw;
GdiResources gGdi;
std::array<COLORREF, 16> gCustomColors{};
ViewDragState gViewDrag;
void CreateGdiResources(HINSTANCE) {}
void DeleteGdiResources() {
  DeleteObject(gGdi.font);
  gGdi.font = nullptr;
  DeleteBackBuffer();
}
void SetModeCursor() {}
void PaintMainView(HWND hwnd) {
  ++gPaintMainViewCalls;
  PAINTSTRUCT paint{};
  BeginPaint(hwnd, &paint);
  EndPaint(hwnd, &paint);
}
void CreateBackBuffer(HWND hwnd) {
  DeleteBackBuffer();
  GetClientRect(GetDesktopWindow(), &gCanvas.desktopRect);
  HDC windowDc = GetDC(hwnd);
  gCanvas.backDc = CreateCompatibleDC(windowDc);
  gCanvas.backBitmap = CreateCompatibleBitmap(windowDc, gCanvas.desktopRect.right, gCanvas.desktopRect.bottom);
  SelectObject(gCanvas.backDc, gCanvas.backBitmap);
  ReleaseDC(hwnd, windowDc);
}
void DeleteBackBuffer() {
  if (gCanvas.backDc) DeleteDC(gCanvas.backDc);
  gCanvas.backDc = nullptr;
  DeleteObject(gCanvas.backBitmap);
  gCanvas.backBitmap = nullptr;
  DeleteObject(gCanvas.viewRegion);
  gCanvas.viewRegion = nullptr;
}
void SetViewRect(const RECT& viewRect) {
  gCanvas.viewRect = viewRect;
  gCanvas.viewWidth = viewRect.right - viewRect.left;
  gCanvas.viewHeight = viewRect.bottom - viewRect.top;
  gCanvas.viewCentreX = (viewRect.left + viewRect.right) / 2;
  gCanvas.viewCentreY = (viewRect.top + viewRect.bottom) / 2;
  DeleteObject(gCanvas.viewRegion);
  gCanvas.viewRegion = CreateRectRgn(viewRect.left, viewRect.top, viewRect.right, viewRect.bottom);
}
void ApplyEditedColors() {}
void ShowProgressWindow(HWND) {}
void FitViewScale() {}
void ProjectStockGridToScreen() {}
