// The stock offset as the offset command calls it.
#pragma once

enum OffsetDirection : int { OFFSET_NORMAL = 0, OFFSET_Z_AXIS = 1, OFFSET_HORIZON = 2 };

struct OffsetMode {
  int direction = OFFSET_NORMAL;
  int onlyPaintPart = 0;
  int obscureOnBoundary = 0;
};
extern OffsetMode gOffsetMode;

// By [Define] OFFSET VALUE over the whole surface / the painted cells.
void OffsetStockSurface(double value);
void OffsetPaintedCellsWithin(double value);
void OffsetPaintedCellsOutward(double value);

void ResetOffsetServiceGlobals();
