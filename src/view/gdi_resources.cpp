/*
 * Creates, holds and deletes the drawing objects in gGdi and gShadeBrushes. CreateGdiResources
 * makes pens and brushes from gColors and the settings, so those must be filled beforehand;
 * DeleteGdiResources clears each handle it deletes. The main font is separate: DeferMainFont
 * registers a maker and MainFont runs it at the first request. Cursors are found by resource id
 * through GdiCursorIndex.
 */
#include "view/gdi_resources.h"

#include "definitions/color_table.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "kernel/current_tool.h"
#include "view/color_edit.h"
#include "view/paint_cycle.h"
#include "view/view_drag_state.h"

GdiResources gGdi;
std::array<HBRUSH, SHADE_BRUSH_COUNT> gShadeBrushes{};

// A position here is also the index in gGdi.cursors. The arrow has to stay first, because
// SetModeCursor takes entry 0 for it.
const std::array<int, GDI_CURSOR_COUNT> kGdiCursorResources = {
    IDC_ARROW, 238, 258, IDC_WAIT, 240, 239, 249, 248, 241, 242, 246, 265,
    266,       255, 244, 247,      257, 243, 245, 250, 251, 252, 253, 254,
};

// The result can be -1, so an id must be in the table before the result is used as a subscript, as
// 238 and 258 are in SetModeCursor.
int GdiCursorIndex(int resourceId) {
  for (int i = 0; i < GDI_CURSOR_COUNT; ++i)
    if (kGdiCursorResources[i] == resourceId) return i;
  return -1;
}

namespace {
HPEN ColorPen(int style, int color) { return CreatePen(style, 1, static_cast<COLORREF>(color)); }

void MakePathPens(HPEN pens[3], COLORREF color) {
  pens[PATH_STYLE_SOLID] = CreatePen(PS_SOLID, 1, color);
  pens[PATH_STYLE_DOT] = CreatePen(PS_DOT, 1, color);
  pens[PATH_STYLE_DASHDOT] = CreatePen(PS_DASHDOT, 1, color);
}

// Nulling through the reference lets DeleteGdiResources run again, as ResetGdiResourceGlobals may
// cause, without deleting a handle twice.
void DeleteAndClear(HGDIOBJ& object) {
  DeleteObject(object);
  object = nullptr;
}

// CreateGdiResources builds just the bands listed here, so a new band has to be added or its
// brushes stay null at start-up.
const int kBandsInOrder[] = {SHADE_BAND_WORK,       SHADE_BAND_DISCOLOR,   SHADE_BAND_PEN1,       SHADE_BAND_PEN1 + 50,
                             SHADE_BAND_PEN1 + 100, SHADE_BAND_PEN1 + 150, SHADE_BAND_PEN1 + 200, SHADE_BAND_PEN1 + 250,
                             SHADE_BAND_PEN1 + 300, SHADE_BAND_PENKI,      SHADE_BAND_ALARM};
}  // namespace

// Mode 1 uses the fixed tool-top colour. Otherwise pen 3 gives COLOR_PEN1 + 2, and a pen outside 1
// to 7 falls back to the work colour.
int ToolTopColorInUse() {
  if (gDefineSettings.toolTopColorMode == 1) return gColors[COLOR_TOOL_TOP];
  int pen = gCurrentTool.pen;
  return pen >= 1 && pen <= 7 ? gColors[COLOR_PEN1 + pen - 1] : gColors[COLOR_WORK];
}

