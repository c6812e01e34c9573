// The optimised NC program and the cut data, driven the way the normal run
// loop drives them: open after the reset, one call per cutting step with the
// step's control point and removal, G92 and T/M/S blocks, close at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../kernel/tool_world.h"
#include "../platform/file_size_limit.h"
#include "definitions/settings.h"
#include "kernel/cut_results.h"
#include "nc/nc_state.h"
#include "nc/opt_nc_writer.h"
#include "platform/window/message_box.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/outside/editor_bridge.h"

namespace fs = std::filesystem;

namespace {

// The optimised program's own first line: absolute positions, no radius
// compensation, no canned cycle of an earlier program in force.
const std::string kHead = "G90G40G80\n";

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One cutting step as the run loop hands it over.
struct Step {
  int motion;
  double x, y, z;
  int kind = OPT_STEP_CUTTING;
  int index = 1;
  double volumePerLength = 20;
  int line = 1;
  double centre[3] = {0, 0, 0};
};

class OptNcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolworld::Reset();
    ResetOptNcWriterGlobals();
    ResetMessageBoxes();
    char name[] = "/tmp/veskal_optnc_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    gNcDataSettings.ncDir = dir_ + "/";
    gNcFilePath = dir_ + "/PART1.NC";
    OptimizeSettings& o = gOptimizeSettings;
    o.optNc = 1;
    o.cutData = 0;
    o.optCut = 1;     // OPTIMIZE
    o.optAircut = 1;  // ESCAPE
    gController.inputUnit = 1000;
    gController.decimalPoint = DECIMAL_POINT_YES;
    // Block A: 500 above 10 mm3/mm, 300 at or below.
    OptFeedTable& t = gCurrentTool.optFeed;
    t.present[OPT_F_A] = 1;
    t.pairCount[OPT_F_A] = 1;
    t.values[OPT_F_A][0] = 500;
    t.amounts[OPT_F_A][0] = 10;
    t.values[OPT_F_A][1] = 300;
    gCurrentTool.optFeedStart = 50;
    gCutResult.cutDirectionSummary = 0;
    gNcBlock.feed = 800;
  }
  void TearDown() override {
    ResetOptNcWriterGlobals();
    ResetToolTableGlobals();
    fs::remove_all(dir_);
  }
  void Feed(const Step& s) {
    gNcBlock.motion = s.motion;
    gNcReader.lineNo = s.line;
    gNcBlock.lineSerial = s.line;
    gNcReader.blockNo = s.line;
    for (int a = 0; a < 3; ++a) gNcBlock.arcCentre[a] = s.centre[a];
    gControlPoint = {s.x, s.y, s.z};
    gVolumePerLength = s.volumePerLength;
    ProcessBlockForOptNc(s.kind, s.index);
  }
  std::string Run(const std::vector<Step>& steps) {
    OpenOptNcOutputs();
    for (const Step& s : steps) Feed(s);
    CloseOptNcOutputs();
    return ReadBytes(dir_ + "/OPTNC.NC");
  }
  void G92(double x, double y, double z) {
    gNcBlock.gCode = 92;
    gNcBlock.words[0] = x, gNcBlock.words[1] = y, gNcBlock.words[2] = z;
    gControlPoint = {x, y, z};
    WriteOptNcStartPosition();
  }
  std::string dir_;
};

TEST_F(OptNcTest, WordFormatByUnitDecimalPointAndMachineType) {
  const struct {
    int unit, decimalPoint, machineType;
    double x, y, z;
    const char* line;
  } cases[] = {
      {1000, DECIMAL_POINT_YES, 1, 12.3, 12.34, 12.345, "G92X12.3Y12.34Z12.345\n"},
      {1000, DECIMAL_POINT_NORMAL, 1, 0, -0.5, -12.005, "G92X0.0Y-0.5Z-12.005\n"},
      {1000, DECIMAL_POINT_NO, 1, 12.3, 12.34, 12.345, "G92X12300Y12340Z12345\n"},
      {1000, DECIMAL_POINT_NO, 1, 0, 0, -1, "G92X0Y0Z-1000\n"},
      {100, DECIMAL_POINT_YES, 1, 12.3, 12.34, 5, "G92X12.3Y12.34Z5.0\n"},
      {10000, DECIMAL_POINT_YES, 1, 1.2345, 1.234, 1.23, "G92X1.2345Y1.234Z1.23\n"},
      {10000, DECIMAL_POINT_YES, 1, 1.2, 7, 0.0001, "G92X1.2Y7.0Z0.0001\n"},
      {1000, DECIMAL_POINT_YES, 2, 10, 10, 0, "G92X20.0Y10.0Z0.0\n"},
      {1000, DECIMAL_POINT_NO, 2, 10.5, 0, 0, "G92X21000Y0Z0\n"},
  };
  for (const auto& c : cases) {
    gController.inputUnit = c.unit;
    gController.decimalPoint = c.decimalPoint;
    gOutputDataSettings.machineType = c.machineType;
    OpenOptNcOutputs();
    G92(c.x, c.y, c.z);
    CloseOptNcOutputs();
    // A lathe's controls read G90 as a turning cycle: no head there.
    EXPECT_EQ(ReadBytes(dir_ + "/OPTNC.NC"), (c.machineType == 2 ? "" : kHead) + c.line) << c.unit << " " << c.decimalPoint;
  }
}

