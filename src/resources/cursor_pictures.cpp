#include "resources/cursor_pictures.h"

#include "resources/mode_pictures.h"
#include "resources/picture_sketch.h"

namespace {
// The pointer arrow with its tip at the top left corner (0, 0), filled.
void Arrow(Sketch& s) {
  for (int y = 0; y <= 12; ++y) s.Line(0, y, y * 2 / 3, y);
  s.Line(3, 11, 7, 18, 2);
}

// Four arrows from the centre (15, 15); an open centre leaves a ring free.
void FourArrows(Sketch& s, bool openCentre) {
  const int from = openCentre ? 5 : 0;
  s.Line(15 - 13, 15, 15 - from, 15, 2);
  s.Line(15 + from, 15, 15 + 13, 15, 2);
  s.Line(15, 15 - 13, 15, 15 - from, 2);
  s.Line(15, 15 + from, 15, 15 + 13, 2);
  for (int k = 1; k <= 4; ++k) {  // the heads
    s.Line(2 + k, 15 - k, 2 + k, 16 + k);
    s.Line(29 - k, 15 - k, 29 - k, 16 + k);
    s.Line(15 - k, 2 + k, 16 + k, 2 + k);
    s.Line(15 - k, 29 - k, 16 + k, 29 - k);
  }
  if (openCentre) s.Arc(15, 15, 4, 0, 360);
}

// An arrow pointing into one corner of the picture, with a word beside it.
void CornerArrow(Sketch& s, bool right, bool down, const char* word, int wordX, int wordY) {
  s.mirrorX = right;
  s.mirrorY = down;
  Arrow(s);
  s.mirrorX = s.mirrorY = false;
  s.Word(wordX, wordY, word);
}

struct Drawn {
  Sketch ink;
  int hotX, hotY;
};

Drawn Draw(int id) {
  Drawn d{{}, 0, 0};
  Sketch& s = d.ink;
  auto hot = [&d](int x, int y) {
    d.hotX = x;
    d.hotY = y;
  };
  auto mode = [&s](int picture, int dx, int dy, bool mirrorX = false, bool mirrorY = false) {
    s.shiftX = dx;
    s.shiftY = dy;
    s.mirrorX = mirrorX;
    s.mirrorY = mirrorY;
    SketchModePicture(s, picture);
    s = Sketch{s.rows};
  };
  switch (id) {
    case 238:  // the view keeps spinning
    case 258:  // the light keeps spinning
      s.shiftX = s.shiftY = 1;
      Arrow(s);
      s.shiftX = s.shiftY = 0;
      s.Word(id == 238 ? 12 : 10, 22, id == 238 ? "SPIN" : "LIGHT");
      hot(1, 1);
      break;
    case 239:  // the plain arrow
      Arrow(s);
      hot(0, 0);
      break;
    case 240:  // pointing hand, finger to the left
      mode(149, 0, 0, true);
      hot(3, 13);
      break;
    case 265:  // pointing hand with a "1": the first cut only
      mode(264, 0, 0);
      hot(16, 16);
      break;
    case 266:  // hand pointing up: every cut
      mode(270, 1, 3);
      hot(16, 6);
      break;
    case 241:  // grinding cup
    case 242:  // the same with sparks
      mode(150, 0, 2);
      for (int side = 0; id == 242 && side < 2; ++side) {  // sparks flying out from both sides of the rim
        s.mirrorX = side == 1;
        s.Line(2, 29, 0, 22);
        s.Line(1, 31, 0, 31);
        s.Line(4, 31, 0, 27);
      }
      hot(15, 30);
      break;
    case 243:  // zoom
      FourArrows(s, false);
      hot(15, 15);
      break;
    case 245:  // pan
      FourArrows(s, true);
      hot(15, 15);
      break;
    case 244:  // spatula, blade edge at the top
      s.Line(9, 0, 21, 0);
      s.Line(9, 0, 13, 10);
      s.Line(21, 0, 17, 10);
      s.Line(13, 10, 17, 10);
      s.Line(14, 11, 14, 31, 3);
      hot(15, 0);
      break;
    case 246:  // hand with paper
      mode(153, 0, 3);
      hot(16, 6);
      break;
    case 247:  // rotate: a circle with a cross
      s.Arc(15, 15, 10, 0, 360, 2);
      s.Line(15, 1, 15, 29);
      s.Line(1, 15, 29, 15);
      hot(15, 15);
      break;
    case 248:  // measure: a pin, its point at the bottom
      mode(154, -1, 1);
      hot(15, 31);
      break;
    case 249:  // welding torch, the flame at the lower left
      mode(155, 0, 0, true, true);
      hot(1, 30);
      break;
    case 250:  // zoom box armed: an arrow and a dotted box
      Arrow(s);
      for (int k = 12; k <= 30; k += 3) {
        s.Dot(k, 14);
        s.Dot(k, 30);
        s.Dot(12, k);
        s.Dot(30, k);
      }
      hot(0, 0);
      break;
    case 251:  // the zoom box drawn toward a corner
      CornerArrow(s, false, false, "ZOOM", 12, 22);
      hot(0, 0);
      break;
    case 252:
      CornerArrow(s, true, true, "ZOOM", 2, 4);
      hot(31, 31);
      break;
    case 253:
      CornerArrow(s, true, false, "ZOOM", 2, 22);
      hot(31, 0);
      break;
    case 254:
      CornerArrow(s, false, true, "ZOOM", 12, 4);
      hot(0, 31);
      break;
    case 255:  // brush, the bristles' tip at the bottom
      s.Line(14, 0, 14, 13, 3);
      s.Fill(11, 14, 19, 18);
      for (int x = 11; x <= 19; x += 2) s.Line(x, 19, 15, 31);
      hot(15, 31);
      break;
    case 257:  // light: the lamp
      mode(260, -1, 2);
      hot(15, 15);
      break;
    default: break;
  }
  return d;
}
}  // namespace

CursorPicture CursorPictureOf(int resourceId) {
  const Drawn d = Draw(resourceId);
  CursorPicture picture;
  picture.ink = d.ink.rows;
  picture.shape = Grown(d.ink.rows);
  picture.hotX = d.hotX;
  picture.hotY = d.hotY;
  return picture;
}

void RegisterCursorPictures() {
  for (int id : kCursorResourceIds) RegisterCursorPicture(id, CursorPictureOf(id));
}
