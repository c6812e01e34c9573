// The information panel drawn on a headless main window: each cell is compared
// with a status-text cell of the expected text and style rendered alone, so a
// wrong text, style, rectangle or colour shows as differing pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "definitions/color_table.h"
#include "definitions/controller_table.h"
#include "definitions/info_panel_layout.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_state.h"
#include "platform/canvas/drawing.h"
#include "platform/canvas/status_text.h"
#include "platform/canvas/text.h"
#include "platform/os/clock.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/neighbour_services.h"
#include "view/gdi_resources.h"
#include "view/held_run_state.h"
#include "view/info_panel.h"
#include "view/measure_result.h"
#include "view/paint_cycle.h"
#include "view/recorded_points.h"
#include "view/redraw.h"
#include "view/view_drag_state.h"

namespace {
constexpr int kWidth = 480, kHeight = 460;
// A near-black that serves as a marker: a pixel still holding it has not been painted.
constexpr COLORREF kUntouched = RGB(1, 2, 3);

std::string Fmt(const char* format, double v) {
  char b[64];
  std::snprintf(b, sizeof b, format, v);
  return b;
}

// Gives the plug-in a GET entry that isn't null. The body stays empty because the panel case only
// looks at whether the entry exists.
void SyncGet(float*, float*, float*, float*, float (*)[3], int*) {}

// Every case runs inside an open paint: SetUp begins it and TearDown ends it, so the cell painters
// can be called directly and their result read from the window's surface. A case that ends the
// paint itself has to begin it again before it returns.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(CanvasFontFile().empty()) << "no font with Japanese glyphs found";
    ResetWindowLayer();
    ResetNeighbourServices();
    ResetSettingsGlobals();
    ResetColorTableGlobals();
    ResetControllerGlobals();
    ResetProgramModes();
    ResetStockGridGlobals();
    ResetRecordedPointGlobals();
    // Needed for every case, since drawing changes the layout: the border between the two NC cells
    // moves, and beginning a paint sets the right edge of the text cell.
    SetDefaultInfoPanelLayout();
    gNcReader = NcReaderState{};
    gNcBlock = NcBlock{};
    gNcModal = NcModalState{};
    gNcLookAhead = NcLookAhead{};
    // With all origins at zero, program and machine coordinates agree until a case moves an
    // origin.
    for (double& o : gWorkOrigin) o = 0.0;
    gController.name = "TESTCTL";
    // The length is held beside the name, so both have to change together; TESTCTL has 7
    // characters.
    gController.nameLength = 7;
    gLanguageEnglish = 1;
    gWaitingForRelease = 0;
    RegisterClass(WNDCLASS{0, DefWindowProc, nullptr, nullptr, nullptr, nullptr, "PanelMain"});
    main = CreateWindowEx(0, "PanelMain", "", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr, nullptr,
                          nullptr, nullptr);
    // Fills the whole surface with the marker colour before anything is drawn.
    ResizeImage(*WindowSurface(main), kWidth, kHeight, ColorRefToPixel(kUntouched));
    // Has to exist before the paint begins, because BeginMainPaint selects this font into the
    // device context. The character set covers the Japanese cell texts.
    gGdi.font = CreateFont(13, 0, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, nullptr);
    BeginMainPaint(main);
  }
  void TearDown() override {
    // The paint ends first, so that the font is no longer selected in its device context when it
    // is deleted.
    EndMainPaint(main);
    DeleteObject(gGdi.font);
    gGdi.font = nullptr;
    ResetNeighbourServices();
    ResetWindowLayer();
  }

  // Pixels lie row by row, so the index is y times the width plus x. There is no bounds check; the
  // caller has to stay inside the window.
  COLORREF At(int x, int y) const {
    const Image& s = *WindowSurface(main);
    return PixelToColorRef(s.pixels[static_cast<size_t>(y) * s.width + x]);
  }

  // How many pixels of the cell differ from the cell drawn alone with that text
  // and style in the panel's colour (the controller's NAME COLOR), whichever
  // painter drew it and whatever colour the DC held before.
  int Differences(const PanelRect& cell, const std::string& text, UINT style) const {
    const int* ink = gController.nameTextColor;
    return Differences(cell, text, style, RGB(ink[0], ink[1], ink[2]));
  }
  // Draws the text into an image of the cell's size, with the corner at 0,0, and compares it pixel
  // by pixel with the window, shifted by the cell's left and top. Zero means that border, face and
  // glyphs all agree.
  int Differences(const PanelRect& cell, const std::string& text, UINT style, COLORREF ink) const {
    const int w = cell.right - cell.left, h = cell.bottom - cell.top;
    Image reference;
    ResizeImage(reference, w, h);
    HDC dc = CreateDcOnImage(&reference);
    // The same font as the panel's, or the glyphs would differ even where the text is right.
    SelectObject(dc, gGdi.font);
    SetTextColor(dc, ink);
    RECT r{0, 0, w, h};
    DrawStatusText(dc, &r, text.c_str(), style);
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (GetPixel(dc, x, y) != At(cell.left + x, cell.top + y)) ++differing;
    DeleteDC(dc);
    return differing;
  }
  void ExpectCell(const PanelRect& cell, const std::string& text, UINT style, const char* what) const {
    EXPECT_EQ(Differences(cell, text, style), 0) << what << " should show \"" << text << "\" style " << style;
  }
  // Right and bottom edges are excluded, as in a RECT, so a cell of 70 by 15 has 1050 pixels to
  // count.
  int Count(const PanelRect& cell, COLORREF color) const {
    int n = 0;
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = cell.left; x < cell.right; ++x) n += At(x, y) == color;
    return n;
  }
  // Paints over a cell so that a later drawing, or its absence, can be seen.
  void Fill(const PanelRect& cell, COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    RECT r{cell.left, cell.top, cell.right, cell.bottom};
    FillRect(gCanvas.paint.hdc, &r, b);
    DeleteObject(b);
  }

  HWND main = nullptr;
};
}  // namespace

