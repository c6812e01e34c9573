// 32-bit BGRX images: the window surfaces, back buffers and bitmaps.
// Each pixel is one 32-bit word whose bytes in memory are B, G, R, X, so the
// word reads 0x00RRGGBB. Rows are top first, width words apart.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window/window_types.h"

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Resizes to width x height (negative sizes count as 0), filled with fill.
void ResizeImage(Image& image, int width, int height, uint32_t fill = 0);

inline constexpr uint32_t ColorRefToPixel(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline constexpr COLORREF PixelToColorRef(uint32_t p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
