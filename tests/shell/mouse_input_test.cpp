/*
 * Feeds mouse and timer messages to the main window's handlers and checks the view, the light, the
 * mouse mode, the panel cells and the control point. Time comes from a driven clock and timer
 * ticks are made by calling HandleMainTimer, so no test has to wait. TimerPeriod shows whether a
 * handler has started a timer, with -1 for one that is not running. Key states are set apart from
 * the messages and have to be in place before the press that depends on them. The panel tests
 * paint first, because painting fills in the cell rectangles.
 */
#include <vector>

#include "definitions/controller_table.h"
#include "key_input_support.h"
#include "platform/canvas/status_text.h"
#include "platform/os/clock.h"
#include "platform/window/window.h"
#include "resources/command_ids.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/win_main.h"
#include "view/held_run_state.h"

namespace {

class MouseTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // From here on the clock moves only through AdvanceDrivenClock, which makes the time limits
    // testable to the millisecond.
    SetDrivenClock(100000);
  }
  // Press and Move carry MK_LBUTTON and Release does not, as Windows reports the buttons that are
  // down after the event. Move therefore stands for a drag and not for plain hovering.
  void Press(POINT p) { Mouse(WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON); }
  void Release(POINT p) { Mouse(WM_LBUTTONUP, p.x, p.y); }
  void Move(POINT p) { Mouse(WM_MOUSEMOVE, p.x, p.y, MK_LBUTTON); }
};

TEST_F(MouseTest, WheelDeltaGivesNotches) {
  struct Case {
    int delta, reverse, want;
  };
  // A notch is a delta of 120, but a part of one counts as a whole: 90 gives 1 and -90 gives -1. A
  // delta of 0 is not positive and gives -1. With wheelZoom set to 1 the sign is turned round.
  const Case cases[] = {{120, 0, 1}, {0, 0, -1}, {240, 0, 2}, {90, 0, 1}, {-90, 0, -1}, {-360, 0, -3}, {120, 1, -1}};
  for (const Case& c : cases) {
    gMouseSettings.wheelZoom = c.reverse;
    EXPECT_EQ(WheelNotches(c.delta), c.want) << c.delta << " reverse " << c.reverse;
  }
}

TEST_F(MouseTest, WheelRedrawFollowsTheBurstOnTheDrivenClock) {
  struct Case {
    int boundaryBox;
    uint32_t quiet;  // ms after the last (or first) notch that still draws nothing
  };
  for (const Case c : {Case{0, 200}, Case{1, 500}}) {
    SCOPED_TRACE(c.boundaryBox);
    gDefineSettings.boundaryBox = c.boundaryBox;
    const POINT p = ViewPoint();
    const double scale = gView.scale;
    for (int k = 0; k < 3; ++k) {
      HandleMainMouse(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(p.x, p.y));
      AdvanceDrivenClock(50);
    }
    // Each notch scales by 1.1, and 1.1 cubed is 1.331. The scale changes at once; only the redraw
    // waits.
    EXPECT_NEAR(gView.scale, scale * 1.331, 1e-9 * scale);  // three notches in
    EXPECT_EQ(TimerPeriod(hwnd_, TIMER_WHEEL_REDRAW), 100);
    EXPECT_EQ(gMouseInput.wheelRedrawPending, 1);
    // Without the box the wait counts from the first notch, with it from the last.
    AdvanceDrivenClock(c.quiet - (c.boundaryBox ? 50 : 150));
    // The loop leaves the clock 150 ms after the first notch and 50 ms after the last. Without the
    // box 50 ms more make 200 from the first; with it 450 ms more make 500 from the last. A tick
    // exactly at the limit still draws nothing, and one a millisecond later does.
    HandleMainTimer(hwnd_, TIMER_WHEEL_REDRAW);
    EXPECT_EQ(gMouseInput.wheelRedrawPending, 1);
    AdvanceDrivenClock(1);
    HandleMainTimer(hwnd_, TIMER_WHEEL_REDRAW);
    EXPECT_EQ(gMouseInput.wheelRedrawPending, 0);
    // The redraw also ends the timer, so a burst leaves nothing running.
    EXPECT_EQ(gTimerSlots.wheelTimer, 0u);
  }
}

