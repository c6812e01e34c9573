/*
 * Holds the view, light and lattice globals and derives from angles and scale what projection and
 * stock drawing read. A new gView.azimuth or tilt does not reach ProjectPointExact until
 * UpdateViewTransform refreshes the copies, sines and cosines. ComputeDisplayStep turns the scale
 * into a node step, SetDrawTraversalOrder picks the walk direction from the azimuth, and
 * SetVisibleDrawRange maps visible nodes to cells in that direction, so each needs the one before.
 * The light is kept both as angles and as a direction, and either can be derived from the other.
 */
#include "view/view_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "definitions/settings.h"
#include "definitions/settings_services.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "view/projection_math.h"
#include "view/stock_pick.h"

static ViewState StartView();

// Built with its sines and cosines derived: left at their zero defaults, they would project every
// point onto the view origin.
ViewState gView = StartView();
LightState gLight;
DrawLattice gDrawLattice;

namespace {

// What the settings reader sets in the view (definitions/settings_services.h).
void SetPerspectiveFromSettings(int on) { gView.perspective = on; }

void SetLightFromSettings(const double direction[3], double azimuth, double polar) {
  gLight.direction = {direction[0], direction[1], direction[2]};
  gLight.azimuth = azimuth;
  gLight.polar = polar;
}

// Sets the angles only; the projection follows at the next UpdateViewTransform.
void SetHomeAnglesFromSettings(float azimuth, float tilt) {
  gView.azimuth = gView.homeAzimuth = azimuth;
  gView.tilt = gView.homeTilt = tilt;
}

SettingsViewHooks ViewSettingsHooks() {
  SettingsViewHooks hooks;
  hooks.perspective = SetPerspectiveFromSettings;
  hooks.light = SetLightFromSettings;
  hooks.homeAngles = SetHomeAnglesFromSettings;
  return hooks;
}

// The comma expression installs the hooks during static initialization; the true merely gives the
// constant a value.
const bool kSettingsViewHooksInstalled = (SetSettingsViewHooks(ViewSettingsHooks()), true);

}  // namespace

void ProjectPointExact(double x, double y, double z, double* sx, double* sy) {
  const ViewState& v = gView;
  const double dx = x - v.centre[0];
  const double dy = y - v.centre[1];
  const double dz = z - v.centre[2];
  // Turns the offset about the vertical axis: X runs right on the screen, B up the screen in a top
  // view. At azimuth 90, an offset of 10 in x gives X = 0 and B = 10.
  const double X = dx * v.cosAz - dy * v.sinAz;
  const double B = dx * v.sinAz + dy * v.cosAz;
  // At exactly 0 and 90 degrees the projection is parallel even with perspective on. Height has no
  // effect in the first case, B none in the second.
  if (v.tiltDeg == 0.0) {
    *sx = v.originX + v.scale * X;
    *sy = v.originY - v.scale * B;
    return;
  }
  if (v.tiltDeg == 90.0) {
    *sx = v.originX + v.scale * X;
    *sy = v.originY - v.scale * dz;
    return;
  }
  // sinNegTilt is negative for a positive tilt, so subtracting raises higher points: at 45 degrees
  // C is about 0.707 * (B + dz).
  const double C = B * v.cosTilt - dz * v.sinNegTilt;
  if (UsesPerspective(v)) {
    // D is the offset along eyeDir, positive towards the viewer. The factor F replaces the scale
    // here rather than multiplying it.
    const double D = B * v.sinNegTilt + dz * v.cosTilt;
    const double F = PerspectiveFactor(v, D);
    *sx = v.originX + X * F;
    *sy = v.originY - C * F;
    return;
  }
  *sx = v.originX + v.scale * X;
  *sy = v.originY - v.scale * C;
}

void ProjectPointShort(double x, double y, double z, std::int16_t* sx, std::int16_t* sy) {
  double px = 0.0, py = 0.0;
  ProjectPointExact(x, y, z, &px, &py);
  *sx = TruncateToRange<std::int16_t>(px);
  *sy = TruncateToRange<std::int16_t>(py);
}

