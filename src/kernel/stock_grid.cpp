#include "kernel/stock_grid.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/os/parallel_fill.h"
#include "platform/os/zeroed_pages.h"

StockGrid gStockGrid;
BasicModelGrid gBasicModel;
GridLayerSwitches gGridLayerSwitches;

namespace {

int gFailAllocationAt = 0;  // test hook: counts down to the allocation that fails

bool InjectedFailure() {
  if (gFailAllocationAt <= 0) return false;
  return --gFailAllocationAt == 0;
}

template <class T>
bool AllocBuffer(T*& p, uint64_t count) {
  p = nullptr;
  if (InjectedFailure()) return false;
  p = static_cast<T*>(std::malloc(static_cast<size_t>(count) * sizeof(T)));
  return p != nullptr;
}

template <class T>
void FreeBuffer(T*& p) {
  std::free(p);
  p = nullptr;
}

// A per-node layer off the heap: zero pages, touched only where they are written.
template <class T>
bool AllocPages(T*& p, uint64_t count) {
  p = nullptr;
  if (InjectedFailure()) return false;
  if (count > SIZE_MAX / sizeof(T)) return false;
  p = static_cast<T*>(AllocZeroedPages(static_cast<size_t>(count) * sizeof(T)));
  return p != nullptr;
}

template <class T>
void FreePages(T*& p) {
  FreeZeroedPages(p);
  p = nullptr;
}

// A main or cut-line layer: a view of a named object in SHARE MODE, else zero pages.
template <class T>
bool AllocLayer(T*& p, uint64_t count, SharedMemory& mapping, const char* suffix) {
  if (!gGridLayerSwitches.shareMode) return AllocPages(p, count);
  p = nullptr;
  if (InjectedFailure()) return false;
  if (!OpenSharedMemory(gGridLayerSwitches.shareName + suffix, count * sizeof(T), &mapping))
    return false;
  p = static_cast<T*>(mapping.data);
  return true;
}

template <class T>
void FreeLayer(T*& p, SharedMemory& mapping) {
  if (mapping.fd >= 0)
    CloseSharedMemory(&mapping);
  else
    FreeZeroedPages(p);
  p = nullptr;
}

// Whether a layer lives where the switches now want it (heap, or the named object).
bool LayerPlacementMatches(const SharedMemory& mapping, const char* suffix) {
  const bool shared = mapping.fd >= 0;
  if (shared != (gGridLayerSwitches.shareMode != 0)) return false;
  return !shared || mapping.objectName == SharedMemoryObjectName(gGridLayerSwitches.shareName + suffix);
}

void FreeMainLayers() {
  StockGrid& g = gStockGrid;
  if (g.heights == g.heightsMain) g.heights = nullptr;
  if (g.paint == g.paintMain) g.paint = nullptr;
  FreeLayer(g.paintMain, g.paintMapping);
  FreeLayer(g.heightsMain, g.topMapping);
}

void FreeBackupLayers() {
  StockGrid& g = gStockGrid;
  if (g.heights == g.heightsBackup) g.heights = nullptr;
  if (g.paint == g.paintBackup) g.paint = nullptr;
  FreePages(g.paintBackup);
  FreePages(g.heightsBackup);
  g.backupUniform = false;
}

// Brings the existing layers in line with the switches before the sizes are looked
// at: the switches may have changed since the last allocation of the same size.
void ReleaseLayersOffSwitches() {
  StockGrid& g = gStockGrid;
  const size_t n = static_cast<size_t>(g.nodeCount);
  if (g.heightsMain != nullptr &&
      !(LayerPlacementMatches(g.topMapping, "_TOP") && LayerPlacementMatches(g.paintMapping, "_TOPC")))
    FreeMainLayers();
  if (g.cutLineNumbers != nullptr &&
      (!gGridLayerSwitches.keepCutLineNumbers || !LayerPlacementMatches(g.lineMapping, "_TOPN")))
    FreeLayer(g.cutLineNumbers, g.lineMapping);
  if (g.heightsBackup != nullptr && !gGridLayerSwitches.keepBackup) {
    // The stock on show may be the backup pair (after a restore): keep it in main.
    if (g.heightsMain != nullptr && g.heights == g.heightsBackup) {
      std::memcpy(g.heightsMain, g.heightsBackup, n * sizeof(float));
      std::memcpy(g.paintMain, g.paintBackup, n);
      g.heights = g.heightsMain;
      g.paint = g.paintMain;
    }
    FreeBackupLayers();
  }
}

bool AllocMissingBuffers() {
  StockGrid& g = gStockGrid;
  const uint64_t n = static_cast<uint64_t>(g.nodeCount);
  const uint64_t m = static_cast<uint64_t>(std::max(g.nx, g.ny));
  if (g.polyPoints == nullptr && !AllocBuffer(g.polyPoints, std::max<uint64_t>(300, m) + 3)) return false;
  if (g.coords == nullptr && !AllocBuffer(g.coords, m)) return false;
  // Until the first projection every node stands at the client origin, outside
  // the view: a pick before it finds no node instead of reading stale memory.
  if (g.screenXY == nullptr && !AllocPages(g.screenXY, 2 * n)) return false;
  if (g.heightsMain == nullptr || g.paintMain == nullptr) {
    if (g.heightsMain == nullptr && !AllocLayer(g.heightsMain, n, g.topMapping, "_TOP")) return false;
    if (g.paintMain == nullptr && !AllocLayer(g.paintMain, n, g.paintMapping, "_TOPC")) return false;
    g.heights = g.heightsMain;
    g.paint = g.paintMain;
  }
  if (g.heights == nullptr || g.paint == nullptr) {
    g.heights = g.heightsMain;
    g.paint = g.paintMain;
  }
  if (gGridLayerSwitches.keepBackup) {
    if (g.heightsBackup == nullptr && !AllocPages(g.heightsBackup, n)) return false;
    if (g.paintBackup == nullptr && !AllocPages(g.paintBackup, n)) return false;
  }
  if (gGridLayerSwitches.keepCutLineNumbers && g.cutLineNumbers == nullptr &&
      !AllocLayer(g.cutLineNumbers, n, g.lineMapping, "_TOPN"))
    return false;
  if (g.rowBuffer == nullptr && !AllocBuffer(g.rowBuffer, static_cast<uint64_t>(g.nx))) return false;
  if (g.xWallOutline == nullptr && !AllocBuffer(g.xWallOutline, static_cast<uint64_t>(g.nx) + 2)) return false;
  if (g.yWallOutline == nullptr && !AllocBuffer(g.yWallOutline, static_cast<uint64_t>(g.ny) + 2)) return false;
  return true;
}

}  // namespace

