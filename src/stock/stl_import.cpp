#include "stock/stl_import.h"

int gChooseAutoStockPitchCalls = 0;

// Mesh reading lands with the stock readers; until then nothing is loaded.
int ScanStlBounds(HWND /*hwnd*/, int /*kind*/, const std::string& /*path*/) { return 0; }

int CalcStockZFromStl(HWND /*hwnd*/, int /*kind*/, const std::string& /*path*/) { return 0; }

void ChooseAutoStockPitch() { ++gChooseAutoStockPitchCalls; }

void ResetStlImportGlobals() { gChooseAutoStockPitchCalls = 0; }
