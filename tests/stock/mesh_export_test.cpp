#include "stock/mesh_export.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "definitions/color_table.h"
#include "mesh_bytes.h"
#include "stock/dmf_format.h"
#include "stock/stl_import.h"
#include "stock_test_support.h"

namespace {

class MeshExportTest : public StockTest {
 protected:
  TempFolder folder;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A 5 x 4 stock at (10, 20), pitch 0.5, bottom -1: a level area, a cell sloping
// in X, cells that are not planar, and an edge node at the bottom.
void MakeCutStock() {
  MakeBlock(5, 4, 0.5, 10.0, 20.0, -1.0, 3.0);
  SetHeights({3, 3, 3, 2, -1,  //
              3, 3, 3, 2, 1,   //
              3, 3, 1.5, 2.25, 0.5, //
              0, 1, 3, 3, 3});
}

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The volume the facets enclose (divergence theorem): the solid's volume when
// the surface is closed and every face turns outward.
double EnclosedVolume(const std::vector<Facet>& facets) {
  double volume = 0.0;
  for (const Facet& f : facets) {
    const double a[3] = {f.v[0][0], f.v[0][1], f.v[0][2]};
    const double b[3] = {f.v[1][0], f.v[1][1], f.v[1][2]};
    const double c[3] = {f.v[2][0], f.v[2][1], f.v[2][2]};
    const double bc[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]};
    volume += Dot(a, bc) / 6.0;
  }
  return volume;
}

// The volume of the stock with every cell split along its (i+1, j)-(i, j+1) diagonal.
double GridVolume() {
  const StockGrid& g = gStockGrid;
  auto h = [&](int i, int j) { return double(g.heights[j * g.nx + i]) - g.bottomZ; };
  double volume = 0.0;
  for (int j = 0; j + 1 < g.ny; ++j)
    for (int i = 0; i + 1 < g.nx; ++i)
      volume += g.cellArea / 6.0 * (h(i, j) + 2 * h(i + 1, j) + 2 * h(i, j + 1) + h(i + 1, j + 1));
  return volume;
}

// Every stored normal is unit length and agrees with the vertex order.
void ExpectNormalsFollowWinding(const std::vector<Facet>& facets) {
  for (const Facet& f : facets) {
    const double u[3] = {double(f.v[1][0]) - f.v[0][0], double(f.v[1][1]) - f.v[0][1], double(f.v[1][2]) - f.v[0][2]};
    const double v[3] = {double(f.v[2][0]) - f.v[0][0], double(f.v[2][1]) - f.v[0][1], double(f.v[2][2]) - f.v[0][2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double stored[3] = {f.normal[0], f.normal[1], f.normal[2]};
    EXPECT_NEAR(Dot(stored, stored), 1.0, 1e-6);
    EXPECT_NEAR(Dot(stored, n), std::sqrt(Dot(n, n)), 1e-5);
  }
}

// The stock of a mesh file, loaded as the load command does.
void LoadMeshStock(const std::string& path, int kind) {
  ASSERT_EQ(ScanStlBounds(nullptr, kind, path), 1);
  ASSERT_EQ(AllocStockGrid(1), 1);
  ASSERT_EQ(CalcStockZFromStl(nullptr, kind, path), 1);
}

}  // namespace

TEST_F(MeshExportTest, BinaryFilesAreClosedOutwardSolidsWithATitledHeaderAndTheirCount) {
  for (int kind : {SAVE_KIND_STL_BINARY_INTEL, SAVE_KIND_STL_BINARY_MOTOROLA}) {
    SCOPED_TRACE(kind);
    MakeCutStock();
    const std::string path = folder.File("cut stock.stl");
    ASSERT_EQ(WriteGridAsStlOrVrml(path, kind), 1);
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 84u);
    const std::string header(bytes.begin(), bytes.begin() + 80);
    EXPECT_EQ(header, "cut stock.stl" + std::string(80 - 13, ' '));
    const bool swapped = kind == SAVE_KIND_STL_BINARY_MOTOROLA;
    uint32_t count = GetU32(&bytes[80]);
    if (swapped) count = __builtin_bswap32(count);
    EXPECT_EQ(bytes.size(), 84u + 50u * count);
    const std::vector<Facet> facets = ReadBinaryFacets(bytes, swapped);
    ExpectNormalsFollowWinding(facets);
    EXPECT_NEAR(EnclosedVolume(facets), GridVolume(), 1e-4);
    EXPECT_EQ(DetectStlType(path), kind);
    ResetStockTestState();
  }
}

TEST_F(MeshExportTest, FacetCountsShowWhatMerges) {
  struct Case {
    const char* what;
    std::vector<float> heights;  // 3 x 3, bottom -1
    uint32_t facets;
  };
  const Case cases[] = {
      // one top rectangle, four walls of one quad, the bottom
      {"plain block", {2, 2, 2, 2, 2, 2, 2, 2, 2}, 12},
      // X slope: two columns of cells merge along Y; the front and back walls slope
      {"slope in X", {0, 1, 2, 0, 1, 2, 0, 1, 2}, 18},
      {"slope in Y", {0, 0, 0, 1, 1, 1, 2, 2, 2}, 18},
      // walls at the bottom have no area: the top and the bottom remain
      {"all at the bottom", {-1, -1, -1, -1, -1, -1, -1, -1, -1}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeBlock(3, 3, 1.0, 0.0, 0.0, -1.0, 2.0);
    SetHeights(c.heights);
    const std::string path = folder.File("count.stl");
    ASSERT_EQ(WriteGridAsStlOrVrml(path, SAVE_KIND_STL_BINARY_INTEL), 1);
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    EXPECT_EQ(GetU32(&bytes[80]), c.facets);
    EXPECT_NEAR(EnclosedVolume(ReadBinaryFacets(bytes)), GridVolume(), 1e-5);
    ResetStockTestState();
  }
}

TEST_F(MeshExportTest, EveryStlKindLoadsBackAsTheSameStock) {
  for (int kind : {SAVE_KIND_STL_TEXT, SAVE_KIND_STL_BINARY_INTEL, SAVE_KIND_STL_BINARY_MOTOROLA}) {
    SCOPED_TRACE(kind);
    MakeCutStock();
    const std::vector<float> heights = CurrentHeights();
    const std::string path = folder.File("back.stl");
    ASSERT_EQ(WriteGridAsStlOrVrml(path, kind), 1);
    ResetStockTestState();
    gDefineSettings.newStockPitch = 0.5;
    ASSERT_EQ(DetectStlType(path), kind);
    LoadMeshStock(path, kind);
    const StockGrid& g = gStockGrid;
    EXPECT_EQ(g.nx, 5);
    EXPECT_EQ(g.ny, 4);
    EXPECT_DOUBLE_EQ(g.originX, 10.0);
    EXPECT_DOUBLE_EQ(g.originY, 20.0);
    EXPECT_DOUBLE_EQ(g.bottomZ, -1.0);
    EXPECT_DOUBLE_EQ(g.topZ, 3.0);
    const std::vector<float> loaded = CurrentHeights();
    for (size_t k = 0; k < heights.size(); ++k) EXPECT_NEAR(loaded[k], heights[k], 1e-5) << k;
    ResetStockTestState();
  }
}

TEST_F(MeshExportTest, TextStlHasItsFrameAndFacetLines) {
  MakeBlock(2, 2, 1.0, 0.0, 0.0, 0.0, 2.0);
  const std::string path = folder.File("block.stl");
  ASSERT_EQ(WriteGridAsStlOrVrml(path, SAVE_KIND_STL_TEXT), 1);
  const std::string text = ReadText(path);
  const std::string firstFacet =
      "solid\n  facet normal 0.000000 0.000000 1.000000\n    outer loop\n      vertex 0.000000 0.000000 2.000000\n"
      "      vertex 1.000000 0.000000 2.000000\n      vertex 0.000000 1.000000 2.000000\n    endloop\n  endfacet\n";
  EXPECT_EQ(text.substr(0, firstFacet.size()), firstFacet);
  EXPECT_EQ(text.substr(text.size() - 20), "  endfacet\nendsolid\n");
  size_t facets = 0;
  for (size_t at = text.find("facet normal"); at != std::string::npos; at = text.find("facet normal", at + 1)) ++facets;
  EXPECT_EQ(facets, 12u);
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST_F(MeshExportTest, VrmlFacetFileOfAPlainBlockIsWrittenLineForLine) {
  MakeBlock(2, 2, 1.0, 0.0, 0.0, 0.0, 2.0);
  gColors[COLOR_WORK] = 0x00336699;
  const std::string path = folder.File("block.wrl");
  ASSERT_EQ(WriteGridAsStlOrVrml(path, SAVE_KIND_VRML_FACET), 1);
  const std::string expected =
      "#VRML V2.0 utf8\nShape {\n appearance Appearance {\n  material Material {\n"
      "   diffuseColor 0.600000 0.400000 0.200000\n  }\n }\n  geometry IndexedFaceSet {\n"
      "    coord Coordinate {\n      point [\n"
      "        0.000000 0.000000 2.000000,\n        1.000000 0.000000 2.000000,\n"
      "        0.000000 1.000000 2.000000,\n        1.000000 1.000000 2.000000,\n"
      "        0.000000 0.000000 0.000000,\n        1.000000 0.000000 0.000000,\n"
      "        0.000000 1.000000 0.000000,\n        1.000000 1.000000 0.000000\n"
      "      ]\n    }\n    coordIndex [\n"
      "  0 1 3 2 -1,\n"
      "1,\n0,\n4 5 -1,\n3,\n1,\n5 7 -1,\n2,\n3,\n7 6 -1,\n0,\n2,\n6 4 -1,\n"
      "4 6 7 5 -1\n    ]\n  }\n}\n";
  EXPECT_EQ(ReadText(path), expected);
}

TEST_F(MeshExportTest, VrmlFacetSplitsOnlyCellsThatAreNotPlanar) {
  MakeBlock(3, 2, 1.0, 0.0, 0.0, 0.0, 2.0);
  SetHeights({1, 2, 5, 1, 2, 4});  // left cell slopes in X only, right cell twists
  const std::string path = folder.File("twist.wrl");
  ASSERT_EQ(WriteGridAsStlOrVrml(path, SAVE_KIND_VRML_FACET), 1);
  const std::string text = ReadText(path);
  EXPECT_NE(text.find("coordIndex [\n  0 1 4 3 -1,\n  1 2 4 -1,\n  5 4 2 -1,\n2,\n"), std::string::npos);
}

TEST_F(MeshExportTest, ElevationGridListsTheLastRowFirst) {
  MakeBlock(2, 2, 0.5, 7.0, 8.0, 0.0, 4.0);
  SetHeights({1, 2, 3, 4});
  gColors[COLOR_WORK] = 0x00FFFFFF;
  const std::string path = folder.File("points.wrl");
  ASSERT_EQ(WriteStockAsElevationGrid(path), 1);
  // A text file: every line ends in carriage return and line feed.
  const std::string expected =
      "#VRML V2.0 utf8\r\nShape {\r\n appearance Appearance {\r\n  material Material {\r\n"
      "   diffuseColor 1.000000 1.000000 1.000000\r\n  }\r\n }\r\n geometry ElevationGrid {\r\n"
      "  xDimension 2\r\n  zDimension 2\r\n  xSpacing 0.500000\r\n  zSpacing 0.500000\r\n  height[\r\n"
      "  3.000000,\r\n  4.000000,\r\n  1.000000,\r\n  2.000000\r\n  ]\r\n }\r\n}\r\n";
  EXPECT_EQ(ReadText(path), expected);
  // The facet file written next keeps its bare line feeds.
  ASSERT_EQ(WriteGridAsStlOrVrml(path, SAVE_KIND_VRML_FACET), 1);
  EXPECT_EQ(ReadText(path).find('\r'), std::string::npos);
}

TEST_F(MeshExportTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  MakeCutStock();
  const std::string path = folder.File("kept.stl");
  WriteFileBytes(path, {'o', 'l', 'd'});
  struct Case {
    int kind;
    int failAt;
  };
  // The first write, one in the middle, and the count rewritten at the end.
  const Case cases[] = {{SAVE_KIND_STL_TEXT, 1},          {SAVE_KIND_STL_TEXT, 40},
                        {SAVE_KIND_STL_BINARY_INTEL, 2},  {SAVE_KIND_STL_BINARY_MOTOROLA, 30},
                        {SAVE_KIND_VRML_FACET, 25},       {SAVE_KIND_VRML_POINTS, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.failAt);
    SetMeshWriteFailureAt(c.failAt);
    const int written = c.kind == SAVE_KIND_VRML_POINTS ? WriteStockAsElevationGrid(path) : WriteGridAsStlOrVrml(path, c.kind);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
  }
  SetMeshWriteFailureAt(0);
  EXPECT_EQ(WriteGridAsStlOrVrml(path, SAVE_KIND_STL_BINARY_INTEL), 1);
  EXPECT_EQ(DetectStlType(path), STOCK_FILE_STL_BINARY);
}

TEST_F(MeshExportTest, NothingIsWrittenWithoutAStockOrForAnUnknownKind) {
  const std::string path = folder.File("none.stl");
  EXPECT_EQ(WriteGridAsStlOrVrml(path, SAVE_KIND_STL_TEXT), 0);
  EXPECT_EQ(WriteStockAsElevationGrid(path), 0);
  MakeBlock(2, 2, 1.0, 0.0, 0.0, 0.0, 1.0);
  EXPECT_EQ(WriteGridAsStlOrVrml(path, SAVE_KIND_DMF), 0);
  EXPECT_EQ(WriteGridAsStlOrVrml(path, SAVE_KIND_VRML_POINTS), 0);
  EXPECT_EQ(WriteGridAsStlOrVrml(folder.File("no such folder/x.stl"), SAVE_KIND_STL_TEXT), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}
