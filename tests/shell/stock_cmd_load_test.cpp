// Loading a stock: the kind from the name, the command line's name, the file
// dialog, and the missing file.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "shell/dialogs/file_dialogs.h"
#include "shell/dialogs/stock_dialogs.h"
#include "shell/main_window.h"
#include "shell/plugins/stock_plugins.h"
#include "stock/dmf_file.h"
#include "stock/dmf_rotary.h"
#include "stock/mesh_bytes.h"
#include "stock/stock_file_kinds.h"
#include "stock_cmd_support.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "view/recorded_points.h"

namespace {

class StockLoadTest : public StockCommandTest {
 protected:

  // A 4 x 3 block written as a DMF file, the grid freed again.
  std::string WriteStockFile(const std::string& name) {
    MakeStock(4, 3);
    const std::string path = dir_ + "/" + name;
    EXPECT_EQ(WriteDmfFile(path), 1);
    FreeStockGrid();
    return path;
  }
};

TEST_F(StockLoadTest, KindComesFromTheNameInFixedOrder) {
  int module = 0;
  gLoaderPlugins[1].module = &module;
  gLoaderPlugins[1].suffixes = ".DMF;.DME;.XYZ";
  struct Case {
    const char* name;
    int kind;
  };
  const Case cases[] = {
      {"part.dmf", STOCK_FILE_DMF},        // the grid file before any loader
      {"part.xyz", STOCK_FILE_LOADER_2},   // slot 1
      {"part.dme", STOCK_FILE_LOADER_2},   // a loader before DME
      {"part.stl", STOCK_FILE_STL_ASCII},  // anything else is probed as STL
      {"dmf", STOCK_FILE_STL_ASCII},
  };
  for (const Case& c : cases) EXPECT_EQ(StockFileKindFromName(c.name), c.kind) << c.name;
  gLoaderPlugins[1].module = nullptr;
  EXPECT_EQ(StockFileKindFromName("part.DME"), STOCK_FILE_DME);
  EXPECT_EQ(StockFileKindFromName("part.xyz"), STOCK_FILE_STL_ASCII);
}

// A file named without an extension (a save whose name was typed bare) is
// told by what it holds: a grid file by its mark, or by a header that
// describes a grid the file holds; a mesh, or anything else, goes to the mesh
// reader, which probes it. A bare-named grid file then loads as one.
TEST_F(StockLoadTest, ANameWithoutAnExtensionIsToldByTheFilesContent) {
  const std::string grid = WriteStockFile("grid");
  std::vector<uint8_t> bytes = ReadFileBytes(grid);
  std::memcpy(bytes.data(), "OTHER WRITER    ", 16);  // no reader checks the mark
  WriteFileBytes(dir_ + "/unmarked", bytes);
  const Facet facet{{0, 0, 1}, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}};
  WriteFileBytes(dir_ + "/binary", BinaryStl({facet}));
  std::ofstream(dir_ + "/text") << "solid\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n"
                                   "   vertex 0 1 0\n  endloop\n endfacet\nendsolid\n";
  std::ofstream(dir_ + "/other") << "neither a grid nor a mesh";
  bytes.resize(bytes.size() / 2);
  std::memcpy(bytes.data(), "OTHER WRITER    ", 16);
  WriteFileBytes(dir_ + "/short", bytes);  // its header promises more than it holds
  struct Case {
    const char* name;
    int kind;
  };
  const Case cases[] = {{"grid", STOCK_FILE_DMF},         {"unmarked", STOCK_FILE_DMF},
                        {"binary", STOCK_FILE_STL_ASCII}, {"text", STOCK_FILE_STL_ASCII},
                        {"other", STOCK_FILE_STL_ASCII},  {"short", STOCK_FILE_STL_ASCII},
                        {"missing", STOCK_FILE_STL_ASCII}};
  for (const Case& c : cases) EXPECT_EQ(StockFileKindFromName(dir_ + "/" + c.name), c.kind) << c.name;