TEST_F(OptNcTest, OptFeedTableLookUpAndItsFallbacks) {
  OptFeedTable& t = gCurrentTool.optFeed;
  t = OptFeedTable{};
  // OPT-F D 100, 4, 200, 2, 300
  t.present[OPT_F_D] = 1;
  t.pairCount[OPT_F_D] = 2;
  t.values[OPT_F_D][0] = 100;
  t.amounts[OPT_F_D][0] = 4;
  t.values[OPT_F_D][1] = 200;
  t.amounts[OPT_F_D][1] = 2;
  t.values[OPT_F_D][2] = 300;
  gCutResult.cutDirectionSummary = CUT_DIR_DOWN;
  const double removal[] = {5, 4, 3, 2, 1};
  const int feeds[] = {100, 200, 200, 300, 300};
  for (int i = 0; i < 5; ++i) {
    gVolumePerLength = removal[i];
    EXPECT_EQ(LookUpOptimizedFeed(), feeds[i]) << removal[i];
  }
  // No block for the criterion, or nothing cut: block A; without A the programmed feed.
  gCutResult.cutDirectionSummary = CUT_DIR_UP;
  EXPECT_EQ(LookUpOptimizedFeed(), 800);
  t.present[OPT_F_A] = 1;
  t.values[OPT_F_A][0] = 640;  // no pairs: the base value
  EXPECT_EQ(LookUpOptimizedFeed(), 640);
  gCutResult.cutDirectionSummary = -1;
  EXPECT_EQ(LookUpOptimizedFeed(), 640);
}

TEST_F(OptNcTest, BlockFeedBySettingsMotionAndPendingTreatment) {
  gMachine.maxFeedrate[0] = 6000;
  gMachine.maxFeedrate[1] = 7000.9f;
  gMachine.maxFeedrate[2] = 3000;
  gCurrentTool.optFeedMax = 4000;
  gVolumePerLength = 20;  // the table gives 500
  const struct {
    int motion, optCut, optAircut, ownFeed, pendingOpt, hasTableA, feed;
  } cases[] = {
      {MOTION_RAPID, 1, 1, 0, -1, 1, 800},  {MOTION_RAPID, 0, 1, 1, -1, 1, 50},
      {MOTION_RAPID, 1, 1, 1, 0, 1, 50},    {MOTION_RAPID, 1, 1, 1, 1, 1, 500},
      {MOTION_LINEAR, 2, 2, 0, -1, 1, 4000}, {MOTION_LINEAR, 2, 2, 0, -1, 0, 7000},
      {MOTION_LINEAR, 2, 3, 0, -1, 1, 7000}, {MOTION_LINEAR, 2, 1, 0, -1, 1, 800},
      {MOTION_CW_ARC, 1, 1, 1, 0, 1, 50},   {MOTION_CW_ARC, 1, 1, 1, 1, 1, 500},
      {MOTION_LINEAR, 0, 1, 1, 1, 1, 800},  {MOTION_LINEAR, 2, 1, 1, 1, 1, 800},
  };
  for (const auto& c : cases) {
    gNcBlock.motion = c.motion;
    gOptimizeSettings.optCut = c.optCut;
    gOptimizeSettings.optAircut = c.optAircut;
    gOptNcWriter.pendingOpt = c.pendingOpt;
    gCurrentTool.optFeed.present[OPT_F_A] = c.hasTableA;
    const int32_t expected = c.hasTableA || c.feed != 500 ? c.feed : 800;
    EXPECT_EQ(SelectBlockFeed(c.ownFeed), expected)
        << c.motion << " cut " << c.optCut << " air " << c.optAircut << " own " << c.ownFeed;
  }
}

