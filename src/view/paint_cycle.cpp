/*
 * Decides which layers a window paint needs and draws them in a fixed order. PlanMainPaint reads
 * the run state, redraw flags, stock and settings into a plan; PaintMainView carries it out
 * through the function table gMainViewPainters. The stock is rendered into the back buffer, which
 * is then copied to the window, and the tool and triad go on top of the window alone. gCanvas
 * holds the surfaces and view geometry, gRedraw the requests that a paint consumes. The message
 * pump and the detail question serve long work outside a paint.
 */
#include "view/paint_cycle.h"

#include "definitions/color_table.h"
#include "definitions/settings.h"
#include "definitions/sound_slots.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "nc/notify_services.h"
#include "platform/canvas/drawing.h"
#include "platform/os/clock.h"
#include "view/axis_triad.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/redraw.h"
#include "view/stock_render.h"
#include "view/tool_overlay.h"
#include "view/view_camera.h"

ViewCanvas gCanvas;
ViewRedrawState gRedraw;

namespace {
void PlayStartSound() { PlaySoundOnce(SOUND_TOOL_CHANGE); }

MainViewPainters DefaultPainters() {
  // Value initialisation leaves drawDifferenceLines null, so nothing is drawn for it until another
  // unit fills it in; a reset takes it back to null.
  MainViewPainters p{};
  p.drawInfoPanel = DrawInfoPanel;
  p.computeShadeIndex = ComputeShadeIndex;
  p.drawStockSolid = DrawStockSolid;
  p.drawStockBox = DrawStockBox;
  p.drawTool = DrawToolAtControlPoint;
  p.drawAxisTriad = DrawViewAxisTriad;
  p.playStartSound = PlayStartSound;
  p.computeShadeIndex = ComputeShadeIndex;
  return p;
}

// The pump starts counting at process start.
uint32_t gLastPumpTick = GetTickCount();

bool StockExists() { return gStockGrid.state != STOCK_STATE_NONE; }

void FillViewWithBackground(HDC dc) { FillRect(dc, &gCanvas.viewRect, gGdi.backgroundBrush); }

// Source and target use the same coordinates, because the back buffer is laid out like the
// window's client area.
void CopyViewFromBackBuffer(HDC dc) {
  const RECT& v = gCanvas.viewRect;
  BitBlt(dc, v.left, v.top, v.right - v.left, v.bottom - v.top, gCanvas.backDc, v.left, v.top, SRCCOPY);
}
}  // namespace

MainViewPainters gMainViewPainters = DefaultPainters();

// Only reads state, so it can be called without a paint following.
MainPaintPlan PlanMainPaint() {
  MainPaintPlan plan;
  // Settled before the batch return, so the start sound is planned in batch mode as well.
  plan.playStartSound = gRedraw.startSoundPlayed == 0 && gDefineSettings.sound != 0;
  if (gBatchMode) return plan;
  // The panel is left out only when it is quiet and not dirty; a dirty mark overrides the quiet
  // one.
  plan.drawPanel = !(gRedraw.panelQuiet && !gRedraw.panelDirty);
  plan.fullRender = (gRunMode != RUN_MODE_IDLE && gRunPaused == 0) || gRedraw.renderPending == 1;
  if (plan.fullRender) {
    // A markState of 2 asks for the solid renderer even when the stock is still an uncut block.
    if (gStockGrid.state == STOCK_STATE_CUT || gStockGrid.markState == 2)
      plan.stock = PAINT_STOCK_SOLID;
    else if (gStockGrid.state == STOCK_STATE_BLOCK)
      plan.stock = PAINT_STOCK_BOX;
    else
      plan.stock = PAINT_STOCK_BACKGROUND;
    bool drawn = plan.stock != PAINT_STOCK_BACKGROUND;
    plan.drawDifference = drawn && gDefineSettings.differenceMode == 1;
    plan.copyBackBuffer = drawn;
    plan.fillBackground = !drawn;
  } else {
    plan.copyBackBuffer = StockExists();
    plan.fillBackground = !StockExists();
  }
  plan.drawTool = gDefineSettings.toolDisplay != 0 && StockExists();
  plan.drawTriad = true;
  return plan;
}

