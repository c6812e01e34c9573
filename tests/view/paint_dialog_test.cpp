// The paint and range dialogs driven by scripts: the picks and settings they
// store, what Cancel leaves, and the refused pen number.
#include <gtest/gtest.h>

#include <string>

#include "definitions/color_table.h"
#include "definitions/settings.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/window/dialog.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "shell/dialogs/paint_dialogs.h"
#include "shell/startup/win_main.h"
#include "view/recorded_points.h"

namespace {
// Each case starts and ends in Reset, so settings, pen colours, recorded points and picks that one
// case stores don't reach the next one.
class PaintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ResetWindowLayer();
    ResetSettingsGlobals();
    ResetColorTableGlobals();
    ResetRecordedPointGlobals();
    ResetPaintDialogGlobals();
    // Zero selects the Japanese texts; the last case sets the flag to 1, so it has to be put back
    // here.
    gLanguageEnglish = 0;
  }
  // Walks the whole event log and keeps the latest match, so the answer is the state a control
  // ended in. An empty string means that no such event was recorded or that the recorded value was
  // empty. Events of an earlier dialog count too while the log still holds them.
  static std::string Last(int resource, int control, const std::string& what) {
    std::string value;
    for (const DialogEvent& e : RecordedDialogEvents())
      if (e.resourceId == resource && e.controlId == control && e.what == what) value = e.value;
    return value;
  }
};

// Pens count from 1 but the control arrays from 0, so swatch index 3 picks pen 4 and button index
// 6 picks pen 7. Pick 8 means all pens and 0 means cancelled.
TEST_F(PaintDialogTest, ClearPenEndsOnTheFirstPick) {
  struct Case {
    DialogStep step;
    intptr_t result;
    int pick;
  };
  const Case cases[] = {
      {DialogClick(IDC_PEN_SWATCH[3]), 1, 4},  // the swatch of pen 4
      {DialogClick(IDC_PEN_BUTTON[0]), 1, 1},
      {DialogClick(IDC_PEN_BUTTON[6]), 1, 7},
      {DialogClick(IDC_CLEAR_ALL_PENS), 1, 8},
      {DialogCancel(), 0, 0},
  };
  for (const Case& c : cases) {
    // No row expects 5, so a dialog that forgets to write its pick is noticed. Cancel too has to
    // write, namely 0.
    gClearPenPick = 5;
    // A second step would change the pick if the first did not end the dialog.
    ScriptDialog(IDD_CLEAR_PEN_COLOR, {c.step, DialogClick(IDC_PEN_BUTTON[1])});
    // Had the second step run, the pick would be 2, which no row expects either.
    EXPECT_EQ(RunPaintDialog(nullptr, IDD_CLEAR_PEN_COLOR), c.result) << c.step.id;
    EXPECT_EQ(gClearPenPick, c.pick) << c.step.id;
  }
}

TEST_F(PaintDialogTest, SwatchesAnswerWithBrushesOfThePenColours) {
  gColors[COLOR_PEN4] = static_cast<int>(RGB(1, 2, 3));
  gColors[COLOR_PENKI] = static_cast<int>(RGB(9, 8, 7));
  HWND dialog = CreateDialogParam(gInstance, kEmphasisColorDialog, nullptr, EmphasisColorDlgProc, 0);
  ASSERT_TRUE(dialog);
  // Plays the part of a control about to be painted: the message carries the control's window in
  // lParam, and the dialog procedure answers with the brush itself, or null for default painting.
  // The device context in wParam is 0 here, so the answer can't depend on one.
  auto brushOf = [&](int id) {
    return reinterpret_cast<HBRUSH>(
        SendMessage(dialog, WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(GetDlgItem(dialog, id))));
  };
  HBRUSH pen4 = brushOf(IDC_PEN_SWATCH[3]);
  HBRUSH penki = brushOf(IDC_PENKI_SWATCH);
  ASSERT_TRUE(pen4 && penki);
  EXPECT_EQ(pen4->color, RGB(1, 2, 3));
  EXPECT_EQ(penki->color, RGB(9, 8, 7));
  EXPECT_EQ(brushOf(1340), nullptr) << "a label is no swatch";
  DestroyWindow(dialog);
}

