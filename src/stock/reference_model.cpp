/*
 * Loads a DMF, STL or plug-in model as one height per stock node, merges such heights into the
 * stock, and paints or grows paint on its nodes. LoadReferenceModel chooses the target buffer by
 * gMergeModel.pending and the reader by file kind; DMF and plug-in models on another lattice pass
 * through ResampleModelOntoStockGrid. MergeModelIntoStock works on gMergeModel.heights, so a load
 * with pending set has to come first. The paint functions share gDifferencePen as the current pen.
 * All of them index arrays by the node order of gStockGrid, so a loaded model is usable only while
 * the grid keeps its size.
 */
#include "stock/reference_model.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "definitions/plugin_tables.h"
#include "kernel/stock_grid.h"
#include "stock/dmf_file.h"
#include "stock/stl_import.h"
#include "stock/stock_backup.h"
#include "stock/stock_edits.h"
#include "stock/stock_file_kinds.h"
#include "stock/stock_messages.h"
#include "view/progress.h"

// heights points into storage, so the two are set and released together. Loading and freeing leave
// pending as it is.
MergeModel gMergeModel;

namespace {

// The loader plug-ins of the plug-in host.
int HostMatchesSuffix(int slot, const std::string& path) { return MatchesLoaderSuffix(slot, path); }

// Returns 1 when the plug-in has the entry and was called, which does not say that it filled
// anything in. LoadPluginModel therefore zeroes the corners and the pitch first and checks what
// comes back.
int HostGetWorkSize(int slot, const std::string& path, double farCorner[3], double nearCorner[3], double* pitch) {
  const LoaderPlugin& p = gLoaderPlugins[slot];
  if (p.getWorkSize == nullptr) return 0;
  p.getWorkSize(path.c_str(), farCorner, nearCorner, pitch);
  return 1;
}

int HostLoadWork(int slot, const std::string& path, double pitch, int* nx, int* ny, float* heights,
                 uint8_t* attributes) {
  const LoaderPlugin& p = gLoaderPlugins[slot];
  if (p.loadWork == nullptr) return 0;
  // The plug-in gets the address of the local pitch, so a change to it does not reach the caller.
  // Changes to nx and ny do.
  p.loadWork(path.c_str(), &pitch, nx, ny, heights, attributes, nullptr);
  return 1;
}

LoaderModelService HostLoaderService() { return {HostMatchesSuffix, HostGetWorkSize, HostLoadWork}; }

}  // namespace

// A table of functions that can be replaced. The callers test its entries for null: without
// matchesSuffix no loader is tried, and without either of the others a plug-in load fails.
LoaderModelService gLoaderModelService = HostLoaderService();
// The kind found by the latest load that got as far as reading, even if the reading failed. For an
// STL it is what DetectStlType returned.
int gReferenceFileKind = STOCK_FILE_NONE;
// 0 paints the penki bit; 1 to 7 select a pen and index PAINT_PEN_CODES.
int gDifferencePen = 0;

