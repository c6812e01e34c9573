// The camera of the main view, the shading light and the decimated lattice the
// stock is drawn on. ProjectPointShort is the one projection that the cutting
// kernel and the overlays use for a stock-local point.
#pragma once
#include <array>
#include <cstdint>

struct ViewState {
  float azimuth = 315.0f;        // degrees, 0 <= a < 360
  float tilt = 45.0f;            // degrees, 0 = straight down
  float homeAzimuth = 315.0f;    // the setting values read at start-up
  float homeTilt = 45.0f;
  double azimuthDeg = 315.0;     // copies the projections test
  double tiltDeg = 45.0;
  double cosAz = 0.0, sinAz = 0.0;
  double cosTilt = 0.0, sinNegTilt = 0.0;
  std::array<double, 3> eyeDir{0.0, 0.0, 1.0};
  double scale = 1.0;            // pixels per millimetre
  std::array<double, 3> centre{100.0, 100.0, 100.0};
  double originX = 50.0, originY = 50.0;
  int perspective = 1;
  double eyeDistance = 300.0;
  int sector = 0;
};

struct LightState {
  std::array<double, 3> direction{0.0, 0.0, 1.0};
  double azimuth = 0.0;          // degrees in the XY plane
  double polar = 0.0;            // degrees from +Z
  double screenRightAzimuth = 0.0;
  double relativeAzimuth = 0.0;
  double alongRight = 0.0, acrossRight = 0.0;
  double planeLength = 0.0, planeTilt = 0.0;
};

constexpr int DRAW_LATTICE_NO_NODE = 3000000;

struct DrawLattice {
  int step = 1;                  // every step-th node is drawn, plus the last one
  int stepAtLastRender = 1;
  std::uint16_t drawnCols = 0, drawnRows = 0;
  int lastColStep = 1, lastRowStep = 1;
  int colFirstNode = 0, colLastNode = 0, colFirstCell = 0, colLastCell = 0;
  int colDir = 1, colNodeStep = 1;
  int rowFirstNode = 0, rowLastNode = 0, rowFirstCell = 0, rowLastCell = 0;
  int rowDir = 1, rowNodeStep = 1;
  int minCol = DRAW_LATTICE_NO_NODE, maxCol = DRAW_LATTICE_NO_NODE;
  int minRow = DRAW_LATTICE_NO_NODE, maxRow = DRAW_LATTICE_NO_NODE;
  int visColFirstCell = 0, visColLastCell = 0, visRowFirstCell = 0, visRowLastCell = 0;
  std::array<std::array<std::int16_t, 2>, 4> bottomCorners{};
  int topShade = 0;
};

extern ViewState gView;
extern LightState gLight;
extern DrawLattice gDrawLattice;

// Screen position of a stock-local point (x, y from the stock origin, z the
// height), each coordinate truncated toward zero. Safe to call from the cutting
// workers: they only read gView.
void ProjectPointShort(double x, double y, double z, std::int16_t* sx, std::int16_t* sy);
void ProjectPointInt(double x, double y, double z, int* sx, int* sy);

// After a change of the azimuth or the tilt: the copies, sines, cosines and
// the eye direction; with a stock also the sector.
void UpdateViewTransform();
// VIEW_SECTOR code of an azimuth in degrees (0..11).
int ComputeViewSector(double azimuthDeg);

// Projects every node of the display lattice into the grid's screen points.
void ProjectStockGridToScreen();

void ResetViewCameraGlobals();