TEST_F(MouseTest, OnlyAQuickReleaseOfATurnSpins) {
  struct Case {
    int mode;
    uint32_t releaseAfter;
    bool spins;
  };
  // The limit for a quick release lies somewhere between 50 and 80 ms after the last move. A zoom
  // does not spin, however quick the release.
  const Case cases[] = {{MOUSE_MODE_ROTATE, 50, true}, {MOUSE_MODE_ROTATE, 80, false}, {MOUSE_MODE_ZOOM, 50, false}};
  gDefineSettings.boundaryBox = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " after " << c.releaseAfter);
    const POINT p = ViewPoint();
    SetKeyDown(VK_LBUTTON, true);
    // Ctrl turns the drag into a zoom. The key state and ctrlHeld are both set by hand, as no key
    // message is sent here.
    if (c.mode == MOUSE_MODE_ZOOM) {
      SetKeyDown(VK_CONTROL, true);
      gViewDrag.ctrlHeld = 1;
    }
    Press(p);
    EXPECT_EQ(gViewDrag.viewDragActive, 1);
    EXPECT_EQ(gMouseMode, c.mode);
    const float azimuth = gView.azimuth;
    const double scale = gView.scale;
    Move(POINT{p.x + 60, p.y});
    // Each mode may change only its own value: the turn moves the azimuth and leaves the scale,
    // the zoom does the reverse.
    EXPECT_EQ(gView.azimuth != azimuth, c.mode == MOUSE_MODE_ROTATE);
    EXPECT_EQ(gView.scale > scale, c.mode == MOUSE_MODE_ZOOM);
    // Step and tick are set by hand after the move, so that the outcome depends on the mode and
    // the time to the release and not on the step the move worked out.
    gViewDrag.spinStep = 2;
    gViewDrag.lastMoveTick = GetTickCount();
    AdvanceDrivenClock(c.releaseAfter);
    SetKeyDown(VK_LBUTTON, false);
    SetKeyDown(VK_CONTROL, false);
    gViewDrag.ctrlHeld = 0;
    Release(POINT{p.x + 10, p.y});
    EXPECT_EQ(gViewDrag.viewDragActive, 0);
    // The zoom lasts only as long as its drag; after the release the mode is rotate again.
    EXPECT_EQ(gMouseMode, MOUSE_MODE_ROTATE);
    EXPECT_EQ(gViewDrag.spinning, c.spins ? 1 : 0);
    EXPECT_EQ(TimerPeriod(hwnd_, TIMER_VIEW_SPIN), c.spins ? 10 : -1);
    // A press in the view stops the spin.
    Press(p);
    EXPECT_EQ(gViewDrag.spinning, 0);
    Release(p);
  }
}

TEST_F(MouseTest, AQuickLightDragSpinsTheLightAndKeepsTheLightMode) {
  gMouseMode = MOUSE_MODE_LIGHT;
  const POINT p = ViewPoint();
  Press(p);
  EXPECT_EQ(gViewDrag.lightDragActive, 1);
  EXPECT_EQ(CursorId(GetCursor()), 257);
  const auto light = gLight.direction;
  Move(POINT{p.x, p.y + 40});
  EXPECT_NE(gLight.direction, light);
  gViewDrag.spinStep = -1;
  gViewDrag.lastMoveTick = GetTickCount();
  AdvanceDrivenClock(20);
  Release(POINT{p.x, p.y + 40});
  EXPECT_EQ(gViewDrag.lightDragActive, 0);
  EXPECT_EQ(gMouseMode, MOUSE_MODE_LIGHT);
  EXPECT_EQ(TimerPeriod(hwnd_, TIMER_LIGHT_SPIN), 10);
  // GetCursor gives the cursor shown at the moment, the class cursor is the one Windows goes back
  // to when the mouse moves. The drag uses 257 and the spinning light 258.
  EXPECT_EQ(CursorId(reinterpret_cast<HCURSOR>(GetClassLong(hwnd_, GCL_HCURSOR))), 258);
  // Any press in the view stops it and gives the arrow back.
  Press(p);
  EXPECT_EQ(TimerPeriod(hwnd_, TIMER_LIGHT_SPIN), -1);
  EXPECT_EQ(CursorId(reinterpret_cast<HCURSOR>(GetClassLong(hwnd_, GCL_HCURSOR))), IDC_ARROW);
  Release(p);
}

