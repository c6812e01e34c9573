// The camera of the main view, the shading light and the decimated lattice the
// stock is drawn on. ProjectPointShort is the one projection that the cutting
// kernel and the overlays use for a stock-local point.
//
// Stock-local points have x and y measured from the stock origin and z as an
// absolute height; screen points are client pixels, y downwards. Every
// operation here returns at once in batch mode.
#pragma once
#include <array>
#include <cstdint>

#include "platform/window/window_types.h"

struct ViewState {
  float azimuth = 315.0f;        // degrees, 0 <= a < 360
  float tilt = 45.0f;            // degrees, 0 = straight down, 90 = horizontal
  float homeAzimuth = 315.0f;    // the setting values read at start-up
  float homeTilt = 45.0f;
  double azimuthDeg = 315.0;     // copies the projections test
  double tiltDeg = 45.0;
  double cosAz = 0.0, sinAz = 0.0;
  double cosTilt = 0.0, sinNegTilt = 0.0;
  std::array<double, 3> eyeDir{0.0, 0.0, 1.0};  // towards the viewer
  double scale = 1.0;            // pixels per millimetre
  std::array<double, 3> centre{100.0, 100.0, 100.0};  // projects to the origin
  double originX = 50.0, originY = 50.0;  // view centre + 0.5 (truncation rounds)
  int perspective = 1;
  double eyeDistance = 300.0;    // mm from the centre, for the perspective
  int sector = 0;                // VIEW_SECTOR code, kept while a stock exists
};

struct LightState {
  std::array<double, 3> direction{0.0, 0.0, 1.0};  // unit, towards the light
  double azimuth = 0.0;          // degrees in the XY plane
  double polar = 0.0;            // degrees from +Z
  // Working values of the vertical light drag.
  double screenRightAzimuth = 0.0;
  double relativeAzimuth = 0.0;
  double alongRight = 0.0, acrossRight = 0.0;
  double planeLength = 0.0, planeTilt = 0.0;
};

constexpr int DRAW_LATTICE_NO_NODE = 3000000;

// The drawn lattice: every step-th node of each grid line plus the last one.
// Cell c of a row is the quad from node c * step to the next drawn node.
struct DrawLattice {
  int step = 1;
  int stepAtLastRender = 1;
  // Drawn node counts. 32 bits: a full-detail lattice may pass 65535 nodes.
  int drawnCols = 0, drawnRows = 0;
  int lastDrawnCol = -1, lastDrawnRow = -1;  // count - 1
  int lastColCell = -2, lastRowCell = -2;    // count - 2, the last drawn cell
  int xWallPointCount = 2, yWallPointCount = 2;  // count + 2
  int lastColStep = 1, lastRowStep = 1;      // node width of the last cell
  // Back-to-front walk; it ends at the column and the row nearest the viewer.
  int colFirstNode = 0, colLastNode = 0, colFirstCell = 0, colLastCell = 0;
  int colDir = 1, colNodeStep = 1;
  int rowFirstNode = 0, rowLastNode = 0, rowFirstCell = 0, rowLastCell = 0;
  int rowDir = 1, rowNodeStep = 1;
  // Visible node range (grid indices) and visible cell range (traversal order).
  int minCol = DRAW_LATTICE_NO_NODE, maxCol = DRAW_LATTICE_NO_NODE;
  int minRow = DRAW_LATTICE_NO_NODE, maxRow = DRAW_LATTICE_NO_NODE;
  int visColFirstCell = 0, visColLastCell = 0, visRowFirstCell = 0, visRowLastCell = 0;
  // Bottom corners at baseZ: (0, 0), (0, maxJ), (maxI, 0), (maxI, maxJ).
  std::array<std::array<std::int16_t, 2>, 4> bottomCorners{};
  int topShade = 0;  // shade level of a horizontal face
};

enum ViewSector : int {
  VIEW_SECTOR_0 = 0,     // a = 0
  VIEW_SECTOR_90 = 3,    // a = 90
  VIEW_SECTOR_180 = 6,   // a = 180
  VIEW_SECTOR_270 = 9,   // a = 270
};

extern ViewState gView;
extern LightState gLight;
extern DrawLattice gDrawLattice;

// Screen position of a stock-local point, each coordinate truncated toward
// zero and stopped at the ends of the integer range. Only reads gView, takes no
// lock and allocates nothing: the cutting workers call it.
void ProjectPointShort(double x, double y, double z, std::int16_t* sx, std::int16_t* sy);
void ProjectPointInt(double x, double y, double z, int* sx, int* sy);
// The same screen position before truncation.
void ProjectPointExact(double x, double y, double z, double* sx, double* sy);

// After a change of the azimuth or the tilt: the copies, sines, cosines and
// the eye direction; with a stock also the traversal order and the sector.
void UpdateViewTransform();
// VIEW_SECTOR code of an azimuth in degrees (0..11).
int ComputeViewSector(double azimuthDeg);

// The decimation from the scale (full != 0) or every node (full = 0), then the
// traversal order.
void ComputeDisplayStep(int full);
void SetDrawTraversalOrder();
void SetVisibleDrawRange();

// Projects the drawn lattice into the grid's screen points; finds the visible
// range; rebuilds the front wall outlines and the bottom corners.
void ProjectStockGridToScreen();
// The front wall outlines through the drawn lattice's front row and column,
// from the current heights; ProjectStockGridToScreen builds them too, and a
// change of the decimation without a new projection needs them anew.
void BuildWallOutlines();
// After a picture with every node: MESH MODE, the decimation and the visible
// range (kept from before) of the normal picture again, and the wall outlines
// through its front nodes (the detailed projection left them through every
// node, and the next picture may be drawn without projecting again).
void RestoreNormalDetail(int mesh, const DrawLattice& kept);
// 1: every node projected one by one, as where only some are drawn (the
// whole-row pass is compared with it).
extern int gNodeByNodeProjection;
// Counts the projections of the whole lattice: what was worked out from the
// screen points of an earlier one is stale.
extern unsigned gLatticeProjectionCount;

// The stock (or the target area) fills 90 % of the view; then the decimation.
void FitViewScale();
// The rotation centre at the middle of the stock or of the target area.
void CenterViewOnStock();
void SetRotationCenterAtNode(int i, int j);
void SetRotationCenterAtCursorPoint();
// After a preset direction or a tilt key: keeps the node under the cursor
// where it was (Ctrl up), or centres and fits (Ctrl down).
void RecenterView(HWND window);

// The stock-local point in the plane through the centre parallel to the
// screen that projects (parallel view) onto client pixel (x, y).
void ScreenToViewPlanePoint(int x, int y, double point[3]);

constexpr int LIGHT_FROM_ANGLES = 1;
constexpr int LIGHT_FROM_DRAG = 2;
// Mode 1: the direction from gLight.azimuth and polar; mode 2: from the
// working values of the vertical drag, then azimuth and polar from it.
void UpdateLightDirection(int mode);
// Azimuth and polar of gLight.direction (a vertical light gets 0 and 0).
void DeriveLightAngles();

void ResetViewCameraGlobals();