void ClearStockGridLayer(void* layer, size_t bytes, int threads) {
  if (layer == nullptr || bytes == 0) return;
  const StockGrid& g = gStockGrid;
  const bool shared = (g.topMapping.fd >= 0 && layer == g.topMapping.data) ||
                      (g.paintMapping.fd >= 0 && layer == g.paintMapping.data) ||
                      (g.lineMapping.fd >= 0 && layer == g.lineMapping.data);
  // Other programs see a shared view: it is written. With bands the layer is
  // put in memory by all threads now: a band that first touches a page mid-cut
  // keeps the others waiting for it; pages not yet in memory are mapped, which
  // zeroes them, instead of being written once more. A heap layer cut by one
  // thread gives its pages back.
  if (shared)
    ZeroBytesInParallel(layer, bytes, threads);
  else if (threads > 1)
    ZeroAndMapPagesInParallel(layer, bytes, threads);
  else
    ZeroPagesOf(layer, bytes);
}

void WriteUniformBackup(int threads) {
  StockGrid& g = gStockGrid;
  if (!g.backupUniform) return;
  g.backupUniform = false;
  if (g.heightsBackup == nullptr || g.paintBackup == nullptr || g.backupNodes <= 0) return;
  const size_t n = static_cast<size_t>(g.backupNodes);
  FillFloatsInParallel(g.heightsBackup, n, g.backupHeight, threads);
  if (g.backupPaint == 0)
    ClearStockGridLayer(g.paintBackup, n, threads);
  else
    std::memset(g.paintBackup, g.backupPaint, n);
}

void SetGridLayerSwitchesFromDataLevel(int dataLevel) {
  gGridLayerSwitches.keepCutLineNumbers = (dataLevel == DATA_LEVEL_NO_BLOCK_NUMBERS || dataLevel == DATA_LEVEL_MINIMUM) ? 0 : 1;
  gGridLayerSwitches.keepBackup = (dataLevel == DATA_LEVEL_NO_BACKUP || dataLevel == DATA_LEVEL_MINIMUM) ? 0 : 1;
}

