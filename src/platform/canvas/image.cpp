#include "platform/canvas/image.h"

void ResizeImage(Image& image, int width, int height, uint32_t fill) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}
