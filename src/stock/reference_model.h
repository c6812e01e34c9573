// The basic and merge models on the stock lattice: loading them (straight or
// resampled from another lattice), merging a model into the stock, and the
// paint of the difference and its growth by a radius.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/window_types.h"

struct MergeModel {
  float* heights = nullptr;  // storage.data() while a merge holds its model
  std::vector<float> storage;
  int pending = 0;  // 1 while the merge command loads: LoadReferenceModel fills this buffer
  int mode = 1;  // MERGE_HIGHER 1 or MERGE_LOWER -1 (shell/startup/command_line_requests.h)
};

extern MergeModel gMergeModel;
// The StockFileKind of the last model file loaded (0: extension not known).
extern int gReferenceFileKind;
// The difference pen: 0 the penki mark, 1..7 a pen. Set by the difference
// paint and the growth, read by SetCellPaint and ClearCellPaint.
extern int gDifferencePen;

// What a model load needs of the loader plug-ins (slots 0..2): at start the
// plug-in host's modules; tests put their own here. A null entry loads nothing.
struct LoaderModelService {
  // 1 when the slot is loaded and path ends with one of its suffixes.
  int (*matchesSuffix)(int slot, const std::string& path) = nullptr;
  // The work-size entry: far and near corner and the pitch (preset 0.0, which
  // stays for the stock's pitch). 0 when the slot has no such entry.
  int (*getWorkSize)(int slot, const std::string& path, double farCorner[3], double nearCorner[3],
                     double* pitch) = nullptr;
  // The load entry: heights and attributes for nx by ny nodes at pitch, no
  // block numbers. 0 when the slot has no such entry.
  int (*loadWork)(int slot, const std::string& path, double pitch, int* nx, int* ny, float* heights,
                  uint8_t* attributes) = nullptr;
};
extern LoaderModelService gLoaderModelService;

// Loads a model from a grid file, an STL file or a loader plug-in's file onto the stock lattice
// (BASIC_MODEL_NO_HEIGHT where it has none). Without a pending merge the
// buffer is gBasicModel.heights, else a new gMergeModel.heights; modelHeights
// is set to it. 1 when loaded; 0 when nothing was (the buffer is then
// released, after a message for memory or a file that is no model).
int LoadReferenceModel(HWND hwnd, const std::string& path, float*& modelHeights);
// Releases the merge buffer.
void FreeMergeModel();

// Linear interpolation on the two triangles of each source cell; destination
// nodes outside the source get BASIC_MODEL_NO_HEIGHT.
void ResampleModelOntoStockGrid(int sourceNx, int sourceNy, double sourceX, double sourceY, double sourcePitch,
                                const float* sourceHeights, int stockNx, int stockNy, double stockX,
                                double stockY, double stockPitch, float* destination);

// Mode > 0 (MERGE_HIGHER) raises the stock to the merge model, mode <= 0 (MERGE_LOWER)
// lowers it to the model where the model is not below the stock bottom.
void MergeModelIntoStock(int mode);

// Difference paint of one node's paint byte with the difference pen.
void SetCellPaint(unsigned char& paint);
void ClearCellPaint(unsigned char& paint);
// Gives every node within radius (in 3D) of a node painted with pen (1..7, 99
// penki), or of a node marked in marks (nodeCount ints), the same paint.
void GrowPaintByRadius(int pen, double radius);
void GrowMarkedCellsByRadius(int pen, double radius, const int* marks);

void ResetModelServiceGlobals();
