// The measured-data, stock-extent and NC-line cells of the information panel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "definitions/controller_table.h"
#include "definitions/info_panel_layout.h"
#include "definitions/nc_file_path.h"
#include "definitions/plugin_tables.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_state.h"
#include "nc/reader_path.h"
#include "platform/canvas/status_text.h"
#include "platform/canvas/text.h"
#include "view/info_panel.h"
#include "view/info_panel_draw.h"
#include "view/measure_result.h"
#include "view/recorded_points.h"
#include "view/view_drag_state.h"

namespace {
constexpr double kFlatRadius = 10000.0;  // radii this large read as a plane or a line

// The magnitude is compared, so a radius of the other sign gets the mark too: -12000 and 10000
// show the mark, 9999.9 shows as a number.
void DrawValueOrMark(const PanelRect& r, double value, const char* mark) {
  DrawPanelCell(r, std::fabs(value) >= kFlatRadius ? std::string(mark) : FormatPanelValue(value), PANEL_SUNKEN);
}

// The length is bounded by the line capacity, so a buffer without a terminator is not read past
// its end. The loop takes every trailing CR and LF: "G0X1\r\n" becomes "G0X1".
std::string WithoutLineEnd(const char* text) {
  std::string s(text, strnlen(text, NC_LINE_CAPACITY));
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// The NC text cell shows at most this much of a line.
std::string Shown(std::string s) {
  if (s.size() > static_cast<size_t>(INFO_PANEL_LINE_TEXT_MAX)) s.resize(INFO_PANEL_LINE_TEXT_MAX);
  return s;
}

// The arguments go on as C varargs, so each type must match its format letter; that is why callers
// cast counts and line numbers to long for %ld. Text beyond 511 characters is cut.
template <typename... Args>
std::string Printf(const char* format, Args... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Both edges move together, so the two cells neither overlap nor leave a gap. The split stays in
// gInfoPanel: a cell mode that does not call this draws with the last one set.
void SetNcSplit(int x) {
  gInfoPanel.ncLabel.right = x;
  gInfoPanel.ncText.left = x;
}

// With PRE READ the cell shows the buffered line the run simulates next; -1 otherwise.
int ShownLookAheadLine() {
  const NcLookAhead& a = gNcLookAhead;
  if (!gController.preRead || a.lineCount <= 0) return -1;
  // The index is held within both the filled lines and the buffer's capacity, since callers use it
  // on lineNumbers and lineTexts unchecked. With 5 lines and a shownIndex of 7 it gives 4.
  return std::clamp(a.shownIndex, 0, std::min(a.lineCount, NC_LOOK_AHEAD_LINES) - 1);
}

std::string PluginBlockText() {
  const NcBlock& b = gNcBlock;
  const double x = b.words[0], y = b.words[1], z = b.words[2];
  switch (b.motion) {
    case 0: return Printf("RAPID:%9.3f,%9.3f,%9.3f", x, y, z);
    case 1: return Printf("LINE:%9.3f,%9.3f,%9.3f , FEED=%9.3f", x, y, z, b.feed);
    case 2: return Printf("ARC(CW):%9.3f,%9.3f,%9.3f , FEED=%9.3f", x, y, z, b.feed);
    case 3: return Printf("ARC(CCW):%9.3f,%9.3f,%9.3f , FEED=%9.3f", x, y, z, b.feed);
    default: return Printf("OTHER:%9.3f,%9.3f,%9.3f , FEED=%9.3f", x, y, z, b.feed);
  }
}

// Reads the end point that was looked up for a picked line, not the current block as
// PluginBlockText does; the record's feed is not shown.
std::string PluginLookupText() {
  const NcPluginPathRecord& r = gNcPluginPath;
  const double x = r.lookupEnd[0], y = r.lookupEnd[1], z = r.lookupEnd[2];
  switch (r.lookupMotion) {
    case 0: return Printf("RAPID    %9.3f,%9.3f,%9.3f", x, y, z);
    case 1: return Printf("LINE     %9.3f,%9.3f,%9.3f", x, y, z);
    case 2: return Printf("ARC(CW)  %9.3f,%9.3f,%9.3f", x, y, z);
    case 3: return Printf("ARC(CCW) %9.3f,%9.3f,%9.3f", x, y, z);
    default: return Printf("OTHER    %9.3f,%9.3f,%9.3f", x, y, z);
  }
}

// Sets the split first, because both cells are drawn from the rectangles it changes. At level 0
// the label shows the line number, inside a sub-program its name.
void DrawNcLine() {
  InfoPanelLayout& p = gInfoPanel;
  NcReaderState& r = gNcReader;
  // Keeps level - 1 from running past the last name, whatever the reader reports.
  const int level = std::clamp(r.level, 0, NC_MAX_LEVEL);
  const int buffered = ShownLookAheadLine();
  if (level > 0) {
    const char* name = r.levelName[level - 1];
    const std::string shownName(name, strnlen(name, NC_SUBPROGRAM_NAME_CAPACITY));
    // The label grows with the name but never shrinks below the normal split: a name 60 wide asks
    // for 210 and gets 220, one 100 wide gets 250.
    SetNcSplit(std::max(TextWidth(PanelDc(), shownName) + 150, NC_LABEL_SPLIT));
    DrawPanelCell(p.ncLabel, "\t\t" + shownName, PANEL_SUNKEN);
  } else {
    SetNcSplit(NC_LABEL_SPLIT);
    const long number = buffered >= 0 ? gNcLookAhead.lineNumbers[buffered] : r.shownLineNo;
    DrawPanelCell(p.ncLabel, Printf("\t\t%ld:", number), PANEL_SUNKEN);
  }
  // A reader plug-in's block goes before any line text. In a sub-program the label is taken by the
  // name, so the line number moves into the text, padded to eight places; the look-ahead buffer is
  // used at level 0 only.
  std::string text;
  if (ActiveReaderPlugin() != nullptr)
    text = PluginBlockText();
  else if (level == 0)
    text = buffered >= 0 ? WithoutLineEnd(gNcLookAhead.lineTexts[buffered]) : gInfoPanelState.shownLineText;
  else
    text = Printf("%8ld:", static_cast<long>(r.shownLineNo)) + gInfoPanelState.shownLineText;
  DrawPanelCell(p.ncText, Shown(text), PANEL_SUNKEN);
  // A line shown by the run replaces an earlier pick, so the picked number must not survive it.
  gInfoPanelState.pickedLineNo = 0;
}

// The empty cells lay down border and background first; number and line are then written over them
// with DrawText in the pick's colour. That colour lasts until the PanelTextColor of DrawNcLineCell
// ends.
void DrawPickedLine() {
  InfoPanelLayout& p = gInfoPanel;
  HDC dc = PanelDc();
  DrawPanelCell(p.ncLabel, "", PANEL_SUNKEN);
  DrawPanelCell(p.ncText, "", PANEL_SUNKEN);
  SetBkMode(dc, TRANSPARENT);
  const long picked = gInfoPanelState.pickedLineNo;
  // A negative number marks a block the interpreter flagged when it was cut.
  SetTextColor(dc, picked > 0 ? RGB(255, 0, 0) : RGB(255, 255, 0));
  // The sign only carries the flag and is not shown: -37 prints as "37: " in yellow, 37 as the
  // same text in red.
  const std::string number = Printf("%ld: ", picked > 0 ? picked : -picked);
  RECT label = ToRect(p.ncLabel);
  DrawText(dc, number.c_str(), -1, &label, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  if (ActiveReaderPlugin() != nullptr) {
    DrawPanelCell(p.ncText, PluginLookupText(), PANEL_SUNKEN);
  } else {
    const std::string line = Shown(gInfoPanelState.shownLineText);
    RECT text = ToRect(p.ncText);
    DrawText(dc, line.c_str(), -1, &text, DT_VCENTER | DT_SINGLELINE);
  }
}
}  // namespace

void DrawMeasuredPointCells() {
  if (gBatchMode) return;
  // Not used by name, but it must live to the end of the function: its destructor gives the old
  // text colour back.
  const PanelTextColor color;
  InfoPanelLayout& p = gInfoPanel;
  const RecordedPointList& list = gRecordedPoints;
  DrawPanelCell(p.measValue[1], Printf("\t\t%5ld", static_cast<long>(list.count)), PANEL_SUNKEN);
  // In the NC search mode lastPoint is shown even while the list is empty; otherwise an empty list
  // gives dashes.
  if (list.count > 0 || gMouseMode == MOUSE_MODE_NC_SEARCH) {
    for (int i = 0; i < 3; ++i) {
      double value = list.lastPoint[i];
      // Adding the work origin turns a stored program coordinate into a machine one: 10 with an
      // origin of 50 shows 60.
      if (!gInfoPanelState.measuredRaw) value += gWorkOrigin[i];
      DrawPanelCell(p.measValue[2 + i], FormatPanelValue(value), PANEL_SUNKEN);
    }
  } else {
    for (int i = 0; i < 3; ++i) DrawPanelCell(p.measValue[2 + i], "\t-", PANEL_SUNKEN);
  }
}

void DrawMeasuredValueCells() {
  if (gBatchMode) return;
  const PanelTextColor color;
  InfoPanelLayout& p = gInfoPanel;
  if (gRecordedPoints.count <= 0) {
    // These seven rows are the ones filled below: 5 to 7 the deltas, 8 the distance, 9 and 10 the
    // radii along X and Y, 11 the three-point radius.
    for (int k = 5; k <= 11; ++k) DrawPanelCell(p.measValue[k], "\t-", PANEL_SUNKEN);
    return;
  }
  const MeasureResult& m = gMeasure;
  for (int i = 0; i < 3; ++i) DrawPanelCell(p.measValue[5 + i], FormatPanelValue(m.delta[i]), PANEL_SUNKEN);
  DrawPanelCell(p.measValue[8], FormatPanelValue(m.distance), PANEL_SUNKEN);
  DrawValueOrMark(p.measValue[9], m.radiusX, "\t*PLANE*");
  DrawValueOrMark(p.measValue[10], m.radiusY, "\t*PLANE*");
  // Zero means that fewer than three points exist, so it has to be caught before it would print as
  // a radius.
  if (m.threePointRadius == 0.0)
    DrawPanelCell(p.measValue[11], "\t-", PANEL_SUNKEN);
  else
    DrawValueOrMark(p.measValue[11], m.threePointRadius, "\t*LINE*");
}

// Uses rows 7 and 8, which DrawMeasuredValueCells fills with the Z delta and the distance; the
// later call of the two is what stays visible.
void DrawDeviationCells(int mode, float difference, float distance) {
  if (gBatchMode) return;
  const PanelTextColor color;
  InfoPanelLayout& p = gInfoPanel;
  switch (mode) {
    case 0: {
      // Values that would round to zero at five decimals become a plain 0.0, so -0.000003 does not
      // appear as "-0.00000".
      auto shown = [](float v) { return FormatPanelNumber("\t\t%10.5f", std::fabs(v) < 0.000005f ? 0.0 : v); };
      DrawPanelCell(p.measValue[7], shown(difference), PANEL_SUNKEN);
      DrawPanelCell(p.measValue[8], shown(distance), PANEL_SUNKEN);
      break;
    }
    case 1:
      DrawPanelCell(p.measValue[7], "\t-", PANEL_SUNKEN);
      DrawPanelCell(p.measValue[8], "\t-", PANEL_SUNKEN);
      break;
    case 2:
      DrawPanelCell(p.measValue[7], "\tnone", PANEL_SUNKEN);
      DrawPanelCell(p.measValue[8], "\tnone", PANEL_SUNKEN);
      break;
    default: break;
  }
}

void DrawStockExtentCells() {
  if (gBatchMode) return;
  const PanelTextColor color;
  InfoPanelLayout& p = gInfoPanel;
  const StockGrid& g = gStockGrid;
  const double maxima[3] = {g.maxX, g.maxY, g.topZ};
  const double minima[3] = {g.originX, g.originY, g.bottomZ};
  // Rows 1 to 3 take the maxima and rows 4 to 6 the minima, in the order X, Y, Z.
  for (int i = 0; i < 3; ++i) {
    if (g.state != STOCK_STATE_NONE) {
      DrawPanelCell(p.workValue[1 + i], FormatPanelValue(maxima[i]), PANEL_SUNKEN);
      DrawPanelCell(p.workValue[4 + i], FormatPanelValue(minima[i]), PANEL_SUNKEN);
    } else {
      DrawPanelCell(p.workValue[1 + i], "\tundefined", PANEL_SUNKEN);
      DrawPanelCell(p.workValue[4 + i], "\tundefined", PANEL_SUNKEN);
    }
  }
}

// Besides drawing, some modes change state: the file and dash modes forget the picked line, and so
// does DrawNcLine. The not-cut and blank modes leave it alone.
void DrawNcLineCell() {
  if (gBatchMode) return;
  const PanelTextColor color;
  InfoPanelLayout& p = gInfoPanel;
  switch (gInfoPanelState.ncCellMode) {
    case NC_CELL_NONE:
      DrawPanelCell(p.ncLabel, PanelText("\tNCﾃﾞｰﾀ\t", "\tNcdata\t"), PANEL_SUNKEN);
      DrawPanelCell(p.ncText, PanelText("- 未選択 -", "- Not Selected -"), PANEL_SUNKEN);
      break;
    case NC_CELL_FILE:
      // A sub-program name may have widened the label before, so the split goes back to normal.
      SetNcSplit(NC_LABEL_SPLIT);
      DrawPanelCell(p.ncLabel, PanelText("\tNCﾃﾞｰﾀ\t", "\tNcdata\t"), PANEL_SUNKEN);
      DrawPanelCell(p.ncText, gNcFilePath, PANEL_SUNKEN);
      gNcReader.shownLineNo = 1;
      gInfoPanelState.pickedLineNo = 0;
      break;
    case NC_CELL_LINE: DrawNcLine(); break;
    case NC_CELL_NOT_CUT:
      DrawPanelCell(p.ncLabel, "", PANEL_SUNKEN);
      DrawPanelCell(p.ncText, PanelText("そこは選択中のNCデータで切削されていません", "Not Cut"), PANEL_SUNKEN);
      break;
    case NC_CELL_DASH:
      DrawPanelCell(p.ncLabel, "", PANEL_SUNKEN);
      DrawPanelCell(p.ncText, "-", PANEL_SUNKEN);
      gInfoPanelState.pickedLineNo = 0;
      break;
    case NC_CELL_BLANK:
      DrawPanelCell(p.ncLabel, "", PANEL_SUNKEN);
      DrawPanelCell(p.ncText, "", PANEL_SUNKEN);
      break;
    case NC_CELL_PICKED_LINE: DrawPickedLine(); break;
    default: break;
  }
}
