/*
 * Offsets the stock surface by a distance, raising it for positive values and lowering it for
 * negative ones. For the whole surface, BuildTables prepares a disc of height additions,
 * OffsetHeightGrid shares the rows among threads or runs them itself, and OffsetNode takes the
 * extreme over the disc around a node. The source must be a separate layer, because neighbours are
 * read at their old heights while results are written. Threads find the tables through gJob, so
 * one run at a time is possible. Offsets of painted nodes use their own loop, spreading from
 * marked nodes to their surroundings.
 */
#include "stock/surface_offset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "definitions/settings.h"
#include "kernel/cut_pool.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "nc/run_logs.h"
#include "platform/os/clock.h"
#include "platform/os/worker_thread.h"
#include "platform/window/key_state.h"
#include "stock/stock_backup.h"
#include "view/paint_cycle.h"
#include "view/progress.h"

OffsetMode gOffsetMode;

namespace {

// The tables of the one offset run in progress.
struct OffsetJob {
  float value = 0.0f;
  int radius = 0;             // nodes
  std::vector<int> halfWidth;  // per row distance 0..radius
  std::vector<std::vector<float>> profile;  // [dy][dx], dx 0..halfWidth[dy]
  float* destination = nullptr;
  const float* source = nullptr;
  int nx = 0, ny = 0;
  int direction = OFFSET_NORMAL;
  int progress = 0;
  std::atomic<int> stop{0};  // 1: the workers end after their current node
};

// Points at the job owned by OffsetHeightGrid while it runs and is null otherwise; a slice carries
// only its rows, so the workers get everything else from here.
OffsetJob* gJob = nullptr;

bool EscapeDown() {
  if (gBatchMode || gRunLogMode) return false;
  // The high bit of GetAsyncKeyState tells that the key is down at this moment.
  return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

// The offset's radius in nodes, measured in single precision; only as many
// rows and columns as the grid has can be reached, so a radius beyond the grid
// needs no table larger than the grid itself.
int ReachInNodes(float value, float pitch, int nodes) {
  // The quotient stays a double until it is limited by the grid, since a large value over a small
  // pitch could overflow an int. Value 2.5 at pitch 0.5 reaches 5 nodes, but only 3 on an axis of
  // 4 nodes.
  const double reach = std::trunc(static_cast<double>(std::fabs(value) / pitch));
  return static_cast<int>(std::min(reach, static_cast<double>(std::max(nodes - 1, 0))));
}

void BuildTables(OffsetJob& job, double value) {
  const double pitch = gStockGrid.pitch;
  const float v = static_cast<float>(value);
  const float p = static_cast<float>(pitch);
  job.value = v;
  job.radius = ReachInNodes(v, p, job.ny);
  const int columns = ReachInNodes(v, p, job.nx);
  // The squared radius in whole node units. For value 2.5 and pitch 1 it is 6, which gives half
  // widths 2, 2 and 1 for row distances 0, 1 and 2.
  const double big = std::trunc(static_cast<double>(v) * v / (pitch * pitch));
  job.halfWidth.assign(job.radius + 1, 0);
  job.profile.assign(job.radius + 1, {});
  const float v2 = v * v;
  for (int dy = 0; dy <= job.radius; ++dy) {
    const double rest = big - static_cast<double>(dy) * dy;
    const double w = rest > 0.0 ? std::trunc(std::sqrt(rest)) : 0.0;
    const int width = static_cast<int>(std::min(w, static_cast<double>(columns)));
    job.halfWidth[dy] = width;
    job.profile[dy].assign(width + 1, 0.0f);
    for (int dx = 0; dx <= width; ++dx) {
      const float d2 = static_cast<float>(static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy) * p * p;
      // The height of a sphere of radius v above its centre plane, with the sign of v. For v 2.5
      // and a distance of 2 it is 2.5 * 0.6 = 1.5. The test keeps rounding at the rim from putting
      // a negative number under the root.
      job.profile[dy][dx] = d2 > v2 ? 0.0f : v * std::sqrt(1.0f - d2 / v2);
    }
  }
}

// One node of the offset from the source alone.
float OffsetNode(const OffsetJob& job, int i, int j, float s) {
  const float v = job.value;
  const bool raise = v > 0.0f;
  const bool normal = job.direction == OFFSET_NORMAL;
  // The node's own contribution is the starting value: its height plus v in the normal direction,
  // its plain height otherwise, where the result is just the highest or lowest height in the disc.
  float result = normal ? s + v : s;
  const int r = job.radius;
  for (int dj = -r; dj <= r; ++dj) {
    const int jj = j + dj;
    if (jj < 0 || jj >= job.ny) continue;
    const int ady = dj < 0 ? -dj : dj;
    const int w = job.halfWidth[ady];
    const float* row = job.source + static_cast<size_t>(jj) * job.nx;
    const float* prof = job.profile[ady].data();
    const int iFrom = std::max(0, i - w), iTo = std::min(job.nx - 1, i + w);
    for (int ii = iFrom; ii <= iTo; ++ii) {
      const float t = row[ii];
      // A node without a height is no surface: it must not pull its
      // neighbours down to the empty value.
      if (t <= BASIC_MODEL_NO_HEIGHT) continue;
      if (normal) {
        // No profile entry goes further than v, so a neighbour that could not improve the result
        // even with the full v is skipped before the table lookup. With v 3 and result 13, a
        // neighbour must be above 10 to count.
        if (raise ? !(t > result - v) : !(t < result - v)) continue;
        const int adx = ii < i ? i - ii : ii - i;
        const float z = t + prof[adx];
        if (raise ? z > result : z < result) result = z;
      } else if (raise ? t > result : t < result) {
        result = t;
      }
    }
  }
  return result;
}

bool ProgressOn() { return gDefineSettings.progressBar != 0; }

void PollInline() {
  if (ProgressOn()) {
    StepProgress();
    UpdateProgress();
  }
  if (gMessagePumpOn) PumpMessages();
}

int OffsetWorkerEntry(void* arg) { return OffsetRowsThreadProc(static_cast<OffsetSlice*>(arg)); }

}  // namespace

// Works off one slice of rows, on a worker thread or on the calling thread. It reads the shared
// source and writes only nodes of its own rows, so the slices need no lock between them.
int OffsetRowsThreadProc(OffsetSlice* slice) {
  OffsetJob& job = *gJob;
  const bool progress = ProgressOn();
  for (int j = slice->fromRow; j < slice->toRow; ++j) {
    for (int i = 0; i < job.nx; ++i) {
      if (slice->isThread && job.stop.load(std::memory_order_relaxed)) {
        // The exit code is set on this early way out too; the waiting loop ends only when no slice
        // is still marked active.
        slice->exitCode.store(1, std::memory_order_release);
        return 1;
      }
      const size_t k = static_cast<size_t>(j) * job.nx + i;
      const float s = job.source[k];
      // A node without a height is not written, so it keeps what the destination held.
      if (s > BASIC_MODEL_NO_HEIGHT) job.destination[k] = OffsetNode(job, i, j, s);
      if (slice->isThread) {
        // A worker only counts its progress; drawing it and pumping messages are left to the
        // calling thread.
        if (progress) StepProgress();
      } else {
        PollInline();
        // Holding Esc cuts every remaining row short.
        if (EscapeDown()) {
          job.stop.store(1, std::memory_order_relaxed);
          break;
        }
      }
    }
  }
  slice->exitCode.store(1, std::memory_order_release);
  return 1;
}

// Consecutive slices share their boundary, so no row is lost or done twice: 10 rows for 3 workers
// give 0..3, 3..6 and 6..10, the end excluded. With more workers than rows some slices are empty.
// The product is formed in 64 bits against overflow.
void OffsetSliceRows(int ny, int workers, int k, int* fromRow, int* toRow) {
  *fromRow = static_cast<int>(static_cast<long long>(ny) * k / workers);
  *toRow = static_cast<int>(static_cast<long long>(ny) * (k + 1) / workers);
}

// Returns 1 only for a run that was not stopped. After a stop the destination is a mixture of
// offset nodes and nodes with their former contents.
int OffsetHeightGrid(float* destination, const float* source, double value) {
  const StockGrid& g = gStockGrid;
  if (destination == nullptr || source == nullptr || g.nx < 1 || g.ny < 1 || value == 0.0 || !(g.pitch > 0.0))
    return 0;
  // A value beyond the range of the heights' floats would make every height
  // infinite: the grid is left as it is.
  if (!std::isfinite(static_cast<float>(value))) return 0;
  auto job = std::make_unique<OffsetJob>();
  job->nx = g.nx;
  job->ny = g.ny;
  BuildTables(*job, value);
  job->destination = destination;
  job->source = source;
  job->direction = gOffsetMode.direction;
  // Must be set before any slice runs, as OffsetRowsThreadProc dereferences it at once.
  gJob = job.get();

  const int workers = std::max(0, gDefineSettings.threadnoBands);
  if (workers == 0) {
    OffsetSlice slice;
    slice.fromRow = 0;
    slice.toRow = g.ny;
    slice.isThread = 0;
    OffsetRowsThreadProc(&slice);
  } else {
    // Sized once and not resized afterwards, because the threads hold pointers to the elements.
    std::vector<OffsetSlice> slices(workers);
    // The pool's handle array serves when it is large enough; else a local one.
    std::vector<WorkerThread> localThreads;
    WorkerThread* threads = gCutPool.threadHandles.get();
    if (threads == nullptr || gCutPool.arraySize < workers) {
      localThreads.resize(workers);
      threads = localThreads.data();
    }
    for (int k = 0; k < workers; ++k) {
      OffsetSlice& s = slices[k];
      OffsetSliceRows(g.ny, workers, k, &s.fromRow, &s.toRow);
      s.isThread = 1;
      // Set before the thread starts. Set later, it could overwrite the 1 of a worker that had
      // already finished, and the loop below would wait forever.
      s.exitCode.store(OFFSET_WORKER_STILL_ACTIVE);
      // The sanitizers need far more stack than the offset loop itself.
      if (!CreateWorkerThread(threads[k], WORKER_STACK_BYTES, OffsetWorkerEntry, &s)) s.exitCode.store(1);
    }
    for (int k = 0; k < workers; ++k)  // a slice whose thread could not be had is done here
      if (!threads[k].started) {
        slices[k].isThread = 0;
        OffsetRowsThreadProc(&slices[k]);
      }
    // The calling thread does not compute here; it keeps the progress and messages going and
    // passes Esc on to the workers through the stop flag.
    for (;;) {
      Sleep(100);
      if (ProgressOn()) UpdateProgress();
      if (gMessagePumpOn) PumpMessages();
      if (EscapeDown()) job->stop.store(1, std::memory_order_relaxed);
      bool running = false;
      for (int k = 0; k < workers; ++k)
        if (slices[k].exitCode.load(std::memory_order_acquire) == OFFSET_WORKER_STILL_ACTIVE) running = true;
      if (!running) break;
    }
    // A worker stores its exit code shortly before it returns, so the join is still needed before
    // slices and job are destroyed.
    for (int k = 0; k < workers; ++k) JoinWorkerThread(threads[k]);
  }
  const int done = job->stop.load() ? 0 : 1;
  gJob = nullptr;
  return done;
}

// Offsets a grid onto itself by reading from a temporary copy; without memory for the copy it
// returns 0 and the grid is unchanged.
int OffsetHeightGridCopy(float* grid, double value) {
  if (grid == nullptr || gStockGrid.nodeCount <= 0) return 0;
  std::vector<float> copy;
  try {
    copy.assign(grid, grid + gStockGrid.nodeCount);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return OffsetHeightGrid(grid, copy.data(), value);
}

namespace {

// The source of an offset of the current layers: the other (backup) layer, or
// without backup layers a copy of the current one made here.
struct OffsetSource {
  std::vector<float> heightCopy;
  std::vector<uint8_t> paintCopy;
  // These point either into the other layer or into the two vectors above, so they are valid only
  // as long as this object lives.
  const float* heights = nullptr;
  const uint8_t* paint = nullptr;
  bool Take() {
    const StockGrid& g = gStockGrid;
    if (g.heights == nullptr || g.paint == nullptr || g.nodeCount <= 0) return false;
    heights = OtherHeightLayer();
    paint = OtherPaintLayer();
    if (heights != nullptr && paint != nullptr) return true;
    try {
      heightCopy.assign(g.heights, g.heights + g.nodeCount);
      paintCopy.assign(g.paint, g.paint + g.nodeCount);
    } catch (const std::bad_alloc&) {
      return false;
    }
    heights = heightCopy.data();
    paint = paintCopy.data();
    return true;
  }
};

}  // namespace

int OffsetStockSurface(double value) {
  StockGrid& g = gStockGrid;
  OffsetSource source;
  if (value == 0.0 || !source.Take()) return 0;
  OffsetHeightGrid(g.heights, source.heights, value);
  g.markState = 0;
  double top = -99999999.9;
  // Starts from the present base, so a downward offset can lower the bottom but not raise it.
  double bottom = g.baseZ;
  for (int k = 0; k < g.nodeCount; ++k) {
    if (k == 0 || g.heights[k] > top) top = g.heights[k];  // the first node sets it, however low
    if (value < 0.0 && g.heights[k] < bottom) bottom = g.heights[k];
  }
  g.topZ = top;
  if (value < 0.0) g.bottomZ = g.baseZ = bottom;
  std::memset(g.paint, 0, static_cast<size_t>(g.nodeCount));
  if (g.cutLineNumbers != nullptr) std::memset(g.cutLineNumbers, 0, sizeof(int32_t) * g.nodeCount);
  return 1;
}

namespace {

// Lays the disc over every marked node it visits and moves the nodes below it. Heights and marks
// of the centres come from the untouched source, while comparisons use the current grid, so
// overlapping discs leave the furthest result.
int OffsetPaintedCells(double value, bool outward) {
  StockGrid& g = gStockGrid;
  OffsetSource source;
  if (value == 0.0 || !(g.pitch > 0.0) || !source.Take()) return 0;
  const float* sourceHeights = source.heights;
  const uint8_t* sourcePaint = source.paint;
  g.markState = 0;
  const float v = static_cast<float>(value);
  if (!std::isfinite(v)) return 0;
  const double pitch = g.pitch;
  const int ry = ReachInNodes(v, static_cast<float>(pitch), g.ny);
  const int rx = ReachInNodes(v, static_cast<float>(pitch), g.nx);
  const double v2 = static_cast<double>(v) * v;
  // q[dy][dx] over the reach the grid has; inside marks the nodes of the disc.
  const size_t rowLength = static_cast<size_t>(rx) + 1;
  std::vector<double> q((static_cast<size_t>(ry) + 1) * rowLength, 0.0);
  // Kept apart from q, because a q of 0 also occurs inside the disc: at the rim, and everywhere
  // when the direction is not OFFSET_NORMAL.
  std::vector<uint8_t> inside(q.size(), 0);
  for (int dy = 0; dy <= ry; ++dy)
    for (int dx = 0; dx <= rx; ++dx) {
      const double d2 = (static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) * pitch * pitch;
      if (d2 > v2) continue;
      inside[dy * rowLength + dx] = 1;
      q[dy * rowLength + dx] = gOffsetMode.direction == OFFSET_NORMAL ? v * std::sqrt(1.0 - d2 / v2) : 0.0;
    }
  const bool progress = gDefineSettings.progressBar != 0;
  for (int j = 0; j < g.ny; ++j) {
    for (int i = 0; i < g.nx; ++i) {
      const int seed = i + j * g.nx;
      if (sourcePaint[seed] & PAINT_PENKI) {
        const double s = sourceHeights[seed];
        for (int jj = std::max(0, j - ry); jj <= std::min(g.maxJ, j + ry); ++jj)
          for (int ii = std::max(0, i - rx); ii <= std::min(g.maxI, i + rx); ++ii) {
            const size_t t = (jj > j ? jj - j : j - jj) * rowLength + (ii > i ? ii - i : i - ii);
            if (!inside[t]) continue;
            const int k = ii + jj * g.nx;
            // Without outward only marked nodes may change; with it their unmarked neighbours
            // follow too.
            if (!outward && !(sourcePaint[k] & PAINT_PENKI)) continue;
            const double c = g.heights[k];
            const double z = s + q[t];
            bool take;
            // A node already beyond the centre's full offset is left alone, and the others move
            // only in the direction of v. With s 10 and v 3, a node at 14 stays, while one at 11
            // where q is 2 rises to 12.
            if (v <= 0.0f)
              take = c >= s + v && z < c;
            else
              take = c <= s + v && z > c;
            if (!take) continue;
            g.heights[k] = static_cast<float>(z);
            if (v > 0.0f && g.heights[k] > g.topZ) g.topZ = g.heights[k];
            // Clearing the mark here does not remove the node as a later centre, since the marks
            // are read from the source paint.
            g.paint[k] = 0;
            if (g.cutLineNumbers != nullptr) g.cutLineNumbers[k] = 0;
          }
      }
      if (progress) {
        StepProgress();
        UpdateProgress();
      }
      if (gMessagePumpOn) PumpMessages();
      if (EscapeDown()) break;
    }
  }
  return 1;
}

}  // namespace

int OffsetPaintedCellsWithin(double value) { return OffsetPaintedCells(value, false); }

int OffsetPaintedCellsOutward(double value) { return OffsetPaintedCells(value, true); }

void ResetOffsetServiceGlobals() { gOffsetMode = OffsetMode{}; }
