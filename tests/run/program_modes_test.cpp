/*
 * Checks the program's shared state through its globals: each test sets or resets them, calls the
 * function under test and reads them back. One test moves settings off their start values and
 * expects a single reset call to bring them back. The others cover the recorded editor requests,
 * tool type names in two languages, the progress per mille and the exit code of unattended work.
 * Since the globals outlive a test, most tests begin with a reset.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "definitions/plugin_tables.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/neighbour_services.h"
#include "shell/outside/editor_bridge.h"
#include "shell/startup/command_line_requests.h"
#include "view/progress.h"
#include "view/stock_pick.h"
#include "view/tool_display.h"
#include "view/view_camera.h"

TEST(ProgramModes, ResetRestoresStartValues) {
  gRunMode = RUN_MODE_CUT_AND_SHOW;
  gBatchMode = 1;
  gStopMode = STOP_MODE_DEFINED;
  gReaderPluginIndex = 2;
  gNcComEnabled = 0;
  gIniFileName = "other.ini";
  gControlPoint = {1.0, 2.0, 3.0};
  gView.scale = 7.0;
  gDrawLattice.step = 4;
  gStockPick.watchedNode = 12;
  AddProgress(5);
  // Opened before the reset, so that there is a pending file to discard; the process id keeps test
  // processes running side by side off each other's path.
  ASSERT_TRUE(gRequirementFile.Open("/tmp/veskal_program_modes_" + std::to_string(getpid()) + ".txt"));

  ResetNeighbourServices();

  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(gBatchMode, 0);
  EXPECT_EQ(gStopMode, STOP_MODE_NONSTOP);
  EXPECT_EQ(gOsCode, OS_CODE_LINUX);
  EXPECT_EQ(gReaderPluginIndex, -1);
  EXPECT_EQ(ActiveReaderPlugin(), nullptr);
  EXPECT_EQ(gNcComEnabled, 1);
  EXPECT_EQ(gSyncCellsEnabled, 1);
  EXPECT_EQ(gIniFileName, "veskal.ini");
  EXPECT_EQ(gControlPoint[2], 0.0);
  EXPECT_EQ(gView.scale, 1.0);
  EXPECT_EQ(gView.perspective, 1);
  EXPECT_EQ(gDrawLattice.step, 1);
  // Any negative node counts as none watched, so the exact value is left open.
  EXPECT_LT(gStockPick.watchedNode, 0);
  EXPECT_EQ(gStockPick.heightTest, 1);
  EXPECT_EQ(GetProgress(), 0);
  EXPECT_FALSE(gRequirementFile);  // discarded: nothing was put in place
  EXPECT_FALSE(std::filesystem::exists("/tmp/veskal_program_modes_" + std::to_string(getpid()) + ".txt"));
}

TEST(ProgramModes, EditorBridgeRecordsRequestsInOrder) {
  ResetNeighbourServices();
  FollowLineInEditor(1, 7);
  JumpEditorToLine(2, 9, 0);
  LaunchEditor(nullptr, "notepad", "/tmp/a.ttl");
  // Asserted, not just expected: the lines below index three entries and would read past the end
  // of a shorter list.
  ASSERT_EQ(gEditorRequests.size(), 3u);
  EXPECT_EQ(gEditorRequests[0].request, EditorRequest::FOLLOW);
  EXPECT_EQ(gEditorRequests[0].line, 7);
  EXPECT_EQ(gEditorRequests[1].request, EditorRequest::JUMP);
  // The jump's first argument is kept as its kind; for the launch below, the path is kept, not the
  // program's name.
  EXPECT_EQ(gEditorRequests[1].kind, 2);
  EXPECT_EQ(gEditorRequests[2].argument, "/tmp/a.ttl");
  ResetNeighbourServices();
  EXPECT_TRUE(gEditorRequests.empty());
}

TEST(ProgramModes, ToolTypeNamesFollowLanguage) {
  ResetNeighbourServices();
  struct Case {
    int english, defined, type;
    float diameter, e;
    const char* name;
    std::string expected;
  };
  // The oval rows differ only in corner offset: with diameter 10, an offset of 5 equals the radius
  // and gives "Oval Mill", while 5.5 exceeds it and gives "Oval-R Mill". A tool's own name wins
  // only if it is defined and the name isn't empty.
  const Case cases[] = {
      {1, 0, TOOL_BALL, 10, 0, "named", "No Tool"},
      {0, 0, TOOL_BALL, 10, 0, nullptr, "工具無し"},
      {1, 1, TOOL_BALL, 10, 0, nullptr, "Ball End mill"},
      {1, 1, TOOL_OVAL, 10, 5, nullptr, "Oval Mill"},
      {1, 1, TOOL_OVAL, 10, 5.5f, nullptr, "Oval-R Mill"},
      {0, 1, TOOL_KEGAKI, 1, 0, nullptr, "ケガキ工具"},
      {1, 1, 8, 1, 0, nullptr, "Other Tool"},
      {1, 1, TOOL_FLAT, 6, 0, "", "Flat End mill"},
      {1, 1, TOOL_FLAT, 6, 0, "D6 rougher", "D6 rougher"},
  };
  for (const Case& c : cases) {
    gLanguageEnglish = c.english;
    ToolRecord tool;
    tool.defined = c.defined;
    tool.type = c.type;
    tool.diameter = c.diameter;
    tool.cornerOffset = c.e;
    // A null name leaves the field as ToolRecord constructs it, apart from the row that sets an
    // empty one.
    if (c.name) tool.name = c.name;
    std::string out;
    FormatToolTypeName(tool, out);
    EXPECT_EQ(out, c.expected) << "type " << c.type;
  }
}

TEST(ProgramModes, FileProgressTakesTheFileSize) {
  ResetNeighbourServices();
  StartProgress(nullptr, PROGRESS_KIND_FILE, 0, "/nonexistent/x.nc", "", "");
  EXPECT_EQ(gProgress.total, 0xFFFFFFFFu);  // no size: the display stays at 0.0 %
  StartProgress(nullptr, PROGRESS_KIND_COUNT, 400, "", "", "");
  AddProgress(100);
  UpdateProgress();
  // 100 of 400 is a quarter, so 250 per mille.
  EXPECT_EQ(gProgress.perMille, 250);
}

// The exit code of unattended work by its marks: a failure outranks a fault,
// and nothing found is 0.
TEST(ProgramModes, TheUnattendedExitCodeTakesTheWorstMark) {
  const struct {
    bool failed, faulty;
    int code;
  } cases[] = {{false, false, 0}, {false, true, EXIT_CODE_FAULTY}, {true, false, EXIT_CODE_FAILED},
               {true, true, EXIT_CODE_FAILED}};
  for (const auto& c : cases) {
    // Clears the previous row's marks, so that each code comes from this row alone.
    ResetRunLogGlobals();
    if (c.failed) NoteUnattendedFailure();
    if (c.faulty) NoteProgramFault();
    EXPECT_EQ(UnattendedExitCode(), c.code) << c.failed << c.faulty;
  }
  ResetRunLogGlobals();
}
