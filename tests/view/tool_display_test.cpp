#include <gtest/gtest.h>

#include <string>

#include "definitions/definition_files.h"
#include "definitions/settings.h"
#include "kernel/current_tool.h"
#include "nc/nc_state.h"
#include "platform/canvas/drawing.h"
#include "platform/canvas/status_text.h"
#include "platform/os/clock.h"
#include "platform/window/dialog.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "resources/tool_display_dialog.h"
#include "run/program_modes.h"
#include "shell/dialogs/file_dialog_requests.h"
#include "shell/input/main_mouse.h"
#include "shell/input/tool_display_messages.h"
#include "shell/outside/editor_bridge.h"
#include "view/overlay_test_tool.h"
#include "view/tool_display.h"

namespace {

class ToolDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowLayer();
    ResetDialogs();
    ResetTimers();
    ResetSettingsGlobals();
    ResetToolTableGlobals();
    ResetCurrentToolGlobals();
    ResetNcStateGlobals();
    ResetDefinitionFileGlobals();
    ResetToolDisplayGlobals();
    ResetMainMouseGlobals();
    gLanguageEnglish = 1;
    gBatchMode = 0;
    gRunPaused = 0;
    SetDrivenClock(1000);
    gToolTable.maxMagazine = 11;
    ASSERT_EQ(AllocToolArrays(), 1);
    gToolTable.highestPot = 11;
    for (int pot : {1, 2, 3, 4, 7}) gToolTable.tools[pot] = MakeToolRecord(TOOL_FLAT, 6 + pot, 0, 20);
    gCurrentToolNo = 1;
    gNextToolNo = 3;
    gDefinitionFiles[DEF_FILE_TTL].path = "/tables/atc.ttl";
    window = CreateDialogParam(nullptr, kToolDisplayDialog, nullptr, ToolDisplayDlgProc, 0);
    ASSERT_NE(window, nullptr);
    gToolDialogWindow = window;
  }
  void TearDown() override {
    ReleaseDrivenClock();
    ResetToolDisplayGlobals();
    ResetWindowLayer();
    ResetToolTableGlobals();
    gLanguageEnglish = 0;
  }
  static LPARAM At(int x, int y) { return MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)); }
  static int MidX(const ToolRect& r) { return (r.left + r.right) / 2; }
  static int MidY(const ToolRect& r) { return (r.top + r.bottom) / 2; }
  void Click(const ToolRect& r) { SendMessage(window, WM_LBUTTONDOWN, 1, At(MidX(r), MidY(r))); }
  // Whether a data-text line of the column beginning at x has been drawn in row k.
  bool LineDrawn(int x, int row) {
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x + 10, 5 + 15 * row);  // a sunken cell's top edge
    ReleaseDC(window, dc);
    return c == STATUS_CELL_SHADOW;
  }
  HWND window = nullptr;
};

// The strip of a magazine of 11 with pot 3 waiting, and the layout it sits in.
TEST_F(ToolDisplay, StripShowsThePotsAroundTheNextTool) {
  // Seen from the left: 2 1 11 10 9 above, 3 in the select cell, 4 5 6 7 8 below.
  const int expected[11] = {9, 10, 11, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(ToolStripPot(k), expected[k]) << k;
  const ToolDisplayState& s = gToolDisplay;
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(s.figureRect.right, 2 * client.bottom / 3 - 5);
  EXPECT_EQ(s.stepCount, 5);
  EXPECT_LT(s.slotRects[4].left, s.slotRects[0].left);   // upper row from the right
  EXPECT_EQ(s.slotRects[6].left, s.slotRects[4].left);   // lower row from the left
  EXPECT_LT(s.slotRects[5].right, s.slotRects[4].left);  // the select cell beside them
  EXPECT_EQ(GetWindowText(GetDlgItem(window, IDC_TOOL_FIRST)), "1-st");
}

// The wheel wraps at the ends without a modular wrap, and stores the pot for the block.
TEST_F(ToolDisplay, WheelTurnsAndWrapsAtTheEnds) {
  struct Case { int from, delta, to; } cases[] = {{1, -240, 11}, {10, 240, 1}, {5, 120, 6}, {5, -60, 4}, {5, 360, 8}};
  for (const Case& c : cases) {
    gNextToolNo = c.from;
    SendMessage(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<unsigned>(c.delta) & 0xFFFF), 0);
    EXPECT_EQ(gNextToolNo, c.to) << c.from << " " << c.delta;
    EXPECT_EQ(gNcBlock.toolChange, c.to);
  }
  gMouseInput.wheelRedrawPending = 1;  // the main window's wheel redraw comes first
  SendMessage(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(gNextToolNo, 8);
  gMouseInput.wheelRedrawPending = 0;
}

// "1-st" turns the shorter way, waiting 50 ms between steps.
TEST_F(ToolDisplay, FirstButtonTurnsTheShorterWay) {
  struct Case { int from; uint32_t waited; } cases[] = {{7, 4 * 50}, {5, 3 * 50}, {1, 0}};
  for (const Case& c : cases) {
    gNextToolNo = c.from;
    gNcBlock.toolChange = 0;
    const uint32_t start = GetTickCount();
    SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_TOOL_FIRST, 0), 0);
    EXPECT_EQ(gNextToolNo, 1);
    EXPECT_EQ(GetTickCount() - start, c.waited) << c.from;
    EXPECT_EQ(gNcBlock.toolChange, c.from > 1 ? 1 : 0);
  }
}