TEST_F(PanelTest, WholePanelDrawsEveryCellWithItsTextAndStyle) {
  DrawInfoPanel();
  const InfoPanelLayout& p = gInfoPanel;
  // The right edge isn't a fixed part of the layout: it follows the client width when the paint
  // begins.
  EXPECT_EQ(p.ncText.right, kWidth);
  EXPECT_EQ(p.background.bottom, kHeight);
  EXPECT_EQ(gCanvas.paint.hdc->textColor, RGB(255, 0, 0));  // NAME COLOR stays selected
  struct Case {
    // A reference into the global layout, so the row sees the rectangle as it stands after the
    // drawing.
    const PanelRect& cell;
    std::string text;
    UINT style;
    const char* what;
  };
  // In status texts one leading tab centres and two align right, which is why numbers begin with
  // two. SBT_POPOUT draws a raised border, 0 a sunken one and SBT_NOBORDERS none. With no stock
  // and no recorded point, the extents read "undefined" and the measured values "-".
  const Case cases[] = {
      {p.cpHeader, "\tControl Point", SBT_POPOUT, "cpHeader"},
      {p.cpPlus[1], "\t+", SBT_POPOUT, "cpPlus[1]"},
      {p.cpMinus[2], "\t-", SBT_POPOUT, "cpMinus[2]"},
      {p.cpAxis[0], "\tX", 0, "cpAxis[0]"},
      {p.cpValue[2], "\t\t    0.000", 0, "cpValue[2]"},
      {p.dCode, "\tD-Code", SBT_POPOUT, "dCode"},
      {p.hCode, "\tH-Code", SBT_POPOUT, "hCode"},
      {p.workpiece, "\tWorkpiece", SBT_POPOUT, "workpiece"},
      {p.m01, "\tM01", SBT_POPOUT, "m01"},
      {p.none, "\tNone", 0, "none"},  // NONSTOP is the start mode
      {p.go, "\t ", SBT_RTLREADING, "go"},
      {p.esc, "\t ", SBT_RTLREADING, "esc"},
      {p.measLabel[0], "\tMeasured Data", SBT_NOBORDERS, "measLabel[0]"},
      {p.measLabel[1], "\tCount", 0, "measLabel[1]"},
      {p.measLabel[3], "\tYw", 0, "measLabel[3]"},  // G54 selected at start
      {p.measLabel[11], "\tR(3PT)", 0, "measLabel[11]"},
      {p.measValue[1], "\t\t    0", 0, "measValue[1]"},
      {p.measValue[4], "\t-", 0, "measValue[4]"},
      {p.measValue[11], "\t-", 0, "measValue[11]"},
      {p.workLabel[0], "\tWork\t", SBT_POPOUT, "workLabel[0]"},
      {p.workValue[0], "\tPitch:0.000\t", SBT_POPOUT, "workValue[0]"},
      {p.workLabel[6], "\tMin-Z", 0, "workLabel[6]"},
      {p.workValue[1], "\tundefined", 0, "workValue[1]"},
      {p.workValue[6], "\tundefined", 0, "workValue[6]"},
      {p.ncLabel, "\tNcdata\t", 0, "ncLabel"},
      {p.ncText, "- Not Selected -", 0, "ncText"},
  };
  for (const Case& c : cases) ExpectCell(c.cell, c.text, c.style, c.what);
  // Without an offset-exchange plug-in GET and PUT are left to the background.
  EXPECT_NE(Differences(p.get, "\tGET", SBT_POPOUT), 0);
  EXPECT_EQ(At(p.get.left + 5, p.get.top + 7), STATUS_CELL_FACE);
  // The controller's name in its colours, centred in the title cell.
  EXPECT_GT(Count(p.title, RGB(255, 0, 0)), 20);
  // Red is the name's ink and yellow the colour behind it. The limit is low because the number of
  // glyph pixels depends on the font that was found.
  EXPECT_GT(Count(p.title, RGB(255, 255, 0)), 20);
  // Close to the left edge the plain cell face still shows, so the yellow doesn't fill the cell
  // from its edge.
  EXPECT_EQ(At(p.title.left + 2, p.title.top + 7), STATUS_CELL_FACE);
  // The view area is not touched.
  EXPECT_EQ(At(300, 200), kUntouched);
}

