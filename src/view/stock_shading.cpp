/*
 * Gathers the grid, settings, light and camera into one context, from which shade levels and cell
 * brushes are computed. Loops build the context once, while the single-value functions build a
 * fresh one per call.
 */
#include <algorithm>

#include "definitions/controller_table.h"
#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "kernel/vector_math.h"
#include "view/cell_shading.h"
#include "view/cut_highlight.h"
#include "view/view_camera.h"

// The height and paint arrays are borrowed, not copied, so a context must not outlive them or a
// change of view.
ShadeContext MakeShadeContext() {
  ShadeContext c;
  const StockGrid& g = gStockGrid;
  const DefineSettings& d = gDefineSettings;
  c.heights = g.heights;
  c.paint = g.paint;
  c.nx = g.nx;
  c.pitch = g.pitch;
  c.markState = g.markState;
  c.cutDirectionMode = d.colorMode != 0;
  c.alarm = gCutHighlight == CUT_HIGHLIGHT_ALARM;
  c.discolor = d.discolorationMode == 1;
  c.discolorLower = d.discolorationLower;
  c.discolorUpper = d.discolorationUpper;
  c.topShade = gDrawLattice.topShade;
  c.sinAz = gView.sinAz;
  c.cosAz = gView.cosAz;
  c.sinNegTilt = gView.sinNegTilt;
  c.cosTilt = gView.cosTilt;
  for (int k = 0; k < 3; ++k) {
    c.light[k] = gLight.direction[k];
    c.eye[k] = gView.eyeDir[k];
  }
  return c;
}

void ComputeShadeIndex(float nx, float ny, float nz, int* level) {
  const ShadeContext c = MakeShadeContext();
  *level = ShadeLevel(c, nx, ny, nz);
}

void ComputeCellShades(int i, int di, int j, int dj, int* brushA, int* brushB, float* facingA, float* facingB) {
  const ShadeContext c = MakeShadeContext();
  const CellShades s = ShadeCell(c, i, di, j, dj);
  *brushA = s.brushA;
  *brushB = s.brushB;
  *facingA = s.facingA;
  *facingB = s.facingB;
}

// With an inputUnit of 1000, 2.5 becomes 2500.
int ConvertToNcUnits(double x) { return RoundToInt(x * gController.inputUnit); }
