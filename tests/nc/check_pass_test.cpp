#include <array>
#include <vector>

#include "alarm_test_support.h"
#include <cmath>

#include "kernel/stock_grid.h"
#include "nc/block_interpreter.h"
#include "nc/nurbs.h"
#include "nc/reading_warnings.h"
#include "view/progress.h"

namespace {

using Point = std::array<double, 3>;

class CheckPass : public NcOutputTest {
 protected:
  void SetUp() override {
    NcOutputTest::SetUp();
    gDefineSettings.rapidFeedrate = 10000.0;
    gDefineSettings.progressBar = 0;
    gController.smoothAngle = 45.0f;
    gMachine.rapid[0] = 12000.0f;
    gMachine.rapid[1] = 6000.0f;
    gMachine.rapid[2] = 3000.0f;
    gMachine.rapidAcceleration[0] = 0.1f;
    gMachine.rapidAcceleration[1] = 0.2f;
    gMachine.rapidAcceleration[2] = 0.4f;
    gMachine.acceleration[0] = 0.3f;
    gMachine.acceleration[1] = 0.5f;
    gMachine.acceleration[2] = 0.7f;
    gToolTable.maxMagazine = 20;
    ASSERT_EQ(AllocToolArrays(), 1);
    for (int pot : {1, 2, 3}) gToolTable.tools[pot].defined = 1;
    gCurrentToolNo = 1;
    gNcReader.checkMode = CHECK_MODE_DATA;
    BeginCheckStatistics();
    gNcReader.programStarted = 1;
    at = {0, 0, 0};
  }

  Point at;

