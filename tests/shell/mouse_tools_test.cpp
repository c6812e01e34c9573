/*
 * Drives the mouse handlers of the main view with button and move messages and reads back the
 * globals they change: stock heights, recorded points, sounds, editor requests, offsets and popup
 * windows. The behaviour under test is chosen through globals such as gMouseMode or
 * gSyncCellsEnabled, so these are set before the first message is sent. A press on the stock picks
 * the node under the cursor from projected positions, which is why the grid is projected to the
 * screen before such a press. Plug-ins are played by local functions that leave a trace of their
 * calls, and the tests that install them take them out again at the end.
 */
#include <algorithm>
#include <fstream>
#include <vector>

#include "definitions/offset_memory.h"
#include "definitions/plugin_tables.h"
#include "definitions/sounds.h"
#include "key_input_support.h"
#include "nc/nc_state.h"
#include "nc/reader_path.h"
#include "platform/window/dialog.h"
#include "shell/commands/nc_selection.h"
#include "shell/input/basis_point_popup.h"
#include "shell/input/nc_search.h"
#include "shell/plugins/plugin_host.h"
#include "stock/hand_tools.h"
#include "view/recorded_points.h"
#include "view/view_camera.h"

namespace {

// Sound globals are reset on both sides of a test, so that recorded sounds neither come in from an
// earlier test nor reach a later one. The base fixture is set up first and torn down last.
class MouseToolTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    ResetSoundGlobals();
  }
  void TearDown() override {
    ResetSoundGlobals();
    InputTest::TearDown();
  }
};

// Each tool gets one full stroke: press on a node, drag to its neighbour, release, then move with
// no button. Heights are checked after each step, and the sound only at the release.
TEST_F(MouseToolTest, HeightToolsWorkAlongTheStrokeAndSoundAtItsEnd) {
  DefineSettings& d = gDefineSettings;
  d.sound = 1;
  // Widths of one node, so that each event works the node under the cursor only.
  d.weldingHeight = 0.5f, d.weldingWidth = 1.0f;
  d.grinderDepth = 1.0f, d.grinderWidth = 1.0f;
  d.paperDepth = 0.25f, d.paperWidth = 1.0f;
  // The node under the cursor, by the height the tool left there after the
  // press and after a move onto the next node.
  struct Case {
    // The two heights are relative to the surface before the stroke: welding adds its height of
    // 0.5, the grinder takes off its depth of 1.0, and the paper takes 0.25 but only once the
    // cursor has moved.
    int mode;
    float afterPress, afterMove;
    int releaseSound;
  };
  const std::vector<Case> cases = {
      {MOUSE_MODE_WELDING, 0.5f, 0.5f, SOUND_WELDER_DOWN},
      {MOUSE_MODE_GRINDER, -1.0f, -1.0f, SOUND_GRINDER_OFF},
      {MOUSE_MODE_PAPER, 0.0f, -0.25f, SOUND_SANDER_DOWN},  // nothing is ground at the press
  };
  const StockGrid& g = gStockGrid;
  ComputeDisplayStep(0);  // every node drawn, so every node can be picked
  ProjectStockGridToScreen();
  auto at = [&](int i) {
    // Nodes are numbered row by row, so this is column i of row 5. screenXY holds the x of all
    // nodes first and their y after them, hence the offset of nodeCount.
    const int idx = i + 5 * g.nx;
    return POINT{g.screenXY[idx], g.screenXY[g.nodeCount + idx]};
  };
  // A case touches columns column to column + 2 and the next one starts 6 further on (2, 8, 14),
  // so no tool meets a surface that an earlier one has changed.
  int column = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    gMouseMode = c.mode;
    const int node = column + 5 * g.nx, next = node + 1;
    // Read before the press. The neighbour also gives the height expected at the pressed node, as
    // the stock is still flat here.
    const float top = g.heights[next];
    const POINT press = at(column), move = at(column + 1), after = at(column + 2);
    Mouse(WM_LBUTTONDOWN, press.x, press.y, MK_LBUTTON);
    EXPECT_FLOAT_EQ(g.heights[node], top + c.afterPress);
    Mouse(WM_MOUSEMOVE, move.x, move.y, MK_LBUTTON);
    EXPECT_FLOAT_EQ(g.heights[next], top + c.afterMove);
    // An arbitrary level that the release has to replace by 999999.0; without it the check below
    // could pass on a value left from before.
    gGrinderLevel = 12.0;
    // Drops the sounds of the press and the drag, so that the comparison sees those of the release
    // alone.
    gPlayedSounds.clear();
    Mouse(WM_LBUTTONUP, move.x, move.y);
    EXPECT_EQ(gPlayedSounds, std::vector<int>{c.releaseSound});
    EXPECT_DOUBLE_EQ(gGrinderLevel, 999999.0);
    // The stroke is over: a plain move works no more.
    const float untouched = g.heights[next + 1];
    Mouse(WM_MOUSEMOVE, after.x, after.y);
    EXPECT_FLOAT_EQ(g.heights[next + 1], untouched);
    column += 6;
  }
}

