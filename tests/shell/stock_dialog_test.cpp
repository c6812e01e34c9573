// The stock dialogs driven by scripts: what they fill on OK or GO, what they
// leave on Cancel, and the messages for values they refuse.
#include <string>
#include <vector>

#include "resources/stock_dialogs.h"
#include "run/program_modes.h"
#include "shell/commands/stock_commands.h"
#include "shell/dialogs/stock_dialogs.h"
#include "shell/startup/command_line_requests.h"
#include "shell_test_support.h"
#include "stock/dmf_rotary.h"
#include "stock/model_services.h"
#include "stock/offset_services.h"
#include "stock/stock_backup.h"
#include "stock/stock_edits.h"
#include "stock/stock_file_kinds.h"

namespace {
// Runs each stock dialog from a script queued beforehand and compares three things: the return
// value (1 for OK, 0 for Cancel), the globals the dialog writes, and the events and message boxes
// recorded on the way. A test sets the globals, queues the steps with ScriptDialog, calls
// RunStockDialog and then reads the results, partly through Last and Happened. Settings and
// recorded events carry over from one run to the next within a test unless they are reset, and
// some tests rely on that. The fixture resets the command and edit globals on both sides of each
// test.
class StockDialogTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetStockCommandGlobals();
    ResetStockEditGlobals();
  }
  void TearDown() override {
    ResetStockCommandGlobals();
    ResetStockEditGlobals();
    // Several tests switch to English and leave it on; the other tests expect the Japanese
    // messages.
    gLanguageEnglish = 0;
    ShellTest::TearDown();
  }
  // The grid record of a stock of nx x ny nodes at pitch p from (x0, y0); no layers.
  static void StockRecord(int nx, int ny, double p, double x0, double y0) {
    StockGrid& g = gStockGrid;
    g.nx = nx;
    g.ny = ny;
    g.maxI = nx - 1;
    g.maxJ = ny - 1;
    g.pitch = p;
    g.originX = x0;
    g.originY = y0;
    g.maxX = x0 + p * (nx - 1);
    g.maxY = y0 + p * (ny - 1);
    g.bottomZ = g.baseZ = -5.0;
    g.topZ = 20.0;
    g.state = STOCK_STATE_BLOCK;
  }
  // The last value the dialog recorded for a control ("" when none).
  static std::string Last(int resource, int control, const std::string& what) {
    std::string value;
    for (const DialogEvent& e : RecordedDialogEvents())
      if (e.resourceId == resource && e.controlId == control && e.what == what) value = e.value;
    return value;
  }
  // Looks at everything recorded since the last ResetDialogs, not just at the latest run. A check
  // that something did not happen therefore needs a reset before its run.
  static bool Happened(int resource, int control, const std::string& what) {
    for (const DialogEvent& e : RecordedDialogEvents())
      if (e.resourceId == resource && e.controlId == control && e.what == what) return true;
    return false;
  }
};

TEST_F(StockDialogTest, TwoPointsStoresTheBoxAndPitchOnOkOnly) {
  double* box = WorkBox();
  // Six different values, so that a field stored in the wrong place shows. The order is the three
  // minimums, then the three maximums: X2 is box[3] and Z2 is box[5]. The pointer refers to the
  // live box, so the reads after each run see what the dialog stored.
  for (int k = 0; k < 6; ++k) box[k] = k;
  gDefineSettings.newStockPitch = 0.5;
  // Cancel after a radio click: the choice stays, the box and pitch do not change.
  ScriptDialog(IDD_DEFINE_TWO_POINTS, {DialogClick(IDC_CP_CURRENT), DialogType(IDC_BOX_X2, "99"), DialogCancel()});
  EXPECT_EQ(RunStockDialog(nullptr, IDD_DEFINE_TWO_POINTS), 0);
  EXPECT_EQ(gDefineSettings.newControlPoint, NEW_CP_CURRENT);
  EXPECT_DOUBLE_EQ(box[3], 3.0);
  // The typed 99 did reach the field, so the unchanged box[3] above is the work of Cancel and not
  // of a step that was never played.
  EXPECT_EQ(Last(IDD_DEFINE_TWO_POINTS, IDC_BOX_X2, "text"), "99");

  ResetDialogs();
  ScriptDialog(IDD_DEFINE_TWO_POINTS, {DialogType(IDC_BOX_X1, "-10.5"), DialogType(IDC_BOX_Z2, " 40"),
                                       DialogType(IDC_WORK_PITCH, "0.25"), DialogOk()});
  EXPECT_EQ(RunStockDialog(nullptr, IDD_DEFINE_TWO_POINTS), 1);
  // Only the first and last values were typed; the other four pass through their field texts and
  // must come back unchanged. The blank in front of 40 is accepted.
  const double want[6] = {-10.5, 1, 2, 3, 4, 40};
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(box[k], want[k]) << k;
  EXPECT_DOUBLE_EQ(gDefineSettings.newStockPitch, 0.25);
  EXPECT_EQ(Last(IDD_DEFINE_TWO_POINTS, IDC_BOX_Y1, "text"), "   1.000");
  EXPECT_EQ(Last(IDD_DEFINE_TWO_POINTS, IDC_CP_POINT, "text"), "( 0.000, 0.000, 100.000 )");
}

