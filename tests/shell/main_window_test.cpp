/*
 * Opens the main window on the headless backend and checks how its frame reacts to dropped files,
 * resizing, saved rectangles, menus and the wheel. There are two ways to open it: with the real
 * window procedure, or with one that passes everything on except WM_COMMAND, which it records with
 * the path the command would use. A drop is therefore handled by the real code up to the commands
 * it sends. Time comes from a driven clock, and tests send the timer messages themselves. Results
 * are read from globals, so tests with several cases reset those before opening each window.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "definitions/plugin_tables.h"
#include "definitions/sounds.h"
#include "platform/window/cursor.h"
#include "platform/window/dialog.h"
#include "platform/window/drop_files.h"
#include "platform/window/key_state.h"
#include "platform/window/timers.h"
#include "resources/command_bar_dialog.h"
#include "resources/tool_display_dialog.h"
#include "run/program_modes.h"
#include "shell/command_dispatcher.h"
#include "shell/main_caption.h"
#include "shell/main_window.h"
#include "shell/startup/command_line_requests.h"
#include "shell_test_support.h"
#include "view/paint_cycle.h"
#include "view/tool_display.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"

namespace {

using Commands = std::vector<std::pair<UINT, std::string>>;

// The commands the frame sends, with the path each would take, instead of
// running them.
Commands gSentCommands;

// Passes all messages but WM_COMMAND to the real procedure. The path is copied when the command
// arrives, because the path globals are shared and a later command may find other contents. An id
// without a path of its own is recorded with an empty one.
LRESULT RecordingMainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND) return MainWndProc(hwnd, message, wParam, lParam);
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
  gSentCommands.emplace_back(id, path);
  // No command runs here to deal with the dropped file, so the recorder clears the mark itself and
  // no later command finds it still set.
  gDroppedFilePending = 0;
  return 0;
}

Commands Recorded() { return gSentCommands; }

}  // namespace

class MainWindowTest : public ShellTest {
 protected:
  HWND Open(int show = SW_SHOWNORMAL) {
    gWindowClassName = "VESKAL";
    RegisterMainWindowClass(nullptr);
    // Checked with EXPECT because the ASSERT macros return without a value and cannot be used in a
    // function that returns a handle.
    EXPECT_EQ(CreateMainWindow(nullptr, show), 1);
    return gMainWindow;
  }
  // The main window with a procedure that records the commands sent to it.
  HWND OpenRecording() {
    gWindowClassName = "VESKAL";
    // The window takes its procedure from its class, so the recording one has to be registered
    // before the window is made.
    RegisterClass(WNDCLASS{CS_HREDRAW | CS_VREDRAW, RecordingMainProc, nullptr, nullptr, nullptr,
                           LoadMainMenu(), gWindowClassName});
    EXPECT_EQ(CreateMainWindow(nullptr, SW_SHOWNORMAL), 1);
    return gMainWindow;
  }
};

// Each pass takes the first name of its kind in drop order, and the kinds go in
// the fixed order machine, controller, tool table, colours, stock, NC program.
TEST_F(MainWindowTest, DroppedFilesAreTakenInTheFixedOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    bool ctrl;
    bool stock;
    Commands expected;
  };
  // Six characters longer than MAX_PATH_LENGTH. Such a name is passed over with one message box,
  // and the next NC name of the drop, "/d/b.nc", takes its place.
  const std::string longName = "/d/" + std::string(MAX_PATH_LENGTH, 'x') + ".nc";
  // In the second case "m.Mtl" comes before "m2.mtl" and "s.DMF" before "s2.stl", so the later
  // ones are dropped, and the colour file sends no command at all. An STL file dropped with Ctrl
  // goes to the basic model, which needs a stock: without one it is ignored, and without Ctrl it
  // is loaded as the stock. A suffix known only to a loader plug-in counts as a stock file too.
  const Case cases[] = {
      {"definitions and two NC files",
       {"/d/a.nc", "/d/t.ttl", "/d/c.ctl", "/d/b.nc"},
       false,
       false,
       {{32782, "/d/c.ctl"}, {32781, "/d/t.ttl"}, {32771, "/d/a.nc"}}},
      {"every kind, in any case",
       {"/d/x.NC", "/d/m.Mtl", "/d/s.DMF", "/d/p.pal", "/d/s2.stl", "/d/t2.TTL", "/d/m2.mtl"},
       false,
       false,
       {{32783, "/d/m.Mtl"}, {32781, "/d/t2.TTL"}, {32784, "/d/s.DMF"}, {32771, "/d/x.NC"}}},
      {"STL with Ctrl and no stock", {"/d/w.stl", "/d/a.nc"}, true, false, {{32771, "/d/a.nc"}}},
      {"STL with Ctrl over a stock", {"/d/w.stl"}, true, true, {{32851, "/d/w.stl"}}},
      {"STL without Ctrl", {"/d/w.STL"}, false, true, {{32784, "/d/w.STL"}}},
      {"a loader's suffix", {"/d/k.xyz", "/d/n.tap"}, false, false, {{32784, "/d/k.xyz"}, {32771, "/d/n.tap"}}},
      {"a shortcut of unknown kind", {"/d/job.LNK"}, false, false, {{32771, "/d/job.LNK"}}},
      {"a name too long for the path buffers", {longName, "/d/b.nc"}, false, false, {{32771, "/d/b.nc"}}},
  };
  for (const Case& c : cases) {
    ResetAll();
    gSentCommands.clear();
    HWND hwnd = OpenRecording();
    // Static, because the plug-in table keeps the address after this pass of the loop has ended.
    static int fakeModule = 0;
    // The count has to take in slot 1, the one that is filled below.
    gLoaderPluginCount = 2;
    gLoaderPlugins[1].module = &fakeModule;
    gLoaderPlugins[1].suffixes = ".xyz";
    SetKeyDown(VK_CONTROL, c.ctrl);
    gStockGrid.state = c.stock ? STOCK_STATE_BLOCK : STOCK_STATE_NONE;
    ASSERT_TRUE(InjectDroppedFiles(hwnd, c.files)) << c.what;
    EXPECT_EQ(Recorded(), c.expected) << c.what;
    EXPECT_EQ(gDropStockPending, 0) << c.what;
    EXPECT_EQ(RecordedMessageBoxes().size(), c.files[0] == longName ? 1u : 0u) << c.what;
    // The state was only set by hand, with no grid built for it here, so it goes back to none
    // before the next pass.
    gStockGrid.state = STOCK_STATE_NONE;
  }
}

TEST_F(MainWindowTest, DroppedColourFileRedrawsAndSoundsEvenWhenUnreadable) {
  gSentCommands.clear();
  HWND hwnd = OpenRecording();
  gDefineSettings.sound = 1;
  // The number of caption updates serves as the sign of a repaint, so exactly one more is expected
  // after the drop.
  const int paints = gUpdateMainCaptionCalls;
  gPlayedSounds.clear();
  InjectDroppedFiles(hwnd, {"/d/none.PAL"});
  EXPECT_TRUE(gSentCommands.empty());
  EXPECT_EQ(gUpdateMainCaptionCalls, paints + 1);
  EXPECT_EQ(gPlayedSounds, std::vector<int>{SOUND_WORK_SET});
}

// A resize re-renders once the window has been still for more than 350 ms; a
// restore to the size the window had only repaints the panel.
TEST_F(MainWindowTest, ResizeRedrawWaitsForTheWindowToBeStill) {
  SetDrivenClock(10000);
  HWND hwnd = Open();
  gStockGrid.state = STOCK_STATE_BLOCK;
  // The new size marks a redraw as pending and starts a 50 ms timer, which checks again and again
  // whether the window has come to rest.
  MoveWindow(hwnd, 100, 100, 900, 700, 1);
  EXPECT_EQ(gResizeRedrawPending, 1);
  EXPECT_EQ(TimerPeriod(hwnd, TIMER_RESIZE_REDRAW), 50);
  // The view's origin moves at once, without waiting for the redraw: it is the middle between the
  // view's left edge and the new width of 900, in whole pixels, plus half a pixel.
  EXPECT_DOUBLE_EQ(gView.originX, (gCanvas.viewRect.left + 900) / 2 + 0.5);
  // While the redraw waits, paints leave the caption alone.
  const int captions = gUpdateMainCaptionCalls;
  InvalidateRect(hwnd, nullptr, 1);
  UpdateWindow(hwnd);
  EXPECT_EQ(gUpdateMainCaptionCalls, captions);
  // Exactly 350 ms is not yet enough, so the timer message leaves the redraw pending. One more
  // millisecond passes the limit, and then the redraw is done and the timer stopped, which
  // TimerPeriod reports as -1.
  AdvanceDrivenClock(350);
  SendMessage(hwnd, WM_TIMER, TIMER_RESIZE_REDRAW, 0);
  EXPECT_EQ(gResizeRedrawPending, 1);
  AdvanceDrivenClock(1);
  SendMessage(hwnd, WM_TIMER, TIMER_RESIZE_REDRAW, 0);
  EXPECT_EQ(gResizeRedrawPending, 0);
  EXPECT_EQ(TimerPeriod(hwnd, TIMER_RESIZE_REDRAW), -1);
  EXPECT_EQ(gUpdateMainCaptionCalls, captions + 1);

  // Cleared so that the panel mark checked below can only come from the restore.
  gRedraw = ViewRedrawState{};
  ShowWindow(hwnd, SW_MINIMIZE);
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_EQ(gRedraw.panelDirty, 1);
  EXPECT_EQ(gResizeRedrawPending, 0);
  EXPECT_EQ(TimerPeriod(hwnd, TIMER_RESIZE_REDRAW), -1);
}

TEST_F(MainWindowTest, CommandBarAndToolDisplaySitInTheLowerRightCorner) {
  DialogTemplate bar;
  bar.resourceId = 226;
  DialogTemplate tool;
  tool.resourceId = IDD_TOOL_DISPLAY;
  RegisterDialogTemplate(&bar);
  RegisterDialogTemplate(&tool);
  gSaveSettings.viewP = 1;
  gSaveSettings.viewT = 1;
  // With DISPLAY at 1 the saved rectangle is used, which the check of the left edge at 40
  // confirms.
  gSaveSettings.display = 1;
  gSaveSettings.x = 40;
  gSaveSettings.y = 30;
  gSaveSettings.wide = 800;
  gSaveSettings.height = 600;
  HWND hwnd = Open();
  ASSERT_TRUE(IsWindow(gCommandBarWindow));
  ASSERT_TRUE(IsWindow(gToolDialogWindow));
  RECT frame{}, barRect{}, toolRect{};
  GetWindowRect(hwnd, &frame);
  GetWindowRect(gCommandBarWindow, &barRect);
  GetWindowRect(gToolDialogWindow, &toolRect);
  EXPECT_EQ(frame.left, 40);
  // The command bar fills the corner, and the tool display stands to its left with both lower
  // edges on that of the frame. The tool display's left edge is therefore the frame's right edge
  // less both widths.
  EXPECT_EQ(barRect.left, frame.right - gFrame.barWidth);
  EXPECT_EQ(barRect.top, frame.bottom - gFrame.barHeight);
  EXPECT_EQ(toolRect.left, frame.right - gFrame.barWidth - gFrame.toolWidth);
  EXPECT_EQ(toolRect.top, frame.bottom - gFrame.toolHeight);
  EXPECT_TRUE(IsWindowVisible(gCommandBarWindow));
  // The bar has to follow the frame: the right edge is now at 140 + 800 = 940, and the bar starts
  // its own width before that.
  MoveWindow(hwnd, 140, 130, 800, 600, 1);
  GetWindowRect(gCommandBarWindow, &barRect);
  EXPECT_EQ(barRect.left, 140 + 800 - gFrame.barWidth);
}

TEST_F(MainWindowTest, AnAbsurdSavedOrGivenRectangleMakesTheLargestWindowThatCanBeDrawn) {
  // [Save] X, Y, WIDE, HEIGHT with DISPLAY=1, or "-(x,y,w,h)": a surface of
  // 100000 x 100000 pixels cannot be had, and a size at the int limit
  // overflowed the view's centre (each one thin, to keep the test small).
  const std::vector<std::array<int, 4>> asked = {
      {0, 0, 100000, 600}, {0, 0, 800, 2147483647}, {2147483647, -2147483647, 800, 600}, {40, 30, 800, 600}};
  for (const std::array<int, 4>& a : asked) {
    ResetAll();
    gSaveSettings.display = 1;
    gSaveSettings.x = a[0];
    gSaveSettings.y = a[1];
    gSaveSettings.wide = a[2];
    gSaveSettings.height = a[3];
    HWND hwnd = Open();
    ASSERT_TRUE(IsWindow(hwnd)) << a[2];
    RECT frame{};
    GetWindowRect(hwnd, &frame);
    // The position is limited on both sides, the size only from above. They are limited
    // separately, so an absurd height leaves the width of 800 alone.
    EXPECT_EQ(frame.left, std::clamp(a[0], -WINDOW_POSITION_MAX, WINDOW_POSITION_MAX)) << a[0];
    EXPECT_EQ(frame.top, std::clamp(a[1], -WINDOW_POSITION_MAX, WINDOW_POSITION_MAX)) << a[1];
    EXPECT_EQ(frame.right - frame.left, std::min(a[2], WINDOW_SIDE_MAX)) << a[2];
    EXPECT_EQ(frame.bottom - frame.top, std::min(a[3], WINDOW_SIDE_MAX)) << a[3];
    EXPECT_LE(gCanvas.viewRect.right, WINDOW_SIDE_MAX) << a[2];
    // A view width above zero shows that the sums made from the limited size did not overflow.
    EXPECT_GT(gCanvas.viewWidth, 0) << a[2];
    DestroyWindow(hwnd);
  }
}

TEST_F(MainWindowTest, FrameAdjustmentBySystem) {
  struct Case {
    int os, border, bar, tool;
  } cases[] = {{75, 8, 2, 7}, {176, 8, 2, 7}, {OS_CODE_LINUX, 0, 2, 7}, {65, 8, -5, -15},
               {265, 4, 0, 0}, {50, 1, 3, 9}, {24, 4, 0, 0}};
  for (const Case& c : cases) {
    // Both start at 99 so that an expected 0 has to be written by the function and cannot be left
    // over from the initial value.
    int bar = 99, tool = 99;
    GetFrameAdjustment(c.os, c.border, &bar, &tool);
    EXPECT_EQ(bar, c.bar) << c.os;
    EXPECT_EQ(tool, c.tool) << c.os;
  }
}

// The point tested is gLastMousePoint, and the arguments are left, top, right and bottom. Left and
// top belong to the rectangle, right and bottom do not: x = 10 lies in 10 to 11 but not in 0 to
// 10, and y = 20 is outside when the bottom is 20.
TEST_F(MainWindowTest, CursorRectangleIsEndExclusive) {
  gLastMousePoint = POINT{10, 20};
  EXPECT_EQ(IsCursorInRect(10, 20, 11, 21), 1);
  EXPECT_EQ(IsCursorInRect(0, 0, 10, 30), 0);
  EXPECT_EQ(IsCursorInRect(0, 0, 30, 20), 0);
  EXPECT_EQ(IsCursorInRect(11, 0, 30, 30), 0);
}

TEST_F(MainWindowTest, OpeningAMenuStopsTheSpin) {
  HWND hwnd = Open();
  // Sets up by hand what a spinning view leaves behind: the class cursor, the timer and the flag.
  // The menu message has to undo all three. The cursor is read from the window class afterwards,
  // since that is where it was set.
  SetClassLong(hwnd, GCL_HCURSOR, reinterpret_cast<uintptr_t>(LoadCursor(nullptr, IDC_SIZEALL)));
  SetTimer(hwnd, TIMER_VIEW_SPIN, 20, nullptr);
  gViewDrag.spinning = 1;
  SendMessage(hwnd, WM_MENUSELECT, 0, 0);
  EXPECT_EQ(TimerPeriod(hwnd, TIMER_VIEW_SPIN), -1);
  EXPECT_EQ(gViewDrag.spinning, 0);
  EXPECT_EQ(CursorId(reinterpret_cast<HCURSOR>(GetClassLong(hwnd, GCL_HCURSOR))), IDC_ARROW);
}

TEST_F(MainWindowTest, LegacyWheelMessageOnlyWithTheLegacyDriver) {
  // With the command bar made and hidden, the loop below that only peeks still ends.
  RegisterCommandBarDialog();
  HWND hwnd = Open();
  ASSERT_TRUE(IsWindow(gCommandBarWindow));
  // The number of a registered message is only known at run time, so the window procedure compares
  // against this global.
  gLegacyWheelMessage = RegisterWindowMessage("MSWHEEL_ROLLMSG");
  for (int legacy : {0, 1}) {
    gWheelSupport = legacy ? WHEEL_LEGACY : WHEEL_SYSTEM;
    SetKeyDown(VK_SHIFT, true);
    MSG msg{};
    // Empties the queue first, so that the peek after the send finds only what the legacy message
    // caused.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_MOUSEWHEEL) {
    }
    // The legacy message carries the whole wheel distance in wParam and no key flags. The posted
    // WM_MOUSEWHEEL has the distance in the high word and the keys in the low word, so Shift has
    // to come from the key state. The position in lParam is passed on unchanged.
    SendMessage(hwnd, gLegacyWheelMessage, static_cast<WPARAM>(-120), 0x00100020);
    const bool posted = PeekMessage(&msg, hwnd, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE);
    EXPECT_EQ(posted, legacy == 1);
    if (posted) {
      EXPECT_EQ(static_cast<int16_t>(HIWORD(msg.wParam)), -120);
      EXPECT_EQ(LOWORD(msg.wParam), MK_SHIFT);
      EXPECT_EQ(msg.lParam, 0x00100020);
    }
  }
}
