// Device contexts: a surface (a window's image or a bitmap) with the pen, brush,
// font, clip rectangle, colours and modes that the drawing calls use.
#pragma once
#include "platform/canvas/gdi_objects.h"

struct DeviceContext {
  Image* surface = nullptr;    // null: a memory DC without a bitmap draws nothing
  HWND window = nullptr;       // window DCs: the window whose surface it is
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;    // memory DCs: the selected bitmap
  RECT systemClip{0, 0, 0, 0}; // set by BeginPaint: the update rectangle
  bool hasSystemClip = false;
  RECT clip{0, 0, 0, 0};       // the selected clip region
  bool hasClip = false;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  COLORREF textColor = 0;
  int polyFillMode = ALTERNATE;
  POINT current{0, 0};         // current position of MoveToEx / LineTo
  int styleStep = 0;           // position in the styled pen's pattern
  int logPixels = 96;          // printer DCs report their own resolution
  bool printer = false;
};

HDC CreateCompatibleDC(HDC like);   // like may be null
BOOL DeleteDC(HDC dc);
// A DC that draws on the given image (window surfaces, printer pages); freed with DeleteDC.
HDC CreateDcOnImage(Image* surface);
bool IsDeviceContext(HDC dc);

// Selects a pen, brush, font or bitmap and returns the one it replaces. A region is
// copied as the clip rectangle instead (see SelectClipRgn) and the result is SIMPLEREGION.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, int kind);
// Copies the region's rectangle as the clip rectangle; null removes the clip.
int SelectClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
// The colour before; CLR_INVALID when dc is no device context.
COLORREF SetTextColor(HDC dc, COLORREF color);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int GetDeviceCaps(HDC dc, int index);

// The rectangle drawing may touch: surface bounds, update rectangle and clip.
RECT EffectiveClip(HDC dc);