TEST_F(PanelTest, JapaneseTextsAndOffsetExchangeCells) {
  gLanguageEnglish = 0;
  int module = 0;
  // Any address that isn't null will do to make the plug-in count as loaded.
  gSyncPlugin.module = &module;
  gSyncPlugin.get = SyncGet;
  gStockGrid.state = STOCK_STATE_BLOCK;
  gStockGrid.pitch = 0.5;
  DrawInfoPanel();
  const InfoPanelLayout& p = gInfoPanel;
  ExpectCell(p.cpHeader, "\t制御点座標値", SBT_POPOUT, "cpHeader");
  ExpectCell(p.single, "\tｼﾝｸﾞﾙ", SBT_POPOUT, "single");
  ExpectCell(p.workLabel[1], "\t最大Ｘ値", 0, "workLabel[1]");
  ExpectCell(p.workValue[0], "\t精度:0.500\t", SBT_POPOUT, "workValue[0]");
  ExpectCell(p.ncText, "- 未選択 -", 0, "ncText");
  ExpectCell(p.get, "\tGET", SBT_POPOUT, "get");
  EXPECT_NE(Differences(p.put, "\tPUT", SBT_POPOUT), 0);  // the plug-in has no PUT entry
  gSyncCellsEnabled = 0;  // the plug-in turned the cells off for this machine
  // Wipes out the GET of the first drawing, so old pixels can't be taken for new ones.
  Fill(p.get, kUntouched);
  DrawInfoPanel();
  EXPECT_NE(Differences(p.get, "\tGET", SBT_POPOUT), 0);
}