  ASSERT_EQ(LoadStockFile(grid), 1);
  EXPECT_EQ(gStockFileKind, STOCK_FILE_DMF);
  EXPECT_EQ(gStockGrid.nx, 4);
  EXPECT_EQ(gStockGrid.ny, 3);
  ASSERT_EQ(LoadStockFile(dir_ + "/binary"), 1);
  EXPECT_EQ(gStockFileKind, STOCK_FILE_STL_BINARY);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(StockLoadTest, CommandLineLoadOfAGridFile) {
  const std::string path = WriteStockFile("block.dmf");
  gDefineSettings.newControlPointD = NEW_CP_BOX_TOP;
  gRecordedPoints.count = 3;
  ASSERT_EQ(LoadStockFile(path), 1);
  const StockGrid& g = gStockGrid;
  EXPECT_EQ(g.nx, 4);
  EXPECT_EQ(g.ny, 3);
  EXPECT_EQ(gStockFileKind, STOCK_FILE_DMF);
  EXPECT_EQ(gStockTitle, "block");
  EXPECT_EQ(gCommandLineStock, 0);
  EXPECT_EQ(gRecordedPoints.count, 0);
  EXPECT_EQ(gControlPoint, (std::array<double, 3>{0, 0, 10}));
  EXPECT_DOUBLE_EQ(gDefineSettings.newStockPitch, 1.0);
  EXPECT_EQ(std::filesystem::path(gDmfDataSettings.dmfDir), std::filesystem::path(dir_ + "/"));
  // The backup holds the loaded stock.
  EXPECT_EQ(gStockBackup.nx, 4);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(StockLoadTest, AMissingFileIsShownOrLogged) {
  gLanguageEnglish = 1;
  const std::string path = dir_ + "/nothere.dmf";
  MakeStock(2, 2);
  EXPECT_EQ(LoadStockFile(path), 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "The Work data does not exist.");
  EXPECT_EQ(RecordedMessageBoxes()[0].text, path);
  EXPECT_EQ(gStockGrid.nx, 2);

  ResetMessageBoxes();
  gCommandLineRun = 5;  // an unattended run
  EXPECT_EQ(LoadStockFile(path), 0);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  const std::string log = ReadLog();
  EXPECT_NE(log.find(path + " - The Work data does not exist.\n"), std::string::npos) << log;
}

// Unattended work has nobody to ask: a stock only in the program's folder is
// not where the user looked, and is said to be missing there.
TEST_F(StockLoadTest, TheProgramFolderStockIsAskedForOnTheDesktopAndNotTakenUnattended) {
  std::filesystem::create_directory(dir_ + "/prog");
  std::filesystem::create_directory(dir_ + "/data");
  WriteStockFile("prog/w.dmf");
  gProgramDirectory = dir_ + "/prog/";
  gDmfDataSettings.dmfDir = dir_ + "/data/";
  gBatchMode = 1;
  EXPECT_EQ(LoadStockFile("w.dmf"), 0);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  const std::string log = ReadLog();
  EXPECT_EQ(log.find("プログラム側ディレクトリのものでもよいですか？"), std::string::npos) << log;
  EXPECT_NE(log.find(dir_ + "/data/w.dmf - 被切削材データが存在しません\n"), std::string::npos) << log;
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_NONE);
  EXPECT_EQ(UnattendedWorkFailed(), 1);

  gBatchMode = 0;
  ScriptMessageBoxAnswers({IDYES});
  ASSERT_EQ(LoadStockFile("w.dmf"), 1);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "プログラム側ディレクトリのものでもよいですか？");
  EXPECT_EQ(gStockFilePath, dir_ + "/prog/w.dmf");
}

TEST_F(StockLoadTest, BoxValuesAloneMakeTheStockAndAreChecked) {
  gLanguageEnglish = 1;
  gCommandLineStock = 1;
  double* box = WorkBox();
  const double reversed[6] = {0, 0, 0, 10, -10, 5};
  std::copy(reversed, reversed + 6, box);
  HandleStockCommand(nullptr, IDM_LOAD_STOCK, 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "The maximum and the minimum of Y value are reversed.");
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_NONE);

  const double good[6] = {0, 0, 0, 10, 5, 5};
  std::copy(good, good + 6, box);
  EXPECT_EQ(LoadStockFile(""), 1);
  EXPECT_EQ(gStockGrid.nx, 11);
  EXPECT_EQ(gStockGrid.ny, 6);
}

TEST_F(StockLoadTest, DialogLoadMakesTheFileTheBasicModelAndKeepsTheEntry) {
  const std::string path = WriteStockFile("a.DMF");
  ScriptFileDialogs({{1, path, 1}});
  HandleStockCommand(nullptr, IDM_LOAD_STOCK, 0);
  EXPECT_EQ(gStockGrid.nx, 4);
  EXPECT_EQ(gBasicModelPath, path);
  EXPECT_EQ(gOpenFilterIndex[OPEN_KIND_STOCK], 1);
  ASSERT_EQ(RecordedFileDialogs().size(), 1u);
  EXPECT_EQ(RecordedFileDialogs()[0].request.filterIndex, 3);  // "MODEL" the first time
  EXPECT_EQ(RecordedFileDialogs()[0].request.hook, nullptr);

  // A fixed basic model path stays.
  gBasicModelPath = "fixed.dmf";
  gBasicModelPathFixed = 1;
  ScriptFileDialogs({{1, path, 0}});
  HandleStockCommand(nullptr, IDM_LOAD_STOCK, 0);
  EXPECT_EQ(gBasicModelPath, "fixed.dmf");
  EXPECT_EQ(RecordedFileDialogs()[1].request.filterIndex, 1);
}

