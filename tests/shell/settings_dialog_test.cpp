// The settings dialogs driven by scripts, and the number-field helpers.
#include <string>

#include "nc/opt_nc_writer.h"
#include "platform/window/dialog.h"
#include "resources/settings_dialogs.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "settings_dialog_support.h"
#include "shell/dialogs/optimize_dialog.h"
#include "shell/dialogs/settings_dialogs.h"
#include "shell/dispatch_services.h"
#include "shell_test_support.h"

namespace {
// Drives the settings dialogs without a user. Each test queues typing, clicks and OK or Cancel
// with ScriptDialog, then opens the dialog, which plays that script, and checks the return value,
// the texts and disabled states recorded per control, the message boxes and the global settings.
// The script must be queued before the dialog is shown. All tests share the settings globals, so
// the fixture resets them before and after each one and starts in Japanese; tests of English texts
// set gLanguageEnglish themselves.
class SettingsDialogTest : public ShellTest {
 protected:
  // The base class comes first: it makes the fresh folder and resets the shared globals, and the
  // dialog settings are then put on top of that state.
  void SetUp() override {
    ShellTest::SetUp();
    ResetSettingsDialogGlobals();
    gLanguageEnglish = 0;
  }
  // Runs in the reverse order of SetUp, so the dialog globals are back at their start values
  // before the base class does its own reset and removes the folder.
  void TearDown() override {
    ResetSettingsDialogGlobals();
    gLanguageEnglish = 0;
    ShellTest::TearDown();
  }
  static std::string Last(int resource, int control, const std::string& what) {
    return LastDialogEvent(resource, control, what);
  }
  static bool Disabled(int resource, int control) { return LastDisabled(resource, control); }
};

TEST(SettingsNumberHelpers, ExpressionsAndSeparators) {
  // At most one operator is worked out: "2*3*4" stops after 2*3 and gives 6. A leading minus is a
  // sign, so "-3*2" is -6. Division by zero and a missing second number both keep the first
  // number, 7 for "7/0" and 3 for "3+". The result is 1 once an operator was found and 0 for a
  // plain number or no number, but the value is written in both cases.
  const struct {
    const char* text;
    double value;
    int result;
  } kCases[] = {{"10+5", 15, 1}, {"-3*2", -6, 1}, {"5-3", 2, 1}, {"7/0", 7, 1}, {"2*3*4", 6, 1},
                {"12.5", 12.5, 0}, {"abc", 0, 0}, {"3+", 3, 1},     {"  100/4", 25, 1}};
  for (const auto& c : kCases) {
    // No case expects -1, so an evaluation that leaves the output unwritten fails the comparison
    // below.
    double out = -1;
    EXPECT_EQ(EvaluateSimpleExpression(c.text, out), c.result) << c.text;
    EXPECT_DOUBLE_EQ(out, c.value) << c.text;
  }
  EXPECT_EQ(InsertThousandsSeparators("1234567"), "1,234,567");
  EXPECT_EQ(InsertThousandsSeparators("1000"), "1,000");
  EXPECT_EQ(InsertThousandsSeparators("100"), "100");
  EXPECT_EQ(InsertThousandsSeparators(""), "");
  // The sign does not count as a digit: three digits after a minus get no separator, four get one.
  EXPECT_EQ(InsertThousandsSeparators("-123"), "-123");
  EXPECT_EQ(InsertThousandsSeparators("-1234"), "-1,234");
}

TEST_F(SettingsDialogTest, FieldsReadLeadingNumbersOfAtMost24Characters) {
  // Blanks before the number are skipped and the text after it is ignored, so "  2.5mm" reads as
  // 2.5.
  ScriptDialog(IDD_ZOOM_RATE, {DialogType(IDC_EXPAND_RATE, "  2.5mm"), DialogOk()});
  EXPECT_EQ(ShowSettingsDialog(nullptr, IDD_ZOOM_RATE), 1);
  EXPECT_DOUBLE_EQ(gDefineSettings.expandRate, 2.5);
  // 25 characters are typed. The closing 9 lies past the limit and is dropped; if it were read,
  // the value would be about ten times larger.
  ScriptDialog(IDD_ZOOM_RATE, {DialogType(IDC_EXPAND_RATE, std::string(24, '1') + "9"), DialogOk()});
  ShowSettingsDialog(nullptr, IDD_ZOOM_RATE);
  EXPECT_DOUBLE_EQ(gDefineSettings.expandRate, 111111111111111111111111.0);
  ScriptDialog(IDD_ZOOM_RATE, {DialogType(IDC_EXPAND_RATE, "x"), DialogCancel()});
  EXPECT_EQ(ShowSettingsDialog(nullptr, IDD_ZOOM_RATE), 0);
  EXPECT_DOUBLE_EQ(gDefineSettings.expandRate, 111111111111111111111111.0);
  // A huge value is shown in full; reading it back takes its first 24 digits.
  ScriptDialog(IDD_ZOOM_RATE, {DialogOk()});
  // Set after the last run, because the dialog fills its field from this value when it opens. The
  // script types nothing: OK alone reads the shown text back, so even an untouched field can
  // change its setting, here from 1e300 to 1e23.
  gDefineSettings.expandRate = 1e300;
  ShowSettingsDialog(nullptr, IDD_ZOOM_RATE);
  EXPECT_EQ(Last(IDD_ZOOM_RATE, IDC_EXPAND_RATE, "text").size(), 304u);
  EXPECT_DOUBLE_EQ(gDefineSettings.expandRate, 1e23);
}

TEST_F(SettingsDialogTest, OptionalSkipStoresTheSwitchesAndTheAnyFlag) {
  // The switch boxes have consecutive control ids, so IDC_SKIP_FIRST + 5 is the box of
  // blockSkipSwitches[5].
  ScriptDialog(IDD_OPTIONAL_SKIP, {DialogClick(IDC_SKIP_FIRST + 5), DialogOk()});
  EXPECT_EQ(ShowSettingsDialog(nullptr, IDD_OPTIONAL_SKIP), 1);
  EXPECT_EQ(gController.blockSkipSwitches[5], 1);
  EXPECT_EQ(gController.blockSkipEnabled, 1);
  // The dialog opens with the stored switch on, so the same click now turns it off. It was the
  // only one set, so blockSkipEnabled falls back to 0 with it.
  ScriptDialog(IDD_OPTIONAL_SKIP, {DialogClick(IDC_SKIP_FIRST + 5), DialogOk()});
  ShowSettingsDialog(nullptr, IDD_OPTIONAL_SKIP);
  EXPECT_EQ(gController.blockSkipSwitches[5], 0);
  EXPECT_EQ(gController.blockSkipEnabled, 0);
  ScriptDialog(IDD_OPTIONAL_SKIP, {DialogClick(IDC_SKIP_FIRST), DialogCancel()});
  EXPECT_EQ(ShowSettingsDialog(nullptr, IDD_OPTIONAL_SKIP), 0);
  EXPECT_EQ(gController.blockSkipSwitches[0], 0);
}

TEST_F(SettingsDialogTest, PitchAutoShowsProvisionalAndSticksThroughCancel) {
  gDefineSettings.autoPitch = 0;
  ScriptDialog(IDD_PITCH, {DialogClick(IDC_PITCH_AUTO), DialogCancel()});
  EXPECT_EQ(ShowPitchDialog(nullptr), 0);
  // The AUTO switch is written at the click and not at OK, so Cancel does not take it back.
  EXPECT_EQ(gDefineSettings.autoPitch, 1);
  EXPECT_TRUE(Disabled(IDD_PITCH, IDC_PITCH_WORK));
  EXPECT_EQ(Last(IDD_PITCH, IDC_PITCH_PROVISIONAL, "text"), "(仮)");
  // In English no provisional mark is shown.
  gLanguageEnglish = 1;
  ResetDialogs();
  // AUTO is still on from the first opening, so the missing mark comes from the language alone.
  ScriptDialog(IDD_PITCH, {DialogCancel()});
  ShowPitchDialog(nullptr);
  EXPECT_EQ(Last(IDD_PITCH, IDC_PITCH_PROVISIONAL, "text"), "");
  EXPECT_EQ(Last(IDD_PITCH, 0, "text"), "Setting of Pitch");
}

TEST_F(SettingsDialogTest, PitchRefusesZeroAndNegativeMovingPitch) {
  gDefineSettings.newStockPitch = 0.5;
  gDefineSettings.movingPitch = 0.5;
  // A refused OK leaves the dialog open, so the script needs the Cancel to end it, and the 0
  // returned is that of the Cancel.
  ScriptDialog(IDD_PITCH, {DialogType(IDC_PITCH_WORK, "0"), DialogOk(), DialogCancel()});
  EXPECT_EQ(ShowPitchDialog(nullptr), 0);
  // An assertion that ends the test, since the next lines read element 0.
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "ピッチが0.0以下になっています。");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "警告");
  EXPECT_DOUBLE_EQ(gDefineSettings.newStockPitch, 0.5);

  // The boxes are not reset in between, so the count goes on from 1 to 2.
  ScriptDialog(IDD_PITCH, {DialogType(IDC_PITCH_MOVE, "-1"), DialogOk(), DialogCancel()});
  EXPECT_EQ(ShowPitchDialog(nullptr), 0);
  EXPECT_EQ(RecordedMessageBoxes().size(), 2u);
  EXPECT_DOUBLE_EQ(gDefineSettings.movingPitch, 0.5);

  double pitch = 0;
  // Zero is refused for the work pitch but accepted for the moving pitch, where only negative
  // values and values too small to step are turned down. This form of the call also hands the
  // accepted work pitch back through its second argument.
  ScriptDialog(IDD_PITCH, {DialogType(IDC_PITCH_WORK, "0.2"), DialogType(IDC_PITCH_MOVE, "0"),
                           DialogType(IDC_PITCH_MAX_POINTS, "  5000"), DialogOk()});
  EXPECT_EQ(ShowPitchDialog(nullptr, pitch), 1);
  EXPECT_DOUBLE_EQ(pitch, 0.2);
  EXPECT_DOUBLE_EQ(gDefineSettings.movingPitch, 0.0);
  EXPECT_EQ(gDefineSettings.autoPitchTarget, 5000);
}

