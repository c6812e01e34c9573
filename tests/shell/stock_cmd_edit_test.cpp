// The paint and edit commands of the stock menu, the save by suffix and the
// re-derivation after a resize.
#include <filesystem>

#include "platform/window/printing.h"
#include "resources/stock_dialogs.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/dialogs/stock_dialogs.h"
#include "shell/plugins/stock_plugins.h"
#include "stock/dmf_file.h"
#include "stock/offset_services.h"
#include "stock/stock_edits.h"
#include "stock/stock_file_kinds.h"
#include "stock_cmd_support.h"

namespace {

constexpr float kSentinel = -777.0f;

class StockEditTest : public StockCommandTest {
 protected:
  // Marks the backup layer, so a command that takes a backup shows it.
  static void MarkBackup() { OtherHeightLayer()[0] = kSentinel; }
  static bool BackupTaken() { return OtherHeightLayer()[0] != kSentinel; }
};

// The command line's difference paint (-XD) is replayed as the menu sends it
// (lParam 0): its request, not the lParam, replaces the dialog, so the stock
// is painted where it stands above the basic model.
TEST_F(StockEditTest, TheCommandLinesDifferencePaintSkipsTheDialogAndPaints) {
  MakeStock(6, 5);
  for (int k = 0; k < gStockGrid.nodeCount; ++k) gStockGrid.heights[k] = 5.0f;
  const std::string model = dir_ + "/model.dmf";
  ASSERT_EQ(WriteDmfFile(model), 1);
  MakeStock(6, 5);  // 10 high: above the model everywhere
  gBasicModelPath = model;
  gBatchMode = 1;
  gBatchEdit.difference = 1;
  HandleStockCommand(nullptr, IDM_DIFFERENCE_PAINT, 0);
  gBatchEdit.difference = 0;
  int painted = 0;
  for (int k = 0; k < gStockGrid.nodeCount; ++k) painted += (gStockGrid.paint[k] & PAINT_PENKI) != 0;
  EXPECT_GT(painted, 0);

  // Without the request (a menu command in batch mode) no dialog answers: nothing is painted.
  MakeStock(6, 5);
  HandleStockCommand(nullptr, IDM_DIFFERENCE_PAINT, 0);
  for (int k = 0; k < gStockGrid.nodeCount; ++k) EXPECT_EQ(gStockGrid.paint[k] & PAINT_PENKI, 0);
}

TEST_F(StockEditTest, NoOpPathsTakeNoBackup) {
  MakeStock(4, 4);
  MarkBackup();
  gDefineSettings.offsetValue = 0.0f;
  HandleStockCommand(nullptr, IDM_OFFSET_STOCK, 1);
  EXPECT_FALSE(BackupTaken()) << "offset 0";

  gDefineSettings.offsetValue = 2.0f;
  HandleStockCommand(nullptr, IDM_OFFSET_STOCK, 21);  // horizontal, on an uncut block
  EXPECT_FALSE(BackupTaken()) << "horizontal offset of a block";

  // XYZ cut as the dialog opens: the whole stock, Z at the top, minimum at the base.
  ScriptDialog(IDD_XYZ_CUT, {DialogOk()});
  HandleStockCommand(nullptr, IDM_XYZ_CUT, 0);
  EXPECT_FALSE(BackupTaken()) << "XYZ cut";

  gBatchMode = 1;
  HandleStockCommand(nullptr, IDM_PEEL_PEN, PEN_ALL);
  EXPECT_FALSE(BackupTaken()) << "pen clear";

  gBatchMode = 0;
  ScriptDialog(IDD_XYZ_CUT, {DialogType(IDC_ZCUT_VALUE, "5"), DialogOk()});
  HandleStockCommand(nullptr, IDM_XYZ_CUT, 0);
  EXPECT_TRUE(BackupTaken());
  EXPECT_FLOAT_EQ(gStockGrid.heights[5], 5.0f);
}

TEST_F(StockEditTest, PenClearForOnePenAndForAll) {
  MakeStock(3, 2);
  // penki, pen 1, pen 2 with up-cut, pen 3 with penki, pen 2, nothing
  const uint8_t paint[6] = {0x01, 0x02, 0x14, 0x07, 0x04, 0x00};
  struct Case {
    int pen;
    uint8_t after[6];
  };
  const Case cases[] = {
      {2, {0x01, 0x02, 0x10, 0x07, 0x00, 0x00}},
      {3, {0x01, 0x02, 0x14, 0x01, 0x04, 0x00}},
      {PEN_ALL, {0x01, 0x00, 0x10, 0x01, 0x00, 0x00}},
  };
  gBatchMode = 1;
  for (const Case& c : cases) {
    std::copy(paint, paint + 6, gStockGrid.paint);
    HandleStockCommand(nullptr, IDM_PEEL_PEN, c.pen);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(gStockGrid.paint[k], c.after[k]) << "pen " << c.pen << " node " << k;
  }
  // Interactive: the dialog's pen, after OK only.
  gBatchMode = 0;
  std::copy(paint, paint + 6, gStockGrid.paint);
  ScriptDialog(IDD_CLEAR_PEN_COLOR, {DialogCancel()});
  HandleStockCommand(nullptr, IDM_PEEL_PEN, 0);
  EXPECT_EQ(gStockGrid.paint[1], 0x02);
  ScriptDialog(IDD_CLEAR_PEN_COLOR, {DialogClick(IDC_PEN_BUTTON[0])});
  HandleStockCommand(nullptr, IDM_PEEL_PEN, 0);
  EXPECT_EQ(gStockGrid.paint[1], 0x00);
}

TEST_F(StockEditTest, PaintAllAndPeelTouchOnlyThePenkiBit) {
  gBatchMode = 1;
  HandleStockCommand(nullptr, IDM_PAINT_ALL, 0);  // no stock: nothing
  MakeStock(2, 2);
  const uint8_t paint[4] = {0x00, 0x04, 0x31, 0x0F};
  std::copy(paint, paint + 4, gStockGrid.paint);
  HandleStockCommand(nullptr, IDM_PAINT_ALL, 0);
  const uint8_t painted[4] = {0x01, 0x05, 0x31, 0x0F};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(gStockGrid.paint[k], painted[k]);
  EXPECT_EQ(gStockGrid.markState, 1);
  HandleStockCommand(nullptr, IDM_PEEL_PAINT, 0);
  const uint8_t peeled[4] = {0x00, 0x04, 0x30, 0x0E};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(gStockGrid.paint[k], peeled[k]);
  EXPECT_EQ(gStockGrid.markState, 0);
}

TEST_F(StockEditTest, CommandLineQuarterTurnSwapsTheCounts) {
  MakeStock(5, 3);
  gBasicModelPath = "model.dmf";
  gStockGrid.heights[4] = 3.0f;  // node (4, 0)
  HandleStockCommand(nullptr, IDM_ROTATE_STOCK, ROTATE_90);
  const StockGrid& g = gStockGrid;
  EXPECT_EQ(g.nx, 3);
  EXPECT_EQ(g.ny, 5);
  EXPECT_EQ(g.maxI, 2);
  EXPECT_EQ(g.maxJ, 4);
  // Turned about the machine origin: x from -2 to 0, y from 0 to 4.
  EXPECT_DOUBLE_EQ(g.originX, -2.0);
  EXPECT_DOUBLE_EQ(g.maxX, 0.0);
  EXPECT_DOUBLE_EQ(g.maxY, 4.0);
  EXPECT_DOUBLE_EQ(WorkBox()[3], 0.0);
  EXPECT_DOUBLE_EQ(WorkBox()[4], 4.0);
  EXPECT_TRUE(gBasicModelPath.empty());
  int lowered = 0;
  for (int k = 0; k < g.nodeCount; ++k) lowered += g.heights[k] == 3.0f;
  EXPECT_EQ(lowered, 1);
  // A half turn keeps the counts.
  HandleStockCommand(nullptr, IDM_ROTATE_STOCK, ROTATE_180);
  EXPECT_EQ(g.nx, 3);
}

TEST_F(StockEditTest, CommandLineSaveKindBySuffix) {
  MakeStock(3, 3);
  gDmfDataSettings.dmfDir = dir_ + "/";
  struct Case {
    const char* name;
    int kind;
    int savedKind;  // gStockSaveKind afterwards
    bool dmf;  // written as a grid file rather than a mesh
  };
  const Case cases[] = {
      {"out.wrl", SAVE_KIND_VRML_POINTS, SAVE_KIND_VRML_POINTS, false},
      {"out.WRL", SAVE_KIND_VRML_FACET, SAVE_KIND_VRML_FACET, false},
      {"out.stl", SAVE_KIND_STL_BINARY_INTEL, SAVE_KIND_STL_BINARY_INTEL, false},
      {"plain.dat", SAVE_KIND_STL_BINARY_INTEL, SAVE_KIND_STL_BINARY_INTEL, true},
      {"grid", SAVE_KIND_DMF, SAVE_KIND_STL_BINARY_INTEL, true},
  };
  for (const Case& c : cases) {
    gStockSaveName = c.name;
    HandleStockCommand(nullptr, IDM_SAVE_STOCK, c.kind);
    EXPECT_EQ(gStockSaveKind, c.savedKind) << c.name;
    const std::string path = dir_ + "/" + c.name;
    EXPECT_TRUE(std::filesystem::exists(path)) << c.name;
    if (c.dmf) {
      EXPECT_EQ(CheckDmfMatchesStock(path), 0) << c.name;
    }
  }
}

TEST_F(StockEditTest, InteractiveSaveTakesTheKindFromTheChosenEntry) {
  MakeStock(3, 3);
  gStockFilePath = dir_ + "/source.dmf";
  ScriptFileDialogs({{1, dir_ + "/copy.dmf", SAVE_KIND_DMF}, {0, "", 4}});
  HandleStockCommand(nullptr, IDM_SAVE_STOCK, 0);
  EXPECT_EQ(CheckDmfMatchesStock(dir_ + "/copy.dmf"), 0);
  EXPECT_EQ(gStockSaveName, dir_ + "/copy.dmf");
  EXPECT_EQ(gDmfDataSettings.dmfDir, dir_);  // the chosen folder
  ASSERT_EQ(RecordedFileDialogs().size(), 1u);
  EXPECT_EQ(RecordedFileDialogs()[0].request.file, "source");  // proposed from the stock's file
  EXPECT_EQ(gStockSaveKind, SAVE_KIND_DMF);
  HandleStockCommand(nullptr, IDM_SAVE_STOCK, 0);  // cancelled: kind and entry stay
  EXPECT_EQ(gStockSaveKind, SAVE_KIND_DMF);
  EXPECT_EQ(gSaveFilterIndex[SAVE_DIALOG_STOCK], SAVE_KIND_DMF);
}

TEST_F(StockEditTest, ThinningReDerivesTheGrid) {
  MakeStock(11, 6);
  gStockGrid.heights[0] = 4.0f;
  gDefineSettings.thinCount = 5;
  gDefineSettings.autoMovingPitch = 1;
  gDefineSettings.movingPitchFactor = 0.5;
  ScriptDialog(IDD_THIN_STOCK, {DialogOk()});
  HandleStockCommand(nullptr, IDM_THIN_STOCK, 0);
  const StockGrid& g = gStockGrid;
  EXPECT_EQ(g.nx, 3);
  EXPECT_EQ(g.ny, 2);
  EXPECT_EQ(g.nodeCount, 6);
  EXPECT_DOUBLE_EQ(g.pitch, 5.0);
  EXPECT_DOUBLE_EQ(g.cellArea, 25.0);
  EXPECT_DOUBLE_EQ(g.coords[2], 10.0);
  EXPECT_DOUBLE_EQ(gDefineSettings.newStockPitch, 5.0);
  EXPECT_DOUBLE_EQ(gDefineSettings.movingPitch, 2.5);
  EXPECT_EQ(g.state, STOCK_STATE_CUT);
  EXPECT_DOUBLE_EQ(g.topZ, 10.0);
}

TEST_F(StockEditTest, ThinningAStockWhollyBelowTheSearchStartKeepsItsOwnTop) {
  MakeStock(11, 6);
  for (int k = 0; k < gStockGrid.nodeCount; ++k) gStockGrid.heights[k] = -2e6f;
  gStockGrid.heights[0] = -1.5e6f;
  gDefineSettings.thinCount = 5;
  ScriptDialog(IDD_THIN_STOCK, {DialogOk()});
  HandleStockCommand(nullptr, IDM_THIN_STOCK, 0);
  EXPECT_DOUBLE_EQ(gStockGrid.topZ, -1.5e6);
}

TEST_F(StockEditTest, PrintRecordsOnePagePerCopy) {
  MakeStock(3, 3);
  ScriptPrintDialog({0});
  HandleStockCommand(nullptr, IDM_PRINT, 0);
  EXPECT_TRUE(PrintedDocuments().empty());
  ScriptPrintDialog({2});
  HandleStockCommand(nullptr, IDM_PRINT, 0);
  ASSERT_EQ(PrintedDocuments().size(), 1u);
  EXPECT_EQ(PrintedDocuments()[0].name, "VESKAL2000");
  EXPECT_EQ(PrintedDocuments()[0].pages.size(), 2u);
  EXPECT_EQ(gPrintSetup.dialog.orientation, DMORIENT_LANDSCAPE);
}

}  // namespace

