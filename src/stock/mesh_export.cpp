/*
 * Turns the stock's height grid into a closed mesh or a bare elevation grid and writes it as STL
 * or VRML. An export goes through ReplaceFileWith, which checks the grid, opens a replacement
 * file, runs a content writer on its stream and commits when that writer returns true. A mesh is
 * written in a fixed order: header, top rectangles, then walls and bottom; binary STL finally
 * seeks back to fill in its facet count. Geometry is read from gStockGrid while writing, so the
 * grid must not change during an export. The stream pointer and the failure counters are shared by
 * the whole file, so exports must run one at a time.
 */
#include "stock/mesh_export.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "definitions/color_table.h"
#include "definitions/file_helpers.h"
#include "kernel/stock_grid.h"
#include "platform/os/c_locale_numbers.h"
#include "platform/os/replacement_file.h"
#include "stock/dmf_file.h"
#include "stock/dmf_format.h"

namespace {

// Counts down by one for each write while above 0, and the write that brings it to 0 fails. With
// 3, two writes succeed and the third fails.
int gFailWriteAt = 0;
// Once set it stays set, so that writes after the failing one fail too, until
// SetMeshWriteFailureAt clears it.
bool gWritesFailing = false;

// Every byte of every mesh file goes through here, so one test hook covers them all.
bool PutBytes(std::FILE* f, const void* data, size_t size) {
  if (gFailWriteAt > 0 && --gFailWriteAt == 0) gWritesFailing = true;
  if (gWritesFailing) {
    // Leaves the error code a full disk would, so callers that look at errno see the same as in a
    // real failure.
    errno = ENOSPC;
    return false;
  }
  return std::fwrite(data, 1, size, f) == size;
}

// The stream being written is a text-mode file: every line feed of its text
// goes out as carriage return and line feed.
std::FILE* gTextModeStream = nullptr;

// The converted text goes out in a single PutBytes call, so the failure countdown sees as many
// writes as without conversion. A text that already held a carriage return before its line feed
// would get a second one.
bool PutTextBytes(std::FILE* f, const char* text, size_t size) {
  if (f != gTextModeStream) return PutBytes(f, text, size);
  std::string lines;
  lines.reserve(size + 8);
  for (size_t k = 0; k < size; ++k) {
    if (text[k] == '\n') lines += '\r';
    lines += text[k];
  }
  return PutBytes(f, lines.data(), lines.size());
}

// A fixed text, written as it stands.
bool PutText(std::FILE* f, const char* text) { return PutTextBytes(f, text, std::strlen(text)); }

// A call with no values picks the plain overload above, because a non-template wins a tie; a
// percent sign in fixed text is therefore not read as a format.
template <class... Args>
bool PutText(std::FILE* f, const char* format, Args... args) {
  char line[512];
  const int n = CFormat(line, sizeof line, format, args...);
  if (n < 0) return false;
  // The terminator needs one byte of the buffer, so 511 characters is the longest text written
  // from it. A result of 512 or more was cut off and is formatted again into a string.
  if (static_cast<size_t>(n) < sizeof line) return PutTextBytes(f, line, static_cast<size_t>(n));
  const std::string longer = CFormatString(format, args...);
  return PutTextBytes(f, longer.data(), longer.size());
}

// The word is reversed before PutU32 lays it out: 0x00000102 is passed on as 0x02010000.
bool PutWord(std::FILE* f, uint32_t word, bool swapped) {
  uint8_t bytes[4];
  PutU32(bytes, swapped ? __builtin_bswap32(word) : word);
  return PutBytes(f, bytes, 4);
}

// Copies the bit pattern instead of converting the value: 1.0 gives 0x3F800000, not 1.
uint32_t FloatWord(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return bits;
}

// One triangle in the STL form of kind; a triangle without area writes nothing.
bool WriteTriangle(int kind, std::FILE* f, const float* a, const float* b, const float* c, uint32_t* facets) {
  // The edges are taken in double, so that subtracting nearly equal float coordinates loses less.
  // The normal is u cross v and points to the side from which a, b, c run counter-clockwise:
  // (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
  const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // Written as a negation so that a length that is not a number is skipped as well. Skipping
  // counts as success and leaves the facet count alone.
  if (!(length > 0.0)) return true;
  for (double& x : n) x /= length;
  const float* corners[3] = {a, b, c};
  if (kind == SAVE_KIND_STL_TEXT) {
    if (!PutText(f, "  facet normal %f %f %f\n", n[0], n[1], n[2]) || !PutText(f, "    outer loop\n")) return false;
    for (const float* p : corners)
      if (!PutText(f, "      vertex %f %f %f\n", double(p[0]), double(p[1]), double(p[2]))) return false;
    // The text form ends here, so facets grows for binary records only; a text STL has no count
    // field to fill.
    return PutText(f, "    endloop\n") && PutText(f, "  endfacet\n");
  }
  // The count field is 32 bits: a mesh it cannot count is not written at all.
  if (*facets == UINT32_MAX) {
    errno = EFBIG;
    return false;
  }
  const bool swapped = kind == SAVE_KIND_STL_BINARY_MOTOROLA;
  // A binary facet is 12 bytes of normal, 36 bytes of corners and a 2-byte attribute field. The
  // last two bytes are not written below and stay zero from this initialisation.
  uint8_t record[50] = {};
  for (int k = 0; k < 3; ++k) {
    const uint32_t w = FloatWord(static_cast<float>(n[k]));
    PutU32(record + 4 * k, swapped ? __builtin_bswap32(w) : w);
  }
  for (int v3 = 0; v3 < 3; ++v3)
    for (int k = 0; k < 3; ++k) {
      const uint32_t w = FloatWord(corners[v3][k]);
      // Corner v3 starts at byte 12 + 12 * v3, so the z of the last corner lands at 12 + 24 + 8 =
      // 44 and ends just before the attribute bytes.
      PutU32(record + 12 + 12 * v3 + 4 * k, swapped ? __builtin_bswap32(w) : w);
    }
  if (!PutBytes(f, record, sizeof record)) return false;
  // Raised only after the record went out, so the count put in the header matches the records in
  // the file.
  ++*facets;
  return true;
}

// Each coordinate is computed from the origin, not by adding up pitches, so rounding does not
// build up along a row. The same index gives the same float every time, which makes neighbouring
// faces share exact corners.
float NodeX(int i) { return static_cast<float>(i * gStockGrid.pitch + gStockGrid.originX); }
float NodeY(int j) { return static_cast<float>(j * gStockGrid.pitch + gStockGrid.originY); }
// Heights lie row by row with x running fastest: with nx = 5, node (2, 1) is element 7. The
// indices are not checked. The cast comes before the multiplication so that the product is not
// formed in int.
float Height(int i, int j) { return gStockGrid.heights[static_cast<size_t>(j) * gStockGrid.nx + i]; }
long long NodeIndex(int i, int j) { return static_cast<long long>(j) * gStockGrid.nx + i; }

// The points come in zigzag order, not around the outline: P1 and P2 are the ends of the diagonal
// both triangles share. Passing them around the outline would give overlapping triangles.
bool WriteQuad(int kind, std::FILE* f, float x0, float y0, float z0, float x1, float y1, float z1, float x2,
               float y2, float z2, float x3, float y3, float z3, uint32_t* facets) {
  const float quad[4][3] = {{x0, y0, z0}, {x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}};
  return WriteQuadFacets(kind, f, quad, facets) == 1;
}

// Leaves the Shape and the geometry node open; the writer of the contents must close both. The
// colour holds red in its lowest byte, so 0x0000FF comes out as 1 0 0.
bool WriteVrmlHeader(std::FILE* f, const char* geometry) {
  const int work = gColors[COLOR_WORK];
  const double r = (work & 0xFF) * (1.0 / 255), g = ((work >> 8) & 0xFF) * (1.0 / 255),
               b = ((work >> 16) & 0xFF) * (1.0 / 255);
  return PutText(f, "#VRML V2.0 utf8\n") && PutText(f, "Shape {\n") && PutText(f, " appearance Appearance {\n") &&
         PutText(f, "  material Material {\n") && PutText(f, "   diffuseColor %f %f %f\n", r, g, b) &&
         PutText(f, "  }\n") && PutText(f, " }\n") && PutText(f, "%s", geometry);
}

// The point order fixes the numbers the faces use: the nodes first, in NodeIndex order, then the
// bottom corners (x0,y0), (x1,y0), (x0,y1), (x1,y1) as nodeCount to nodeCount + 3. Changing it
// breaks WriteVrmlRectangle and WriteVrmlWallsAndBottom.
bool WriteVrmlPoints(std::FILE* f) {
  const StockGrid& g = gStockGrid;
  if (!PutText(f, "    coord Coordinate {\n") || !PutText(f, "      point [\n")) return false;
  for (int j = 0; j < g.ny; ++j)
    for (int i = 0; i < g.nx; ++i)
      if (!PutText(f, "        %f %f %f,\n", double(NodeX(i)), double(NodeY(j)), double(Height(i, j)))) return false;
  const double b = static_cast<float>(g.bottomZ);
  const double x0 = NodeX(0), y0 = NodeY(0), x1 = NodeX(g.nx - 1), y1 = NodeY(g.ny - 1);
  return PutText(f, "        %f %f %f,\n", x0, y0, b) && PutText(f, "        %f %f %f,\n", x1, y0, b) &&
         PutText(f, "        %f %f %f,\n", x0, y1, b) && PutText(f, "        %f %f %f\n", x1, y1, b) &&
         PutText(f, "      ]\n") && PutText(f, "    }\n") && PutText(f, "    coordIndex [\n");
}

bool WriteVrmlRectangle(std::FILE* f, int i, int j, int iEnd, int jEnd) {
  const long long p00 = NodeIndex(i, j), p10 = NodeIndex(iEnd, j), p11 = NodeIndex(iEnd, jEnd),
                  p01 = NodeIndex(i, jEnd);
  // If both edges in one direction are level, the four corners lie in one plane and a single face
  // will do. Otherwise the rectangle is split along the p10 to p01 diagonal, the one the STL quads
  // use.
  const bool xLevel = Height(i, j) == Height(iEnd, j) && Height(i, jEnd) == Height(iEnd, jEnd);
  const bool yLevel = Height(i, j) == Height(i, jEnd) && Height(iEnd, j) == Height(iEnd, jEnd);
  if (xLevel || yLevel) return PutText(f, "  %lld %lld %lld %lld -1,\n", p00, p10, p11, p01);
  return PutText(f, "  %lld %lld %lld -1,\n", p00, p10, p01) && PutText(f, "  %lld %lld %lld -1,\n", p11, p01, p10);
}

// The four walls and the bottom as single faces over the node and corner points.
bool WriteVrmlWallsAndBottom(std::FILE* f) {
  const StockGrid& g = gStockGrid;
  const long long n = g.nodeCount;
  const int li = g.nx - 1, lj = g.ny - 1;
  // Each wall runs along its top nodes and returns over two bottom corners, counter-clockwise seen
  // from outside. With nx = 3 and ny = 2 there are 6 nodes, and the front wall reads 2, 1, 0, 6,
  // 7, -1.
  for (int i = li; i >= 0; --i)
    if (!PutText(f, "%lld,\n", NodeIndex(i, 0))) return false;
  if (!PutText(f, "%lld %lld -1,\n", n, n + 1)) return false;
  for (int j = lj; j >= 0; --j)
    if (!PutText(f, "%lld,\n", NodeIndex(li, j))) return false;
  if (!PutText(f, "%lld %lld -1,\n", n + 1, n + 3)) return false;
  for (int i = 0; i <= li; ++i)
    if (!PutText(f, "%lld,\n", NodeIndex(i, lj))) return false;
  if (!PutText(f, "%lld %lld -1,\n", n + 3, n + 2)) return false;
  for (int j = 0; j <= lj; ++j)
    if (!PutText(f, "%lld,\n", NodeIndex(0, j))) return false;
  // The bottom goes round the other way, to face down. It is the last face of the list and has no
  // comma after its -1, so it must stay last; the brackets after it close the geometry and the
  // Shape.
  return PutText(f, "%lld %lld -1,\n", n + 2, n) && PutText(f, "%lld %lld %lld %lld -1\n", n, n + 2, n + 3, n + 1) &&
         PutText(f, "    ]\n") && PutText(f, "  }\n") && PutText(f, "}\n");
}

// One wall of an STL solid: the heights of an edge's nodes, merged into runs of
// equal height, each quad from its start (top, bottom) to its end (top, bottom).
// reversed makes the start the run's last node so that the wall faces outward.
bool WriteStlWall(int kind, std::FILE* f, int count, float (*x)(int), float (*y)(int), float (*z)(int),
                  bool reversed, float bottom, uint32_t* facets) {
  int start = 0;
  for (int k = 0; k + 1 < count; ++k) {
    const int end = k + 1;
    // A run goes on while this node, the next and the one after are level; the test against count
    // - 1 keeps z from being asked past the edge and ends the last run. Heights 5, 5, 5, 7 give
    // one quad over nodes 0 to 2 and one over 2 to 3, so a slope spans a single cell.
    if (z(k) == z(end) && end < count - 1 && z(end) == z(end + 1)) continue;
    const int s = reversed ? end : start, e = reversed ? start : end;
    if (!WriteQuad(kind, f, x(s), y(s), z(s), x(s), y(s), bottom, x(e), y(e), z(e), x(e), y(e), bottom, facets))
      return false;
    start = end;
  }
  return true;
}

// Edge profiles for WriteStlWall: k walks the edge along increasing x or y.
float FrontX(int k) { return NodeX(k); }
float FrontY(int) { return static_cast<float>(gStockGrid.originY); }
float FrontZ(int k) { return Height(k, 0); }
// Uses the stored far edge, while the top surface uses NodeY; the wall meets the top as long as
// maxY and originY + (ny - 1) * pitch give the same float. RightX relies on the same rule for x.
float BackY(int) { return static_cast<float>(gStockGrid.maxY); }
float BackZ(int k) { return Height(k, gStockGrid.ny - 1); }
float RightX(int) { return static_cast<float>(gStockGrid.maxX); }
float SideY(int k) { return NodeY(k); }
float RightZ(int k) { return Height(gStockGrid.nx - 1, k); }
float LeftX(int) { return static_cast<float>(gStockGrid.originX); }
float LeftZ(int k) { return Height(0, k); }

// The front and right walls run forward, the back and left ones reversed, which turns each
// outward. The bottom quad has its second and third points swapped compared with a top rectangle,
// so its normal points down.
bool WriteStlWallsAndBottom(int kind, std::FILE* f, uint32_t* facets) {
  const StockGrid& g = gStockGrid;
  const float b = static_cast<float>(g.bottomZ);
  const float x0 = static_cast<float>(g.originX), y0 = static_cast<float>(g.originY);
  const float x1 = static_cast<float>(g.maxX), y1 = static_cast<float>(g.maxY);
  return WriteStlWall(kind, f, g.nx, FrontX, FrontY, FrontZ, false, b, facets) &&
         WriteStlWall(kind, f, g.ny, RightX, SideY, RightZ, false, b, facets) &&
         WriteStlWall(kind, f, g.nx, FrontX, BackY, BackZ, true, b, facets) &&
         WriteStlWall(kind, f, g.ny, LeftX, SideY, LeftZ, true, b, facets) &&
         WriteQuad(kind, f, x0, y0, b, x0, y1, b, x1, y0, b, x1, y1, b, facets);
}

// The top surface as rectangles that never overlap and cover every cell once.
bool WriteTopRectangles(int kind, std::FILE* f, uint32_t* facets) {
  const StockGrid& g = gStockGrid;
  const int nx = g.nx, ny = g.ny;
  // Sized by nodes, not cells, so that it shares the index of Height. A failed allocation here is
  // caught in ReplaceFileWith.
  std::vector<uint8_t> visited(static_cast<size_t>(nx) * ny, 0);  // per cell, at its lower-left node
  auto seen = [&](int i, int j) -> uint8_t& { return visited[static_cast<size_t>(j) * nx + i]; };
  for (int j = 0; j < ny - 1; ++j) {
    for (int i = 0; i < nx - 1; ++i) {
      if (seen(i, j)) continue;
      int iEnd = i + 1, jEnd = j + 1;
      const float fz = Height(i, j), gz = Height(i + 1, j), az = Height(i, j + 1), bz = Height(i + 1, j + 1);
      // Level cells grow along x and then along y. A cell level in x alone grows along x, one
      // level in y alone along y, so each rectangle stays flat. Any other cell is written by
      // itself. On a level 3 by 3 node grid the first cell grows to nodes (2, 2) and covers
      // everything.
      if (fz == gz && fz == az && fz == bz) {
        while (iEnd < nx - 1 && !seen(iEnd, j) && Height(iEnd + 1, j) == fz && Height(iEnd + 1, j + 1) == fz) ++iEnd;
        // No test of seen is needed when growing in y: an earlier rectangle began in row j or
        // below, so one that reached up here would also hold the cell in row j, which was found
        // unseen.
        for (;;) {
          if (jEnd >= ny - 1) break;
          bool level = true;
          // Checks the nodes of the next row up to and including iEnd, since the right-hand border
          // nodes are corners of the rectangle too.
          for (int k = i; k <= iEnd && level; ++k) level = Height(k, jEnd + 1) == fz;
          if (!level) break;
          ++jEnd;
        }
      } else if (fz == gz && az == bz) {
        while (iEnd < nx - 1 && !seen(iEnd, j) && Height(iEnd + 1, j) == fz && Height(iEnd + 1, j + 1) == az) ++iEnd;
      } else if (fz == az && gz == bz) {
        while (jEnd < ny - 1 && Height(i, jEnd + 1) == fz && Height(i + 1, jEnd + 1) == gz) ++jEnd;
      }
      for (int jj = j; jj < jEnd; ++jj)
        for (int ii = i; ii < iEnd; ++ii) seen(ii, jj) = 1;
      const bool ok = kind == SAVE_KIND_VRML_FACET
                          ? WriteVrmlRectangle(f, i, j, iEnd, jEnd)
                          : WriteQuad(kind, f, NodeX(i), NodeY(j), Height(i, j), NodeX(iEnd), NodeY(j),
                                      Height(iEnd, j), NodeX(i), NodeY(jEnd), Height(i, jEnd), NodeX(iEnd),
                                      NodeY(jEnd), Height(iEnd, jEnd), facets);
      if (!ok) return false;
    }
  }
  return true;
}

// The name is padded with blanks or cut to exactly 80 bytes, with no terminator. The zero after it
// holds the place of the facet count; it has the same bytes in either order, so no swap is needed.
bool WriteBinaryHeader(std::FILE* f, const std::string& path) {
  std::string title;
  GetFileNamePart(path, 1, title);
  char header[80];
  std::memset(header, ' ', sizeof header);
  std::memcpy(header, title.data(), std::min(title.size(), sizeof header));
  return PutBytes(f, header, sizeof header) && PutWord(f, 0, false);
}

bool WriteMeshContents(int kind, std::FILE* f, const std::string& path) {
  uint32_t facets = 0;
  switch (kind) {
    case SAVE_KIND_STL_TEXT:
      if (!PutText(f, "solid\n")) return false;
      break;
    case SAVE_KIND_STL_BINARY_INTEL:
    case SAVE_KIND_STL_BINARY_MOTOROLA:
      if (!WriteBinaryHeader(f, path)) return false;
      break;
    default:
      if (!WriteVrmlHeader(f, "  geometry IndexedFaceSet {\n") || !WriteVrmlPoints(f)) return false;
      break;
  }
  if (!WriteTopRectangles(kind, f, &facets)) return false;
  switch (kind) {
    case SAVE_KIND_STL_TEXT:
      return WriteStlWallsAndBottom(kind, f, &facets) && PutText(f, "endsolid\n");
    case SAVE_KIND_STL_BINARY_INTEL:
    case SAVE_KIND_STL_BINARY_MOTOROLA:
      // The count is known only now, so it goes over the placeholder at byte 80. This moves the
      // file position, so nothing may be written after it.
      return WriteStlWallsAndBottom(kind, f, &facets) && std::fseek(f, 80, SEEK_SET) == 0 &&
             PutWord(f, facets, kind == SAVE_KIND_STL_BINARY_MOTOROLA);
    default:
      return WriteVrmlWallsAndBottom(f);
  }
}

bool WriteElevationGridContents(std::FILE* f) {
  const StockGrid& g = gStockGrid;
  if (!WriteVrmlHeader(f, " geometry ElevationGrid {\n") ||
      !PutText(f, "  xDimension %d\n  zDimension %d\n", g.nx, g.ny) ||
      !PutText(f, "  xSpacing %f\n  zSpacing %f\n", g.pitch, g.pitch) || !PutText(f, "  height[\n"))
    return false;
  // VRML rows advance along z with the height on y. Writing the far row first makes stock y run
  // against VRML z, which keeps the surface from being mirrored.
  for (int j = g.ny - 1; j >= 0; --j)
    for (int i = 0; i < g.nx; ++i) {
      const bool last = j == 0 && i == g.nx - 1;
      if (!PutText(f, last ? "  %f\n" : "  %f,\n", double(Height(i, j)))) return false;
    }
  return PutText(f, "  ]\n") && PutText(f, " }\n") && PutText(f, "}\n");
}

// Writes through a sibling file that replaces path only once it is complete and
// on the disk; the replaced file's permissions carry over. textMode: lines end
// in carriage return and line feed.
template <class Contents>
int ReplaceFileWith(const std::string& path, Contents contents, bool textMode = false) {
  const StockGrid& g = gStockGrid;
  // A grid with fewer than two nodes either way has no cell to write. This returns before the file
  // is opened.
  if (g.state == STOCK_STATE_NONE || g.heights == nullptr || g.nx < 2 || g.ny < 2) return 0;
  ReplacementFile file;
  if (!file.Open(path)) return 0;
  bool ok;
  gTextModeStream = textMode ? file.Stream() : nullptr;
  try {
    ok = contents(file.Stream());
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes an ordinary failed write, so the text-mode pointer is still
    // cleared below and the file is not committed.
    ok = false;
    errno = ENOMEM;
  }
  gTextModeStream = nullptr;
  return ok && file.Commit() ? 1 : 0;
}

}  // namespace