TEST_F(MouseTest, SpinTicksWrapTheAzimuthAndRockTheTilt) {
  // A tick turns the view by 2.5 degrees for each unit of spinStep. Step 4 takes 350 to 360, which
  // wraps to 0, and step -2 takes 0 to -5, which wraps to 355.
  gView.azimuth = 350.0f;
  UpdateViewTransform();
  gViewDrag.spinAxis = 1;
  gViewDrag.spinStep = 4;
  HandleMainTimer(hwnd_, TIMER_VIEW_SPIN);
  EXPECT_FLOAT_EQ(gView.azimuth, 0.0f);
  gViewDrag.spinStep = -2;
  HandleMainTimer(hwnd_, TIMER_VIEW_SPIN);
  EXPECT_FLOAT_EQ(gView.azimuth, 355.0f);
  // The tilt does not wrap. From 85, step 4 would reach 95, so the tilt stops at 90 and the step
  // turns to -4; the next tick goes down by 10 to 80.
  gView.tilt = 85.0f;
  UpdateViewTransform();
  gViewDrag.spinAxis = 0;
  gViewDrag.spinStep = 4;
  HandleMainTimer(hwnd_, TIMER_VIEW_SPIN);
  EXPECT_FLOAT_EQ(gView.tilt, 90.0f);
  EXPECT_EQ(gViewDrag.spinStep, -4);
  HandleMainTimer(hwnd_, TIMER_VIEW_SPIN);
  EXPECT_FLOAT_EQ(gView.tilt, 80.0f);
  // The light rocks between -90 and 90.
  gLight.planeTilt = -88.0;
  gViewDrag.spinStep = -1;
  HandleMainTimer(hwnd_, TIMER_LIGHT_SPIN);
  EXPECT_DOUBLE_EQ(gLight.planeTilt, -90.0);
  EXPECT_EQ(gViewDrag.spinStep, 1);
}

TEST_F(MouseTest, TheRightButtonSwitchesTheDragByMoveSwitch) {
  const POINT p = ViewPoint();
  // The left button counts as held during both drags. Without such a drag the same right click
  // opens the mode popup, as the next test shows.
  SetKeyDown(VK_LBUTTON, true);
  // MOVE SWITCH 0: each right click toggles rotate and pan.
  gMouseSettings.moveSwitch = 0;
  Press(p);
  // The mode changes when the right button goes down, and with this setting its release leaves the
  // mode alone. A second click is needed to get back to rotate.
  Mouse(WM_RBUTTONDOWN, p.x, p.y);
  EXPECT_EQ(gMouseMode, MOUSE_MODE_PAN);
  Mouse(WM_RBUTTONUP, p.x, p.y);
  EXPECT_EQ(gMouseMode, MOUSE_MODE_PAN);
  Mouse(WM_RBUTTONDOWN, p.x, p.y);
  EXPECT_EQ(gMouseMode, MOUSE_MODE_ROTATE);
  Mouse(WM_RBUTTONUP, p.x, p.y);
  Release(p);
  // MOVE SWITCH 1: pan while held, rotate again on the release.
  gMouseSettings.moveSwitch = 1;
  Press(p);
  Mouse(WM_RBUTTONDOWN, p.x, p.y);
  EXPECT_EQ(gMouseMode, MOUSE_MODE_PAN);
  Mouse(WM_RBUTTONUP, p.x, p.y);
  EXPECT_EQ(gMouseMode, MOUSE_MODE_ROTATE);
  SetKeyDown(VK_LBUTTON, false);
  Release(p);
}

