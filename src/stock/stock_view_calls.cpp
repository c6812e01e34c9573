// Stand-ins for the view's centring services until the view lands: they keep
// the documented effect on gView that the stock edits rely on, nothing more.
#include "stock/stock_view_calls.h"

#include "kernel/stock_grid.h"
#include "view/view_camera.h"

void CenterViewOnStock() {
  const StockGrid& g = gStockGrid;
  gView.centre = {g.nx * g.pitch / 2.0, g.ny * g.pitch / 2.0, (g.topZ + g.baseZ) / 2.0};
}

void ComputeDisplayStep(int /*full*/) {}
