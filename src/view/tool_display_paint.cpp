// Painting of the tool display: the spindle tool's figure and data, the pot
// strip of the magazine and the window title.
#include <cstdio>

#include "definitions/definition_files.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/tool_selection.h"
#include "kernel/current_tool.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/drawing.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/canvas/status_text.h"
#include "platform/canvas/text.h"
#include "platform/window/window.h"
#include "view/gdi_resources.h"
#include "view/tool_display.h"
#include "view/tool_figure_draw.h"
#include "view/tool_param_labels.h"

namespace {

constexpr COLORREF kTextCyan = RGB(0, 255, 255);
constexpr COLORREF kMarkRed = RGB(255, 0, 0);
constexpr COLORREF kCellGrey = RGB(128, 128, 128);
constexpr int kLineStep = 15;

RECT ToRect(const ToolRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The size test must precede the index, since a valid pot number may still lie past the end of the
// table.
bool IsDefinedPot(int pot) {
  return IsToolPot(pot) && static_cast<size_t>(pot) < gToolTable.tools.size() && gToolTable.tools[pot].defined;
}

// A column of the data text: the first line stands where the rectangle is,
// every further one 15 pixels lower.
struct DataColumn {
  RECT line;
  // Number of lines drawn so far; zero means the rectangle has not been moved yet.
  int drawn = 0;
};

// DrawToolDimensionLine moves down before it draws, so the first line is drawn here without
// moving. A column starting at top 5 gets its lines at 5, 20, 35 and so on, and line stays on the
// last one drawn.
void DrawLabelled(HDC dc, DataColumn& column, int labelIndex, double value) {
  if (column.drawn++ == 0) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "=%6.2f", value);
    const std::string text = ToolDataLabel(labelIndex) + buffer;
    DrawStatusText(dc, &column.line, text.c_str(), 0);
    return;
  }
  DrawToolDimensionLine(dc, labelIndex, column.line, value);
}

// The same stepping as DrawLabelled, but with a name and step number in place of a table label, as
// in "D1= 40.00".
void DrawHolderLine(HDC dc, DataColumn& column, const char* name, int step, double value) {
  if (column.drawn++ > 0) {
    column.line.top += kLineStep;
    column.line.bottom += kLineStep;
  }
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%s%d=%6.2f", name, step, value);
  DrawStatusText(dc, &column.line, buffer, 0);
}

// The number of lines drawn here decides how much room DrawLengthLines finds: a ball end mill
// draws two and leaves the column at top 20.
void DrawToolLines(HDC dc, DataColumn& c, const ToolRecord& t) {
  if (t.type != TOOL_TAPER_BALL) DrawLabelled(dc, c, 0, t.diameter);
  switch (t.type) {
    case TOOL_BALL:
    case TOOL_FLAT:
    case TOOL_KEGAKI: DrawLabelled(dc, c, 6, t.fluteLength); break;
    case TOOL_BULL:
      DrawLabelled(dc, c, 1, t.cornerRadius);
      DrawLabelled(dc, c, 6, t.fluteLength);
      break;
    case TOOL_TAPER_BALL:
      DrawLabelled(dc, c, 8, t.cornerRadius);
      DrawLabelled(dc, c, 5, t.sideAngle);
      // A top diameter of zero counts as not given and takes no line.
      if (t.taperTopDiameter != 0) DrawLabelled(dc, c, 18, t.taperTopDiameter);
      DrawLabelled(dc, c, 6, t.fluteLength);
      break;
    case TOOL_VERTICAL:
      DrawLabelled(dc, c, 9, t.edgeWidth);
      DrawLabelled(dc, c, 6, t.fluteLength);
      break;
    case TOOL_OVAL:
      DrawLabelled(dc, c, 13, t.cornerHeight);
      DrawLabelled(dc, c, 14, t.cornerOffset);
      // The same comparison by which FormatToolTypeName chooses the compound oval, so the corner
      // radius appears only for that form.
      if (t.diameter * 0.5f < t.cornerOffset) DrawLabelled(dc, c, 1, t.cornerRadius);
      DrawLabelled(dc, c, 6, t.fluteLength);
      break;
    case TOOL_T_THROW:
      // The top diameter is shown only when it tells more than the diameter line already drawn.
      if (t.taperTopDiameter != 0 && t.taperTopDiameter != t.diameter) DrawLabelled(dc, c, 18, t.taperTopDiameter);
      DrawLabelled(dc, c, TOOL_LABEL_DISK_HEIGHT, t.throwValue2);
      DrawLabelled(dc, c, TOOL_LABEL_THROW_CORNER, t.cornerRadius);
      DrawLabelled(dc, c, TOOL_LABEL_UPPER_CORNER, t.throwValue);
      DrawLabelled(dc, c, TOOL_LABEL_NECK_DIAMETER, t.throwValue3);
      break;
    case TOOL_RADIUS:
      DrawLabelled(dc, c, 1, t.cornerRadius);
      DrawLabelled(dc, c, 17, t.cornerHeight);
      break;
    default:
      if (t.cornerRadius != 0) {
        DrawLabelled(dc, c, 1, t.cornerRadius);
        if (t.cornerRadius < 0 && t.cornerHeight > 0) DrawLabelled(dc, c, 3, t.cornerHeight);
      }
      if (t.bottomAngle > 0) DrawLabelled(dc, c, 4, t.bottomAngle);
      if (t.sideAngle > 0) {
        DrawLabelled(dc, c, 5, t.sideAngle);
        if (t.taperTopDiameter != 0) DrawLabelled(dc, c, 18, t.taperTopDiameter);
      }
      DrawLabelled(dc, c, 6, t.fluteLength);
      break;
  }
}

