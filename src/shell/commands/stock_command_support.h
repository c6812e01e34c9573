// What the stock commands share: repaints, cursors, sounds, messages and the
// control point of a new stock.
#pragma once
#include <initializer_list>
#include <string>

#include "platform/window/window_types.h"

// The repaints of the stock view are view/view_repaint.h.
void ShowWaitCursor();
// The panel's Work title cell drawn raised again (the panel click drew it sunken).
void RedrawWorkTitleCell(HWND hwnd);

// PlayStockSound is in stock/stock_messages.h.

// A top-most box of the stock commands, or in unattended work a log line (the
// answer then is No or Cancel where there is a choice). Returns the answer.
int StockBox(HWND hwnd, const std::string& english, const std::string& japanese,
             const std::string& caption, UINT type);

// A stock file that does not exist: the box "The Work data does not exist."
// over its path, or in unattended work the stamped log line, which marks the
// work as failed.
void ReportMissingStock(HWND hwnd, const std::string& path);

// The control point for a new stock by mode (NewControlPoint): the box top at
// the origin, the current point raised to the top, or the given point.
void PlaceNewStockControlPoint(int mode, const double specified[3]);

// The pitch settings follow the stock's pitch: PITCH(WORK) and, with
// PITCH(MOVE) AUTO, the moving pitch.
void AdoptStockPitch(double pitch);

// What a range message names as reaching too far: what the user typed or asked
// for in the command that checks.
enum StockRangeSubject : int {
  RANGE_OF_BOX,        // a new stock's box
  RANGE_OF_OFFSET,     // the offset value
  RANGE_OF_SHIFT,      // a move by a shift
  RANGE_OF_POSITION,   // a move to a position
  RANGE_OF_CUT,        // the XYZ cut's heights and limits
  RANGE_OF_THINNING,   // the thinning's new pitch
};

// The grid holds its heights, and the meshes and the view its points, as
// floats: a corner or height beyond their range (3.4e38 mm) would be infinite,
// and the stock saved a file no reader takes. 1 when every value lies within
// it (a value that is no number does not); else a warning that names the
// subject and 0, before anything changes.
int CheckStockRange(HWND hwnd, StockRangeSubject subject, std::initializer_list<double> values);

// The grid of a new stock from gWorkBox (checked by the caller): pitch, node
// counts, allocation, every height at the top, no paint, no block numbers. The
// caller takes the backup and places the control point. 1, or 0 with the
// message given (a refused pitch, a grid too large).
int BuildStockFromWorkBox(HWND hwnd);
// The layers of a grid just allocated as every stock definition leaves them:
// every height at the top, no paint, no block numbers, no marks, no recorded
// points; the state a plain block.
void FinishNewGrid();
// 1 when the box's maximum exceeds its minimum on each axis; else the reversed
// axis's message (X, then Y, then Z) and 0.
int CheckBoxOrder(const double* box);

// The stock moves away from its file: the basic model no longer lies on its
// lattice, so its path is emptied and its heights freed; with greyItem the
// difference-paint item is greyed.
void DropBasicModel(int greyItem);

// name ends with suffix (capitals), letter case aside.
bool EndsWithNoCase(const std::string& name, const char* suffix);

// A stock dialog (RunStockDialog); in batch mode nobody can answer it: 0.
intptr_t AskStockDialog(HWND hwnd, int id);

// 1 while the command line asked for unattended work.
int UnattendedWork();
