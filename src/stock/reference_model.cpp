#include "stock/reference_model.h"

// The model readers and the difference paint arrive with the stock editor;
// until then nothing is loaded and no paint changes.
int LoadReferenceModel(HWND /*hwnd*/, const std::string& /*path*/, float*& /*modelHeights*/) {
  return 0;
}

void SetCellPaint(unsigned char& /*paint*/) {}

void ClearCellPaint(unsigned char& /*paint*/) {}

void GrowPaintByRadius(int /*pen*/, double /*radius*/) {}
