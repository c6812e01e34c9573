// The edits of the stock grid that do not cut with a tool: Z shift, Z-range cut,
// XY crop, rotation and mirroring, move, thinning and reversal (press).
//
// Their commands take the backup first (SaveStockBackup); with backup layers an
// edit reads the other layer and writes the current one, without them it works
// in place (the rotation and the reversal from a temporary copy). None draws:
// the caller reprojects and repaints.
#pragma once

// Inputs of the Z-cut and crop dialogs.
struct ZCutSettings {
  float cutZ = 0.0f;  // nodes above it are cut
  float minZ = 0.0f;  // nodes below it are raised to it
  int cutPartToBottom = 0;     // "Cut-Part to Bottom": cut nodes drop to the bottom Z
  int bottomPartToMinimum = 0;  // "Bottom-Part to Minimum": nodes at the bottom go to minZ
};

enum MoveMode : int { MOVE_SHIFT = 1, MOVE_POSITION = 2 };

struct MoveSettings {
  int mode = MOVE_SHIFT;
  double shift[3] = {};     // MOVE_SHIFT: added to the stock's place
  double position[3] = {};  // MOVE_POSITION: the new minimum corner
};

enum RotateMirrorMode : int {
  ROTATE_90 = 1,
  ROTATE_180 = 2,
  ROTATE_MINUS_90 = 3,
  MIRROR_X = 4,
  MIRROR_Y = 5,
};

struct ReverseSettings {
  int pending = 0;    // a reversed load waits for the load command
  int direction = 1;  // 1 about X (columns reversed), 2 about Y (rows reversed)
  int keepPenki = 0;
  int keepPenColour = 0;
  int keepCutDirection = 0;
};

extern ZCutSettings gZCut;
extern MoveSettings gMove;
extern int gRotateMirrorMode;
extern ReverseSettings gReverse;

// Every height moved by [Define] OFFSET VALUE; paint and cut line numbers cleared.
// A downward shift re-derives top Z and lowers the bottom under the lowest node.
void ShiftStockZ();
// The same for the nodes carrying the penki mark only; the others keep theirs.
void ShiftPaintedCellsZ();
// gZCut on every node: top Z becomes cutZ, the bottom minZ.
void CutStockZRange();
// Keeps the nodes of the rectangle (machine X and Y) and then applies gZCut
// when it changes anything. A rectangle partly off the grid is taken on the
// grid; one that leaves fewer than two nodes along an axis changes nothing.
void CropStockXY(double xmin, double ymin, double xmax, double ymax);
// Turns or mirrors about Z by gRotateMirrorMode. The node counts stay: after a
// quarter turn the caller exchanges nx and ny and re-derives the maxima. 0,
// with the stock as it was, when the copy it works from cannot be had
// (without backup layers); else 1.
int RotateMirrorStock();
// Where a move by gMove puts the stock: its box, base and the shift of every
// height. The command tests it against the range of the grid's floats before
// anything moves.
struct StockPlace {
  double originX = 0.0, originY = 0.0, maxX = 0.0, maxY = 0.0;
  double bottomZ = 0.0, topZ = 0.0, baseZ = 0.0;
  double heightShift = 0.0;
};
StockPlace PlaceAfterMove();
// Moves the stock by gMove; returns ny - 1.
int MoveStock();
// Keeps every THIN COUNT-th node along both axes (the last one too with the
// ADD edge); returns the new ny - 1. A count below 2 changes nothing.
int ThinStockGrid();
// The press: the relief turned upside down about X (1) or Y (2) and set on the
// bottom, at least 10 above it; the paint bits gReverse keeps. With backup
// layers the other pair is its scratch, so the backup is taken afterwards.
void ReverseStock(int direction);

// The highest node height of the stock; none when it has no node. The first
// node starts the search, so a stock lying wholly below none keeps its own top.
double HighestStockHeight(double none);
// The lowest and the highest node height; false when the stock has no node.
bool StockHeightRange(double* lowest, double* highest);

void ResetStockEditGlobals();
