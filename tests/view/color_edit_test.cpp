/*
 * Checks how colours become drawing objects: the 50-level ramp that turns one colour into a band
 * of shade brushes, the colour each band gets at start-up, and what an edit of the colour table
 * re-creates. The edit path runs from CopyColorsToEditTable through changes in gColorEditTable to
 * ApplyEditedColors, which stores the colours and replaces the affected pens and brushes. The
 * tests share global tables, so the fixture resets them and compares the count of live drawing
 * objects.
 */
#include <gtest/gtest.h>

#include "definitions/color_table.h"
#include "definitions/settings.h"
#include "platform/canvas/gdi_objects.h"
#include "view/color_edit.h"
#include "view/gdi_resources.h"
#include "view/view_services.h"

namespace {
class ColorEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetViewServices();
    ResetSettingsGlobals();
    ResetColorTableGlobals();
    // Taken after the reset, so objects freed there do not count against the test.
    baseline = LiveGdiObjectCount();
  }
  void TearDown() override {
    ResetViewServices();
    EXPECT_EQ(LiveGdiObjectCount(), baseline) << "drawing objects leaked";
  }
  int baseline = 0;
};

// An RGB value has a zero top byte, so the result for an empty slot cannot equal a real colour.
COLORREF BrushColor(int index) { return gShadeBrushes[index] ? gShadeBrushes[index]->color : 0xFFFFFFFF; }
}  // namespace

TEST_F(ColorEdit, ShadeRampValuesAreExact) {
  struct Case {
    int channel, level, expected;
  };
  // Level 0 gives 40 percent of the channel, level 25 the channel itself and level 49 gives 255.
  // Fractions are dropped: 100 at level 24 is 100 * (0.4 + 0.6 * 24 / 25) = 97.6, expected as 97.
  // For 3 at level 35 the straight line gives 108 but 107 is expected, so a rearranged formula can
  // fail here.
  const Case cases[] = {
      {100, 0, 40},  {200, 0, 80},   {255, 0, 102}, {100, 24, 97},  {255, 24, 248}, {100, 25, 100},
      {200, 25, 200}, {0, 49, 255},  {100, 49, 255}, {3, 35, 107},   {128, 37, 191}, {0, 0, 0},
      {1, 12, 0},    {255, 49, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetRValue(ShadeRampColor(RGB(c.channel, 0, 0), c.level)), c.expected) << c.channel << "@" << c.level;
    EXPECT_EQ(GetBValue(ShadeRampColor(RGB(0, 0, c.channel), c.level)), c.expected) << c.channel << "@" << c.level;
  }
  BuildShadeBrushes(SHADE_BAND_PEN1, static_cast<int>(RGB(100, 200, 255)));
  EXPECT_EQ(BrushColor(SHADE_BAND_PEN1), RGB(40, 80, 102));
  EXPECT_EQ(BrushColor(SHADE_BAND_PEN1 + 25), RGB(100, 200, 255));
  EXPECT_EQ(BrushColor(SHADE_BAND_PEN1 + 49), RGB(255, 255, 255));
  DeleteShadeBand(SHADE_BAND_PEN1);
  EXPECT_EQ(gShadeBrushes[SHADE_BAND_PEN1], nullptr);
}

TEST_F(ColorEdit, StartUpBandsFollowTheColourMode) {
  for (int mode : {0, 1}) {
    ResetViewServices();
    gDefineSettings.colorMode = mode;
    CreateGdiResources(nullptr);
    EXPECT_EQ(BrushColor(SHADE_BAND_WORK + 25), static_cast<COLORREF>(gColors[COLOR_WORK]));
    EXPECT_EQ(BrushColor(SHADE_BAND_DISCOLOR + 25), static_cast<COLORREF>(gColors[COLOR_WORK2]));
    // The band of pen n starts at 50 + 50 n, and its brush 25 carries the unchanged colour.
    // Cut-direction mode takes over the bands of pens 2 and 3, while pen 7 keeps its own.
    EXPECT_EQ(BrushColor(150 + 25), static_cast<COLORREF>(gColors[mode ? COLOR_DOWN_CUT : COLOR_PEN2]));
    EXPECT_EQ(BrushColor(200 + 25), static_cast<COLORREF>(gColors[mode ? COLOR_VERTICAL_CUT : COLOR_PEN3]));
    EXPECT_EQ(BrushColor(400 + 25), static_cast<COLORREF>(gColors[COLOR_PEN7]));
    EXPECT_EQ(BrushColor(SHADE_BAND_ALARM + 25), RGB(255, 0, 0));
    for (int i = 0; i < SHADE_BRUSH_COUNT; ++i) ASSERT_NE(gShadeBrushes[i], nullptr) << i;
  }
}