TEST_F(OptNcTest, StepsMergeWithinAMoveAndSplitAtFeedChanges) {
  const std::vector<Step> steps = {
      {MOTION_LINEAR, 10, 0, -1, OPT_STEP_CUTTING, 1, 20, 1},
      {MOTION_LINEAR, 20, 0, -1, OPT_STEP_CUTTING, 2, 20, 1},
      {MOTION_LINEAR, 30, 0, -1, OPT_STEP_CUTTING, 3, 5, 1},
      {MOTION_CW_ARC, 37.071, 2.929, -1, OPT_STEP_CUTTING, 1, 20, 2, {30, 10, -1}},
      {MOTION_CW_ARC, 40, 10, -1, OPT_STEP_CUTTING, 2, 5, 2, {30, 10, -1}},
  };
  EXPECT_EQ(Run(steps),
            kHead +
            "G01X20.0Z-1.0F500\n"
            "X30.0F300\n"
            "G02X37.071Y2.929J10.0F500\n"
            "X40.0Y10.0I-7.071J7.071F300\n");
  // A lathe writes X as a diameter; the centre words keep their single value.
  gOutputDataSettings.machineType = 2;
  EXPECT_EQ(Run(steps),
            "G01X40.0Z-1.0F500\n"
            "X60.0F300\n"
            "G02X74.142Y2.929J10.0F500\n"
            "X80.0Y10.0I-7.071J7.071F300\n");
}

TEST_F(OptNcTest, NurbsStepsStayChordsOfTheirOwn) {
  EXPECT_EQ(Run({{MOTION_NURBS, 1, 1, 0, OPT_STEP_CUTTING, 1}, {MOTION_NURBS, 2, 1.5, 0, OPT_STEP_CUTTING, 2},
                 {MOTION_NURBS, 3, 1.75, 0, OPT_STEP_CUTTING, 3}}),
            kHead + "G01X1.0Y1.0F500\nX2.0Y1.5\nX3.0Y1.75\n");
}

TEST_F(OptNcTest, ShortEscapeOnTheRunningLineIsNotWritten) {
  gOptimizeSettings.escapeWidth = 3;
  // The cutting step after an escape-treated one starts at the approach feed.
  EXPECT_EQ(Run({{MOTION_LINEAR, 1, 0, -1, OPT_STEP_CUTTING, 1, 20, 5},
                 {MOTION_LINEAR, 2, 0, -1, OPT_STEP_AIR, 2, 0, 5},
                 {MOTION_LINEAR, 3, 0, -1, OPT_STEP_CUTTING, 3, 20, 5}}),
            kHead + "G01X1.0Z-1.0F500\nX3.0F50\n");
}

TEST_F(OptNcTest, EscapeClearsTheStockInTheProgramFrame) {
  // Stock top at 10 in the grid frame; the work origin is 50 below the grid's
  // zero, so the stock top is Z60 in the program.
  toolworld::MakeStock(21, 21, 1.0, 10.0);
  toolworld::Select(1, toolworld::PlainTool(TOOL_FLAT, 2, 5));
  gCurrentTool.optFeed = OptFeedTable{};
  gCurrentTool.optFeed.present[OPT_F_A] = 1;
  gCurrentTool.optFeed.values[OPT_F_A][0] = 500;
  gWorkOrigin[2] = -50;
  gOptimizeSettings.escapeHeight = 3;
  gOptimizeSettings.escapeWidth = 0;
  EXPECT_EQ(Run({{MOTION_LINEAR, 5, 5, 55, OPT_STEP_CUTTING, 1, 20, 1},
                 {MOTION_RAPID, 15, 5, 55, OPT_STEP_AIR, 1, 0, 2},
                 {MOTION_LINEAR, 15, 5, 54, OPT_STEP_CUTTING, 1, 20, 3}}),
            kHead +
            "G01X5.0Y5.0Z55.0F500\n"
            "G00Z63.0\n"
            "X15.0\n"
            "Z55.0\n"
            "G01Z54.0F50\n");
  // Without stock under the path there is nothing to clear: no lift.
  ASSERT_EQ(AllocStockGrid(1), 1);
  for (int k = 0; k < gStockGrid.nodeCount; ++k) gStockGrid.heights[k] = -1000.0f;
  gStockGrid.topZ = 10.0;
  const std::string noStock = Run({{MOTION_LINEAR, -30, 5, 55, OPT_STEP_CUTTING, 1, 20, 1},
                                   {MOTION_RAPID, -20, 5, 55, OPT_STEP_AIR, 1, 0, 2},
                                   {MOTION_LINEAR, -20, 5, 54, OPT_STEP_CUTTING, 1, 20, 3}});
  EXPECT_EQ(noStock, kHead + "G01X-30.0Y5.0Z55.0F500\nG00X-20.0\nG01Z54.0F50\n");
}

