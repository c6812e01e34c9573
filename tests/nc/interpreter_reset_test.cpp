/*
 * Checks which global interpreter state ResetInterpreterState clears, which it derives again from
 * settings and which it leaves alone. The tests fill the modal state, block, reader and tool
 * globals with values a reset must visibly change or keep, call the reset and compare field by
 * field. Settings such as the initial plane, the work offsets and the end-of-record character have
 * to be in place before the call, because the reset reads them.
 */
#include <gtest/gtest.h>

#include <string>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "definitions/plugin_tables.h"
#include "definitions/plugin_tool_records.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "nc/nc_state.h"
#include "nc/nc_test_reset.h"
#include "run/run_positions.h"
#include "shell/neighbour_services.h"
#include "view/info_panel.h"

namespace {

class InterpreterReset : public ::testing::Test {
 protected:
  // The tests write to process-wide globals and do not put them back, so the common state is set
  // up again before each one.
  void SetUp() override {
    ResetNcTestState();
  }
};

// Each field gets a value that differs from what the reset should leave, so a field the reset
// forgets shows up as a failed comparison.
TEST_F(InterpreterReset, ResetClearsTheRunAndKeepsWhatOutlivesIt) {
  gController.returnLevel = 0;
  gController.decimalPoint = 3;
  gController.eorChar = '%';
  gNcModal.initialPlane = 18;
  gWorkOffsets.entries[1][0] = 100.0;
  // Three different values, so that axes swapped while copying the control point would be noticed.
  const double control[3] = {5, 6, 7};
  for (int a = 0; a < 3; ++a) gControlPoint[a] = control[a];

  // A run in mid-flight.
  NcModalState& m = gNcModal;
  // Differs from the initial plane 18 set above. The 18 expected later can therefore only come
  // from the reset applying that setting.
  m.plane = 19;
  m.mirror[1] = 1;
  m.mirrorAny = 1;
  m.scaling = 1;
  m.rotationMode = 2;
  m.rotationLevels = 2;
  m.rotationAngle[1] = 30;
  m.spindle = 1;
  m.compSide = 1;
  m.compRadius = 5;
  m.lengthComp = 1;
  m.lengthOffset = 100;
  m.incremental = 1;
  m.modalFeed = 800;
  // A high row of the shift table, so clearing just the first few rows is not enough to pass.
  m.localShift[200][2] = 9;
  m.g92Shift[0] = 4;
  m.g92Seen = 1;
  m.cycleCode = 81;
  m.lastCycleCode = 83;
  m.workOffsetIndex = 3;
  gNcBlock.motion = MOTION_CW_ARC;
  gNcBlock.toolChange = 4;
  gNcBlock.feed = 800;
  gNcReader.errorCode = NC_ERROR_IJK;
  gNcReader.readState = NC_READ_END;
  gNcReader.lineNo = 40;
  gNcReader.blockNo = 41;
  gNcReader.shownLineNo = 42;
  // What outlives a run.
  m.arcMode = 2;
  m.dNumber = 12;
  m.hNumber = 13;
  m.lastLengthOffset = 99;
  m.scaleFactor = 2;
  m.axisScale[0] = 0.5;
  m.scaleCentre[1] = 7;
  m.cycleIncremental = 1;
  gNcReader.level = 2;
  gInfoPanelState.pickedLineNo = 17;

  EXPECT_EQ(ResetInterpreterState(), 0);

  EXPECT_EQ(m.plane, 18);
  // The axis indices follow the plane: in G18 the first axis is Z, index 2.
  EXPECT_EQ(gPlaneAxes.first, 2);
  EXPECT_EQ(m.mirror[1], 0);
  EXPECT_EQ(m.mirrorAny, 0);
  EXPECT_EQ(m.scaling, 0);
  EXPECT_EQ(m.rotationMode, 0);
  EXPECT_EQ(m.rotationLevels, 0);
  EXPECT_EQ(m.rotationAngle[1], 0);
  EXPECT_EQ(m.spindle, 0);
  EXPECT_EQ(m.compSide, 0);
  EXPECT_EQ(m.compRadius, 0);
  EXPECT_EQ(m.lengthComp, 0);
  EXPECT_EQ(m.lengthOffset, 0);
  EXPECT_EQ(m.incremental, 0);
  EXPECT_EQ(m.modalFeed, 0);
  EXPECT_EQ(m.localShift[200][2], 0);
  EXPECT_EQ(m.g92Shift[0], 0);
  EXPECT_EQ(m.g92Seen, 0);
  EXPECT_EQ(m.cycleCode, 80);
  EXPECT_EQ(m.lastCycleCode, 80);
  EXPECT_EQ(m.returnToInitial, 0);
  EXPECT_EQ(m.workOffsetIndex, 1);
  // Work offset 1 is selected again, so the origin takes its X from entries[1][0], which is 100.
  EXPECT_EQ(gWorkOrigin[0], 100.0);
  EXPECT_EQ(gNcBlock.motion, MOTION_RAPID);
  EXPECT_EQ(gNcBlock.toolChange, 0);
  EXPECT_EQ(gNcBlock.feed, 0);
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_NONE);
  EXPECT_EQ(gNcReader.readState, NC_READ_ACTIVE);
  EXPECT_EQ(gNcReader.lineNo, 0);
  EXPECT_EQ(gNcReader.blockNo, 0);
  EXPECT_EQ(gNcReader.shownLineNo, 0);
  EXPECT_EQ(gNcReader.decimalStyle, DECIMAL_STYLE_NORMAL);
  EXPECT_EQ(gNcReader.programStarted, 0);  // waits for the "%"
  EXPECT_EQ(gInfoPanelState.pickedLineNo, 0);
  // The reset does not move the machine. The stored positions all start from the control point, so
  // the next run begins where the last one stopped.
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(gPreviousToolPosition[a], control[a]);
    EXPECT_EQ(gNcBlock.end[a], control[a]);
    EXPECT_EQ(gNcBlock.words[a], control[a]);
    EXPECT_EQ(m.lastPosition[a], control[a]);
    EXPECT_EQ(m.firstG92Point[a], control[a]);
    EXPECT_EQ(m.runStartOrigin[a], gWorkOrigin[a]);
  }

  // These keep the values given above. Clearing them in the reset would change what the next run
  // inherits.
  EXPECT_EQ(m.arcMode, 2);
  EXPECT_EQ(m.dNumber, 12);
  EXPECT_EQ(m.hNumber, 13);
  EXPECT_EQ(m.lastLengthOffset, 99);
  EXPECT_EQ(m.scaleFactor, 2);
  EXPECT_EQ(m.axisScale[0], 0.5);
  EXPECT_EQ(m.scaleCentre[1], 7);
  EXPECT_EQ(m.cycleIncremental, 1);
  EXPECT_EQ(gNcReader.level, 2);
}