// A point's strokeContinues flag stays 1 while the stroke may go on. The release clears it on the
// last point only, which is how one stroke is kept apart from the next.
TEST_F(MouseToolTest, TheReleaseEndsTheRecordedStroke) {
  ASSERT_EQ(AllocRecordedPoints(), 1);
  // Two points are already recorded and the second is flagged as continuing, so the press must
  // append at index 2 and leave the flag at index 1 as it was.
  gRecordedPoints.count = 2;
  gRecordedPoints.strokeContinues[1] = 1;
  gMouseMode = MOUSE_MODE_BRUSH;
  ComputeDisplayStep(0);
  ProjectStockGridToScreen();  // the press picks the node under the cursor
  const POINT p = ViewPoint();
  Mouse(WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
  ASSERT_EQ(gRecordedPoints.count, 3);  // the press added its point to the stroke
  EXPECT_EQ(gRecordedPoints.strokeContinues[1], 1);
  EXPECT_EQ(gRecordedPoints.strokeContinues[2], 1);
  Mouse(WM_LBUTTONUP, p.x, p.y);
  EXPECT_EQ(gRecordedPoints.strokeContinues[2], 0);
  FreeRecordedPoints();
}

// The reader takes at most 255 characters at a time and counts each such piece as a line, so one
// long line of the file shifts the numbers of those after it. A number beyond the end gives the
// last line.
TEST_F(MouseToolTest, ReadNcLineCountsBufferFullsAndKeepsTheLastLineOfAShortFile) {
  {
    // Binary mode keeps the line ends as written, since the expected offsets count bytes: 4 for
    // "O1" with CR and LF, 5 more for "G0X1" and LF make 9, the first 255 letters lead to 264, and
    // the other 45 with their LF to 310.
    std::ofstream f(dir_ + "/p.nc", std::ios::binary);
    f << "O1\r\nG0X1\n" << std::string(300, 'A') << "\nM30";
  }
  struct Case {
    int line;
    std::string text;
    long offset;
  };
  const Case cases[] = {
      {1, "O1", 0}, {2, "G0X1", 4}, {3, std::string(255, 'A'), 9}, {4, std::string(45, 'A'), 264},
      {5, "M30", 310}, {9, "M30", 310},
  };
  for (const Case& c : cases) {
    std::string text;
    long offset = -1;
    ASSERT_EQ(ReadNcLineForSearch(dir_ + "/p.nc", c.line, text, offset), 1);
    EXPECT_EQ(text, c.text) << c.line;
    EXPECT_EQ(offset, c.offset) << c.line;
  }
  std::string text;
  long offset = 0;
  // A file that cannot be opened is reported by 0, where a line past the end still returns 1.
  EXPECT_EQ(ReadNcLineForSearch(dir_ + "/missing.nc", 1, text, offset), 0);
}

// Gives every node the same cut line, so the result of a pick does not depend on which node lies
// under the cursor. The check comes first because the fill writes nodeCount entries into
// cutLineNumbers.
void FillCutLines(int line) {
  ASSERT_TRUE(StockGridHasCutLineNumbers());
  ProjectStockGridToScreen();
  std::fill(gStockGrid.cutLineNumbers, gStockGrid.cutLineNumbers + gStockGrid.nodeCount, line);
}

TEST_F(MouseToolTest, NcSearchShowsThePickedLineAndBlinksByItsSign) {
  {
    std::ofstream f(dir_ + "/p.nc");
    for (int n = 1; n <= 30; ++n) f << "N" << n << "G1X" << n << "\n";
  }
  gNcFilePath = dir_ + "/p.nc";
  gNcSelected = 1;
  gEditorLinked = 1;
  gDefineSettings.sound = 1;
  gMouseMode = MOUSE_MODE_NC_SEARCH;
  struct Case {
    int picked;
    std::string text;
    size_t beeps;
    int cellMode;
  };
  const Case cases[] = {
      {25, "N25G1X25", 3, NC_CELL_PICKED_LINE},
      {-25, "N25G1X25", 2, NC_CELL_PICKED_LINE},
      {0, "", 0, NC_CELL_NOT_CUT},
      {PICKED_LINE_NONE, "", 0, NC_CELL_DASH},
  };
  const POINT p = ViewPoint();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked);
    FillCutLines(c.picked);  // the pick reads the line from the node under the cursor
    // The results of the previous case are cleared, otherwise the cases that expect no text, beep
    // or request would find the old ones.
    gInfoPanelState.shownLineText.clear();
    gPlayedSounds.clear();
    gEditorRequests.clear();
    Mouse(WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, p.x, p.y);
    EXPECT_EQ(gInfoPanelState.shownLineText, c.text);
    EXPECT_EQ(static_cast<size_t>(std::count(gPlayedSounds.begin(), gPlayedSounds.end(), SOUND_BEEP)), c.beeps);
    EXPECT_EQ(gInfoPanelState.ncCellMode, c.cellMode);
    if (c.beeps > 0) {
      ASSERT_EQ(gEditorRequests.size(), 1u);
      EXPECT_EQ(gEditorRequests[0].request, EditorRequest::JUMP);
      EXPECT_EQ(gEditorRequests[0].line, 25);
    } else {
      EXPECT_TRUE(gEditorRequests.empty());
    }
  }
  gNcSelected = 0;
  gEditorLinked = 0;
}

