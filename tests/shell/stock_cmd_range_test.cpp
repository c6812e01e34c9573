// The grid edits refuse values that would take the stock beyond the range of
// its floats, with a message that names what reaches too far, before anything
// changes: the stock and its backup stay as they were, and no exception
// leaves the command.
#include <string>
#include <utility>
#include <vector>

#include "resources/stock_dialogs.h"
#include "shell/dialogs/paint_dialogs.h"
#include "shell/dialogs/stock_dialogs.h"
#include "stock/offset_services.h"
#include "stock/stock_edits.h"
#include "stock_cmd_support.h"

namespace {

// The range message of an edit, which names what reaches too far.
std::string RangeMessage(const char* subject) {
  return std::string("The ") + subject + " reaches beyond the range of the stock (3.4e38 millimetres).";
}

struct StockPicture {
  std::vector<float> heights, backupHeights;
  std::vector<uint8_t> paint;
  double box[6] = {};
  bool operator==(const StockPicture&) const = default;
};

StockPicture Picture() {
  const StockGrid& g = gStockGrid;
  StockPicture p;
  p.heights.assign(g.heights, g.heights + g.nodeCount);
  p.backupHeights.assign(OtherHeightLayer(), OtherHeightLayer() + g.nodeCount);
  p.paint.assign(g.paint, g.paint + g.nodeCount);
  const double box[6] = {g.originX, g.originY, g.bottomZ, g.maxX, g.maxY, g.topZ};
  std::copy(box, box + 6, p.box);
  return p;
}

class StockRangeTest : public StockCommandTest {
 protected:
  // A cut stock whose backup is the block before the cut, half of it painted.
  void MakeCutStock() {
    MakeStock(8, 6);
    StockGrid& g = gStockGrid;
    for (int k = 0; k < g.nodeCount; ++k) {
      if (k % 3 == 0) g.heights[k] = 4.0f;
      if (k % 2 == 0) g.paint[k] |= PAINT_PENKI;
    }
    g.state = STOCK_STATE_CUT;
    gLanguageEnglish = 1;
    gDefineSettings.offsetValue = 5.0f;
  }
  // The boxes given since the last look, by text.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const RecordedMessageBox& box : RecordedMessageBoxes()) texts.push_back(box.text);
    ResetMessageBoxes();
    return texts;
  }
};

struct EditCase {
  const char* name;
  UINT command;
  int dialog;
  std::vector<DialogStep> before;  // the choices made before the value is typed
  int field;
  const char* subject;  // what the message names
};

const std::vector<EditCase>& EditCases() {
  static const std::vector<EditCase> cases = {
      {"offset along the normals", IDM_OFFSET_STOCK, IDD_OFFSET_STOCK, {DialogClick(IDC_OFFSET_NORMAL)}, IDC_OFFSET_VALUE, "offset value"},
      {"offset along Z", IDM_OFFSET_STOCK, IDD_OFFSET_STOCK, {DialogClick(IDC_OFFSET_Z)}, IDC_OFFSET_VALUE, "offset value"},
      {"horizontal offset", IDM_OFFSET_STOCK, IDD_OFFSET_STOCK, {DialogClick(IDC_OFFSET_HORIZON)}, IDC_OFFSET_VALUE, "offset value"},
      {"offset of the painted part", IDM_OFFSET_STOCK, IDD_OFFSET_STOCK,
       {DialogClick(IDC_OFFSET_NORMAL), DialogClick(IDC_OFFSET_ONLY_PAINT)}, IDC_OFFSET_VALUE, "offset value"},
      {"offset of the painted part and beyond", IDM_OFFSET_STOCK, IDD_OFFSET_STOCK,
       {DialogClick(IDC_OFFSET_NORMAL), DialogClick(IDC_OFFSET_ONLY_PAINT), DialogClick(IDC_OFFSET_OBSCURE)},
       IDC_OFFSET_VALUE, "offset value"},
      {"Z offset of the painted part", IDM_OFFSET_STOCK, IDD_OFFSET_STOCK,
       {DialogClick(IDC_OFFSET_Z), DialogClick(IDC_OFFSET_ONLY_PAINT)}, IDC_OFFSET_VALUE, "offset value"},
      {"move by X", IDM_MOVE_STOCK, IDD_MOVE_STOCK, {DialogClick(IDC_MOVE_SHIFT)}, IDC_MOVE_SHIFT_XYZ[0], "shift"},
      {"move by Y", IDM_MOVE_STOCK, IDD_MOVE_STOCK, {DialogClick(IDC_MOVE_SHIFT)}, IDC_MOVE_SHIFT_XYZ[1], "shift"},
      {"move by Z", IDM_MOVE_STOCK, IDD_MOVE_STOCK, {DialogClick(IDC_MOVE_SHIFT)}, IDC_MOVE_SHIFT_XYZ[2], "shift"},
      {"move to X", IDM_MOVE_STOCK, IDD_MOVE_STOCK, {DialogClick(IDC_MOVE_POSITION)}, IDC_MOVE_POSITION_XYZ[0], "new position"},
      {"move to Y", IDM_MOVE_STOCK, IDD_MOVE_STOCK, {DialogClick(IDC_MOVE_POSITION)}, IDC_MOVE_POSITION_XYZ[1], "new position"},
      {"move to Z", IDM_MOVE_STOCK, IDD_MOVE_STOCK, {DialogClick(IDC_MOVE_POSITION)}, IDC_MOVE_POSITION_XYZ[2], "new position"},
      {"Z cut level", IDM_XYZ_CUT, IDD_XYZ_CUT, {}, IDC_ZCUT_VALUE, "cut"},
      {"Z minimum", IDM_XYZ_CUT, IDD_XYZ_CUT, {}, IDC_ZCUT_MIN, "cut"},
  };
  return cases;
}

