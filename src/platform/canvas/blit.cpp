// Pixels and bit transfers.
#include <algorithm>
#include <cstring>

#include "platform/canvas/drawing.h"

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (!IsDeviceContext(dc) || !dc->surface) return 0xFFFFFFFF;
  // The effective clip never reaches beyond the surface, so this test also keeps the pixel index
  // below in range.
  if (!PtInRect(EffectiveClip(dc), POINT{x, y})) return 0xFFFFFFFF;
  dc->surface->pixels[static_cast<size_t>(y) * dc->surface->width + x] = ColorRefToPixel(color);
  // The upper byte is cleared, so a successful result can never equal the failure value
  // 0xFFFFFFFF.
  return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  if (!IsDeviceContext(dc) || !dc->surface) return 0xFFFFFFFF;
  // Reading ignores the clip and checks the surface bounds only, so a pixel that SetPixel refuses
  // may still be read.
  if (x < 0 || y < 0 || x >= dc->surface->width || y >= dc->surface->height) return 0xFFFFFFFF;
  return PixelToColorRef(dc->surface->pixels[static_cast<size_t>(y) * dc->surface->width + x]);
}

// Returns 0 for a bad device context or another raster operation, but 1 when there is simply
// nothing to copy.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, uint32_t rop) {
  if (!IsDeviceContext(dst) || !IsDeviceContext(src) || rop != SRCCOPY) return 0;
  if (!dst->surface || !src->surface || width <= 0 || height <= 0) return 1;
  // Clip the destination rectangle, then shrink it to what the source holds.
  RECT target = IntersectRects(RECT{x, y, x + width, y + height}, EffectiveClip(dst));
  RECT source{0, 0, src->surface->width, src->surface->height};
  // The source's bounds expressed in destination coordinates: for a source 100 wide with srcX 10
  // and x 50 they run from 40 to 140. Cutting the target to them keeps each source index below in
  // range.
  RECT mapped{source.left - srcX + x, source.top - srcY + y, source.right - srcX + x,
              source.bottom - srcY + y};
  target = IntersectRects(target, mapped);
  if (IsRectEmpty(target)) return 1;
  int w = target.right - target.left;
  bool sameSurface = dst->surface == src->surface;
  for (int row = 0; row < target.bottom - target.top; ++row) {
    // Overlapping copies within one surface go bottom-up when moving down.
    int r = (sameSurface && y > srcY) ? (target.bottom - target.top - 1 - row) : row;
    int dy = target.top + r;
    int sy = dy - y + srcY;
    const uint32_t* from = src->surface->pixels.data() + static_cast<size_t>(sy) * src->surface->width +
                           (target.left - x + srcX);
    uint32_t* to = dst->surface->pixels.data() + static_cast<size_t>(dy) * dst->surface->width + target.left;
    // Within one surface a row may overlap itself sideways, which memmove allows and memcpy does
    // not.
    std::memmove(to, from, static_cast<size_t>(w) * sizeof(uint32_t));
  }
  return 1;
}

namespace {
// Walks the clipped target and looks up one source pixel for each destination pixel. The caller
// must have checked that dst has a surface.
void StretchPixels(HDC dst, int x, int y, int width, int height, const Image& src, int srcX, int srcY,
                   int srcWidth, int srcHeight) {
  // Zero sizes would divide by zero below, and negative ones draw nothing rather than a mirrored
  // image.
  if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
  RECT target = IntersectRects(RECT{x, y, x + width, y + height}, EffectiveClip(dst));
  for (int dy = target.top; dy < target.bottom; ++dy) {
    // The offset counts from the unclipped y, so clipping does not change the scale. The product
    // is formed in 64 bits to avoid overflow, and the division rounds down: from 50 rows to 100,
    // target row 7 reads source row 3.
    int sy = srcY + static_cast<int>((static_cast<int64_t>(dy - y) * srcHeight) / height);
    // Rows outside the source are skipped and leave the destination as it was; columns are treated
    // alike.
    if (sy < 0 || sy >= src.height) continue;
    uint32_t* to = dst->surface->pixels.data() + static_cast<size_t>(dy) * dst->surface->width;
    for (int dx = target.left; dx < target.right; ++dx) {
      int sx = srcX + static_cast<int>((static_cast<int64_t>(dx - x) * srcWidth) / width);
      if (sx < 0 || sx >= src.width) continue;
      to[dx] = src.pixels[static_cast<size_t>(sy) * src.width + sx];
    }
  }
}
}  // namespace

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, uint32_t rop) {
  if (!IsDeviceContext(dst) || !IsDeviceContext(src) || rop != SRCCOPY) return 0;
  if (!dst->surface || !src->surface) return 1;
  if (dst->surface == src->surface) {
    // Stretching within one surface would read pixels already overwritten, so it reads from a copy
    // of the whole image.
    Image copy = *src->surface;
    StretchPixels(dst, x, y, width, height, copy, srcX, srcY, srcWidth, srcHeight);
  } else {
    StretchPixels(dst, x, y, width, height, *src->surface, srcX, srcY, srcWidth, srcHeight);
  }
  return 1;
}

int StretchImageToDc(HDC dst, int x, int y, int width, int height, const Image& source) {
  if (!IsDeviceContext(dst) || !dst->surface) return 0;
  StretchPixels(dst, x, y, width, height, source, 0, 0, source.width, source.height);
  // The full height is returned even when clipping left few rows or none to draw; 0 means an
  // unusable device context.
  return height;
}
