// Offsetting the stock surface, or any height grid on the stock lattice, along
// the normals (balls of the offset radius) or horizontally (a disc), optionally
// on the offset worker threads ([Define] threadno). Their handles live in the
// cutting pool's handle array; the two pools never run at the same time.
#pragma once
#include <atomic>

enum OffsetDirection : int {
  OFFSET_NORMAL = 1,
  OFFSET_Z_AXIS = 2,
  OFFSET_HORIZON = 3,
};

struct OffsetMode {
  int direction = OFFSET_NORMAL;
  int onlyPaintPart = 0;      // "Only Paint Part"
  int obscureOnBoundary = 0;  // "Obscure on Boundary"
};

extern OffsetMode gOffsetMode;

// One worker's share of an offset run: rows fromRow..toRow-1. isThread 0 runs
// on the calling thread, which then reports progress and watches Esc itself.
struct OffsetSlice {
  int fromRow = 0;
  int toRow = 0;
  int isThread = 0;
  std::atomic<int> exitCode{0};  // 259 while the worker runs, 1 when it ended
};

constexpr int OFFSET_WORKER_STILL_ACTIVE = 259;

// Offsets source into destination (both nodeCount floats on the stock lattice)
// by value: positive adds material. Nodes whose source has no height
// (BASIC_MODEL_NO_HEIGHT or below) keep their destination value, and such nodes
// never take part in a neighbour's result. With threadno workers the rows are
// split into equal bands; Esc (not in batch mode) stops the run, leaving the
// rows not yet done as they were. 1 when every row was done, 0 when stopped
// (or nothing to offset).
int OffsetHeightGrid(float* destination, const float* source, double value);
// The same in place: a copy of grid is the source. 0 also when the copy cannot
// be had (grid unchanged).
int OffsetHeightGridCopy(float* grid, double value);
// The work of one slice, also the workers' thread procedure. Returns 1.
int OffsetRowsThreadProc(OffsetSlice* slice);

// Rows of slice k of n over ny rows: ny k / n up to ny (k + 1) / n.
void OffsetSliceRows(int ny, int workers, int k, int* fromRow, int* toRow);

// The stock offset command's three forms, on the current layers with the other
// (backup) layer as the source, which SaveStockBackup has just filled; without
// backup layers a copy of the current layers is the source. For a value of 0
// nothing is done (0); else 1.
int OffsetStockSurface(double value);
// The painted-part forms: offset seeded by the penki-marked nodes, onto marked
// nodes only (Within) or onto every node in reach (Outward).
int OffsetPaintedCellsWithin(double value);
int OffsetPaintedCellsOutward(double value);

void ResetOffsetServiceGlobals();