void ProjectPointInt(double x, double y, double z, int* sx, int* sy) {
  double px = 0.0, py = 0.0;
  ProjectPointExact(x, y, z, &px, &py);
  *sx = TruncateToRange<int>(px);
  *sy = TruncateToRange<int>(py);
}

// Right angles have codes of their own, matched exactly; 45, 135, 225 and 315 belong to the sector
// above them, so 45 gives 2. Expects 0 <= a < 360.
int ComputeViewSector(double a) {
  if (a == 0.0) return 0;
  if (a < 45.0) return 1;
  if (a < 90.0) return 2;
  if (a == 90.0) return 3;
  if (a < 135.0) return 4;
  if (a < 180.0) return 5;
  if (a == 180.0) return 6;
  if (a < 225.0) return 7;
  if (a < 270.0) return 8;
  if (a == 270.0) return 9;
  if (a < 315.0) return 10;
  return 11;
}

static void DeriveViewTransform(ViewState& v) {
  constexpr double kDegToRad = 0.0174532925199433;
  // Float to double is exact, so the projection's comparisons with 0.0 and 90.0 still hold on the
  // copies.
  v.azimuthDeg = v.azimuth;
  v.tiltDeg = v.tilt;
  const double a = v.azimuthDeg * kDegToRad;
  const double t = -v.tiltDeg * kDegToRad;
  v.cosAz = std::cos(a);
  v.sinAz = std::sin(a);
  v.cosTilt = std::cos(t);
  v.sinNegTilt = std::sin(t);
  v.eyeDir = {v.sinAz * v.sinNegTilt, v.cosAz * v.sinNegTilt, v.cosTilt};
}

static ViewState StartView() {
  ViewState v;
  DeriveViewTransform(v);
  return v;
}

void UpdateViewTransform() {
  if (gBatchMode) return;
  DeriveViewTransform(gView);
  if (gStockGrid.state != STOCK_STATE_NONE) {
    SetDrawTraversalOrder();
    gView.sector = ComputeViewSector(gView.azimuthDeg);
  }
}

// Drawn nodes of one axis with maxIndex cells of the grid at the given step.
static void DecimateAxis(int maxIndex, int step, int* drawn, int* lastStep) {
  // A remainder adds the edge node as a shorter last cell: maxIndex 10 at step 4 draws nodes 0, 4,
  // 8, 10 with a last step of 2, while maxIndex 8 draws 0, 4, 8 with a last step of 4. The step
  // must be at least 1.
  const int q = maxIndex / step;
  *lastStep = maxIndex - q * step;
  if (*lastStep == 0) {
    *lastStep = step;
    *drawn = q + 1;
  } else {
    *drawn = q + 2;
  }
}

void ComputeDisplayStep(int full) {
  if (gBatchMode) return;
  DrawLattice& L = gDrawLattice;
  const StockGrid& g = gStockGrid;
  if (full != 0) {
    const DefineSettings& d = gDefineSettings;
    const double dots = d.optimizeDrawing ? std::max(1.0, static_cast<double>(d.optimizeDots)) : 1.0;
    // The wanted dots divided by the scaled pixels per cell, rounded by the 0.5: pitch 0.5 and
    // scale 1.8 make 1.0, so 3 dots give 3.5 and step 3.
    const double raw = dots / (g.pitch * gView.scale * 10.0 / 9.0) + 0.5;
    const int most = std::max(1, std::min(g.maxI, g.maxJ));
    // A zero or absurd scale must not reach an integer conversion.
    int step = 1;
    if (raw >= most) step = most;
    else if (raw > 1.0) step = static_cast<int>(raw);
    L.step = step;
    DecimateAxis(g.maxI, step, &L.drawnCols, &L.lastColStep);
    DecimateAxis(g.maxJ, step, &L.drawnRows, &L.lastRowStep);
  } else {
    L.step = 1;
    L.lastColStep = L.lastRowStep = 1;
    L.drawnCols = g.nx;
    L.drawnRows = g.ny;
  }
  L.lastDrawnCol = L.drawnCols - 1;
  L.lastDrawnRow = L.drawnRows - 1;
  L.lastColCell = L.drawnCols - 2;
  L.lastRowCell = L.drawnRows - 2;
  L.xWallPointCount = L.drawnCols + 2;
  L.yWallPointCount = L.drawnRows + 2;
  // Has to come last, because it reads the step and the last cells set above.
  SetDrawTraversalOrder();
}

