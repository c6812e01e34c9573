// A small pen on a 32 x 32 bit grid, for the program's own two-colour pictures
// (the mode pop-up's pictures and the cursors). Rows top first; bit x (from the
// left) is 1 << (31 - x). A sketch can be mirrored and shifted, so one drawing
// serves in several places.
#pragma once
#include <array>
#include <cstdint>

constexpr int kPictureSize = 32;
using PictureRows = std::array<uint32_t, kPictureSize>;

struct Sketch {
  PictureRows rows{};
  bool mirrorX = false, mirrorY = false;  // applied first
  int shiftX = 0, shiftY = 0;             // then these

  void Dot(int x, int y);
  void Line(int x0, int y0, int x1, int y1, int width = 1);
  void Box(int left, int top, int right, int bottom);  // outline, corners inclusive
  void Fill(int left, int top, int right, int bottom);
  // An arc of a circle, angles in degrees counter-clockwise from the right.
  void Arc(int cx, int cy, double r, double from, double to, int width = 1);
  void Disc(int cx, int cy, int r);
  // Capital letters of a 3 x 5 font from the top left corner, 4 pixels apart.
  void Word(int x, int y, const char* text);
};

// A hand: the fist with its knuckles and one finger pointing right or up.
void SketchHand(Sketch& s, bool up);
// The pixels within one pixel (8 neighbours) of an inked one.
PictureRows Grown(const PictureRows& rows);
