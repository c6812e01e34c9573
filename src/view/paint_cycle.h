// The main window's drawing surfaces and its paint cycle: which layers a
// WM_PAINT draws, when the stock is rendered anew into the back buffer and when
// the back buffer is only copied; the message pump of long work; and the
// question whether a decimated picture should be drawn at full resolution.
#pragma once
#include "platform/window/window.h"

struct ViewCanvas {
  PAINTSTRUCT paint{};          // paint.hdc: the window DC in use (BeginPaint or GetDC)
  HDC backDc = nullptr;         // the back buffer, as large as the desktop, never resized
  HBITMAP backBitmap = nullptr;
  RECT desktopRect{0, 0, 0, 0};
  HRGN viewRegion = nullptr;    // the view rectangle, the clip of painters that spare the panel
  RECT viewRect{0, 0, 0, 0};
  int viewWidth = 0, viewHeight = 0;
  RECT clientRect{0, 0, 0, 0};
  int viewCentreX = 0, viewCentreY = 0;
  int sizeWhenIconic = 0;       // lParam of the size while the window is minimised
};

struct ViewRedrawState {
  int renderPending = 0;
  int panelQuiet = 0;
  int panelDirty = 0;
  int rotated = 0;
  int zoomedOut = 0;
  int zoomedIn = 0;
  int meshAtLastRender = 0;
  int startSoundPlayed = 0;
};

extern ViewCanvas gCanvas;
extern ViewRedrawState gRedraw;

// The painters a paint calls. The information panel, the axis triad, the start
// sound and the shade of the top face are wired from the start; the stock
// renderer (DrawStockSolid, DrawStockBox) and the tool overlay join
// DefaultPainters in paint_cycle.cpp as their units define them; the difference
// lines belong to the stock files above the view and are lent by the shell at
// start-up (InstallShellServices). A null entry draws nothing. Tests put
// recorders here.
struct MainViewPainters {
  void (*drawInfoPanel)();
  void (*computeShadeIndex)(float nx, float ny, float nz, int* level);
  void (*drawStockSolid)(int nx, int ny, int nodeCount, int maxI, int maxJ);
  void (*drawStockBox)();
  void (*drawDifferenceLines)(HDC backDc);  // by the difference display mode of the keys
  void (*drawTool)(HDC windowDc);           // project the tool at gControlPoint and draw it
  void (*drawAxisTriad)(HDC windowDc);
  void (*playStartSound)();
};
extern MainViewPainters gMainViewPainters;

enum MainPaintStock {
  PAINT_STOCK_KEEP = 0,      // no full render: copy the back buffer, or fill without a stock
  PAINT_STOCK_SOLID = 1,
  PAINT_STOCK_BOX = 2,
  PAINT_STOCK_BACKGROUND = 3,
};

// What the next WM_PAINT will do, from the run state, the redraw flags, the stock
// and the settings.
struct MainPaintPlan {
  bool drawPanel = false;
  bool fullRender = false;
  int stock = PAINT_STOCK_KEEP;
  bool drawDifference = false;
  bool copyBackBuffer = false;  // the view rectangle from the back buffer to the window
  bool fillBackground = false;  // the view rectangle with the background brush
  bool drawTool = false;
  bool drawTriad = false;
  bool playStartSound = false;
};
MainPaintPlan PlanMainPaint();

// The WM_PAINT handler of the main window.
void PaintMainView(HWND hwnd);

// Back buffer of desktop size, filled with the background over the view rectangle;
// made once when the main window is created.
void CreateBackBuffer(HWND hwnd);
void DeleteBackBuffer();
// The view rectangle and its region after a resize; the back buffer stays.
void SetViewRect(const RECT& viewRect);

// Called by long loops: at most one message every 3000 ms of the monotonic clock;
// the message is dispatched only when it is not WM_TIMER and IME VERSION is NEW,
// otherwise it is dropped. The quit message is left for the main loop.
void PumpMessages();
// Whether to redraw a decimated picture at full resolution (DISPLAY GUIDANCE).
int AskDetailDisplay(HWND hwnd);

void ResetPaintCycleGlobals();
