/*
 * Draws the information panel into the main window's DC, which is shared through
 * gCanvas.paint.hdc. BeginMainPaint obtains and prepares that DC and EndMainPaint releases it;
 * MainPaintScope pairs the two and may be nested. DrawInfoPanel paints the whole panel, while the
 * smaller draw functions repaint one group of cells, so they need a current DC. Cells are first
 * offered to the deferred redraw and drawn at once only if it declines, which is why pending work
 * is flushed before the DC changes.
 */
#include "view/info_panel.h"

#include <algorithm>

#include "definitions/color_table.h"
#include "definitions/control_point.h"
#include "definitions/controller_table.h"
#include "definitions/file_helpers.h"
#include "definitions/info_panel_layout.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings_services.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "nc/display_services.h"
#include "nc/nc_state.h"
#include "platform/canvas/status_text.h"
#include "platform/canvas/text.h"
#include "platform/window/window.h"
#include "view/gdi_resources.h"
#include "view/held_run_state.h"
#include "view/info_panel_draw.h"
#include "view/paint_cycle.h"
#include "view/redraw.h"

InfoPanelState gInfoPanelState;

namespace {

void ForgetPanelPickedLine() { gInfoPanelState.pickedLineNo = 0; }

// The constant exists for its initialiser: the comma expression registers the hook during static
// initialisation and then yields true.
const bool kPickedLineHookInstalled = (SetPickedLineResetHook(ForgetPanelPickedLine), true);

// Every read of the settings starts without NC cells in the panel.
void ClearPanelNcCells() { gInfoPanelState.ncCellMode = 0; }

const bool kSettingsPanelHookInstalled = (SetSettingsPanelHook(ClearPanelNcCells), true);

}  // namespace

HDC PanelDc() { return gCanvas.paint.hdc; }

RECT ToRect(const PanelRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// When DeferPanelCell returns true it has taken the cell over, and nothing is drawn here.
void DrawPanelCell(const PanelRect& r, const char* text, UINT style) {
  const RECT rect = ToRect(r);
  if (DeferPanelCell(&r, rect, text, style)) return;
  DrawStatusText(PanelDc(), &rect, text, style);
}

const char* PanelText(const char* japanese, const char* english) {
  return gLanguageEnglish ? english : japanese;
}

// The text is returned as a std::string, so it outlives the local buffer.
std::string FormatPanelNumber(const char* format, double value) {
  char buffer[64];
  FormatDouble(buffer, sizeof buffer, format, value);
  return buffer;
}

const char* PanelValueFormat() {
  switch (gController.inputUnit) {
    case 1000: return "\t\t%9.3f";
    case 100: return "\t\t%8.2f";
    default: return "\t\t%10.4f";
  }
}

std::string FormatPanelValue(double value) { return FormatPanelNumber(PanelValueFormat(), value); }

namespace {
COLORREF TripleColor(const int (&rgb)[3]) {
  return RGB(static_cast<BYTE>(rgb[0]), static_cast<BYTE>(rgb[1]), static_cast<BYTE>(rgb[2]));
}

char AxisLetter(int axis) { return gController.axisHeaderTexts[axis][1]; }

}  // namespace

// Sets the panel's text colour for the lifetime of the object and remembers the previous one. The
// same DC must stay current until the destructor puts it back; CLR_INVALID means the change
// failed, so there is nothing to restore.
PanelTextColor::PanelTextColor() : before_(SetTextColor(PanelDc(), TripleColor(gController.nameTextColor))) {}
PanelTextColor::~PanelTextColor() {
  if (before_ != CLR_INVALID) SetTextColor(PanelDc(), before_);
}

namespace {
void DrawControllerName() {
  HDC dc = PanelDc();
  SetTextColor(dc, TripleColor(gController.nameTextColor));
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, TripleColor(gController.nameBackColor));
  RECT title = ToRect(gInfoPanel.title);
  // Limits the length to the characters present: 40 with a 12-character name draws 12. A negative
  // length becomes 0, because DrawText reads -1 as "up to the terminator".
  const int length = std::clamp(gController.nameLength, 0, static_cast<int>(gController.name.size()));
  DrawText(dc, gController.name.c_str(), length, &title, DT_CENTER);
}

// Each cell appears only if the loaded plug-in supplies the matching function.
void DrawOffsetExchangeCells() {
  if (gSyncPlugin.module == nullptr || !gSyncCellsEnabled) return;
  if (gSyncPlugin.get != nullptr) DrawPanelCell(gInfoPanel.get, "\tGET", PANEL_RAISED);
  if (gSyncPlugin.put != nullptr) DrawPanelCell(gInfoPanel.put, "\tPUT", PANEL_RAISED);
}

void DrawMeasuredLabels() {
  InfoPanelLayout& p = gInfoPanel;
  DrawPanelCell(p.measLabel[0], PanelText("\t計測位置のデータ", "\tMeasured Data"), PANEL_NO_BORDER);
  DrawPanelCell(p.measLabel[1], PanelText("\t点数", "\tCount"), PANEL_SUNKEN);
  static const char* const kJapanese[] = {"\tX増分", "\tY増分", "\tZ増分", "\t距離", "\tR値(X)", "\tR値(Y)", "\tR値(3PT)"};
  static const char* const kEnglish[] = {"\tDelta-X", "\tDelta-Y", "\tDelta-Z", "\tDis", "\tR(X)", "\tR(Y)", "\tR(3PT)"};
  // Labels 2 to 4 are left out here because DrawMeasuredAxisHeaders fills them with the axis
  // letters.
  for (int k = 0; k < 7; ++k) DrawPanelCell(p.measLabel[5 + k], PanelText(kJapanese[k], kEnglish[k]), PANEL_SUNKEN);
}

void DrawWorkLabels() {
  InfoPanelLayout& p = gInfoPanel;
  DrawPanelCell(p.workLabel[0], PanelText("\t被切削材\t", "\tWork\t"), PANEL_RAISED);
  DrawPanelCell(p.workValue[0], FormatPanelNumber(PanelText("\t精度:%5.3f\t", "\tPitch:%5.3f\t"), gStockGrid.pitch),
                PANEL_RAISED);
  static const char* const kJapanese[] = {"\t最大Ｘ値", "\t最大Ｙ値", "\t最大Ｚ値", "\t最小Ｘ値", "\t最小Ｙ値", "\t最小Ｚ値"};
  static const char* const kEnglish[] = {"\tMax-X", "\tMax-Y", "\tMax-Z", "\tMin-X", "\tMin-Y", "\tMin-Z"};
  for (int k = 0; k < 6; ++k) DrawPanelCell(p.workLabel[1 + k], PanelText(kJapanese[k], kEnglish[k]), PANEL_SUNKEN);
}
}  // namespace