// A rapid the optimiser makes keeps ESCAPE-HEIGHT above every node within
// the tool's radius and ESCAPE-HEIGHT of its path (a wall a little off its
// nominal place must not be met), never runs lower than the moves it stands
// for, comes down at rapid only to that clearance or to where the original
// came down at rapid, and feeds the rest; a lift from near the stock is fed
// until clear unless the original went up at rapid.
TEST_F(OptNcTest, RapidsTheOptimiserMakesKeepClearOfTheStock) {
  // A pocket floor at -20 up to X29, the block's top (0) from X30 on.
  toolworld::MakeStock(41, 41, 1.0, 0.0);
  for (int j = 0; j < 41; ++j)
    for (int i = 0; i < 30; ++i) toolworld::Height(i, j) = -20.0f;
  toolworld::Select(1, toolworld::PlainTool(TOOL_FLAT, 6, 20));
  gCurrentTool.optFeed = OptFeedTable{};
  gOptimizeSettings.escapeHeight = 3;
  gOptimizeSettings.escapeWidth = 0;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string program;
  } const cases[] = {
      // Across the floor at feed toward the wall: the wall lies within 3 mm of
      // where the tool comes down.
      {"beside a wall",
       {{MOTION_LINEAR, 10, 20, -20, OPT_STEP_CUTTING, 1, 20, 1},
        {MOTION_LINEAR, 24, 20, -20, OPT_STEP_AIR, 2, 0, 2},
        {MOTION_LINEAR, 25, 20, -20, OPT_STEP_CUTTING, 1, 20, 3}},
       "G01X10.0Y20.0Z-20.0F800\nZ-17.0\nG00Z3.0\nX24.0\nG01Z-20.0\nX25.0\n"},
      // In the open pocket: down at rapid to 3 mm over the floor.
      {"in the open",
       {{MOTION_LINEAR, 5, 20, -20, OPT_STEP_CUTTING, 1, 20, 1},
        {MOTION_LINEAR, 18, 20, -20, OPT_STEP_AIR, 2, 0, 2},
        {MOTION_LINEAR, 19, 20, -20, OPT_STEP_CUTTING, 1, 20, 3}},
       "G01X5.0Y20.0Z-20.0F800\nZ-17.0\nG00X18.0\nG01Z-20.0\nX19.0\n"},
      // Up at rapid to Z50 as the original went, across there, and down at
      // rapid to the original's own Z2 over the block's top.
      {"as high as the original",
       {{MOTION_LINEAR, 35, 20, -2, OPT_STEP_CUTTING, 1, 20, 1},
        {MOTION_RAPID, 35, 20, 50, OPT_STEP_AIR, 1, 0, 2},
        {MOTION_RAPID, 38, 30, 50, OPT_STEP_AIR, 1, 0, 3},
        {MOTION_RAPID, 38, 30, 2, OPT_STEP_AIR, 1, 0, 4},
        {MOTION_LINEAR, 38, 30, 0.5, OPT_STEP_AIR, 2, 0, 5},
        {MOTION_LINEAR, 38, 30, -1, OPT_STEP_CUTTING, 3, 20, 5}},
       "G01X35.0Y20.0Z-2.0F800\nG00Z50.0\nX38.0Y30.0\nZ2.0\nG01Z0.5\nZ-1.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gOptimizeSettings.optCut = 0;  // NO: the programmed feeds
    EXPECT_EQ(Run(c.steps), kHead + c.program);
  }
}

// No feed of 0 (a rapid before any F word that touches the stock), none above
// the MAXIMUM FEEDRATE of an axis the block moves.
TEST_F(OptNcTest, FeedsAreNeverZeroNorAboveTheMachinesMaximum) {
  gMachine.maxFeedrate[0] = 6000;
  gMachine.maxFeedrate[1] = 8000;
  gMachine.maxFeedrate[2] = 2000;
  OptFeedTable& t = gCurrentTool.optFeed;
  t = OptFeedTable{};
  gCurrentTool.optFeedStart = 50;
  gOptimizeSettings.optCut = 1;
  const struct {
    double modalFeed, blockFeed, tableFeed;
    double move[3];
    int32_t feed;
  } cases[] = {
      {0, 0, 0, {10, 0, 0}, 50},         // a rapid before any F: the tool's start feed
      {300, 0, 0, {10, 0, 0}, 300},      // then the programmed feed
      {0, 9000, 0, {10, 5, 0}, 6000},    // X takes less than Y
      {0, 9000, 0, {0, 0, -5}, 2000},    // a plunge: Z's
      {0, 0, 7000, {0, 10, 0}, 7000},    // the table's, within Y's
      {0, 0, 9000, {0, 10, 0}, 8000},
  };
  for (const auto& c : cases) {
    gNcBlock.motion = c.blockFeed > 0 || c.tableFeed > 0 ? MOTION_LINEAR : MOTION_RAPID;
    gNcModal.modalFeed = c.modalFeed;
    gNcBlock.feed = c.blockFeed > 0 ? c.blockFeed : c.modalFeed;
    t.present[OPT_F_A] = c.tableFeed > 0;
    t.values[OPT_F_A][0] = static_cast<float>(c.tableFeed);
    for (int a = 0; a < 3; ++a) gNcBlock.moveVector[a] = c.move[a];
    gOptNcWriter.pendingOpt = OPT_TREAT_OWN_FEED;
    EXPECT_EQ(SelectBlockFeed(1), c.feed) << c.blockFeed << " " << c.tableFeed;
  }
}