TEST_F(SettingsDialogTest, PitchRefusesAMovingPitchTooSmallToStep) {
  gDefineSettings.newStockPitch = 0.5;
  gDefineSettings.movingPitch = 0.5;
  // Typed, or given by the rate with AUTO: a box, and nothing is stored.
  ScriptDialog(IDD_PITCH, {DialogType(IDC_PITCH_MOVE, "0.00001"), DialogOk(), DialogCancel()});
  EXPECT_EQ(ShowPitchDialog(nullptr), 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "0.0001mm未満の移動ピッチでは移動できません。");
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "警告");
  EXPECT_DOUBLE_EQ(gDefineSettings.movingPitch, 0.5);
  gLanguageEnglish = 1;
  // With AUTO the moving pitch is the work pitch times the rate: 0.5 * 0.0001 = 0.00005, below the
  // limit of 0.0001. The refusal leaves both the pitch and the rate as they were.
  ScriptDialog(IDD_PITCH, {DialogClick(IDC_PITCH_MOVE_AUTO), DialogType(IDC_PITCH_MOVE_RATE, "0.0001"), DialogOk(),
                           DialogCancel()});
  EXPECT_EQ(ShowPitchDialog(nullptr), 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 2u);
  EXPECT_EQ(RecordedMessageBoxes()[1].text, "A moving pitch below 0.0001 mm cannot be stepped.");
  EXPECT_DOUBLE_EQ(gDefineSettings.movingPitch, 0.5);
  EXPECT_DOUBLE_EQ(gDefineSettings.movingPitchFactor, 1.0);
  // With AUTO left on, the moving pitch would come from the rate again and not from the number
  // typed next.
  gDefineSettings.autoMovingPitch = 0;  // the switch changed at its click
  // The smallest pitch that steps is taken.
  ScriptDialog(IDD_PITCH, {DialogType(IDC_PITCH_MOVE, "0.0001"), DialogOk()});
  // The limit itself is accepted; only values below it bring up the box, so the count stays at 2.
  EXPECT_EQ(ShowPitchDialog(nullptr), 1);
  EXPECT_EQ(RecordedMessageBoxes().size(), 2u);
  EXPECT_DOUBLE_EQ(gDefineSettings.movingPitch, 0.0001);
}