namespace {

void ReportModelMemory(const char* caption) { ShowStockFailure("Memory over!", "Memory over!", caption); }

// A name without an extension is told by what the file holds.
int UnnamedModelKind(const std::string& path) {
  return HasNoExtension(path) ? StockFileKindFromContent(path) : STOCK_FILE_NONE;
}

int ModelFileKind(const std::string& path) {
  // A shorter name has no three-character suffix, and the pointer below would start before the
  // text.
  if (path.size() < 3) return UnnamedModelKind(path);
  const char* suffix = path.c_str() + path.size() - 3;
  // Only the last three characters count, without regard to case or a dot before them. DMF and STL
  // are tested before the loader plug-ins, so a plug-in cannot take over those suffixes, and the
  // lowest matching slot wins.
  if (strcasecmp(suffix, "DMF") == 0) return STOCK_FILE_DMF;
  if (strcasecmp(suffix, "STL") == 0) return STOCK_FILE_STL_ASCII;
  if (gLoaderModelService.matchesSuffix != nullptr)
    for (int slot = 0; slot < 3; ++slot)
      if (gLoaderModelService.matchesSuffix(slot, path)) return STOCK_FILE_LOADER_1 + slot;
  return UnnamedModelKind(path);
}

// The DMF model onto buffer: straight when it lies on the stock's lattice,
// else resampled. 1, or 0 after a message.
int LoadDmfModel(HWND hwnd, const std::string& path, float* buffer) {
  const StockGrid& g = gStockGrid;
  const bool sameLattice = CheckDmfMatchesStock(path) == 0;
  if (!OpenDmfFile(path)) {
    ReportDmfDataError();
    return 0;
  }
  double origin[3];
  int nx = 0, ny = 0;
  double pitch = 0.0;
  if (!ReadDmfModelHeader(origin, &nx, &ny)) {
    CloseDmfFile();
    ReportDmfDataError();
    return 0;
  }
  // On the same lattice the heights go straight into the buffer, with no second array and no
  // interpolation. From the successful open onwards, each way out of this function closes the DMF
  // file.
  if (sameLattice) {
    const int ok = ReadDmfHeights(g.nx, g.ny, &pitch, buffer);
    CloseDmfFile();
    if (!ok) ReportDmfDataError();
    return ok;
  }
  std::vector<float> source;
  try {
    source.resize(static_cast<size_t>(nx) * static_cast<size_t>(ny));
  } catch (const std::bad_alloc&) {
    CloseDmfFile();
    ReportModelMemory("Calculation for Basic Model");
    return 0;
  }
  StartProgress(hwnd, PROGRESS_KIND_COUNT, static_cast<uint32_t>(g.nodeCount), path, "Set Z-Value", "Set Z-Value");
  // This call also delivers the model's pitch, which the header read above does not, so resampling
  // has to come after it.
  const int ok = ReadDmfHeights(nx, ny, &pitch, source.data());
  if (ok)
    ResampleModelOntoStockGrid(nx, ny, origin[0], origin[1], pitch, source.data(), g.nx, g.ny, g.originX,
                               g.originY, g.pitch, buffer);
  CloseProgressWindow();
  CloseDmfFile();
  if (!ok) ReportDmfDataError();
  return ok;
}

int ModelNodes(double extent, double pitch) {
  // Cells plus one node, rounded to the nearest: an extent of 9.9999 at pitch 0.5 gives 21.4998
  // and so 21 nodes, as 10.0 does. At least 2, because the resampling needs one whole cell.
  return std::max(2, static_cast<int>(extent / pitch + 1.5));
}

// A loader plug-in's model onto buffer: straight when its grid is the stock's,
// else loaded at its own lattice and resampled. 1, or 0 (a plug-in without the
// entries, or one that gives no usable grid).
int LoadPluginModel(HWND hwnd, int slot, const std::string& path, float* buffer) {
  const StockGrid& g = gStockGrid;
  const LoaderModelService& service = gLoaderModelService;
  if (service.getWorkSize == nullptr || service.loadWork == nullptr) return 0;
  double farCorner[3] = {}, nearCorner[3] = {};
  double pitch = 0.0;
  if (!service.getWorkSize(slot, path, farCorner, nearCorner, &pitch)) return 0;
  // A pitch of zero, which is also what an untouched result looks like, means the stock's own
  // pitch.
  if (pitch == 0.0) pitch = g.pitch;
  const double extentX = farCorner[0] - nearCorner[0], extentY = farCorner[1] - nearCorner[1];
  // A declined load or corners that describe no grid.
  if (!(pitch > 0.0) || !std::isfinite(pitch) || !std::isfinite(extentX) || !std::isfinite(extentY) ||
      extentX < 0.0 || extentY < 0.0 || extentX / pitch > 1e9 || extentY / pitch > 1e9)
    return 0;
  // The comparison is exact on purpose of the direct path: the plug-in writes straight into the
  // stock-sized buffer, so a lattice that differs even slightly has to be resampled.
  if (pitch == g.pitch && nearCorner[0] == g.originX && nearCorner[1] == g.originY && farCorner[0] == g.maxX &&
      farCorner[1] == g.maxY) {
    // Copies, so that a plug-in that changes the counts does not change the grid. The attributes
    // are needed for the call but dropped afterwards.
    int nx = g.nx, ny = g.ny;
    std::vector<uint8_t> attributes;
    try {
      attributes.assign(static_cast<size_t>(g.nodeCount), 0);
    } catch (const std::bad_alloc&) {
      ReportModelMemory("Calculation for Basic Model");
      return 0;
    }
    return service.loadWork(slot, path, pitch, &nx, &ny, buffer, attributes.data()) ? 1 : 0;
  }
  int nx = ModelNodes(extentX, pitch), ny = ModelNodes(extentY, pitch);
  std::vector<float> source;
  std::vector<uint8_t> attributes;
  try {
    // Nodes the plug-in does not write keep BASIC_MODEL_NO_HEIGHT.
    source.assign(static_cast<size_t>(nx) * static_cast<size_t>(ny), BASIC_MODEL_NO_HEIGHT);
    attributes.assign(source.size(), 0);
  } catch (const std::bad_alloc&) {
    ReportModelMemory("Calculation for Basic Model");
    return 0;
  }
  // The plug-in may change nx and ny through the pointers, but the array was sized with these
  // counts, and the resampling uses them as row length and limits.
  const int sourceNx = nx, sourceNy = ny;
  if (!service.loadWork(slot, path, pitch, &nx, &ny, source.data(), attributes.data())) return 0;
  StartProgress(hwnd, PROGRESS_KIND_COUNT, static_cast<uint32_t>(g.nodeCount), path, "Set Z-Value", "Set Z-Value");
  ResampleModelOntoStockGrid(sourceNx, sourceNy, nearCorner[0], nearCorner[1], pitch, source.data(), g.nx, g.ny,
                             g.originX, g.originY, g.pitch, buffer);
  CloseProgressWindow();
  return 1;
}

// Chooses by the same flag that chose the buffer, so pending must not change while a load is
// running.
void ReleaseLoadBuffer() {
  if (gMergeModel.pending)
    FreeMergeModel();
  else
    FreeBasicModelGrid();
}

}  // namespace