// A position the program gives is written the first time even where it
// equals the run's start (the machine may stand anywhere), one it does not
// give is not; after a change of work offset every axis is given again.
TEST_F(OptNcTest, PositionsTheProgramGivesAreStatedOnce) {
  gOptimizeSettings.optAircut = 0;  // NO: the air steps are written as moves
  OpenOptNcOutputs();
  OptNcLineNote xy;
  xy.serial = 1;
  xy.axesGiven = 3;
  gOptNcWriter.notes.push_back(xy);
  gNcBlock.lineSerial = 1;
  WriteOptNcLineWords(1);
  Feed({MOTION_LINEAR, 0, 0, -1, OPT_STEP_CUTTING, 1, 20, 1});  // X0 Y0 as at the start
  Feed({MOTION_LINEAR, 5, 0, -1, OPT_STEP_CUTTING, 1, 20, 2});
  OptNcLineNote offset;
  offset.serial = 3;
  offset.words = "G55";
  offset.originChanged = 1;
  gOptNcWriter.notes.push_back(offset);
  gNcBlock.lineSerial = 3;
  WriteOptNcLineWords(3);
  Feed({MOTION_LINEAR, 5, 2, -1, OPT_STEP_CUTTING, 1, 20, 3});
  CloseOptNcOutputs();
  EXPECT_EQ(ReadBytes(dir_ + "/OPTNC.NC"), kHead + "G01X0.0Y0.0Z-1.0F500\nX5.0\nG55\nG01X5.0Y2.0Z-1.0F500\n");
}

// The lines of a sub-program share the main program's line counter: a short
// air stretch that crosses from one of its lines to the next is written, as
// between lines of the main program.
TEST_F(OptNcTest, AShortEscapeWaitsOnlyWithinItsOwnLine) {
  gOptimizeSettings.escapeWidth = 3;
  std::vector<Step> steps = {{MOTION_LINEAR, 1, 0, -1, OPT_STEP_CUTTING, 1, 20, 5},
                             {MOTION_LINEAR, 1, 0, 2, OPT_STEP_AIR, 1, 0, 6},
                             {MOTION_LINEAR, 2, 0, 2, OPT_STEP_AIR, 1, 0, 7},
                             {MOTION_LINEAR, 2, 0, -1, OPT_STEP_CUTTING, 1, 20, 8}};
  OpenOptNcOutputs();
  for (const Step& s : steps) {
    Feed(s);
    gNcReader.lineNo = 5;  // all in one sub-program
  }
  CloseOptNcOutputs();
  EXPECT_EQ(ReadBytes(dir_ + "/OPTNC.NC"), kHead + "G01X1.0Z-1.0F500\nG00Z2.0\nX2.0\nG01Z-1.0F50\n");
}

TEST_F(OptNcTest, G92AndMachineWordsWriteThePendingBlockFirst) {
  OpenOptNcOutputs();
  G92(0, 0, 100);  // nothing pending yet
  Feed({MOTION_LINEAR, 10, 0, 99, OPT_STEP_CUTTING, 1, 20, 2});
  G92(100, 0, 50);
  Feed({MOTION_LINEAR, 110, 0, 50, OPT_STEP_CUTTING, 1, 20, 4});
  OptNcLineNote words;
  words.serial = 5;
  words.words = "T03M06";
  gOptNcWriter.notes.push_back(words);
  gNcBlock.lineSerial = 5;
  WriteOptNcLineWords(5);
  Feed({MOTION_LINEAR, 120, 0, 50, OPT_STEP_CUTTING, 1, 20, 5});
  CloseOptNcOutputs();
  EXPECT_EQ(ReadBytes(dir_ + "/OPTNC.NC"),
            kHead +
            "G92X0.0Y0.0Z100.0\n"
            "G01X10.0Z99.0F500\n"
            "G92X100.0Y0.0Z50.0\n"
            "X110.0\n"  // G92 keeps the modal motion and feed
            "T03M06\n"
            "G01X120.0F500\n");
}