namespace {

void ReshapeTo8x2(double* max, double*, double*, int* nx, int* ny, float* heights, unsigned char*, int*, int*) {
  *nx = 8;
  *ny = 2;
  max[0] = 7.0;
  max[1] = 1.0;
  heights[0] = 1.0f;
}
void TakeModel(float*) {}

TEST_F(StockEditTest, ModifierPluginReshapesWithinItsArraysOrAsksForAModel) {
  int module = 0;
  ModifierPlugin& p = gModifierPlugins[1];
  p.module = &module;
  p.modWork = ReshapeTo8x2;
  MakeStock(4, 4);
  HandleStockCommand(nullptr, IDM_MODIFIER_PLUGIN_1 + 1, 0);
  const StockGrid& g = gStockGrid;
  EXPECT_EQ(g.nx, 8);
  EXPECT_EQ(g.ny, 2);
  EXPECT_EQ(g.nodeCount, 16);
  EXPECT_DOUBLE_EQ(g.coords[7], 7.0);
  EXPECT_EQ(g.state, STOCK_STATE_CUT);

  // Needs a basic model and none is held: the message, no change.
  gLanguageEnglish = 1;
  p.getBasicModel = TakeModel;
  MakeStock(4, 4);
  HandleStockCommand(nullptr, IDM_MODIFIER_PLUGIN_1 + 1, 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "Please select!");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Basic Model");
  EXPECT_EQ(g.nx, 4);
}

}  // namespace