void BeginMainPaint(HWND window) {
  // Deferred drawing is finished before the DC it may depend on is replaced.
  FlushDeferredRedraw();
  HDC dc = GetDC(window);
  gCanvas.paint.hdc = dc;
  GetClientRect(window, &gCanvas.clientRect);
  // The NC text cell reaches the window's right edge, so it follows the client size read just
  // above.
  gInfoPanel.ncText.right = gCanvas.clientRect.right;
  SetBkColor(dc, static_cast<COLORREF>(gColors[COLOR_BACKGROUND]));
  SetBkMode(dc, OPAQUE);
  SetPolyFillMode(dc, ALTERNATE);
  if (HFONT font = MainFont()) SelectObject(dc, font);
  if (gGdi.nullPen != nullptr) SelectObject(dc, gGdi.nullPen);
}

void EndMainPaint(HWND window) {
  // The flush must come while the DC is still held. Setting the handle to null afterwards tells
  // MainPaintScope that no paint is open.
  FlushDeferredRedraw();
  ReleaseDC(window, gCanvas.paint.hdc);
  gCanvas.paint.hdc = nullptr;
}

// Only the scope that finds no DC opens one and later closes it. An inner scope borrows the outer
// one's DC and leaves it open.
MainPaintScope::MainPaintScope(HWND window) : window_(window), own_(gCanvas.paint.hdc == nullptr) {
  if (own_) BeginMainPaint(window_);
}
MainPaintScope::~MainPaintScope() {
  if (own_) EndMainPaint(window_);
}
HDC MainPaintScope::dc() const { return gCanvas.paint.hdc; }

void DrawInfoPanel() {
  if (gBatchMode) return;
  FlushDeferredRedraw();
  InfoPanelLayout& p = gInfoPanel;
  if (HFONT font = MainFont()) SelectObject(PanelDc(), font);
  p.ncText.right = gCanvas.clientRect.right;
  p.background.bottom = gCanvas.clientRect.bottom;
  // The background covers the panel down to the window's bottom edge, so it has to be drawn before
  // the cells that lie on it.
  DrawPanelCell(p.background, "", PANEL_RAISED);
  DrawControllerName();
  DrawPanelCell(p.cpHeader, PanelText("\t制御点座標値", "\tControl Point"), PANEL_RAISED);
  for (int i = 0; i < 3; ++i) {
    DrawPanelCell(p.cpPlus[i], "\t+", PANEL_RAISED);
    DrawPanelCell(p.cpMinus[i], "\t-", PANEL_RAISED);
  }
  DrawControlPointAxisHeaders();
  // Passing 1 draws all three values, including axes the current block does not move.
  DrawControlPointCells(1);
  DrawPanelCell(p.dCode, PanelText("\t径補正値", "\tD-Code"), PANEL_RAISED);
  DrawPanelCell(p.hCode, PanelText("\t長補正値", "\tH-Code"), PANEL_RAISED);
  DrawPanelCell(p.workpiece, PanelText("\tﾜｰｸ座標", "\tWorkpiece"), PANEL_RAISED);
  DrawOffsetExchangeCells();
  DrawStopModeCells();
  DrawMeasuredAxisHeaders();
  DrawMeasuredLabels();
  DrawMeasuredAxisHeaders();
  DrawMeasuredPointCells();
  DrawMeasuredValueCells();
  DrawWorkLabels();
  DrawStockExtentCells();
  DrawNcLineCell();
}

