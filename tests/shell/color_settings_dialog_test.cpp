#include <gtest/gtest.h>

#include <algorithm>

#include "definitions/color_table.h"
#include "definitions/settings.h"
#include "kernel/current_tool.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/window/color_chooser.h"
#include "platform/window/dialog.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "resources/color_dialog.h"
#include "run/program_modes.h"
#include "shell/dialogs/color_settings_dialog.h"
#include "shell_test_support.h"
#include "view/color_edit.h"
#include "view/gdi_resources.h"

namespace {
// Slots of gColorEditTable and their controls.
constexpr int kPen2Slot = 2, kBackgroundSlot = 23;
constexpr int kPen2Button = 1021, kPen2Swatch = 1031, kBackgroundButton = 1026, kToolTopButton = 1049;

class ColorDialogTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetColorTableGlobals();
    CreateGdiResources(nullptr);
  }
  void TearDown() override {
    DeleteGdiResources();
    ShellTest::TearDown();
  }
  static int Run(const std::vector<DialogStep>& steps) {
    ScriptDialog(IDD_COLOR_SETTINGS, steps);
    return ShowColorDialog(nullptr);
  }
};
}  // namespace

TEST_F(ColorDialogTest, OkAppliesTheChosenColoursAndCancelLeavesAllAsItWas) {
  const int pen2 = gColors[COLOR_PEN2];
  const int background = gColors[COLOR_BACKGROUND];
  const HBRUSH backgroundBrush = gGdi.backgroundBrush;
  const HPEN workPen = gGdi.workPen;
  // A button and a swatch both open the chooser from the slot's colour; a
  // cancelled chooser leaves its slot alone.
  EXPECT_EQ(Run({DialogAnswerColor(static_cast<int>(RGB(1, 2, 3))), DialogClick(kBackgroundButton),
                 DialogAnswerColor(kColorChooserCancel), DialogClick(kPen2Swatch), DialogCancel()}),
            0);
  ASSERT_EQ(RecordedColorRequests().size(), 2u);
  EXPECT_EQ(RecordedColorRequests()[0].start, static_cast<COLORREF>(background));
  EXPECT_EQ(RecordedColorRequests()[1].start, static_cast<COLORREF>(pen2));
  EXPECT_EQ(gColors[COLOR_BACKGROUND], background);
  EXPECT_EQ(gGdi.backgroundBrush, backgroundBrush);

  // The next opening starts from gColors afresh; OK applies what was chosen.
  EXPECT_EQ(Run({DialogAnswerColor(static_cast<int>(RGB(9, 8, 7))), DialogClick(kPen2Button), DialogOk()}), 1);
  EXPECT_EQ(gColors[COLOR_PEN2], static_cast<int>(RGB(9, 8, 7)));
  EXPECT_EQ(gColors[COLOR_BACKGROUND], background);
  EXPECT_EQ(gGdi.backgroundBrush, backgroundBrush);
  EXPECT_EQ(gGdi.workPen, workPen);  // only what changed is re-created
  EXPECT_EQ(gShadeBrushes[150 + 25]->color, RGB(9, 8, 7));
}

