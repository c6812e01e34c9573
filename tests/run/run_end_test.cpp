// The end of a run: the end code and its priority, where the tool is left,
// and the process exit code of the escape key.
#include <sstream>

#include "run/run_test_support.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "view/info_panel.h"

TEST_F(RunTest, EndCodeTable) {
  struct Case {
    const char* name;
    const char* program;
    int spindleCheck, checkF0, limit;
    double rapidFeedrate;
    int code;
  };
  // Every program plunges from above the stock at (5, 5).
  const Case cases[] = {
      {"plain cut", "G1 Z-1. F100.\n", 0, 0, 0, 1e9, ALARM_NONE},
      {"rapid into the stock", "G0 Z-1.\n", 0, 0, 0, 1e9, ALARM_G00_INTERFERENCE},
      {"feed as fast as rapid", "G1 Z-1. F2000.\n", 0, 0, 0, 1000.0, ALARM_RAPID_FEED},
      {"spindle stopped", "G1 Z-1. F100.\n", 1, 0, 0, 1e9, ALARM_SPINDLE_STOP},
      {"spindle running", "M3 S1000\nG1 Z-1. F100.\n", 1, 0, 0, 1e9, ALARM_NONE},
      {"spindle before rapid feed", "G1 Z-1. F2000.\n", 1, 0, 0, 1000.0, ALARM_SPINDLE_STOP},
      {"overload", "G1 Z-1. F100.\n", 0, 0, 1, 1e9, ALARM_HEAVY_CUT},
      {"zero feed", "G1 Z-1. F0\n", 0, 1, 0, 1e9, ALARM_ZERO_FEED},
  };
  for (const Case& c : cases) {
    MakeStock(21, 21, 0.5, 0.0);
    ResetRunControllerGlobals();
    ResetInterferenceGlobals();
    gDefineSettings.spindleCheck = c.spindleCheck;
    gDefineSettings.rapidFeedrate = c.rapidFeedrate;
    gController.checkF0 = c.checkF0;
    gToolTable.limits[1] = ToolLimitRecord{};
    if (c.limit) gToolTable.limits[1] = ToolLimitRecord{LIMIT_KIND_LIMIT, {0.001f, 0.001f, 0.001f, 0.001f}};
    PutTool(1, TOOL_FLAT, 2.0f);
    Program(std::string("G90 G0 X5. Y5. Z1.\n") + c.program, {5.0, 5.0, 1.0});
    Run(CMD_RUN_REAL_CUT);
    EXPECT_EQ(gRunEndCode, c.code) << c.name;
    EXPECT_EQ(gRunMode, RUN_MODE_IDLE) << c.name;
    EXPECT_EQ(gCutHighlight, CUT_HIGHLIGHT_NONE) << c.name;
  }
}

TEST_F(RunTest, StartPositionIsRestoredAfterAnAlarmAStopOrAnNcError) {
  struct Case {
    const char* name;
    const char* program;
    int escapeAtQuery;
    bool restored;
  };
  const Case cases[] = {
      {"normal end", "G1 X8. F100.\n", 0, false},
      {"alarm", "G0 X8.\n", 0, true},
      {"escape key", "G1 X8. F100.\nG1 X12.\nG1 X16.\n", 4, true},
      {"NC error", "G1 X8. F0\n", 0, true},
  };
  gController.checkF0 = 1;
  for (const Case& c : cases) {
    MakeStock(41, 21, 0.5, 0.0);
    ResetRunControllerGlobals();
    ResetInterferenceGlobals();
    ResetKeyState();
    gSavedControlPoint = {};
    if (c.escapeAtQuery) ScriptKeyDownAtQuery(VK_ESCAPE, c.escapeAtQuery);
    Program(std::string("G90 G1 X2. Y5. Z-1. F100.\n") + c.program, {2.0, 5.0, -1.0});
    Run(CMD_RUN_REAL_CUT);
    EXPECT_EQ(gRunMode, RUN_MODE_IDLE) << c.name;
    if (c.restored) {
      EXPECT_EQ(gControlPoint[0], 2.0) << c.name;
    } else {
      EXPECT_EQ(gControlPoint[0], 8.0) << c.name;
    }
    if (c.escapeAtQuery) {
      EXPECT_GT(gSavedControlPoint[0], 2.0) << c.name;
      EXPECT_LT(gSavedControlPoint[0], 16.0) << c.name;
      EXPECT_EQ(gRunEndCode, 0) << c.name;
    }
  }
}

