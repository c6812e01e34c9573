/*
 * Turns triangle meshes into heights on the stock lattice and picks the pitch that lattice gets.
 * One pass over the vertices sets box, pitch and node counts in gStockGrid; a second, once heights
 * and coords exist, lifts the nodes under each triangle. Both passes receive the mesh through
 * ReadStlMesh callbacks and apply the same pending rotary turn, so gRotaryLoad and the grid fields
 * must not change between them. Basic and merge models use the same raster pass with another start
 * height.
 */
#include "stock/stl_import.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <strings.h>

#include "definitions/file_helpers.h"
#include "definitions/settings.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/device_context.h"
#include "platform/canvas/drawing.h"
#include "stock/dmf_format.h"
#include "stock/dmf_rotary.h"
#include "stock/stock_backup.h"
#include "stock/stock_messages.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/progress.h"
#include "view/view_camera.h"

// Counts refused calls too, since it is raised before the pitch is checked.
int gChooseAutoStockPitchCalls = 0;

namespace {

// Callers pair this with EndFileProgress before they look at the read result, so an error return
// does not leave the window open.
void StartFileProgress(HWND hwnd, const std::string& path, const char* japanese, const char* english) {
  if (gDefineSettings.progressBar) StartProgress(hwnd, PROGRESS_KIND_FILE, 0, path, japanese, english);
}

void EndFileProgress() {
  if (gDefineSettings.progressBar) CloseProgressWindow();
}

// The direction follows the vertex order: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). The length is
// twice the area, so it is 0 for vertices on one line.
void Cross(const double a[3], const double b[3], const double c[3], double n[3]) {
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  n[0] = u[1] * v[2] - u[2] * v[1];
  n[1] = u[2] * v[0] - u[0] * v[2];
  n[2] = u[0] * v[1] - u[1] * v[0];
}

// (B - A) x (C - A) made unit; left as it is when it has no length.
void NormalFromVertices(StlTriangle& t) {
  double n[3];
  Cross(t.v[0], t.v[1], t.v[2], n);
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length == 0.0) return;
  for (int k = 0; k < 3; ++k) t.normal[k] = n[k] / length;
}

