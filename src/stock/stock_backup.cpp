#include "stock/stock_backup.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "definitions/control_point.h"
#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "platform/os/parallel_fill.h"
#include "view/stock_pick.h"
#include "view/view_camera.h"

StockBackupState gStockBackup;

namespace {

// Whole layers are written by as many threads as the settings give the cut.
int LayerThreads() { return std::max(1, gDefineSettings.threadncBands); }

// The pair the current pointers do not name, as it is in memory.
float* OtherHeightMemory() { return StockGridHasBackup() ? OtherHeightsOf(gStockGrid.heights) : nullptr; }
uint8_t* OtherPaintMemory() { return StockGridHasBackup() ? OtherPaintOf(gStockGrid.paint) : nullptr; }

// Whether every node of a layer holds the bytes of its first one.
bool LayerIsUniform(const void* layer, size_t nodes, size_t bytesPerNode) {
  const char* bytes = static_cast<const char*>(layer);
  return nodes <= 1 || std::memcmp(bytes, bytes + bytesPerNode, (nodes - 1) * bytesPerNode) == 0;
}

}  // namespace

double* WorkBox() { return gDmfDataSettings.initialSize; }

float* OtherHeightLayer() {
  WriteUniformBackup(LayerThreads());
  return OtherHeightMemory();
}

uint8_t* OtherPaintLayer() {
  WriteUniformBackup(LayerThreads());
  return OtherPaintMemory();
}

int SaveStockBackup() {
  StockGrid& g = gStockGrid;
  if (!StockGridHasBackup() || g.heights == nullptr || g.paint == nullptr) return 0;
  StockBackupState& b = gStockBackup;
  b.maxX = g.maxX;
  b.maxY = g.maxY;
  b.topZ = g.topZ;
  b.originX = g.originX;
  b.originY = g.originY;
  b.bottomZ = g.bottomZ;
  for (int k = 0; k < 3; ++k) {
    b.controlPoint[k] = gControlPoint[k];
    b.workOrigin[k] = gWorkOrigin[k];
  }
  b.pitch = g.pitch;
  b.nx = g.nx;
  b.ny = g.ny;
  b.markState = g.markState;
  b.state = g.state;
  std::copy(WorkBox(), WorkBox() + 6, b.workBox);
  const size_t n = static_cast<size_t>(std::max(g.nodeCount, 0));
  // A plain block (a new stock, before its first cut) is kept as its one
  // height and paint byte, written into the backup pair only when something
  // reads that (an edit, the restore, a kegaki tool's reference; a run with
  // other tools never does): a copy would put a second stock's worth of
  // fresh pages in memory before the first move, each time.
  if (g.state == STOCK_STATE_BLOCK && g.heights == g.heightsMain && g.paint == g.paintMain && n > 0 &&
      LayerIsUniform(g.heights, n, sizeof(float)) && LayerIsUniform(g.paint, n, 1)) {
    g.backupUniform = true;
    g.backupHeight = g.heights[0];
    g.backupPaint = g.paint[0];
    g.backupNodes = g.nodeCount;
    return g.state;
  }
  g.backupUniform = false;
  CopyBytesInParallel(OtherHeightMemory(), g.heights, n * sizeof(float), LayerThreads());
  CopyBytesInParallel(OtherPaintMemory(), g.paint, n, LayerThreads());
  return g.state;
}

int SwapStockWithBackup() {
  StockGrid& g = gStockGrid;
  if (!StockGridHasBackup() || g.heights == nullptr || g.paint == nullptr) return 0;
  WriteUniformBackup(LayerThreads());
  StockBackupState& b = gStockBackup;
  const int oldNx = g.nx, oldNy = g.ny;
  const double oldOriginX = g.originX, oldOriginY = g.originY;
  for (int k = 0; k < 3; ++k) {
    std::swap(b.controlPoint[k], gControlPoint[k]);
    std::swap(b.workOrigin[k], gWorkOrigin[k]);
  }
  std::swap(b.pitch, g.pitch);
  std::swap(b.markState, g.markState);
  std::swap(b.state, g.state);
  std::swap(b.originX, g.originX);
  std::swap(b.originY, g.originY);
  std::swap(b.bottomZ, g.bottomZ);
  std::swap(b.maxX, g.maxX);
  std::swap(b.maxY, g.maxY);
  std::swap(b.topZ, g.topZ);
  std::swap(b.nx, g.nx);
  std::swap(b.ny, g.ny);
  std::swap_ranges(b.workBox, b.workBox + 6, WorkBox());
  g.baseZ = g.bottomZ;
  g.nodeCount = g.nx * g.ny;
  g.maxI = g.nx - 1;
  g.maxJ = g.ny - 1;
  if (g.nx != oldNx || g.ny != oldNy) {
    ComputeDisplayStep(1);
    // The view keeps looking at the same place of the machine.
    const double dx = g.originX - oldOriginX;
    const double dy = g.originY - oldOriginY;
    if (dx != 0.0) gView.centre[0] -= dx;
    if (dy != 0.0) gView.centre[1] -= dy;
  }
  float* heights = OtherHeightMemory();
  uint8_t* paint = OtherPaintMemory();
  g.heights = heights;
  g.paint = paint;
  ClearBlockNumbers();
  return 1;
}

void ClearBlockNumbers() {
  StockGrid& g = gStockGrid;
  if (g.cutLineNumbers != nullptr && g.nodeCount > 0)
    ClearStockGridLayer(g.cutLineNumbers, static_cast<size_t>(g.nodeCount) * sizeof(int32_t), LayerThreads());
}

void ClearAttributeLayers() {
  StockGrid& g = gStockGrid;
  if (g.nodeCount <= 0) return;
  const size_t n = static_cast<size_t>(g.nodeCount);
  // The pair the bands cut is put in memory; the other only has to read zero.
  uint8_t* const cut = g.paint != nullptr ? g.paint : g.paintMain;
  uint8_t* const other = OtherPaintOf(cut);
  ClearStockGridLayer(cut, n, LayerThreads());
  if (g.backupUniform && other == g.paintBackup)
    g.backupPaint = 0;
  else
    ClearStockGridLayer(other, n, 1);
}

void FinishStockDefinition() {
  StockGrid& g = gStockGrid;
  // A grid whose allocation failed stays without a stock.
  if (g.heights == nullptr || g.paint == nullptr) return;
  if (g.state == STOCK_STATE_NONE) {
    const float top = static_cast<float>(g.topZ);
    FillFloatsInParallel(g.heights, static_cast<size_t>(std::max(g.nodeCount, 0)), top, LayerThreads());
    g.baseZ = g.bottomZ;
    g.state = gGridLayerSwitches.shareMode ? STOCK_STATE_CUT : STOCK_STATE_BLOCK;
  }
  gStockPick.watchedNode = g.nodeCount + 1;
  CenterViewOnStock();  // does nothing in batch mode
  gView.eyeDistance = std::max({10.0 * (g.topZ - g.baseZ), 20.0 * gView.centre[0], 20.0 * gView.centre[1], 300.0});
  if (!gDefineSettings.discolorationMode) {
    const float bottom = static_cast<float>(g.bottomZ);
    gDefineSettings.discolorationLower = bottom;
    gDefineSettings.discolorationUpper =
        static_cast<float>(bottom + static_cast<float>(g.topZ - g.bottomZ) * 2.0f * (1.0f / 3.0f));
  }
}

void ResetStockBackupGlobals() { gStockBackup = StockBackupState{}; }