// Lines below the tool's own, as far as the column has room; every test
// compares the height the column had when they began.
void DrawLengthLines(HDC dc, DataColumn& c, const ToolLengthRecord& l) {
  // Kept fixed because each line drawn below moves c.line. The limits are set so that the lowest
  // line stands at top 110 at most: from 95 one more line fits, from 80 two, from 65 three.
  const int top = c.line.top;
  if (l.kind <= 0) return;
  if (l.kind == LENGTH_KIND_LENGTH) {
    if (top <= 95) DrawLabelled(dc, c, 7, l.projectionLength);
    return;
  }
  if (top <= 80) DrawLabelled(dc, c, 10, l.neckLength);
  if (top <= 65) DrawLabelled(dc, c, 11, l.taperLength);
  // From top 20 six lines follow, at 35 to 110. From 35 angleB is left out and five lines end at
  // 110 as well. With less room this kind goes on to the tests below.
  if (l.kind == LENGTH_KIND_LENGTH3 && top <= 35) {
    DrawLabelled(dc, c, 15, l.angleA);
    if (top <= 20) DrawLabelled(dc, c, 16, l.angleB);
    DrawLabelled(dc, c, 12, l.shankDiameter);
    DrawLabelled(dc, c, 7, l.projectionLength);
    return;
  }
  // Neck and taper lines are already drawn here. From 50 the shank and projection lines end at
  // 110; from 65 to 95 only the projection length still fits.
  if (top <= 50) {
    DrawLabelled(dc, c, 12, l.shankDiameter);
    DrawLabelled(dc, c, 7, l.projectionLength);
  } else if (top <= 95) {
    DrawLabelled(dc, c, 7, l.projectionLength);
  }
}

// Cuts text to the title buffer without splitting a UTF-8 character.
void CutToTitleBuffer(std::string& text) {
  // The limit includes the terminator, so at most 1023 bytes of text remain.
  if (text.size() < TOOL_TITLE_BUFFER) return;
  // Steps back while the first byte to be dropped is a continuation byte. If a three-byte
  // character starts at 1022, byte 1023 is a continuation, so n becomes 1022 and the whole
  // character goes.
  size_t n = TOOL_TITLE_BUFFER - 1;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  text.resize(n);
}