// Raises the nodes of grid under one triangle.
void RasterizeTriangle(StlTriangle t, float* grid) {
  // The sign of the normal's Z is not tested: faces looking down are rasterised too and lose to
  // higher ones through the maximum below.
  const StockGrid& g = gStockGrid;
  if (IsDegenerateTriangleDouble(t.v)) return;
  const bool level = t.v[0][2] == t.v[1][2] && t.v[1][2] == t.v[2][2];
  // A normal without X and Y parts claims a level face; if the heights differ it is worked out
  // again. This must come before the vertices are turned, because the normal gets its own turn
  // further down.
  if (t.normal[0] == 0.0 && t.normal[1] == 0.0 && !level) NormalFromVertices(t);
  if (gRotaryLoad.pending)
    for (double* p : t.v) ApplyRotaryToPoint(p);
  if (t.v[0][0] == t.v[1][0] && t.v[1][0] == t.v[2][0]) return;
  if (t.v[0][1] == t.v[1][1] && t.v[1][1] == t.v[2][1]) return;
  // Here the vertices are already turned, so a normal computed from them must not be turned a
  // second time.
  if (t.normal[0] == 0.0 && t.normal[1] == 0.0 && t.normal[2] == 0.0)
    NormalFromVertices(t);
  else if (gRotaryLoad.pending)
    ApplyRotaryToVector(t.normal);
  const double nx = t.normal[0], ny = t.normal[1], nz = t.normal[2];
  // Nearly vertical faces would divide by almost nothing below. The negated comparison also drops
  // a normal that is not a number.
  if (!(std::fabs(nz) >= 1e-08)) return;
  double lo[3], hi[3];
  for (int k = 0; k < 3; ++k) {
    lo[k] = std::min({t.v[0][k], t.v[1][k], t.v[2][k]});
    hi[k] = std::max({t.v[0][k], t.v[1][k], t.v[2][k]});
  }
  // Each point p of the plane has normal . p = d, which gives the height over a node: normal (0.6,
  // 0, 0.8) through (0, 0, 4) has d = 3.2, and at x = 2 z is (3.2 - 1.2) / 0.8 = 2.5.
  const double d = nx * t.v[0][0] + ny * t.v[0][1] + nz * t.v[0][2];
  // Node ranges in double first: a triangle far off the grid must not overflow an int.
  const double i0 = std::max(0.0, std::trunc((lo[0] - g.originX) / g.pitch + 0.1));
  // The 0.1 keeps a quotient just under a whole number from losing its node. With origin 0 and
  // pitch 0.5, X from 1.2 to 2.9 gives columns 2 to 5; column 2 at 1.0 lies outside and is left to
  // PointInTriangleXY.
  const double i1 = std::min(double(g.maxI), std::trunc((hi[0] - g.originX) / g.pitch + 0.1));
  const double j0 = std::max(0.0, std::trunc((lo[1] - g.originY) / g.pitch + 0.1));
  const double j1 = std::min(double(g.maxJ), std::trunc((hi[1] - g.originY) / g.pitch + 0.1));
  if (!(i0 <= i1 && j0 <= j1)) return;
  const int iFrom = int(i0), iTo = int(i1), jFrom = int(j0), jTo = int(j1);
  // The reader pumps messages once per triangle, which is too seldom for one covering some eight
  // million nodes.
  const bool pumpRows = double(iTo - iFrom + 1) * double(jTo - jFrom + 1) > 7999999.0;
  const float bottom = static_cast<float>(g.bottomZ);
  for (int j = jFrom; j <= jTo; ++j) {
    const double y = g.originY + g.coords[j];
    // A triangle is convex, so once a row has been strictly inside, the first node outside ends
    // it. Edge and vertex hits do not count, as the row may still enter the triangle after them.
    bool inside = false;
    float* row = grid + static_cast<size_t>(j) * g.nx;
    for (int i = iFrom; i <= iTo; ++i) {
      const double x = g.originX + g.coords[i];
      const int c = PointInTriangleXY(t, x, y);
      if (c == 0) {
        if (inside) break;
        continue;
      }
      if (c == 3) inside = true;
      // Nodes on an edge or up to 0.01 outside a vertex can come out slightly beyond the
      // triangle's heights; the clamp brings those back.
      const double z = (d - (y * ny + x * nx)) / nz;
      // A plane far outside its triangle's height range is no height of the mesh.
      const float height = (z > hi[2] + 5.0 || z < lo[2] - 5.0) ? bottom : static_cast<float>(std::clamp(z, lo[2], hi[2]));
      // The maximum makes the result independent of the order of the triangles.
      row[i] = std::max(row[i], height);
    }
    if (pumpRows && gMessagePumpOn) PumpMessages();
  }
}

// Node count along one axis for an extent, in 64 bits; -1 beyond the int range.
long long NodesAlong(double extent, double pitch) {
  // The 1 counts the starting node and the 0.001 makes up for rounding: 0.3 / 0.1 comes out just
  // under 3 and still gives 4 nodes. An extent of 0 gets 2, so there is at least one cell.
  const double n = std::max(2.0, std::trunc(extent / pitch + 1.001));
  return n <= double(INT_MAX) ? static_cast<long long>(n) : -1;
}

}  // namespace