// A held arrow steps at the press, waits five ticks, then steps every tick of 50 ms.
TEST_F(ToolDisplay, HeldArrowRepeats) {
  Click(gToolDisplay.forwardRect);
  EXPECT_EQ(gNextToolNo, 4);
  EXPECT_EQ(gToolDisplay.arrowState, 1);
  EXPECT_EQ(TimerPeriod(window, TOOL_ARROW_TIMER), 10);
  for (int i = 0; i < 6; ++i) SendMessage(window, WM_TIMER, TOOL_ARROW_TIMER, 0);
  EXPECT_EQ(gNextToolNo, 4);
  EXPECT_EQ(TimerPeriod(window, TOOL_ARROW_TIMER), 50);
  SendMessage(window, WM_TIMER, TOOL_ARROW_TIMER, 0);
  EXPECT_EQ(gNextToolNo, 5);
  // Leaving the cell releases it like the button coming up.
  SendMessage(window, WM_MOUSEMOVE, 1, At(gToolDisplay.forwardRect.right + 1, MidY(gToolDisplay.forwardRect)));
  EXPECT_EQ(gToolDisplay.arrowState, 0);
  EXPECT_EQ(TimerPeriod(window, TOOL_ARROW_TIMER), -1);
  Click(gToolDisplay.backRect);
  EXPECT_EQ(gNextToolNo, 4);
  SendMessage(window, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(gToolDisplay.arrowState, 0);
  EXPECT_EQ(gToolDisplay.tickCount, 0);
  EXPECT_EQ(TimerPeriod(window, TOOL_ARROW_TIMER), -1);
}

// A click on the upper row brings the clicked pot into the select cell.
TEST_F(ToolDisplay, StripClickStepsTheClickedPotIn) {
  const ToolRect cell = gToolDisplay.slotRects[2];  // pot 11
  SendMessage(window, WM_LBUTTONDOWN, 1, At(MidX(cell), MidY(cell)));
  EXPECT_EQ(gNextToolNo, 11);
  const ToolRect lower = gToolDisplay.slotRects[8];  // now pot 3, three steps on
  const uint32_t start = GetTickCount();
  SendMessage(window, WM_LBUTTONDOWN, 1, At(MidX(lower), MidY(lower)));
  EXPECT_EQ(gNextToolNo, 3);
  EXPECT_EQ(gNcBlock.toolChange, 3);
  EXPECT_EQ(GetTickCount() - start, 300u);
}

// The select cell changes the tool only for a defined other pot and not while a run is held.
TEST_F(ToolDisplay, SelectCellChangesTheTool) {
  const ToolRect select = gToolDisplay.slotRects[TOOL_SELECT_SLOT];
  gRunPaused = 1;
  Click(select);
  EXPECT_EQ(gCurrentToolNo, 1);
  gRunPaused = 0;
  Click(select);
  EXPECT_EQ(gCurrentToolNo, 3);
  EXPECT_FLOAT_EQ(gCurrentTool.tool.diameter, 9);
  gNextToolNo = 5;  // no tool in pot 5
  Click(select);
  EXPECT_EQ(gCurrentToolNo, 3);
  // A temporary tool has no magazine: clicks and the wheel do nothing.
  gCurrentTool.temporary = 1;
  gNextToolNo = 4;
  Click(select);
  Click(gToolDisplay.forwardRect);
  SendMessage(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(gCurrentToolNo, 3);
  EXPECT_EQ(gNextToolNo, 4);
}

TEST_F(ToolDisplay, FigureClickCyclesTheScale) {
  for (int expected : {1, 2, 0}) {
    Click(gToolDisplay.figureRect);
    EXPECT_EQ(gToolDisplay.figureScale, expected);
  }
}

// The title names the tool, its holder, the table and the moving pitch, cut to its buffer.
TEST_F(ToolDisplay, TitleDescribesTheTool) {
  gDefineSettings.movingPitch = 0.5;
  SendMessage(window, WM_PAINT, 0, 0);
  EXPECT_EQ(GetWindowText(window), "Flat End mill(None Arbor) in /tables/atc.ttl Move Pitch=0.50");
  gToolTable.tools[1].name = std::string(2000, 'n');
  gToolTable.arbors[1].defined = 1;
  gToolDialogRepaint = TOOL_REPAINT_FIGURE_DATA_STRIP;
  SendMessage(window, WM_PAINT, 0, 0);
  EXPECT_EQ(GetWindowText(window).size(), TOOL_TITLE_BUFFER - 1);
  EXPECT_EQ(gToolDialogRepaint, TOOL_REPAINT_ALL);
}

// Length lines fit below the tool's own as far as the column has room.
TEST_F(ToolDisplay, LengthLinesKeepToTheColumn) {
  const int x = gToolDisplay.figureRect.right + 5;
  ToolRecord other = MakeToolRecord(TOOL_OTHER, 10, -1, 20);
  other.cornerHeight = 1;
  other.bottomAngle = 5;
  other.sideAngle = 3;
  other.taperTopDiameter = 12;  // seven lines: the length lines start at 95
  gToolTable.tools[1] = other;
  gToolTable.lengths[1].kind = LENGTH_KIND_LENGTH3;
  SendMessage(window, WM_PAINT, 0, 0);
  EXPECT_TRUE(LineDrawn(x, 7));  // the projection alone
  EXPECT_FALSE(LineDrawn(x, 8));
  gToolTable.tools[1] = MakeToolRecord(TOOL_BALL, 10, 5, 20);  // two lines: neck, taper, shank and projection follow
  gToolTable.lengths[1].kind = LENGTH_KIND_LENGTH2;
  SendMessage(window, WM_PAINT, 0, 0);
  EXPECT_TRUE(LineDrawn(x, 5));
  EXPECT_FALSE(LineDrawn(x, 6));
}

// Each holder step is tested by itself: a zero step 2 still lets step 3 show.
TEST_F(ToolDisplay, HolderStepsEachByItself) {
  gToolTable.arbors[1].defined = 1;
  gToolTable.arbors[1].diameters[0] = 20;
  gToolTable.arbors[1].diameters[2] = 30;
  SendMessage(window, WM_PAINT, 0, 0);
  const int x = gToolDisplay.figureRect.right + 85;
  EXPECT_TRUE(LineDrawn(x, 3));
  EXPECT_FALSE(LineDrawn(x, 4));
  EXPECT_NE(GetWindowText(window).find("(Arbor Exists)"), std::string::npos);
}

TEST_F(ToolDisplay, NothingPaintedInBatchMode) {
  gBatchMode = 1;
  const std::string before = GetWindowText(window);
  SendMessage(window, WM_PAINT, 0, 0);
  EXPECT_EQ(GetWindowText(window), before);
  EXPECT_FALSE(LineDrawn(gToolDisplay.figureRect.right + 5, 0));
  gBatchMode = 0;
}

// "Editor" opens the default arbor file when loaded, then the table; a cancelled "Change" changes nothing.
TEST_F(ToolDisplay, EditorAndChangeButtons) {
  ResetEditorBridge();
  ResetFileDialogRequests();
  gExecEditorSettings.ttlEditor = "ed";
  gDefinitionFiles[DEF_FILE_ATL] = DefinitionFile{"/tables/default.atl", DEF_FILE_STATUS_LOADED, 0};
  SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_TOOL_EDITOR, 0), 0);
  ASSERT_EQ(gEditorRequests.size(), 2u);
  EXPECT_EQ(gEditorRequests[0].argument, "/tables/default.atl");
  EXPECT_EQ(gEditorRequests[1].argument, "/tables/atc.ttl");
  EXPECT_EQ(gEditorRequests[1].program, "ed");
  gCurrentTool.temporary = 1;
  SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_TOOL_EDITOR, 0), 0);
  EXPECT_EQ(gEditorRequests.size(), 2u);
  ScriptFileDialogs({FileDialogAnswer{0, "/other/x.ttl", 0}});
  SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_TOOL_CHANGE, 0), 0);
  EXPECT_EQ(RecordedFileDialogs().size(), 1u);  // still asked for a temporary tool
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_TTL].path, "/tables/atc.ttl");
  ResetEditorBridge();
  ResetFileDialogRequests();
}

// Closing clears VIEW_T and the handle, so the menu toggle can make a new window.
TEST_F(ToolDisplay, CloseForgetsTheWindow) {
  gSaveSettings.viewT = 1;
  SendMessage(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(gSaveSettings.viewT, 0);
  EXPECT_EQ(gToolDialogWindow, nullptr);
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
