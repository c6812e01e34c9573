// 32-bit BGRX images: the window surfaces, back buffers and bitmaps.
// Each pixel is one 32-bit word whose bytes in memory are B, G, R, X, so the
// word reads 0x00RRGGBB. Rows are top first, width words apart.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window/window_types.h"

// The pixel words of an image. A block comes zeroed from the system (calloc),
// so a black image costs no writes until it is drawn on: a batch run, which
// draws nothing, never touches its desktop-sized back buffer.
class PixelStore {
 public:
  PixelStore() = default;
  PixelStore(const PixelStore& other);
  PixelStore(PixelStore&& other) noexcept;
  PixelStore& operator=(const PixelStore& other);
  PixelStore& operator=(PixelStore&& other) noexcept;
  ~PixelStore();

  // count words, each fill; the old content goes.
  void assign(size_t count, uint32_t fill);
  uint32_t* data() { return words_; }
  const uint32_t* data() const { return words_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  uint32_t* begin() { return words_; }
  uint32_t* end() { return words_ + count_; }
  const uint32_t* begin() const { return words_; }
  const uint32_t* end() const { return words_ + count_; }
  uint32_t& operator[](size_t k) { return words_[k]; }
  const uint32_t& operator[](size_t k) const { return words_[k]; }
  friend bool operator==(const PixelStore& a, const PixelStore& b);

 private:
  void Release();
  uint32_t* words_ = nullptr;
  size_t count_ = 0;
};

struct Image {
  int width = 0;
  int height = 0;
  PixelStore pixels;
};

// Resizes to width x height (negative sizes count as 0), filled with fill.
void ResizeImage(Image& image, int width, int height, uint32_t fill = 0);

inline constexpr uint32_t ColorRefToPixel(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline constexpr COLORREF PixelToColorRef(uint32_t p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
