/*
 * Sends virtual key codes straight to the main window's key handlers and checks what follows: view
 * angles, stock heights, posted command ids, editor launches or message boxes. The fixture
 * supplies a window and a stock of 21 by 11 nodes. The handlers work on global state, so a test
 * sets the globals it depends on, sends the key and reads them back. Posted commands are taken
 * from the message queue and never run, so a key that only posts leaves the state it would act on
 * unchanged. Ctrl is given either through the key handlers, which keep their own mark of it, or
 * through the key state table.
 */
#include <string>
#include <vector>

#include "definitions/definition_files.h"
#include "kernel/cut_results.h"
#include "key_input_support.h"
#include "platform/os/processes.h"
#include "resources/command_ids.h"
#include "shell/commands/nc_selection.h"
#include "shell/outside/shell_open.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/win_main.h"
#include "stock/difference_state.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "view/held_run_state.h"

namespace {

// The number pad has its own key codes, and its 7 has to act like the 7 of the main row.
constexpr int kNumpad7 = VK_NUMPAD0 + 7;

class KeyTest : public InputTest {};

TEST_F(KeyTest, DirectionKeysTurnAndTiltTheView) {
  struct Case {
    float azimuth, tilt;
    int key;
    float wantAzimuth, wantTilt;
    bool acts;  // false: the key finds the view as it asks and does nothing
  };
  // Some keys set a fixed direction and others step. '5' and '6' turn by 15 degrees and wrap at
  // 360, so 10 becomes 355 and 350 becomes 5, while '7' makes a half turn, 100 to 280. 'D' and 'U'
  // move the tilt by 10 degrees, except next to the ends, where the step is 5: 0, 5, 15 at one end
  // and 75, 85, 90 at the other. At 0 or 90 a further step does nothing.
  const Case cases[] = {
      {315, 45, '1', 225, 45, true}, {225, 45, '1', 225, 45, false}, {0, 45, '2', 135, 45, true},
      {0, 45, '3', 45, 45, true},    {0, 45, '4', 315, 45, true},    {10, 45, '5', 355, 45, true},
      {350, 45, '6', 5, 45, true},   {270, 45, '7', 90, 45, true},   {270, 45, kNumpad7, 90, 45, true},
      {100, 45, '7', 280, 45, true}, {45, 45, '8', 0, 90, true},     {0, 90, '8', 0, 90, false},
      {45, 45, '9', 270, 90, true},  {45, 45, '0', 0, 0, true},      {45, 0, 'D', 45, 5, true},
      {45, 5, 'D', 45, 15, true},    {45, 85, 'D', 45, 90, true},    {45, 90, 'D', 45, 90, false},
      {45, 90, 'U', 45, 85, true},   {45, 85, 'U', 45, 75, true},    {45, 5, 'U', 45, 0, true},
      {45, 0, 'U', 45, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " at " << c.azimuth << "/" << c.tilt);
    gView.azimuth = c.azimuth;
    gView.tilt = c.tilt;
    // The angles were written directly, so the transform derived from them has to be rebuilt
    // before the key handler picks a node with it.
    UpdateViewTransform();
    gViewDrag.cursor = POINT{-7, -7};  // a pick moves it to the cursor
    Key(c.key);
    EXPECT_FLOAT_EQ(gView.azimuth, c.wantAzimuth);
    EXPECT_FLOAT_EQ(gView.tilt, c.wantTilt);
    // Recentring without Ctrl keeps the node under the cursor: one pick each time.
    EXPECT_EQ(gViewDrag.cursor.x != -7, c.acts);
  }
}

TEST_F(KeyTest, CtrlWithTheSameDirectionCentresAndFitsTheStock) {
  // Turns the view to 225 beforehand. The second '1' then finds the direction already reached, so
  // any change to centre and scale comes from Ctrl alone.
  Key('1');
  gView.centre = {1.0, 1.0, 1.0};
  gView.scale = 0.01;
  HandleMainKeyDown(hwnd_, VK_CONTROL);
  Key('1');
  EXPECT_FLOAT_EQ(gView.azimuth, 225.0f);
  // The centre is the node count times the pitch, halved: 21 nodes give 10.5, although the last
  // node lies at 20.
  EXPECT_DOUBLE_EQ(gView.centre[0], 21 * 1.0 / 2.0);
  EXPECT_DOUBLE_EQ(gView.centre[1], 11 * 1.0 / 2.0);
  EXPECT_GT(gView.scale, 1.0);
  HandleMainKeyUp(hwnd_, VK_CONTROL);
  EXPECT_EQ(gViewDrag.ctrlHeld, 0);
}

TEST_F(KeyTest, KeysPostTheirCommandsOnlyWhenTheyMayRun) {
  struct Case {
    int key;
    int ncSelected, colorMode, meshMode;
    float optimizeDots;
    std::vector<UINT> want;
  };
  // The run keys need a selected NC program, and the colour key is dead in mesh mode. 'Y' switches
  // between the two colour modes, so the command depends on the current one. 'N' posts with
  // optimizeDots at 3 but not at 1.
  const std::vector<Case> cases = {
      {VK_F1 + 4, 1, 0, 0, 3.0f, {IDM_RUN_CUT_AND_SHOW}},
      {VK_F1 + 4, 0, 0, 0, 3.0f, {}},
      {VK_F1 + 5, 1, 0, 0, 3.0f, {IDM_RUN_TOOL_TIP_PATH}},
      {VK_F1 + 6, 1, 0, 0, 3.0f, {IDM_FAST_CUT_AND_SHOW}},
      {VK_F1 + 7, 1, 0, 0, 3.0f, {}},  // no simulator plug-in loaded
      {'E', 0, 0, 0, 3.0f, {IDM_EDIT_NC}},
      {'Y', 0, 0, 0, 3.0f, {IDM_COLOR_MODE_DIRECTION}},
      {'Y', 0, 1, 0, 3.0f, {IDM_COLOR_MODE_PEN}},
      {'Y', 0, 0, 1, 3.0f, {}},
      {'N', 0, 0, 0, 3.0f, {IDM_OPTIMIZE_DRAWING}},
      {'N', 0, 0, 0, 1.0f, {}},
      {'H', 0, 0, 0, 3.0f, {IDM_MESH_MODE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key);
    gNcSelected = c.ncSelected;
    gDefineSettings.colorMode = c.colorMode;
    gDefineSettings.meshMode = c.meshMode;
    gDefineSettings.optimizeDots = c.optimizeDots;
    Key(c.key);
    // Commands() empties the queue as it reads, so each case sees only the messages of its own
    // key.
    EXPECT_EQ(Commands(), c.want);
  }
  gNcSelected = 0;
}

TEST_F(KeyTest, FunctionKeysOpenTheDefinitionFilesInTheirEditors) {
  gDefinitionFiles[DEF_FILE_TTL].path = "/d/tools.ttl";
  gDefinitionFiles[DEF_FILE_ATL].path = "/d/arbor.atl";
  gDefinitionFiles[DEF_FILE_CTL].path = "/d/ctl.ctl";
  gDefinitionFiles[DEF_FILE_MTL].path = "/d/mtl.mtl";
  gExecEditorSettings.ttlEditor = "ttled";
  gExecEditorSettings.ctlEditor = "ctled";
  gExecEditorSettings.mtlEditor = "mtled";
  gExecEditorSettings.iniEditor = "inied";
  gIniPath = "/d/veskal.ini";
  gLanguageEnglish = 1;
  Key(VK_F1 + 1);
  Key(VK_F1 + 2);
  Key(VK_F1 + 3);
  // Ctrl is set in the key state table here. It decides what F1 does: with it the settings file is
  // edited, without it the help opens.
  SetKeyDown(VK_CONTROL, true);
  Key(VK_F1);
  SetKeyDown(VK_CONTROL, false);
  std::vector<std::pair<std::string, std::string>> got;
  for (const EditorRequest& r : gEditorRequests)
    if (r.request == EditorRequest::LAUNCH) got.emplace_back(r.program, r.argument);
  // Four key presses give five launches, because the arbor and the tool table files are both
  // opened, the arbor file first, and both in ttlEditor.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"ttled", "/d/arbor.atl"}, {"ttled", "/d/tools.ttl"}, {"ctled", "/d/ctl.ctl"},
      {"mtled", "/d/mtl.mtl"},   {"inied", "/d/veskal.ini"}};
  EXPECT_EQ(got, want);
  // Only one box for all the keys: the settings file is the one whose edit comes with a notice to
  // restart.
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "Please reboot VESKAL for reflection of setting after edit");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Editing INI-FILE");
}