int gExchangeWriteBack = 0;
float gExchangeSeenWorkX = 0.0f;
// The module's arrays start at 0 where the host's tables start at 1, so index 0 here arrives in
// dRadius[1] and entries[1] of the host.
void FakeSyncGet(float* dRadius, float*, float*, float*, float (*work)[3], int* result) {
  dRadius[0] = 4.5f;  // D1
  work[0][0] = 12.0f;  // G54 X
  *result = gExchangeWriteBack;
}
// By the same shift, work[1] is the host's entries[2], the entry set to 7.0 before the put.
void FakeSyncPut(float*, float*, float*, float*, float (*work)[3], int*) { gExchangeSeenWorkX = work[1][0]; }

TEST_F(MouseToolTest, GetAndPutExchangeTheOffsetsOnlyWithAnEnabledPlugin) {
  PaintMainView(hwnd_);
  const POINT get = Inside(gInfoPanel.get), put = Inside(gInfoPanel.put);
  int module = 0;
  gSyncPlugin.module = &module;
  gSyncPlugin.get = FakeSyncGet;
  gSyncPlugin.put = FakeSyncPut;
  // The plug-in is loaded with both functions, yet a click on the cell must do nothing while the
  // cells are disabled.
  gSyncCellsEnabled = 0;
  Mouse(WM_LBUTTONDOWN, get.x, get.y, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, get.x, get.y);
  EXPECT_FLOAT_EQ(gToolOffsets.dRadius[1], 0.0f);
  gSyncCellsEnabled = 1;
  Mouse(WM_LBUTTONDOWN, get.x, get.y, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, get.x, get.y);
  EXPECT_FLOAT_EQ(gToolOffsets.dRadius[1], 4.5f);
  EXPECT_DOUBLE_EQ(gWorkOffsets.entries[1][0], 12.0);
  gWorkOffsets.entries[2][0] = 7.0;
  Mouse(WM_LBUTTONDOWN, put.x, put.y, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, put.x, put.y);
  EXPECT_FLOAT_EQ(gExchangeSeenWorkX, 7.0f);
  // The module pointer refers to a local variable of this test, so it must not outlive it.
  gSyncPlugin = SyncPlugin{};
  gSyncCellsEnabled = 0;
  gToolOffsets = ToolOffsetMemory{};
  gWorkOffsets = WorkOffsetTable{};
}

}  // namespace