void FillWith(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Takes 15 pixels off the top and bottom of the cell and shifts the rest by down: a cell from 100
// to 160 with down 10 gives 125 to 155. Cyan is set again because the texts that follow rely on
// it.
void DrawMark(HDC dc, RECT r, const char* en, const char* ja, int down) {
  r.top += kLineStep + down;
  r.bottom += -kLineStep + down;
  SetTextColor(dc, kMarkRed);
  DrawText(dc, gLanguageEnglish ? en : ja, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SetTextColor(dc, kTextCyan);
}

// Pads to two digits, so pot 3 reads "03", in a box of 21 by 11 pixels at the lower right corner.
void DrawPotNumber(HDC dc, const RECT& cell, int pot) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", pot);
  RECT box{cell.right - 21, cell.bottom - 11, cell.right, cell.bottom};
  DrawText(dc, buffer, -1, &box, DT_RIGHT | DT_SINGLELINE);
}

// Callers check pot against the tools table before calling; the other four tables are indexed with
// the same number and must be as long.
void DrawPotRecords(HDC dc, const RECT& r, int pot) {
  DrawToolFigure(dc, r, pot, gToolTable.tools[pot], gToolTable.lengths[pot], gToolTable.arbors[pot],
                 gToolTable.shifts[pot], gToolTable.pens[pot]);
}

// Selects tools as it goes, so the selection afterwards is that of the last defined pot;
// PaintToolDisplay selects the current tool again.
void DrawStrip(HDC dc) {
  const std::array<ToolRect, 11>& slots = gToolDisplay.slotRects;
  if (gCurrentTool.temporary) {
    // A temporary tool belongs to no pot, so no pot is shown: every cell is grey and only the
    // select cell is marked.
    for (const ToolRect& s : slots) FillWith(dc, ToRect(s), kCellGrey);
    DrawMark(dc, ToRect(slots[TOOL_SELECT_SLOT]), "TMP", "TMP", 0);
    return;
  }
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (int k = 0; k < TOOL_STRIP_SLOTS; ++k) {
    const RECT cell = ToRect(slots[k]);
    const int pot = ToolStripPot(k);
    FillRect(dc, &cell, black);
    if (!IsDefinedPot(pot)) {
      // An undefined pot shows its number on black and is not selected.
      DrawPotNumber(dc, cell, pot);
    } else if (pot == gCurrentToolNo) {
      SelectTool(pot, 0, 0.0);
      // The pot in use shows no figure, only its number and mark on grey. This case comes first,
      // so a current tool standing in the select cell reads "Used" and not "Ready".
      FillWith(dc, cell, kCellGrey);
      DrawPotNumber(dc, cell, pot);
      DrawMark(dc, cell, "Used", "使用中", 0);
    } else {
      SelectTool(pot, 0, 0.0);
      DrawPotRecords(dc, cell, pot);
      if (k == TOOL_SELECT_SLOT) DrawMark(dc, cell, "Ready", "待機中", 10);
    }
  }
}

// The track joining the select cell to the left column above and below it.
void DrawConveyorMarks(HDC dc) {
  const ToolRect& select = gToolDisplay.slotRects[TOOL_SELECT_SLOT];
  const int cx = (select.left + select.right) / 2;
  const int left = gToolDisplay.slotRects[4].left;
  const int top = select.top, bottom = select.bottom;
  HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
  // Two radii give a track 8 pixels wide around cx. With left = 100 and cx = 40 they are 64 and
  // 56, and the arcs meet the select cell's edge at x = 36 and 44. The select cell's centre must
  // lie left of cell 4, or the radii turn negative.
  for (int r : {left - (cx - 4), left - (cx + 4)}) {
    Arc(dc, left - r, top - r, left + r, top + r, left, top - r, left - r, top);
    Arc(dc, left - r, bottom - r, left + r, bottom + r, left - r, bottom, left, bottom + r);
  }
  SelectObject(dc, old);
}

}  // namespace

std::string ToolDataLabel(int labelIndex) {
  const bool en = gLanguageEnglish != 0;
  // These four are answered before the range test because they are no entries of the label table.
  switch (labelIndex) {
    case TOOL_LABEL_DISK_HEIGHT: return en ? "DskH" : "円高";
    case TOOL_LABEL_THROW_CORNER: return en ? "C-r " : "角Ｒ";
    case TOOL_LABEL_UPPER_CORNER: return en ? "UprR" : "上Ｒ";
    case TOOL_LABEL_NECK_DIAMETER: return en ? "NckD" : "首径";
    default: break;
  }
  // Four blanks keep the values aligned when an index has no label.
  if (labelIndex < 0 || labelIndex >= TOOL_PARAM_LABEL_COUNT) return "    ";
  // Only the Japanese text is replaced; any other entry in the table is used as it stands.
  if (labelIndex == 17 && en && gToolParamLabels[17] == "内高") return "In-H";
  return gToolParamLabels[static_cast<size_t>(labelIndex)];
}

