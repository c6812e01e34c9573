// The inside of the run loops shared by the normal and the fast engine: the
// processing of one block, the stepping of lines, arcs and NURBS curves, the
// evaluation of each cut step, and the fast engine's whole-move sweeps.
#pragma once
#include <string>

#include "platform/window/window_types.h"

enum BlockOutcome : int {
  BLOCK_NEXT = 0,     // take the next block
  BLOCK_END_RUN = 1,  // the end sequence follows
};

// The open NC source of the run (the built-in reader's main file); 0 when it
// could not be opened (the NC error is then set).
int OpenRunNcSource(HWND hwnd);
void CloseRunNcSource();

// The tool change the current block asks for, decided as the machine's ATC
// type says (shared by the normal engine and the plug-in simulator): the pot to
// change to, or 0 when nothing changes now (a prepared pot only updates the
// tool display's strip).
int TakeToolChangeRequest(HWND hwnd);
bool PotDefined(int pot);
// The tool display shows the new tool (or the prepared pot), and the main
// window takes the focus back from it.
void RepaintToolDisplay(HWND hwnd, int what);

// Block processing of one delivered block.
int ProcessNcBlock(HWND hwnd);

// A line, rapid or arc cut in n steps of the current block (the tool-tip
// points already tested); NURBS curves by their spans. BLOCK_END_RUN when the
// run must end.
int CutMoveInSteps(HWND hwnd, int n);
int CutNurbsBlock(HWND hwnd);
// The fast engine's cutting decision for a move that is cut.
int CutFastMove(HWND hwnd, double length);

// The normal engine's batch run hands positions to the cutting pool ahead of
// its steps (kernel/cut_ahead.h) while allowed; a step's highlight then
// follows its results when they are drained. Forbidding drains.
void AllowStepsAhead(bool allow);

// The move-end checks of both engines.
int FinishMove();

// The tool tip's height on the stock (the grid's height axis) at a program
// position on that axis.
double TipHeightOnStock(double position);
// The grid holds its heights as floats: a tool tip below their range (or one
// that is no number) would lower nodes to minus infinity, which no stock file
// can hold, and one above it (a tool offset or shift of that size) would pass
// over everything unseen. Such a tip ends the run with NC_ERROR_POSITION_RANGE
// (1 then).
int EndRunOnTipBeyondHeights(double tip);

// The escape key is down, SYNC MODE is off and the main window is in front.
int EscapeKeyPressed(HWND hwnd);
// The escape key ends the running run.
void StopRunByEscape();
// 1 when the main window was asked to close (gMainWindowClosing, or a WM_CLOSE
// waiting in the queue, which is taken); the run then ends at this step.
int MainWindowClosing(HWND hwnd);
// The close ends the running run as the escape key does, without its exit code.
void StopRunForClose();

// The highlight changes by the step rules, with the sound of the change.
void ChangeHighlight(int highlight);

// The redraw of the changed rectangle and the tool after a step (nothing in
// batch mode).
void RedrawAfterStep();
void RedrawToolAtBlockEnd();

// The loop itself (run_controller.cpp) and its helpers.
int RunBlockLoop(HWND hwnd, int continuing);
// The command-line log, the one-run flags and a stale wait mark of a fresh start.
void BeginFreshRun(HWND hwnd);
void RecordRunStart();
void BringMainWindowForward(HWND hwnd);
// The NC cell's mode, number and text become those of the line just read
// (drawn by the caller).
void TakeReadLineIntoNcCell();
// The NC cell of modes 1-2 shows the line just fetched.
void ShowRunLine();
// The continue of a held run up to the loop (the editor, the menus).
void ResumeHeldRun(HWND hwnd);
// Outside batch mode: the whole view anew (TAB, SYNC DISPLAY).
void ShowRunSnapshot(HWND hwnd);
void RedrawWholeView(HWND hwnd);
void SetWaitCursor();
// The path of the requirement file opened by the run ("" when none).
const std::string& RequirementFilePath();
