#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/color_table.h"
#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/drawing.h"
#include "platform/os/clock.h"
#include "platform/window/message_box.h"
#include "platform/window/timers.h"
#include "run/program_modes.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"
#include "view/view_services.h"

namespace {
std::vector<std::string> gCalls;

MainViewPainters RecordingPainters() {
  MainViewPainters p{};
  p.drawInfoPanel = [] { gCalls.push_back("panel"); };
  p.computeShadeIndex = [](float, float, float nz, int* level) { *level = nz > 0 ? 42 : 0; };
  p.drawStockSolid = [](int, int, int, int, int) { gCalls.push_back("solid"); };
  p.drawStockBox = [] { gCalls.push_back("box"); };
  p.drawDifferenceLines = [](HDC) { gCalls.push_back("difference"); };
  p.drawTool = [](HDC) { gCalls.push_back("tool"); };
  p.drawAxisTriad = [](HDC) { gCalls.push_back("triad"); };
  p.playStartSound = [] { gCalls.push_back("sound"); };
  return p;
}

std::vector<std::string> gDispatched;
LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PaintMainView(hwnd);
    return 0;
  }
  if (message >= WM_USER || message == WM_KEYDOWN || message == WM_TIMER)
    gDispatched.push_back(std::to_string(message) + ":" + std::to_string(wParam));
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class PaintCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowLayer();
    ResetViewServices();
    ResetSettingsGlobals();
    ResetColorTableGlobals();
    ResetProgramModes();
    ResetStockGridGlobals();
    gCalls.clear();
    gDispatched.clear();
    SetDrivenClock(50000);
    ResetPaintCycleGlobals();  // the pump counts from "start-up" now
    RegisterClass(WNDCLASS{0, MainProc, nullptr, nullptr, nullptr, nullptr, "Main"});
    main = CreateWindowEx(0, "Main", "", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
    CreateGdiResources(nullptr);
    SetViewRect(RECT{140, 20, 320, 200});
    CreateBackBuffer(main);
    gMainViewPainters = RecordingPainters();
  }
  void TearDown() override {
    ResetProgramModes();  // the batch mode some cases set
    ResetViewServices();
    ResetWindowLayer();
    ReleaseDrivenClock();
  }
  void Paint() {
    InvalidateRect(main, nullptr, 1);
    UpdateWindow(main);
  }
  HWND main = nullptr;
};
}  // namespace

TEST_F(PaintCycle, DecisionTable) {
  struct Case {
    int runMode, paused, renderPending, stockState, markState, panelQuiet, panelDirty, toolDisplay, always;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      // A run in progress renders anew even without renderPending.
      {1, 0, 0, STOCK_STATE_CUT, 0, 0, 0, 1, 0, {"panel", "solid", "tool", "triad"}},
      // A held run only copies the back buffer.
      {1, 1, 0, STOCK_STATE_CUT, 0, 0, 0, 1, 0, {"panel", "tool", "triad"}},
      // panelQuiet without panelDirty spares the panel; both set paint it.
      {0, 0, 1, STOCK_STATE_CUT, 0, 1, 0, 0, 0, {"solid", "triad"}},
      {0, 0, 1, STOCK_STATE_CUT, 0, 1, 1, 0, 0, {"panel", "solid", "triad"}},
      // A plain block with paint marks is drawn as a detailed grid.
      {0, 0, 1, STOCK_STATE_BLOCK, 2, 0, 0, 0, 0, {"panel", "solid", "triad"}},
      {0, 0, 1, STOCK_STATE_BLOCK, 0, 0, 0, 0, 1, {"panel", "box", "difference", "triad"}},
      // Without a stock: background and triad, never the tool.
      {0, 0, 1, STOCK_STATE_NONE, 0, 0, 0, 1, 1, {"panel", "triad"}},
      {0, 0, 0, STOCK_STATE_NONE, 0, 0, 0, 1, 0, {"panel", "triad"}},
  };
  int caseNo = 0;
  for (const Case& c : cases) {
    gRunMode = c.runMode;
    gRunPaused = c.paused;
    gRedraw = ViewRedrawState{};
    gRedraw.startSoundPlayed = 1;
    gRedraw.renderPending = c.renderPending;
    gRedraw.rotated = gRedraw.zoomedOut = 1;
    gRedraw.panelQuiet = c.panelQuiet;
    gRedraw.panelDirty = c.panelDirty;
    gStockGrid.state = c.stockState;
    gStockGrid.markState = c.markState;
    gDefineSettings.toolDisplay = c.toolDisplay;
    gDefineSettings.differenceMode = c.always;
    gDrawLattice.step = 3;
    gCalls.clear();
    Paint();
    EXPECT_EQ(gCalls, c.calls) << "case " << caseNo;
    bool full = (c.runMode && !c.paused) || c.renderPending;
    EXPECT_EQ(gRedraw.renderPending, 0) << caseNo;
    EXPECT_EQ(gRedraw.rotated, full ? 0 : 1) << caseNo;
    EXPECT_EQ(gRedraw.panelQuiet + gRedraw.panelDirty, 0) << caseNo;
    if (full) {
      EXPECT_EQ(gDrawLattice.topShade, 42);
      EXPECT_EQ(gDrawLattice.stepAtLastRender, 3);
    }
    ++caseNo;
  }
}