// Little-endian bytes of the values, as the binary cut data holds them.
struct Bytes {
  std::string data;
  template <typename T>
  Bytes& Put(T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    data.append(b, sizeof(T));
    return *this;
  }
};

TEST_F(OptNcTest, BinaryCutDataCarriesOnlyChangedFields) {
  gOptimizeSettings.optNc = 0;
  gOptimizeSettings.cutData = 3;
  gOptimizeSettings.optCut = 0;
  gCurrentToolNo = 5;
  gControlPoint = {1, 2, 3};
  OpenOptNcOutputs();
  gCutResult.cutDirectionSummary = CUT_DIR_UP;
  Feed({MOTION_LINEAR, 1, 2, -1, OPT_STEP_CUTTING, 1, 12.5, 7});
  Feed({MOTION_LINEAR, 1, 2, -2, OPT_STEP_CUTTING, 2, 12.5, 7});
  gCurrentToolNo = 6;
  gCutResult.cutDirectionSummary = -1;
  gOptimizeSettings.vValue = 1;  // TORQUE
  gMomentPerLength = 2.0;
  Feed({MOTION_NURBS, 1, 2, -2, OPT_STEP_AIR, 1, 0, 7});
  CloseOptNcOutputs();
  Bytes expected;
  expected.Put(1.0f).Put(2.0f).Put(3.0f);
  expected.Put<uint8_t>(0xE6).Put<uint8_t>(0x03).Put<int32_t>(7).Put<uint8_t>(1).Put(-1.0f).Put<int32_t>(800);
  expected.Put<int8_t>(2).Put(12.5f).Put<int32_t>(800);
  expected.Put<uint8_t>(0x20).Put<uint8_t>(0x00).Put(-2.0f);
  expected.Put<uint8_t>(0x85).Put<uint8_t>(0x01).Put<int16_t>(6).Put<uint8_t>(132).Put<int8_t>(-1).Put(2.0f);
  EXPECT_EQ(ReadBytes(dir_ + "/CUTDATA.BIN"), expected.data);
  EXPECT_FALSE(fs::exists(dir_ + "/OPTNC.NC"));

  // A G92 before the first record gives the header.
  OpenOptNcOutputs();
  G92(0, 0, 100);
  Feed({MOTION_LINEAR, 0, 0, 100, OPT_STEP_AIR, 1, 0, 1});
  CloseOptNcOutputs();
  EXPECT_EQ(ReadBytes(dir_ + "/CUTDATA.BIN").substr(0, 12), Bytes().Put(0.0f).Put(0.0f).Put(100.0f).data);
}

TEST_F(OptNcTest, TextCutDataRecords) {
  gOptimizeSettings.optNc = 0;
  gOptimizeSettings.cutData = 2;
  gOptimizeSettings.optCut = 0;
  gController.eorChar = '%';
  OpenOptNcOutputs();
  G92(0, 0, 50);
  gCutResult.cutDirectionSummary = CUT_DIR_VERTICAL;
  Feed({MOTION_LINEAR, 1, 2, -1, OPT_STEP_CUTTING, 12, 12.5, 7});
  gCutResult.cutDirectionSummary = -1;
  Feed({MOTION_NURBS, 1.5, 2, -1, OPT_STEP_AIR, 1, 0, 8});
  CloseOptNcOutputs();
  EXPECT_EQ(ReadBytes(dir_ + "/CUTDATA.TXT"),
            "%\n"
            "G92X0.000000Y0.000000Z50.000000\n"
            "N7(0012)G01X1.000000Y2.000000Z-1.000000F800(V12.500000F800)\n"
            "N8(0001)NURBSX1.500000Y2.000000Z-1.000000(N)\n"
            "%\n");
}