  // One block handed to the pass as the block driver does: the last end
  // still in end, the new position in words (the transforms make the move).
  void Block(int motion, Point end, double feed = 0.0) {
    NcBlock& b = gNcBlock;
    b.motion = motion;
    b.feed = feed;
    for (int a = 0; a < 3; ++a) {
      b.end[a] = at[a];
      b.words[a] = end[a];
    }
    at = end;
    ASSERT_EQ(ProcessCheckBlock(), 1);
    b.toolChange = 0;
    b.tWord = 0;
    b.mCode = -1;
    gNcModal.dwellBlock = 0;
  }
  // A quarter circle of radius r in XY, counter-clockwise about centre.
  void Arc(Point end, Point centre, double radius, double angle, double feed) {
    NcBlock& b = gNcBlock;
    for (int a = 0; a < 3; ++a) b.arcCentre[a] = centre[a];
    b.startRadius = b.endRadius = radius;
    b.arcAngle = angle;
    b.arcLength = radius * angle;
    Block(MOTION_CCW_ARC, end, feed);
  }
  void ToolChange(int pot, int mCode = 6) {
    gNcBlock.toolChange = pot;
    gNcBlock.tWord = pot;
    gNcBlock.mCode = mCode;
    Block(gNcBlock.motion, at, gNcBlock.feed);
  }
  static double LineTime(double length, double vs, double v, double ve, int axis) {
    return ComputeMoveTime(length, vs / 60.0, v / 60.0, ve / 60.0, gMachine.acceleration[axis]);
  }
};

TEST(MoveTime, TrapezoidTriangleAndStandstillSpeeds) {
  struct Case {
    double L, vs, v, ve, a, expected;
  };
  const std::vector<Case> cases = {
      {1000, 10, 100, 10, 0.1, 10.082653061224491},     // reaches the feed
      {1000, 0, 100, 0, 0.1, 10.082653061224491},       // 0 is taken as 10 mm/s
      {1, 10, 1000, 10, 0.1, 0.046659905000632586},     // never reaches it
      {5, 50, 200, 20, 0.3, 0.06264125868801929},       // peak between unequal ends
      {7, 0, 0, 0, 0.3, 0.7},                           // all at 10 mm/s
  };
  for (const Case& c : cases) EXPECT_NEAR(ComputeMoveTime(c.L, c.vs, c.v, c.ve, c.a), c.expected, 1e-12);
}

TEST_F(CheckPass, CollinearBlocksMergeAndASharpCornerStops) {
  Block(MOTION_LINEAR, {10, 0, 0}, 6000);
  Block(MOTION_LINEAR, {20, 0, 0}, 6000);
  EXPECT_EQ(gPendingMove.mergeCount, 2);
  Block(MOTION_LINEAR, {20 + 8.660254037844386, 5, 0}, 6000);  // 30 degrees: within SMOOTH ANGLE
  EXPECT_EQ(gPendingMove.mergeCount, 3);
  EXPECT_DOUBLE_EQ(gNcStats.moveTime, 0.0);
  Block(MOTION_LINEAR, {20 + 8.660254037844386, 15, 0}, 6000);  // 60 degrees more: a stop
  EXPECT_EQ(gPendingMove.mergeCount, 1);
  const double first = ComputeMoveTime(30, 0, 100, 0, gMachine.acceleration[0]);
  EXPECT_NEAR(gNcStats.moveTime, first, 1e-12);
  EXPECT_EQ(gPendingMove.entrySpeed, 0.0);
  FlushPendingMove();
  EXPECT_NEAR(gNcStats.moveTime, first + LineTime(10, 0, 6000, 0, 1), 1e-12);  // a single block: along Y
  EXPECT_NEAR(gNcStats.moveLength, 40.0, 1e-12);
  EXPECT_NEAR(gNcStats.feedLength, 40.0, 1e-12);
  EXPECT_NEAR(gNcStats.feedTime, gNcStats.moveTime, 1e-12);
  EXPECT_NEAR(gNcStats.useLength[0], 40.0, 1e-12);
}

TEST_F(CheckPass, AFeedChangeLeavesAtTheSmallerFeed) {
  Block(MOTION_LINEAR, {10, 0, 0}, 1000);
  Block(MOTION_LINEAR, {20, 0, 0}, 500);
  EXPECT_NEAR(gNcStats.moveTime, LineTime(10, 0, 1000, 500, 0), 1e-12);
  EXPECT_EQ(gPendingMove.entrySpeed, 500.0);
  Block(MOTION_LINEAR, {30, 0, 0}, 2000);  // faster again: the slower one sets the exit
  EXPECT_NEAR(gNcStats.moveTime, LineTime(10, 0, 1000, 500, 0) + LineTime(10, 500, 500, 500, 0), 1e-12);
  EXPECT_EQ(gPendingMove.entrySpeed, 500.0);
}

TEST_F(CheckPass, ArcsAreAlwaysMotionsOfTheirOwn) {
  const double quarter = 1.5707963267948966;
  Block(MOTION_LINEAR, {10, 0, 0}, 600);
  Arc({20, 10, 0}, {10, 10, 0}, 10, quarter, 600);
  EXPECT_EQ(gPendingMove.mergeCount, 1);
  EXPECT_NEAR(gNcStats.moveTime, LineTime(10, 0, 600, 0, 0), 1e-12);
  Arc({10, 20, 0}, {10, 10, 0}, 10, quarter, 600);  // same feed, still its own motion
  const double arc = ComputeMoveTime(10 * quarter, 0, 10, 0, gMachine.acceleration[0]);
  EXPECT_NEAR(gNcStats.moveTime, LineTime(10, 0, 600, 0, 0) + arc, 1e-12);
  FlushPendingMove();
  EXPECT_NEAR(gNcStats.moveLength, 10 + 20 * quarter, 1e-12);
  // Its box goes to the extents: the top of the circle at y = 20.
  EXPECT_NEAR(gNcStats.maxAll[0], 20.0, 1e-12);
  EXPECT_NEAR(gNcStats.maxCut[1], 20.0, 1e-12);
}

TEST_F(CheckPass, RapidMovesAreTimedAlongTheirLeadingAxisAndTiesGoToXThenY) {
  struct Case {
    Point move;
    int axis;
    double distance;
  };
  for (const Case& c : std::vector<Case>{{{10, 10, 0}, 0, 10}, {{0, 5, 5}, 1, 5}, {{1, 2, -3}, 2, 3}}) {
    BeginCheckStatistics();
    at = {0, 0, 0};
    Block(MOTION_RAPID, c.move);
    const double t = ComputeMoveTime(c.distance, 0, gMachine.rapid[c.axis] / 60.0, 0, gMachine.rapidAcceleration[c.axis]);
    EXPECT_NEAR(gNcStats.g00Time, t, 1e-12);
    EXPECT_NEAR(gNcStats.rapidTime, t, 1e-12);
    EXPECT_NEAR(gNcStats.useTime[0], t, 1e-12);
    const double L = std::sqrt(c.move[0] * c.move[0] + c.move[1] * c.move[1] + c.move[2] * c.move[2]);
    EXPECT_NEAR(gNcStats.g00Length, L, 1e-12);
    EXPECT_NEAR(gNcStats.rapidLength, L, 1e-12);
  }
  // A rapid that goes nowhere counts nothing, not even its point.
  BeginCheckStatistics();
  at = {5, 5, 5};
  Block(MOTION_RAPID, {5, 5, 5});
  EXPECT_EQ(gNcStats.g00Time, 0.0);
  EXPECT_EQ(gNcStats.maxAll[0], NC_STATS_LOW_START);
}

TEST_F(CheckPass, AFeedAtTheRapidRateCountsAsRapidAndNotAsCutting) {
  Block(MOTION_LINEAR, {10, 0, 0}, 10000);
  FlushPendingMove();
  EXPECT_NEAR(gNcStats.rapidLength, 10.0, 1e-12);
  EXPECT_EQ(gNcStats.feedLength, 0.0);
  EXPECT_NEAR(gNcStats.rapidTime, gNcStats.moveTime, 1e-12);
  EXPECT_EQ(gNcStats.maxFeed, 10000.0);
  EXPECT_EQ(gNcStats.maxCutFeed, NC_STATS_LOW_START);
  EXPECT_EQ(gNcStats.maxCut[0], NC_STATS_LOW_START);
  EXPECT_EQ(gNcStats.maxAll[0], 10.0);
  EXPECT_EQ(gNcStats.useFeedLength[0], 0.0);
}

TEST_F(CheckPass, ExtentsAreInMachineCoordinatesWithTheToolShift) {
  gWorkOrigin[0] = 100.0;
  gWorkOrigin[2] = 50.0;
  gCurrentTool.shift = 2.0f;
  Block(MOTION_RAPID, {-10, 40, 20});     // all moves only
  Block(MOTION_LINEAR, {5, 30, -1}, 300);  // cutting
  Block(MOTION_LINEAR, {7, 30, -1}, 300);
  gNcModal.dwellBlock = 1;                // a dwell moves no extent
  gNcModal.cycleP = 2.5;
  Block(MOTION_LINEAR, {99, 99, 99}, 300);
  FlushPendingMove();
  const NcRunStatistics& s = gNcStats;
  EXPECT_EQ(Point({s.maxAll[0], s.maxAll[1], s.maxAll[2]}), Point({107, 40, 68}));
  EXPECT_EQ(Point({s.minAll[0], s.minAll[1], s.minAll[2]}), Point({90, 30, 47}));
  EXPECT_EQ(Point({s.maxCut[0], s.maxCut[1], s.maxCut[2]}), Point({107, 30, 47}));
  EXPECT_EQ(Point({s.minCut[0], s.minCut[1], s.minCut[2]}), Point({105, 30, 47}));
  EXPECT_EQ(s.minFeed, 300.0);
  EXPECT_EQ(s.maxCutFeed, 300.0);
  // The dwell went to feed time (the motion in force is G01) and nowhere else.
  EXPECT_NEAR(s.moveTime - s.feedTime, 0.0, 1e-12);
  EXPECT_NEAR(s.g00Time, s.rapidTime, 1e-12);
}

TEST_F(CheckPass, ExtentsAndFeedsBeyondTheStartValuesAreKept) {
  // A plunge to Z-1e17 is the only cut, at a feed of 1e8: the cut extent in Z
  // and the lowest feed are those values, not the start values they lie beyond.
  gDefineSettings.rapidFeedrate = 1e9;
  Block(MOTION_RAPID, {10, 10, 2});
  Block(MOTION_LINEAR, {10, 10, -1e17}, 1e8);
  Block(MOTION_RAPID, {10, 10, 50});
  FlushPendingMove();
  const NcRunStatistics& s = gNcStats;
  EXPECT_EQ(s.maxCut[2], -1e17);
  EXPECT_EQ(s.minCut[2], -1e17);
  EXPECT_EQ(s.minAll[2], -1e17);
  EXPECT_EQ(s.maxAll[2], 50.0);
  EXPECT_EQ(s.minFeed, 1e8);
  EXPECT_EQ(s.maxFeed, 1e8);
  // Values within them keep the extents as before.
  BeginCheckStatistics();
  Block(MOTION_LINEAR, {-20000000, 3, -4}, 100);
  Block(MOTION_LINEAR, {5, 30, 20000000}, 300);
  FlushPendingMove();
  EXPECT_EQ(Point({s.maxCut[0], s.maxCut[1], s.maxCut[2]}), Point({5, 30, 20000000}));
  EXPECT_EQ(Point({s.minCut[0], s.minCut[1], s.minCut[2]}), Point({-20000000, 3, -4}));
  EXPECT_EQ(s.minFeed, 100.0);
  EXPECT_EQ(s.maxFeed, 300.0);
}

TEST_F(CheckPass, ANurbsBlockSpansItsControlPointsWithTheLengthOffset) {
  gCurrentTool.shift = 2.0f;
  gNcModal.lengthComp = 1;
  gNcModal.lengthOffset = 60.0;
  gNurbs.pointCount = 3;
  gNurbs.x = {0, 5, 12};
  gNurbs.y = {0, -4, 1};
  gNurbs.z = {1, 3, 2};
  Block(MOTION_NURBS, {12, 1, 2}, 300);
  const NcRunStatistics& s = gNcStats;
  EXPECT_EQ(Point({s.minAll[0], s.minAll[1], s.minAll[2]}), Point({0, -4, 59}));
  EXPECT_EQ(Point({s.maxAll[0], s.maxAll[1], s.maxAll[2]}), Point({12, 1, 61}));
  EXPECT_EQ(s.maxCut[1], 1.0);
  EXPECT_EQ(s.maxCutFeed, 300.0);
}

TEST_F(CheckPass, CheckMinMaxOnlyGathersTheCuttingExtents) {
  gNcModal.dNumber = 5;
  Block(MOTION_LINEAR, {10, 0, 0}, 300);
  FlushPendingMove();
  const double length = gNcStats.moveLength;
  const double time = gNcStats.moveTime;
  gNcReader.checkMode = CHECK_MODE_MIN_MAX;
  BeginCheckStatistics();
  at = {0, 0, 0};
  Block(MOTION_RAPID, {50, 0, 0});
  Block(MOTION_LINEAR, {-3, 4, 0}, 300);
  EXPECT_EQ(gNcStats.moveLength, length);
  EXPECT_EQ(gNcStats.moveTime, time);
  EXPECT_EQ(gNcStats.dUsed[5], 1);
  EXPECT_EQ(gNcStats.maxAll[0], NC_STATS_LOW_START);
  EXPECT_EQ(gNcStats.minCut[0], -3.0);
  EXPECT_EQ(gNcStats.maxCut[0], -3.0);
  EXPECT_EQ(gPendingMove.length, 0.0);
}

TEST_F(CheckPass, ToolUsesTakeTheirOwnTimeAndAnUnusedUseIsTakenOver) {
  gMachine.atcType = ATC_TYPE_WAIT;
  ToolChange(2);  // use 1 has no time yet: it becomes tool 2's
  EXPECT_EQ(gNcStats.useCount, 1);
  EXPECT_EQ(gNcStats.useTool[0], 2);
  EXPECT_EQ(gCurrentToolNo, 2);
  EXPECT_NEAR(gNcStats.g00Time, gMachine.toolChangeTime, 1e-6);

  // Feed moves straight before the change: their time stays with tool 2.
  Block(MOTION_LINEAR, {10, 0, 0}, 600);
  Block(MOTION_LINEAR, {20, 0, 0}, 600);
  ToolChange(3);
  EXPECT_EQ(gNcStats.useCount, 2);
  EXPECT_EQ(gNcStats.useTool[1], 3);
  EXPECT_NEAR(gNcStats.useTime[0], ComputeMoveTime(20, 0, 10, 0, gMachine.acceleration[0]), 1e-12);
  EXPECT_NEAR(gNcStats.useLength[0], 20.0, 1e-12);
  EXPECT_EQ(gNcStats.useTime[1], 0.0);

  // An undefined pot changes nothing, a T word alone only prepares.
  const double before = gNcStats.g00Time;
  ToolChange(9);
  ToolChange(1, -1);
  EXPECT_EQ(gCurrentToolNo, 3);
  EXPECT_EQ(gNextToolNo, 1);
  EXPECT_EQ(gNcStats.g00Time, before);
  EXPECT_EQ(gToolTable.usedFlags[9], 1);  // named by a T word all the same
  EXPECT_EQ(gNcStats.useCount, 2);
}

// A change to a pot the table lacks goes on with the tool in the spindle, so
// the section is timed and reported with it: the first change to each such
// pot is an alarm that says so, and the program is faulty. A T word that only
// prepares the pot is no change.
TEST_F(CheckPass, AChangeToAPotTheTableLacksIsAnAlarmOncePerPot) {
  const int english = gLanguageEnglish;
  gLanguageEnglish = 1;
  ClearReadingWarnings();
  ResetRunLogGlobals();
  gMachine.atcType = ATC_TYPE_WAIT;
  ToolChange(5, -1);
  EXPECT_FALSE(HasReadingWarnings());
  EXPECT_EQ(ProgramFaultFound(), 0);
  gNcReader.lineNo = 4;
  ToolChange(9);
  gNcReader.lineNo = 6;
  ToolChange(9);
  ToolChange(2);
  gNcReader.lineNo = 9;
  ToolChange(12);
  gCurrentToolNo = 0;
  gNcReader.lineNo = 11;
  ToolChange(13);
  EXPECT_EQ(gCurrentToolNo, 0);
  EXPECT_EQ(ProgramFaultFound(), 1);
  const std::vector<std::string> expected = {
      "(4) - T09 is not in the tool table: the section is verified with T01",
      "(9) - T12 is not in the tool table: the section is verified with T02",
      "(11) - T13 is not in the tool table: the section is verified without a tool"};
  EXPECT_EQ(FormatReadingWarnings(NC_WARNED_LINES_KEPT), expected);
  gLanguageEnglish = 0;
  EXPECT_EQ(FormatReadingWarnings(NC_WARNED_LINES_KEPT)[0],
            "(4) - T09は工具テーブルにありません: この区間はT01で検証します");
  gLanguageEnglish = english;
  ResetRunLogGlobals();
}

TEST_F(CheckPass, TheUseCountStopsAtTheLastUseTheSumsHold) {
  gMachine.atcType = ATC_TYPE_DIRECT;
  for (int change = 0; change < 250; ++change) {
    Block(MOTION_RAPID, {change % 2 ? 0.0 : 10.0, 0, 0});
    ToolChange(change % 2 ? 1 : 2, -1);
  }
  EXPECT_EQ(gNcStats.useCount, NC_STATS_MAX_USES);
  Block(MOTION_RAPID, {20, 0, 0});
  EXPECT_GT(gNcStats.useTime[NC_STATS_MAX_USES - 1], 0.0);
}

TEST_F(CheckPass, AWait2ChangeTakesThePreparedToolAndPreparesTheNext) {
  gMachine.atcType = ATC_TYPE_WAIT2;
  gNextToolNo = 2;
  ToolChange(3);
  EXPECT_EQ(gCurrentToolNo, 2);
  EXPECT_EQ(gNextToolNo, 3);
}

TEST_F(CheckPass, DwellsAndCycleBottomsCountTheirTime) {
  gNcModal.dwellBlock = 1;
  gNcModal.cycleP = 1.5;
  gNcBlock.motion = MOTION_RAPID;
  Block(MOTION_RAPID, {0, 0, 0});
  EXPECT_EQ(gNcStats.g00Time, 1.5);
  gNcModal.cycleCode = 82;
  gNcModal.cycleP = 0.25;
  Block(MOTION_LINEAR, {0, 0, -5}, 100);
  EXPECT_EQ(gNcStats.moveTime, 0.25);
  EXPECT_EQ(gNcStats.useTime[0], 1.75);
}

TEST_F(CheckPass, APassReadsTheProgramAndRestoresTheTool) {
  WriteWholeFile(File("part.nc"),
                 "%\nG90 G17\nT2 M06\nG00 X10. Y0 Z5.\nG01 Z-1. F300.\nX30.\nG04 P500\nX30. Y10. F150.\nM30\n%\n");
  gNcFilePath = File("part.nc");
  gController.eorChar = '%';
  gNextToolNo = 3;
  gNcReader.level = 2;
  CheckNcData(nullptr);
  const NcRunStatistics& s = gNcStats;
  EXPECT_EQ(gNcReader.errorCode, 0);
  EXPECT_EQ(gNcReader.level, 0);
  EXPECT_EQ(gCheckPassActive, 0);
  EXPECT_FALSE(gNcReader.mainFile);
  EXPECT_EQ(gCurrentToolNo, 1);  // the pot in the spindle before the pass
  EXPECT_EQ(gNextToolNo, 3);
  EXPECT_EQ(s.useCount, 1);  // the first use had no time: tool 2 takes it over
  EXPECT_EQ(s.useTool[0], 2);
  EXPECT_EQ(gToolTable.usedFlags[2], 1);
  EXPECT_NEAR(s.g00Length, std::sqrt(125.0), 1e-9);
  EXPECT_NEAR(s.moveLength, 36.0, 1e-9);
  EXPECT_NEAR(s.feedLength, 36.0, 1e-9);
  // Down, along X (a corner stop between), the dwell, then along Y.
  EXPECT_NEAR(s.moveTime, LineTime(6, 0, 300, 0, 2) + LineTime(20, 0, 300, 0, 0) + 0.5 + LineTime(10, 0, 150, 0, 1),
              1e-12);
  EXPECT_NEAR(s.g00Time - s.rapidTime, 0.0, 1e-12);
  EXPECT_EQ(Point({s.minCut[0], s.minCut[1], s.minCut[2]}), Point({10, 0, -1}));
  EXPECT_EQ(Point({s.maxCut[0], s.maxCut[1], s.maxCut[2]}), Point({30, 10, -1}));
  EXPECT_EQ(Point({s.maxAll[0], s.maxAll[1], s.maxAll[2]}), Point({30, 10, 5}));
  EXPECT_EQ(s.minFeed, 150.0);
  EXPECT_EQ(s.maxCutFeed, 300.0);
  for (int g : {0, 1, 4, 17, 90}) EXPECT_EQ(s.gUsed[g], 1) << "G" << g;
  for (int mc : {6, 30}) EXPECT_EQ(s.mUsed[mc], 1) << "M" << mc;
  EXPECT_EQ(gNcReader.totalLines, gNcReader.lineNo);
}

// The pass reaches the view's progress through the hooks the view installs as
// it loads: in batch mode the title is the pass's and every byte read counts.
TEST_F(CheckPass, APassFeedsTheProgressOfTheView) {
  const std::string text = "%\nG90 G17\nG00 X10. Y0 Z5.\nG01 Z-1. F300.\nM30\n%\n";
  WriteWholeFile(File("part.nc"), text);
  gNcFilePath = File("part.nc");
  gController.eorChar = '%';
  ResetProgressGlobals();
  gBatchMode = 1;
  gLanguageEnglish = 1;
  gDefineSettings.progressBar = 1;
  CheckNcData(nullptr);
  EXPECT_EQ(gNcReader.errorCode, 0);
  EXPECT_EQ(gProgress.open, 1);
  EXPECT_EQ(gProgress.title, "Check Data");
  EXPECT_EQ(gProgress.counter.load(), static_cast<int>(text.size()));
  gBatchMode = 0;
  ResetProgressGlobals();
}

TEST_F(CheckPass, AProgramWithoutItsStartCodeEndsInError3AndAMissingFileReadsNothing) {
  WriteWholeFile(File("part.nc"), "G00 X10.\nM30\n");
  gNcFilePath = File("part.nc");
  gController.eorChar = '%';
  CheckNcData(nullptr);
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_NO_START_CODE);
  EXPECT_EQ(gNcStats.g00Length, 0.0);