TEST_F(InterpreterReset, ProgramStartsAtOnceWithoutAnEorCharacterOrWithAReaderPlugin) {
  gController.eorChar = ' ';
  ResetInterpreterState();
  EXPECT_EQ(gNcReader.programStarted, 1);
  gController.eorChar = '%';
  // Brings the flag back to 0, so the 1 expected after the plug-in is selected cannot be left over
  // from the blank character.
  ResetInterpreterState();
  EXPECT_EQ(gNcReader.programStarted, 0);
  gReaderPluginIndex = 0;
  ResetInterpreterState();
  EXPECT_EQ(gNcReader.programStarted, 1);
}

// Entry 0 of the tool arrays is filled twice, and only the last member of NcComToolState differs
// between the rounds. With 0 the entry goes back to its empty values, with 1 it survives.
TEST_F(InterpreterReset, RunToolOfPotZeroIsForgottenUnlessTakenFromTheWholeFile) {
  ResetToolTableGlobals();
  ResetPluginToolRecordGlobals();
  ASSERT_EQ(AllocToolArrays(), 1);
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    gToolTable.tools[0].type = TOOL_BALL;
    gToolTable.pens[0] = 3;
    gToolTable.shifts[0] = 1.5f;
    gToolTable.arbors[0].defined = 1;
    gToolTable.lengths[0].kind = LENGTH_KIND_LENGTH;
    gCurrentTool.temporary = 1;
    // The first three members start non-zero in both rounds, since the statuses must be cleared
    // whether or not the tool is kept.
    gNcComToolState = NcComToolState{2, 1, 1, keep};
    ResetInterpreterState();
    EXPECT_EQ(gToolTable.tools[0].type, keep ? TOOL_BALL : -1);
    EXPECT_EQ(gToolTable.pens[0], keep ? 3 : -1);
    // An unset shift is marked by -0.0123 rather than 0. The comparison is exact, so the float
    // suffix matters: the double -0.0123 is a different number.
    EXPECT_EQ(gToolTable.shifts[0], keep ? 1.5f : -0.0123f);
    EXPECT_EQ(gToolTable.arbors[0].defined, keep ? 1 : 0);
    EXPECT_EQ(gToolTable.lengths[0].kind, keep ? LENGTH_KIND_LENGTH : LENGTH_KIND_NONE);
    EXPECT_EQ(gCurrentTool.temporary, keep);
    EXPECT_EQ(gNcComToolState.toolStatus, 0);  // the line entries are asked again
    EXPECT_EQ(gNcComToolState.lengthStatus, 0);
    EXPECT_EQ(gNcComToolState.arborStatus, 0);
  }
  FreeToolArrays();
}

}  // namespace
