/*
 * Turns a stock grid about an axis parallel to X or Y while its DMF file is read, in two passes
 * over one open stream. Pass 1 turns the nodes and the bottom corners to find the new box and grid
 * size, and leaves the source's description in gSource. The grid is then allocated, and pass 2
 * draws each source section into it as a closed outline, keeping the highest Z at each node. A
 * stock already in the grid takes the same way through a temporary file. The order scan, allocate,
 * draw is fixed, because pass 2 relies on gSource and on the box that pass 1 set.
 */
#include "stock/dmf_rotary.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "definitions/file_helpers.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/stock_grid.h"
#include "platform/os/file_system.h"
#include "stock/dmf_file.h"
#include "stock/dmf_format.h"
#include "stock/stock_backup.h"
#include "stock/stock_messages.h"

RotaryLoad gRotaryLoad;

namespace {

// What pass 1 learnt of the source grid for pass 2.
struct RotarySource {
  int nx = 0, ny = 0;
  int level = 0;
  int uniform = 0;
  int intHeights = 0;
  // Stays 0 for float heights, where DecodeDmfHeight does not use it.
  float unit = 0.0f;
  double originX = 0.0, originY = 0.0;
  double pitch = 0.0;
  // The bottom before the turn, which closes each outline. The grid's own bottomZ becomes the
  // lowest turned point instead.
  double bottom = 0.0;
};

// Replaced only when a scan has passed its checks. The default nx of 0 makes ReadRotaryDmfBody
// refuse to run before that.
RotarySource gSource;

// The turned stock's box. The first point sets both corners, so that a stock
// lying beyond the start values still gets its own box.
struct Bounds {
  double lo[3] = {9999999.0, 9999999.0, 9999999.0};
  double hi[3] = {-9999999.0, -9999999.0, -9999999.0};
  bool none = true;
  void Take(double x, double y, double z) {
    double p[3] = {x, y, z};
    ApplyRotaryToPoint(p);
    for (int k = 0; k < 3; ++k) {
      lo[k] = none ? p[k] : std::min(lo[k], p[k]);
      hi[k] = none ? p[k] : std::max(hi[k], p[k]);
    }
    none = false;
  }
};

// Nodes along an extent of the turned stock, or -1 when no grid could hold them.
int64_t NodesAlong(double extent, double pitch) {
  // One node more than whole steps, plus a half to round to the nearest: an extent of 10.3 at
  // pitch 1 gives 11.8, so 11 nodes, and 10.6 gives 12.1, so 12.
  const double count = std::trunc(extent / pitch + 1.5);
  // Tested as a double, since converting NaN or a value out of range to an integer is undefined.
  if (!std::isfinite(count) || count > static_cast<double>(INT_MAX)) return -1;
  // A section turned upright can have no extent, which counts as 1 node; two are needed for the
  // grid to have a cell.
  return std::max<int64_t>(2, static_cast<int64_t>(count));
}

// Reads source row j (nx heights), or repeats the one height of a uniform file.
bool ReadSourceRow(std::vector<float>& row, std::vector<uint8_t>& bytes, float uniformHeight) {
  // A uniform file stores one height, which the caller has read already, so the stream is not
  // touched here.
  if (gSource.uniform) {
    std::fill(row.begin(), row.end(), uniformHeight);
    return true;
  }
  // The stream position selects the row, so rows must be asked for in file order, and bytes must
  // hold 4 * nx.
  if (!ReadDmfBytes(bytes.data(), bytes.size())) return false;
  for (size_t i = 0; i < row.size(); ++i) row[i] = DecodeDmfHeight(&bytes[4 * i], gSource.intHeights, gSource.unit);
  return true;
}

// The turned section drawn onto one line of the new grid: nodes count apart by
// stride, from first.
struct SectionLine {
  float* first = nullptr;
  // 1 walks along X within a row; the new grid's nx walks along Y within a column.
  size_t stride = 1;
  int count = 0;
};

// One outline segment from (sA, zA) to (sB, zB) of the source section, at the
// position t across it. Only segments running toward larger u are drawn: the
// outline is closed and keeps its orientation, so these form the upper side.
void DrawSegment(const SectionLine& line, double sA, double zA, double sB, double zB, double t) {
  const RotaryLoad& r = gRotaryLoad;
  // A turn about Y moves points in the XZ plane, so the section runs over X; a turn about X makes
  // it run over Y.
  const int along = r.axis == ROTARY_AXIS_Y ? 0 : 1;
  double a[3], b[3];
  a[along] = sA;
  b[along] = sB;
  // The coordinate parallel to the axis is the same before and after the turn.
  a[1 - along] = b[1 - along] = t;
  a[2] = zA;
  b[2] = zB;
  ApplyRotaryToPoint(a);
  ApplyRotaryToPoint(b);
  const double* box = WorkBox();
  const double pitch = gStockGrid.pitch;
  // Measured from the turned box's corner, which is node 0 of the new grid.
  const double uA = a[along] - box[along], uB = b[along] - box[along];
  // Also drops upright segments, which would divide by zero below. In a stock turned by 180
  // degrees the old bottom runs toward larger u and so becomes the top.
  if (!(uA < uB)) return;
  // A node on a segment's end must not be lost to the rounding of the turn.
  const double slack = 1e-9 * pitch;
  // Truncation may start one node early: at pitch 1, uA = 2.3 and uB = 5 give nodes 2 to 5, and
  // the test in the loop drops node 2.
  const double kA = std::trunc(uA / pitch), kB = std::trunc((uB + slack) / pitch);
  if (kA > kB) return;
  const int from = static_cast<int>(std::max(kA, 0.0));
  const int to = static_cast<int>(std::min(kB, static_cast<double>(line.count - 1)));
  for (int k = from; k <= to; ++k) {
    const double u = k * pitch;
    if (u < uA - slack || u > uB + slack) continue;
    // Linear between the turned ends: Z 4 at u = 2 and Z 8 at u = 4 give 6 at u = 3.
    const float z = static_cast<float>(((uB - u) * a[2] + (u - uA) * b[2]) / (uB - uA));
    float& node = line.first[static_cast<size_t>(k) * line.stride];
    // A tilted outline can pass over a node more than once, and the highest surface wins. This
    // needs the grid filled with its base height beforehand.
    node = std::max(node, z);
  }
}

void ReportRotaryZRefused() {
  ShowStockMessage("A stock from a DMF file or a loader plug-in cannot be turned about the Z axis.",
                   "DMFファイルやローダーの被切削材はZ軸では振れません。", "Rotary Method");
}

bool AxisAllowed() { return gRotaryLoad.axis == ROTARY_AXIS_X || gRotaryLoad.axis == ROTARY_AXIS_Y; }

// Both passes over the open file and the grid in between; messages on failure.
int ReadOpenFileRotated() {
  // The caller opens the file; from here on every way out closes it.
  if (!ScanRotaryDmfBounds()) {
    CloseDmfFile();
    ReportDmfDataError();
    return 0;
  }
  if (!AllocStockGrid(0)) {
    CloseDmfFile();
    ReportStockMemoryShortage();
    return 0;
  }
  // Pass 2 can fail with some rows already drawn, so the partly filled grid is freed rather than
  // kept as a stock.
  if (!ReadRotaryDmfBody()) {
    CloseDmfFile();
    FreeStockGrid();
    ReportDmfDataError();
    return 0;
  }
  CloseDmfFile();
  return 1;
}

}  // namespace