  gNcFilePath = File("missing.nc");  // nothing to read: no blocks, no alarm
  CheckNcData(nullptr);
  EXPECT_EQ(gNcReader.errorCode, 0);
  EXPECT_EQ(gCheckPassActive, 0);
}

TEST_F(CheckPass, TheInterpreterMarksTheCodesItReadsDuringAPass) {
  InterpretNcBlock("G01G54.1X1.M03\n");
  InterpretNcBlock("G00G250M198\n");
  EXPECT_EQ(gNcStats.gUsed[1], 1);
  EXPECT_EQ(gNcStats.gUsed[54], 1);
  EXPECT_EQ(gNcStats.gUsed[0], 1);
  EXPECT_EQ(gNcStats.mUsed[3], 1);
  EXPECT_EQ(gNcStats.mUsed[198], 1);
  gNcReader.checkMode = CHECK_MODE_NONE;  // a run marks nothing
  InterpretNcBlock("G02M05\n");
  EXPECT_EQ(gNcStats.gUsed[2], 0);
  EXPECT_EQ(gNcStats.mUsed[5], 0);
}

}  // namespace

namespace {

// The start character where the controller expects it: a byte-order mark in
// front of it is no part of the first line, and a start character that only
// closes the file is reported as a missing one.
TEST_F(CheckPass, TheStartCodeAfterAByteOrderMarkOrOnlyAtTheEnd) {
  struct Case {
    const char* name;
    const char* text;
    int error;
    double g00Length;
  } cases[] = {
      {"mark before the start", "\xEF\xBB\xBF%\nG00 X10.\nM30\n%\n", NC_ERROR_NONE, 10.0},
      {"start on the last line only", "G00 X10.\nM30\n%\n", NC_ERROR_NO_START_CODE, 0.0},
      {"mark, start on the last line only", "\xEF\xBB\xBFG00 X10.\nM30\n%\n\n", NC_ERROR_NO_START_CODE, 0.0},
      {"lines before the start", "O1000\n%\nG00 X10.\nM30\n%\n", NC_ERROR_NONE, 10.0},
  };
  for (const Case& c : cases) {
    TearDown();  // each case in a fresh folder, the last one's removed
    SetUp();
    WriteWholeFile(File("part.nc"), c.text);
    gNcFilePath = File("part.nc");
    gController.eorChar = '%';
    CheckNcData(nullptr);
    EXPECT_EQ(gNcReader.errorCode, c.error) << c.name;
    EXPECT_EQ(gNcStats.g00Length, c.g00Length) << c.name;
  }
}

}  // namespace