TEST_F(StockDialogTest, AutomaticPitchDisablesThePitchFieldAndEnglishTextsReplaceTheJapanese) {
  // Both settings are read while the dialog opens, so a script that only cancels is enough to
  // record the disabled field and the English texts.
  gDefineSettings.autoPitch = 1;
  gLanguageEnglish = 1;
  ScriptDialog(IDD_DEFINE_TWO_POINTS, {DialogCancel()});
  RunStockDialog(nullptr, IDD_DEFINE_TWO_POINTS);
  EXPECT_TRUE(Happened(IDD_DEFINE_TWO_POINTS, IDC_WORK_PITCH, "disable"));
  EXPECT_EQ(Last(IDD_DEFINE_TWO_POINTS, 0, "text"), "Define Work by 2-Points");
  EXPECT_EQ(Last(IDD_DEFINE_TWO_POINTS, 1183, "text"), "XMAX :");
  EXPECT_EQ(Last(IDD_DEFINE_TWO_POINTS, IDC_CP_BOX_TOP, "text"), "XY-min,Z-max");
}

TEST_F(StockDialogTest, PitchDetailSetsTheGridPitchOnlyWithoutAStock) {
  struct Case {
    int stockState;
    double pitchAfter;
  };
  // With no stock the grid takes the new pitch 0.5 and the cell area 0.25; with a block it keeps
  // 2.0 and 4.0, because its nodes already lie at that pitch.
  const Case cases[] = {{STOCK_STATE_NONE, 0.5}, {STOCK_STATE_BLOCK, 2.0}};
  for (const Case& c : cases) {
    ResetDialogs();
    StockRecord(3, 3, 2.0, 0.0, 0.0);
    gStockGrid.cellArea = 4.0;
    // Has to follow StockRecord, which sets the state to BLOCK.
    gStockGrid.state = c.stockState;
    gDefineSettings.newStockPitch = 0.5;  // as the pitch dialog leaves it
    // The detail button opens dialog 139 from inside the two-point dialog, so its script must be
    // queued before the outer one runs.
    ScriptDialog(139, {DialogOk()});
    ScriptDialog(IDD_DEFINE_TWO_POINTS, {DialogClick(IDC_WORK_PITCH_DETAIL), DialogCancel()});
    EXPECT_EQ(RunStockDialog(nullptr, IDD_DEFINE_TWO_POINTS), 0);
    // The outer dialog was cancelled, yet the grid pitch has changed in the first case: the detail
    // button acts at once and Cancel does not take it back.
    EXPECT_DOUBLE_EQ(gStockGrid.pitch, c.pitchAfter);
    EXPECT_DOUBLE_EQ(gStockGrid.cellArea, c.pitchAfter * c.pitchAfter);
    // The field shows the pitch for the next stock in both cases, even where the grid keeps 2.0.
    EXPECT_EQ(Last(IDD_DEFINE_TWO_POINTS, IDC_WORK_PITCH, "text"), "0.500");
  }
}

TEST_F(StockDialogTest, ControlPointChoiceAndSpecifiedPointAreSavedAtOnce) {
  // The settings file goes into the test's own folder, where it can be read back below.
  gIniPath = dir_ + "/veskal.ini";
  // Queued for the dialog that the Set button opens; confirming it unchanged keeps the point at 0,
  // 0, 100.
  ScriptDialog(155, {DialogOk()});
  ScriptDialog(IDD_DEFINE_ORIGIN_POINT, {DialogClick(IDC_CP_SPECIFY), DialogClick(IDC_CP_SET), DialogCancel()});
  EXPECT_EQ(RunStockDialog(nullptr, IDD_DEFINE_ORIGIN_POINT), 0);
  EXPECT_EQ(Last(IDD_DEFINE_ORIGIN_POINT, IDC_CP_POINT, "text"), "(0.000,0.000,100.000)");
  // Reading the file, and not just the globals, shows that the choice and the point were written
  // although the dialog ended with Cancel.
  std::ifstream in(gIniPath);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("SPECIFIED POINT=(0.000,0.000,100.000)"), std::string::npos) << text;
  EXPECT_NE(text.find("NEW CONTROL POINT=SPECIFY"), std::string::npos) << text;
  EXPECT_EQ(gDefineSettings.newControlPoint, NEW_CP_SPECIFY);
}