void DrawStopModeCells() {
  if (gBatchMode) return;
  const PanelTextColor color;
  InfoPanelLayout& p = gInfoPanel;
  // The sunken cell marks the stop mode in force.
  auto style = [](int mode) { return gStopMode == mode ? PANEL_SUNKEN : PANEL_RAISED; };
  DrawPanelCell(p.m01, "\tM01", style(STOP_MODE_M01));
  DrawPanelCell(p.single, PanelText("\tｼﾝｸﾞﾙ", "\tSingle"), style(STOP_MODE_SINGLE_BLOCK));
  DrawPanelCell(p.define, PanelText("\t指定", "\tDefine"), style(STOP_MODE_DEFINED));
  DrawPanelCell(p.none, PanelText("\tﾉﾝｽﾄｯﾌﾟ", "\tNone"), style(STOP_MODE_NONSTOP));
  // An unpaused run shows idle cells and a paused one shows GO and ESC. While a release is awaited
  // neither branch runs, so both cells are left as they are.
  if (gRunPaused == 0) {
    DrawPanelCell(p.go, "\t ", PANEL_IDLE);
    DrawPanelCell(p.esc, "\t ", PANEL_IDLE);
  } else if (gWaitingForRelease == 0) {
    // In the off phase of the blink the raised cell is still drawn, only without its word.
    const bool shown = gInfoPanelState.blinkOn != 0;
    DrawPanelCell(p.go, shown ? "\tGO" : "\t", PANEL_RAISED);
    DrawPanelCell(p.esc, shown ? "\tESC" : "\t", PANEL_RAISED);
  }
}

void DrawControlPointAxisHeaders() {
  if (gBatchMode) return;
  const PanelTextColor color;
  for (int i = 0; i < 3; ++i) {
    std::string text = {'\t', AxisLetter(i)};
    // The suffix tells the frames apart: an X axis reads "X" in program coordinates and "Xm"
    // otherwise.
    if (gInfoPanelState.cpProgramCoords != 1) text += 'm';
    DrawPanelCell(gInfoPanel.cpAxis[i], text, PANEL_SUNKEN);
  }
}

void DrawControlPointCells(int force) {
  if (gBatchMode) return;
  const PanelTextColor color;
  for (int i = 0; i < 3; ++i) {
    // Unless forced, an axis whose block starts and ends at the same value is skipped, so a move
    // in X alone redraws one cell.
    if (force != 1 && gNcBlock.start[i] == gNcBlock.end[i]) continue;
    double value = gControlPoint[i];
    // Outside program coordinates the work origin is added: 10 with an origin of 100 shows 110.
    if (!gInfoPanelState.cpProgramCoords) value += gWorkOrigin[i];
    const PanelRect& cell = gInfoPanel.cpValue[i];
    // The deferred redraw gets the number and its format, so the text is built only when the cell
    // is drawn at once.
    if (DeferPanelValueCell(&cell, ToRect(cell), PanelValueFormat(), value, PANEL_SUNKEN)) continue;
    DrawPanelCell(cell, FormatPanelValue(value), PANEL_SUNKEN);
  }
}

void DrawMeasuredAxisHeaders() {
  if (gBatchMode) return;
  const PanelTextColor color;
  // The letter w needs both raw measuring and a non-zero work offset index; otherwise the headers
  // read m.
  const bool workFrame = gInfoPanelState.measuredRaw && gNcModal.workOffsetIndex != 0;
  for (int i = 0; i < 3; ++i) {
    const std::string text = {'\t', AxisLetter(i), workFrame ? 'w' : 'm'};
    DrawPanelCell(gInfoPanel.measLabel[2 + i], text, PANEL_SUNKEN);
  }
}

void ResetInfoPanelGlobals() { gInfoPanelState = InfoPanelState{}; }