// F1 asks for the help the way Help > Help does, so a missing help or opener is
// said the same way.
TEST_F(KeyTest, F1OpensTheHelpAsTheMenuDoes) {
  // The help path is global, so it is kept here and put back at the end for the tests that follow.
  const std::string help = gHelpPath;
  ResetShellOpenRequests();
  gHelpPath = "/d/HELP/index.htm";
  Key(VK_F1);
  EXPECT_EQ(gShellOpenRequests, std::vector<std::string>{"/d/HELP/index.htm"});
  ResetShellOpenRequests();
  gHelpPath = help;
}

// Goes through the states in turn: a run that is not held, a held one still waiting for a release,
// and a held one that is free to go on. Only in the last do the keys act.
TEST_F(KeyTest, GoAndEscapeActOnlyOnAHeldRunThatWaitsForNoRelease) {
  gRunMode = RUN_MODE_REAL_CUT;
  Key('G');
  EXPECT_TRUE(Commands().empty());
  gRunPaused = 1;
  gWaitingForRelease = 1;
  Key('G');
  Key(VK_ESCAPE);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(gRunPaused, 1);
  gWaitingForRelease = 0;
  Key('G');
  // The command belongs to the held run's mode. It is collected and not run, so the run is still
  // held for the escape checks below.
  EXPECT_EQ(Commands(), std::vector<UINT>{IDM_RUN_REAL_CUT});
  // The escape key is the one the settings name; it ends the hold and, when the
  // command line asked for it, the process exit code.
  gExitCodeOnStop = 1;
  gDefineSettings.escapeKey = VK_PAUSE;
  Key(VK_ESCAPE);
  EXPECT_EQ(gRunPaused, 1);
  Key(VK_PAUSE);
  EXPECT_EQ(gRunPaused, 0);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(gExitCode, -1);
  gExitCodeOnStop = 0;
  gExitCode = 0;
}