TEST_F(OptNcTest, FixedAndAutoNamesAndTheirFolders) {
  const struct {
    const char* ncFile;
    int mode;
    const char* optName;
    const char* textName;
    const char* binaryName;
  } cases[] = {
      {"/jobs/PART1.NC", 0, "OPTNC.NC", "CUTDATA.TXT", "CUTDATA.BIN"},
      {"/jobs/PART1.NC", 1, "PART1.ONC", "PART1.TXT", "PART1.BIN"},
      {"/jobs/PART1", 1, "PART1.ONC", "PART1.TXT", "PART1.BIN"},
      {"/jobs/A.B.NC", 1, "A.ONC", "A.TXT", "A.BIN"},
  };
  for (const auto& c : cases) {
    gNcFilePath = c.ncFile;
    std::string name;
    BuildOptNcFileName(name, c.mode);
    EXPECT_EQ(name, c.optName);
    BuildCutDataFileName(name, c.mode, 1);
    EXPECT_EQ(name, c.textName);
    BuildCutDataFileName(name, c.mode, 4);
    EXPECT_EQ(name, c.binaryName);
  }
  gNcFilePath = "/jobs/PART1.NC";
  gNcDataSettings.ncDir = "/nc/";
  gOptimizeSettings.cutDataDir = "/monitor";
  std::string path;
  ASSERT_EQ(BuildOptNcFilePath(path), 1);
  EXPECT_EQ(path, "/nc/OPTNC.NC");
  gOptimizeSettings.cutData = 3;
  ASSERT_EQ(BuildCutDataFilePath(path), 1);
  EXPECT_EQ(path, "/monitor/CUTDATA.BIN");
}

TEST_F(OptNcTest, OpenSettingsHandTheFinishedFilesToTheirEditors) {
  gExecEditorSettings.execProgram = "nc-editor";
  gExecEditorSettings.monEditor = "monitor";
  const struct {
    int optNc, cutData, logMode;
    std::vector<std::string> launched;
  } cases[] = {
      {2, 4, 0, {"nc-editor " + dir_ + "/OPTNC.NC", "monitor " + dir_ + "/CUTDATA.BIN"}},
      {1, 2, 0, {"monitor " + dir_ + "/CUTDATA.TXT"}},
      {2, 3, 0, {"nc-editor " + dir_ + "/OPTNC.NC"}},
      {2, 2, 1, {}},
  };
  for (const auto& c : cases) {
    ResetEditorBridge();
    gOptimizeSettings.optNc = c.optNc;
    gOptimizeSettings.cutData = c.cutData;
    gRunLogMode = c.logMode;
    OpenOptNcOutputs();
    CloseOptNcOutputs();
    OpenOptNcOutputsInEditors(nullptr);
    std::vector<std::string> launched;
    for (const EditorRequest& r : gEditorRequests) launched.push_back(r.program + " " + r.argument);
    EXPECT_EQ(launched, c.launched) << c.optNc << " " << c.cutData;
  }
}

// Every file of the folder but the NC program and veskal.log: the outputs and
// any temporary file left beside them.
std::vector<std::string> OutputFiles(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "veskal.log") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The outputs go to the machine: a run replaces them only when it closes
// them, whole. Until then, and when it never gets there (ended by kill -9 or
// left unclosed), the old files stay as they were.
TEST_F(OptNcTest, TheOldOutputsStayUntilTheRunClosesItsNewOnes) {
  gController.eorChar = '%';
  for (const int cutData : {0, 1, 3}) {
    SCOPED_TRACE(cutData);
    gOptimizeSettings.cutData = cutData;
    const std::string data = dir_ + (cutData >= 3 ? "/CUTDATA.BIN" : "/CUTDATA.TXT");
    std::ofstream(dir_ + "/OPTNC.NC") << "old program\n";
    std::ofstream(data) << "old data\n";
    OpenOptNcOutputs();
    for (int i = 1; i <= 500; ++i) Feed({MOTION_LINEAR, i * 0.5, 0, -1, OPT_STEP_CUTTING, 1, 20.0 + i % 2 * 10, i});
    EXPECT_EQ(ReadBytes(dir_ + "/OPTNC.NC"), "old program\n");
    EXPECT_EQ(ReadBytes(data), "old data\n");
    CloseOptNcOutputs();
    const std::string program = ReadBytes(dir_ + "/OPTNC.NC");
    EXPECT_EQ(program.rfind("%\n" + kHead + "G01X0.5", 0), 0u) << program.substr(0, 40);
    EXPECT_EQ(program.substr(program.size() - 2), "%\n");
    if (cutData > 0) {
      EXPECT_NE(ReadBytes(data), "old data\n");
    }

    const std::string dataBefore = ReadBytes(data);
    OpenOptNcOutputs();
    for (int i = 1; i <= 500; ++i) Feed({MOTION_LINEAR, i * 0.25, 1, -2, OPT_STEP_CUTTING, 1, 20.0, i});
    ResetOptNcWriterGlobals();  // the run never closes them
    EXPECT_EQ(ReadBytes(dir_ + "/OPTNC.NC"), program);
    EXPECT_EQ(ReadBytes(data), dataBefore);
    EXPECT_EQ(OutputFiles(dir_), (std::vector<std::string>{fs::path(data).filename().string(), "OPTNC.NC"}));
    fs::remove(data);
  }
}

