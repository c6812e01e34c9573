/*
 * Checks how interference events stop a run and reach the two log files. Each test puts check
 * levels, cutting results and the current NC line into globals, then calls CheckInterferenceStop,
 * which flags the events and returns 0 to stop or 1 to go on. The log calls come after it, since
 * they write the flags it raised. The pending stop shows in stopState: 0 for none, 1 once an event
 * is flagged, 2 once it is logged, and back to 0 with the next NC line or a reset.
 */
#include <cstring>
#include <vector>

#include "alarm_test_support.h"
#include "nc/block_interpreter.h"
#include "run/program_modes.h"

namespace {

class InterferenceChecks : public NcOutputTest {
 protected:
  void SetUp() override {
    NcOutputTest::SetUp();
    gDefineSettings.sound = 0;
    // The threshold for the feed cases below: a feed of 5000 counts as a rapid and is flagged,
    // 4999 is not.
    gDefineSettings.rapidFeedrate = 5000.0;
  }
  // Derives stopOnCheck from the levels by hand, so tests must set levels through here to keep the
  // two in step. The stopping level differs by check: 2 for interference and spindle, 3 for height
  // and chip width, 4 for arbor. Levels {1, 3, 2, 2, 1} therefore stop nothing.
  static void SetLevels(int interference, int arbor, int height, int chip, int spindle) {
    DefineSettings& d = gDefineSettings;
    d.interferenceLevel = interference;
    d.arborLevel = arbor;
    d.heightCheck = height;
    d.chipWidthCheck = chip;
    d.spindleCheck = spindle;
    d.stopOnCheck = interference == 2 || arbor == 4 || height == 3 || chip == 3 || spindle == 2;
  }
  // The logs copy the text as it stands, so it must bring its own line feed.
  static void SetLine(int lineNo, const char* text) {
    gNcReader.lineNo = lineNo;
    std::strcpy(gNcReader.lineText, text);
  }
};

struct StopCase {
  const char* what;
  int levels[5];  // INTERFERENCE, ARBOR, HEIGHT, CHIP-W, SPINDLE
  int motion;
  double feed;
  int taper, arbor, attachment, length, chip, removed, spindle;
  // 0 stops the run, 1 lets it go on.
  int expected;
  // In ascending order of flag index, because the test collects the raised flags that way.
  std::vector<int> flags;
};

// The cases also fix the priorities. A taper hit hides attachment and arbor hits, and an
// attachment hit hides the arbor. An event at report level turns the answer back to "go on": with
// height at 2, an over-length hit lets even a stop-level rapid pass, though the rapid stays
// flagged.
TEST_F(InterferenceChecks, TheStopDecisionFollowsTheLevels) {
  const std::vector<StopCase> cases = {
      {"no check at a stop level", {1, 3, 2, 2, 1}, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, {}},
      {"rapid through material", {2, 3, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, {EVENT_RAPID}},
      {"feed at the rapid rate", {2, 3, 0, 0, 0}, 1, 5000, 0, 0, 0, 0, 0, 1, 1, 0, {EVENT_TOO_FAST}},
      {"slower feed: no event", {2, 3, 0, 0, 0}, 1, 4999, 0, 0, 0, 0, 0, 1, 1, 1, {}},
      {"the report level wins", {2, 3, 2, 0, 0}, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, {EVENT_RAPID}},
      {"taper before arbor", {0, 4, 0, 0, 0}, 1, 100, 1, 1, 1, 0, 0, 1, 1, 0, {EVENT_TAPER}},
      {"attachment before arbor", {0, 4, 0, 0, 0}, 1, 100, 0, 1, 1, 0, 0, 1, 1, 0, {EVENT_ATTACHMENT}},
      {"arbor alone", {0, 4, 0, 0, 0}, 1, 100, 0, 1, 0, 0, 0, 1, 1, 0, {EVENT_ARBOR}},
      {"length and chip", {0, 0, 3, 3, 0}, 1, 100, 0, 0, 0, 1, 1, 1, 1, 0, {EVENT_OVER_LENGTH, EVENT_OVER_CHIP}},
      {"spindle stopped", {0, 0, 0, 0, 2}, 1, 100, 0, 0, 0, 0, 0, 1, 0, 0, {EVENT_SPINDLE_STOP}},
      {"spindle stopped, nothing removed", {0, 0, 0, 0, 2}, 1, 100, 0, 0, 0, 0, 0, 0, 0, 1, {}},
      {"spindle at report level", {0, 4, 0, 0, 1}, 1, 100, 1, 0, 0, 0, 0, 1, 0, 1, {EVENT_TAPER}},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetInterferenceGlobals();
    SetLevels(c.levels[0], c.levels[1], c.levels[2], c.levels[3], c.levels[4]);
    gNcBlock.motion = c.motion;
    gNcBlock.feed = c.feed;
    gCutResult.taperHit = c.taper;
    gCutResult.arborHit = c.arbor;
    gCutResult.attachmentHit = c.attachment;
    gCutResult.lengthHit = c.length;
    gCutResult.chipHit = c.chip;
    gCutResult.materialRemoved = c.removed;
    gNcModal.spindle = c.spindle;
    EXPECT_EQ(CheckInterferenceStop(), c.expected);
    std::vector<int> flags;
    for (int i = 0; i < EVENT_FLAG_COUNT; ++i)
      if (gInterferenceEvents.flags[i]) flags.push_back(i);
    EXPECT_EQ(flags, c.flags);
    // A raised flag sets the state even where the answer is to go on.
    EXPECT_EQ(gInterferenceEvents.stopState, c.flags.empty() ? 0 : 1);
  }
}

// Events of one step are joined with " + " on a line above the NC line. The spindle is running
// here, so its stop level adds nothing.
TEST_F(InterferenceChecks, TheFirstLogFormNamesTheFlagsAndTheLine) {
  SetLevels(2, 4, 3, 0, 2);
  gSaveSettings.viewT = 1;
  gDefineSettings.sound = 1;
  gStepCutState = STEP_CUT_EVENT;
  gNcBlock.motion = MOTION_RAPID;
  gCutResult.lengthHit = 1;
  gCutResult.taperHit = 1;
  gCutResult.materialRemoved = 1;
  gNcModal.spindle = 1;
  SetLine(17, "G00Z-5.\n");
  ASSERT_EQ(CheckInterferenceStop(), 0);
  OpenInterference2Log();  // no interference2.txt: the first form
  EXPECT_EQ(gInterferenceEvents.secondLogMode, 0);
  LogInterferenceEvent();
  EXPECT_EQ(gInterferenceEvents.stopState, 2);
  EXPECT_EQ(gStepCutState, STEP_CUT_NONE);
  EXPECT_EQ(gToolDialogRepaint, TOOL_REPAINT_FIGURE_DATA_STRIP);
  EXPECT_EQ(gPlayedSystemSounds, std::vector<std::string>{"SystemHand"});
  // Logging clears the flags; otherwise the second event would repeat the first one's names.
  for (uint8_t flag : gInterferenceEvents.flags) EXPECT_EQ(flag, 0);

  // A second event inside sub-program O100 (level 1, its line 4).
  gCutResult = CutResult();
  gNcBlock.motion = MOTION_LINEAR;
  gNcBlock.feed = 9000.0;
  // Inside a sub-program the log gives its name and its own line, "O100:4:", instead of the main
  // line number 17. The name of level 1 sits at index 0, its line at index 1.
  gNcReader.level = 1;
  std::strcpy(gNcReader.levelName[0], "O100");
  gNcReader.levelLine[1] = 4;
  std::strcpy(gNcReader.lineText, "G01X10.F9000\n");
  ASSERT_EQ(CheckInterferenceStop(), 0);
  LogInterferenceEvent();
  CloseInterferenceLogs();
  EXPECT_EQ(ReadWholeFile(File("interference.txt")),
            "<<< INTERFERENCE INFORMATION >>>\n--------------"
            "\nRAPID(G00) + OVER LENGTH + TAPER\n17:G00Z-5.\n"
            "\nTOO FAST\nO100:4:G01X10.F9000\n");
  EXPECT_EQ(gShellOpenRequests, std::vector<std::string>{"interference.txt"});
}

TEST_F(InterferenceChecks, TheSecondLogFormWritesEachLineOnceAndJoinsTheKinds) {
  // The mere presence of this file selects the second form; its old content is replaced.
  WriteWholeFile(File("interference2.txt"), "from an earlier run\n");
  SetLevels(2, 4, 0, 0, 2);
  gNcBlock.motion = MOTION_RAPID;
  gCutResult.materialRemoved = 1;
  gNcModal.spindle = 1;
  SetLine(5, "G00Z-1.\n");
  // Two steps on the same NC line: the line is written once and each step adds its own
  // "RAPID(G00):". The repeated open must leave the log as it is, or the first entry would be
  // lost.
  for (int step = 0; step < 2; ++step) {
    ASSERT_EQ(CheckInterferenceStop(), 0);
    OpenInterference2Log();
    ASSERT_EQ(gInterferenceEvents.secondLogMode, 1);
    // Comes before LogInterferenceEvent, which leaves the flags cleared.
    LogInterference2Event();
    LogInterferenceEvent();
  }
  // Taper and spindle in one step of the next line.
  gNcBlock.motion = MOTION_LINEAR;
  gNcBlock.feed = 100.0;
  gNcModal.spindle = 0;
  gCutResult.taperHit = 1;
  // Set as well, yet only TAPER is logged, since the taper hides the arbor.
  gCutResult.arborHit = 1;
  SetLine(6, "G01X3.\n");
  ASSERT_EQ(CheckInterferenceStop(), 0);
  LogInterference2Event();
  LogInterferenceEvent();
  // Keeps the closing from asking the shell to show the log.
  gSuppressLogOpen = 1;
  CloseInterferenceLogs();
  EXPECT_EQ(ReadWholeFile(File("interference2.txt")),
            "<<< INTERFERENCE2 INFORMATION >>>\n--------------"
            "\n5:G00Z-1.\nRAPID(G00):RAPID(G00):"
            "\n6:G01X3.\nTAPER+SPINDLE:");
  EXPECT_FALSE(std::filesystem::exists(File("interference.txt")));
  EXPECT_TRUE(gShellOpenRequests.empty());
}

TEST_F(InterferenceChecks, NoLogIsOpenedWithoutAStopLevelEventOrShownInBatchMode) {
  WriteWholeFile(File("interference2.txt"), "kept\n");
  // Both checks are on, but below their stopping levels, so the existing interference2.txt must
  // stay untouched.
  SetLevels(1, 3, 0, 0, 0);
  gNcBlock.motion = MOTION_RAPID;
  OpenInterference2Log();
  EXPECT_FALSE(gInterferenceEvents.logFile);
  EXPECT_EQ(ReadWholeFile(File("interference2.txt")), "kept\n");

  SetLevels(2, 3, 0, 0, 0);
  gBatchMode = 1;
  SetLine(1, "G00Z0\n");
  CheckInterferenceStop();
  LogInterferenceEvent();
  CloseInterferenceLogs();
  EXPECT_TRUE(gShellOpenRequests.empty());
  EXPECT_EQ(gInterferenceEvents.stopState, 2);  // left for the next reset
  ResetInterferenceForRun();
  EXPECT_EQ(gInterferenceEvents.stopState, 0);
}

TEST_F(InterferenceChecks, EveryLineAndEveryRunStartWithoutAPendingStop) {
  SetLevels(2, 3, 0, 0, 0);
  gNcBlock.motion = MOTION_RAPID;
  SetLine(1, "G00Z0\n");
  CheckInterferenceStop();
  LogInterferenceEvent();
  ASSERT_TRUE(gInterferenceEvents.logFile);
  // Set by hand so that the clearing by the next interpreted line can be seen.
  gController.radiusOffsetAlarmSeen = 1;
  InterpretNcBlock("G01X1.\n");
  EXPECT_EQ(gInterferenceEvents.stopState, 0);
  EXPECT_EQ(gController.radiusOffsetAlarmSeen, 0);

  CheckInterferenceStop();
  gController.radiusOffsetAlarmSeen = 1;
  gAlarmLogFile = OpenFileStream(File("alarm.txt"), "w");
  // A reset for a new run has to close both logs as well as clear the pending stop and the alarm
  // mark.
  ResetInterpreterState();
  EXPECT_FALSE(gInterferenceEvents.logFile);
  EXPECT_FALSE(gAlarmLogFile);
  EXPECT_EQ(gInterferenceEvents.stopState, 0);
  EXPECT_EQ(gController.radiusOffsetAlarmSeen, 0);
  EXPECT_TRUE(gShellOpenRequests.empty());  // a log left over is closed, not shown
}

}  // namespace