TEST_F(PanelTest, ValuesFollowTheUnitAndTheCoordinateFrame) {
  struct Case {
    int unit;
    const char* format;
  };
  // The input unit is the number of steps in one unit of length, so it fixes the decimals: 1000
  // gives 12.500, 100 gives 12.50 and 10000 gives 12.5000. The field grows by one character with
  // each decimal.
  for (const Case& c : {Case{1000, "\t\t%9.3f"}, Case{100, "\t\t%8.2f"}, Case{10000, "\t\t%10.4f"}}) {
    gController.inputUnit = c.unit;
    gControlPoint = {12.5, 0.0, 0.0};
    // The argument 1 draws all axes; with 0 only those the current block moves would be drawn.
    DrawControlPointCells(1);
    ExpectCell(gInfoPanel.cpValue[0], Fmt(c.format, 12.5), 0, "cpValue[0]");
  }
  gController.inputUnit = 1000;
  // G54 at X 100: the control point at program X 10 is machine X 110.
  gWorkOrigin[0] = 100.0;
  gControlPoint = {10.0, 0.0, 0.0};
  // With the flag at 0 the work origin is added, 100 + 10 = 110, and the header gets an m. With 1
  // the program value 10 is shown as it is.
  gInfoPanelState.cpProgramCoords = 0;
  DrawControlPointAxisHeaders();
  DrawControlPointCells(1);
  ExpectCell(gInfoPanel.cpValue[0], Fmt("\t\t%9.3f", 110.0), 0, "machine X");
  ExpectCell(gInfoPanel.cpAxis[0], "\tXm", 0, "machine header");
  gInfoPanelState.cpProgramCoords = 1;
  DrawControlPointAxisHeaders();
  DrawControlPointCells(1);
  ExpectCell(gInfoPanel.cpValue[0], Fmt("\t\t%9.3f", 10.0), 0, "program X");
  ExpectCell(gInfoPanel.cpAxis[0], "\tX", 0, "program header");
  // A point picked at machine X 110 is stored as program X 10.
  AllocRecordedPoints();
  AddRecordedPoint(10.0, 0.0, 0.0);
  // The coordinate rows read this last point, while the count comes from the recorded list, so
  // both are set.
  gRecordedPoints.lastPoint = {10.0, 0.0, 0.0};
  DrawMeasuredPointCells();
  ExpectCell(gInfoPanel.measValue[2], Fmt("\t\t%9.3f", 10.0), 0, "stored point");
  ExpectCell(gInfoPanel.measValue[1], "\t\t    1", 0, "count");
  // Stored points are in program coordinates; at 0 the origin is added for display, giving 110
  // again.
  gInfoPanelState.measuredRaw = 0;
  DrawMeasuredPointCells();
  DrawMeasuredAxisHeaders();
  ExpectCell(gInfoPanel.measValue[2], Fmt("\t\t%9.3f", 110.0), 0, "machine point");
  ExpectCell(gInfoPanel.measLabel[2], "\tXm", 0, "machine measured header");
  gInfoPanelState.measuredRaw = 1;
  gNcModal.workOffsetIndex = 0;  // EXOFS alone: the stored frame is the machine's
  DrawMeasuredAxisHeaders();
  ExpectCell(gInfoPanel.measLabel[2], "\tXm", 0, "EXOFS header");
  FreeRecordedPoints();
}

TEST_F(PanelTest, OnlyTheAxesTheBlockMovesAreRedrawn) {
  // Only Z differs between start and end. X and Y of the control point are not zero, yet their
  // cells must stay: the block's ends decide, not the point's values.
  gNcBlock.start[2] = 5.0;
  gNcBlock.end[2] = 2.0;
  gControlPoint = {1.0, 2.0, 2.0};
  for (const PanelRect& r : gInfoPanel.cpValue) Fill(r, kUntouched);
  DrawControlPointCells(0);
  // All 1050 pixels of the cell still hold the marker colour.
  EXPECT_EQ(Count(gInfoPanel.cpValue[0], kUntouched), 70 * 15);
  EXPECT_EQ(Count(gInfoPanel.cpValue[1], kUntouched), 70 * 15);
  ExpectCell(gInfoPanel.cpValue[2], Fmt("\t\t%9.3f", 2.0), 0, "Z");
}