TEST_F(ColorEdit, ApplyRecreatesOnlyWhatChanged) {
  gDefineSettings.colorMode = 1;
  gDefineSettings.toolTopColorMode = 0;  // the tool top in the pen's colour
  CreateGdiResources(nullptr);
  // Nothing edited: nothing re-created.
  CopyColorsToEditTable();
  // Handles are compared, not colours: an equal handle shows that the object was left alone.
  GdiResources before = gGdi;
  auto bands = gShadeBrushes;
  ApplyEditedColors();
  EXPECT_EQ(gGdi.workPen, before.workPen);
  EXPECT_EQ(gGdi.backgroundBrush, before.backgroundBrush);
  EXPECT_EQ(gShadeBrushes, bands);

  // Slots 2 and 4 are PEN2 and PEN4, 13 TOOL-TOP, 19 CUT-PATH, 23 BACKGROUND.
  COLORREF toolTopShown = static_cast<COLORREF>(gColors[COLOR_TOOL_TOP_SHOWN]);
  gColorEditTable[2] = static_cast<int>(RGB(1, 2, 3));
  gColorEditTable[4] = static_cast<int>(RGB(4, 5, 6));
  gColorEditTable[13] = static_cast<int>(RGB(7, 8, 9));
  gColorEditTable[19] = static_cast<int>(RGB(10, 11, 12));
  gColorEditTable[23] = static_cast<int>(RGB(13, 14, 15));
  ApplyEditedColors();
  EXPECT_EQ(gColors[COLOR_PEN2], static_cast<int>(RGB(1, 2, 3)));
  // In cut-direction mode a new PEN2 colour is stored without touching band 150, whereas band 250
  // belongs to PEN4 and changes at once.
  EXPECT_EQ(gShadeBrushes[150], bands[150]);  // still the down-cut colour
  EXPECT_EQ(BrushColor(250 + 25), RGB(4, 5, 6));
  EXPECT_EQ(gColors[COLOR_TOOL_TOP], static_cast<int>(RGB(7, 8, 9)));
  EXPECT_EQ(gGdi.toolTopPen->color, toolTopShown);  // drawn in the pen's colour still
  EXPECT_EQ(gGdi.pathPens[PATH_PEN_CUT][PATH_STYLE_DOT]->color, RGB(10, 11, 12));
  EXPECT_EQ(gGdi.pathPens[PATH_PEN_CUT][PATH_STYLE_DASHDOT]->penStyle, PS_DASHDOT);
  EXPECT_EQ(gGdi.pathPens[PATH_PEN_TOP][PATH_STYLE_SOLID], before.pathPens[PATH_PEN_TOP][PATH_STYLE_SOLID]);
  EXPECT_EQ(gGdi.backgroundBrush->color, RGB(13, 14, 15));
  EXPECT_EQ(gGdi.workPen, before.workPen);
  // Back in the tool-pen mode the PEN2 band is rebuilt from the stored colour.
  gDefineSettings.colorMode = 0;
  DeleteShadeBand(150);
  // ShadeBandColor depends on colorMode, so the mode has to be switched before this call.
  BuildShadeBrushes(150, ShadeBandColor(150));
  EXPECT_EQ(BrushColor(150 + 25), RGB(1, 2, 3));
}