void ApplyRotaryToVector(double v[3]) {
  // Works from the stored sine and cosine, not from angle, so whoever sets the angle must set
  // these too.
  const double s = gRotaryLoad.sine, c = gRotaryLoad.cosine;
  // Copied first, because each result needs two of the old components.
  const double x = v[0], y = v[1], z = v[2];
  switch (gRotaryLoad.axis) {
    case ROTARY_AXIS_X:
      // With sine 1 and cosine 0, +Y turns to +Z here; in the Y case below, +X turns to -Z.
      v[1] = y * c - z * s;
      v[2] = y * s + z * c;
      break;
    case ROTARY_AXIS_Y:
      v[0] = x * c + z * s;
      v[2] = z * c - x * s;
      break;
    default:
      v[0] = x * c - y * s;
      v[1] = x * s + y * c;
      break;
  }
}

void ApplyRotaryToPoint(double p[3]) {
  const double* centre = gRotaryLoad.centre;
  double v[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
  ApplyRotaryToVector(v);
  for (int k = 0; k < 3; ++k) p[k] = centre[k] + v[k];
}

int ScanRotaryDmfBounds() {
  if (!gDmfFile || !AxisAllowed()) return 0;
  DmfHeader header;
  if (!ReadCheckedDmfHeader(gDmfFile.get(), header)) return 0;
  // The header check leaves the stream at byte 124. Its values are already decoded, so these 32
  // bytes are read only to reach the data.
  uint8_t fields[DMF_DATA_OFFSET - DMF_HEADER_BYTES];
  if (!ReadDmfBytes(fields, sizeof fields)) return 0;

  RotarySource src;
  double origin[3];
  DmfPlacementOrigin(header.placement, origin);
  src.originX = origin[0];
  src.originY = origin[1];
  src.nx = header.nx;
  src.ny = header.ny;
  src.pitch = header.pitch;
  src.level = header.level;
  src.uniform = header.layout == DMF_LAYOUT_UNIFORM;
  src.intHeights = header.unit != 0.0;
  src.unit = src.intHeights ? static_cast<float>(header.unit) : 0.0f;
  const double lastX = src.originX + (src.nx - 1) * src.pitch;
  const double lastY = src.originY + (src.ny - 1) * src.pitch;
  const uint64_t extra = static_cast<uint64_t>(DmfExtraBytesPerNode(src.level));

  Bounds bounds;
  uint8_t word[4];
  // The extremes of a flat top lie at its corners however it is turned, so four points are enough.
  if (src.uniform) {
    if (!ReadDmfBytes(word, 4)) return 0;
    const double h = DecodeDmfHeight(word, src.intHeights, src.unit);
    for (double x : {src.originX, lastX})
      for (double y : {src.originY, lastY}) bounds.Take(x, y, h);
    // A uniform file carries the extra bytes once for the layer, not once per node.
    if (std::fseek(gDmfFile.get(), static_cast<long>(extra), SEEK_CUR) != 0) return 0;
  } else {
    std::vector<uint8_t> row(4 * static_cast<size_t>(src.nx));
    for (int j = 0; j < src.ny; ++j) {
      if (!ReadDmfBytes(row.data(), row.size())) return 0;
      const double y = src.originY + j * src.pitch;
      // After a tilt any node may be the outermost one, so each is turned.
      for (int i = 0; i < src.nx; ++i)
        bounds.Take(src.originX + i * src.pitch, y, DecodeDmfHeight(&row[4 * static_cast<size_t>(i)], src.intHeights, src.unit));
    }
    // 100 by 50 nodes at level 5 carry 5 bytes each, 25000 in all. The limit is checked because
    // fseek takes a long, which can be 32 bits wide.
    const uint64_t skip = extra * static_cast<uint64_t>(src.nx) * static_cast<uint64_t>(src.ny);
    if (skip > static_cast<uint64_t>(LONG_MAX) || std::fseek(gDmfFile.get(), static_cast<long>(skip), SEEK_CUR) != 0)
      return 0;
  }
  uint8_t trailer[DMF_TRAILER_BYTES];
  if (!ReadDmfBytes(trailer, sizeof trailer)) return 0;
  // The bottom follows the trailer's two int32 words.
  src.bottom = DecodeDmfHeight(trailer + 8, src.intHeights, src.unit);
  // The bottom corners can swing out beyond the turned top, so they belong to the box as well.
  for (double x : {src.originX, lastX})
    for (double y : {src.originY, lastY}) bounds.Take(x, y, src.bottom);

  const int64_t nx = NodesAlong(bounds.hi[0] - bounds.lo[0], src.pitch);
  const int64_t ny = NodesAlong(bounds.hi[1] - bounds.lo[1], src.pitch);
  // Each count is at most INT_MAX, so the 64-bit product cannot overflow before it is compared.
  if (nx < 0 || ny < 0 || nx * ny > INT_MAX || !std::isfinite(bounds.lo[2]) || !std::isfinite(bounds.hi[2])) return 0;

  // Nothing of the stock changes before the file has been read through.
  gSource = src;
  gDmfPlacement = header.placement;
  if (src.intHeights) gDmfHeightUnit = src.unit;
  gDmfIntHeights = src.intHeights;
  StockGrid& g = gStockGrid;
  g.heights = g.heightsMain;
  g.paint = g.paintMain;
  g.pitch = src.pitch;
  g.cellArea = src.pitch * src.pitch;
  SelectTool(gCurrentToolNo, 0, src.pitch);
  g.state = STOCK_STATE_CUT;
  double* box = WorkBox();
  for (int k = 0; k < 3; ++k) {
    box[k] = bounds.lo[k];
    box[3 + k] = bounds.hi[k];
  }
  // The source's origin stands here only until pass 2 ends and puts the turned box's corner in its
  // place.
  g.originX = src.originX;
  g.originY = src.originY;
  // The new grid's base is the lowest turned point; AllocStockGrid keeps
  // baseZ equal to bottomZ.
  g.bottomZ = g.baseZ = box[2];
  g.nx = static_cast<int>(nx);
  g.ny = static_cast<int>(ny);
  g.nodeCount = g.nx * g.ny;
  g.maxI = g.nx - 1;
  g.maxJ = g.ny - 1;
  // The far sides move onto the last node, so box and grid agree: an extent of 10.3 at pitch 1
  // ends at 10.
  box[3] = box[0] + g.maxI * src.pitch;
  box[4] = box[1] + g.maxJ * src.pitch;
  return 1;
}

int ReadRotaryDmfBody() {
  StockGrid& g = gStockGrid;
  const RotarySource& src = gSource;
  if (!gDmfFile || g.heightsMain == nullptr || src.nx < 2 || g.nodeCount <= 0) return 0;
  g.heights = g.heightsMain;
  g.paint = g.paintMain;
  // Pass 1 has read through to the trailer, so the stream goes back to the first height.
  if (std::fseek(gDmfFile.get(), DMF_DATA_OFFSET, SEEK_SET) != 0) return 0;
  // Nodes that no outline covers keep this height, and DrawSegment raises the others from it.
  std::fill(g.heights, g.heights + g.nodeCount, static_cast<float>(g.baseZ));
  // One table serves both directions, so it is filled for the longer one.
  if (g.coords != nullptr)
    for (int k = 0; k < std::max(g.nx, g.ny); ++k) g.coords[k] = k * g.pitch;
  g.state = STOCK_STATE_CUT;

  float uniformHeight = 0.0f;
  if (src.uniform) {
    uint8_t word[4];
    if (!ReadDmfBytes(word, 4)) return 0;
    uniformHeight = DecodeDmfHeight(word, src.intHeights, src.unit);
  }
  std::vector<float> row(static_cast<size_t>(src.nx)), previous(static_cast<size_t>(src.nx));
  std::vector<uint8_t> bytes(4 * static_cast<size_t>(src.nx));
  const double b = src.bottom;
  if (gRotaryLoad.axis == ROTARY_AXIS_Y) {
    // Each source row is a section over X; it lands on the same row.
    const double s0 = src.originX, sLast = src.originX + (src.nx - 1) * src.pitch;
    for (int j = 0; j < src.ny; ++j) {
      if (!ReadSourceRow(row, bytes, uniformHeight)) return 0;
      // The row has been read all the same, which keeps the stream in step and still detects a
      // short file.
      if (j >= g.ny) continue;
      const SectionLine line{g.heights + static_cast<size_t>(j) * g.nx, 1, g.nx};
      const double t = src.originY + j * src.pitch;
      // Up the first wall, along the top, down the last wall and back along the bottom.
      // DrawSegment tells the upper side by this direction, so it must not be reversed.
      DrawSegment(line, s0, b, s0, row[0], t);
      for (int i = 1; i < src.nx; ++i)
        DrawSegment(line, s0 + (i - 1) * src.pitch, row[i - 1], s0 + i * src.pitch, row[i], t);
      DrawSegment(line, sLast, row[src.nx - 1], sLast, b, t);
      DrawSegment(line, sLast, b, s0, b, t);
    }
  } else {
    // Each source column is a section over Y, walked one segment per row read.
    const double s0 = src.originY, sLast = src.originY + (src.ny - 1) * src.pitch;
    // A turn about X leaves X alone, so source column i lands on new column i.
    const int columns = std::min(src.nx, g.nx);
    for (int j = 0; j < src.ny; ++j) {
      if (!ReadSourceRow(row, bytes, uniformHeight)) return 0;
      const double s = src.originY + j * src.pitch;
      for (int i = 0; i < columns; ++i) {
        const SectionLine line{g.heights + i, static_cast<size_t>(g.nx), g.ny};
        const double t = src.originX + i * src.pitch;
        // The first row draws the wall up from the bottom; later rows join the height before them
        // to their own.
        if (j == 0)
          DrawSegment(line, s0, b, s0, row[i], t);
        else
          DrawSegment(line, s - src.pitch, previous[i], s, row[i], t);
      }
      // After the loop previous holds the last row, from which the closing walls below start.
      std::swap(row, previous);
    }
    for (int i = 0; i < columns; ++i) {
      const SectionLine line{g.heights + i, static_cast<size_t>(g.nx), g.ny};
      const double t = src.originX + i * src.pitch;
      DrawSegment(line, sLast, previous[i], sLast, b, t);
      DrawSegment(line, sLast, b, s0, b, t);
    }
  }
  const double* box = WorkBox();
  g.maxX = box[3];
  g.maxY = box[4];
  // The highest turned point, which may lie between nodes and so above the highest of them.
  g.topZ = box[5];
  g.originX = box[0];
  g.originY = box[1];
  g.bottomZ = box[2];
  return 1;
}

int LoadRotaryDmfStock(const std::string& path) {
  // Refused before the file is opened, so the present stock stays.
  if (!AxisAllowed()) {
    ReportRotaryZRefused();
    return 0;
  }
  if (!OpenDmfFile(path)) return 0;
  if (!ReadOpenFileRotated()) return 0;
  FinishStockDefinition();
  ClearBlockNumbers();
  ClearAttributeLayers();
  return 1;
}

int RotatePluginStockThroughDmf() {
  int turned = 0;
  if (!AxisAllowed()) {
    ReportRotaryZRefused();
  } else {
    // A name of its own in the temporary folder: several instances may turn
    // stocks at the same time.
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr && *folder ? folder : "/tmp") + "/veskal-rotary-XXXXXX.dmf";
    // mkstemps writes the chosen name into its argument, so it needs a writable buffer with its
    // own terminator.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // The 4 is the length of ".dmf", which must follow the six X's unchanged.
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0) {
      ReportWriteError(nullptr, pattern, errno);
    } else {
      ::close(fd);
      const std::string path = name.data();
      const int written = WriteDmfFile(path);
      // Saved at once, before a later call can change errno.
      const int error = errno;
      if (written == 1) {
        if (OpenDmfFile(path)) turned = ReadOpenFileRotated();
      } else if (written == -9) {
        ShowStockFailure("Please close some applications and try again!",
                         "Please close some applications and try again!", "Resource Over!");
      } else {
        ReportWriteError(nullptr, path, error);
      }
      // Reached after a failed write or read too, so no temporary file stays behind.
      DeleteFile(path);
    }
  }
  // Runs whatever the outcome, because a stock that was not turned must still be finished.
  FinishStockDefinition();
  ClearBlockNumbers();
  ClearAttributeLayers();
  return turned;
}

void ResetDmfRotaryGlobals() {
  // Back to sine 0 and cosine 1, a turn that moves nothing.
  gRotaryLoad = RotaryLoad{};
  gSource = RotarySource{};
}