TEST_F(StockRangeTest, EveryEditRefusesAValueBeyondTheFloatRangeFromItsDialog) {
  for (const EditCase& c : EditCases())
    for (const char* value : {"1e300", "-1e300"}) {
      SCOPED_TRACE(std::string(c.name) + " " + value);
      MakeCutStock();
      const StockPicture before = Picture();
      const MoveSettings moveBefore = gMove;
      std::vector<DialogStep> steps = c.before;
      steps.push_back(DialogType(c.field, value));
      steps.push_back(DialogOk());
      ScriptDialog(c.dialog, steps);
      HandleStockCommand(nullptr, c.command, 0);
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{RangeMessage(c.subject)});
      EXPECT_TRUE(Picture() == before) << "the stock or its backup changed";
      // The dialog opens again on the values it can use.
      EXPECT_FLOAT_EQ(gDefineSettings.offsetValue, 5.0f);
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(gMove.shift[k], moveBefore.shift[k]);
        EXPECT_EQ(gMove.position[k], moveBefore.position[k]);
      }
    }
}

// In Japanese the message names its subject too, with the unit as one sign.
TEST_F(StockRangeTest, TheJapaneseMessageNamesTheOffsetValueAndTheShift) {
  const std::pair<UINT, std::vector<DialogStep>> edits[] = {
      {IDM_OFFSET_STOCK, {DialogClick(IDC_OFFSET_Z), DialogType(IDC_OFFSET_VALUE, "1e300"), DialogOk()}},
      {IDM_MOVE_STOCK, {DialogClick(IDC_MOVE_SHIFT), DialogType(IDC_MOVE_SHIFT_XYZ[0], "1e300"), DialogOk()}},
  };
  const char* const texts[] = {"オフセット量がストックの範囲(3.4e38 ㎜)を超えています。",
                               "移動量がストックの範囲(3.4e38 ㎜)を超えています。"};
  for (int k = 0; k < 2; ++k) {
    MakeCutStock();
    gLanguageEnglish = 0;
    ScriptDialog(edits[k].first == IDM_OFFSET_STOCK ? IDD_OFFSET_STOCK : IDD_MOVE_STOCK, edits[k].second);
    HandleStockCommand(nullptr, edits[k].first, 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{texts[k]});
  }
}