void SetDrawTraversalOrder() {
  if (gBatchMode) return;
  DrawLattice& L = gDrawLattice;
  const int maxI = gStockGrid.maxI, maxJ = gStockGrid.maxJ;
  // Before any lattice is computed the last cells are -2; the walk then starts at 0 instead.
  const int lastCol = std::max(0, L.lastColCell), lastRow = std::max(0, L.lastRowCell);
  const double a = gView.azimuthDeg;
  // The walk ends on the side eyeDir points to. At azimuth 315 and tilt 45 that is +x and -y, so
  // columns rise to maxI and rows fall to 0.
  if (a <= 180.0) {
    L.colFirstNode = maxI, L.colLastNode = 0;
    L.colFirstCell = lastCol, L.colLastCell = 0;
    L.colDir = -1, L.colNodeStep = -L.step;
  } else {
    L.colFirstNode = 0, L.colLastNode = maxI;
    L.colFirstCell = 0, L.colLastCell = lastCol;
    L.colDir = 1, L.colNodeStep = L.step;
  }
  if (a < 90.0 || a > 270.0) {
    L.rowFirstNode = maxJ, L.rowLastNode = 0;
    L.rowFirstCell = lastRow, L.rowLastCell = 0;
    L.rowDir = -1, L.rowNodeStep = -L.step;
  } else {
    L.rowFirstNode = 0, L.rowLastNode = maxJ;
    L.rowFirstCell = 0, L.rowLastCell = lastRow;
    L.rowDir = 1, L.rowNodeStep = L.step;
  }
}

// First and last visible cell of one axis in traversal order.
static void VisibleCells(int minNode, int maxNode, int maxIndex, int step, int lastCell, int firstCellOfWalk,
                         int* visFirst, int* visLast) {
  // Starts one cell early, since the cell ending at the first visible node starts a step before
  // it: minNode 8 at step 4 gives cell 1, nodes 4 to 8.
  const int first = minNode > 0 ? (minNode - step) / step : 0;
  const int last = maxNode == maxIndex ? lastCell : maxNode / step;
  // The clamp also brings the DRAW_LATTICE_NO_NODE start values into range.
  const int lo = std::clamp(first, 0, std::max(0, lastCell));
  const int hi = std::clamp(last, 0, std::max(0, lastCell));
  // A first cell of 0 means an upward walk. With a single cell both directions start at 0, but
  // then lo equals hi.
  if (firstCellOfWalk == 0) {
    *visFirst = lo, *visLast = hi;
  } else {
    *visFirst = hi, *visLast = lo;
  }
}

void SetVisibleDrawRange() {
  if (gBatchMode) return;
  DrawLattice& L = gDrawLattice;
  VisibleCells(L.minCol, L.maxCol, gStockGrid.maxI, L.step, L.lastColCell, L.colFirstCell, &L.visColFirstCell,
               &L.visColLastCell);
  VisibleCells(L.minRow, L.maxRow, gStockGrid.maxJ, L.step, L.lastRowCell, L.rowFirstCell, &L.visRowFirstCell,
               &L.visRowLastCell);
}

void RestoreNormalDetail(int mesh, const DrawLattice& kept) {
  gDefineSettings.meshMode = mesh;
  ComputeDisplayStep(1);
  // The visible nodes are grid indices and so survive a change of step; the visible cells do not
  // and are worked out again from them.
  gDrawLattice.minCol = kept.minCol;
  gDrawLattice.maxCol = kept.maxCol;
  gDrawLattice.minRow = kept.minRow;
  gDrawLattice.maxRow = kept.maxRow;
  SetVisibleDrawRange();
  BuildWallOutlines();
}