int DetectStlType(const std::string& path) {
  FileStream file = OpenFileStream(path, "rb");
  if (!file) return STOCK_FILE_NONE;
  uint8_t head[256] = {};
  const size_t got = std::fread(head, 1, sizeof head, file.get());
  struct stat info;
  if (fstat(fileno(file.get()), &info) != 0) return STOCK_FILE_NONE;
  file.reset();
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  if (size == 0) return STOCK_FILE_NONE;
  auto holdsFacet = [&] {
    for (size_t k = 0; k + 5 <= got && k < 250; ++k)
      if (strncasecmp(reinterpret_cast<const char*>(head + k), "facet", 5) == 0) return true;
    return false;
  };
  // A file too short for a count has none to compare: only its text can tell.
  if (size < 84 || got < 84) return holdsFacet() ? STOCK_FILE_STL_ASCII : STOCK_FILE_NONE;
  // 84 bytes precede the records of 50 bytes each, so 684 bytes hold 12. The division drops a rest
  // of up to 49 bytes, which does not spoil the match.
  const uint64_t n = (size - 84) / 50;
  const uint32_t c = GetU32(head + 80);
  if (n == c) return STOCK_FILE_STL_BINARY;
  if (n == __builtin_bswap32(c)) return STOCK_FILE_STL_BINARY_SWAPPED;
  if (holdsFacet()) return STOCK_FILE_STL_ASCII;
  // Last resort for a file with extra data behind its records: a count of 10 in 700 bytes, room
  // for 12, is taken as binary.
  if (c != 0 && n != 0 && n >= c) return STOCK_FILE_STL_BINARY;
  return STOCK_FILE_NONE;
}

int ChooseAutoStockPitch() {
  ++gChooseAutoStockPitchCalls;
  DefineSettings& d = gDefineSettings;
  double pitch = d.newStockPitch;
  // The minimum pitch is applied in this branch only. If even 10.0 leaves too many nodes, the set
  // pitch stays the starting point.
  if (d.autoPitch) {
    static constexpr std::array<double, 23> kCandidates = {0.001, 0.002, 0.005, 0.01, 0.02, 0.025, 0.05, 0.1,
                                                           0.2,   0.25,  0.5,   1.0,  1.5,  2.0,   2.5,  3.0,
                                                           4.0,   5.0,   6.0,   7.0,  8.0,  9.0,   10.0};
    const double* box = WorkBox();
    for (double p : kCandidates) {
      // Counts as a defined stock would have them, compared in single precision.
      const double nx = std::max(2.0, std::trunc((box[3] - box[0]) / p + 1.5));
      const double ny = std::max(2.0, std::trunc((box[4] - box[1]) / p + 1.5));
      // The finest candidate within the target wins. For a 100 by 100 box and a target of 1000000,
      // 0.1 needs 1001 x 1001 = 1002001 nodes, so 0.2 with 501 x 501 is taken.
      if (static_cast<float>(nx) * static_cast<float>(ny) <= static_cast<float>(d.autoPitchTarget)) {
        pitch = p;
        break;
      }
    }
    if (d.minimumPitch > 0.0 && pitch < d.minimumPitch) pitch = d.minimumPitch;
  }
  // A pitch of 0 or less would divide the box by nothing.
  if (!std::isfinite(pitch) || !(pitch > 0.0)) return 0;
  d.newStockPitch = pitch;
  gStockGrid.pitch = pitch;
  if (d.autoMovingPitch) d.movingPitch = d.movingPitchFactor * pitch;
  return 1;
}

