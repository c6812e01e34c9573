// The stock height grid (a Z-map) and the basic-model heights on the same lattice.
//
// Node (i, j), 0 <= i <= maxI, 0 <= j <= maxJ, lies at index i + j*nx of every
// per-node layer (rows of constant j are contiguous) and at the point
// (originX + coords[i], originY + coords[j]) of the stock's frame.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os/shared_memory.h"
#include "platform/window/window_types.h"

enum StockState : int {
  STOCK_STATE_NONE = 0,   // no stock: views, memory estimate and cutters do nothing
  STOCK_STATE_BLOCK = 1,  // a plain block
  STOCK_STATE_CUT = 2,    // differs from a plain block
};

// The paint byte, one per node in both paint layers.
constexpr uint8_t PAINT_PENKI = 0x01;
constexpr uint8_t PAINT_PEN_MASK = 0x0E;  // pen number 0..7 << 1
constexpr uint8_t PAINT_UP_CUT = 0x10;
constexpr uint8_t PAINT_DOWN_CUT = 0x20;
constexpr uint8_t PAINT_VERTICAL_CUT = 0x30;
constexpr uint8_t PAINT_CUT_DIRECTION_MASK = 0x30;
// Pen code written by a cutter, by the pen number 0..8 of the tool's pot; pen 8 is
// the penki bit.
constexpr std::array<uint8_t, 9> PAINT_PEN_CODES = {0, 2, 4, 6, 8, 10, 12, 14, 1};

constexpr float BASIC_MODEL_NO_HEIGHT = -100000.0f;

enum DataLevel : int {
  DATA_LEVEL_ALL = 1,               // backup and cut line numbers
  DATA_LEVEL_NO_BLOCK_NUMBERS = 2,  // backup only
  DATA_LEVEL_NO_BACKUP = 3,         // cut line numbers only
  DATA_LEVEL_MINIMUM = 4,           // neither
};

constexpr int SHARE_NAME_MAX = 35;
constexpr const char* SHARE_NAME_DEFAULT = "VESKALDMF";

// Which optional layers the next allocation makes and whether the main layers are
// shared. The settings reader (DATA_LEVEL, SHARE MODE, SHARE NAME) and the DATA_LEVEL
// menu items fill it; AllocStockGrid makes the grid match it.
struct GridLayerSwitches {
  int keepBackup = 1;
  int keepCutLineNumbers = 1;
  int shareMode = 0;
  std::string shareName = SHARE_NAME_DEFAULT;
};

struct StockGrid {
  int nx = 0, ny = 0;
  int maxI = 0, maxJ = 0;
  int nodeCount = 0;
  double pitch = 0.0;
  double cellArea = 0.0;
  double originX = 0.0, originY = 0.0, bottomZ = 0.0;
  double maxX = 0.0, maxY = 0.0, topZ = 0.0;
  // Equal to bottomZ after every load, definition and edit: AllocStockGrid sets it,
  // an edit that moves bottomZ without a new allocation sets it too.
  double baseZ = 0.0;

  float* heights = nullptr;  // current: heightsMain or heightsBackup
  float* heightsMain = nullptr;
  float* heightsBackup = nullptr;  // only while backup layers exist
  uint8_t* paint = nullptr;        // current: paintMain or paintBackup
  uint8_t* paintMain = nullptr;
  uint8_t* paintBackup = nullptr;    // only while backup layers exist
  int32_t* cutLineNumbers = nullptr;  // only while the cut-line layer exists
  int16_t* screenXY = nullptr;  // nodeCount X values, then nodeCount Y values
  double* coords = nullptr;     // max(nx, ny) entries, coords[k] = k * pitch
  POINT* xWallOutline = nullptr;  // nx + 2
  POINT* yWallOutline = nullptr;  // ny + 2
  int32_t* rowBuffer = nullptr;   // nx
  POINT* polyPoints = nullptr;    // max(300, nx, ny) + 3