// During a real cut on the desktop the control point's cells wait for the
// next frame, which shows the last step's values as drawing each step would.
TEST_F(PanelTest, ControlPointCellsOfARealCutShowTheLastStepAtTheFrame) {
  gDefineSettings.toolDisplay = 1;
  gRunMode = RUN_MODE_REAL_CUT;
  gRunPaused = 0;
  gRedrawFrames = 1;
  // The driven clock stands still until it is advanced, so the steps to 2.5 and 3.75 fall within
  // the frame of the first one.
  SetDrivenClock(1000);
  ResetRedrawGlobals();
  gNcBlock.end[0] = 1.0;  // the block moves X
  auto step = [&](double x) {
    gControlPoint = {x, 0.0, 0.0};
    DrawControlPointCells(0);
  };
  step(1.25);  // the first draws at once
  ExpectCell(gInfoPanel.cpValue[0], Fmt("\t\t%9.3f", 1.25), 0, "the first step");
  step(2.5);
  step(3.75);
  ExpectCell(gInfoPanel.cpValue[0], Fmt("\t\t%9.3f", 1.25), 0, "between frames");
  // After 20 ms the next frame is due, so the following step is drawn at once and the two held
  // ones never appear.
  AdvanceDrivenClock(20);
  step(-1234.5678);
  ExpectCell(gInfoPanel.cpValue[0], Fmt("\t\t%9.3f", -1234.5678), 0, "the frame's step");
  step(7.0);
  // Draws the waiting step without the clock moving on, so the last position isn't left undrawn.
  FlushDeferredRedraw();
  ExpectCell(gInfoPanel.cpValue[0], Fmt("\t\t%9.3f", 7.0), 0, "brought up to date");
  // Frame mode and a stopped clock left behind could hold back cells that a later case expects to
  // see at once.
  gRedrawFrames = -1;
  gRunMode = RUN_MODE_IDLE;
  ResetRedrawGlobals();
  ReleaseDrivenClock();
}

TEST_F(PanelTest, MeasuredValuesMarksAndDeviations) {
  const PanelRect* v = gInfoPanel.measValue;
  // No recorded point: the X/Y/Z rows and the seven values show "-", except in
  // the NC search mode, where the last picked point is still shown.
  gRecordedPoints.lastPoint = {1.0, 2.0, 3.0};
  DrawMeasuredPointCells();
  DrawMeasuredValueCells();
  ExpectCell(v[3], "\t-", 0, "Y row");
  for (int k = 5; k <= 11; ++k) ExpectCell(v[k], "\t-", 0, "value row");
  gMouseMode = MOUSE_MODE_NC_SEARCH;
  DrawMeasuredPointCells();
  ExpectCell(v[3], Fmt("\t\t%9.3f", 2.0), 0, "Y row in NC search");
  gMouseMode = 0;

  AllocRecordedPoints();
  // A single point is enough for the value rows to show numbers instead of "-".
  AddRecordedPoint(0.0, 0.0, 0.0);
  gMeasure.delta[0] = 1.25;
  gMeasure.distance = 3.5;
  struct Case {
    double radiusX, radiusY, threePoint;
    std::string x, y, three;
  };
  // The limits are tested on the size of the radius, whatever its sign: 10000 and -10000 read as a
  // plane, while 9999.9 is still a number. The three-point radius becomes a line at 100000. Zero
  // differs as well: it prints 0.000 for the first two but "-" for the three-point radius.
  const Case cases[] = {
      {10000.0, -10000.0, 100000.0, "\t*PLANE*", "\t*PLANE*", "\t*LINE*"},
      {9999.9, -12.0, 0.0, Fmt("\t\t%9.3f", 9999.9), Fmt("\t\t%9.3f", -12.0), "\t-"},
      {0.0, 0.0, 25.0, Fmt("\t\t%9.3f", 0.0), Fmt("\t\t%9.3f", 0.0), Fmt("\t\t%9.3f", 25.0)},
  };
  for (const Case& c : cases) {
    gMeasure.radiusX = c.radiusX;
    gMeasure.radiusY = c.radiusY;
    gMeasure.threePointRadius = c.threePoint;
    DrawMeasuredValueCells();
    ExpectCell(v[9], c.x, 0, "R(X)");
    ExpectCell(v[10], c.y, 0, "R(Y)");
    ExpectCell(v[11], c.three, 0, "R(3PT)");
  }
  ExpectCell(v[5], Fmt("\t\t%9.3f", 1.25), 0, "Delta-X");
  ExpectCell(v[8], Fmt("\t\t%9.3f", 3.5), 0, "Dis");

  // The first argument selects what the two cells show; 0 prints both values with five decimals,
  // so 0.000004 rounds to 0.00000.
  DrawDeviationCells(0, 0.000004f, -2.5f);
  ExpectCell(v[7], "\t\t   0.00000", 0, "tiny deviation");
  ExpectCell(v[8], "\t\t  -2.50000", 0, "distance");
  DrawDeviationCells(1, 0.0f, 0.0f);
  ExpectCell(v[7], "\t-", 0, "outside the model");
  DrawDeviationCells(2, 0.0f, 0.0f);
  ExpectCell(v[8], "\tnone", 0, "no model height");
  // Code 3 must leave the cells alone, so "none" from the call before still stands although other
  // values were passed.
  DrawDeviationCells(3, 1.0f, 1.0f);
  ExpectCell(v[8], "\tnone", 0, "other modes draw nothing");
  FreeRecordedPoints();
}