TEST_F(MouseTest, ARightClickInTheViewOpensThePopupAndTheNextPressIsSwallowed) {
  const POINT p = ViewPoint();
  gMouseSettings.moveSwitch = 0;
  Mouse(WM_RBUTTONDOWN, p.x, p.y);
  Mouse(WM_RBUTTONUP, p.x, p.y);
  EXPECT_EQ(gMouseInput.modePopupOpen, 1);
  // The press that closes the popup must not start a drag as well, or the view would move under a
  // click meant only to dismiss it.
  Press(p);
  EXPECT_EQ(gMouseInput.modePopupOpen, 0);
  EXPECT_EQ(gViewDrag.viewDragActive, 0);
  // No release is sent in between, since the swallowed press started nothing that would have to
  // end.
  Press(p);
  EXPECT_EQ(gViewDrag.viewDragActive, 1);
  Release(p);
}

TEST_F(MouseTest, CellWatchRightClicksToggleTheFirstCutTest) {
  gMouseMode = MOUSE_MODE_CELL_STOP_ONCE;
  const POINT p = ViewPoint();
  Press(p);
  // cellWatchPress is 0 with no press, 1 after the left press and 2 once the right button has come
  // in during it.
  EXPECT_EQ(gMouseInput.cellWatchPress, 1);
  EXPECT_NE(gStockPick.watchedNode, -1);  // the press picked: a node or none
  Mouse(WM_RBUTTONDOWN, p.x, p.y);
  EXPECT_EQ(gMouseInput.cellWatchPress, 2);
  EXPECT_EQ(gWatchFirstCutOnly, 0);
  EXPECT_EQ(CursorId(GetCursor()), 266);
  // Sent without a release in between: each press of the right button toggles the test by itself,
  // and the cursor follows, 266 for off and 265 for on.
  Mouse(WM_RBUTTONDOWN, p.x, p.y);
  EXPECT_EQ(gWatchFirstCutOnly, 1);
  EXPECT_EQ(CursorId(GetCursor()), 265);
  Release(p);
  EXPECT_EQ(gMouseInput.cellWatchPress, 0);
}

TEST_F(MouseTest, ZoomBoxScalesByTheTighterSideAndIgnoresSlips) {
  gCanvas.viewRect = RECT{141, 16, 741, 416};  // 600 x 400
  gView.scale = 1.0;
  Key('Z');
  ASSERT_EQ(gViewDrag.zoomBoxArmed, 1);
  Press(POINT{200, 100});
  Move(POINT{204, 160});
  EXPECT_EQ(CursorId(GetCursor()), 252);
  // The slip leaves the box armed, and its first corner stays at 200, 100 for the next try.
  Release(POINT{204, 160});  // 4 pixels wide: a slip
  EXPECT_EQ(gViewDrag.zoomBoxArmed, 1);
  EXPECT_DOUBLE_EQ(gView.scale, 1.0);
  // If this press did set a new corner, the box would be 200 x 150 and the scale 400 / 150, about
  // 2.67, instead of 6.
  Press(POINT{500, 300});  // does nothing: the box keeps its first corner
  Release(POINT{300, 150});
  EXPECT_EQ(gViewDrag.zoomBoxArmed, 0);
  EXPECT_DOUBLE_EQ(gView.scale, 6.0);  // 600 / 100 < 400 / 50
  // The middle of the box from 200, 100 to 300, 150.
  EXPECT_EQ(gViewDrag.cursor.x, 250);
  EXPECT_EQ(gViewDrag.cursor.y, 125);
}

