// Tools asked of the plug-ins through in-process entry tables: pot 0, the
// current tool, the answers that stop further questions, the reader's tool
// and start point.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "definitions/plugin_tables.h"
#include "definitions/plugin_tool_records.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "nc/plugin_tool_exchange.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/neighbour_services.h"

namespace {

// What the scripted plug-in answers and how often it was asked.
struct Script {
  // Counted in the line and file entries, not in ScriptTool, ScriptLength and ScriptArbor, so the
  // reader plug-in tests, which call those directly, leave these at 0.
  int toolCalls = 0, lengthCalls = 0, arborCalls = 0;
  // What an entry returns through its result: 0 gives no definition, 1 defines, 2 defines and, for
  // the entries asked per line, ends the asking.
  int toolAnswer = 1, lengthAnswer = 1, arborAnswer = 1;
  int type = TOOL_T_THROW;
  float diameter = 10, radius = 2, throw1 = 0.5f, throw2 = 0.25f, throw3 = 0.125f;
  float sideAngle = 0, taperTop = 0;
  const char* name = "TT10";
  float shift = 1.5f;
  int pen = 3;
  // The text last handed to a tool entry or to the reader's open: an NC line or a file path, which
  // tells the tests which way was taken.
  std::string lastText;
};
// Global because the entries are plain function pointers: their lambdas can capture nothing, so
// the fixture has no other way to reach them.
Script gScript;

// Shared by the line, file and reader entries. The throws are spread over two pairs: pairA carries
// the radius and the first throw, pairD the second and third. The three ignored outputs keep
// whatever the caller put there.
void ScriptTool(int* type, float* diameter, float* pairA, float* e, float* f, float* bottomAngle, float* pairC,
                float* pairD, float* flute, char* name, float* shift, int* pen) {
  (void)e, (void)f, (void)bottomAngle;
  *type = gScript.type;
  *diameter = gScript.diameter;
  pairA[0] = gScript.radius;
  pairA[1] = gScript.throw1;
  pairC[0] = gScript.sideAngle;
  pairC[1] = gScript.taperTop;
  pairD[0] = gScript.throw2;
  pairD[1] = gScript.throw3;
  *flute = 1.0f;
  std::strcpy(name, gScript.name);
  *shift = gScript.shift;
  *pen = gScript.pen;
}

void ScriptLength(int* kind, float* projection, float* neck, float* taper, float* extras) {
  *kind = LENGTH_KIND_LENGTH;
  *projection = 60;
  *neck = *taper = 0;
  // Comes back as the shank diameter of the current tool's length record.
  extras[0] = 8;
}

void ScriptArbor(int* defined, int* kind, int* stepCount, float* d, float* h, float* divisions) {
  *defined = 1;
  *kind = ARBOR_KIND_ARBOR;
  *stepCount = 50;  // more steps than a record holds
  // Only the first step is filled, although 50 are announced.
  d[0] = 40;
  h[0] = 30;
  divisions[0] = 4;
}

class PluginToolTest : public ::testing::Test {
 protected:
  // The resets come first, so that the arrays allocated and the values set below survive. If the
  // allocation fails, the assertion ends the setup and gtest skips the test body, which would
  // otherwise write into missing pots.
  void SetUp() override {
    ResetNeighbourServices();
    ResetSettingsGlobals();
    ResetToolTableGlobals();
    ResetCurrentToolGlobals();
    ResetMachineGlobals();
    ResetStockGridGlobals();
    ResetNcStateGlobals();
    ResetPluginToolRecordGlobals();
    gBatchMode = 1;
    gDefineSettings.toolDisplay = 0;
    ASSERT_EQ(AllocToolArrays(), 1);
    gScript = Script{};
    gNcFilePath = "/jobs/part.nc";
    std::strcpy(gNcReader.lineText, "T1 (TT10 D10 R2)\n");

    NcComPlugin& p = gNcComPlugin;
    // One lambda serves both the per-line and the per-file entry, so the counters add up over
    // both.
    p.tool = p.toolF = [](const char* text, int* type, float* diameter, float* pairA, float* e, float* f,
                          float* bottomAngle, float* pairC, float* pairD, float* flute, char* name, float* shift,
                          int* pen, int* result) {
      ++gScript.toolCalls;
      gScript.lastText = text;
      ScriptTool(type, diameter, pairA, e, f, bottomAngle, pairC, pairD, flute, name, shift, pen);
      *result = gScript.toolAnswer;
    };
    p.toolLen = p.toolLenF = [](const char*, int* kind, float* projection, float* neck, float* taper,
                                float* extras, int* result) {
      ++gScript.lengthCalls;
      ScriptLength(kind, projection, neck, taper, extras);
      *result = gScript.lengthAnswer;
    };
    p.arbor = p.arborF = [](const char*, int* defined, int* kind, int* stepCount, float* d, float* h,
                            float* divisions, int* result) {
      ++gScript.arborCalls;
      ScriptArbor(defined, kind, stepCount, d, h, divisions);
      *result = gScript.arborAnswer;
    };
  }
  void TearDown() override { ResetToolTableGlobals(); }
};

TEST_F(PluginToolTest, LineToolBecomesTheTemporaryCurrentTool) {
  // A pot other than 0, so that the zeros checked below must come from the exchange.
  gCurrentToolNo = gNextToolNo = 5;
  ApplyPluginToolForLine();
  const ToolRecord& pot0 = gToolTable.tools[0];
  EXPECT_EQ(gScript.lastText, "T1 (TT10 D10 R2)\n");
  EXPECT_EQ(pot0.defined, 1);
  // The entry answered TOOL_T_THROW; the record holds a bull nose with its corner worked out from
  // diameter and radius.
  EXPECT_EQ(pot0.type, TOOL_BULL);
  // Half the diameter less the radius: 10 / 2 - 2 = 3.
  EXPECT_FLOAT_EQ(pot0.cornerOffset, 3.0f);
  EXPECT_FLOAT_EQ(pot0.cornerHeight, 2.0f);
  // The entry answered a flute of 1, shorter than the corner height of 2; the record holds 2.
  EXPECT_FLOAT_EQ(pot0.fluteLength, 2.0f);
  EXPECT_FLOAT_EQ(pot0.throwValue3, 0.125f);
  EXPECT_EQ(pot0.name.value_or(""), "TT10");
  EXPECT_EQ(gCurrentToolNo, 0);
  EXPECT_EQ(gNextToolNo, 0);
  EXPECT_EQ(gCurrentTool.temporary, 1);
  EXPECT_EQ(gCurrentTool.tool.defined, 1);
  EXPECT_EQ(gCurrentTool.tool.type, TOOL_BULL);
  EXPECT_FLOAT_EQ(gCurrentTool.shift, 1.5f);
  EXPECT_EQ(gCurrentTool.penCode, PAINT_PEN_CODES[3]);
  EXPECT_FLOAT_EQ(gCurrentTool.length.shankDiameter, 8.0f);
  EXPECT_EQ(gToolTable.arbors[0].stepCount, kArborMaxSteps);
  EXPECT_EQ(gToolTable.arbors[0].divisions[0], 4);
}

// Each of the three entries keeps its own stop: after the tool entry has answered 2, length and
// arbor are still asked on each of the three lines.
TEST_F(PluginToolTest, AnswerTwoStopsThatEntryUntilTheReset) {
  gScript.toolAnswer = 2;
  ApplyPluginToolForLine();
  ApplyPluginToolForLine();
  ApplyPluginToolForLine();
  EXPECT_EQ(gScript.toolCalls, 1);
  EXPECT_EQ(gScript.lengthCalls, 3);
  EXPECT_EQ(gScript.arborCalls, 3);
  EXPECT_EQ(gToolTable.tools[0].defined, 1);

  // The first of these two calls brings the answer 2 and the second asks nothing, so the counts go
  // from 3 to 4 only.
  gScript.lengthAnswer = gScript.arborAnswer = 2;
  ApplyPluginToolForLine();
  ApplyPluginToolForLine();
  EXPECT_EQ(gScript.lengthCalls, 4);
  EXPECT_EQ(gScript.arborCalls, 4);

  gNcComToolState = NcComToolState{};  // what the interpreter reset does
  ApplyPluginToolForLine();
  EXPECT_EQ(gScript.toolCalls, 2);

  gNcComEnabled = 0;
  ApplyPluginToolForLine();
  EXPECT_EQ(gScript.toolCalls, 2);
}

TEST_F(PluginToolTest, NoDefinitionLeavesTheCurrentTool) {
  gScript.toolAnswer = gScript.lengthAnswer = gScript.arborAnswer = 0;
  gCurrentToolNo = 4;
  ApplyPluginToolForLine();
  EXPECT_EQ(gCurrentToolNo, 4);
  EXPECT_EQ(gCurrentTool.temporary, 0);
  EXPECT_EQ(gToolTable.tools[0].defined, 0);
}

// The answer 2 does not stop the file entries: both calls reach the plug-in, and toolStatus, which
// belongs to the lines, stays 0.
TEST_F(PluginToolTest, FileEntriesAreAskedEveryTime) {
  gScript.toolAnswer = 2;
  ApplyPluginToolForFile();
  ApplyPluginToolForFile();
  EXPECT_EQ(gScript.toolCalls, 2);
  EXPECT_EQ(gScript.lastText, "/jobs/part.nc");
  EXPECT_EQ(gNcComToolState.fileToolDefined, 1);
  EXPECT_EQ(gNcComToolState.toolStatus, 0);
  EXPECT_EQ(gCurrentTool.tool.type, TOOL_BULL);
}

class ReaderPluginToolTest : public PluginToolTest {
 protected:
  // The base setup has to run first, since it resets the script and the globals that are filled
  // here.
  void SetUp() override {
    PluginToolTest::SetUp();
    ReaderPlugin& r = gReaderPlugins[0];
    r.open = [](const char* path) { gScript.lastText = path; };
    // The reader's functions have no result argument, so the script's answers play no part; a
    // missing tool is told by its type instead.
    r.tool = ScriptTool;
    r.toolLen = ScriptLength;
    r.arbor = ScriptArbor;
    r.startPoint = [](double* p) {
      p[0] = 1;
      p[1] = 2;
      p[2] = 150;
    };
    gReaderPluginCount = 1;
    gReaderPluginIndex = 0;
  }
};

TEST_F(ReaderPluginToolTest, DeliveredToolIsDefinedAndCut) {
  // The offset added to the type goes with a taper given by its top diameter; the stored type is
  // the plain one again.
  gScript.type = TOOL_TAPER_BALL + kPluginTaperTopOffset;
  gScript.radius = 1;
  gScript.sideAngle = 5;
  gScript.taperTop = 3;
  gScript.shift = kNoShiftMarker;
  // Set beforehand so that the 0 expected later shows the marker clears an earlier shift rather
  // than keeping it.
  gCurrentTool.shift = 0.75f;
  ApplyReaderPluginTool();
  EXPECT_EQ(gScript.lastText, "/jobs/part.nc");
  const ToolRecord& pot0 = gToolTable.tools[0];
  EXPECT_EQ(pot0.type, TOOL_TAPER_BALL);
  EXPECT_EQ(pot0.defined, 1);
  EXPECT_GT(pot0.taperTopDiameter, 0.0f);
  // Selected as the cutting tool: the kernel cuts with this profile now.
  EXPECT_EQ(gCurrentTool.tool.defined, 1);
  EXPECT_EQ(gCurrentTool.tool.type, TOOL_TAPER_BALL);
  EXPECT_EQ(gCurrentTool.temporary, 1);
  EXPECT_FLOAT_EQ(gCurrentTool.shift, 0.0f);  // no shift given
  EXPECT_EQ(gToolTable.lengths[0].kind, LENGTH_KIND_LENGTH);
  EXPECT_EQ(gCurrentTool.arbor.stepCount, kArborMaxSteps);
  // The start point must reach all five places that hold a position; one left behind would let the
  // first move start from a different point.
  for (int a = 0; a < 3; ++a) {
    const double expected[3] = {1, 2, 150};
    EXPECT_EQ(gNcModal.firstG92Point[a], expected[a]);
    EXPECT_EQ(gControlPoint[a], expected[a]);
    EXPECT_EQ(gPreviousToolPosition[a], expected[a]);
    EXPECT_EQ(gNcBlock.end[a], expected[a]);
    EXPECT_EQ(gNcModal.lastPosition[a], expected[a]);
  }
}

TEST_F(ReaderPluginToolTest, NoToolKeepsTheCurrentTool) {
  // Type -1 is the reader's way of saying it has no tool. Pot 0 still takes the -1 and loses its
  // old name, while the selected tool and its number stay.
  gScript.type = -1;
  gScript.name = "";
  gToolTable.tools[0].name = "old";
  gCurrentToolNo = 2;
  gCurrentTool.tool.type = TOOL_FLAT;
  ApplyReaderPluginTool();
  EXPECT_EQ(gToolTable.tools[0].type, -1);
  EXPECT_FALSE(gToolTable.tools[0].name.has_value());
  EXPECT_EQ(gCurrentToolNo, 2);
  EXPECT_EQ(gCurrentTool.tool.type, TOOL_FLAT);
  EXPECT_EQ(gCurrentTool.temporary, 0);
}

}  // namespace
