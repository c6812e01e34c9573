/*
 * Writes small meshes to a temporary folder and loads them into the shared gStockGrid, checking
 * each step of the import. DetectStlType names the kind; ScanStlBounds takes that kind, reads the
 * mesh for its extent and sets pitch, origin and node counts; after AllocStockGrid,
 * CalcStockZFromStl reads the file again and sets the node heights. Other tests call the helpers
 * directly: pitch choice, point location, number parsing and hole filling. Grid, settings and work
 * box are globals, so the loops that build a grid or choose a pitch call ResetStockTestState for
 * every case.
 */
#include "stock/stl_import.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "mesh_bytes.h"
#include "run/program_modes.h"
#include "stock_test_support.h"

namespace {

const std::string kMeshFixtures = std::string(VESKAL_FIXTURES_DIR) + "/stock/mesh/";

class StlImportTest : public StockTest {
 protected:
  TempFolder folder;
  // Returns the full path, so a case table can create its files while it is being initialised.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = folder.File(name);
    WriteFileBytes(path, bytes);
    return path;
  }
  std::string WriteText(const std::string& name, const std::string& text) {
    return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
};

// The order is fixed: the scan sets the node counts, the allocation needs them, and the height
// pass writes into the allocated grid. ASSERT macros need a void function, and a failure here
// returns from this helper only, not from the calling test.
void LoadMeshStock(const std::string& path, int kind) {
  ASSERT_EQ(ScanStlBounds(nullptr, kind, path), 1);
  ASSERT_EQ(AllocStockGrid(1), 1);
  ASSERT_EQ(CalcStockZFromStl(nullptr, kind, path), 1);
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

TEST_F(StlImportTest, TheKindComesFromTheCountBeforeTheText) {
  const std::vector<Facet> square = Square(0, 0, 1, 1, 1);
  std::vector<uint8_t> trailing = BinaryStl(square);
  trailing.insert(trailing.end(), 7, 0);
  // 84 bytes are the 80-byte header and the 4-byte count of a binary STL. With a count of 0 that
  // is a complete file, so it is told as binary; the scan refuses it later for having no
  // triangles.
  std::vector<uint8_t> noCount(84, 0);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int kind;
  };
  // A count that fits the file size wins over the text, so a header with "solid" and "facet" in it
  // stays binary. Without such a count the word "facet" decides: "solid x" alone is not enough. In
  // the 300 bytes of 'x' the count reads 0x78787878 in either byte order, far more triangles than
  // the file could hold.
  const Case cases[] = {
      {"exact count, text-like header", BinaryStl(square, false, -1, "solid x facet normal"), STOCK_FILE_STL_BINARY},
      {"byte-reversed count", BinaryStl(square, true), STOCK_FILE_STL_BINARY_SWAPPED},
      {"trailing bytes", trailing, STOCK_FILE_STL_BINARY},
      {"zero count, no triangles", noCount, STOCK_FILE_STL_BINARY},
      {"text", Bytes("solid a\n facet normal 0 0 1\n"), STOCK_FILE_STL_ASCII},
      {"text shorter than a count", Bytes("facet"), STOCK_FILE_STL_ASCII},
      {"short, no text", Bytes("solid x\n"), STOCK_FILE_NONE},
      {"empty", {}, STOCK_FILE_NONE},
      {"no mesh at all", std::vector<uint8_t>(300, 'x'), STOCK_FILE_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectStlType(Write("probe.stl", c.bytes)), c.kind) << c.what;
  EXPECT_EQ(DetectStlType(folder.File("missing.stl")), STOCK_FILE_NONE);
}

TEST_F(StlImportTest, TextMeshLoadsItsFirstSolidOnly) {
  const std::string path = kMeshFixtures + "two_solids.stl";
  ASSERT_EQ(DetectStlType(path), STOCK_FILE_STL_ASCII);
  LoadMeshStock(path, STOCK_FILE_STL_ASCII);
  const StockGrid& g = gStockGrid;
  // The wall widens the extent to x = 4, so the grid has nodes at 0 to 4 although the square ends
  // at 3.
  EXPECT_EQ(g.nx, 5);
  EXPECT_EQ(g.ny, 5);
  EXPECT_DOUBLE_EQ(g.bottomZ, 0.0);
  EXPECT_DOUBLE_EQ(g.topZ, 5.0);  // the second solid's 9 is never read
  EXPECT_EQ(g.state, STOCK_STATE_CUT);
  // The wall at x = 4 is vertical and leaves no trace; the square reaches x = 3.
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(g.heights[j * 5 + i], i <= 3 ? 5.0f : 0.0f) << i << "," << j;
}

TEST_F(StlImportTest, TheGridCoversTheMeshOnWholePitches) {
  struct Case {
    double sizeX;
    int autoPitch;
    int nx;
    double pitch;
    float x0 = 5;
  };
  const Case cases[] = {
      {10.0, 0, 11, 1.0},
      {10.0005, 0, 11, 1.0},  // the sliver beyond the last whole pitch falls outside
      {100.0, 1, 101, 1.0},   // 0.5 would need 201 x 201 nodes, beyond the 20000 budget
      {10.0, 0, 11, 1.0, 2e7f},  // far beyond any start value of the box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizeX);
    ResetStockTestState();
    gDefineSettings.autoPitch = c.autoPitch;
    const float size = static_cast<float>(c.sizeX);
    // Facets hold floats. At 2e7 neighbouring floats lie 2 apart, so the far corner 20000010 is
    // still exact and the mesh stays 10 wide.
    const std::string path = Write("box.stl", BinaryStl(Square(c.x0, -2, c.x0 + size, -2 + size, 3)));
    ASSERT_EQ(ScanStlBounds(nullptr, STOCK_FILE_STL_BINARY, path), 1);
    const StockGrid& g = gStockGrid;
    EXPECT_EQ(g.nx, c.nx);
    EXPECT_EQ(g.nodeCount, g.nx * g.ny);
    EXPECT_DOUBLE_EQ(g.pitch, c.pitch);
    EXPECT_DOUBLE_EQ(g.cellArea, c.pitch * c.pitch);
    EXPECT_DOUBLE_EQ(g.originX, c.x0);
    // The far side is counted in whole pitches from the origin, not taken from the mesh: a width
    // of 10.0005 at pitch 1 gives 11 nodes and ends at x0 + 10.
    EXPECT_DOUBLE_EQ(g.maxX, c.x0 + (c.nx - 1) * c.pitch);
    EXPECT_DOUBLE_EQ(WorkBox()[3], g.maxX);
    EXPECT_DOUBLE_EQ(g.bottomZ, 3.0);
  }
}

TEST_F(StlImportTest, TheAutomaticPitchFollowsTheSettings) {
  struct Case {
    const char* what;
    int autoPitch, target;
    double setting, minimum, width;
    int result;
    double pitch;
  };
  // On a square 100 wide a pitch of 0.5 needs 201 x 201 = 40401 nodes and 1.0 needs 101 x 101 =
  // 10201. So a budget of 20000 gives 1.0 and one of 50000 gives 0.5. The minimum raises an
  // automatic pitch only; the set pitch of 0.3 stays below its minimum of 2.0.
  const Case cases[] = {
      {"default budget", 1, 20000, 1.0, 0.001, 100.0, 1, 1.0},
      {"larger budget", 1, 50000, 1.0, 0.001, 100.0, 1, 0.5},
      {"raised to the minimum", 1, 20000, 1.0, 2.0, 100.0, 1, 2.0},
      {"none fits: the setting stays", 1, 20000, 0.7, 0.001, 1e9, 1, 0.7},
      {"a set pitch is kept as it is", 0, 20000, 0.3, 2.0, 100.0, 1, 0.3},
      {"no pitch at all", 0, 20000, 0.0, 0.0, 100.0, 0, 9.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStockTestState();
    DefineSettings& d = gDefineSettings;
    d.autoPitch = c.autoPitch;
    d.autoPitchTarget = c.target;
    d.newStockPitch = c.setting;
    d.minimumPitch = c.minimum;
    d.autoMovingPitch = 1;
    d.movingPitchFactor = 2.0;
    // 18.0 is the factor 2.0 times the grid pitch of 9.0 set below. When no pitch can be chosen
    // both must stay as they are, and the same 2.0 x pitch check then covers the failing case too.
    d.movingPitch = 18.0;
    gStockGrid.pitch = 9.0;
    double* box = WorkBox();
    box[0] = box[1] = 0.0;
    box[3] = box[4] = c.width;
    EXPECT_EQ(ChooseAutoStockPitch(), c.result);
    EXPECT_DOUBLE_EQ(gStockGrid.pitch, c.pitch);
    EXPECT_DOUBLE_EQ(d.movingPitch, 2.0 * c.pitch);
    if (c.result) {
      EXPECT_DOUBLE_EQ(d.newStockPitch, c.pitch);
    }
  }
}

TEST_F(StlImportTest, ByteReversedAndDmeFilesLoadLikeBinaryOnes) {
  std::vector<Facet> mesh = Square(0, 0, 2, 2, 1);
  const std::vector<Facet> high = Square(2, 0, 4, 2, 3);
  mesh.insert(mesh.end(), high.begin(), high.end());
  struct Case {
    int kind;
    bool swapped;
  };
  // The kind passed in decides how the bytes are read, not the file name: the byte-reversed mesh
  // is called steps.dme as well.
  for (const Case& c : {Case{STOCK_FILE_STL_BINARY_SWAPPED, true}, Case{STOCK_FILE_DME, false}}) {
    SCOPED_TRACE(c.kind);
    ResetStockTestState();
    LoadMeshStock(Write("steps.dme", BinaryStl(mesh, c.swapped)), c.kind);
    const StockGrid& g = gStockGrid;
    ASSERT_EQ(g.nx, 5);
    ASSERT_EQ(g.ny, 3);
    // The nodes on the shared edge x = 2 take the higher of the two planes.
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(g.heights[j * 5 + i], i < 2 ? 1.0f : 3.0f) << i << "," << j;
  }
}

TEST_F(StlImportTest, APlaneFarOutsideItsTriangleGivesTheBottom) {
  struct Case {
    float rise;    // height of the far vertex, 0.01 away in X
    float height;  // what the node next to the triangle gets
  };
  // At the node the plane is 0.5 x rise below the triangle: clamped within 5.0, else the bottom.
  for (const Case& c : {Case{6.0f, 0.0f}, Case{20.0f, -100.0f}}) {
    SCOPED_TRACE(c.rise);
    ResetStockTestState();
    MakeBlock(2, 2, 1.0, 0.0, 0.0, -100.0, 0.0);
    // Node (0,0) lies 0.005 left of the triangle, near enough to its corner to be given a height.
    // With a rise of 6 the plane reads -3 there and is clamped to the triangle's lowest z, 0; with
    // 20 it reads -10, which is too far off, and the node gets the bottom.
    const Facet steep{{0, 0, 0}, {{{0.005f, 0, 0}, {0.015f, 0, c.rise}, {0.005f, 1, 0}}}};
    const std::string path = Write("steep.stl", BinaryStl({steep}));
    ASSERT_EQ(RasterizeStlToGrid(nullptr, STOCK_FILE_STL_BINARY, path, gStockGrid.heights, -100.0f), 1);
    EXPECT_FLOAT_EQ(gStockGrid.heights[0], c.height);
    EXPECT_FLOAT_EQ(gStockGrid.heights[2], c.height);
    // Node 1 at x = 1 is well clear of the triangle, so it ends up with the empty height passed as
    // the last argument.
    EXPECT_FLOAT_EQ(gStockGrid.heights[1], -100.0f);
  }
}

// One facet of a text STL with the three vertices as given.
static std::string TextFacet(const char* a, const char* b, const char* c) {
  // The vertices go in as text, so a case can hold what no float could carry, such as 3.41e38 or a
  // bare sign.
  return std::string("solid s\n facet normal 0 0 1\n  outer loop\n   vertex ") + a + "\n   vertex " + b +
         "\n   vertex " + c + "\n  endloop\n endfacet\nendsolid s\n";
}

TEST_F(StlImportTest, BadMeshesLeaveTheStockAsItWas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Facet withNan{{0, 0, 1}, {{{0, 0, 0}, {1, 0, nan}, {0, 1, 0}}}};
  struct Case {
    const char* what;
    std::string path;
    int kind;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {"a vertex that is no number", Write("nan.stl", BinaryStl({withNan})), STOCK_FILE_STL_BINARY, "Data Destroyed!",
       "Data error"},
      {"an infinite text vertex", kMeshFixtures + "infinite_vertex.stl", STOCK_FILE_STL_ASCII, "Data Destroyed!",
       "Data error"},
      {"a text vertex below the float range", WriteText("low.stl", TextFacet("0 0 0", "1 0 -1e308", "0 1 0")),
       STOCK_FILE_STL_ASCII, "Data Destroyed!", "Data error"},
      {"a text vertex just beyond the float range", WriteText("high.stl", TextFacet("0 0 0", "3.41e38 0 0", "0 1 0")),
       STOCK_FILE_STL_ASCII, "Data Destroyed!", "Data error"},
      {"a text vertex that is no number", WriteText("abc.stl", TextFacet("0 0 0", "abc", "0 1 0")),
       STOCK_FILE_STL_ASCII, "Data Destroyed!", "Data error"},
      {"a text vertex of two numbers", WriteText("two.stl", TextFacet("0 0 0", "1 0", "0 1 0")),
       STOCK_FILE_STL_ASCII, "Data Destroyed!", "Data error"},
      {"a text vertex of signs", WriteText("signs.stl", TextFacet("0 0 0", "1 - .", "0 1 0")),
       STOCK_FILE_STL_ASCII, "Data Destroyed!", "Data error"},
      {"a count beyond the file", Write("short.dme", BinaryStl(Square(0, 0, 1, 1, 1), false, 3)), STOCK_FILE_DME,
       "Data Destroyed!", "Data error"},
      {"no triangles", Write("empty.stl", std::vector<uint8_t>(84, 0)), STOCK_FILE_STL_BINARY, "Data Destroyed!",
       "Data error"},
      {"a grid beyond the int range", Write("huge.stl", BinaryStl(Square(0, 0, 1e7f, 1e7f, 1))),
       STOCK_FILE_STL_BINARY, "Memory over! Try again!", "Work Size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStockTestState();
    gLanguageEnglish = 1;
    MakeBlock(3, 2, 0.5, 1.0, 2.0, 0.0, 4.0);
    // Matters for the huge mesh: 1e7 wide at a pitch of 0.001 needs 1e10 nodes along each side,
    // more than an int can count. Its vertices are valid, so it fails on the size and shows the
    // other message.
    gDefineSettings.newStockPitch = 0.001;
    // A copy is needed because WorkBox points at the shared box, which the scan could overwrite.
    const std::vector<double> box(WorkBox(), WorkBox() + 6);
    EXPECT_EQ(ScanStlBounds(nullptr, c.kind, c.path), 0);
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].text, c.text);
    EXPECT_EQ(RecordedMessageBoxes()[0].caption, c.caption);
    const StockGrid& g = gStockGrid;
    EXPECT_EQ(g.nx, 3);
    EXPECT_EQ(g.ny, 2);
    EXPECT_DOUBLE_EQ(g.pitch, 0.5);
    EXPECT_DOUBLE_EQ(gDefineSettings.newStockPitch, 0.001);
    EXPECT_EQ(std::vector<double>(WorkBox(), WorkBox() + 6), box);
  }
}

TEST_F(StlImportTest, PointsAreFoundAgainstTheTriangleInXY) {
  StlTriangle t;
  const double v[3][3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
  std::memcpy(t.v, v, sizeof v);
  struct Case {
    double x, y;
    int where;
  };
  // 3 is inside, 2 on an edge, 1 at a corner and 0 outside. The corner is matched with a small
  // tolerance and comes before the rest: (0.005, 0) also lies on an edge, and (4, 0.009) is just
  // outside the triangle, yet both give 1.
  const Case cases[] = {{1, 1, 3}, {3, 3, 0}, {-1, 1, 0}, {2, 0, 2}, {2, 2, 2}, {0.005, 0, 1}, {4, 0.009, 1}};
  for (const Case& c : cases) EXPECT_EQ(PointInTriangleXY(t, c.x, c.y), c.where) << c.x << "," << c.y;
  // Only exactly equal vertices make a triangle degenerate, and Z counts too: a difference of 1e-7
  // in Z alone is enough to keep it.
  const float same[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  const float apart[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1e-7f}};
  EXPECT_EQ(IsDegenerateTriangle(same), 1);
  EXPECT_EQ(IsDegenerateTriangle(apart), 0);
}

TEST_F(StlImportTest, TextNumbersAreFoundAfterBlanks) {
  struct Case {
    const char* text;
    double x, y, z;
    int found;
  };
  // Leading words are skipped, and signs, exponents and a leading point are accepted, but a sign
  // or point without digits is no number: "1 - ." yields one.
  const Case cases[] = {{"normal 1 2 3\n", 1, 2, 3, 3},
                        {" -1.5e1\t+2 .5\r\n", -15, 2, 0.5, 3},
                        {"1 2\n", 1, 2, 0, 2},
                        {"x,y\n", 0, 0, 0, 0},
                        {"abc\n", 0, 0, 0, 0},
                        {"1 - .\n", 1, 0, 0, 1},
                        {"", 0, 0, 0, 0}};
  for (const Case& c : cases) {
    // Starting from 9 shows that the places without a number are set to 0 and not just left alone.
    double out[3] = {9, 9, 9};
    EXPECT_EQ(ParseStlNumbers(c.text, out), c.found) << c.text;
    EXPECT_DOUBLE_EQ(out[0], c.x) << c.text;
    EXPECT_DOUBLE_EQ(out[1], c.y) << c.text;
    EXPECT_DOUBLE_EQ(out[2], c.z) << c.text;
  }
}

TEST_F(StlImportTest, HoleFilterClosesSingleBottomNodesAlongRowsThenColumns) {
  MakeBlock(5, 3, 1.0, 0.0, 0.0, 0.0, 5.0);
  SetHeights({2, 0, 4, 0, 0,  //
              1, 0, 0, 1, 1,  // two bottom nodes in a row stay in the row pass
              1, 5, 0, 1, 1});
  // The row pass fills a bottom node between two higher neighbours with their mean: (2 + 4) / 2 =
  // 3 in the first row and (5 + 1) / 2 = 3 in the last. The column pass works on that result, so
  // the middle row gets (3 + 5) / 2 = 4 and (4 + 3) / 2 = 3.5. The zeros at the end of the first
  // row stay, as neither has a higher node on both sides.
  FillGridHoles();
  EXPECT_EQ(CurrentHeights(), (std::vector<float>{2, 3, 4, 0, 0,  //
                                                  1, 4, 3.5f, 1, 1,  //
                                                  1, 5, 3, 1, 1}));
}

#include "platform/canvas/device_context.h"
#include "platform/canvas/drawing.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/canvas/image.h"
#include "stock/dmf_rotary.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/view_camera.h"

TEST_F(StlImportTest, ARotaryLoadTurnsVerticesAndNormals) {
  // z = 0.5 x + 5 turned 90 degrees about Y becomes z = 10 - 2 x over x 5..6.
  const float a = 0.4472136f, b = 0.8944272f;
  // The turn maps (x, z) to (z, -x), so (0, 5) goes to (5, 0) and (2, 6) to (6, -2). The normal
  // (-a, 0, b) has to become (b, 0, a), which gives the slope -b / a = -2; left unturned it would
  // give 0.5.
  const std::vector<Facet> slope = {{{-a, 0, b}, {{{0, 0, 5}, {2, 0, 6}, {2, 2, 6}}}},
                                    {{-a, 0, b}, {{{0, 0, 5}, {2, 2, 6}, {0, 2, 5}}}}};
  gRotaryLoad.pending = 1;
  gRotaryLoad.axis = ROTARY_AXIS_Y;
  gRotaryLoad.sine = 1.0;
  gRotaryLoad.cosine = 0.0;
  LoadMeshStock(Write("slope.stl", BinaryStl(slope)), STOCK_FILE_STL_BINARY);
  // The turn is global state, so it is cleared right after the load to keep it from reaching
  // another mesh.
  gRotaryLoad = RotaryLoad{};
  const StockGrid& g = gStockGrid;
  ASSERT_EQ(g.nx, 2);
  ASSERT_EQ(g.ny, 3);
  EXPECT_NEAR(g.originX, 5.0, 1e-9);
  EXPECT_NEAR(g.bottomZ, -2.0, 1e-9);
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(g.heights[j * 2], 0.0f, 1e-5);
    EXPECT_NEAR(g.heights[j * 2 + 1], -2.0f, 1e-5);
  }
}

TEST_F(StlImportTest, TheCheckDrawingOutlinesEveryTriangleOutsideBatchMode) {
  ResetViewCameraGlobals();
  gView.centre = {20.0, 0.0, 0.0};
  gView.originX = gView.originY = 200.5;
  UpdateViewTransform();
  Image image;
  ResizeImage(image, 400, 400, 0);
  HDC dc = CreateDcOnImage(&image);
  // DrawStlWireframe takes no device context or pen, so both are supplied through the globals.
  gCanvas.paint.hdc = dc;
  gGdi.redPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  const Facet t{{0, 0, 1}, {{{20, 0, 0}, {30, 0, 0}, {20, 10, 0}}}};
  const std::string path = Write("check.stl", BinaryStl({t}));
  // The batch pass has to come first, while the image is still blank: its check counts all 400 x
  // 400 pixels as untouched.
  gBatchMode = 1;
  DrawStlWireframe(STOCK_FILE_STL_BINARY, path);
  EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 0u), 400 * 400);
  gBatchMode = 0;
  DrawStlWireframe(STOCK_FILE_STL_BINARY, path);
  for (const Vertex& v : t.v) {
    int16_t sx = 0, sy = 0;
    // The expected pixels are projected, not written as numbers, so the check holds at any view
    // scale that keeps the corners inside the image.
    ProjectPointShort(v[0], v[1], v[2], &sx, &sy);
    EXPECT_EQ(GetPixel(dc, sx, sy), RGB(255, 0, 0));
  }
  // The global is cleared before the context goes away, and the pen is deleted last because GDI
  // does not allow deleting a pen that is still selected into a context.
  gCanvas.paint.hdc = nullptr;
  DeleteDC(dc);
  DeleteObject(gGdi.redPen);
  gGdi.redPen = nullptr;
  ResetViewCameraGlobals();
}