TEST_F(SettingsDialogTest, MovingAutoShowsThePitchTheRateGives) {
  gDefineSettings.autoMovingPitch = 0;
  // 0.2 * 0.5 gives 0.1, shown with three decimals as "0.100". The field is disabled because the
  // rate now decides its value.
  ScriptDialog(IDD_PITCH, {DialogType(IDC_PITCH_WORK, "0.2"), DialogClick(IDC_PITCH_MOVE_AUTO),
                           DialogType(IDC_PITCH_MOVE_RATE, "0.5"), DialogOk()});
  EXPECT_EQ(ShowPitchDialog(nullptr), 1);
  EXPECT_EQ(Last(IDD_PITCH, IDC_PITCH_MOVE, "text"), "0.100");
  EXPECT_TRUE(Disabled(IDD_PITCH, IDC_PITCH_MOVE));
  EXPECT_EQ(gDefineSettings.autoMovingPitch, 1);
  EXPECT_DOUBLE_EQ(gDefineSettings.movingPitchFactor, 0.5);
  EXPECT_DOUBLE_EQ(gDefineSettings.movingPitch, 0.1);
}

TEST_F(SettingsDialogTest, OptimizeOutputsCannotBothBeOff) {
  // With no cut data, the optimized NC file is the only output left, so its "off" button, element
  // 0, is disabled. The "off" button of the cut data stays usable.
  gOptimizeSettings.cutData = 0;
  gOptimizeSettings.optNc = 2;
  ScriptDialog(IDD_OPTIMIZE_NC, {DialogCancel()});
  EXPECT_EQ(ShowOptimizeDialog(nullptr), IDCANCEL);
  EXPECT_TRUE(Disabled(IDD_OPTIMIZE_NC, IDC_OPT_NC[0]));
  EXPECT_FALSE(Disabled(IDD_OPTIMIZE_NC, IDC_CUT_DATA[0]));

  ResetDialogs();
  // The order matters: the NC output can be switched off only after cut data is switched on. The
  // height is typed last, when its field is already disabled, and OK still stores it.
  ScriptDialog(IDD_OPTIMIZE_NC, {DialogClick(IDC_CUT_DATA[1]), DialogClick(IDC_OPT_NC[0]),
                                 DialogType(IDC_ESCAPE_HEIGHT, "7.5"), DialogOk()});
  EXPECT_EQ(ShowOptimizeDialog(nullptr), IDOK);
  EXPECT_TRUE(Disabled(IDD_OPTIMIZE_NC, IDC_CUT_DATA[0]));
  EXPECT_TRUE(Disabled(IDD_OPTIMIZE_NC, IDC_ESCAPE_HEIGHT));
  for (int id : IDC_OPT_CUT) EXPECT_TRUE(Disabled(IDD_OPTIMIZE_NC, id));
  for (int id : IDC_OPT_AIRCUT) EXPECT_TRUE(Disabled(IDD_OPTIMIZE_NC, id));
  EXPECT_EQ(gOptimizeSettings.cutData, 1);
  EXPECT_EQ(gOptimizeSettings.optNc, 0);
  EXPECT_FLOAT_EQ(gOptimizeSettings.escapeHeight, 7.5f);
}