TEST_F(StockDialogTest, OriginPointStoresAnchorsSizesAndMargins) {
  ScriptDialog(IDD_DEFINE_ORIGIN_POINT,
               {DialogClick(IDC_ORIGIN_ANCHOR[0][1]), DialogClick(IDC_ORIGIN_ANCHOR[2][2]),
                DialogType(IDC_ORIGIN_SIZE[1], "75"), DialogType(IDC_ORIGIN_MARGIN_MIN[0], "2"),
                DialogType(IDC_ORIGIN_MARGIN_MAX[2], "3.5"), DialogOk()});
  EXPECT_EQ(RunStockDialog(nullptr, IDD_DEFINE_ORIGIN_POINT), 1);
  const OriginBox& s = gOriginBox;
  // The second index of the anchor buttons counts 0, 1, 2 and is stored as -1, 0, 1: button [0][1]
  // gives 0 for X and [2][2] gives 1 for Z. Y was not clicked and keeps -1.
  EXPECT_EQ(s.anchor[0], 0);
  EXPECT_EQ(s.anchor[1], -1);
  EXPECT_EQ(s.anchor[2], 1);
  // The X size was not typed, so it keeps its start value of 100 while the Y size beside it
  // changes.
  EXPECT_DOUBLE_EQ(s.size[0], 100.0);
  EXPECT_DOUBLE_EQ(s.size[1], 75.0);
  EXPECT_DOUBLE_EQ(s.marginMin[0], 2.0);
  EXPECT_DOUBLE_EQ(s.marginMax[2], 3.5);
}

TEST_F(StockDialogTest, ChoiceDialogsStoreTheirChoiceOnConfirmOnly) {
  struct Case {
    int dialog;
    int click;
    bool confirm;
    // Reads the global when it is called, so one row can compare the value before and after its
    // run. The lambdas capture nothing, which is what lets them convert to this pointer.
    int (*stored)();
    int before, after;
  };
  // A cancelled row repeats a click that changes the value in its confirmed row, so an unchanged
  // value there can only come from Cancel.
  const Case cases[] = {
      {IDD_ROTATE_MIRROR, IDC_ROTATE_MIRROR[4], true, [] { return gRotateMirrorMode; }, ROTATE_90, MIRROR_Y},
      {IDD_ROTATE_MIRROR, IDC_ROTATE_MIRROR[2], false, [] { return gRotateMirrorMode; }, ROTATE_90, ROTATE_90},
      {IDD_MERGE_STOCK, IDC_MERGE_LOWER, true, [] { return gMergeModel.mode; }, MERGE_HIGHER, MERGE_LOWER},
      {IDD_MERGE_STOCK, IDC_MERGE_LOWER, false, [] { return gMergeModel.mode; }, MERGE_HIGHER, MERGE_HIGHER},
      {IDD_REVERSE_STOCK, IDC_REVERSE_Y, true, [] { return gReverse.direction; }, 1, 2},
      {IDD_REVERSE_STOCK, IDC_REVERSE_KEEP_PEN, true, [] { return gReverse.keepPenColour; }, 0, 1},
      {IDD_REVERSE_STOCK, IDC_REVERSE_Y, false, [] { return gReverse.direction; }, 1, 1},
  };
  for (const Case& c : cases) {
    ResetStockEditGlobals();
    ResetModelServiceGlobals();
    // Checks the start value first: if a reset left the clicked choice already set, a confirmed
    // row would pass without the dialog storing anything.
    ASSERT_EQ(c.stored(), c.before);
    ScriptDialog(c.dialog, {DialogClick(c.click), c.confirm ? DialogOk() : DialogCancel()});
    EXPECT_EQ(RunStockDialog(nullptr, c.dialog), c.confirm ? 1 : 0) << c.dialog;
    EXPECT_EQ(c.stored(), c.after) << c.dialog << " " << c.click;
  }
}

