// The drawing objects every painter of the view uses: the cursors of the mouse
// modes, the fixed and colour pens, the reader plug-ins' path pens, the
// background brush, the panel font and the shade brushes of the stock surface.
#pragma once
#include <array>

#include "platform/canvas/gdi_objects.h"
#include "platform/window/cursor.h"
#include "view/stock_render.h"

constexpr int GDI_CURSOR_COUNT = 24;
// Resource ids of gGdi.cursors, in order (IDC_ARROW and IDC_WAIT are the system's).
extern const std::array<int, GDI_CURSOR_COUNT> kGdiCursorResources;
// Index into gGdi.cursors of a cursor resource id, -1 when it is not one of them.
int GdiCursorIndex(int resourceId);

constexpr int PATH_PEN_TOP = 0;
constexpr int PATH_PEN_CONTROL = 1;
constexpr int PATH_PEN_CUT = 2;
constexpr int PATH_STYLE_SOLID = 0;
constexpr int PATH_STYLE_DOT = 1;
constexpr int PATH_STYLE_DASHDOT = 2;
constexpr int READER_PEN_PLUGINS = 3;
constexpr int READER_PEN_COLOURS = 10;

struct GdiResources {
  std::array<HCURSOR, GDI_CURSOR_COUNT> cursors{};
  HPEN nullPen = nullptr;
  HPEN redPen = nullptr;
  HPEN redDotPen = nullptr;
  HPEN redDotWidePen = nullptr;
  HPEN greenPen = nullptr;
  HPEN greyPen = nullptr;
  HPEN workPen = nullptr;
  HPEN toolTopPen = nullptr;
  HPEN toolSidePen = nullptr;
  HPEN arborPen = nullptr;
  HPEN attachmentPen = nullptr;
  HPEN pathPens[3][3] = {};  // [PATH_PEN_*][PATH_STYLE_*]
  HPEN constructionPen = nullptr;
  HPEN plusPen = nullptr;
  HPEN minusPen = nullptr;
  HPEN readerPathPens[READER_PEN_PLUGINS][READER_PEN_COLOURS][3] = {};  // [plug-in][colour][style]
  HBRUSH backgroundBrush = nullptr;
  HFONT font = nullptr;  // made with the main window (or by MainFont), deleted here
};

extern GdiResources gGdi;
extern std::array<HBRUSH, SHADE_BRUSH_COUNT> gShadeBrushes;

// Everything of gGdi but the font, and every shade band. Called once at start-up,
// after the settings, definitions and sounds are read.
void CreateGdiResources(HINSTANCE instance);
// Everything CreateGdiResources made, the font and the back buffer's objects.
// Cursors stay (they are never destroyed).
void DeleteGdiResources();
// COLOR_TOOL_TOP_SHOWN by the TOOL-TOP COLOR MODE and the current tool's pen.
int ToolTopColorInUse();

// The main font, for selecting into a DC. In batch mode the main window leaves
// it to be made here where it is first wanted (DeferMainFont): measuring a face
// loads the system's font configuration, and a batch run may draw no text.
HFONT MainFont();
// make() is called once, by the first MainFont while gGdi.font is null.
void DeferMainFont(HFONT (*make)());

void SetCursorHandle(HCURSOR cursor);
// The spin cursors while the view or the light keeps spinning, else the arrow.
void SetModeCursor();

void ResetGdiResourceGlobals();
