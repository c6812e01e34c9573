/*
 * Creates device contexts, keeps the set of live ones and holds their selected objects, clip and
 * modes. A handle is the record's address and is looked up in that set before use, so calls on an
 * unknown handle return a failure value. Selecting an object counts it as held, and replacing it
 * or deleting the context lets it go through ReleaseSelectedObject, which frees an object whose
 * deletion was waiting. Drawing code asks EffectiveClip which pixels it may touch.
 */
#include "platform/canvas/device_context.h"

#include <memory>
#include <unordered_map>

void ReleaseSelectedObject(HGDIOBJ object);  // gdi_objects.cpp

namespace {
std::unordered_map<DeviceContext*, std::unique_ptr<DeviceContext>>& LiveDcs() {
  static std::unordered_map<DeviceContext*, std::unique_ptr<DeviceContext>> live;
  return live;
}

// The starting pen, brush and font are stock objects, which are not counted, so they need no Hold.
// The surface stays null until a bitmap is selected or the caller sets one.
HDC NewDc() {
  auto dc = std::make_unique<DeviceContext>();
  dc->pen = GetStockObject(BLACK_PEN);
  dc->brush = GetStockObject(WHITE_BRUSH);
  dc->font = GetStockObject(DEFAULT_GUI_FONT);
  HDC handle = dc.get();
  LiveDcs().emplace(handle, std::move(dc));
  return handle;
}

// Each count taken here is given back by one ReleaseSelectedObject; stock objects are left out on
// both sides.
void Hold(HGDIOBJ object) {
  if (object && !object->stock) ++object->selectedCount;
}
}  // namespace

// The handle is only compared as a key, never dereferenced, so a deleted context can be asked
// about.
bool IsDeviceContext(HDC dc) { return dc && LiveDcs().count(dc) != 0; }

HDC CreateCompatibleDC(HDC) { return NewDc(); }

// The image is borrowed, not owned: it must outlive the context, and DeleteDC leaves it alone.
HDC CreateDcOnImage(Image* surface) {
  HDC dc = NewDc();
  dc->surface = surface;
  return dc;
}

BOOL DeleteDC(HDC dc) {
  auto& live = LiveDcs();
  auto it = live.find(dc);
  if (it == live.end()) return 0;
  // The selections must be released before the erase, which destroys the record that dc points to.
  ReleaseSelectedObject(dc->pen);
  ReleaseSelectedObject(dc->brush);
  ReleaseSelectedObject(dc->font);
  ReleaseSelectedObject(dc->bitmap);
  live.erase(it);
  return 1;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!IsDeviceContext(dc) || !IsGdiObject(object) || object->deletePending) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (object->kind) {
    case OBJ_PEN: slot = &dc->pen; break;
    case OBJ_BRUSH: slot = &dc->brush; break;
    case OBJ_FONT: slot = &dc->font; break;
    case OBJ_BITMAP:
      // A window's context draws on the window's own image, so a bitmap must not replace its
      // surface.
      if (dc->window) return nullptr;
      slot = &dc->bitmap;
      break;
    case OBJ_REGION:
      SelectClipRgn(dc, object);
      // This is a region code dressed as a handle, which the caller must not dereference or select
      // back.
      return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(SIMPLEREGION));
    default: return nullptr;
  }
  HGDIOBJ old = *slot;
  // Selecting the same object again must not raise its count, as only one release will follow.
  if (old == object) return old;
  Hold(object);
  *slot = object;
  // The surface points into the bitmap's record. The count taken by Hold keeps that record alive
  // if the bitmap is deleted while selected.
  if (object->kind == OBJ_BITMAP) dc->surface = &object->image;
  ReleaseSelectedObject(old);
  // A memory DC's first bitmap replaces nothing the caller could select back.
  return old;
}

HGDIOBJ GetCurrentObject(HDC dc, int kind) {
  if (!IsDeviceContext(dc)) return nullptr;
  switch (kind) {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_FONT: return dc->font;
    case OBJ_BITMAP: return dc->bitmap;
    default: return nullptr;
  }
}

int SelectClipRgn(HDC dc, HRGN region) {
  if (!IsDeviceContext(dc)) return ERROR_REGION;
  if (!region) {
    dc->hasClip = false;
    return SIMPLEREGION;
  }
  if (!IsGdiObject(region) || region->kind != OBJ_REGION) return ERROR_REGION;
  // Only the rectangle is copied, so the region may be changed or deleted afterwards without
  // affecting this clip.
  dc->clip = region->rect;
  dc->hasClip = true;
  // An empty region still counts as a clip and blocks all drawing, whereas a null region removes
  // the clip.
  return IsRectEmpty(region->rect) ? NULLREGION : SIMPLEREGION;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!IsDeviceContext(dc)) return ERROR_REGION;
  RECT r{left, top, right, bottom};
  // An existing clip can only shrink: 0 to 100 cut with 50 to 200 leaves 50 to 100. Without one,
  // the rectangle itself becomes the clip.
  dc->clip = dc->hasClip ? IntersectRects(dc->clip, r) : r;
  dc->hasClip = true;
  return IsRectEmpty(dc->clip) ? NULLREGION : SIMPLEREGION;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  if (!IsDeviceContext(dc)) return 0xFFFFFFFF;
  COLORREF old = dc->bkColor;
  dc->bkColor = color & 0xFFFFFF;
  return old;
}
COLORREF GetBkColor(HDC dc) { return IsDeviceContext(dc) ? dc->bkColor : 0xFFFFFFFF; }

int SetBkMode(HDC dc, int mode) {
  // The valid modes are 1 and 2, so 0 is free to report a refusal.
  if (!IsDeviceContext(dc) || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  if (!IsDeviceContext(dc)) return CLR_INVALID;
  COLORREF old = dc->textColor;
  dc->textColor = color & 0xFFFFFF;
  return old;
}

int SetPolyFillMode(HDC dc, int mode) {
  if (!IsDeviceContext(dc) || (mode != ALTERNATE && mode != WINDING)) return 0;
  int old = dc->polyFillMode;
  dc->polyFillMode = mode;
  return old;
}
int GetPolyFillMode(HDC dc) { return IsDeviceContext(dc) ? dc->polyFillMode : 0; }

int GetDeviceCaps(HDC dc, int index) {
  if (!IsDeviceContext(dc)) return 0;
  switch (index) {
    case HORZRES: return dc->surface ? dc->surface->width : 0;
    case VERTRES: return dc->surface ? dc->surface->height : 0;
    case BITSPIXEL: return 32;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return dc->logPixels;
    default: return 0;
  }
}

RECT EffectiveClip(HDC dc) {
  if (!IsDeviceContext(dc) || !dc->surface) return RECT{0, 0, 0, 0};
  RECT r{0, 0, dc->surface->width, dc->surface->height};
  // The update rectangle is kept apart from the selected clip, so removing or replacing that clip
  // cannot widen drawing beyond it.
  if (dc->hasSystemClip) r = IntersectRects(r, dc->systemClip);
  if (dc->hasClip) r = IntersectRects(r, dc->clip);
  return r;
}
