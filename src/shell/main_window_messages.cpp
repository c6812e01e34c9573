// The main window's handlers of the plain window messages.
#include <string>
#include <vector>

#include "definitions/color_table.h"
#include "definitions/definition_files.h"
#include "definitions/definition_watch.h"
#include "definitions/file_helpers.h"
#include "definitions/settings.h"
#include "definitions/settings_write_back.h"
#include "definitions/sounds.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/drawing.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/canvas/text.h"
#include "platform/os/clock.h"
#include "platform/window/cursor.h"
#include "platform/window/dialog.h"
#include "platform/window/drop_files.h"
#include "platform/window/key_state.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "resources/mode_pictures.h"
#include "resources/tool_display_dialog.h"
#include "run/program_modes.h"
#include "run/run_hold.h"
#include "shell/command_dispatcher.h"
#include "shell/commands/print_setup.h"
#include "shell/dispatch_services.h"
#include "shell/input/command_bar.h"
#include "shell/input/tool_display_messages.h"
#include "shell/main_caption.h"
#include "shell/main_window.h"
#include "shell/outside/editor_bridge.h"
#include "shell/plugins/plugin_host.h"
#include "shell/startup/desktop_job.h"
#include "shell/startup/command_line.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/win_main.h"
#include "view/color_edit.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/progress.h"
#include "view/tool_display.h"
#include "view/tool_figure.h"
#include "view/view_camera.h"

