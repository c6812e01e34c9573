/*
 * Sends menu commands to the main window and checks what they leave behind: the global records,
 * the greyed and checked menu entries, the recorded message boxes and file dialogs, and the log.
 * An NC test writes a program to the temporary folder, puts its path in gNcFilePath, sets the
 * flags that say how the file arrived, and then calls Command. Commands and tests talk through
 * shared globals, so a flag that one command uses up has to be set again before the next. Answers
 * to boxes and dialogs are scripted before the command that asks for them.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "definitions/color_table.h"
#include "definitions/sounds.h"
#include "dispatch_test_support.h"
#include "nc/check_pass.h"
#include "platform/window/dialog.h"
#include "resources/command_ids.h"
#include "run/run_positions.h"
#include "shell/dialogs/file_dialog_requests.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/menus.h"
#include "shell/outside/shell_open.h"
#include "shell/startup/command_line_requests.h"
#include "view/color_edit.h"
#include "view/gdi_resources.h"
#include "view/view_drag_state.h"
#include "run/program_modes.h"

namespace {

// Cuts between (10, 20, -5) and (30, 50, 2), moves at all between (0, 0, -5)
// and (40, 60, 50); the last move ends at (7, 8, 9).
constexpr const char* kPartProgram =
    "G90 G00 X0 Y0 Z50.\n"
    "X10. Y20. Z2.\n"
    "G01 Z-5. F300.\n"
    "X30. Y50.\n"
    "Z2.\n"
    "G00 X40. Y60. Z50.\n"
    "X7. Y8. Z9.\n"
    "M30\n";

// The check pass reads every program; it leaves the line count behind.
bool NoCheckPassRan() { return gNcReader.totalLines == 0; }

}  // namespace

// Selects twice in one test: first a path with no file behind it, then a path that lacks only its
// extension. The first half also shows that a failed selection uses up the pending flags, so the
// second half has to set gDroppedFilePending again.
TEST_F(DispatchTest, AMissingNcFileIsSearchedForThenReported) {
  // Not there at all: the box, and nothing of the selection happens.
  gNcFilePath = folder + "/none";
  gDroppedFilePending = 1;
  // Set to a value other than 0 so that the 0 expected below proves the failed selection cleared
  // it.
  gCommandLineRun = 3;
  Command(IDM_SELECT_NC);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "NCデータが存在しません");
  EXPECT_EQ(RecordedMessageBoxes()[0].text, folder + "/none");
  EXPECT_EQ(gNcReader.errorCode, 101);
  EXPECT_EQ(gCommandLineRun, 0);
  EXPECT_EQ(gDroppedFilePending, 0);
  EXPECT_EQ(gNcSelected, 0);
  EXPECT_TRUE(Greyed(IDM_RUN_REAL_CUT));

  // Found with ".NC" in any case: selected without a question.
  ResetMessageBoxes();
  Write("part.nc", "G0X0\n");
  // The path is given without its extension while the file on disk is part.nc, so the selection
  // has to complete the name and store the completed path back in gNcFilePath.
  gNcFilePath = folder + "/part";
  gDroppedFilePending = 1;
  gStockGrid.state = STOCK_STATE_BLOCK;  // no question about a fitted stock
  Command(IDM_SELECT_NC);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(gNcFilePath, folder + "/part.nc");
  EXPECT_EQ(gNcSelected, 1);
  for (UINT id : {IDM_VERIFY_REPORT, IDM_EDIT_NC, IDM_RUN_REAL_CUT, IDM_FAST_CUT_AND_SHOW, IDM_RUN_OPTIMISE,
                  IDM_RUN_COMMAND_POINT_PATH})
    EXPECT_FALSE(Greyed(id)) << id;
  // The block state was set by hand with no grid allocated behind it, so it is taken back before
  // the fixture tears down.
  gStockGrid.state = STOCK_STATE_NONE;
}

// The first selection keeps the line numbers stored in the stock, and the second one clears them.
// gNcSelected counts the selections, 1 and then 2, and so tells the two cases apart.
TEST_F(DispatchTest, ALaterSelectionOverAStockClearsItsBlockNumbers) {
  Write("part.nc", "G0X0\n");
  gStockGrid.nx = gStockGrid.ny = 3;
  ASSERT_EQ(AllocStockGrid(1), 1);
  gStockGrid.state = STOCK_STATE_CUT;
  // Cell 4 is the middle one of the 3 by 3 grid; 17 is a marker that differs from the cleared
  // value 0.
  gStockGrid.cutLineNumbers[4] = 17;
  for (int selection = 1; selection <= 2; ++selection) {
    gNcFilePath = folder + "/part.nc";
    gDroppedFilePending = 1;
    Command(IDM_SELECT_NC);
    EXPECT_EQ(gNcSelected, selection);
    EXPECT_EQ(gStockGrid.cutLineNumbers[4], selection == 1 ? 17 : 0);
  }
  // The stock already there has been cut, so neither selection asks about a fitted stock, and
  // without a fit no check pass is needed.
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_TRUE(NoCheckPassRan());
}

// The name "job" has no file in the current folder but matches job.nc in gProgramDirectory. That
// directory string ends in a slash, so a file name can be appended to it directly.
TEST_F(DispatchTest, AProgramInTheProgramFolderIsTakenOnlyAfterAYes) {
  std::ofstream(gProgramDirectory + "job.nc") << "G0X0\n";
  // No has to come before Yes: gNcSelected is not reset between the rounds, so a count left by a
  // Yes would spoil the 0 expected after a No.
  for (int answer : {IDNO, IDYES}) {
    ResetMessageBoxes();
    ScriptMessageBoxAnswers({answer});
    gNcFilePath = "job";
    gDroppedFilePending = 1;
    gStockGrid.state = STOCK_STATE_BLOCK;
    Command(IDM_SELECT_NC);
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].caption, "プログラム側ディレクトリのものでもよいですか？");
    EXPECT_EQ(gNcSelected, answer == IDYES ? 1 : 0);
    if (answer == IDYES) {
      EXPECT_EQ(gNcFilePath, gProgramDirectory + "job.nc");
    }
  }
  gStockGrid.state = STOCK_STATE_NONE;
}

TEST_F(DispatchTest, TheLoggingCommandLineFormsLogAMissingFileAndEnd) {
  gLanguageEnglish = 1;
  // A report request, and a run request, which the missing file clears.
  for (int* request : {&gCommandLineReport, &gCommandLineRun}) {
    // The flag for a file named on the command line goes with one request at a time; together they
    // turn the message box of the missing file into a log line and close the window.
    gCommandLineNcFile = 1;
    *request = request == &gCommandLineRun ? 6 : 5;
    gDispatchTestDestroyed = 0;
    gNcFilePath = folder + "/none.nc";
    // The old log is removed so that the text found below was written in this round and not left
    // by the one before.
    std::remove((folder + "/veskal.log").c_str());
    Command(IDM_SELECT_NC);
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    EXPECT_NE(ReadLog().find(folder + "/none.nc - The NC data does not exist.\n"), std::string::npos) << ReadLog();
    EXPECT_EQ(gDispatchTestDestroyed, 1);
    *request = 0;
  }
}

// The cuts span X 10 to 30 and Y 20 to 50. With margins of 1 and 2 the stock runs from 9 to 31 and
// from 18 to 52, and the margin of 0.5 raises the top from 2 to 2.5.
TEST_F(DispatchTest, ASelectedProgramGetsAStockFittedToItsCuts) {
  Write("part.nc", kPartProgram);
  gNcFilePath = folder + "/part.nc";
  gDroppedFilePending = 1;
  // A marker for the tool position: the check pass that finds the extent of the cuts ends at
  // another point, so finding these values again shows that the command put them back.
  gControlPoint = {1.0, 2.0, 3.0};
  gDefineSettings.workMargin[0] = 1.0f;
  gDefineSettings.workMargin[1] = 2.0f;
  gDefineSettings.workMargin[2] = 0.5f;
  gDefineSettings.newStockPitch = 0.5;  // PITCH(WORK)
  Command(IDM_SELECT_NC_FIT_STOCK);

  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_NONE);
  EXPECT_EQ(gCheckPassActive, 0);
  EXPECT_EQ(gControlPoint, (std::array<double, 3>{1.0, 2.0, 3.0}));
  const StockGrid& g = gStockGrid;
  // An ASSERT, because heights[0] is read further down and needs an allocated grid.
  ASSERT_EQ(g.state, STOCK_STATE_BLOCK);
  // From 9 to 31 there are 44 steps of 0.5, and a grid has one more point than steps, hence 45.
  EXPECT_EQ(g.nx, 45);  // (32 - 9) / 0.5 + 1
  EXPECT_EQ(g.ny, 69);  // (52 - 18) / 0.5 + 1
  EXPECT_DOUBLE_EQ(g.originX, 9.0);
  EXPECT_DOUBLE_EQ(g.originY, 18.0);
  EXPECT_DOUBLE_EQ(g.maxX, 31.0);
  // The lowest cut is at -5, so the block reaches 10 below it.
  EXPECT_DOUBLE_EQ(g.bottomZ, -15.0);
  EXPECT_DOUBLE_EQ(g.topZ, 2.5);
  EXPECT_FLOAT_EQ(g.heights[0], 2.5f);
  EXPECT_FALSE(Greyed(IDM_SAVE_STOCK));
  EXPECT_FALSE(Greyed(IDM_PRINT));
  EXPECT_EQ(gNcSelected, 1);
}

// With no cut to measure, the stock takes its extent in X and Y from the rapid moves. At a pitch
// of 1, the span of 40 gives 41 points and the span of 60 gives 61.
TEST_F(DispatchTest, AProgramWithoutCutsGetsAStockBelowItsMoves) {
  // Rapid moves only, between (0, 0, 5) and (40, 60, 50).
  Write("air.nc", "G90 G00 X20. Y30. Z20.\nX0 Y0 Z5.\nX40. Y60. Z50.\nM30\n");
  gNcFilePath = folder + "/air.nc";
  gDroppedFilePending = 1;
  gStockGrid.pitch = 1.0;
  Command(IDM_SELECT_NC_FIT_STOCK);
  const StockGrid& g = gStockGrid;
  ASSERT_EQ(g.state, STOCK_STATE_BLOCK);
  EXPECT_EQ(g.nx, 41);
  EXPECT_EQ(g.ny, 61);
  EXPECT_DOUBLE_EQ(g.topZ, 45.0);
  EXPECT_DOUBLE_EQ(g.bottomZ, 25.0);
}

TEST_F(DispatchTest, AFittedStockThatCannotBeAllocatedLeavesNoStockAndGreyMenus) {
  Write("part.nc", kPartProgram);
  gNcFilePath = folder + "/part.nc";
  gDroppedFilePending = 1;
  gStockGrid.pitch = 1.0;
  // A stock was there, with its menus enabled.
  gStockGrid.nx = gStockGrid.ny = 4;
  // A real grid and enabled menus come first, so that the missing stock and grey entries at the
  // end are changes made by the failed command and not the starting state.
  ASSERT_EQ(AllocStockGrid(1), 1);
  gStockGrid.state = STOCK_STATE_BLOCK;
  EnableStockMenus(gMainMenu);
  ASSERT_FALSE(Greyed(IDM_SAVE_STOCK));

  // The first grid allocation from here on fails. The setting goes back to 0 right after the
  // command, so the failure stays confined to it.
  SetStockGridAllocFailureAt(1);
  ScriptMessageBoxAnswers({IDYES});
  Command(IDM_SELECT_NC_FIT_STOCK);
  SetStockGridAllocFailureAt(0);
  // The first box is the question about a fitted stock, answered with the scripted Yes; the second
  // reports the failed allocation.
  ASSERT_EQ(RecordedMessageBoxes().size(), 2u);
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "VESKAL2000");
  EXPECT_EQ(RecordedMessageBoxes()[1].text, "Memory over! Try again!");
  EXPECT_EQ(RecordedMessageBoxes()[1].caption, "Work Size");
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_NONE);
  for (UINT id : {IDM_SAVE_STOCK, IDM_OFFSET_STOCK, IDM_PRINT, IDM_SAVE_IMAGE}) EXPECT_TRUE(Greyed(id)) << id;

  // Its commands do nothing without a stock, whatever the menu says.
  EnableMenuItem(gMainMenu, IDM_OFFSET_STOCK, MF_BYCOMMAND | MF_ENABLED);
  // The entry was enabled by hand just above, so it is the command itself, not the grey menu, that
  // has to notice that there is no stock.
  Command(IDM_OFFSET_STOCK);
  Command(IDM_LOAD_STOCK);
  // The offset never reached its dialog; the load asked for its file.
  for (const DialogEvent& e : RecordedDialogEvents()) {
    EXPECT_NE(e.resourceId, 201);
  }
  ASSERT_EQ(RecordedFileDialogs().size(), 1u);
  EXPECT_EQ(SplitFilterList(RecordedFileDialogs()[0].request.filter).size(), 3u);
}

// No answer is scripted here: in batch mode the question is written to the log and counts as No.
// The program is still selected, but no stock is fitted and so no check pass runs.
TEST_F(DispatchTest, QuestionsInBatchModeGoToTheLogAndAnswerNo) {
  Write("part.nc", kPartProgram);
  gNcFilePath = folder + "/part.nc";
  gDroppedFilePending = 1;
  gBatchMode = 1;
  gLanguageEnglish = 1;
  Command(IDM_SELECT_NC);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  const std::string log = ReadLog();
  EXPECT_NE(log.find("Is the most suitable work set?"), std::string::npos);
  EXPECT_NE(log.find("Please Load Work."), std::string::npos);
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_NONE);
  EXPECT_TRUE(NoCheckPassRan());
  EXPECT_EQ(gNcSelected, 1);
}

TEST_F(DispatchTest, TheReportCommandWritesTheReportAndPutsThePositionsBack) {
  gLanguageEnglish = 1;
  gOutputDataSettings.verifyDir = folder;
  gNcFilePath = Write("part.nc", kPartProgram);
  gControlPoint = {1.0, 2.0, 3.0};
  // Like the control point, a marker that the pass has to leave as it found it.
  gWorkOrigin[0] = 5.0;
  Command(IDM_VERIFY_REPORT, 1);
  EXPECT_EQ(gControlPoint, (std::array<double, 3>{1.0, 2.0, 3.0}));
  EXPECT_DOUBLE_EQ(gWorkOrigin[0], 5.0);
  EXPECT_EQ(gCheckPassActive, 0);
  EXPECT_TRUE(gShellOpenRequests.empty());  // asked not to open it
  std::ifstream in(folder + "/verify.txt");
  std::stringstream report;
  report << in.rdbuf();
  // The pass starts on the default work origin (no offsets here), not on the
  // one left behind; the feed path is 7 down, 36.06 across and 7 up.
  const std::string text = report.str();
  EXPECT_NE(text.find("Length of Feed Path:     50\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Maximum X:   40.000 ,Y:   60.000 ,Z:   50.000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Minimum X:    0.000 ,Y:    0.000 ,Z:   -5.000\n"), std::string::npos) << text;

  // An NC error: the alarm instead of the report, the pass flag cleared all the same.
  std::filesystem::remove(folder + "/verify.txt");
  // With this switch on, a cutting move without a feed is an error; nofeed.nc has a G01 and no F
  // word.
  gController.checkF0 = 1;
  gNcFilePath = Write("nofeed.nc", "G90 G01 X10.\nM30\n");
  Command(IDM_VERIFY_REPORT, 0);
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_ZERO_FEED);
  EXPECT_FALSE(std::filesystem::exists(folder + "/verify.txt"));
  EXPECT_EQ(gCheckPassActive, 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
}

// The desktop's check passes name the lines read otherwise than written in
// one box, and a program that read no move says so; a plain one says nothing.
TEST_F(DispatchTest, TheCheckPassNamesLinesReadOtherwiseThanWrittenInOneBox) {
  gLanguageEnglish = 1;
  gOutputDataSettings.verifyDir = folder;
  struct Case {
    const char* name;
    const char* program;
    UINT command;
    std::vector<std::string> lines;  // in the box's text, after the path; none: no box
    bool stock;                      // a stock stands afterwards
  };
  const std::string noMove =
      "Warning: no move was read from the NC program (NC words are read in upper case only).";
  // The number in brackets is the line of the program counted from 1: in the first case the faulty
  // words stand on the second line, hence (2).
  const Case cases[] = {
      {"semicolon", "G90 G00 X0 Y0 Z5.\nG01 X20. ; to the XY corner F300.\nX30. Y50.\nX40.\nM30\n",
       IDM_VERIFY_REPORT,
       {"(2) - Warning: X read as X0; F300. read after ;"}, false},
      {"fitted stock", "G90 G00 X0 Y0 Z5.\nG01 Z-1. F300.\nX F50. ; F100.\nX30. Y50.\nM30\n",
       IDM_SELECT_NC_FIT_STOCK,
       {"(3) - Warning: X read as X0; F100. read after ;"}, true},
      {"lower case", "g90 g00 x0 y0 z5.\ng01 x30. y50. f300.\nm30\n", IDM_VERIFY_REPORT, {noMove}, false},
      // Nothing to fit a stock to: no stock far off, only the message.
      {"fitted stock of no move", "g90 g00 x0 y0 z5.\ng01 x30. y50. f300.\nm30\n", IDM_SELECT_NC_FIT_STOCK,
       {noMove}, false},
      {"plain", kPartProgram, IDM_VERIFY_REPORT, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMessageBoxes();
    // Clears the stock of the case before, so that the stock flag is judged for this program
    // alone.
    ResetStockGridGlobals();
    gNcFilePath = Write("part.nc", c.program);
    // The fitting command selects a file first and needs the flag to take gNcFilePath as it is;
    // the report command works on that path without it.
    if (c.command == IDM_SELECT_NC_FIT_STOCK) gDroppedFilePending = 1;
    Command(c.command, c.command == IDM_VERIFY_REPORT ? 1 : 0);  // the report not opened
    EXPECT_EQ(gStockGrid.state != STOCK_STATE_NONE, c.stock);
    if (c.lines.empty()) {
      EXPECT_TRUE(RecordedMessageBoxes().empty());
      continue;
    }
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    const RecordedMessageBox& box = RecordedMessageBoxes()[0];
    EXPECT_EQ(box.caption, "Warning");
    std::string text = gNcFilePath + "\n";
    // The text ends in a line break before the loop and each entry starts with another, which
    // leaves an empty line between the path and the first warning.
    for (const std::string& line : c.lines) text += "\n" + line;
    EXPECT_EQ(box.text, text);
    EXPECT_TRUE(box.type & MB_TOPMOST);
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/veskal.log"));
}

TEST_F(DispatchTest, SettingCommandsChangeTheSettingTheMarksAndTheCaption) {
  gMachine.name = "MC";
  Command(IDM_ARBOR_CHECK_HOLD);
  EXPECT_EQ(gDefineSettings.arborLevel, 4);
  EXPECT_TRUE(Checked(IDM_ARBOR_CHECK_HOLD));
  EXPECT_EQ(gHoldCheckActive, 1);
  EXPECT_NE(GetWindowText(window).find("-YSN"), std::string::npos);

  Command(IDM_STOP_M01);
  EXPECT_EQ(gStopMode, STOP_MODE_M01);
  EXPECT_TRUE(Checked(IDM_STOP_M01));

  // A value other than the rotate mode, so that the mode expected below must have been set by the
  // command.
  gMouseMode = 5;
  Command(IDM_DATA_LEVEL_2);
  EXPECT_EQ(gGridLayerSwitches.keepBackup, 1);
  EXPECT_EQ(gGridLayerSwitches.keepCutLineNumbers, 0);
  EXPECT_EQ(gMouseMode, MOUSE_MODE_ROTATE);
  EXPECT_TRUE(Checked(IDM_DATA_LEVEL_2));

  // The start value is read and not assumed, so the toggle is checked in whichever direction it
  // goes.
  const int sound = gDefineSettings.sound;
  Command(IDM_SOUND);
  EXPECT_EQ(gDefineSettings.sound, sound ? 0 : 1);
  EXPECT_EQ(Checked(IDM_SOUND), sound == 0);

  Command(IDM_SAVE_LEVEL_2);
  EXPECT_EQ(gDmfDataSettings.saveLevel, 2);
  EXPECT_TRUE(Checked(IDM_SAVE_LEVEL_2));
}

// The colour modes share the bands of pens 1 to 3: each switch builds them from
// the colours of the mode it switches to (shaded from 40 % to white), and back.
TEST_F(DispatchTest, TheColourModeCommandsShadeTheSharedBandsInTheColoursOfTheMode) {
  ResetColorTableGlobals();
  // The brushes must exist before the mode commands run, since the loop reads through the
  // gShadeBrushes pointers.
  CreateGdiResources(nullptr);
  struct Step {
    UINT command;
    int colors[3];
  };
  // The switch back to the pen colours is the second step: it shows that the bands are built again
  // and do not keep the direction colours.
  for (const Step& step : {Step{IDM_COLOR_MODE_DIRECTION, {COLOR_UP_CUT, COLOR_DOWN_CUT, COLOR_VERTICAL_CUT}},
                           Step{IDM_COLOR_MODE_PEN, {COLOR_PEN1, COLOR_PEN2, COLOR_PEN3}}}) {
    Command(step.command);
    for (int k = 0; k < 3; ++k) {
      // A band takes 50 brushes. The plain colour sits at offset 25 and the start of the ramp at
      // offset 0, so k = 2 checks SHADE_BAND_PEN1 + 125 and + 100.
      const int band = SHADE_BAND_PEN1 + 50 * k;
      const COLORREF color = static_cast<COLORREF>(gColors[step.colors[k]]);
      EXPECT_EQ(gShadeBrushes[band + 25]->color, color) << step.command << " band " << band;
      EXPECT_EQ(gShadeBrushes[band]->color, ShadeRampColor(color, 0)) << step.command << " band " << band;
    }
  }
  // The fixture does not delete these. The checks above are EXPECTs, so a failed one still reaches
  // this line.
  DeleteGdiResources();
}

TEST_F(DispatchTest, DefinitionFilesAreReadOnlyWhenChosenOrDropped) {
  const std::string fixture = std::string(VESKAL_FIXTURES_DIR) + "/definitions/full.mtl";
  gDefinitionFiles[DEF_FILE_MTL].path = "/old.mtl";
  // Sound is on, so the silence after the cancelled dialog comes from the cancel and not from the
  // setting.
  gDefineSettings.sound = 1;
  // A result of 0 with an empty path stands for a cancelled dialog: path, machine and caption
  // source must stay as they were.
  ScriptFileDialogs({{0, "", 0}});
  Command(IDM_SELECT_MACHINE);
  ASSERT_EQ(RecordedFileDialogs().size(), 1u);
  EXPECT_EQ(SplitFilterList(RecordedFileDialogs()[0].request.filter)[0].second, "*.MTL");
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_MTL].path, "/old.mtl");
  EXPECT_TRUE(gMachine.name.empty());
  EXPECT_TRUE(gPlayedSounds.empty());

  ScriptFileDialogs({{1, fixture, 0}});
  Command(IDM_SELECT_MACHINE);
  EXPECT_EQ(gMachine.name, "TEST MILL 5AX");
  // rfind with start position 0 can match only at the beginning, so this tests that the caption
  // starts with the machine name.
  EXPECT_EQ(GetWindowText(window).rfind("TEST MILL 5AX - ", 0), 0u);
  EXPECT_EQ(gPlayedSounds, std::vector<int>{SOUND_WORK_SET});

  // A dropped file is read as it is, without the dialog.
  gMachine.name.clear();
  // The path is still the one chosen above, while the name has been cleared; its return proves
  // that the file was read a second time.
  gDroppedFilePending = 1;
  Command(IDM_SELECT_MACHINE);
  EXPECT_EQ(RecordedFileDialogs().size(), 2u);  // no dialog for a dropped file
  EXPECT_EQ(gMachine.name, "TEST MILL 5AX");
  EXPECT_EQ(gDroppedFilePending, 0);
}