TEST_F(StockDialogTest, MoveShowsTheStockPlaceAndStoresTheFieldsOfItsMode) {
  StockRecord(11, 11, 1.0, 30.0, 40.0);
  // Not typed in the script, so it must survive the way into the field and back.
  gMove.shift[0] = 1.5;
  ScriptDialog(IDD_MOVE_STOCK, {DialogType(IDC_MOVE_SHIFT_XYZ[2], "-2"), DialogType(IDC_MOVE_POSITION_XYZ[0], "7"),
                                DialogOk()});
  EXPECT_EQ(RunStockDialog(nullptr, IDD_MOVE_STOCK), 1);
  EXPECT_EQ(gMove.mode, MOVE_SHIFT);
  EXPECT_DOUBLE_EQ(gMove.shift[0], 1.5);
  EXPECT_DOUBLE_EQ(gMove.shift[2], -2.0);
  EXPECT_DOUBLE_EQ(gMove.position[0], 0.0) << "the other mode's fields are not taken";
  // The position fields start from the stock's minimum corner, here 30, 40 and the bottom at -5,
  // so that a person changes only the axis that is to move.
  EXPECT_EQ(Last(IDD_MOVE_STOCK, IDC_MOVE_POSITION_XYZ[1], "text"), "  40.000");
  EXPECT_EQ(Last(IDD_MOVE_STOCK, IDC_MOVE_POSITION_XYZ[2], "text"), "  -5.000");

  ScriptDialog(IDD_MOVE_STOCK, {DialogClick(IDC_MOVE_POSITION), DialogType(IDC_MOVE_POSITION_XYZ[0], "7"), DialogOk()});
  EXPECT_EQ(RunStockDialog(nullptr, IDD_MOVE_STOCK), 1);
  EXPECT_EQ(gMove.mode, MOVE_POSITION);
  // Only X was typed; 40 and -5 are the stock's own place as the fields showed it, and OK stores
  // all three.
  const double want[3] = {7.0, 40.0, -5.0};
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(gMove.position[k], want[k]);
  EXPECT_TRUE(Happened(IDD_MOVE_STOCK, IDC_MOVE_SHIFT_XYZ[0], "disable"));
}

TEST_F(StockDialogTest, RotaryLoadOfAGridFileHasNoZAxisAndRoundsToFloat) {
  gStockFileKind = STOCK_FILE_DMF;
  // An axis this kind of file does not offer: the dialog removes the Z button and falls back to X.
  gRotaryLoad.axis = ROTARY_AXIS_Z;
  ScriptDialog(IDD_ROTARY_AXIS, {DialogType(IDC_ROTARY_ANGLE, "0.1"), DialogType(IDC_ROTARY_CENTRE[1], "2.2"),
                                 DialogOk()});
  EXPECT_EQ(RunStockDialog(nullptr, IDD_ROTARY_AXIS), 1);
  EXPECT_TRUE(Happened(IDD_ROTARY_AXIS, IDC_ROTARY_AXIS[2], "destroy"));
  EXPECT_EQ(gRotaryLoad.axis, ROTARY_AXIS_X);
  // An exact comparison on purpose. 0.1f widened to double is about 0.1000000015, so a value kept
  // in double precision would fail here.
  EXPECT_EQ(gRotaryLoad.angle, static_cast<double>(0.1f));
  EXPECT_EQ(gRotaryLoad.centre[1], static_cast<double>(2.2f));
  // Moving the centre along the axis of rotation changes nothing, so the coordinate of the chosen
  // axis is not asked for: X here, Y after the click in the next run.
  EXPECT_TRUE(Happened(IDD_ROTARY_AXIS, IDC_ROTARY_CENTRE[0], "disable")) << "the axis's own centre";

  // An STL keeps the Z axis; choosing Y frees the X centre.
  ResetDialogs();
  gStockFileKind = STOCK_FILE_STL_BINARY;
  gRotaryLoad.axis = ROTARY_AXIS_Z;
  ScriptDialog(IDD_ROTARY_AXIS, {DialogClick(IDC_ROTARY_AXIS[1]), DialogCancel()});
  EXPECT_EQ(RunStockDialog(nullptr, IDD_ROTARY_AXIS), 0);
  // Holds only because the events of the grid file run, which did destroy this button, were reset
  // above.
  EXPECT_FALSE(Happened(IDD_ROTARY_AXIS, IDC_ROTARY_AXIS[2], "destroy"));
  EXPECT_EQ(gRotaryLoad.axis, ROTARY_AXIS_Z) << "cancel stores nothing";
  EXPECT_TRUE(Happened(IDD_ROTARY_AXIS, IDC_ROTARY_CENTRE[1], "disable"));
}

