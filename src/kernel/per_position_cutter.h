// The per-position cutter: removes what the current tool reaches at one tool
// position, on the calling thread or split into row bands for the worker pool.
#pragma once
#include <cstdint>

enum SweepCode : int {
    SWEEP_NONE = 0,
    SWEEP_X_POS = 1,
    SWEEP_X_NEG = -1,
    SWEEP_Y_POS = 2,
    SWEEP_Y_NEG = -2,
};

// The grid a run cuts, set once per run.
struct CutGridParams {
    double cellArea = 0;
    float* heights = nullptr;
    uint8_t* paint = nullptr;
    int32_t* cutLineNumbers = nullptr;  // only when the layer exists
    int nx = 0, ny = 0;
    int maxI = 0, maxJ = 0;
};

// One position, published before its bands are cut.
struct CutStepParams {
    const double* toolPoint = nullptr;  // grid coordinates: column, row, tip height
    double cornerCentreZ = 0;
    float lengthLimitZ = 0;
    int sweepCode = SWEEP_NONE;
    int runMode = 0;
    int leftHalf = 0, rightHalf = 0;
    int firstColumn = 0, lastColumn = -1;
    int centreColumn = 0, centreColumnPlus1 = 0;
    int clearanceTest = 0;
};

extern CutGridParams gCutGridParams;
extern CutStepParams gCutStepParams;

void SetCutGridParams(float* heights, uint8_t* paint, int32_t* cutLineNumbers, int nx, int ny, int maxI, int maxJ,
                      double cellArea);

void SetCutStepParams(int runMode, int leftHalf, int rightHalf, int firstColumn, int lastColumn, int centreColumn,
                      int centreColumnPlus1, int clearanceTest, const double* toolPoint, double cornerCentreZ,
                      int sweepCode, float lengthLimitZ);

// Cuts one position of the block being cut, taking its inputs through the
// cut services. dx, dy, dz: the step's displacement; stepIndex counts the
// steps of the move from 1. The outcome is in gCutResult, gContact,
// gToolRequirement, gDirtyRect, the layers and gStockGrid.state.
void CutAtToolPosition(float* heights, uint8_t* paint, int32_t* cutLineNumbers, int nx, int ny, int maxI, int maxJ,
                       double pitch, double cellArea, int runMode, int stepIndex, double dx, double dy, double dz);

// The tool point of the position in the grid frame: column, row and tip
// height (the stock-relative control point plus the work origin on the grid's
// axes, less the tool's shift on the height axis).
void ComputeGridToolPoint(double* point);

// What every tool but the kegaki does first at a position: clears the
// position's results, starts the dirty rectangle, finds the tool point, the
// footprint and its rows, and publishes them in gCutStepParams. 0 when the
// tool stands above the stock or the footprint misses the grid.
int PrepareCutPosition(int runMode, int stepIndex, int sweep, double dx, double dy, int nx, int ny, int maxI,
                       int maxJ, double pitch, int& firstRow, int& lastRow);

// The grid index range of the footprint; 1 and the range, or 0 when it misses
// the grid. The indices are kept within -1..n so that a point far off the
// grid converts safely; clamping them to the grid gives the same range.
int ComputeFootprintRange(const double* toolPoint, double radius, double pitch, int nx, int ny, int sweepCode,
                          double dx, double dy, int& colLo, int& colHi, int& rowLo, int& rowHi);

// The sweep code of a step of the block being cut.
int ComputeSweepCode(double dx, double dy, double dz);

// The footprint radius of a position with its tip at tip: the widest holder
// step reaching below the stock's top, else the shank or cutting radius.
double ComputeCutFootprintRadius(double tip, int clearanceTest);

// Whether no step of the holder (or the attachment) the check looks at comes
// below the stock's top from a tip at lowestTip or above: the footprint then
// never takes one, whatever the move's reach. The cut inputs are taken.
bool HolderStaysAboveTop(double lowestTip);

void ResetPerPositionCutterGlobals();