TEST_F(PanelTest, StockExtentsInMachineCoordinates) {
  gStockGrid.state = STOCK_STATE_CUT;
  gStockGrid.originX = -10.0;
  gStockGrid.originY = -20.0;
  gStockGrid.bottomZ = -30.0;
  gStockGrid.maxX = 10.0;
  gStockGrid.maxY = 20.0;
  gStockGrid.topZ = 0.5;
  DrawStockExtentCells();
  // The three upper limits come first, then the three lower ones, in the order of the cells. Cell
  // 0 holds the pitch, hence the 1 + k below.
  const double expected[6] = {10.0, 20.0, 0.5, -10.0, -20.0, -30.0};
  for (int k = 0; k < 6; ++k)
    ExpectCell(gInfoPanel.workValue[1 + k], Fmt("\t\t%9.3f", expected[k]), 0, "extent");
}

TEST_F(PanelTest, StopModeAndHeldRunCells) {
  const InfoPanelLayout& p = gInfoPanel;
  struct Case {
    int mode;
    const PanelRect* sunken;  // null: none of the four
  };
  // The selected mode's cell is sunken and the others are raised. M00 has no cell of its own, so
  // all four stay raised.
  const Case cases[] = {{STOP_MODE_M01, &p.m01},
                        {STOP_MODE_SINGLE_BLOCK, &p.single},
                        {STOP_MODE_DEFINED, &p.define},
                        {STOP_MODE_NONSTOP, &p.none},
                        {STOP_MODE_M00, nullptr}};
  const PanelRect* cells[4] = {&p.m01, &p.single, &p.define, &p.none};
  const char* texts[4] = {"\tM01", "\tSingle", "\tDefine", "\tNone"};
  for (const Case& c : cases) {
    gStopMode = c.mode;
    // Blue is neither the panel's ink nor its background. The cells must still come out in the
    // controller's colour, and the blue must be selected again afterwards.
    SetTextColor(gCanvas.paint.hdc, RGB(0, 0, 255));
    DrawStopModeCells();
    EXPECT_EQ(gCanvas.paint.hdc->textColor, RGB(0, 0, 255));  // the window's drawing goes on in its own colour
    for (int k = 0; k < 4; ++k)
      ExpectCell(*cells[k], texts[k], cells[k] == c.sunken ? 0u : SBT_POPOUT, texts[k]);
  }
  gRunPaused = 1;
  gInfoPanelState.blinkOn = 1;
  DrawStopModeCells();
  ExpectCell(p.go, "\tGO", SBT_POPOUT, "go shown");
  ExpectCell(p.esc, "\tESC", SBT_POPOUT, "esc shown");
  // In the off phase of the blinking the raised cell stays and only its text goes.
  gInfoPanelState.blinkOn = 0;
  DrawStopModeCells();
  ExpectCell(p.go, "\t", SBT_POPOUT, "go blank");
  // Waiting for an outside release: the cells stay as they are.
  gWaitingForRelease = 1;
  Fill(p.go, kUntouched);
  DrawStopModeCells();
  // The cell is 40 by 15, and each of its pixels must still hold the marker colour.
  EXPECT_EQ(Count(p.go, kUntouched), 40 * 15);
}