void CreateGdiResources(HINSTANCE instance) {
  for (int i = 0; i < GDI_CURSOR_COUNT; ++i) gGdi.cursors[i] = LoadCursor(instance, kGdiCursorResources[i]);
  gGdi.nullPen = CreatePen(PS_NULL, 1, 0);
  gGdi.redPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  gGdi.redDotPen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
  gGdi.redDotWidePen = CreatePen(PS_DOT, 2, RGB(255, 0, 0));
  gGdi.greenPen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  gGdi.greyPen = CreatePen(PS_SOLID, 1, RGB(191, 191, 191));
  gGdi.workPen = ColorPen(PS_SOLID, gColors[COLOR_WORK]);
  // Stored before the pen is made, since the next line reads it back; ApplyEditedColors also
  // relies on it when the tool top follows the pen.
  gColors[COLOR_TOOL_TOP_SHOWN] = ToolTopColorInUse();
  gGdi.toolTopPen = ColorPen(PS_SOLID, gColors[COLOR_TOOL_TOP_SHOWN]);
  gGdi.toolSidePen = ColorPen(PS_SOLID, gColors[COLOR_TOOL_SIDE]);
  gGdi.arborPen = ColorPen(PS_SOLID, gColors[COLOR_ARBOR]);
  gGdi.attachmentPen = ColorPen(PS_SOLID, gColors[COLOR_ATTACHMENT]);
  MakePathPens(gGdi.pathPens[PATH_PEN_TOP], static_cast<COLORREF>(gColors[COLOR_TOP_PATH]));
  MakePathPens(gGdi.pathPens[PATH_PEN_CONTROL], static_cast<COLORREF>(gColors[COLOR_CONTROL_PATH]));
  MakePathPens(gGdi.pathPens[PATH_PEN_CUT], static_cast<COLORREF>(gColors[COLOR_CUT_PATH]));
  gGdi.constructionPen = ColorPen(PS_SOLID, gColors[COLOR_CONSTRUCTION]);
  gGdi.plusPen = ColorPen(PS_SOLID, gColors[COLOR_PLUS]);
  gGdi.minusPen = ColorPen(PS_SOLID, gColors[COLOR_MINUS]);
  for (int p = 0; p < gReaderPluginCount && p < READER_PEN_PLUGINS; ++p) {
    const ReaderPlugin& plugin = gReaderPlugins[p];
    // Colours beyond the array are dropped: a plug-in with 12 gets pens for the first 10. Unused
    // entries stay null.
    int colours = plugin.pathColorCount < READER_PEN_COLOURS ? plugin.pathColorCount : READER_PEN_COLOURS;
    for (int c = 0; c < colours; ++c) MakePathPens(gGdi.readerPathPens[p][c], plugin.pathColors[c]);
  }
  gGdi.backgroundBrush = CreateSolidBrush(static_cast<COLORREF>(gColors[COLOR_BACKGROUND]));
  for (int band : kBandsInOrder) BuildShadeBrushes(band, ShadeBandColor(band));
}

void DeleteGdiResources() {
  DeleteBackBuffer();
  DeleteAndClear(gGdi.backgroundBrush);
  for (HBRUSH& brush : gShadeBrushes) DeleteAndClear(brush);
  for (auto& plugin : gGdi.readerPathPens)
    for (auto& colour : plugin)
      for (int s = PATH_STYLE_DASHDOT; s >= PATH_STYLE_SOLID; --s) DeleteAndClear(colour[s]);
  // This list is kept by hand: a single pen added to GdiResources must be added here too, or it is
  // never deleted.
  HPEN* pens[] = {&gGdi.nullPen,     &gGdi.redPen,        &gGdi.redDotPen,       &gGdi.redDotWidePen,
                  &gGdi.greenPen,    &gGdi.greyPen,       &gGdi.workPen,         &gGdi.toolTopPen,
                  &gGdi.toolSidePen, &gGdi.arborPen,      &gGdi.attachmentPen,   &gGdi.constructionPen,
                  &gGdi.plusPen,     &gGdi.minusPen};
  for (HPEN* pen : pens) DeleteAndClear(*pen);
  for (auto& path : gGdi.pathPens)
    for (HPEN& pen : path) DeleteAndClear(pen);
  DeleteAndClear(gGdi.font);
}

namespace {
HFONT (*gMainFontMaker)() = nullptr;
}  // namespace

HFONT MainFont() {
  if (gGdi.font == nullptr && gMainFontMaker != nullptr) {
    // The maker is cleared before it is called, so it runs once even if it returns null or asks
    // for MainFont itself. Callers must therefore accept a null font.
    HFONT (*make)() = gMainFontMaker;
    gMainFontMaker = nullptr;
    gGdi.font = make();
  }
  return gGdi.font;
}

void DeferMainFont(HFONT (*make)()) { gMainFontMaker = make; }

void SetCursorHandle(HCURSOR cursor) { SetCursor(cursor); }

void SetModeCursor() {
  if (gViewDrag.spinning)
    SetCursorHandle(gGdi.cursors[GdiCursorIndex(gMouseMode == MOUSE_MODE_ROTATE ? 238 : 258)]);
  else
    SetCursorHandle(gGdi.cursors[0]);
}

void ResetGdiResourceGlobals() {
  // Deletion comes first, because resetting gGdi would lose the handles. The reset then also
  // clears the cursor handles, which the deletion leaves alone.
  DeleteGdiResources();
  gGdi = GdiResources{};
  gMainFontMaker = nullptr;
  gShadeBrushes.fill(nullptr);
}