// The first script checks pen 3, moves to pen 5 through its swatch, then clicks the checked box of
// pen 5 again. Only pen 5 may be checked at the end, since a group without a pick would leave OK
// nothing to store.
TEST_F(PaintDialogTest, EmphasisBoxesActAsOneGroupAndOkStores) {
  // First opening: penki and 3 mm.
  ScriptDialog(IDD_EMPHASIS_COLOR, {DialogClick(IDC_PEN_BUTTON[2]), DialogClick(IDC_PEN_SWATCH[4]),
                                    DialogClick(IDC_PEN_BUTTON[4]),  // unchecking the pick keeps it
                                    DialogType(IDC_EMPHASIS_WIDTH, "2.5"), DialogCancel()});
  EXPECT_EQ(RunPaintDialog(nullptr, IDD_EMPHASIS_COLOR), 0);
  EXPECT_EQ(Last(IDD_EMPHASIS_COLOR, IDC_EMPHASIS_WIDTH, "text"), "2.5");
  const std::vector<DialogEvent>& events = RecordedDialogEvents();
  std::string firstWidth;
  // Last would return the typed 2.5, so the first text event is taken instead: it is the value the
  // dialog filled in on opening, padded to eight characters.
  for (const DialogEvent& e : events)
    if (e.controlId == IDC_EMPHASIS_WIDTH && e.what == "text" && firstWidth.empty()) firstWidth = e.value;
  EXPECT_EQ(firstWidth, "   3.000");
  EXPECT_EQ(Last(IDD_EMPHASIS_COLOR, IDC_PEN_BUTTON[2], "check"), "0");
  EXPECT_EQ(Last(IDD_EMPHASIS_COLOR, IDC_PEN_BUTTON[4], "check"), "1");
  EXPECT_EQ(Last(IDD_EMPHASIS_COLOR, IDC_PENKI_BUTTON, "check"), "0");
  EXPECT_EQ(gEmphasis.pen, PEN_PENKI) << "cancel stores nothing";
  EXPECT_DOUBLE_EQ(gEmphasis.width, 3.0);

  // Empties the log so that the checks of the cancelled dialog can't answer for the next one.
  ResetDialogs();
  ScriptDialog(IDD_EMPHASIS_COLOR, {DialogClick(IDC_PEN_SWATCH[4]), DialogType(IDC_EMPHASIS_WIDTH, "2.5"), DialogOk()});
  EXPECT_EQ(RunPaintDialog(nullptr, IDD_EMPHASIS_COLOR), 1);
  // Swatch index 4 is pen 5; the stored number is the pen's own, not the array index.
  EXPECT_EQ(gEmphasis.pen, 5);
  EXPECT_DOUBLE_EQ(gEmphasis.width, 2.5);
  ScriptDialog(IDD_EMPHASIS_COLOR, {DialogOk()});
  RunPaintDialog(nullptr, IDD_EMPHASIS_COLOR);
  EXPECT_EQ(Last(IDD_EMPHASIS_COLOR, IDC_PEN_BUTTON[4], "check"), "1") << "the next opening shows the stored pen";
}

// The level fields and their measured-data buttons work only while the mode box is on. Values go
// from the recorded point into the text field and from there, on OK, into the settings.
TEST_F(PaintDialogTest, DiscolorationModeEnablesTheLevelsAndMeasuredDataFillsThem) {
  DefineSettings& d = gDefineSettings;
  d.discolorationUpper = 4.0f;
  d.discolorationLower = -1.5f;
  ASSERT_EQ(AllocRecordedPoints(), 1);
  // The third coordinate has more decimals than the field shows. The field turns 7.123456 into
  // 7.123, and that rounded number is what gets stored.
  ASSERT_EQ(AddRecordedPoint(1.0, 2.0, 7.123456), 1);
  ScriptDialog(IDD_DISCOLORATION_RANGE, {DialogClick(IDC_DISCOLOR_UPPER_MEASURED),  // greyed: ignored
                                         DialogClick(IDC_DISCOLOR_MODE), DialogClick(IDC_DISCOLOR_UPPER_MEASURED),
                                         DialogOk()});
  EXPECT_EQ(ShowDiscolorationDialog(nullptr), 1);
  for (int id : {IDC_DISCOLOR_UPPER, IDC_DISCOLOR_LOWER, IDC_DISCOLOR_UPPER_MEASURED, IDC_DISCOLOR_LOWER_MEASURED}) {
    std::string states;
    for (const DialogEvent& e : RecordedDialogEvents())
      if (e.controlId == id && (e.what == "enable" || e.what == "disable")) states += e.what + " ";
    // Exactly one of each is expected: disabled on opening because the mode is off, enabled by the
    // click on the mode box.
    EXPECT_EQ(states, "disable enable ") << id;
  }
  EXPECT_EQ(Last(IDD_DISCOLORATION_RANGE, IDC_DISCOLOR_LOWER, "text"), "   -1.500");
  EXPECT_EQ(Last(IDD_DISCOLORATION_RANGE, IDC_DISCOLOR_UPPER, "text"), "    7.123");
  EXPECT_EQ(d.discolorationMode, 1);
  EXPECT_FLOAT_EQ(d.discolorationUpper, 7.123f);
  EXPECT_FLOAT_EQ(d.discolorationLower, -1.5f);

  // Cancel after switching it off again stores nothing.
  ScriptDialog(IDD_DISCOLORATION_RANGE, {DialogClick(IDC_DISCOLOR_MODE), DialogType(IDC_DISCOLOR_LOWER, "0"),
                                         DialogCancel()});
  EXPECT_EQ(ShowDiscolorationDialog(nullptr), 0);
  EXPECT_EQ(d.discolorationMode, 1);
  EXPECT_FLOAT_EQ(d.discolorationLower, -1.5f);
  FreeRecordedPoints();
}