TEST_F(RunTest, ExitCodeMinusOneOnlyFromTheEscapeKeyWithTheCommandLineFlag) {
  struct Case {
    const char* name;
    int flag;
    int howEnded;  // 0 escape key running, 1 escape key on the held run, 2 ESC cell, 3 alarm
    int exitCode;
  };
  const Case cases[] = {
      {"escape while running", 1, 0, -1}, {"escape without the flag", 0, 0, 0},
      {"escape on a held run", 1, 1, -1}, {"ESC cell on a held run", 1, 2, 0},
      {"alarm", 1, 3, 0},
  };
  for (const Case& c : cases) {
    MakeStock(21, 21, 0.5, 0.0);
    ResetRunControllerGlobals();
    ResetInterferenceGlobals();
    ResetKeyState();
    gExitCode = 0;
    gExitCodeOnStop = c.flag;
    gStopMode = c.howEnded == 1 || c.howEnded == 2 ? STOP_MODE_SINGLE_BLOCK : STOP_MODE_NONSTOP;
    if (c.howEnded == 0) SetKeyDown(VK_ESCAPE, true);
    Program(c.howEnded == 3 ? "G90 G0 X5. Y5. Z-1.\n" : "G90 G1 X5. Y5. Z-1. F100.\nG1 X8.\n", {2.0, 5.0, 1.0});
    Run(CMD_RUN_CUT_AND_SHOW);
    if (c.howEnded == 1 || c.howEnded == 2) {
      ASSERT_EQ(gRunPaused, 1) << c.name;
      EndHeldRun(nullptr, c.howEnded == 1);
    }
    EXPECT_EQ(gRunMode, RUN_MODE_IDLE) << c.name;
    EXPECT_EQ(gExitCode, c.exitCode) << c.name;
  }
}