TEST_F(StockDialogTest, OffsetWithoutBackupLayersOffersNoNormalAndKeepsBoundaryWithPaintOnly) {
  // A leftover choice that cannot be used here: without backup layers the button is disabled, the
  // click on it has no effect, and OK stores the Z axis direction instead.
  gOffsetMode.direction = OFFSET_NORMAL;
  ScriptDialog(IDD_OFFSET_STOCK, {DialogClick(IDC_OFFSET_NORMAL), DialogType(IDC_OFFSET_VALUE, "-1.25"), DialogOk()});
  EXPECT_EQ(RunStockDialog(nullptr, IDD_OFFSET_STOCK), 1);
  EXPECT_TRUE(Happened(IDD_OFFSET_STOCK, IDC_OFFSET_NORMAL, "disable"));
  EXPECT_EQ(gOffsetMode.direction, OFFSET_Z_AXIS);
  EXPECT_FLOAT_EQ(gDefineSettings.offsetValue, -1.25f);

  // Only-paint-part on, direction horizontal: boundary allowed; off again clears it.
  ResetDialogs();
  ScriptDialog(IDD_OFFSET_STOCK, {DialogClick(IDC_OFFSET_ONLY_PAINT), DialogClick(IDC_OFFSET_HORIZON),
                                  DialogClick(IDC_OFFSET_OBSCURE), DialogCancel()});
  RunStockDialog(nullptr, IDD_OFFSET_STOCK);
  EXPECT_EQ(gOffsetMode.onlyPaintPart, 1) << "the switches change at once";
  EXPECT_EQ(gOffsetMode.obscureOnBoundary, 1);
  EXPECT_EQ(gOffsetMode.direction, OFFSET_Z_AXIS) << "the direction only on GO";
  // Starts from the switches the cancelled run left on, so this one click turns only-paint off.
  // The boundary switch depends on it and must go off with it, although nothing clicks it.
  ScriptDialog(IDD_OFFSET_STOCK, {DialogClick(IDC_OFFSET_ONLY_PAINT), DialogCancel()});
  RunStockDialog(nullptr, IDD_OFFSET_STOCK);
  EXPECT_EQ(gOffsetMode.onlyPaintPart, 0);
  EXPECT_EQ(gOffsetMode.obscureOnBoundary, 0);
}

TEST_F(StockDialogTest, XyzCutWithEverySwitchOffTakesTheStockExtents) {
  StockRecord(11, 6, 2.0, 10.0, 20.0);
  // A stale limit far outside the stock; with its switch off it must be replaced on OK, not kept.
  gXyCutLimits[0] = -100;
  ScriptDialog(IDD_XYZ_CUT, {DialogType(IDC_XY_LIMIT_FIELD[0], "15"), DialogOk()});
  EXPECT_EQ(RunStockDialog(nullptr, IDD_XYZ_CUT), 1);
  // The order is X min, Y min, X max, Y max. The typed 15 is dropped because its switch is off.
  const double want[4] = {10.0, 20.0, 30.0, 30.0};
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(gXyCutLimits[k], want[k]) << k;
  // The Z values were not touched either, so they come from the top and bottom of the stock.
  EXPECT_FLOAT_EQ(gZCut.cutZ, 20.0f);
  EXPECT_FLOAT_EQ(gZCut.minZ, -5.0f);
  EXPECT_EQ(Last(IDD_XYZ_CUT, IDC_ZCUT_VALUE, "text"), "    20.00000");
  EXPECT_EQ(Last(IDD_XYZ_CUT, IDC_XY_LIMIT_FIELD[2], "text"), "   30.000");
}

TEST_F(StockDialogTest, XyzCutTypedLimitsAreKeptOnTheStockAndSnappedToNodes) {
  struct Case {
    int limit;
    const char* typed;
    double stored;
  };
  // Stock X 10..30, Y 20..30 at pitch 2.
  const Case cases[] = {
      {0, "14.8", 14.0},  // origin + 2.4 pitches: 2 pitches
      {0, "15", 16.0},    // 2.5 pitches: 3
      {0, "5", 10.0},     // below the stock
      {0, "29.5", 28.0},  // within one pitch of x max
      {2, "40", 30.0},    // beyond the stock
      {2, "10.5", 12.0},  // within one pitch of x min
      {2, "25.1", 26.0},
      {3, "21", 22.0},
      {1, "27", 28.0},
  };
  // A typed limit goes to the nearest node counted from the origin, a half rounding up, and then
  // stays at least one pitch away from the opposite side. For 29.5 that is 9.75 pitches, so node
  // 10 at 30, which is held back to 28. For 25.1 it is 7.55 pitches, so node 8 at 26.
  for (const Case& c : cases) {
    StockRecord(11, 6, 2.0, 10.0, 20.0);
    ScriptDialog(IDD_XYZ_CUT, {DialogClick(IDC_XY_LIMIT_SWITCH[c.limit]), DialogType(IDC_XY_LIMIT_FIELD[c.limit], c.typed),
                               DialogOk()});
    EXPECT_EQ(RunStockDialog(nullptr, IDD_XYZ_CUT), 1);
    EXPECT_DOUBLE_EQ(gXyCutLimits[c.limit], c.stored) << c.limit << " " << c.typed;
    // Successive rows click the same switch and must find it on each time, so it has to be off
    // whenever the dialog opens. A switch that stayed on would be turned off by the second row.
    EXPECT_EQ(gXyCutLimitOn[c.limit], 1);
  }
  // Crossed limits in both fields end on the stock's last pitch, not beyond it.
  ScriptDialog(IDD_XYZ_CUT, {DialogClick(IDC_XY_LIMIT_SWITCH[0]), DialogClick(IDC_XY_LIMIT_SWITCH[2]),
                             DialogType(IDC_XY_LIMIT_FIELD[0], "29.5"), DialogType(IDC_XY_LIMIT_FIELD[2], "12"),
                             DialogOk()});
  RunStockDialog(nullptr, IDD_XYZ_CUT);
  // The lower limit is settled at 28, one pitch below the maximum. The upper one, typed as 12,
  // then has to lie at least one pitch above it, which gives 30.
  EXPECT_DOUBLE_EQ(gXyCutLimits[0], 28.0);
  EXPECT_DOUBLE_EQ(gXyCutLimits[2], 30.0);
  // A limit switched on and off again returns to the stock.
  ScriptDialog(IDD_XYZ_CUT, {DialogClick(IDC_XY_LIMIT_SWITCH[0]), DialogType(IDC_XY_LIMIT_FIELD[0], "16"),
                             DialogClick(IDC_XY_LIMIT_SWITCH[0]), DialogOk()});
  RunStockDialog(nullptr, IDD_XYZ_CUT);
  // The typed 16 is a valid node, so only the second click on the switch can have brought the
  // limit back to 10.
  EXPECT_DOUBLE_EQ(gXyCutLimits[0], 10.0);
  EXPECT_EQ(gXyCutLimitOn[0], 0);
}