int WriteQuadFacets(int kind, std::FILE* stream, const float quad[4][3], uint32_t* facets) {
  // The shared diagonal is run in opposite directions by the two triangles, so both face the same
  // way. A quad without any area still returns 1.
  return WriteTriangle(kind, stream, quad[0], quad[1], quad[2], facets) &&
                 WriteTriangle(kind, stream, quad[3], quad[2], quad[1], facets)
             ? 1
             : 0;
}

int WriteGridAsStlOrVrml(const std::string& path, int kind) {
  // WriteMeshContents takes every kind it does not name for facet VRML, so others must be turned
  // away here. The range test needs the kind constants to be consecutive.
  if (kind < SAVE_KIND_STL_TEXT || kind > SAVE_KIND_VRML_FACET) return 0;
  return ReplaceFileWith(path, [&](std::FILE* f) { return WriteMeshContents(kind, f, path); });
}

int WriteStockAsElevationGrid(const std::string& path) {
  return ReplaceFileWith(path, WriteElevationGridContents, true);
}

void SetMeshWriteFailureAt(int n) {
  // Clearing the latch as well lets the hook be armed again after a failure; a call with 0 turns
  // it off.
  gWritesFailing = false;
  gFailWriteAt = n;
}

void ResetMeshExportGlobals() { SetMeshWriteFailureAt(0); }