void CenterViewOnStock() {
  if (gBatchMode) return;
  const StockGrid& g = gStockGrid;
  const DefineSettings& d = gDefineSettings;
  if (d.targetAreaOn) {
    const double* t = d.targetArea;
    // The target area holds two opposite corners, x, y, z each; only x and y are moved to the
    // stock origin.
    gView.centre = {(t[0] + t[3]) / 2.0 - g.originX, (t[1] + t[4]) / 2.0 - g.originY, (t[2] + t[5]) / 2.0};
  } else {
    gView.centre = {g.nx * g.pitch / 2.0, g.ny * g.pitch / 2.0, (g.topZ + g.baseZ) / 2.0};
  }
}

void SetRotationCenterAtNode(int i, int j) {
  if (gBatchMode) return;
  const StockGrid& g = gStockGrid;
  // Clamped for the height lookup only: a node outside the grid keeps its own x and y and takes
  // the height of the nearest edge node.
  const int ci = std::clamp(i, 0, std::max(0, g.maxI));
  const int cj = std::clamp(j, 0, std::max(0, g.maxJ));
  const double z = g.heights != nullptr ? g.heights[ci + cj * g.nx] : gView.centre[2];
  gView.centre = {i * g.pitch, j * g.pitch, z};
}

void SetRotationCenterAtCursorPoint() {
  if (gBatchMode) return;
  gView.centre = gStockPick.viewPlanePoint;
}

void DeriveLightAngles() {
  const auto& d = gLight.direction;
  const double h = std::sqrt(d[0] * d[0] + d[1] * d[1]);
  if (h == 0.0) {
    gLight.azimuth = gLight.polar = 0.0;
    return;
  }
  constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
  // acos covers 0 to 180 degrees, so negative y is mirrored: (0, -1, 0) gives 90, then 270. The
  // clamp keeps rounding just past 1 from yielding NaN.
  double az = std::acos(std::clamp(d[0] / h, -1.0, 1.0)) * kRadToDeg;
  if (d[1] < 0.0) az = 360.0 - az;
  gLight.azimuth = az;
  // The horizontal length is the sine of the polar angle only because the direction is a unit
  // vector.
  gLight.polar = std::asin(std::clamp(h, -1.0, 1.0)) * kRadToDeg;
}

void UpdateLightDirection(int mode) {
  if (gBatchMode) return;
  constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
  LightState& l = gLight;
  if (mode == LIGHT_FROM_ANGLES) {
    const double az = l.azimuth * kDegToRad, p = l.polar * kDegToRad;
    l.direction = {std::cos(az) * std::sin(p), std::sin(az) * std::sin(p), std::cos(p)};
    return;
  }
  if (mode != LIGHT_FROM_DRAG) return;
  const double w1 = l.screenRightAzimuth * kDegToRad, w2 = l.planeTilt * kDegToRad;
  const double q = l.alongRight, r = l.planeLength;
  // Adds q along the horizontal axis at azimuth w1 to r in the plane across it, leaning w2 from
  // vertical. With both angles 0, q = 3 and r = 4 give (3, 0, 4), normalized to (0.6, 0, 0.8),
  // azimuth 0 and polar about 36.9.
  const double X = q * std::cos(w1) - r * std::sin(w2) * std::sin(w1);
  const double Y = q * std::sin(w1) + r * std::sin(w2) * std::cos(w1);
  const double Z = r * std::cos(w2);
  const double len = std::sqrt(X * X + Y * Y + Z * Z);
  // A zero vector has no direction: the light stays where it was.
  if (len > 0.0) l.direction = {X / len, Y / len, Z / len};
  DeriveLightAngles();
}

void ResetViewCameraGlobals() {
  gView = StartView();
  gLight = LightState{};
  gDrawLattice = DrawLattice{};
}