// The mouse moving over the dialog checks the typed limits at once, before OK.
TEST_F(StockDialogTest, XyzCutTypedLimitSnapsWhenTheMouseMovesOverTheDialog) {
  StockRecord(11, 6, 2.0, 10.0, 20.0);
  ScriptDialog(IDD_XYZ_CUT, {DialogClick(IDC_XY_LIMIT_SWITCH[0]), DialogType(IDC_XY_LIMIT_FIELD[0], "14.8"),
                             DialogMouseMove(3, 3), DialogCancel()});
  EXPECT_EQ(RunStockDialog(nullptr, IDD_XYZ_CUT), 0);
  // The script ends with Cancel, so the snapped text can only come from the mouse move: 14.8 is
  // 2.4 pitches from 10, and node 2 lies at 14.
  EXPECT_EQ(Last(IDD_XYZ_CUT, IDC_XY_LIMIT_FIELD[0], "text"), "   14.000");
}

TEST_F(StockDialogTest, XyzCutSpinnersStepByOnePitchAndCannotEnlarge) {
  // Four nodes, at 10, 12, 14 and 16, so that a few spinner steps reach both ends.
  StockRecord(4, 6, 2.0, 10.0, 20.0);  // X 10..16
  ScriptDialog(IDD_XYZ_CUT, {DialogSpin(IDC_XY_LIMIT_SPIN[2], -1),  // switched off: ignored
                             DialogClick(IDC_XY_LIMIT_SWITCH[2]), DialogSpin(IDC_XY_LIMIT_SPIN[2], 1),
                             DialogSpin(IDC_XY_LIMIT_SPIN[2], -1), DialogSpin(IDC_XY_LIMIT_SPIN[2], -1),
                             DialogSpin(IDC_XY_LIMIT_SPIN[2], -1),  // would come within one pitch of x min
                             DialogClick(IDC_XY_LIMIT_SWITCH[0]), DialogSpin(IDC_XY_LIMIT_SPIN[0], -1), DialogOk()});
  EXPECT_EQ(RunStockDialog(nullptr, IDD_XYZ_CUT), 1);
  // Upper limit: the step from 16 to 18 is refused, two steps down reach 12, and a third would
  // land on the minimum at 10 and is not taken.
  EXPECT_DOUBLE_EQ(gXyCutLimits[2], 12.0);
  EXPECT_DOUBLE_EQ(gXyCutLimits[0], 10.0);
  // One box for each step outward, 16 to 18 and 10 to 8. The step ignored while the switch was off
  // and the one stopped at 12 show none.
  ASSERT_EQ(RecordedMessageBoxes().size(), 2u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "大きくすることは出来ません");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "VESKAL2000");
  EXPECT_EQ(Last(IDD_XYZ_CUT, IDC_XY_LIMIT_FIELD[2], "text"), "   12.000");
}

