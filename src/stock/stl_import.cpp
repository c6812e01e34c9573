#include "stock/stl_import.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "stock/stock_backup.h"

int gChooseAutoStockPitchCalls = 0;

// Mesh reading lands with the stock readers; until then nothing is loaded.
int ScanStlBounds(HWND /*hwnd*/, int /*kind*/, const std::string& /*path*/) { return 0; }

int CalcStockZFromStl(HWND /*hwnd*/, int /*kind*/, const std::string& /*path*/) { return 0; }

int ChooseAutoStockPitch() {
  ++gChooseAutoStockPitchCalls;
  DefineSettings& d = gDefineSettings;
  double pitch = d.newStockPitch;
  if (d.autoPitch) {
    static constexpr std::array<double, 23> kCandidates = {
        0.001, 0.002, 0.005, 0.01, 0.02, 0.025, 0.05, 0.1, 0.2, 0.25, 0.5, 1.0,
        1.5,   2.0,   2.5,   3.0,  4.0,  5.0,   6.0,  7.0, 8.0, 9.0,  10.0};
    const double* box = WorkBox();
    for (double p : kCandidates) {
      // Counts as the grid will have them, compared in single precision.
      const double nx = std::max(2.0, std::trunc((box[3] - box[0]) / p + 1.5));
      const double ny = std::max(2.0, std::trunc((box[4] - box[1]) / p + 1.5));
      if (static_cast<float>(nx) * static_cast<float>(ny) <= static_cast<float>(d.autoPitchTarget)) {
        pitch = p;
        break;
      }
    }
  }
  if (d.minimumPitch > 0.0 && pitch < d.minimumPitch) pitch = d.minimumPitch;
  // A pitch of 0 or less would divide the box by nothing.
  if (!std::isfinite(pitch) || !(pitch > 0.0)) return 0;
  d.newStockPitch = pitch;
  gStockGrid.pitch = pitch;
  if (d.autoMovingPitch) d.movingPitch = d.movingPitchFactor * pitch;
  return 1;
}

void ResetStlImportGlobals() { gChooseAutoStockPitchCalls = 0; }