void PaintMainView(HWND hwnd) {
  FlushDeferredRedraw();
  // The plan must be taken before the flags below are cleared, or a pending render would be lost.
  MainPaintPlan plan = PlanMainPaint();
  // Called in batch mode too: BeginPaint validates the update region, and without it Windows would
  // keep sending WM_PAINT.
  BeginPaint(hwnd, &gCanvas.paint);
  HDC dc = gCanvas.paint.hdc;
  const MainViewPainters& p = gMainViewPainters;
  if (!gBatchMode) {
    if (plan.drawPanel && p.drawInfoPanel) p.drawInfoPanel();
    // Quiet holds for one paint only; the next one draws the panel again unless it is set anew.
    gRedraw.panelQuiet = 0;
    gRedraw.panelDirty = 0;
    if (plan.fullRender) {
      SelectObject(gCanvas.backDc, gGdi.nullPen);
      SetPolyFillMode(gCanvas.backDc, ALTERNATE);
      // The normal (0, 0, 1) is the top face; its shade is stored before the stock painters run.
      if (p.computeShadeIndex) p.computeShadeIndex(0.0f, 0.0f, 1.0f, &gDrawLattice.topShade);
      gDrawLattice.stepAtLastRender = gDrawLattice.step;
      gRedraw.meshAtLastRender = gDefineSettings.meshMode;
      if (plan.stock == PAINT_STOCK_SOLID && p.drawStockSolid)
        p.drawStockSolid(gStockGrid.nx, gStockGrid.ny, gStockGrid.nodeCount, gStockGrid.maxI, gStockGrid.maxJ);
      else if (plan.stock == PAINT_STOCK_BOX && p.drawStockBox)
        p.drawStockBox();
      if (plan.drawDifference && p.drawDifferenceLines) p.drawDifferenceLines(gCanvas.backDc);
      gRedraw.rotated = 0;
      gRedraw.zoomedOut = 0;
      gRedraw.renderPending = 0;
    }
    // The copy comes before the overlays, so tool and triad never enter the back buffer and a
    // later paint can reuse it without rendering.
    if (plan.copyBackBuffer) CopyViewFromBackBuffer(dc);
    if (plan.fillBackground) FillViewWithBackground(dc);
    if (plan.drawTool && p.drawTool) p.drawTool(dc);
    if (plan.drawTriad && p.drawAxisTriad) p.drawAxisTriad(dc);
  }
  EndPaint(hwnd, &gCanvas.paint);
  // A null DC tells painters called between paints, such as DrawCurrentBlockPath, that there is
  // nothing to draw on.
  gCanvas.paint.hdc = nullptr;
  if (gRedraw.startSoundPlayed == 0) {
    // Set even when the sound is switched off, so enabling it later does not play it late.
    gRedraw.startSoundPlayed = 1;
    if (plan.playStartSound && p.playStartSound) p.playStartSound();
  }
}

void CreateBackBuffer(HWND hwnd) {
  DeleteBackBuffer();
  GetClientRect(GetDesktopWindow(), &gCanvas.desktopRect);
  HDC windowDc = GetDC(hwnd);
  gCanvas.backDc = CreateCompatibleDC(windowDc);
  // Made compatible with the window DC, because a new memory DC holds a monochrome bitmap and
  // would yield another one.
  gCanvas.backBitmap = CreateCompatibleBitmap(windowDc, gCanvas.desktopRect.right, gCanvas.desktopRect.bottom);
  SelectObject(gCanvas.backDc, gCanvas.backBitmap);
  ReleaseDC(hwnd, windowDc);
  // Batch mode draws nothing, so the buffer stays as it came, untouched.
  if (!gBatchMode) FillRect(gCanvas.backDc, &gCanvas.viewRect, gGdi.backgroundBrush);
}

void DeleteBackBuffer() {
  // The DC goes first, since a bitmap still selected into a DC cannot be deleted.
  if (gCanvas.backDc) DeleteDC(gCanvas.backDc);
  gCanvas.backDc = nullptr;
  DeleteObject(gCanvas.backBitmap);
  gCanvas.backBitmap = nullptr;
  // The view region goes as well, so SetViewRect has to run again before a painter clips to it.
  DeleteObject(gCanvas.viewRegion);
  gCanvas.viewRegion = nullptr;
}

void SetViewRect(const RECT& viewRect) {
  gCanvas.viewRect = viewRect;
  gCanvas.viewWidth = viewRect.right - viewRect.left;
  gCanvas.viewHeight = viewRect.bottom - viewRect.top;
  gCanvas.viewCentreX = (viewRect.left + viewRect.right) / 2;
  gCanvas.viewCentreY = (viewRect.top + viewRect.bottom) / 2;
  DeleteObject(gCanvas.viewRegion);
  gCanvas.viewRegion = CreateRectRgn(viewRect.left, viewRect.top, viewRect.right, viewRect.bottom);
}

void PumpMessages() {
  uint32_t now = GetTickCount();
  // The signed difference survives the tick counter's wrap: from 4294967196 to 100 gives 200 ms. A
  // negative result counts as due.
  int32_t elapsed = static_cast<int32_t>(now - gLastPumpTick);
  if (elapsed >= 0 && elapsed <= 3000) return;
  MSG msg;
  if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The quit message belongs to the main loop, which ends the program on it:
    // taken here it would be lost, and the program would never end.
    if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
    // Linux counts as a system new enough for the input method to survive
    // dispatching here; with IME VERSION OLD the message is swallowed, as
    // timer messages always are.
    if (msg.message != WM_TIMER && gDefineSettings.imeVersion == 1) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // The wait restarts even when the queue was empty.
  gLastPumpTick = now;
}

// Setting 0 declines and any value but 0 and 1 agrees, both without asking; for 1, every answer
// but Yes counts as no.
int AskDetailDisplay(HWND hwnd) {
  switch (gDefineSettings.displayGuidance) {
    case 0: return 0;
    case 1: {
      if (gBatchMode) return 0;  // nothing is drawn unattended
      const char* text = gLanguageEnglish ? "Detail Display?" : "精度を上げても良いですか？";
      const char* caption = gLanguageEnglish ? "Skip Displaying" : "現在表示が間引かれています";
      return NotifyUser(hwnd, text, caption, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES ? 1 : 0;
    }
    default: return 1;
  }
}

void ResetPaintCycleGlobals() {
  // Must come before the assignment below, which would overwrite the handles and leak them.
  DeleteBackBuffer();
  gCanvas = ViewCanvas{};
  gRedraw = ViewRedrawState{};
  gMainViewPainters = DefaultPainters();
  gLastPumpTick = GetTickCount();
}