TEST_F(StockDialogTest, ThinningShowsTheSizesAndRefusesACountBelowTwo) {
  StockRecord(101, 51, 1.0, 0.0, 0.0);
  gStockGrid.topZ = 20.0;
  gStockGrid.bottomZ = 0.0;
  // With 5, the 100 gaps in X and 50 in Y leave 20 + 1 and 10 + 1 nodes, which are the 21 x 11 of
  // the sizes below.
  gDefineSettings.thinCount = 5;
  gDefineSettings.thinXEdge = gDefineSettings.thinYEdge = 0;
  gDmfDataSettings.saveLevel = 1;
  ScriptDialog(IDD_THIN_STOCK, {DialogAdvanceClock(100), DialogType(IDC_THIN_COUNT, "1"), DialogOk(),
                                DialogSpin(IDC_THIN_SPIN, 1), DialogClick(IDC_THIN_Y_ADD), DialogOk()});
  EXPECT_EQ(RunStockDialog(nullptr, IDD_THIN_STOCK), 1);
  // 21 x 11 nodes: 21 * 11 * 4 + 168; five layers: 30 * (231 + 55 + 105) + 152.
  const std::vector<DialogEvent>& events = RecordedDialogEvents();
  // The first text that is not empty counts, since later steps change the count and with it the
  // sizes. The script moves the clock before it types, so these sizes belong to the count of 5.
  std::string firstDmf, firstDme;
  for (const DialogEvent& e : events) {
    if (e.controlId == IDC_THIN_DMF_SIZE && e.what == "text" && firstDmf.empty()) firstDmf = e.value;
    if (e.controlId == IDC_THIN_DME_SIZE && e.what == "text" && firstDme.empty()) firstDme = e.value;
  }
  EXPECT_EQ(firstDmf, "1,092");
  EXPECT_EQ(firstDme, "11,882");
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "2以上の値を設定して下さい。");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "間引き数エラー");
  // The refusal keeps the dialog open and puts the smallest allowed count, 2, in the field; the
  // spinner then makes it 3 and the second OK stores that.
  EXPECT_EQ(gDefineSettings.thinCount, 3) << "2 after the refusal, one up";
  EXPECT_EQ(gDefineSettings.thinXEdge, 0);
  EXPECT_EQ(gDefineSettings.thinYEdge, 1);

  // The spinner stops at 2.
  ScriptDialog(IDD_THIN_STOCK, {DialogType(IDC_THIN_COUNT, "3"), DialogSpin(IDC_THIN_SPIN, -1),
                                DialogSpin(IDC_THIN_SPIN, -1), DialogOk()});
  RunStockDialog(nullptr, IDD_THIN_STOCK);
  // The first step goes from 3 to 2 and the second changes nothing, so the spinner cannot produce
  // a count that OK would refuse.
  EXPECT_EQ(gDefineSettings.thinCount, 2);
}

// A field that holds no number (letters, nothing, a number with letters behind
// it) is refused with a warning naming it; the dialog stays, nothing is stored,
// and the field mended, OK takes it.
TEST_F(StockDialogTest, NumberFieldsRefuseTextThatIsNoNumber) {
  struct Case {
    int dialog;
    // Some fields count only after a click: a cut limit needs its switch on, and the position
    // fields need their mode chosen.
    std::vector<DialogStep> before;  // what the person does first
    int field;
    const char* typed;
    const char* label;
    // Returns double for all rows; the lambdas widen the values held as float.
    double (*stored)();
  };
  // Some of these texts would get past a plain strtod, which takes inf as a number and stops
  // quietly after the 12 of 12abc. The rows demand that the whole text is a finite number.
  const Case cases[] = {
      {IDD_XYZ_CUT, {}, IDC_ZCUT_MIN, "abc", "Z-Min VALUE", [] { return double{gZCut.minZ}; }},
      {IDD_XYZ_CUT, {}, IDC_ZCUT_VALUE, "", "Z-Cut VALUE", [] { return double{gZCut.cutZ}; }},
      {IDD_XYZ_CUT, {DialogClick(IDC_XY_LIMIT_SWITCH[2])}, IDC_XY_LIMIT_FIELD[2], "12abc", "XMAX",
       [] { return gXyCutLimits[2]; }},
      {IDD_DEFINE_TWO_POINTS, {}, IDC_BOX_Y1, "   ", "YMIN", [] { return WorkBox()[1]; }},
      {IDD_DEFINE_TWO_POINTS, {}, IDC_WORK_PITCH, "fine", "Pitch", [] { return gDefineSettings.newStockPitch; }},
      {IDD_DEFINE_ORIGIN_POINT, {}, IDC_ORIGIN_MARGIN_MAX[1], "--2", "Back Margin", [] { return gOriginBox.marginMax[1]; }},
      {IDD_MOVE_STOCK, {}, IDC_MOVE_SHIFT_XYZ[2], "-", "Z-Move", [] { return gMove.shift[2]; }},
      {IDD_MOVE_STOCK, {DialogClick(IDC_MOVE_POSITION)}, IDC_MOVE_POSITION_XYZ[0], "x7", "MIN-X",
       [] { return gMove.position[0]; }},
      {IDD_ROTARY_AXIS, {}, IDC_ROTARY_ANGLE, "inf", "Angle", [] { return gRotaryLoad.angle; }},
      {IDD_ROTARY_AXIS, {}, IDC_ROTARY_CENTRE[2], "1,5", "Z", [] { return gRotaryLoad.centre[2]; }},
      {IDD_OFFSET_STOCK, {}, IDC_OFFSET_VALUE, "five", "Offset Value", [] { return double{gDefineSettings.offsetValue}; }},
  };
  // The labels in the table are the English ones.
  gLanguageEnglish = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetStockEditGlobals();
    ResetDialogs();
    ResetMessageBoxes();
    // The cut and move dialogs read this stock. The mended value 14 suits it: it is a node in X
    // between 10 and 30 and lies between the bottom at -5 and the top at 20, so no check alters
    // it.
    StockRecord(11, 6, 2.0, 10.0, 20.0);
    std::vector<DialogStep> steps = c.before;
    steps.push_back(DialogType(c.field, c.typed));
    steps.push_back(DialogOk());
    // The blanks around the number are allowed, whereas a field of blanks alone is refused.
    steps.push_back(DialogType(c.field, " 14 "));
    steps.push_back(DialogOk());
    ScriptDialog(c.dialog, steps);
    EXPECT_EQ(RunStockDialog(nullptr, c.dialog), 1);
    // Exactly one box: the first OK warns and the second, after the correction, passes without a
    // word.
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].text, std::string(c.label) + " must be a number.");
    EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Warning");
    // 14 is exact in float as well, so one comparison serves both kinds of field.
    EXPECT_DOUBLE_EQ(c.stored(), 14.0);
  }

  // In Japanese, with the field's Japanese label; Cancel then stores nothing.
  gLanguageEnglish = 0;
  ResetMessageBoxes();
  gZCut.minZ = 7.0f;
  StockRecord(11, 6, 2.0, 10.0, 20.0);
  ScriptDialog(IDD_XYZ_CUT, {DialogType(IDC_ZCUT_MIN, "abc"), DialogOk(), DialogCancel()});
  // The 0 comes from the Cancel, which shows that the refused OK had left the dialog open.
  EXPECT_EQ(RunStockDialog(nullptr, IDD_XYZ_CUT), 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "Ｚ最小値には数値を入力して下さい。");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "警告");
}