namespace {

const DialogTemplate kTestBasisPopup{IDD_BASIS_POINT_POPUP, "", "", 100, 40, {}};

// The distance to the projected work origin is the sum of the x and y offsets: 10 + 9 = 19 still
// opens the basis popup, 10 + 10 = 20 no longer does.
TEST_F(MouseToolTest, TheBasisPopupLivesWhileTheRightButtonIsHeldNearTheWorkOrigin) {
  RegisterDialogTemplate(&kTestBasisPopup);
  gDefineSettings.basicAxis = 1;
  gWorkOrigin[0] = 5.0, gWorkOrigin[1] = 3.0, gWorkOrigin[2] = 10.0;
  std::int16_t x = 0, y = 0;
  ProjectPointShort(5.0, 3.0, 10.0, &x, &y);
  Mouse(WM_RBUTTONDOWN, x + 10, y + 9);
  ASSERT_NE(gBasisPopupWindow, nullptr);
  // The handle is kept because the release sets the global to null, and the test still has to ask
  // whether the window itself is gone.
  HWND popup = gBasisPopupWindow;
  EXPECT_TRUE(IsWindow(popup));
  EXPECT_EQ(gMouseInput.modePopupOpen, 0);
  Mouse(WM_RBUTTONUP, x + 10, y + 9);
  EXPECT_EQ(gBasisPopupWindow, nullptr);
  EXPECT_FALSE(IsWindow(popup));
  // 20 away in city blocks is too far: the mode popup opens instead, when in the view.
  Mouse(WM_RBUTTONDOWN, x + 10, y + 10);
  EXPECT_EQ(gBasisPopupWindow, nullptr);
  Mouse(WM_RBUTTONUP, x + 10, y + 10);
  gWorkOrigin[0] = gWorkOrigin[1] = gWorkOrigin[2] = 0.0;
}

}  // namespace

namespace {

// A reader plug-in whose blocks are numbered 10, 20, 30, ...
int gFakeBlock = 0;
std::vector<std::string> gFakeReaderCalls;
// Opening starts the numbering again, so the first block read after any reopening is 10.
void FakeOpen(const char*) {
  gFakeBlock = 0;
  gFakeReaderCalls.push_back("open");
}
void FakeClose() { gFakeReaderCalls.push_back("close"); }
// Succeeds on every call and never signals an end, so the caller has to stop by itself at the
// block it looks for.
void FakePath(int* block, int* motion, double*, double*, double*, int*, double*, char*, int*, int* result) {
  gFakeBlock += 10;
  *block = gFakeBlock;
  *motion = 1;
  *result = 1;
}

// The search reopens the reader and reads 10, 20, 30, so two records precede the one sought. As a
// run is held at block 20, the reader is then reopened once more and read forward to 20, which
// explains the two close and open pairs.
TEST_F(MouseToolTest, NcSearchWithAReaderPluginCountsItsRecordsAndRestoresAHeldRun) {
  gFakeReaderCalls.clear();
  gReaderPlugins[0].open = FakeOpen;
  gReaderPlugins[0].close = FakeClose;
  gReaderPlugins[0].path = FakePath;
  gReaderPluginCount = 1;
  gReaderPluginIndex = 0;
  gNcFilePath = dir_ + "/p.nc";
  gNcSelected = 1;
  gEditorLinked = 1;
  gMouseMode = MOUSE_MODE_NC_SEARCH;
  FillCutLines(30);
  gRunPaused = 1;
  gNcReader.lineNo = 20;
  const POINT p = ViewPoint();
  Mouse(WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, p.x, p.y);
  EXPECT_EQ(gFakeReaderCalls, (std::vector<std::string>{"close", "open", "close", "open"}));
  ASSERT_EQ(gEditorRequests.size(), 1u);
  EXPECT_EQ(gEditorRequests[0].line, 30);
  EXPECT_EQ(gEditorRequests[0].counter, 2);  // blocks 10 and 20 came first
  EXPECT_EQ(gNcPluginPath.blockNo, 20);      // the held run is back at its block
  gRunPaused = 0;
  gNcSelected = 0;
  gEditorLinked = 0;
  ResetPluginHostGlobals();
}

}  // namespace
