/*
 * Manages the heap block behind an image's pixels and sizes it to width times height. Each
 * operation keeps words_ null exactly when count_ is 0, so a moved-from store is an ordinary empty
 * one. The old block is freed before the new one is requested, which means a failed allocation
 * leaves the store empty and pointers from data() do not survive assign.
 */
#include "platform/canvas/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

PixelStore::PixelStore(const PixelStore& other) { *this = other; }

PixelStore::PixelStore(PixelStore&& other) noexcept
    : words_(std::exchange(other.words_, nullptr)), count_(std::exchange(other.count_, 0)) {}

PixelStore& PixelStore::operator=(const PixelStore& other) {
  if (this == &other) return *this;
  assign(other.count_, 0);
  if (count_ > 0) std::memcpy(words_, other.words_, count_ * sizeof(uint32_t));
  return *this;
}

PixelStore& PixelStore::operator=(PixelStore&& other) noexcept {
  if (this == &other) return *this;
  Release();
  words_ = std::exchange(other.words_, nullptr);
  count_ = std::exchange(other.count_, 0);
  return *this;
}

PixelStore::~PixelStore() { Release(); }

void PixelStore::Release() {
  std::free(words_);
  words_ = nullptr;
  count_ = 0;
}

void PixelStore::assign(size_t count, uint32_t fill) {
  Release();
  if (count == 0) return;
  words_ = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
  if (words_ == nullptr) throw std::bad_alloc();
  count_ = count;
  if (fill != 0) std::fill(words_, words_ + count_, fill);
}

bool operator==(const PixelStore& a, const PixelStore& b) {
  return a.count_ == b.count_ && (a.count_ == 0 || std::memcmp(a.words_, b.words_, a.count_ * sizeof(uint32_t)) == 0);
}

void ResizeImage(Image& image, int width, int height, uint32_t fill) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  image.width = width;
  image.height = height;
  // Both factors are widened before the product: 70000 x 70000 is 4900000000, more than an int
  // holds.
  image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}