// Changes the caller's rectangle, so repeated calls with the same one write a column downwards.
void DrawToolDimensionLine(HDC dc, int labelIndex, RECT& line, double value) {
  line.top += kLineStep;
  line.bottom += kLineStep;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "=%6.2f", value);
  const std::string text = ToolDataLabel(labelIndex) + buffer;
  DrawStatusText(dc, &line, text.c_str(), 0);
}

void DrawToolDataText(HDC dc, RECT f, int, const ToolRecord& tool, const ToolLengthRecord& length,
                      const ArborRecord& arbor) {
  if (gBatchMode) return;
  const bool en = gLanguageEnglish != 0;
  RECT area{f.right + 4, f.top - 1, f.right + 156, f.bottom + 2};
  DrawStatusText(dc, &area, "", SBT_NOBORDERS);
  DataColumn column{RECT{f.right + 5, 5, f.right + 85, 20}};
  if (tool.defined) DrawToolLines(dc, column, tool);
  std::string title;
  FormatToolTypeName(tool, title);
  // Must follow the tool's own lines, since the room left is read from where they ended. For an
  // undefined tool the length lines start at the top.
  DrawLengthLines(dc, column, length);
  if (!arbor.defined) {
    title += en ? "(None Arbor)" : "(保持具定義無し)";
  } else {
    DataColumn holder{RECT{f.right + 85, 5, f.right + 155, 20}};
    for (int step = 0; step < 4; ++step) {
      // Step 1 is shown even at zero; later ones need a diameter. With diameters 40, 0, 30, 0 the
      // column shows D1, H1, D3 and H3.
      if (step > 0 && !(arbor.diameters[step] > 0)) continue;
      DrawHolderLine(dc, holder, "D", step + 1, arbor.diameters[step]);
      DrawHolderLine(dc, holder, "H", step + 1, arbor.heights[step]);
    }
    title += en ? "(Arbor Exists)" : "(保持具定義有り)";
  }
  if (!gCurrentTool.temporary) title += " in " + gDefinitionFiles[DEF_FILE_TTL].path;
  char pitch[64];
  std::snprintf(pitch, sizeof pitch, en ? " Move Pitch=%2.2f" : " 移動ピッチ=%2.2f", gDefineSettings.movingPitch);
  title += pitch;
  if (IsNcComPluginLoaded()) title += " *";
  // Cut only after everything is appended, so an overlong title loses its end.
  CutToTitleBuffer(title);
  if (gToolDialogWindow) SetWindowText(gToolDialogWindow, title);
}

// The select calls inside change the program's tool selection, so the order matters: figure and
// data first, then the strip, then the current tool again.
void PaintToolDisplay(int what) {
  if (gBatchMode || gToolDialogWindow == nullptr) return;
  HDC dc = GetDC(gToolDialogWindow);
  if (dc == nullptr) return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextCyan);
  HFONT font = MainFont();
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  // Only the range is checked: an undefined pot within it is still painted, and its title says
  // that there is no tool.
  const bool potOk = IsToolPot(gCurrentToolNo) && static_cast<size_t>(gCurrentToolNo) < gToolTable.tools.size();
  if (what == TOOL_REPAINT_FIGURE_DATA_STRIP || what == TOOL_PAINT_WITH_ARROWS) {
    const RECT figure = ToRect(gToolDisplay.figureRect);
    FillRect(dc, &figure, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectTool(gCurrentToolNo, 0, 0.0);
    if (potOk) {
      DrawPotRecords(dc, figure, gCurrentToolNo);
      DrawToolDataText(dc, figure, gCurrentToolNo, gToolTable.tools[gCurrentToolNo],
                       gToolTable.lengths[gCurrentToolNo], gToolTable.arbors[gCurrentToolNo]);
    }
  }
  if (!gToolTable.tools.empty()) DrawStrip(dc);
  // The strip has selected other pots, so the current tool is selected anew, finally with the
  // grid's pitch where the drawing calls passed 0.
  SelectTool(gCurrentToolNo, 1, 0.0);
  SelectTool(gCurrentToolNo, 0, gStockGrid.pitch);
  DrawConveyorMarks(dc);
  // The old font goes back before the device context is released.
  if (oldFont) SelectObject(dc, oldFont);
  ReleaseDC(gToolDialogWindow, dc);
}