TEST_F(RunTest, RequirementFileGetsOneLinePerToolAndIsShownAtTheEnd) {
  gDefineSettings.heightCheck = 1;  // OUTPUT
  gLanguageEnglish = 1;
  gOutputDataSettings.lengthDir = dir_ + "/";
  Program("G90 G1 X2. Y5. Z-1. F100.\nG1 X8.\n", {2.0, 5.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  std::ifstream file(dir_ + "/height.txt");
  std::string first, second;
  std::getline(file, first);
  std::getline(file, second);
  EXPECT_EQ(first, gNcFilePath);
  EXPECT_FALSE(second.empty());
  ASSERT_EQ(gShellOpenRequests.size(), 1u);
  EXPECT_EQ(gShellOpenRequests[0], dir_ + "/height.txt");
  EXPECT_FALSE(gRequirementFile);
}

TEST_F(RunTest, MovesTheSettingsTakeOutOfTheCutAndALimitPLog) {
  // IGNORE G00: a rapid into the stock neither cuts nor raises its alarm.
  gDefineSettings.ignoreG00 = 1;
  Program("G90 G0 X5. Y5. Z-1.\nG0 X8.\n", {2.0, 5.0, 1.0});
  Run(CMD_RUN_REAL_CUT);
  EXPECT_EQ(gRunCounters.cutCalls, 0);
  EXPECT_EQ(gRunEndCode, ALARM_NONE);
  EXPECT_FLOAT_EQ(Height(10, 10), 0.0f);
  gDefineSettings.ignoreG00 = 0;

  // A kegaki tool is stepped even far above the stock.
  ResetRunControllerGlobals();
  PutTool(1, TOOL_KEGAKI, 2.0f, 0.2f);
  Program("G90 G1 X1. Y5. Z5. F100.\nG1 X4.\n", {1.0, 5.0, 5.0});
  Run(CMD_RUN_REAL_CUT);
  EXPECT_EQ(gRunCounters.cutCalls, 3);

  // A LIMIT P tool over its limit logs every step and the run goes on.
  ResetRunControllerGlobals();
  PutTool(1, TOOL_FLAT, 2.0f);
  gToolTable.limits[1] = ToolLimitRecord{LIMIT_KIND_LIMIT_P, {0.001f, 0.001f, 0.001f, 0.001f}};
  Program("G90 G1 X1. Y8. Z-1. F100.\nG1 X4.\nG1 X7.\n", {1.0, 8.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  EXPECT_EQ(gRunEndCode, ALARM_NONE);
  EXPECT_EQ(gControlPoint[0], 7.0);
  std::ifstream log("limitp.txt");
  int lines = 0;
  for (std::string line; std::getline(log, line);) {
    ++lines;
    EXPECT_EQ(line.rfind("2:X", 0) == 0 || line.rfind("3:X", 0) == 0, true) << line;
  }
  EXPECT_EQ(lines, 6);
  EXPECT_EQ(gOverloadHit, 0);
}

TEST_F(RunTest, HighlightOfTheLastStepSeenAtAHold) {
  struct Case {
    const char* name;
    double z;
    const char* move;
    int stopLevel;
    int highlight;
  };
  const Case cases[] = {
      {"feed above the stock", 5.0, "G1 X4.\n", 0, CUT_HIGHLIGHT_AIR},
      {"rapid above the stock", 5.0, "G0 X4.\n", 0, CUT_HIGHLIGHT_NONE},
      {"feed into the stock", -1.0, "G1 X4.\n", 0, CUT_HIGHLIGHT_CUTTING},
      {"rapid into the stock, stop level", -1.0, "G0 X4.\n", 1, CUT_HIGHLIGHT_ALARM},
  };
  for (const Case& c : cases) {
    MakeStock(21, 21, 0.5, 0.0);
    ResetRunControllerGlobals();
    ResetInterferenceGlobals();
    gDefineSettings.interferenceLevel = c.stopLevel ? INTERFERENCE_STOP_LEVEL : INTERFERENCE_REPORT_LEVEL;
    gDefineSettings.stopOnCheck = c.stopLevel;
    gStopMode = STOP_MODE_SINGLE_BLOCK;
    // Held before line 1, then before line 2; the move is line 2 and the
    // hold before line 3 shows what its last step gave.
    Program(std::string("G90 G1 X1. Y5. Z") + std::to_string(c.z) + " F100.\n" + c.move + "G1 X9.\n",
            {1.0, 5.0, c.z});
    Run(CMD_RUN_REAL_CUT);
    for (int k = 0; k < 2 && gRunPaused; ++k) {
      ContinueHeldRun(nullptr);
      TakePostedCommands();
    }
    ASSERT_EQ(gRunPaused, 1) << c.name;
    EXPECT_EQ(gCutHighlight, c.highlight) << c.name;
    EndHeldRun(nullptr, 0);
  }
}

TEST_F(RunTest, WhereTheEscapeKeyIsPolled) {
  struct Case {
    UINT id;
    bool stepped;  // the moves cut the stock, or all stay above it
    double endX;   // where the tool is left
  };
  const Case cases[] = {
      {CMD_RUN_SKIP_CUT, false, 8.0},      // moves that are not stepped never poll it in mode 2
      {CMD_RUN_CUT_AND_SHOW, false, 1.0},  // mode 3 polls before every block: stopped, start restored
      {CMD_RUN_SKIP_CUT, true, 1.0},       // polled after the last step of the first move
      {CMD_RUN_REAL_CUT, true, 1.0},
  };
  for (const Case& c : cases) {
    MakeStock(21, 21, 0.5, 0.0);
    ResetRunControllerGlobals();
    ResetKeyState();
    SetKeyDown(VK_ESCAPE, true);
    const double z = c.stepped ? -1.0 : 5.0;
    Program("G90 G1 X2. F100.\nG1 X5.\nG1 X8.\n", {1.0, 5.0, z});
    Run(c.id);
    EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
    EXPECT_EQ(gControlPoint[0], c.endX) << c.id << " stepped " << c.stepped;
  }
}

TEST_F(RunTest, TheEndShowsTheLastLineInTheNcCell) {
  // The end of the file leaves the last line in the reader's buffer, so the
  // cell shows it, with its number, and no text of an emptied buffer; in every
  // mode, also those that show no line while they run, and after a run that
  // left another line in the cell. The line is shown without its end, whether
  // that is LF, CR LF (no CR in the cell) or none.
  gBatchMode = 0;
  for (const char* program : {"G90 G0 X5.\nG0 X8.\nG0 X9.\n", "G90 G0 X5.\r\nG0 X8.\r\nG0 X9.\r\n",
                              "G90 G0 X5.\nG0 X8.\nG0 X9."})
    for (const UINT id : {CMD_RUN_REAL_CUT, CMD_RUN_SKIP_CUT, CMD_RUN_CUT_AND_SHOW, CMD_RUN_TOOL_TIP_PATH,
                          CMD_RUN_COMMAND_POINT_PATH, CMD_FAST_SKIP_CUT, CMD_FAST_CUT_AND_SHOW}) {
      gInfoPanelState.ncCellMode = NC_CELL_FILE;
      gInfoPanelState.shownLineText = "M30";
      gNcReader.shownLineNo = 111;
      Program(program);
      Run(id);
      EXPECT_EQ(gInfoPanelState.ncCellMode, NC_CELL_LINE) << id;
      EXPECT_EQ(gNcReader.shownLineNo, 3) << id;
      EXPECT_EQ(gInfoPanelState.shownLineText, "G0 X9.") << id << " " << program;
    }
}

TEST_F(RunTest, AHoldShowsTheHeldLineInTheNcCellInEveryMode) {
  gBatchMode = 0;
  gStopMode = STOP_MODE_SINGLE_BLOCK;
  for (const UINT id : {CMD_RUN_SKIP_CUT, CMD_RUN_CUT_AND_SHOW, CMD_RUN_TOOL_TIP_PATH, CMD_FAST_CUT_AND_SHOW}) {
    gInfoPanelState.ncCellMode = NC_CELL_FILE;
    gInfoPanelState.shownLineText.clear();
    Program("G90 G0 X5.\r\nG0 X8.\r\nG0 X9.\r\n");
    Run(id);
    ASSERT_EQ(gRunPaused, 1) << id;
    EXPECT_EQ(gInfoPanelState.ncCellMode, NC_CELL_LINE) << id;
    EXPECT_EQ(gNcReader.shownLineNo, 1) << id;
    EXPECT_EQ(gInfoPanelState.shownLineText, "G90 G0 X5.") << id;
    EndHeldRun(nullptr, 0);
  }
}

// A pot the table lacks is an alarm once per pot and the run goes on with
// the tool in the spindle, in every engine: on the desktop the run's alarms
// are listed in one box at its end, in the log they follow the run's record;
// the verification has found the program faulty.
TEST_F(RunTest, APotTheTableLacksIsAnAlarmOfTheRun) {
  const int english = gLanguageEnglish;
  gLanguageEnglish = 1;
  const std::string alarms =
      "(2) - T05 is not in the tool table: the section is verified with T01\n"
      "(4) - T09 is not in the tool table: the section is verified with T01";
  const std::string program = "G90 G0 X5. Y5.\nT5 M06\nG1 Z-1. F100.\nT9 M06\nT5 M06\nX8.\n";
  gBatchMode = 0;
  for (const UINT id : {CMD_RUN_REAL_CUT, CMD_FAST_CUT_AND_SHOW}) {
    SCOPED_TRACE(id);
    ResetMessageBoxes();
    ResetRunLogGlobals();
    Program(program);
    Run(id);
    EXPECT_EQ(gCurrentToolNo, 1);
    EXPECT_DOUBLE_EQ(gControlPoint[0], 8.0);  // the run went on to its end
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Alarm");
    EXPECT_EQ(RecordedMessageBoxes()[0].text, gNcFilePath + "\n\n" + alarms);
    EXPECT_EQ(ProgramFaultFound(), 1);
  }
  const std::string log = RunInTheLog(program);
  EXPECT_NE(log.find(gNcFilePath + "\n" + alarms + "\n"), std::string::npos) << log;
  gRunLogMode = 0;
  gLanguageEnglish = english;
}

// A run that read no move says so: in a box on the desktop, in the run's
// record in the batch log; the lines it read otherwise than written go to the
// record as well. A plain run says nothing.
TEST_F(RunTest, ARunThatReadNoMoveSaysSo) {
  const int english = gLanguageEnglish;
  gLanguageEnglish = 1;
  const std::string noMove =
      "Warning: no move was read from the NC program (NC words are read in upper case only).";
  gBatchMode = 0;
  for (const UINT id : {CMD_RUN_REAL_CUT, CMD_RUN_TOOL_TIP_PATH, CMD_FAST_CUT_AND_SHOW}) {
    SCOPED_TRACE(id);
    ResetMessageBoxes();
    Program("g90 g0 x5. y5.\ng1 z-1. f100.\n");
    Run(id);
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Warning");
    EXPECT_EQ(RecordedMessageBoxes()[0].text, gNcFilePath + "\n\n" + noMove);
    ResetMessageBoxes();
    Program("G90 G0 X5. Y5.\nG1 Z-1. F100.\n");
    Run(id);
    EXPECT_TRUE(RecordedMessageBoxes().empty());
  }
  // The log form: each after the record's path, on a line of its own.
  for (const char* program : {"g90 g0 x5. y5.\ng1 z-1. f100.\n", "G90 G0 X5. Y5.\nG1 X ; back\n"}) {
    const std::string tail =
        program[0] == 'g' ? "\n" + noMove + "\n" : "\n(2) - Warning: X read as X0\n";
    const std::string text = RunInTheLog(program);
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find("：" + gNcFilePath + "\n"), std::string::npos) << text;
  }
  gRunLogMode = 0;
  gLanguageEnglish = english;
}