namespace {


// Takes the frame as equally wide on both sides: a window 816 wide with a client area 800 wide
// gives 8.
int FrameBorder(HWND hwnd) {
  RECT client{}, window{};
  GetClientRect(hwnd, &client);
  GetWindowRect(hwnd, &window);
  const unsigned difference = static_cast<unsigned>((window.right - window.left) - (client.right - client.left));
  return static_cast<int>(difference / 2u);
}

// The border is measured each time, but the two offsets are recomputed only with desktop
// composition on; otherwise they keep the values they had.
void UpdateFrameMetrics(HWND hwnd) {
  gFrame.border = FrameBorder(hwnd);
  if (gDesktopComposition == 1) GetFrameAdjustment(gOsCode, gFrame.border, &gFrame.barOffset, &gFrame.toolOffset);
}

// With no height set, a trial font of 13 is measured and, if it has internal leading, replaced by
// a taller one: a leading of 3 gives 13 + 3 / 2 = 14. The result stays in gFontHeight, so a later
// call makes the font at that height without measuring.
void CreateMainFont(HDC dc) {
  const UINT charSet = gLanguageEnglish == 0 ? SHIFTJIS_CHARSET : GetTextCharset(dc);
  auto make = [charSet](int height) {
    return CreateFont(height, 0, 0, 0, 0, 0, 0, 0, charSet, 0, 0, 0, 0, nullptr);
  };
  if (gFontHeight == 0) {
    gFontHeight = 13;
    HFONT font = make(gFontHeight);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    if (metrics.tmInternalLeading > 0) {
      // The trial font has to leave the DC before it is deleted, because GDI does not allow a font
      // to be deleted while it is selected.
      SelectObject(dc, previous);
      DeleteObject(font);
      gFontHeight = 13 + metrics.tmInternalLeading / 2;
      font = make(gFontHeight);
    }
    gGdi.font = font;
  } else {
    gGdi.font = make(gFontHeight);
  }
}

// The main font made where it is first wanted: a DC of its own measures it.
HFONT MakeDeferredMainFont() {
  HDC dc = CreateCompatibleDC(nullptr);
  CreateMainFont(dc);
  DeleteDC(dc);
  return gGdi.font;
}

// Each entry is a picture with a command id. The entry with MF_MENUBARBREAK starts a second
// column.
void CreateModePopupMenu() {
  gModePopupMenu = CreatePopupMenu();
  struct Item {
    UINT id;
    int bitmap;
    UINT extra;
  };
  static const Item kItems[] = {{257, 228, 0}, {250, 154, 0}, {248, 264, 0}, {251, 155, 0},
                                {252, 150, 0}, {261, 260, MF_MENUBARBREAK}, {254, 149, 0},
                                {249, 270, 0}, {255, 151, 0}, {256, 152, 0}, {253, 153, 0}};
  const size_t count = sizeof kItems / sizeof kItems[0];
  // The pictures are loaded once and kept for the program's life, as the menu is.
  static HBITMAP pictures[count] = {};
  for (size_t i = 0; i < count; ++i) {
    // The check lets this function run again without loading pictures twice; only a handle that is
    // no longer a valid GDI object is loaded anew.
    if (!IsGdiObject(pictures[i])) pictures[i] = LoadModePicture(kItems[i].bitmap);
    AppendMenu(gModePopupMenu, kItems[i].extra, kItems[i].id, pictures[i]);
    // Separators go between entries only, so eleven entries get ten of them.
    if (i + 1 < count) AppendMenu(gModePopupMenu, MF_SEPARATOR, 0, "");
  }
}

void KeepWindowSize(HWND window, int* width, int* height) {
  RECT r{};
  GetWindowRect(window, &r);
  *width = r.right - r.left;
  *height = r.bottom - r.top;
}

// The command bar is created even when it is to stay hidden, because its width is needed to place
// the tool display beside it. The tool display is created only when its setting is on. If a
// template is not found or creation fails, the stored sizes stay as they were.
void CreateCompanionWindows(HWND hwnd) {
  if (const DialogTemplate* bar = FindDialogTemplate(IDD_COMMAND_BAR)) {
    gCommandBarWindow = CreateDialogParam(gInstance, *bar, hwnd, CommandMenuDlgProc, 0);
    if (gCommandBarWindow) {
      if (gSaveSettings.viewP == 0) ShowWindow(gCommandBarWindow, SW_HIDE);
      KeepWindowSize(gCommandBarWindow, &gFrame.barWidth, &gFrame.barHeight);
    }
  }
  if (gSaveSettings.viewT) {
    if (const DialogTemplate* tool = FindDialogTemplate(IDD_TOOL_DISPLAY)) {
      gToolDialogWindow = CreateDialogParam(gInstance, *tool, hwnd, ToolDisplayDlgProc, 0);
      if (gToolDialogWindow) KeepWindowSize(gToolDialogWindow, &gFrame.toolWidth, &gFrame.toolHeight);
    }
  }
}

// Packs both sizes into one number, the width in the low 16 bits and the height in the high 16:
// 800 by 600 gives 39322400. OnMainSize reads a stored 0 as "no size remembered".
int SizeKey(int width, int height) { return (width & 0xFFFF) | ((height & 0xFFFF) << 16); }

// Compares from the end of the name, so "part.ttl" matches ".TTL", and a name shorter than the
// suffix never matches.
bool EndsWithNoCase(const std::string& name, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  if (name.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    // The cast is needed because tolower is undefined for negative values, which bytes above 127
    // give where char is signed; file names in Japanese contain such bytes.
    const unsigned char a = static_cast<unsigned char>(name[name.size() - n + i]);
    const unsigned char b = static_cast<unsigned char>(suffix[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

bool MatchesAnyLoader(const std::string& name) {
  for (int slot = 0; slot < 3; ++slot)
    if (MatchesLoaderSuffix(slot, name)) return true;
  return false;
}

// The names of a drop as the passes see them: long forms on the systems that
// hand out short ones, shortcuts replaced by their targets. A name that does not
// fit the program's path buffers is left out and reported, never cut: a cut name
// would name another file.
std::vector<std::string> ReadDroppedNames(HWND hwnd, HDROP drop) {
  std::vector<std::string> names;
  std::vector<std::string> tooLong;
  // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
  const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::string name = DragQueryFileName(drop, i);
    // A name that is already too long is not expanded, and a failed expansion keeps the name as it
    // was dropped.
    if ((gOsCode <= 13 || gOsCode == 22) && name.size() <= static_cast<size_t>(MAX_PATH_LENGTH)) {
      std::string longName;
      if (ExpandLongPath(name, longName, MAX_PATH_LENGTH + 1)) name = longName;
    }
    // Shortcuts are resolved before the length check and before any suffix is compared, so it is
    // the target's length and type that count.
    if (EndsWithNoCase(name, ".lnk")) {
      int length = static_cast<int>(name.size());
      ResolveShellLink(name, length);
    }
    if (name.size() > static_cast<size_t>(MAX_PATH_LENGTH)) tooLong.push_back(name);
    else names.push_back(name);
  }
  for (const std::string& name : tooLong) {
    const std::string text = (gLanguageEnglish ? "The file name is too long: " : "ファイル名が長すぎます: ") + name;
    // A message box would hold up a batch run until someone answered it, so the text goes to the
    // error stream there.
    if (gBatchMode) std::fprintf(stderr, "veskal: %s\n", text.c_str());
    else MessageBox(hwnd, text, "VESKAL2000", MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
  }
  return names;
}

// The caller must have stored the path in its global before this call. The flag goes up first,
// which also keeps WatchDefinitionFiles from reloading in the meantime. SendMessage returns only
// when the command has been handled, so the passes of a drop run strictly one after another.
void SendDropCommand(HWND hwnd, UINT command) {
  gDroppedFilePending = 1;
  SendMessage(hwnd, WM_COMMAND, command, 0);
}

// Names that the earlier passes of OnDropFiles look for. Whatever fails this test is taken as an
// NC file, so a new file type needs an entry here as well as a pass of its own.
bool IsDefinitionOrStockName(const std::string& name) {
  static const char* const kSuffixes[] = {".TTL", ".CTL", ".MTL", ".PAL", ".STL", ".DMF"};
  for (const char* s : kSuffixes)
    if (EndsWithNoCase(name, s)) return true;
  return MatchesAnyLoader(name);
}

}  // namespace

// Prepares the menu first, then the font, the view rectangle and the back buffer, and last the
// windows that batch mode does without. The view rectangle is set before the back buffer is
// created and the view transform updated.
void OnMainCreate(HWND hwnd) {
  TraceLifecycle("WM_CREATE");
  gMainMenu = GetMenu(hwnd);
  TraceLifecycle("LoadMessageFile");
  LoadMessageFile(gMainMenu);
  TraceLifecycle("InitPluginsAndMenus");
  InitPluginsAndMenus(hwnd, gMainMenu, gLanguageEnglish);
  TraceLifecycle("UpdateMenuChecks");
  UpdateMenuChecks(gMainMenu);

  // The DC is borrowed for measuring the font and creating the back buffer. It is released and set
  // to null below, so no later code can draw through a stale handle.
  gCanvas.paint.hdc = GetDC(hwnd);
  // Nothing is drawn in batch mode until a picture is asked for.
  if (gBatchMode)
    DeferMainFont(MakeDeferredMainFont);
  else
    CreateMainFont(gCanvas.paint.hdc);

  GetClientRect(hwnd, &gCanvas.clientRect);
  SetViewRect(ComputeViewRect(gCanvas.clientRect));
  TraceLifecycle("CreateBackBuffer");
  CreateBackBuffer(hwnd);
  ReleaseDC(hwnd, gCanvas.paint.hdc);
  gCanvas.paint.hdc = nullptr;

  UpdateViewTransform();
  gNcOutputName = "veskal";
  gCustomColors.fill(0x00FFFFFF);

  if (!gBatchMode) {
    if (gOsCode >= 24) gMessagePumpOn = 1;
    CreateModePopupMenu();
    // The frame is measured before the companion windows are created, so the border is known by
    // the time they are placed.
    UpdateFrameMetrics(hwnd);
    TraceLifecycle("CreateCommandBar");
    CreateCompanionWindows(hwnd);
  }
  gDefinitionWatchGuard = 1;
}

void OnMainPaint(HWND hwnd) {
  if (IsIconic(hwnd)) {
    // BeginPaint and EndPaint draw nothing here but mark the window as painted. Without them
    // Windows would keep sending WM_PAINT to the icon.
    PAINTSTRUCT paint{};
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
  } else {
    PaintMainView(hwnd);
    // The caption is left alone while a resize is still settling; OnResizeRedrawTimer clears the
    // flag before it forces its own paint, and that paint updates it.
    if (!gResizeRedrawPending) UpdateMainCaption(hwnd);
  }
  if (gDefinitionWatchGuard == 1) ReloadChangedDefinitionFiles(hwnd);
  if (gStartupActionsPending && !gBatchMode) {
    // Cleared before the timer is set, so further paints do not start it again. Outside batch mode
    // the start-up actions thus wait until the window has been painted once.
    gStartupActionsPending = 0;
    gStartupTimerId = SetTimer(hwnd, TIMER_STARTUP, 10, nullptr);
  }
}

// Tells three cases apart: becoming an icon, coming back at the size held before, and a real
// change of size. Only the last moves the view's origin and, when there is stock, schedules a new
// picture.
void OnMainSize(HWND hwnd, WPARAM wParam, LPARAM /*lParam*/) {
  if (!gBatchMode) {
    UpdateFrameMetrics(hwnd);
    // Read before the new view rectangle is set, so the minimised branch below can put them back.
    const int oldWidth = gCanvas.viewWidth;
    const int oldHeight = gCanvas.viewHeight;
    GetClientRect(hwnd, &gCanvas.clientRect);
    SetViewRect(ComputeViewRect(gCanvas.clientRect));
    const bool minimised = wParam == SIZE_MINIMIZED || IsIconic(hwnd);
    if (minimised) {
      // The view keeps its size while it is an icon, so a restore to the same
      // size needs no new picture.
      gCanvas.viewWidth = oldWidth;
      gCanvas.viewHeight = oldHeight;
      gCanvas.sizeWhenIconic = SizeKey(oldWidth, oldHeight);
    } else {
      const RECT& v = gCanvas.viewRect;
      // If the view was 800 by 600 when the window was minimised and is so again, the old picture
      // still fits and only the panel is marked for redrawing.
      if (gCanvas.sizeWhenIconic != 0 && SizeKey(gCanvas.viewWidth, gCanvas.viewHeight) == gCanvas.sizeWhenIconic) {
        gRedraw.panelDirty = 1;
      } else {
        // The origin is the centre of the view, moved by half a pixel: edges at 200 and 1000 give
        // 600.5. The division is done in whole numbers, so 201 and 1000 give the same.
        gView.originX = (v.left + v.right) / 2 + 0.5;
        gView.originY = (v.top + v.bottom) / 2 + 0.5;
        if (gStockGrid.state > STOCK_STATE_NONE) {
          if (gDefineSettings.update) FitViewScale();
          // The time is renewed with each size message, but the timer is started only once. While
          // the user drags the frame the redraw is therefore put off again and again.
          gLastResizeTick = GetTickCount();
          if (gResizeRedrawPending == 0) {
            gResizeRedrawPending = 1;
            SetTimer(hwnd, TIMER_RESIZE_REDRAW, 50, nullptr);
          }
        }
      }
      // The remembered size serves for one restore only; later size messages are judged as
      // ordinary changes.
      gCanvas.sizeWhenIconic = 0;
      PlaceCommandBarAndToolDisplay(hwnd);
      if (gDefineSettings.progressBar) ShowProgressWindow(hwnd);
    }
  }
  // In batch mode nobody watches the window come up: the start-up actions run
  // as soon as the message loop takes the timer, with no wait before them.
  if (gBatchMode && gStartupActionsPending) {
    gStartupActionsPending = 0;
    gStartupTimerId = SetTimer(hwnd, TIMER_STARTUP, 0, nullptr);
  }
}

void OnMainMove(HWND hwnd) {
  if (IsIconic(hwnd)) return;
  PlaceCommandBarAndToolDisplay(hwnd);
}

// Runs about every 50 ms while a redraw is pending and acts only once more than 350 ms have passed
// since the last size change. With the last change at 1000, a tick at 1350 still waits and one at
// 1400 draws. The unsigned difference stays right when the tick counter wraps to zero.
void OnResizeRedrawTimer(HWND hwnd) {
  const uint32_t now = GetTickCount();
  if (now - gLastResizeTick <= 350u) return;
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  KillTimer(hwnd, TIMER_RESIZE_REDRAW);
  gLastResizeTick = now;
  gRedraw.renderPending = 1;
  ProjectStockGridToScreen();
  // Must be cleared before UpdateWindow below, because the paint it causes skips the caption while
  // this flag is set.
  gResizeRedrawPending = 0;
  gRedraw.panelDirty = 1;
  GetClientRect(hwnd, &gCanvas.clientRect);
  InvalidateRect(hwnd, &gCanvas.clientRect, 1);
  UpdateWindow(hwnd);
  SetModeCursor();
}

// A timer message still in the queue after the timer was killed finds the id at 0 and is ignored.
// The id is cleared before the actions run, so a message handled during them cannot start them a
// second time.
void OnStartupTimer(HWND hwnd) {
  if (gStartupTimerId == 0) return;
  KillTimer(hwnd, gStartupTimerId);
  gStartupTimerId = 0;
  TraceLifecycle("RunStartupActions");
  RunStartupActions(hwnd);
}

// Takes at most one file of each kind, the first in the drop, in a fixed order: machine,
// controller, tool table, colours, stock, NC data. Dropping A.CTL, B.MTL and C.NC loads B, then A,
// then C, whatever order the system lists them in.
void OnDropFiles(HWND hwnd, HDROP drop) {
  const std::vector<std::string> names = ReadDroppedNames(hwnd, drop);
  // Returns a pointer into names, which stays valid because the list is constant and lives until
  // the end of the function.
  auto first = [&names](auto matches) -> const std::string* {
    for (const std::string& name : names)
      if (matches(name)) return &name;
    return nullptr;
  };
  struct DefinitionPass {
    const char* suffix;
    int file;
    UINT command;
  };
  static const DefinitionPass kDefinitionPasses[] = {{".MTL", DEF_FILE_MTL, CMD_SELECT_MACHINE},
                                                     {".CTL", DEF_FILE_CTL, CMD_SELECT_CONTROLLER},
                                                     {".TTL", DEF_FILE_TTL, CMD_SELECT_TOOL_TABLE}};
  for (const DefinitionPass& pass : kDefinitionPasses) {
    if (const std::string* name = first([&](const std::string& n) { return EndsWithNoCase(n, pass.suffix); })) {
      // The path goes into the table before the command is sent, since the command takes it from
      // there.
      gDefinitionFiles[pass.file].path = *name;
      SendDropCommand(hwnd, pass.command);
    }
  }
  if (const std::string* name = first([](const std::string& n) { return EndsWithNoCase(n, ".PAL"); })) {
    // The colours are applied only if the file could be read, but the view is redrawn in either
    // case.
    if (ReadColorFile(*name)) ApplyEditedColors();
    gRedraw.renderPending = 1;
    gRedraw.panelQuiet = 1;
    InvalidateRect(hwnd, &gCanvas.viewRect, 1);
    UpdateWindow(hwnd);
    SetModeCursor();
    if (gDefineSettings.sound) PlaySoundOnce(SOUND_WORK_SET);
  }
  if (const std::string* name = first([](const std::string& n) {
        return EndsWithNoCase(n, ".DMF") || EndsWithNoCase(n, ".STL") || MatchesAnyLoader(n);
      })) {
    // With Ctrl, an STL file becomes the basic model, which needs stock to be present. Without
    // stock it is passed over, and the NC pass below does not pick it up either, since its suffix
    // is known.
    if (EndsWithNoCase(*name, ".STL") && GetAsyncKeyState(VK_CONTROL) != 0) {
      if (gStockGrid.state > STOCK_STATE_NONE) {
        gBasicModelPath = *name;
        SendDropCommand(hwnd, CMD_BASIC_MODEL);
      }
    } else {
      gStockFilePath = *name;
      SendDropCommand(hwnd, CMD_LOAD_STOCK);
      // Raised only after the stock command has returned, so the stock command itself does not see
      // it but the NC command that may follow does. It is lowered again at the end of the drop.
      gDropStockPending = 1;
    }
  }
  // An NC file is recognised by exclusion and not by its own suffix, so a name with no suffix at
  // all is accepted.
  if (const std::string* name = first([](const std::string& n) { return !IsDefinitionOrStockName(n); })) {
    gNcFilePath = *name;
    SendDropCommand(hwnd, CMD_SELECT_NC);
  }
  // Frees the system's drop data. It comes last, and the passes above work on copies of the names.
  DragFinish(drop);
  gDropStockPending = 0;
}

void OnMainClose(HWND hwnd) {
  if (RunCommandUnderWay()) {
    RequestMainWindowClose();
    return;
  }
  CloseMainWindow(hwnd);
}

void CloseMainWindow(HWND hwnd) {
  // A held run is ended while the window still exists, because EndHeldRun is given its handle.
  if (gRunPaused) {
    RequestMainWindowClose();
    EndHeldRun(hwnd, 0);
  }
  DestroyWindow(hwnd);
}

// Settings, the desktop job and the tool shape buffers are dealt with only outside batch mode, so
// a batch run does not write its window state back from here. The quit message is posted last,
// after the print setup, the editor and the plug-ins have been let go, because it ends the message
// loop.
void OnMainDestroy(HWND hwnd) {
  TraceLifecycle("WM_DESTROY");
  if (!gBatchMode) {
    TraceLifecycle("WriteSettingsBack");
    WriteSettingsBack(hwnd);
    WriteDesktopJob();
    FreeToolShapeBuffers();
  }
  ReleasePrintSetup();
  if (gExecEditorSettings.closeEnd && gEditorLinked) ReleaseEditor(gEditorKind);
  TraceLifecycle("CallPluginFree");
  CallPluginFree();
  PostQuitMessage(0);
}

// Turns the older wheel message, whose whole wParam is the distance, into a WM_MOUSEWHEEL with the
// distance in the high word: 120 becomes 0x00780000 and -120 becomes 0xFF880000. HandleMainMouse
// then needs to know one form only.
void OnLegacyWheel(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const int delta = static_cast<int>(static_cast<int32_t>(wParam));
  WPARAM keys = static_cast<WPARAM>(static_cast<uint32_t>(delta) << 16);
  // The older message carries no key state, so the keys are asked for here; bit 0x8000 means the
  // key is down now.
  if (GetAsyncKeyState(VK_CONTROL) & 0x8000) keys |= MK_CONTROL;
  if (GetAsyncKeyState(VK_SHIFT) & 0x8000) keys |= MK_SHIFT;
  PostMessage(hwnd, WM_MOUSEWHEEL, keys, lParam);
  SetFocus(hwnd);
}