void ReleaseStockGridForGrow() {
  StockGrid& g = gStockGrid;
  const int m = std::max(g.nx, g.ny);
  const int capM = std::max(g.capacityNx, g.capacityNy);
  if (g.capacityNy < g.ny) FreeBuffer(g.yWallOutline);
  if (g.capacityNx < g.nx) {
    FreeBuffer(g.xWallOutline);
    FreeBuffer(g.rowBuffer);
  }
  if (static_cast<int64_t>(g.capacityNx) * g.capacityNy < static_cast<int64_t>(g.nx) * g.ny) {
    FreeLayer(g.cutLineNumbers, g.lineMapping);
    FreeBackupLayers();
    FreeMainLayers();
    FreePages(g.screenXY);
  }
  if (capM < m) FreeBuffer(g.coords);
  if (capM < m && m > 300) FreeBuffer(g.polyPoints);
}

int AllocStockGrid(int fillCoords) {
  StockGrid& g = gStockGrid;
  // Sizes come from files and user input: a product beyond the int range is not a grid.
  const int64_t nodes = static_cast<int64_t>(g.nx) * g.ny;
  if (g.nx < 1 || g.ny < 1 || nodes > INT_MAX) {
    FreeStockGrid();
    return 0;
  }
  g.maxI = g.nx - 1;
  g.maxJ = g.ny - 1;
  g.nodeCount = static_cast<int>(nodes);

  // capacityNx is 0 only while no buffer is held, whatever the creator did with allocated.
  if (g.capacityNx > 0) {
    ReleaseStockGridForGrow();
    ReleaseLayersOffSwitches();
  }
  if (!AllocMissingBuffers()) {
    FreeStockGrid();
    return 0;
  }
  g.capacityNx = g.nx;
  g.capacityNy = g.ny;
  g.baseZ = g.bottomZ;
  if (fillCoords) {
    const int m = std::max(g.nx, g.ny);
    for (int k = 0; k < m; ++k) g.coords[k] = k * g.pitch;
  }
  return 1;
}

void FreeStockGrid() {
  StockGrid& g = gStockGrid;
  FreeBuffer(g.xWallOutline);
  FreeBuffer(g.yWallOutline);
  FreeBuffer(g.rowBuffer);
  FreeLayer(g.cutLineNumbers, g.lineMapping);
  FreeBackupLayers();
  FreeMainLayers();
  FreePages(g.screenXY);
  FreeBuffer(g.coords);
  FreeBuffer(g.polyPoints);
  g.heights = nullptr;
  g.paint = nullptr;
  g.capacityNx = 0;
  g.capacityNy = 0;
  g.state = STOCK_STATE_NONE;
  g.allocated = 0;
}

uint64_t EstimateStockGridMemory() {
  const StockGrid& g = gStockGrid;
  if (g.state == STOCK_STATE_NONE) return 0;
  const uint64_t nx = static_cast<uint64_t>(std::max(g.nx, 0));
  const uint64_t ny = static_cast<uint64_t>(std::max(g.ny, 0));
  const uint64_t n = nx * ny;
  const uint64_t m = std::max(nx, ny);
  uint64_t bytes = 9 * n + 8 * ny + 12 * nx + 8 * m + 8 * std::max<uint64_t>(300, m) + 56;
  if (gGridLayerSwitches.keepBackup) bytes += 5 * n;
  if (gGridLayerSwitches.keepCutLineNumbers) bytes += 4 * n;
  if (gBasicModel.heights != nullptr) bytes += 4 * n;
  return bytes;
}

int AllocBasicModelGrid() {
  const int n = gStockGrid.nodeCount;
  if (gBasicModel.heights != nullptr && gBasicModel.allocatedCount == n) return 1;
  FreeBasicModelGrid();
  if (n <= 0 || !AllocBuffer(gBasicModel.heights, static_cast<uint64_t>(n))) return 0;
  gBasicModel.allocatedCount = n;
  return 1;
}

void FreeBasicModelGrid() {
  FreeBuffer(gBasicModel.heights);
  gBasicModel.allocatedCount = 0;
}

void ResetStockGridGlobals() {
  FreeStockGrid();
  FreeBasicModelGrid();
  gStockGrid = StockGrid{};
  gBasicModel = BasicModelGrid{};
  gGridLayerSwitches = GridLayerSwitches{};
  gFailAllocationAt = 0;
}

void SetStockGridAllocFailureAt(int n) { gFailAllocationAt = n; }