TEST_F(PanelTest, NcLineCellByMode) {
  InfoPanelLayout& p = gInfoPanel;
  gNcFilePath = "/data/part.nc";
  gInfoPanelState.pickedLineNo = 9;
  gInfoPanelState.ncCellMode = NC_CELL_FILE;
  // Moves the border away from its usual place, so the drawing has to bring it back to 220.
  p.ncLabel.right = p.ncText.left = 300;
  DrawNcLineCell();
  EXPECT_EQ(p.ncLabel.right, 220);
  EXPECT_EQ(p.ncText.left, 220);
  // Drawing the file cell also changes state: the shown line goes back to 1 and a picked line is
  // forgotten.
  EXPECT_EQ(gNcReader.shownLineNo, 1);
  EXPECT_EQ(gInfoPanelState.pickedLineNo, 0);
  ExpectCell(p.ncLabel, "\tNcdata\t", 0, "file label");
  ExpectCell(p.ncText, "/data/part.nc", 0, "file path");

  gInfoPanelState.ncCellMode = NC_CELL_LINE;
  gNcReader.shownLineNo = 42;
  gInfoPanelState.shownLineText = "G01 X10. F100";
  DrawNcLineCell();
  ExpectCell(p.ncLabel, "\t\t42:", 0, "line label");
  ExpectCell(p.ncText, "G01 X10. F100", 0, "line text");

  // With PRE READ the buffered line being shown is taken.
  gController.preRead = 1;
  gNcLookAhead.lineCount = 2;
  gNcLookAhead.shownIndex = 1;
  gNcLookAhead.lineNumbers[1] = 7;
  std::strcpy(gNcLookAhead.lineTexts[1], "G00 Z5.\n");
  DrawNcLineCell();
  ExpectCell(p.ncLabel, "\t\t7:", 0, "buffered label");
  ExpectCell(p.ncText, "G00 Z5.", 0, "buffered text");
  gController.preRead = 0;

  // Inside a sub-program: the name moves the split when it needs the room.
  gNcReader.level = 1;
  for (const char* name : {"O1", "O12345678901234567890"}) {
    std::strcpy(gNcReader.levelName[0], name);
    DrawNcLineCell();
    // The label needs the text width plus 150 but never ends before 220: a name 60 pixels wide
    // leaves the border at 220, one of 100 moves it to 250.
    const int expected = std::max(TextWidth(gCanvas.paint.hdc, name) + 150, 220);
    EXPECT_EQ(p.ncLabel.right, expected) << name;
    EXPECT_EQ(p.ncText.left, expected) << name;
    ExpectCell(p.ncLabel, std::string("\t\t") + name, 0, "sub-program label");
    // With the label taken by the name, the line number moves into the text, right-aligned in
    // eight characters before the colon.
    ExpectCell(p.ncText, "      42:G01 X10. F100", 0, "sub-program text");
  }
  // Makes sure the long name really moved the border, so that both outcomes of the maximum were
  // tried.
  EXPECT_GT(p.ncLabel.right, 220);
  gNcReader.level = 0;

  const struct {
    int mode;
    const char* label;
    const char* text;
  } simple[] = {{NC_CELL_NOT_CUT, "", "Not Cut"}, {NC_CELL_DASH, "", "-"}, {NC_CELL_BLANK, "", ""}};
  for (const auto& c : simple) {
    gInfoPanelState.ncCellMode = c.mode;
    DrawNcLineCell();
    ExpectCell(p.ncLabel, c.label, 0, "label");
    ExpectCell(p.ncText, c.text, 0, "text");
  }
}