// The command line's forms (lParam) meet the same rule: the offset value and
// the move as the parser leaves them.
TEST_F(StockRangeTest, TheBatchFormsRefuseTheSameValues) {
  struct BatchCase {
    const char* name;
    UINT command;
    int lParam;
    void (*set)(double value);
    const char* subject;
  };
  const BatchCase cases[] = {
      {"-XON", IDM_OFFSET_STOCK, 1, [](double v) { gDefineSettings.offsetValue = static_cast<float>(v); }, "offset value"},
      {"-XON3", IDM_OFFSET_STOCK, 3, [](double v) { gDefineSettings.offsetValue = static_cast<float>(v); }, "offset value"},
      {"-XOZ", IDM_OFFSET_STOCK, 11, [](double v) { gDefineSettings.offsetValue = static_cast<float>(v); }, "offset value"},
      {"-XOH", IDM_OFFSET_STOCK, 21, [](double v) { gDefineSettings.offsetValue = static_cast<float>(v); }, "offset value"},
      {"-XMS", IDM_MOVE_STOCK, MOVE_SHIFT, [](double v) { gMove.shift[1] = v; }, "shift"},
      {"-XMO", IDM_MOVE_STOCK, MOVE_POSITION, [](double v) { gMove.position[2] = v; }, "new position"},
  };
  for (const BatchCase& c : cases)
    for (double value : {1e300, -1e300}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(value));
      MakeCutStock();
      gBatchMode = 1;
      gBatchEdit.offsetCode = c.command == IDM_OFFSET_STOCK ? c.lParam : 0;
      const StockPicture before = Picture();
      gMove = MoveSettings{};
      c.set(value);
      HandleStockCommand(nullptr, c.command, c.lParam);
      EXPECT_TRUE(Picture() == before) << "the stock or its backup changed";
      EXPECT_NE(ReadLog().find(RangeMessage(c.subject)), std::string::npos) << ReadLog();
      EXPECT_EQ(UnattendedWorkFailed(), 1) << "the refused edit is work not done";
      ResetRunLogGlobals();
      gOutputDataSettings.logDir = dir_ + "/";
      std::remove((dir_ + "/veskal.log").c_str());
      gBatchEdit.offsetCode = 0;
      gBatchMode = 0;
    }
}

// A value within the range still does its work, however large: the offset's
// tables reach no farther than the grid.
TEST_F(StockRangeTest, LargeValuesWithinTheRangeAreCarriedOut) {
  MakeCutStock();
  gBatchMode = 1;
  gDefineSettings.offsetValue = 1e30f;
  HandleStockCommand(nullptr, IDM_OFFSET_STOCK, 1);
  EXPECT_FLOAT_EQ(gStockGrid.heights[1], 10.0f + 1e30f);
  EXPECT_TRUE(ReadLog().empty());

  MakeCutStock();
  gBatchMode = 1;
  gDefineSettings.offsetValue = -1e30f;
  HandleStockCommand(nullptr, IDM_OFFSET_STOCK, 21);  // the horizontal offset keeps the heights there are
  EXPECT_FLOAT_EQ(gStockGrid.heights[1], 4.0f);
  EXPECT_FLOAT_EQ(gStockGrid.topZ, 4.0f);

  // The penki widened by a radius that reaches every node paints them all.
  MakeCutStock();
  gEmphasis.pen = PEN_PENKI;
  gEmphasis.width = 1e300;
  HandleStockCommand(nullptr, IDM_EMPHASIS, PEN_PENKI);
  for (int k = 0; k < gStockGrid.nodeCount; ++k) EXPECT_NE(gStockGrid.paint[k] & PAINT_PENKI, 0) << k;

  MakeCutStock();
  gMove.shift[0] = 1e38;
  HandleStockCommand(nullptr, IDM_MOVE_STOCK, MOVE_SHIFT);
  EXPECT_DOUBLE_EQ(gStockGrid.originX, 1e38);
  EXPECT_TRUE(ReadLog().empty());
  gBatchMode = 0;
}

// The thinning count is an integer: "1e300" reads as 1, which its dialog
// refuses as it refuses any count below 2.
TEST_F(StockRangeTest, TheThinningDialogRefusesAnExponentAsACountBelowTwo) {
  for (const char* value : {"1e300", "-1e300"}) {
    SCOPED_TRACE(value);
    MakeCutStock();
    const StockPicture before = Picture();
    ScriptDialog(IDD_THIN_STOCK, {DialogType(IDC_THIN_COUNT, value), DialogOk(), DialogCancel()});
    HandleStockCommand(nullptr, IDM_THIN_STOCK, 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please set a value of 2 or more."});
    EXPECT_TRUE(Picture() == before);
  }
}

}  // namespace