  int capacityNx = 0, capacityNy = 0;  // nx, ny of the last successful allocation
  int allocated = 0;

  // SHARE MODE: the main heights, main paint and cut-line layer are views of these.
  SharedMemory topMapping, paintMapping, lineMapping;

  int state = STOCK_STATE_NONE;
  int markState = 0;  // 0 none, 1 whole stock marked, 2 single nodes marked

  // The backup pair stands for a uniform stock it was not written with (a new
  // block kept while the main pair is current): its first backupNodes nodes
  // at backupHeight, painted backupPaint, once WriteUniformBackup writes them.
  bool backupUniform = false;
  float backupHeight = 0.0f;
  uint8_t backupPaint = 0;
  int backupNodes = 0;
};

struct BasicModelGrid {
  float* heights = nullptr;  // one per stock node; BASIC_MODEL_NO_HEIGHT = none
  int allocatedCount = 0;
};

extern StockGrid gStockGrid;
extern BasicModelGrid gBasicModel;
extern GridLayerSwitches gGridLayerSwitches;

// keepBackup and keepCutLineNumbers for a DATA_LEVEL; an unknown level counts as 1.
void SetGridLayerSwitchesFromDataLevel(int dataLevel);

// Whether the optional layers exist now (decided by the last allocation).
inline bool StockGridHasBackup() { return gStockGrid.heightsBackup != nullptr; }
inline bool StockGridHasCutLineNumbers() { return gStockGrid.cutLineNumbers != nullptr; }

// The height layer of the pair heights is not part of: the backup's beside
// the main one, the main one beside the backup's.
inline float* OtherHeightsOf(const float* heights) {
  const StockGrid& g = gStockGrid;
  return heights == g.heightsMain ? g.heightsBackup : g.heightsMain;
}
// And the paint layer of the pair paint is not part of.
inline uint8_t* OtherPaintOf(const uint8_t* paint) {
  const StockGrid& g = gStockGrid;
  return paint == g.paintMain ? g.paintBackup : g.paintMain;
}
// Whether layer is the backup's heights, kept as one height (backupUniform).
inline bool KeptAsOneHeight(const float* layer) {
  return gStockGrid.backupUniform && layer == gStockGrid.heightsBackup;
}

// Makes every buffer fit nx and ny (set by the caller), keeping buffers that fit and
// making the optional and shared layers match gGridLayerSwitches; sets maxI, maxJ,
// nodeCount from nx, ny and baseZ = bottomZ. A grid of more than the int range of
// nodes, or with nx or ny below 1, fails. 1 success; 0 failure, and then no grid
// remains (FreeStockGrid); the caller reports "Memory over! Try again!". No message.
int AllocStockGrid(int fillCoords);
// Makes the first bytes of a per-node layer of gStockGrid read as zero. The heap
// layers are zero pages (mapped where first written). With threads 1 a clear
// hands their pages back instead of writing them, so a fresh layer is cleared
// for nothing; with more (the cut's bands) the threads put it in memory side by
// side, writing only the pages already there. A shared layer is written.
void ClearStockGridLayer(void* layer, size_t bytes, int threads);
// Writes the uniform stock the backup pair stands for into it (backupUniform),
// with threads as ClearStockGridLayer takes them; nothing otherwise.
void WriteUniformBackup(int threads);
// Frees exactly the buffers the current nx, ny outgrow.
void ReleaseStockGridForGrow();
// Frees every buffer, closes the shared objects; state NONE, allocated 0.
void FreeStockGrid();
// Bytes the grid needs for the current nx, ny and switches (0 without a stock).
uint64_t EstimateStockGridMemory();

int AllocBasicModelGrid();
void FreeBasicModelGrid();

// Frees the grid and the basic model and restores every start value and the default
// switches.
void ResetStockGridGlobals();

// Test hook: the n-th buffer allocation from now on fails (0: none fails).
void SetStockGridAllocFailureAt(int n);
