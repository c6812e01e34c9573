/*
 * Creates and frees the drawing objects and keeps count of those still in use. Created objects are
 * owned by a map keyed by their address, while stock objects live in a separate list for the whole
 * run and are refused by DeleteObject. Deleting an object that a device context holds only marks
 * it; the record goes when ReleaseSelectedObject brings its count to zero.
 */
#include "platform/canvas/gdi_objects.h"

#include <memory>
#include <unordered_map>

#include "platform/canvas/device_context.h"

namespace {
// Live objects own their records; the handle is the record's address.
std::unordered_map<GdiObject*, std::unique_ptr<GdiObject>>& LiveObjects() {
  // A function-local static is built on first use, so objects may be created during the start-up
  // of other files.
  static std::unordered_map<GdiObject*, std::unique_ptr<GdiObject>> live;
  return live;
}

HGDIOBJ Register(std::unique_ptr<GdiObject> object) {
  // The address must be taken before the move, which leaves object empty.
  GdiObject* handle = object.get();
  LiveObjects().emplace(handle, std::move(object));
  return handle;
}

GdiObject* MakeStock(int kind, int style, COLORREF color) {
  // The list holds pointers to separate records, so the handles given out stay valid when it
  // grows.
  static std::vector<std::unique_ptr<GdiObject>> stock;
  auto object = std::make_unique<GdiObject>();
  object->kind = kind;
  object->penStyle = style;
  object->color = color;
  object->stock = true;
  stock.push_back(std::move(object));
  return stock.back().get();
}
}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
  auto pen = std::make_unique<GdiObject>();
  pen->kind = OBJ_PEN;
  // An unknown style falls back to a solid line, and a width below 1 becomes 1.
  pen->penStyle = (style >= PS_SOLID && style <= PS_NULL) ? style : PS_SOLID;
  pen->penWidth = width < 1 ? 1 : width;
  pen->color = color & 0xFFFFFF;
  return Register(std::move(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<GdiObject>();
  brush->kind = OBJ_BRUSH;
  brush->color = color & 0xFFFFFF;
  return Register(std::move(brush));
}

// Only height and weight are kept; the unnamed parameters, the face name among them, have no
// effect.
HFONT CreateFont(int height, int, int, int, int weight, UINT, UINT, UINT, UINT, UINT, UINT, UINT,
                 UINT, const char*) {
  auto font = std::make_unique<GdiObject>();
  font->kind = OBJ_FONT;
  font->fontHeight = height == 0 ? 13 : height;
  font->fontWeight = weight;
  return Register(std::move(font));
}

HBITMAP CreateBitmap(int width, int height) {
  auto bitmap = std::make_unique<GdiObject>();
  bitmap->kind = OBJ_BITMAP;
  ResizeImage(bitmap->image, width, height, 0);
  return Register(std::move(bitmap));
}

// The device context is ignored, since bitmaps have a single pixel format here.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) { return CreateBitmap(width, height); }

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto region = std::make_unique<GdiObject>();
  region->kind = OBJ_REGION;
  region->rect = RECT{left, top, right, bottom};
  return Register(std::move(region));
}

// Changes the region's own record only; a context that has selected it keeps the rectangle it
// copied.
int SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  if (!IsGdiObject(region) || region->kind != OBJ_REGION) return 0;
  region->rect = RECT{left, top, right, bottom};
  return 1;
}

bool IsGdiObject(HGDIOBJ object) {
  if (!object) return false;
  // Stock objects are not in the live map, so they have to be recognised by their flag.
  if (object->stock) return true;
  return LiveObjects().count(object) != 0;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object || object->stock) return 0;
  auto& live = LiveObjects();
  auto it = live.find(object);
  // An object already waiting for its release counts as deleted, so a second call returns 0.
  if (it == live.end() || it->second->deletePending) return 0;
  if (object->selectedCount > 0) {
    // A context still points at the record, so it stays in the map for now. The caller gets 1 and
    // should treat the handle as gone.
    object->deletePending = true;
    return 1;
  }
  live.erase(it);
  return 1;
}

// Called by device contexts when they let go of an object.
void ReleaseSelectedObject(HGDIOBJ object) {
  if (!object || object->stock) return;
  auto& live = LiveObjects();
  auto it = live.find(object);
  if (it == live.end()) return;
  // With two contexts holding a deleted object, the first release lowers the count from 2 to 1 and
  // keeps the record; the second reaches 0 and frees it. An object not marked for deletion stays
  // alive at 0 and can be selected again.
  if (--object->selectedCount <= 0) {
    object->selectedCount = 0;
    if (object->deletePending) live.erase(it);
  }
}

int LiveGdiObjectCount() {
  int count = 0;
  for (auto& [handle, object] : LiveObjects())
    if (!object->deletePending) ++count;
  return count;
}

HGDIOBJ GetStockObject(int which) {
  // The stock objects are made once, on the first call, so each later request returns the same
  // handle.
  static GdiObject* whiteBrush = MakeStock(OBJ_BRUSH, PS_SOLID, 0xFFFFFF);
  static GdiObject* blackBrush = MakeStock(OBJ_BRUSH, PS_SOLID, 0x000000);
  // Brushes have no style of their own; PS_NULL in the pen style is the mark IsNullBrush looks
  // for.
  static GdiObject* nullBrush = MakeStock(OBJ_BRUSH, PS_NULL, 0x000000);
  static GdiObject* whitePen = MakeStock(OBJ_PEN, PS_SOLID, 0xFFFFFF);
  static GdiObject* blackPen = MakeStock(OBJ_PEN, PS_SOLID, 0x000000);
  static GdiObject* nullPen = MakeStock(OBJ_PEN, PS_NULL, 0x000000);
  static GdiObject* guiFont = [] {
    GdiObject* font = MakeStock(OBJ_FONT, PS_SOLID, 0);
    font->fontHeight = 13;
    return font;
  }();
  switch (which) {
    case WHITE_BRUSH: return whiteBrush;
    case BLACK_BRUSH: return blackBrush;
    case NULL_BRUSH: return nullBrush;
    case WHITE_PEN: return whitePen;
    case BLACK_PEN: return blackPen;
    case NULL_PEN: return nullPen;
    case DEFAULT_GUI_FONT: return guiFont;
    default: return nullptr;
  }
}

bool IsNullBrush(HBRUSH brush) {
  // A null handle is treated like the stock null brush.
  return !brush || (brush->kind == OBJ_BRUSH && brush->penStyle == PS_NULL);
}

Image* BitmapImage(HBITMAP bitmap) {
  if (!IsGdiObject(bitmap) || bitmap->kind != OBJ_BITMAP) return nullptr;
  // Points into the bitmap's record, so it is valid only until that record is freed.
  return &bitmap->image;
}
