#include "resources/mode_pictures.h"

#include "platform/canvas/gdi_objects.h"

void SketchModePicture(Sketch& s, int resourceId) {
  switch (resourceId) {
    case 228:  // rotate: a circular arrow
      s.Arc(16, 16, 11, 40, 340, 2);
      s.Line(24, 3, 25, 9, 2);
      s.Line(25, 9, 19, 10, 2);
      break;
    case 154:  // measure: a pin
      s.Disc(16, 8, 6);
      s.Line(16, 14, 16, 30, 2);
      s.Line(10, 30, 22, 30);
      break;
    case 264:  // stop at the first cut: a pointing hand and a "1"
      SketchHand(s, false);
      s.Line(24, 19, 24, 28, 2);
      s.Line(22, 21, 24, 19);
      s.Line(22, 28, 27, 28);
      break;
    case 149:  // NC search: a pointing hand
      SketchHand(s, false);
      break;
    case 270:  // stop at every cut: a hand pointing up
      SketchHand(s, true);
      break;
    case 155:  // welding: a torch with sparks
      s.Line(3, 29, 16, 16, 3);
      s.Line(16, 16, 20, 12, 2);
      for (int k = 0; k < 4; ++k) {
        static const int kEnds[4][2] = {{30, 4}, {29, 13}, {20, 2}, {31, 9}};
        s.Line(23, 9, kEnds[k][0], kEnds[k][1]);
      }
      break;
    case 150:  // grinder: a cup wheel on its spindle
      s.Fill(14, 2, 17, 10);
      s.Line(6, 11, 25, 11, 2);
      s.Line(6, 11, 3, 26, 2);
      s.Line(25, 11, 28, 26, 2);
      s.Fill(3, 25, 29, 28);
      break;
    case 260:  // light: a lamp with its rays
      s.Arc(16, 13, 7, 0, 360, 1);
      s.Box(12, 20, 20, 26);
      s.Line(12, 23, 20, 23);
      s.Line(14, 28, 18, 28);
      s.Line(16, 1, 16, 3);
      s.Line(4, 13, 6, 13);
      s.Line(26, 13, 28, 13);
      s.Line(7, 4, 9, 6);
      s.Line(25, 4, 23, 6);
      break;
    case 151:  // brush: handle, ferrule and bristles
      s.Line(26, 2, 17, 14, 2);
      s.Line(13, 15, 18, 20, 3);
      for (int k = 0; k < 5; ++k) s.Line(13 - k, 19 + k, 6 - k, 29 - k / 2);
      s.Line(15, 22, 9, 30);
      break;
    case 152:  // spatula: handle and a wide flat blade
      s.Line(27, 2, 19, 12, 3);
      s.Line(19, 12, 16, 15, 1);
      s.Line(16, 15, 4, 22);
      s.Line(16, 15, 11, 29);
      s.Line(4, 22, 11, 29);
      break;
    case 153:  // paper: a sheet with a folded corner and lines, held by a thumb
      s.Line(6, 3, 20, 3);
      s.Line(20, 3, 26, 9);
      s.Line(26, 9, 26, 29);
      s.Line(6, 29, 26, 29);
      s.Line(6, 3, 6, 29);
      s.Line(20, 3, 20, 9);
      s.Line(20, 9, 26, 9);
      for (int y = 13; y <= 25; y += 4) s.Line(10, y, 22, y);
      s.Fill(2, 20, 7, 25);
      break;
    default: break;
  }
}

ModePicture ModePictureBits(int resourceId) {
  Sketch s;
  SketchModePicture(s, resourceId);
  return s.rows;
}

HBITMAP LoadModePicture(int resourceId) {
  const ModePicture bits = ModePictureBits(resourceId);
  bool any = false;
  for (uint32_t row : bits) any = any || row != 0;
  if (!any) return nullptr;
  HBITMAP bitmap = CreateBitmap(kModePictureSize, kModePictureSize);
  Image* image = BitmapImage(bitmap);
  if (!image) return bitmap;
  for (int y = 0; y < kModePictureSize; ++y)
    for (int x = 0; x < kModePictureSize; ++x)
      image->pixels[static_cast<size_t>(y * kModePictureSize + x)] =
          (bits[y] >> (31 - x)) & 1u ? 0x000000u : 0xFFFFFFu;
  return bitmap;
}