TEST_F(KeyTest, AnArmedZoomBoxSwallowsEveryKey) {
  // With a run held, the escape key would normally end the hold. That it stays at 1 shows that the
  // armed zoom box took the key. In the same way '1' would have turned the view from 315 to 225.
  gRunPaused = 1;
  Key('Z');
  EXPECT_EQ(gViewDrag.zoomBoxArmed, 1);
  EXPECT_EQ(CursorId(GetCursor()), 250);
  Key(VK_ESCAPE);
  Key('1');
  EXPECT_EQ(gRunPaused, 1);
  EXPECT_FLOAT_EQ(gView.azimuth, 315.0f);
  gRunPaused = 0;
}

TEST_F(KeyTest, ZoomKeysScaleByTheExpandRateAndNeedAStock) {
  gDefineSettings.expandRate = 4.0;
  gView.scale = 2.0;
  Key('W');
  // 'W' multiplies by the rate and 'S' divides by it: 2 becomes 8, then 2, then 0.5.
  EXPECT_DOUBLE_EQ(gView.scale, 8.0);
  Key('S');
  Key('S');
  EXPECT_DOUBLE_EQ(gView.scale, 0.5);
  const int perspective = gView.perspective;
  Key(0xC0);  // "@"
  EXPECT_EQ(gView.perspective, 1 - perspective);
  // From here on there is no stock, so the same keys must leave scale, perspective and zoom box as
  // they are.
  FreeStockGrid();
  gStockGrid.state = STOCK_STATE_NONE;
  Key('W');
  Key(0xC0);  // "@"
  Key('Z');
  EXPECT_DOUBLE_EQ(gView.scale, 0.5);
  EXPECT_EQ(gView.perspective, 1 - perspective);
  EXPECT_EQ(gViewDrag.zoomBoxArmed, 0);
}

TEST_F(KeyTest, CtrlTurnsARotationDragIntoZoomAndBack) {
  gViewDrag.viewDragActive = 1;
  HandleMainKeyDown(hwnd_, VK_CONTROL);
  EXPECT_EQ(gMouseMode, MOUSE_MODE_ZOOM);
  HandleMainKeyUp(hwnd_, VK_CONTROL);
  EXPECT_EQ(gMouseMode, MOUSE_MODE_ROTATE);
  gViewDrag.viewDragActive = 0;
  gMouseMode = MOUSE_MODE_LIGHT;
  HandleMainKeyDown(hwnd_, VK_CONTROL);
  // With no view drag active and the mouse in light mode, Ctrl is not even noted as held.
  EXPECT_EQ(gViewDrag.ctrlHeld, 0);
  // Keys are left alone while a drag runs.
  gMouseMode = MOUSE_MODE_ROTATE;
  gViewDrag.lightDragActive = 1;
  Key('1');
  EXPECT_FLOAT_EQ(gView.azimuth, 315.0f);
}

