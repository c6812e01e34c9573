// The merge model and the difference paint against the basic model, as the
// stock commands call them.
#pragma once
#include <string>

#include "platform/canvas/gdi_types.h"

struct MergeModel {
  int pending = 0;         // a merge command waits for its model file
  int mode = 1;            // MERGE_HIGHER 1 or MERGE_LOWER -1
  float* heights = nullptr;
  int allocatedCount = 0;
};
extern MergeModel gMergeModel;

// Merges gMergeModel.heights into the stock by mode.
void MergeModelIntoStock(int mode);
// Frees the merge heights.
void FreeMergeModel();
// Marks (one int per node) and paints the cells beyond the basic model.
void MarkCellsBeyondBasicModel(HDC paintDc, int* marks);
// Grows the marked cells' paint by radius with pen (1..7, or 99 the penki mark).
void GrowMarkedCellsByRadius(int pen, double radius, int* marks);

void ResetModelServiceGlobals();