// A full disk: the first write it refuses is said the way a stock save says
// it (a box, or a line of veskal.log in unattended work), once, both outputs
// are dropped (the run is to end), the old files stay, no temporary file
// does, and nothing is opened in the editor.
TEST_F(OptNcTest, OutputsTheDiskDoesNotTakeWholeLeaveTheOldFilesAndSaySo) {
  gBatchMode = 0;  // a box outside unattended work
  gOutputDataSettings.logDir = dir_;
  gOptimizeSettings.optNc = 2;   // OPEN
  gOptimizeSettings.cutData = 2;  // OPEN
  for (const int logMode : {0, 1}) {
    SCOPED_TRACE(logMode);
    ResetMessageBoxes();
    ResetEditorBridge();
    fs::remove(dir_ + "/veskal.log");
    gRunLogMode = logMode;
    std::ofstream(dir_ + "/OPTNC.NC") << "old program\n";
    std::ofstream(dir_ + "/CUTDATA.TXT") << "old data\n";
    {
      const FileSizeLimit disk(4096);
      OpenOptNcOutputs();
      for (int i = 1; i <= 2000; ++i) Feed({MOTION_LINEAR, i * 0.5, 0, -1, OPT_STEP_CUTTING, 1, 20.0 + i % 2 * 10, i});
      EXPECT_EQ(OptNcOutputsFailed(), 1);
      CloseOptNcOutputs();
    }
    EXPECT_EQ(ReadBytes(dir_ + "/OPTNC.NC"), "old program\n");
    EXPECT_EQ(ReadBytes(dir_ + "/CUTDATA.TXT"), "old data\n");
    EXPECT_EQ(OutputFiles(dir_), (std::vector<std::string>{"CUTDATA.TXT", "OPTNC.NC"}));
    const std::string log = ReadBytes(dir_ + "/veskal.log");
    // The one message names the file the disk refused first (the cut data,
    // which grows faster) and why (the size limit standing in for a full disk
    // here), in the language of the messages.
    const std::string program = "Write Error: " + dir_ + "/OPTNC.NC (ファイルが大きすぎます)";
    const std::string data = "Write Error: " + dir_ + "/CUTDATA.TXT (ファイルが大きすぎます)";
    if (logMode) {
      EXPECT_TRUE(RecordedMessageBoxes().empty());
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
      EXPECT_NE(log.find("：[Disk Over?] " + data + "\n"), std::string::npos) << log;
    } else {
      ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
      EXPECT_EQ(RecordedMessageBoxes()[0].text, data);
      EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Disk Over?");
    }
    OpenOptNcOutputsInEditors(nullptr);
    EXPECT_TRUE(gEditorRequests.empty());
  }
}

// A target that cannot be written at all (a folder of that name, a folder that
// does not exist; the tests may run as root, whom no file refuses) gets
// nothing for the rest of the run and is said at once, in unattended work too.
TEST_F(OptNcTest, AnUnwritableTargetIsSaidAndGetsNothing) {
  gBatchMode = 0;  // a box outside unattended work
  gOutputDataSettings.logDir = dir_;
  fs::create_directory(dir_ + "/folder");
  fs::create_directory(dir_ + "/folder/OPTNC.NC");
  for (const std::string& ncDir : {dir_ + "/folder/", dir_ + "/missing/"}) {
    for (const int logMode : {0, 1}) {
      SCOPED_TRACE(ncDir + " " + std::to_string(logMode));
      ResetMessageBoxes();
      fs::remove(dir_ + "/veskal.log");
      gRunLogMode = logMode;
      gNcDataSettings.ncDir = ncDir;
      OpenOptNcOutputs();
      Feed({MOTION_LINEAR, 1, 0, 0, OPT_STEP_CUTTING, 1});
      CloseOptNcOutputs();
      const std::string said = "Write Error: " + ncDir + "OPTNC.NC (" +
                               (ncDir == dir_ + "/folder/" ? "同じ名前のフォルダがあります" : "フォルダが存在しません") + ")";
      if (logMode) {
        EXPECT_TRUE(RecordedMessageBoxes().empty());
        EXPECT_NE(ReadBytes(dir_ + "/veskal.log").find("：[Disk Over?] " + said + "\n"), std::string::npos)
            << ReadBytes(dir_ + "/veskal.log");
      } else {
        ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
        EXPECT_EQ(RecordedMessageBoxes()[0].text, said);
      }
    }
  }
  EXPECT_TRUE(fs::is_directory(dir_ + "/folder/OPTNC.NC"));
  EXPECT_FALSE(fs::exists(dir_ + "/missing"));
}

}  // namespace