TEST_F(MouseTest, PanelCellsPostTheirCommands) {
  // The panel's rectangles as a paint leaves them.
  PaintMainView(hwnd_);
  const InfoPanelLayout& c = gInfoPanel;
  struct Case {
    const PanelRect* cell;
    int stopMode;
    std::vector<UINT> want;
    int wantStopMode;
  };
  // The stop cells work as switches: m01 pressed while M01 is on falls back to M00, and the cell
  // for M00 changes between M00 and NONSTOP.
  const std::vector<Case> cases = {
      {&c.cpHeader, 0, {IDM_CONTROL_POINT_DIALOG}, 0},
      {&c.dCode, 0, {IDM_D_OFFSET_DIALOG}, 0},
      {&c.hCode, 0, {IDM_H_OFFSET_DIALOG}, 0},
      {&c.workpiece, 0, {IDM_WORK_OFFSET_DIALOG}, 0},
      {&c.ncLabel, 0, {IDM_EDIT_NC}, 0},
      {&c.workLabel[0], 0, {IDM_DEFINE_STOCK_TWO_POINTS}, 0},
      {&c.workValue[0], 0, {IDM_PITCH_DIALOG}, 0},
      {&c.none, STOP_MODE_NONSTOP, {IDM_STOP_M00}, STOP_MODE_M00},
      {&c.none, STOP_MODE_M00, {IDM_STOP_NONSTOP}, STOP_MODE_NONSTOP},
      {&c.m01, STOP_MODE_M01, {IDM_STOP_M00}, STOP_MODE_M00},
      {&c.single, STOP_MODE_NONSTOP, {IDM_STOP_SINGLE_BLOCK}, STOP_MODE_SINGLE_BLOCK},
      {&c.define, STOP_MODE_M01, {IDM_STOP_DEFINED}, STOP_MODE_DEFINED},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "cell at " << k.cell->left << "," << k.cell->top);
    // Each row sets its own starting mode, so the rows do not depend on one another. Commands has
    // to give only what was posted since the last call, as a row expects just its own command.
    gStopMode = k.stopMode;
    const POINT p = Inside(*k.cell);
    Press(p);
    Release(p);
    EXPECT_EQ(Commands(), k.want);
    EXPECT_EQ(gStopMode, k.wantStopMode);
  }
  // GO and ESC only on a held run; GO not while it waits for a release.
  gRunMode = RUN_MODE_REAL_CUT;
  // Turned on so that the ESC click at the end can show that it leaves the exit code at 0.
  gExitCodeOnStop = 1;
  Press(Inside(c.go));
  Release(Inside(c.go));
  // The click on GO before this had no held run to continue, and the next one meets a run still
  // waiting for a release. Neither may post anything, so one check after both is enough.
  gRunPaused = 1;
  gWaitingForRelease = 1;
  Press(Inside(c.go));
  Release(Inside(c.go));
  EXPECT_TRUE(Commands().empty());
  gWaitingForRelease = 0;
  Press(Inside(c.go));
  Release(Inside(c.go));
  EXPECT_EQ(Commands(), std::vector<UINT>{IDM_RUN_REAL_CUT});
  gWaitingForRelease = 1;
  Press(Inside(c.esc));  // also while it waits, and never with the exit code
  Release(Inside(c.esc));
  EXPECT_EQ(gRunPaused, 0);
  EXPECT_EQ(gExitCode, 0);
  gExitCodeOnStop = 0;
  gRunPaused = 0;
}