TEST_F(PaintCycle, ViewShowsTheBackBufferOrTheBackgroundAndTheSoundPlaysOnce) {
  // A stock: the view rectangle is a copy of the back buffer.
  gStockGrid.state = STOCK_STATE_BLOCK;
  HBRUSH mark = CreateSolidBrush(RGB(1, 2, 3));
  RECT all{0, 0, 400, 400};
  FillRect(gCanvas.backDc, &all, mark);
  DeleteObject(mark);
  gDefineSettings.sound = 1;
  Paint();
  HDC dc = GetDC(main);
  EXPECT_EQ(GetPixel(dc, 200, 100), RGB(1, 2, 3));
  EXPECT_NE(GetPixel(dc, 10, 100), RGB(1, 2, 3));  // the panel column is not the view's
  // Without a stock the view shows the background colour.
  gStockGrid.state = STOCK_STATE_NONE;
  Paint();
  EXPECT_EQ(GetPixel(dc, 200, 100), static_cast<COLORREF>(gColors[COLOR_BACKGROUND]));
  ReleaseDC(main, dc);
  EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "sound"), 1);
  // Unattended a paint only begins and ends, but the first one still plays the sound.
  gRedraw.startSoundPlayed = 0;
  gBatchMode = 1;
  gCalls.clear();
  Paint();
  EXPECT_EQ(gCalls, std::vector<std::string>{"sound"});
}

// The new back buffer shows the background; in batch mode, which draws
// nothing, it is left as it came.
TEST_F(PaintCycle, BackBufferTakesTheBackgroundOutsideBatchMode) {
  DeleteObject(gGdi.backgroundBrush);
  gGdi.backgroundBrush = CreateSolidBrush(RGB(10, 20, 30));
  for (int batch : {0, 1}) {
    gBatchMode = batch;
    CreateBackBuffer(main);
    EXPECT_EQ(GetPixel(gCanvas.backDc, 200, 100), batch ? RGB(0, 0, 0) : RGB(10, 20, 30)) << batch;
  }
}

