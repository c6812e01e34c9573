// The 32 x 32 two-colour pictures of the mode popup, one per mouse mode, drawn
// from a few strokes each (black ink on white), by their resource numbers.
#pragma once
#include "platform/canvas/gdi_types.h"
#include "resources/picture_sketch.h"

constexpr int kModePictureSize = kPictureSize;
// Rows top first; bit x (from the left, 1 << (31 - x)) is ink.
using ModePicture = PictureRows;

// The picture of a resource number (228 rotate, 154 pin, 264 hand "once",
// 155 torch, 150 grinder, 260 lamp, 149 hand, 270 hand up, 151 brush,
// 152 spatula, 153 paper); all blank for any other number.
ModePicture ModePictureBits(int resourceId);
// Draws that picture into a sketch (which may mirror or shift it).
void SketchModePicture(Sketch& s, int resourceId);
// A new bitmap of the picture (black ink on white); null for an unknown number.
HBITMAP LoadModePicture(int resourceId);
