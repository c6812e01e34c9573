// Drawing objects: pens, solid brushes, fonts, bitmaps and rectangular regions.
// Handles are checked against the set of live objects, so a stale or doubled
// DeleteObject is refused instead of corrupting memory.
#pragma once
#include <string>

#include "platform/canvas/gdi_types.h"
#include "platform/canvas/image.h"

struct GdiObject {
  int kind = 0;             // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION
  int penStyle = PS_SOLID;  // pens
  int penWidth = 1;         // pens
  COLORREF color = 0;       // pens and brushes
  int fontHeight = 0;       // fonts: as given to CreateFont (negative: character height)
  int fontWeight = 0;
  Image image;              // bitmaps
  RECT rect{0, 0, 0, 0};    // regions
  int selectedCount = 0;    // device contexts that hold it
  bool deletePending = false;  // deleted while selected: freed when the last DC lets go
  bool stock = false;       // stock objects are never deleted
};

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// height > 0: cell height in pixels; height < 0: character height; 0: 13 pixels.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, UINT italic,
                 UINT underline, UINT strikeOut, UINT charSet, UINT outPrecision, UINT clipPrecision,
                 UINT quality, UINT pitchAndFamily, const char* faceName);
HBITMAP CreateBitmap(int width, int height);  // black
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
int SetRectRgn(HRGN region, int left, int top, int right, int bottom);

// 1 when the object was deleted (one still selected is freed when its last device
// context lets go of it); 0 for null, unknown or stock objects.
BOOL DeleteObject(HGDIOBJ object);
bool IsGdiObject(HGDIOBJ object);
int LiveGdiObjectCount();  // objects created and not yet deleted (stock objects excluded)

constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DEFAULT_GUI_FONT = 17;
HGDIOBJ GetStockObject(int which);
// Stock null brush: filling with it draws nothing.
bool IsNullBrush(HBRUSH brush);

// The pixels of a bitmap, for code that reads or writes them directly.
Image* BitmapImage(HBITMAP bitmap);