namespace {

TEST_F(StockEditTest, CommandLineOffsetCodesSetTheModeAndShiftABlock) {
  struct Case {
    int code, direction, onlyPaint, obscure;
    float top;  // node 0 afterwards, from 10 with the value 1
  };
  const Case cases[] = {
      {1, OFFSET_NORMAL, 0, 0, 11.0f},   {2, OFFSET_NORMAL, 1, 0, 10.0f},  {3, OFFSET_NORMAL, 1, 1, 10.0f},
      {11, OFFSET_Z_AXIS, 0, 1, 11.0f},  {12, OFFSET_Z_AXIS, 1, 1, 10.0f}, {21, OFFSET_HORIZON, 0, 0, 10.0f},
      {22, OFFSET_HORIZON, 1, 0, 10.0f}, {23, OFFSET_HORIZON, 1, 1, 10.0f},
  };
  gDefineSettings.offsetValue = 1.0f;
  gBatchMode = 1;
  for (const Case& c : cases) {
    MakeStock(3, 3);
    gOffsetMode.obscureOnBoundary = 1;  // the Z codes keep it
    HandleStockCommand(nullptr, IDM_OFFSET_STOCK, c.code);
    EXPECT_EQ(gOffsetMode.direction, c.direction) << c.code;
    EXPECT_EQ(gOffsetMode.onlyPaintPart, c.onlyPaint) << c.code;
    EXPECT_EQ(gOffsetMode.obscureOnBoundary, c.obscure) << c.code;
    EXPECT_FLOAT_EQ(gStockGrid.heights[0], c.top) << c.code;
  }
}

}  // namespace