TEST_F(StlImportTest, ReferenceModelsLieOnTheStockLatticeWithTheirOwnEmptyValue) {
  MakeBlock(3, 2, 1.0, 0.0, 0.0, -4.0, 0.0);
  const std::string path = Write("model.stl", BinaryStl(Square(0, 0, 1, 1, 2)));
  struct Case {
    int merging;
    float empty;
  };
  // The square ends at x = 1, so the column at x = 2 is empty: no height for a reference model,
  // the stock bottom of -4 for a merge model.
  for (const Case& c : {Case{0, BASIC_MODEL_NO_HEIGHT}, Case{1, -4.0f}}) {
    // 99 occurs in no result, so a node that was never written would show.
    std::vector<float> model(6, 99.0f);
    ASSERT_EQ(CalcReferenceZFromStl(nullptr, model.data(), STOCK_FILE_STL_BINARY, path, c.merging), 1);
    EXPECT_EQ(model, (std::vector<float>{2, 2, c.empty, 2, 2, c.empty}));
  }
  EXPECT_EQ(CalcReferenceZFromStl(nullptr, std::vector<float>(6).data(), STOCK_FILE_STL_BINARY,
                                  folder.File("missing.stl"), 0),
            0);
}

TEST_F(StlImportTest, AMeshThatChangesAfterItsScanIsReported) {
  gLanguageEnglish = 1;
  const std::string path = Write("moving.stl", BinaryStl(Square(0, 0, 2, 2, 1)));
  ASSERT_EQ(ScanStlBounds(nullptr, STOCK_FILE_STL_BINARY, path), 1);
  ASSERT_EQ(AllocStockGrid(1), 1);
  // The scan has already accepted the file, so the height pass must test the count against the
  // file size again instead of relying on the scan.
  WriteFileBytes(path, BinaryStl(Square(0, 0, 2, 2, 1), false, 5));  // now claims more than it holds
  EXPECT_EQ(CalcStockZFromStl(nullptr, STOCK_FILE_STL_BINARY, path), 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "Data Destroyed!");
}