// Letters in the escape height are warned of as the pitch dialog warns, the
// dialog staying open with nothing stored; an empty field reads 0.
TEST_F(SettingsDialogTest, TheEscapeHeightIsANumberOrTheDialogWarnsAndStays) {
  struct Case {
    const char* typed;
    bool accepted;
    float stored;
  };
  // Blanks around the number are accepted, but unlike the zoom rate field, which takes 2.5 from
  // "2.5mm", letters after it are refused. "1e300" is a number but too large for the float that
  // holds the height. The refused cases expect 3.0, the value set before each run.
  const Case cases[] = {{"7.5", true, 7.5f},   {" -2 ", true, -2.0f},   {"", true, 0.0f},
                        {"abc", false, 3.0f},  {"12abc", false, 3.0f}, {"1e300", false, 3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ResetDialogs();
    ResetMessageBoxes();
    gOptimizeSettings.optNc = 2;
    gOptimizeSettings.escapeHeight = 3.0f;
    // The Cancel serves the refused texts, which keep the dialog open. An accepted text closes it
    // at OK, so IDOK is returned.
    ScriptDialog(IDD_OPTIMIZE_NC, {DialogType(IDC_ESCAPE_HEIGHT, c.typed), DialogOk(), DialogCancel()});
    EXPECT_EQ(ShowOptimizeDialog(nullptr), c.accepted ? IDOK : IDCANCEL);
    EXPECT_FLOAT_EQ(gOptimizeSettings.escapeHeight, c.stored);
    ASSERT_EQ(RecordedMessageBoxes().size(), c.accepted ? 0u : 1u);
    if (!c.accepted) {
      EXPECT_EQ(RecordedMessageBoxes()[0].text, "回避高さには数値(3.4e38 mm以内)を入力して下さい。");
      EXPECT_EQ(RecordedMessageBoxes()[0].caption, "警告");
    }
  }
}

TEST_F(SettingsDialogTest, OptimizeAutoNamingChangesTheNameAtOnce) {
  gOptimizeSettings.optNcNameMode = 0;
  ScriptDialog(IDD_OPTIMIZE_NC, {DialogClick(IDC_OPT_NC_AUTO_NAME), DialogCancel()});
  std::string fixed, automatic;
  // Both names are built before the dialog opens, to compare with the text it shows.
  BuildOptNcFileName(fixed, 0);
  BuildOptNcFileName(automatic, 1);
  ShowOptimizeDialog(nullptr);
  EXPECT_EQ(Last(IDD_OPTIMIZE_NC, IDC_OPT_NC_NAME, "text"), automatic);
  // Only the shown name follows the click; the mode itself waits for OK, unlike the AUTO switch of
  // the pitch dialog.
  EXPECT_EQ(gOptimizeSettings.optNcNameMode, 0);
  // If both modes give the same name, a second opening could not tell them apart.
  if (fixed != automatic) {
    ResetDialogs();
    ScriptDialog(IDD_OPTIMIZE_NC, {DialogCancel()});
    ShowOptimizeDialog(nullptr);
    EXPECT_EQ(Last(IDD_OPTIMIZE_NC, IDC_OPT_NC_NAME, "text"), fixed);
  }
}

TEST_F(SettingsDialogTest, PointDialogShowsAxisLettersAndWritesTheControlPointBack) {
  gLanguageEnglish = 1;
  gControlPoint = {1.0, 2.0, 3.0};
  ScriptDialog(IDD_POINT, {DialogType(IDC_POINT_FIELD[2], "-4.25"), DialogOk()});
  EXPECT_EQ(ShowSettingsDialog(nullptr, IDD_POINT), 1);
  EXPECT_EQ(Last(IDD_POINT, IDC_AXIS_LABEL[0], "text"), "X :");
  EXPECT_EQ(Last(IDD_POINT, IDC_AXIS_LABEL[2], "text"), "Z :");
  // Coordinates are shown nine characters wide with three decimals, so 2.0 gets four leading
  // blanks.
  EXPECT_EQ(Last(IDD_POINT, IDC_POINT_FIELD[1], "text"), "    2.000");
  EXPECT_DOUBLE_EQ(gControlPoint[2], -4.25);
  // OK reads all three fields back; the untouched 1.0 survives the trip through its text.
  EXPECT_DOUBLE_EQ(gControlPoint[0], 1.0);
  // The same dialog can edit a caller's array, which Cancel leaves unchanged.
  double point[3] = {5, 6, 7};
  ScriptDialog(IDD_POINT, {DialogType(IDC_POINT_FIELD[0], "9"), DialogCancel()});
  EXPECT_EQ(ShowControlPointDialog(nullptr, point), 0);
  EXPECT_DOUBLE_EQ(point[0], 5.0);
}

TEST_F(SettingsDialogTest, SmallDialogsStoreOnOkOnly) {
  ScriptDialog(IDD_AUTO_RESIZE, {DialogClick(IDC_RESIZE_YES), DialogOk()});
  ShowSettingsDialog(nullptr, IDD_AUTO_RESIZE);
  EXPECT_EQ(gDefineSettings.update, 1);
  ScriptDialog(IDD_AUTO_RESIZE, {DialogClick(IDC_RESIZE_NO), DialogCancel()});
  ShowSettingsDialog(nullptr, IDD_AUTO_RESIZE);
  EXPECT_EQ(gDefineSettings.update, 1);

  // The second field edits WELDING(WIDTH) although its label names the depth.
  ScriptDialog(IDD_HAND_TOOL, {DialogType(IDC_HAND_TOOL_FIRST + 1, "7.5"), DialogType(IDC_HAND_TOOL_FIRST + 7, "2"),
                               DialogOk()});
  ShowSettingsDialog(nullptr, IDD_HAND_TOOL);
  EXPECT_FLOAT_EQ(gDefineSettings.weldingWidth, 7.5f);
  EXPECT_FLOAT_EQ(gDefineSettings.heraWidth, 2.0f);
  // No field for this value was typed in, so it keeps its start value; a mix-up of width and
  // height would show here.
  EXPECT_FLOAT_EQ(gDefineSettings.weldingHeight, 0.5f);

  // The two settings start at opposite values, so one click on each box tests switching on as well
  // as switching off.
  gSaveSettings.viewT = 0;
  gSaveSettings.background = 1;
  ScriptDialog(IDD_STARTUP_STATE, {DialogClick(IDC_STARTUP_BOX[2]), DialogClick(IDC_STARTUP_BOX[6]), DialogOk()});
  ShowSettingsDialog(nullptr, IDD_STARTUP_STATE);
  EXPECT_EQ(gSaveSettings.viewT, 1);
  EXPECT_EQ(gSaveSettings.background, 0);
  ScriptDialog(IDD_STARTUP_STATE, {DialogClick(IDC_STARTUP_BOX[2]), DialogCancel()});
  ShowSettingsDialog(nullptr, IDD_STARTUP_STATE);
  EXPECT_EQ(gSaveSettings.viewT, 1);
}
}  // namespace