TEST_F(StockDialogTest, TheThinningCountErrorSpeaksTheInterfacesLanguage) {
  StockRecord(101, 51, 1.0, 0.0, 0.0);
  gLanguageEnglish = 1;
  ScriptDialog(IDD_THIN_STOCK, {DialogType(IDC_THIN_COUNT, "1"), DialogOk(), DialogCancel()});
  // As with the number fields, the refused OK does not close the dialog; the Cancel after it gives
  // the 0.
  EXPECT_EQ(RunStockDialog(nullptr, IDD_THIN_STOCK), 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "Please set a value of 2 or more.");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Thin Count Error");
}

TEST_F(StockDialogTest, RemovedVolumeShowsTheTotalInItsUnit) {
  struct Case {
    int unit, english;
    const char* text;
  };
  // The first three rows have no stock and show zero, with three decimals in cubic mm and six in
  // cubic m. The row that builds a stock comes last, because the loop does not take it away again.
  const Case cases[] = {{0, 0, "0.000 (立法mm)"},
                        {0, 1, "0.000 (Cubic mm)"},
                        {1, 1, "0.000000 (Cubic m)"},
                        {0, 1, "-500000000000.000 (Cubic mm)"}};
  for (const Case& c : cases) {
    ResetDialogs();
    gDefineSettings.volumeUnit = c.unit;
    gLanguageEnglish = c.english;
    // The minus sign in the expected text marks the row that needs a stock.
    if (c.text[0] == '-') {
      // Four corners of a quarter cell each, 50 mm lower than the backup.
      StockRecord(2, 2, 1.0e5, 0.0, 0.0);
      // Each of the four nodes stands for a quarter of the cell, together 1e10 square mm. At 10 -
      // 60 = -50 mm this gives -5e11, a number float cannot hold exactly, so the total has to be
      // summed and printed in double.
      gStockGrid.cellArea = 1.0e10;
      // StockRecord set the state to BLOCK; the layers are allocated with it at NONE, as MakeStock
      // does.
      gStockGrid.state = STOCK_STATE_NONE;
      ASSERT_EQ(AllocStockGrid(1), 1);
      // The volume is the difference between the main and the backup layer, so without a backup
      // the heights set below would have nothing to be compared with.
      ASSERT_TRUE(StockGridHasBackup());
      for (int k = 0; k < 4; ++k) {
        gStockGrid.heightsMain[k] = 10.0f;
        gStockGrid.heightsBackup[k] = 60.0f;
      }
      // Makes the main layer the current one, so that the heights of 10 are measured against the
      // backup's 60.
      gStockGrid.heights = gStockGrid.heightsMain;
    }
    ScriptDialog(IDD_REMOVED_VOLUME, {DialogOk()});
    EXPECT_EQ(RunStockDialog(nullptr, IDD_REMOVED_VOLUME), 1);
    EXPECT_EQ(Last(IDD_REMOVED_VOLUME, IDC_VOLUME_VALUE, "text"), c.text);
  }
}
}  // namespace