// modelHeights receives a pointer into gBasicModel or gMergeModel, which keep ownership; the
// caller must not free it. If the load itself fails it is set to null, while the returns before
// the buffer is ready leave it untouched.
int LoadReferenceModel(HWND hwnd, const std::string& path, float*& modelHeights) {
  const StockGrid& g = gStockGrid;
  if (g.state == STOCK_STATE_NONE || g.nodeCount <= 0) return 0;
  float* buffer = nullptr;
  if (!gMergeModel.pending) {
    if (!AllocBasicModelGrid()) {
      ReportModelMemory("Basic Model");
      return 0;
    }
    buffer = gBasicModel.heights;
  } else {
    try {
      gMergeModel.storage.assign(static_cast<size_t>(g.nodeCount), BASIC_MODEL_NO_HEIGHT);
    } catch (const std::bad_alloc&) {
      // Also drops a model left from an earlier load, so that heights does not go on pointing at
      // it.
      FreeMergeModel();
      ReportModelMemory("Merge Model");
      return 0;
    }
    // Taken after the assign, which may move the storage.
    gMergeModel.heights = gMergeModel.storage.data();
    buffer = gMergeModel.heights;
  }
  modelHeights = buffer;

  int kind = ModelFileKind(path);
  int ok = 0;
  if (kind == STOCK_FILE_DMF) {
    ok = LoadDmfModel(hwnd, path, buffer);
  } else if (kind == STOCK_FILE_STL_ASCII) {
    // The suffix only says STL; which form it is comes from the file. A 0 leaves ok at 0 and the
    // load fails.
    kind = DetectStlType(path);
    if (kind != 0) ok = CalcReferenceZFromStl(hwnd, buffer, kind, path, gMergeModel.pending);
  } else if (kind >= STOCK_FILE_LOADER_1 && kind <= STOCK_FILE_LOADER_3) {
    ok = LoadPluginModel(hwnd, kind - STOCK_FILE_LOADER_1, path, buffer);
  }
  gReferenceFileKind = kind;
  if (!ok) {
    ReleaseLoadBuffer();
    modelHeights = nullptr;
    return 0;
  }
  return 1;
}

void FreeMergeModel() {
  // Swapping with an empty vector gives the memory back, where clear would keep the capacity. The
  // null pointer then makes MergeModelIntoStock do nothing.
  std::vector<float>().swap(gMergeModel.storage);
  gMergeModel.heights = nullptr;
}