int ScanStlBounds(HWND hwnd, int kind, const std::string& path) {
  // Unbounded start values: a mesh lying wholly beyond +-9999999 still gets its own box.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double lo[3] = {kInf, kInf, kInf}, hi[3] = {-kInf, -kInf, -kInf};
  long long vertices = 0;
  StlReadCallbacks cb;
  cb.onVertex = [&](const double v[3]) {
    double p[3] = {v[0], v[1], v[2]};
    if (gRotaryLoad.pending) ApplyRotaryToPoint(p);
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
    ++vertices;
  };
  StartFileProgress(hwnd, path, "最大最小チェック", "Checking Min-Max");
  const int read = ReadStlMesh(kind, path, cb);
  EndFileProgress();
  if (read != STL_READ_OK || vertices == 0) {
    ReportDmfDataError();
    return 0;
  }

  // The pitch is chosen over the mesh's box; all of it goes back if no grid can be had.
  double* box = WorkBox();
  double oldBox[6];
  std::copy(box, box + 6, oldBox);
  const double oldPitch = gStockGrid.pitch, oldSetting = gDefineSettings.newStockPitch,
               oldMovingPitch = gDefineSettings.movingPitch;
  const double meshBox[6] = {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]};
  // ChooseAutoStockPitch measures this box, so the mesh's extents must stand in it before the
  // call.
  std::copy(meshBox, meshBox + 6, box);
  long long nx = -1, ny = -1;
  if (ChooseAutoStockPitch()) {
    nx = NodesAlong(hi[0] - lo[0], gStockGrid.pitch);
    ny = NodesAlong(hi[1] - lo[1], gStockGrid.pitch);
  }
  // Each count is at most INT_MAX, so the 64-bit product cannot overflow; 50000 by 50000 is
  // refused because nodeCount is an int. A refused pitch leaves both counts at -1 and ends here
  // too.
  if (nx < 0 || ny < 0 || nx * ny > INT_MAX) {
    std::copy(oldBox, oldBox + 6, box);
    gDefineSettings.newStockPitch = oldSetting;
    gDefineSettings.movingPitch = oldMovingPitch;
    gStockGrid.pitch = oldPitch;
    ReportStockMemoryShortage();
    return 0;
  }

  StockGrid& g = gStockGrid;
  const double pitch = g.pitch;
  g.cellArea = pitch * pitch;
  SelectTool(gCurrentToolNo, 0, pitch);
  g.nx = static_cast<int>(nx);
  g.ny = static_cast<int>(ny);
  g.nodeCount = g.nx * g.ny;
  g.maxI = g.nx - 1;
  g.maxJ = g.ny - 1;
  // The far corner snaps to the lattice; a sliver of mesh beyond it is left out.
  box[3] = lo[0] + (g.nx - 1) * pitch;
  // With Y from 0 to 10.3 and pitch 0.5 there are 21 rows and the far edge is 10.0.
  box[4] = lo[1] + (g.ny - 1) * pitch;
  g.originX = lo[0];
  g.originY = lo[1];
  g.bottomZ = lo[2];
  g.maxX = box[3];
  g.maxY = box[4];
  g.topZ = hi[2];
  return 1;
}

int RasterizeStlToGrid(HWND /*hwnd*/, int kind, const std::string& path, float* grid, float init) {
  const StockGrid& g = gStockGrid;
  // The lattice must be sized and its coordinates present. Triangles are raised as they are read,
  // so after a read that broke off the grid keeps the heights set so far.
  if (grid == nullptr || g.nodeCount <= 0 || g.coords == nullptr) return 0;
  std::fill(grid, grid + g.nodeCount, init);
  StlReadCallbacks cb;
  cb.onTriangle = [grid](const StlTriangle& t) { RasterizeTriangle(t, grid); };
  return ReadStlMesh(kind, path, cb) == STL_READ_OK ? 1 : 0;
}

int CalcStockZFromStl(HWND hwnd, int kind, const std::string& path) {
  StockGrid& g = gStockGrid;
  if (g.heights == nullptr) return 0;
  StartFileProgress(hwnd, path, "Z値算出", "Calculating Z-Value");
  const int done = RasterizeStlToGrid(hwnd, kind, path, g.heights, static_cast<float>(g.bottomZ));
  EndFileProgress();
  // FinishStockDefinition fills a stock in state NONE with its flat top; this state keeps it from
  // overwriting the mesh's heights.
  g.state = STOCK_STATE_CUT;
  g.baseZ = g.bottomZ;
  // The file changed since its scan: what was read is not the mesh.
  if (!done) ReportDmfDataError();
  return done;
}

// Unlike CalcStockZFromStl this shows no message on failure, so the caller has to act on the 0.
int CalcReferenceZFromStl(HWND hwnd, float* grid, int kind, const std::string& path, int merging) {
  if (merging)
    StartFileProgress(hwnd, path, "マージZ値算出", "Calculating Merge Z-Value");
  else
    StartFileProgress(hwnd, path, "基準Z値算出", "Calculating Basic Z-Value");
  const float init = merging ? static_cast<float>(gStockGrid.bottomZ) : BASIC_MODEL_NO_HEIGHT;
  const int done = RasterizeStlToGrid(hwnd, kind, path, grid, init);
  EndFileProgress();
  return done;
}