TEST_F(PanelTest, PickedLineIsRedOrYellowBySign) {
  gInfoPanelState.ncCellMode = NC_CELL_PICKED_LINE;
  gInfoPanelState.shownLineText = "G01 X1.";
  // The sign only carries the colour: a positive number is drawn in red, a negative one in yellow.
  for (int picked : {25, -25}) {
    gInfoPanelState.pickedLineNo = picked;
    DrawNcLineCell();
    const COLORREF ink = picked > 0 ? RGB(255, 0, 0) : RGB(255, 255, 0);
    const COLORREF other = picked > 0 ? RGB(255, 255, 0) : RGB(255, 0, 0);
    EXPECT_GT(Count(gInfoPanel.ncLabel, ink), 10) << picked;
    EXPECT_EQ(Count(gInfoPanel.ncLabel, other), 0) << picked;
    EXPECT_GT(Count(gInfoPanel.ncText, ink), 10) << picked;
    // Unlike the file cell, this mode must not clear the number.
    EXPECT_EQ(gInfoPanelState.pickedLineNo, picked);  // kept for the NC search
  }
  // The number is the same either way: "25: " right-aligned in the label.
  Image a, b;
  for (int picked : {25, -25}) {
    gInfoPanelState.pickedLineNo = picked;
    DrawNcLineCell();
    Image& out = picked > 0 ? a : b;
    ResizeImage(out, 80, 15);
    // Stores 1 where the cell face shows and 0 elsewhere, so the two images keep the shapes but
    // lose the colours. A minus sign before the 25 would make them differ.
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 80; ++x) out.pixels[y * 80 + x] = At(140 + x, y) == STATUS_CELL_FACE;
  }
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST_F(PanelTest, NothingIsDrawnInBatchMode) {
  gBatchMode = 1;
  // A held run and the file mode are set because outside batch mode both would draw something
  // here.
  gRunPaused = 1;
  gInfoPanelState.ncCellMode = NC_CELL_FILE;
  DrawInfoPanel();
  DrawStopModeCells();
  DrawControlPointAxisHeaders();
  DrawControlPointCells(1);
  DrawMeasuredAxisHeaders();
  DrawMeasuredPointCells();
  DrawMeasuredValueCells();
  DrawDeviationCells(0, 1.0f, 1.0f);
  DrawStockExtentCells();
  DrawNcLineCell();
  const Image& s = *WindowSurface(main);
  int touched = 0;
  for (uint32_t px : s.pixels) touched += px != ColorRefToPixel(kUntouched);
  EXPECT_EQ(touched, 0);
  // The file cell would have set this to 1, so in batch mode the painter must return before it
  // touches any state.
  EXPECT_EQ(gNcReader.shownLineNo, 0);
}

TEST_F(PanelTest, BeginMainPaintPreparesTheWindowDc) {
  // SetUp has already begun a paint; it is ended so that the next one has to prepare everything
  // anew.
  EndMainPaint(main);
  EXPECT_EQ(gCanvas.paint.hdc, nullptr);
  MoveWindow(main, 0, 0, 600, 300, 0);
  // A wrong value on purpose: 600 can only come from the paint reading the new client width.
  gInfoPanel.ncText.right = 0;
  BeginMainPaint(main);
  HDC dc = gCanvas.paint.hdc;
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(gCanvas.clientRect.right, 600);
  EXPECT_EQ(gCanvas.clientRect.bottom, 300);
  EXPECT_EQ(gInfoPanel.ncText.right, 600);
  EXPECT_EQ(GetBkColor(dc), static_cast<COLORREF>(gColors[COLOR_BACKGROUND]));
  EXPECT_EQ(dc->bkMode, OPAQUE);
  EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
  EXPECT_EQ(dc->font, gGdi.font);
}

// Stands in for the main window's procedure. It returns 0 for WM_PAINT without calling
// DefWindowProc, because PaintMainView begins and ends the paint itself.
LRESULT PaintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
  PaintMainView(hwnd);
  return 0;
}

TEST_F(PanelTest, ThePaintCycleDrawsThePanel) {
  // The paint cycle opens its own paint, so the one from SetUp has to be closed first.
  EndMainPaint(main);
  // The procedure is replaced in the existing window, whose surface already has the right size and
  // marker fill.
  main->proc = PaintingProc;
  gCanvas.clientRect = RECT{0, 0, kWidth, kHeight};
  gStopMode = STOP_MODE_M01;
  InvalidateRect(main, nullptr, 1);
  // Sends WM_PAINT before it returns, so the pixels can be checked straight away.
  UpdateWindow(main);
  EXPECT_EQ(gCanvas.paint.hdc, nullptr);
  EXPECT_EQ(Differences(gInfoPanel.m01, "\tM01", 0, RGB(255, 0, 0)), 0);
  EXPECT_EQ(Differences(gInfoPanel.ncText, "- Not Selected -", 0, RGB(255, 0, 0)), 0);
  // TearDown ends a paint, so one has to be open again.
  BeginMainPaint(main);
}