// Finds the source cell under each stock node and interpolates on one of its two triangles, split
// from (h + 1, v) to (h, v + 1). Nodes outside the source keep BASIC_MODEL_NO_HEIGHT, as do all
// nodes when the source has no whole cell. z holds rows of sourceNx values, and destination must
// hold stockNx * stockNy.
void ResampleModelOntoStockGrid(int sourceNx, int sourceNy, double sourceX, double sourceY, double sourcePitch,
                                const float* z, int stockNx, int stockNy, double stockX, double stockY,
                                double stockPitch, float* destination) {
  const size_t count = static_cast<size_t>(stockNx) * static_cast<size_t>(stockNy);
  std::fill(destination, destination + count, BASIC_MODEL_NO_HEIGHT);
  if (sourceNx < 2 || sourceNy < 2 || !(sourcePitch > 0.0)) return;
  const double ps = sourcePitch;
  const double xEnd = sourceX + (sourceNx - 1) * ps;
  const double yEnd = sourceY + (sourceNy - 1) * ps;
  auto at = [&](int h, int v) { return static_cast<double>(z[static_cast<size_t>(v) * sourceNx + h]); };
  for (int row = 0; row < stockNy; ++row) {
    const double y = stockY + row * stockPitch;
    if (y < sourceY || y > yEnd) continue;
    int v = static_cast<int>((y - sourceY) / ps);
    // A node exactly on the far edge belongs to the last cell: with 5 rows at pitch 1 and y 4
    // above the start, v becomes 3 and b becomes 1. Without this the row v + 1 would be read past
    // the end.
    if (v >= sourceNy - 1) v = sourceNy - 2;
    const double b = y - (sourceY + v * ps);
    for (int col = 0; col < stockNx; ++col) {
      StepProgress();
      UpdateProgress();
      const double x = stockX + col * stockPitch;
      if (x < sourceX || x > xEnd) continue;
      int h = static_cast<int>((x - sourceX) / ps);
      if (h >= sourceNx - 1) h = sourceNx - 2;
      const double a = x - (sourceX + h * ps);
      double result;
      if (a + b > ps) {
        // Upper triangle, measured back from its far corner K: L gives the slope along x, M the
        // slope along y. Both offsets are zero or negative.
        const double K = at(h + 1, v + 1), L = at(h, v + 1), M = at(h + 1, v);
        const double xh1 = sourceX + (h + 1) * ps, yv1 = sourceY + (v + 1) * ps;
        result = K + ((x - xh1) * (K - L) + (y - yv1) * (K - M)) / ps;
      } else {
        // Lower triangle, measured from its near corner K. With ps = 2, a = 0.5, b = 1 and heights
        // K = 10, L = 12, M = 14 the result is 10 + (1 + 4) / 2 = 12.5.
        const double K = at(h, v), L = at(h + 1, v), M = at(h, v + 1);
        result = K + (a * (L - K) + b * (M - K)) / ps;
      }
      destination[static_cast<size_t>(row) * stockNx + col] = static_cast<float>(result);
    }
  }
}

void MergeModelIntoStock(int mode) {
  StockGrid& g = gStockGrid;
  const float* model = gMergeModel.heights;
  if (model == nullptr || g.heights == nullptr) return;
  bool changed = false;
  for (int k = 0; k < g.nodeCount; ++k) {
    const float m = model[k];
    // A positive mode raises the stock to the model, any other lowers it. With stock 10 and model
    // 7, lowering gives 7 and raising keeps 10. Lowering ignores model heights below the stock's
    // bottom, so it cannot cut through it.
    const bool take = mode > 0 ? g.heights[k] < m : g.heights[k] > m && m >= g.bottomZ;
    if (!take) continue;
    g.heights[k] = m;
    if (mode > 0) g.topZ = std::max(g.topZ, static_cast<double>(m));
    // Paint and cut line number belonged to the replaced surface, so both are cleared.
    g.paint[k] = 0;
    if (g.cutLineNumbers != nullptr) g.cutLineNumbers[k] = 0;
    changed = true;
  }
  // Raising can follow the top as it goes, but lowering may have taken away the highest node, so
  // the top is searched anew.
  if (mode <= 0) g.topZ = HighestStockHeight(-999999.0);
  if (changed) g.state = STOCK_STATE_CUT;
  WorkBox()[5] = g.topZ;
}

namespace {
constexpr unsigned char KEEP_BESIDE_PEN = 0xB1;  // bits 0, 4, 5, 7
}

void SetCellPaint(unsigned char& paint) {
  if (gDifferencePen == 0)
    paint |= PAINT_PENKI;
  else
    paint = static_cast<unsigned char>((paint & KEEP_BESIDE_PEN) | PAINT_PEN_CODES[gDifferencePen]);
  // Set on each call, even when the paint already had this value.
  gStockGrid.markState = 2;
  gStockGrid.state = STOCK_STATE_CUT;
}