TEST_F(ColorDialogTest, TheCheckBoxSwitchesTheToolTopToThePenColourOnOk) {
  gDefineSettings.toolTopColorMode = 1;
  gCurrentTool.pen = 3;
  gColors[COLOR_TOOL_TOP_SHOWN] = gColors[COLOR_TOOL_TOP];
  std::vector<std::string> seen;
  EXPECT_EQ(Run({DialogClick(IDC_TOOL_TOP_PEN_COLOR), DialogClick(kToolTopButton), DialogOk()}), 1);
  for (const DialogEvent& e : RecordedDialogEvents())
    if (e.controlId == IDC_TOOL_TOP_PEN_COLOR || e.controlId == kToolTopButton)
      seen.push_back(std::to_string(e.controlId) + " " + e.what + e.value);
  // Opened unchecked with the button usable; the click checks the box (the click
  // and the procedure both set it) and greys the button, which then takes no click.
  const std::vector<std::string> want = {"1351 check0", "1351 check1", "1351 check1", "1049 disable",
                                         "1049 ignoreddisabled"};
  EXPECT_EQ(seen, want);
  EXPECT_TRUE(RecordedColorRequests().empty());
  EXPECT_EQ(gDefineSettings.toolTopColorMode, 0);
  EXPECT_EQ(gColors[COLOR_TOOL_TOP_SHOWN], gColors[COLOR_PEN3]);
  EXPECT_EQ(gGdi.toolTopPen->color, static_cast<COLORREF>(gColors[COLOR_PEN3]));

  // Cancel keeps the setting, whatever the box showed.
  EXPECT_EQ(Run({DialogClick(IDC_TOOL_TOP_PEN_COLOR), DialogCancel()}), 0);
  EXPECT_EQ(gDefineSettings.toolTopColorMode, 0);
}

TEST_F(ColorDialogTest, SwatchesAreFilledInTheirSlotsColourAndEnglishTextsShow) {
  gLanguageEnglish = 1;
  const int objects = LiveGdiObjectCount();
  HWND dialog = CreateDialogParam(nullptr, kColorSettingsDialog, nullptr, ColorSettingsDlgProc, 0);
  ASSERT_TRUE(IsWindow(dialog));
  EXPECT_EQ(GetWindowText(dialog), "Setting of Color");
  EXPECT_EQ(GetDlgItemText(dialog, kBackgroundButton), "<- Background(&B)");
  EXPECT_EQ(GetDlgItemText(dialog, IDC_TOOL_TOP_PEN_COLOR), "Tool-Top is painted in Pen-color");
  auto brushOf = [&](int id) {
    return reinterpret_cast<HBRUSH>(
        SendMessage(dialog, WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(GetDlgItem(dialog, id))));
  };
  HBRUSH pen2 = brushOf(kPen2Swatch);
  ASSERT_NE(pen2, nullptr);
  EXPECT_EQ(pen2->color, static_cast<COLORREF>(gColorEditTable[kPen2Slot]));
  EXPECT_EQ(brushOf(kPen2Swatch), pen2);  // kept while the colour stays
  EXPECT_EQ(brushOf(kPen2Button), nullptr);  // a button is no swatch
  RunDialogStep(dialog, DialogAnswerColor(static_cast<int>(RGB(200, 100, 50))));
  RunDialogStep(dialog, DialogClick(kPen2Swatch));
  EXPECT_EQ(brushOf(kPen2Swatch)->color, RGB(200, 100, 50));
  EXPECT_EQ(brushOf(1033)->color, static_cast<COLORREF>(gColorEditTable[kBackgroundSlot]));
  DestroyWindow(dialog);
  EXPECT_EQ(LiveGdiObjectCount(), objects);  // the swatch brushes go with the dialog
}

// Every editable colour has one button and one swatch of the template, in the
// slot order of the working copy.
TEST(ColorDialogTemplate, EverySlotHasItsButtonAndSwatch) {
  std::vector<int> slots;
  for (const ColorDialogRow& row : kColorDialogRows) {
    slots.push_back(row.slot);
    int buttons = 0, swatches = 0;
    for (const ControlItem& c : kColorSettingsDialog.controls) {
      buttons += c.id == row.buttonId && c.kind == CONTROL_BUTTON;
      swatches += c.id == row.swatchId && c.kind == CONTROL_STATIC;
    }
    EXPECT_EQ(buttons, 1) << row.buttonId;
    EXPECT_EQ(swatches, 1) << row.swatchId;
  }
  std::sort(slots.begin(), slots.end());
  for (int k = 0; k < kColorEditCount; ++k) EXPECT_EQ(slots[static_cast<size_t>(k)], k);
}