// A cell that opens a dialog shows pressed while the dialog is up and raised
// again once it ended, whatever the answer.
TEST_F(MouseTest, DialogCellsAreRaisedAgainOnceTheirDialogEnded) {
  PaintMainView(hwnd_);
  const InfoPanelLayout& c = gInfoPanel;
  // Reads the cell's corner pixel from the window's surface, which is stored row by row. That
  // corner is enough to tell a pressed cell, drawn with the shadow colour, from a raised one with
  // the highlight.
  auto topLeft = [this](const PanelRect& r) {
    const Image& s = *WindowSurface(hwnd_);
    return PixelToColorRef(s.pixels[static_cast<size_t>(r.top) * static_cast<size_t>(s.width) + r.left]);
  };
  for (const PanelRect* cell : {&c.cpHeader, &c.dCode, &c.hCode, &c.workpiece, &c.workValue[0]}) {
    SCOPED_TRACE(testing::Message() << "cell at " << cell->left << "," << cell->top);
    const POINT p = Inside(*cell);
    Press(p);
    Release(p);
    // The command has only been posted and not carried out yet, so the cell is still pressed
    // although the button is up.
    EXPECT_EQ(topLeft(*cell), STATUS_CELL_SHADOW);
    const std::vector<UINT> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    // SendMessage returns only when the command has been handled, so the dialog is over by the
    // time the pixel is read again.
    SendMessage(hwnd_, WM_COMMAND, commands[0], 0);  // the dialog, cancelled as nothing answers it
    EXPECT_EQ(topLeft(*cell), STATUS_CELL_HIGHLIGHT);
  }
}

TEST_F(MouseTest, AHeldJogCellSpeedsUpAndStopsForGoodWhenLeft) {
  PaintMainView(hwnd_);
  gController.inputUnit = 1000;
  gControlPoint = {0.0, 0.0, 0.0};
  const PanelRect& plusX = gInfoPanel.cpPlus[0];
  const POINT on = Inside(plusX);
  Press(on);
  // With inputUnit 1000 one step is 0.001. The press itself makes the first step, and the timer
  // adds the others.
  EXPECT_NEAR(gControlPoint[0], 0.001, 1e-12);
  EXPECT_EQ(TimerPeriod(hwnd_, TIMER_PANEL_REPEAT), 500);
  std::vector<int> steps;
  for (int k = 0; k < 5; ++k) {
    // The difference times 1000 gives whole steps, and adding 0.5 before the cast rounds it, so
    // that 1.9999 counts as 2.
    const double before = gControlPoint[0];
    HandleMainTimer(hwnd_, TIMER_PANEL_REPEAT);
    steps.push_back(static_cast<int>((gControlPoint[0] - before) * 1000 + 0.5));
  }
  // The steps grow while the cell is held, 11 in these five ticks, and the timer period drops from
  // 500 to 1 ms.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 2, 3, 3}));
  EXPECT_EQ(TimerPeriod(hwnd_, TIMER_PANEL_REPEAT), 1);
  const double held = gControlPoint[0];
  POINT off = Inside(gInfoPanel.cpPlus[1]);
  SetCursorPos(off.x, off.y);
  // SetCursorPos takes screen coordinates, while the panel's rectangles are relative to the
  // window.
  ClientToScreen(hwnd_, &off);
  SetCursorPos(off.x, off.y);
  HandleMainTimer(hwnd_, TIMER_PANEL_REPEAT);
  // The pointer now rests on the plus cell of another axis, which must not take over the jog. The
  // state stays at -1, so coming back to the first cell moves nothing either; only the release
  // ends the timer.
  EXPECT_EQ(gInfoPanelState.jogState, -1);
  POINT back = on;
  ClientToScreen(hwnd_, &back);
  SetCursorPos(back.x, back.y);
  HandleMainTimer(hwnd_, TIMER_PANEL_REPEAT);
  EXPECT_DOUBLE_EQ(gControlPoint[0], held);
  EXPECT_DOUBLE_EQ(gControlPoint[1], 0.0);
  Release(on);
  EXPECT_EQ(TimerPeriod(hwnd_, TIMER_PANEL_REPEAT), -1);
  // A press on the top pixel line of a row moves nothing.
  Press(POINT{on.x, plusX.top});
  EXPECT_DOUBLE_EQ(gControlPoint[0], held);
  Release(POINT{on.x, plusX.top});
}

}  // namespace