TEST_F(KeyTest, DifferenceKeysToggleTheirSides) {
  gBasicModelPath = "/d/model.dmf";
  ASSERT_EQ(AllocBasicModelGrid(), 1);
  gLanguageEnglish = 1;
  // Always mode: the paint draws them; the keys only choose.
  gDefineSettings.differenceMode = 1;
  // The values are 1 for 'L', 2 for plus and 3 for minus. In this mode a second press of the same
  // side switches back to 0, and the number pad keys count as the same side as those of the main
  // block.
  Key('L');
  EXPECT_EQ(gDifferenceDisplay, 1);
  Key(0xBB);  // "+"
  EXPECT_EQ(gDifferenceDisplay, 2);
  Key(VK_ADD);
  EXPECT_EQ(gDifferenceDisplay, 0);
  Key(VK_SUBTRACT);
  EXPECT_EQ(gDifferenceDisplay, 3);
  // On demand: drawn once on the window, the side by the key; a model on the
  // stock's lattice always fits.
  gDefineSettings.differenceMode = 0;
  Key(0xBD);  // "-"
  // In the on-demand mode a repeated key does not switch off: the value was already 3 and stays 3,
  // because each press asks for a new drawing.
  EXPECT_EQ(gDifferenceDisplay, 3);
  Key('L');
  EXPECT_EQ(gDifferenceDisplay, 1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  // Without a basic model path the keys do nothing.
  gBasicModelPath.clear();
  Key(0xBB);
  EXPECT_EQ(gDifferenceDisplay, 1);
  FreeBasicModelGrid();
}

TEST_F(KeyTest, BackupKeysSaveAndSwapTheStock) {
  float* h = gStockGrid.heights;
  h[5] = 3.0f;
  // 'C' exchanges the stock with its backup, so a second press brings back the edited height: 3 to
  // 10 and to 3 again. 'B' copies the current stock into the backup, which is why the later 1
  // gives way to 3. The checks read gStockGrid.heights afresh and not h, so they hold even if the
  // exchange swaps the buffers.
  Key('C');  // back to the block saved with the stock
  EXPECT_FLOAT_EQ(gStockGrid.heights[5], 10.0f);
  Key('C');
  EXPECT_FLOAT_EQ(gStockGrid.heights[5], 3.0f);
  Key('B');
  gStockGrid.heights[5] = 1.0f;
  Key('C');
  EXPECT_FLOAT_EQ(gStockGrid.heights[5], 3.0f);
  // The exchange must leave the size and the coordinates of the grid intact.
  EXPECT_EQ(gStockGrid.nodeCount, 21 * 11);
  EXPECT_DOUBLE_EQ(gStockGrid.coords[20], 20.0);
}

TEST_F(KeyTest, IExchangesTheToolWithTheSecondPositionAndBackAgain) {
  gDefineSettings.toolDisplay = 1;
  gControlPoint = {1.0, 2.0, 3.0};
  gSavedControlPoint = {7.0, 8.0, 9.0};
  // The two positions change places, so a second press restores the first. With the tool display
  // off the key does nothing.
  Key('I');
  EXPECT_EQ(gControlPoint, (std::array<double, 3>{7.0, 8.0, 9.0}));
  Key('I');
  EXPECT_EQ(gControlPoint, (std::array<double, 3>{1.0, 2.0, 3.0}));
  gDefineSettings.toolDisplay = 0;
  Key('I');
  EXPECT_EQ(gControlPoint, (std::array<double, 3>{1.0, 2.0, 3.0}));
  Key('T');
  EXPECT_EQ(gDefineSettings.toolDisplay, 1);
}

TEST_F(KeyTest, XStartsASecondInstanceWithTheConfiguredOptions) {
  SetLaunchRecording(1);
  ResetRecordedLaunches();
  // The option text is split at the blank, and "!" passes through unchanged. With the program
  // itself in argv[0] that makes three arguments.
  gExecSelfSettings.execOption = "/X2 DOZEZ!.NC";
  Key('X');
  const auto launches = RecordedLaunches();
  ASSERT_EQ(launches.size(), 1u);
  const std::vector<std::string>& argv = launches[0];
  ASSERT_EQ(argv.size(), 3u);
  EXPECT_EQ(argv[1], "/X2");
  EXPECT_EQ(argv[2], "DOZEZ!.NC");
  SetLaunchRecording(0);
}

}  // namespace

namespace {

// Counts calls of either painter, since a key may lead to the solid or the box drawing.
int gRenders = 0;
void CountRender(int, int, int, int, int) { ++gRenders; }
void CountBoxRender() { ++gRenders; }

TEST_F(KeyTest, KeysThatChangeTheViewOrTheStockRenderItAtOnce) {
  gMainViewPainters.drawStockSolid = CountRender;
  gMainViewPainters.drawStockBox = CountBoxRender;
  gDefineSettings.meshMode = 0;
  struct Case {
    int key;
    bool renders;
  };
  // The view is not reset between cases, so their order matters: the second '1' finds the
  // direction already set by the first and must not render.
  const Case cases[] = {{'1', true}, {'1', false}, {'C', true}, {0xC0, true}, {'Q', false}, {'D', true}};
  for (const Case& c : cases) {
    gRenders = 0;
    Key(c.key);
    EXPECT_EQ(gRenders > 0, c.renders) << "key " << c.key;
    EXPECT_NE(CursorId(GetCursor()), IDC_WAIT) << "key " << c.key;
  }
}

}  // namespace
