/*
 * Turns strokes into bits of a 32 x 32 picture. Lines, boxes, arcs, discs and letters all end in
 * Dot, the one place that mirrors, shifts and clips, so a drawing may run over the edge without
 * harm. Mirror and shift must be set before drawing, as they do not touch ink already there. Grown
 * works on finished rows instead.
 */
#include "resources/picture_sketch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// With mirrorX and shiftX = 1, x = 0 becomes 31 and then 32, which is dropped.
void Sketch::Dot(int x, int y) {
  if (mirrorX) x = kPictureSize - 1 - x;
  if (mirrorY) y = kPictureSize - 1 - y;
  x += shiftX;
  y += shiftY;
  if (x >= 0 && x < kPictureSize && y >= 0 && y < kPictureSize) rows[static_cast<size_t>(y)] |= 1u << (31 - x);
}

void Sketch::Line(int x0, int y0, int x1, int y1, int width) {
  // One step per pixel of the longer side leaves no gaps; equal end points give 0 steps and a
  // single dot.
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const double t = steps ? static_cast<double>(i) / steps : 0.0;
    const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
    const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
    // Width grows right and down from the path, or the opposite way under a mirror.
    for (int dy = 0; dy < width; ++dy)
      for (int dx = 0; dx < width; ++dx) Dot(x + dx, y + dy);
  }
}

void Sketch::Box(int left, int top, int right, int bottom) {
  Line(left, top, right, top);
  Line(left, bottom, right, bottom);
  Line(left, top, left, bottom);
  Line(right, top, right, bottom);
}

void Sketch::Fill(int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y) Line(left, y, right, y);
}

void Sketch::Arc(int cx, int cy, double r, double from, double to, int width) {
  // Two degrees move less than a pixel up to a radius of about 28; larger arcs would show gaps.
  for (double a = from; a <= to; a += 2.0) {
    const double rad = a * 3.14159265358979 / 180.0;
    const int x = static_cast<int>(std::lround(cx + r * std::cos(rad)));
    // Minus, because rows count downwards while angles turn counter-clockwise.
    const int y = static_cast<int>(std::lround(cy - r * std::sin(rad)));
    for (int dy = 0; dy < width; ++dy)
      for (int dx = 0; dx < width; ++dx) Dot(x + dx, y + dy);
  }
}

void Sketch::Disc(int cx, int cy, int r) {
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r) Dot(cx + x, cy + y);
}

namespace {
// Five rows of three bits (bit 2 the left column).
struct Glyph {
  char letter;
  uint8_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'G', {7, 4, 5, 5, 7}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {7, 5, 5, 5, 7}}, {'P', {7, 5, 7, 4, 4}},
    {'S', {7, 4, 7, 1, 7}}, {'T', {7, 2, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
};
}  // namespace

void Sketch::Word(int x, int y, const char* text) {
  // A character without a glyph leaves a blank 4 pixels wide.
  for (; *text; ++text, x += 4)
    for (const Glyph& g : kGlyphs) {
      if (g.letter != *text) continue;
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (g.rows[row] & (4 >> col)) Dot(x + col, y + row);
    }
}

void SketchHand(Sketch& s, bool up) {
  if (up) {
    s.Box(13, 3, 17, 15);   // finger
    s.Box(9, 15, 23, 28);   // fist
    for (int k = 0; k < 2; ++k) s.Line(18 + 2 * k, 15, 18 + 2 * k, 20);
    s.Line(9, 20, 13, 20);  // thumb
  } else {
    s.Box(15, 11, 29, 15);  // finger
    s.Box(3, 11, 16, 25);   // fist
    for (int k = 0; k < 2; ++k) s.Line(10, 16 + 3 * k, 16, 16 + 3 * k);
    s.Line(10, 25, 10, 21);  // thumb
  }
}

PictureRows Grown(const PictureRows& rows) {
  PictureRows out{};
  for (int y = 0; y < kPictureSize; ++y) {
    uint32_t near = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      const int from = y + dy;
      if (from < 0 || from >= kPictureSize) continue;
      const uint32_t r = rows[static_cast<size_t>(from)];
      // Ink shifted past either end falls off and does not wrap round.
      near |= r | (r << 1) | (r >> 1);
    }
    out[static_cast<size_t>(y)] = near;
  }
  return out;
}