TEST_F(PaintCycle, PumpTakesOneMessageEveryThreeSecondsAndDropsTimers) {
  PostMessage(main, WM_USER + 1, 1, 0);
  PostMessage(main, WM_USER + 1, 2, 0);
  AdvanceDrivenClock(3000);
  PumpMessages();
  EXPECT_TRUE(gDispatched.empty());  // nothing up to 3000 ms
  AdvanceDrivenClock(1);
  PumpMessages();
  PumpMessages();  // the next one waits another 3000 ms
  EXPECT_EQ(gDispatched, std::vector<std::string>{std::to_string(WM_USER + 1) + ":1"});
  EXPECT_EQ(QueuedMessageCount(), 1u);
  // A timer message is taken and dropped, and the timer re-armed.
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  SetTimer(main, 5, 10, nullptr);
  AdvanceDrivenClock(3001);
  PumpMessages();
  EXPECT_EQ(gDispatched.size(), 1u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  // With IME VERSION OLD even a key is swallowed; a clock that went back pumps at once.
  KillTimer(main, 5);
  gDefineSettings.imeVersion = 0;
  PostMessage(main, WM_KEYDOWN, 'G', 0);
  SetDrivenClock(100);
  PumpMessages();
  EXPECT_EQ(gDispatched.size(), 1u);
  EXPECT_EQ(QueuedMessageCount(), 0u);
  // The quit message a window's close posted is left for the main loop, which
  // ends the program on it (taken here, the program would never end).
  PostQuitMessage(0);
  AdvanceDrivenClock(3001);
  PumpMessages();
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(PaintCycle, DetailQuestionAndModeCursor) {
  struct Case {
    int guidance, english, answer, batch;
    int result;
    size_t boxes;
  };
  const Case cases[] = {
      {0, 0, IDYES, 0, 0, 0}, {2, 0, IDNO, 0, 1, 0}, {1, 1, IDYES, 0, 1, 1},
      {1, 0, IDNO, 0, 0, 1},  {1, 0, IDYES, 1, 0, 0},
  };
  for (const Case& c : cases) {
    ResetMessageBoxes();
    gDefineSettings.displayGuidance = c.guidance;
    gLanguageEnglish = c.english;
    gBatchMode = c.batch;
    ScriptMessageBoxAnswers({c.answer});
    EXPECT_EQ(AskDetailDisplay(main), c.result);
    ASSERT_EQ(RecordedMessageBoxes().size(), c.boxes);
    if (c.boxes) {
      const RecordedMessageBox& box = RecordedMessageBoxes()[0];
      EXPECT_EQ(box.text, c.english ? "Detail Display?" : "精度を上げても良いですか？");
      EXPECT_EQ(box.caption, c.english ? "Skip Displaying" : "現在表示が間引かれています");
      EXPECT_EQ(box.type, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
    }
  }
  gViewDrag.spinning = 1;
  gMouseMode = MOUSE_MODE_ROTATE;
  SetModeCursor();
  EXPECT_EQ(CursorId(GetCursor()), 238);
  gMouseMode = 257;
  SetModeCursor();
  EXPECT_EQ(CursorId(GetCursor()), 258);
  gViewDrag.spinning = 0;
  SetModeCursor();
  EXPECT_EQ(CursorId(GetCursor()), IDC_ARROW);
}

TEST(GdiResources, AllMadeAndAllDeleted) {
  ResetViewServices();
  ResetSettingsGlobals();
  ResetColorTableGlobals();
  int before = LiveGdiObjectCount();
  CreateGdiResources(nullptr);
  // 6 fixed, 5 colour and 3 x 3 path pens, construction, plus, minus; the brush; 550 shades.
  EXPECT_EQ(LiveGdiObjectCount() - before, 6 + 5 + 9 + 3 + 1 + SHADE_BRUSH_COUNT);
  EXPECT_EQ(gGdi.redDotWidePen->penWidth, 2);
  EXPECT_EQ(gGdi.redDotWidePen->penStyle, PS_DOT);
  EXPECT_EQ(CursorId(gGdi.cursors[3]), IDC_WAIT);
  EXPECT_EQ(CursorId(gGdi.cursors[23]), 254);
  gGdi.font = CreateFont(13, 0, 0, 0, 0, 0, 0, 0, 128, 0, 0, 0, 0, nullptr);
  DeleteGdiResources();
  EXPECT_EQ(LiveGdiObjectCount(), before);
}