// Adds the signed angles under which the three edges are seen from the point. Inside they make a
// full turn, about 6.283 or its negative depending on the winding; outside they cancel to 0.
int PointInTriangleXY(const StlTriangle& t, double x, double y) {
  double u[3][2];
  for (int k = 0; k < 3; ++k) {
    const double ex = t.v[k][0] - x, ey = t.v[k][1] - y;
    const double length = std::sqrt(ex * ex + ey * ey);
    // Also keeps the division below away from a zero length.
    if (length < 0.01) return 1;
    u[k][0] = ex / length;
    u[k][1] = ey / length;
  }
  double sum = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double* a = u[k];
    const double* b = u[(k + 1) % 3];
    const double c = std::clamp(a[0] * b[0] + a[1] * b[1], -1.0, 1.0);
    // The two vertices lie in opposite directions, so the point is on the edge between them.
    if (c < -0.999999) return 2;
    const double angle = std::acos(c);
    sum += (a[0] * b[1] - a[1] * b[0]) < 0.0 ? -angle : angle;
  }
  return std::fabs(sum) > 6.0 ? 3 : 0;
}

int IsDegenerateTriangle(const float v[3][3]) {
  auto same = [&](int a, int b) { return v[a][0] == v[b][0] && v[a][1] == v[b][1] && v[a][2] == v[b][2]; };
  return same(0, 1) || same(1, 2) || same(2, 0) ? 1 : 0;
}

// The comparison is exact; three different vertices on one line pass it.
int IsDegenerateTriangleDouble(const double v[3][3]) {
  auto same = [&](int a, int b) { return v[a][0] == v[b][0] && v[a][1] == v[b][1] && v[a][2] == v[b][2]; };
  return same(0, 1) || same(1, 2) || same(2, 0) ? 1 : 0;
}

void FillGridHoles() {
  StockGrid& g = gStockGrid;
  if (g.heights == nullptr) return;
  const double b = g.bottomZ;
  // The tolerance on the middle covers the rounding of bottomZ to float. With the bottom at 0,
  // heights 4, 0, 6 become 4, 5, 6.
  auto fill = [b](float& left, float& middle, float& right) {
    if (left > b + 0.1 && std::fabs(middle - b) < 0.0001 && right > b + 0.1) middle = 0.5f * (left + right);
  };
  float* h = g.heights;
  const size_t nx = static_cast<size_t>(g.nx);
  for (int j = 0; j < g.ny; ++j)
    for (int i = 0; i + 2 < g.nx; ++i) {
      float* row = h + j * nx;
      fill(row[i], row[i + 1], row[i + 2]);
    }
  // Runs on the result of the row pass, so a node filled there counts as a raised neighbour here.
  for (int i = 0; i < g.nx; ++i)
    for (int j = 0; j + 2 < g.ny; ++j) fill(h[j * nx + i], h[(j + 1) * nx + i], h[(j + 2) * nx + i]);
}

void DrawStlWireframe(int kind, const std::string& path) {
  HDC dc = gCanvas.paint.hdc;
  if (gBatchMode || dc == nullptr) return;
  const StockGrid& g = gStockGrid;
  HGDIOBJ previous = SelectObject(dc, gGdi.redPen);
  StlReadCallbacks cb;
  // Works on a copy, since the turn changes the vertices. The projection takes X and Y relative to
  // the grid's origin but Z as it is.
  cb.onTriangle = [&](const StlTriangle& triangle) {
    StlTriangle t = triangle;
    POINT outline[4];
    for (int k = 0; k < 3; ++k) {
      if (gRotaryLoad.pending) ApplyRotaryToPoint(t.v[k]);
      int16_t sx = 0, sy = 0;
      ProjectPointShort(t.v[k][0] - g.originX, t.v[k][1] - g.originY, t.v[k][2], &sx, &sy);
      outline[k] = POINT{sx, sy};
    }
    outline[3] = outline[0];
    Polyline(dc, outline, 4);
  };
  ReadStlMesh(kind, path, cb);
  SelectObject(dc, previous);
}

void ResetStlImportGlobals() { gChooseAutoStockPitchCalls = 0; }