TEST_F(PaintDialogTest, DifferencePaintRefusesABadPenOnlyInThePenMode) {
  DefineSettings& d = gDefineSettings;
  // One value below the range 1 to 7, one above it and one that is no number.
  for (const char* bad : {"0", "8", "x"}) {
    ResetMessageBoxes();
    // A refused OK leaves the dialog open, so the script needs the Cancel at its end. This is also
    // why the result is 0 although OK was pressed.
    ScriptDialog(IDD_DIFFERENCE_PAINT, {DialogClick(IDC_DIFF_PEN), DialogType(IDC_DIFF_PEN_NUMBER, bad),
                                        DialogClick(IDC_DIFF_MINUS), DialogOk(), DialogCancel()});
    EXPECT_EQ(RunPaintDialog(nullptr, IDD_DIFFERENCE_PAINT), 0) << bad;
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u) << bad;
    EXPECT_EQ(RecordedMessageBoxes()[0].text, "Pen No = 1-7");
    EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Warning");
    // The script clicked the minus side, which would store -1. The 1 shows that the pen number is
    // checked before any field is written.
    EXPECT_EQ(d.differenceArea, 1) << "nothing stored";
    EXPECT_EQ(d.differencePen, 0);
  }
  // The penki mode takes any text.
  ResetMessageBoxes();
  // The pen box is not clicked, so the dialog keeps the mode it opens in after a reset, where the
  // number isn't checked and the pen stays 0.
  ScriptDialog(IDD_DIFFERENCE_PAINT, {DialogType(IDC_DIFF_PEN_NUMBER, "junk"), DialogOk()});
  EXPECT_EQ(RunPaintDialog(nullptr, IDD_DIFFERENCE_PAINT), 1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(d.differencePen, 0);

  ScriptDialog(IDD_DIFFERENCE_PAINT,
               {DialogClick(IDC_DIFF_PEN), DialogType(IDC_DIFF_PEN_NUMBER, "3"), DialogClick(IDC_DIFF_MINUS),
                DialogClick(IDC_DIFF_NORMAL), DialogClick(IDC_DIFF_KEEP_COLOR), DialogType(IDC_DIFF_MARGIN, "0.2"),
                DialogType(IDC_DIFF_WIDTH, "1.5"), DialogOk()});
  EXPECT_EQ(RunPaintDialog(nullptr, IDD_DIFFERENCE_PAINT), 1);
  EXPECT_EQ(d.differencePen, 3);
  EXPECT_EQ(d.differenceArea, -1);
  EXPECT_EQ(d.differenceDirection, 1);
  // The checked box is stored as 0, as the check event below confirms: the setting has the
  // opposite sense to the box.
  EXPECT_EQ(d.differenceKeepSameColor, 0);
  EXPECT_DOUBLE_EQ(d.differenceMargin, 0.2);
  EXPECT_DOUBLE_EQ(d.differenceOffset, 1.5);
  EXPECT_EQ(Last(IDD_DIFFERENCE_PAINT, IDC_DIFF_KEEP_COLOR, "check"), "1");

  // The next opening shows what was stored.
  ResetDialogs();
  ScriptDialog(IDD_DIFFERENCE_PAINT, {DialogCancel()});
  RunPaintDialog(nullptr, IDD_DIFFERENCE_PAINT);
  EXPECT_EQ(Last(IDD_DIFFERENCE_PAINT, IDC_DIFF_PEN_NUMBER, "text"), "3");
  EXPECT_EQ(Last(IDD_DIFFERENCE_PAINT, IDC_DIFF_MINUS, "check"), "1");
  EXPECT_EQ(Last(IDD_DIFFERENCE_PAINT, IDC_DIFF_NORMAL, "check"), "1");
  EXPECT_EQ(Last(IDD_DIFFERENCE_PAINT, IDC_DIFF_MARGIN, "text"), "   0.200");
}

TEST_F(PaintDialogTest, EnglishTextsReplaceOnlyThoseThatHaveOne) {
  gLanguageEnglish = 1;
  ScriptDialog(IDD_CLEAR_PEN_COLOR, {DialogCancel()});
  RunPaintDialog(nullptr, IDD_CLEAR_PEN_COLOR);
  EXPECT_EQ(Last(IDD_CLEAR_PEN_COLOR, 0, "text"), "Clear Penki");
  EXPECT_EQ(Last(IDD_CLEAR_PEN_COLOR, IDC_PEN_BUTTON[3], "text"), "Pen4(&4)");
  // Last gives an empty string here because no text was set on the control at all.
  EXPECT_EQ(Last(IDD_CLEAR_PEN_COLOR, IDCANCEL, "text"), "") << "CANCEL keeps its resource text";
}
}  // namespace