TEST_F(StockLoadTest, CancelledLoadsChangeNothingAndClearTheirFlags) {
  const std::string path = WriteStockFile("a.dmf");
  MakeStock(2, 5);
  gBasicModelPath = "model.dmf";
  struct Case {
    UINT id;
    std::vector<FileDialogAnswer> answers;
    int dialog;  // the second dialog cancelled, 0 none
  };
  const Case cases[] = {
      {IDM_LOAD_STOCK, {{0, "", 0}}, 0},
      {IDM_LOAD_STOCK_TILTED, {{0, "", 0}}, 0},
      {IDM_LOAD_STOCK_TILTED, {{1, path, 0}}, IDD_ROTARY_AXIS},
      {IDM_LOAD_STOCK_REVERSED, {{1, path, 0}}, IDD_REVERSE_STOCK},
  };
  for (const Case& c : cases) {
    ScriptFileDialogs(c.answers);
    if (c.dialog) ScriptDialog(c.dialog, {DialogCancel()});
    HandleStockCommand(nullptr, c.id, 0);
    EXPECT_EQ(gStockGrid.nx, 2) << c.id;
    EXPECT_EQ(gStockGrid.ny, 5) << c.id;
    EXPECT_EQ(gRotaryLoad.pending, 0);
    EXPECT_EQ(gReverse.pending, 0);
    EXPECT_EQ(gBasicModelPath, "model.dmf");
  }
  // The rotated load's file dialog carried the GO label.
  EXPECT_EQ(RecordedFileDialogs()[1].controlTexts.at(IDOK), "これを振る");
}

}  // namespace

namespace {

TEST_F(StockLoadTest, TheRotationDialogSeesTheKindOfTheFileNotOfTheEntry) {
  // "DMF" left selected, an STL chosen; the dialog is cancelled.
  ScriptFileDialogs({{1, dir_ + "/part.stl", 1}});
  ScriptDialog(IDD_ROTARY_AXIS, {DialogCancel()});
  HandleStockCommand(nullptr, IDM_LOAD_STOCK_TILTED, 0);
  EXPECT_EQ(gStockFileKind, STOCK_FILE_STL_ASCII);
  EXPECT_EQ(gOpenFilterIndex[OPEN_KIND_STOCK], 1);  // the entry is still remembered
  EXPECT_EQ(gRotaryLoad.pending, 0);
}

// A loader plug-in whose answers the test sets.
double gLoaderPitch = 0.0;
void TestGetWorkSize(const char*, double* max, double* origin, double* pitch) {
  max[0] = 4.0;
  max[1] = 2.0;
  max[2] = 8.0;
  origin[0] = origin[1] = 0.0;
  origin[2] = -2.0;
  *pitch = gLoaderPitch;
}
float gLoaderHeight = 8.0f;  // every node's height but the second's (5 below it)
void TestLoadWork(const char*, double*, int* nx, int* ny, float* heights, unsigned char*, int*) {
  for (int k = 0; k < *nx * *ny; ++k) heights[k] = gLoaderHeight;
  heights[1] = gLoaderHeight - 5.0f;
}
void TestStartPoint(int* mode, double* point) {
  *mode = NEW_CP_SPECIFY;
  point[0] = 1.0;
  point[1] = 2.0;
  point[2] = 30.0;
}

TEST_F(StockLoadTest, LoaderPluginSizesTheGridAndPlacesItsStartPoint) {
  int module = 0;
  LoaderPlugin& p = gLoaderPlugins[0];
  p.module = &module;
  p.suffixes = ".PTS";
  p.getWorkSize = TestGetWorkSize;
  p.loadWork = TestLoadWork;
  p.startPoint = TestStartPoint;
  const std::string path = dir_ + "/cloud.pts";
  std::ofstream(path) << "points";

  gLoaderPitch = -1.0;  // the plug-in declines: nothing, no message
  EXPECT_EQ(LoadStockFile(path), 0);
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_NONE);
  EXPECT_TRUE(RecordedMessageBoxes().empty());

  gLoaderPitch = 0.0;  // the system chooses: PITCH(WORK) 1
  ASSERT_EQ(LoadStockFile(path), 1);
  const StockGrid& g = gStockGrid;
  EXPECT_EQ(gStockFileKind, STOCK_FILE_LOADER_1);
  EXPECT_EQ(g.nx, 5);
  EXPECT_EQ(g.ny, 3);
  EXPECT_DOUBLE_EQ(g.topZ, 8.0);
  EXPECT_DOUBLE_EQ(g.bottomZ, -2.0);
  EXPECT_EQ(g.state, STOCK_STATE_CUT);
  EXPECT_EQ(gControlPoint, (std::array<double, 3>{1, 2, 30}));
  EXPECT_EQ(gSavedControlPoint, gControlPoint);
  EXPECT_DOUBLE_EQ(WorkBox()[5], 8.0);

  // Heights wholly below the search's start value: the stock's own top.
  gLoaderHeight = -2e6f;
  ASSERT_EQ(LoadStockFile(path), 1);
  EXPECT_DOUBLE_EQ(g.topZ, -2e6);
  EXPECT_DOUBLE_EQ(WorkBox()[5], -2e6);
  gLoaderHeight = 8.0f;
}

}  // namespace