// Removes the current pen alone; another pen's paint stays. Bits 1 to 3 shifted down are the pen
// number, and a set bit 6 adds 32, so 0x06 matches pen 3 but 0x46 gives 35 and matches none.
void ClearCellPaint(unsigned char& paint) {
  if (gDifferencePen == 0)
    paint &= static_cast<unsigned char>(~PAINT_PENKI);
  else if (((paint & 0x4E) >> 1) == gDifferencePen)
    paint &= KEEP_BESIDE_PEN;
}

namespace {

// Paints every node within radius of a seed; seeds are read from seedOf,
// never from what the growth paints.
template <typename IsSeed>
void GrowFromSeeds(int pen, double radius, IsSeed isSeed) {
  StockGrid& g = gStockGrid;
  if (g.paint == nullptr || g.heights == nullptr || !(g.pitch > 0.0) || !(radius >= 0.0)) return;
  if (pen != 99 && (pen < 1 || pen > 7)) return;
  // A grown pen becomes the current one for SetCellPaint and ClearCellPaint; 99, which grows the
  // penki bit, leaves the current pen alone.
  if (pen != 99) gDifferencePen = pen;
  // A radius beyond the grid reaches every node and no farther.
  const double reach = std::min(radius / g.pitch, static_cast<double>(std::max(g.nx, g.ny)));
  // Half the side of the search window in nodes. Truncating loses nothing: at a radius of 2.5
  // pitches a node 3 away is out of reach. The minimum of 1 paints nothing extra, as the distances
  // are still tested.
  const int w = std::max(1, static_cast<int>(reach));
  const double r2 = radius * radius;
  const double p2 = g.pitch * g.pitch;
  for (int j = 0; j < g.ny; ++j)
    for (int i = 0; i < g.nx; ++i) {
      const int seed = i + j * g.nx;
      if (!isSeed(seed)) continue;
      const double hs = g.heights[seed];
      for (int jj = std::max(0, j - w); jj <= std::min(g.maxJ, j + w); ++jj)
        for (int ii = std::max(0, i - w); ii <= std::min(g.maxI, i + w); ++ii) {
          // Distances are compared squared and in space, not just in plan: at radius 5 a node 3
          // away and 4 higher is painted, since 9 + 16 = 25, while one 5 higher is not. The plan
          // distance goes first and spares the height lookup.
          const double planar = ((ii - i) * (ii - i) + (jj - j) * (jj - j)) * p2;
          if (planar > r2) continue;
          const int k = ii + jj * g.nx;
          const double dz = g.heights[k] - hs;
          if (planar + dz * dz > r2) continue;
          // 0xF1 clears bits 1 to 3 for the new pen and keeps the rest, including bit 6, which
          // SetCellPaint clears.
          if (pen == 99)
            g.paint[k] |= PAINT_PENKI;
          else
            g.paint[k] = static_cast<uint8_t>((g.paint[k] & 0xF1) | PAINT_PEN_CODES[pen]);
        }
    }
}

}  // namespace

void GrowPaintByRadius(int pen, double radius) {
  const StockGrid& g = gStockGrid;
  if (g.paint == nullptr) return;
  // The seeds come from this copy. Read from the live paint, each newly painted node would become
  // a seed in turn and the paint would spread far beyond the radius.
  std::vector<uint8_t> snapshot(g.paint, g.paint + g.nodeCount);
  GrowFromSeeds(pen, radius, [&](int k) {
    return pen == 99 ? (snapshot[k] & PAINT_PENKI) != 0 : ((snapshot[k] & PAINT_PEN_MASK) >> 1) == pen;
  });
}

// marks needs one entry per stock node, and any value but 0 makes a seed. The growth does not
// write to it, so no copy is needed.
void GrowMarkedCellsByRadius(int pen, double radius, const int* marks) {
  if (marks == nullptr) return;
  GrowFromSeeds(pen, radius, [&](int k) { return marks[k] != 0; });
}

void ResetModelServiceGlobals() {
  FreeMergeModel();
  // Resets pending too, which FreeMergeModel leaves alone; the next load then goes to the basic
  // model.
  gMergeModel = MergeModel{};
  gLoaderModelService = HostLoaderService();
  gReferenceFileKind = STOCK_FILE_NONE;
  gDifferencePen = 0;
}
