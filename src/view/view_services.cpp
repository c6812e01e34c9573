/*
 * Runs the reset functions of the view modules one after another, so that a test can start without
 * state left by an earlier one.
 */
#include "view/view_services.h"

#include "view/axis_triad.h"
#include "view/color_edit.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/measure_result.h"
#include "view/paint_cycle.h"
#include "view/path_overlay.h"
#include "view/progress.h"
#include "view/redraw.h"
#include "view/stock_pick.h"
#include "view/tool_display.h"
#include "view/tool_figure.h"
#include "view/view_drag_state.h"
#include "view/view_camera.h"

// A view module with new global state needs its reset call added here, or its values carry over
// between tests.
void ResetViewServices() {
  ResetViewCameraGlobals();
  ResetToolFigureGlobals();
  ResetToolDisplayGlobals();
  ResetInfoPanelGlobals();
  ResetMeasureResultGlobals();
  ResetAxisTriadGlobals();
  ResetRedrawGlobals();
  ResetPathOverlayGlobals();
  ResetProgressGlobals();
  ResetStockPickGlobals();
  ResetPaintCycleGlobals();
  ResetGdiResourceGlobals();
  ResetColorEditGlobals();
  ResetViewDragStateGlobals();
}
