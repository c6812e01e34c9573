// The one-step backup behind the restore key, and the finishing step of every
// new stock.
//
// While backup layers exist (DATA_LEVEL 1 and 2) the grid holds two height and
// paint pairs; the current pointers name one of them and the "other" layer is
// the pair they do not name. SaveStockBackup makes the other pair an exact copy
// of the current one and keeps the stock's placement beside it; an edit then
// reads the other pair and writes the current one, and SwapStockWithBackup
// brings the pre-edit stock back. Without backup layers both do nothing and
// the edits work in place.
#pragma once
#include <cstdint>

// What SaveStockBackup keeps beside the other layer.
struct StockBackupState {
  double maxX = 0.0, maxY = 0.0, topZ = 0.0;
  double originX = 0.0, originY = 0.0, bottomZ = 0.0;
  double controlPoint[3] = {};  // gControlPoint
  double workOrigin[3] = {};    // gWorkOrigin
  double pitch = 0.0;
  int nx = 0, ny = 0;
  int markState = 0;
  int state = 0;
  // The stock box (WorkBox) as it stood: an edit rewrites it with the stock, so
  // the restore brings it back with the stock it belongs to.
  double workBox[6] = {};
};

extern StockBackupState gStockBackup;

// Without backup layers: nothing, 0. Else keeps the stock state in gStockBackup
// and copies the current heights and paint into the other pair; returns the
// stock state. A plain block is kept as its one height and paint byte instead
// (StockGrid::backupUniform), written into the pair when OtherHeightLayer,
// OtherPaintLayer, SwapStockWithBackup or the kegaki cutter first needs it.
int SaveStockBackup();
// Without backup layers: nothing, 0. Else exchanges the kept state (the stock box
// too) with the live one, makes the other pair current and clears the cut line numbers (they belong
// to no pair); 1. When the grid size changed the display lattice is recomputed
// and the view centre follows the origin, so the view stays on the same place.
// The caller re-derives the coordinate table and the tool for the new pitch.
int SwapStockWithBackup();

// The layers belonging to no pair, or to both, cleared to 0.
void ClearBlockNumbers();     // the cut line numbers, when kept
// Both paint layers, when kept: the current one put in memory for the cut's
// bands, the other only made to read zero.
void ClearAttributeLayers();

// Completes a new stock: a grid still without state (defined by points or box
// values) gets topZ everywhere and the plain block state (cut in SHARE MODE).
// Always: no watched node, the view centred on the stock, the eye distance, and
// the discolouration band unless DISCOLORATION MODE is on. Nothing without
// grid memory (a failed allocation leaves no stock).
void FinishStockDefinition();

// The stock box x1, y1, z1, x2, y2, z2 as last defined or loaded: the [DMFdata]
// INITIAL SIZE values, which are written back at exit.
double* WorkBox();

// Helpers of the edits: the pair the current pointers do not name (nullptr
// without backup layers), a block kept as one height written into it first.
float* OtherHeightLayer();
uint8_t* OtherPaintLayer();

void ResetStockBackupGlobals();
